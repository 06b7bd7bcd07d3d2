// The real program with real Start Files: AutoRun from the command line, on a display-less platform and on a
// private X server; files opened later; files that are no Start File; and a save killed half way. On the X server
// the program's windows are found and answered with xdotool.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialog/start_file_format.h"
#include "launch/launch_entry.h"
#include "support/file_bytes.h"
#include "support/probe_log.h"
#include "support/program_run.h"
#include "support/x_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Only waited out when something is wrong; sanitizer builds on a loaded machine are slow.
constexpr auto kPatience = 60s;

template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::milliseconds patience = kPatience) {
  const auto until = Clock::now() + patience;
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A probe entry whose one argument names it in the log.
std::string ProbeItem(const std::string& name, const fs::path& folder, bool checked) {
  return EntryItem("'" + ProbePath() + "' " + name, folder.string() + "/", checked);
}

enum class Screen { Offscreen, X11 };

class StartFileProgramTest : public testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(LauncherPath().empty()) << "TARVO_PROGRAM names the built program";
    ASSERT_TRUE(dir_.isValid());
    for (const char* sub : {"home", "config", "data", "cache", "system-data", "runtime", "work", "start"})
      fs::create_directories(Root() / sub);
    fs::permissions(Root() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    if (GetParam() == Screen::X11) {
      if (Installed("Xvfb").empty() || Installed("xdotool").empty())
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
      x_ = std::make_unique<XServer>();
      ASSERT_FALSE(x_->Display().empty()) << "Xvfb did not start";
    }
  }

  void TearDown() override {
    if (program_ && program_->state() != QProcess::NotRunning) {
      program_->kill();
      program_->waitForFinished();
    }
    EndProbes(ReadProbeLog(Log()));
  }

  static std::string Installed(const char* name) {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
      if (fs::exists(fs::path(folder) / name)) return folder;
    }
    return {};
  }

  fs::path Root() const { return dir_.path().toStdString(); }
  fs::path Work() const { return Root() / "work"; }
  fs::path Log() const { return Root() / "probe.log"; }

  // Starts the program with `args` in a private desktop on this test's screen.
  void Run(const QStringList& args, const std::vector<std::pair<QString, QString>>& extra = {}) {
    QProcessEnvironment environment = SandboxedLauncherEnvironment(Root(), Log(), x_ ? x_->Display() : "");
    for (const auto& [name, value] : extra) environment.insert(name, value);
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(environment);
    program_->setWorkingDirectory(QString::fromStdString((Root() / "home").string()));
    program_->setProcessChannelMode(QProcess::ForwardedChannels);
    program_->start(QString::fromStdString(LauncherPath()), args);
    ASSERT_TRUE(program_->waitForStarted(5000));
  }

  bool Ended(std::chrono::milliseconds patience = kPatience) {
    return program_->waitForFinished(static_cast<int>(patience.count()));
  }

  // The probes that ran, by name and folder, in start order, once each one started has logged; asked once the
  // launcher has ended, so none is missed.
  std::vector<std::string> ProbeNames() const {
    const std::vector<ProbeRun> runs = ProbeRunsWhenLogged(Log());
    std::vector<std::string> names;
    for (const ProbeRun& run : runs) names.push_back(run.args.empty() ? "" : run.args[0] + " in " + run.cwd);
    return names;
  }

  // How much the program has written into a file beside `target` that it holds open, the writer's temporary file
  // (it may have no name in the folder); 0 while there is none.
  std::uintmax_t BytesBeingWritten(const fs::path& target) const {
    const fs::path fds = "/proc/" + std::to_string(program_->processId()) + "/fd";
    std::error_code ec;
    for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string open = fs::read_symlink(it->path(), ec).string();
      if (ec || open.rfind(target.parent_path().string() + "/", 0) != 0 || open == target.string()) continue;
      const std::uintmax_t size = fs::file_size(it->path(), ec);
      if (!ec) return size;
    }
    return 0;
  }

  QTemporaryDir dir_;
  std::unique_ptr<XServer> x_;
  std::unique_ptr<QProcess> program_;
};

std::string ScreenName(const testing::TestParamInfo<Screen>& info) {
  return info.param == Screen::X11 ? "Xvfb" : "Offscreen";
}

TEST_P(StartFileProgramTest, AutoRunStartsTheCheckedEntriesInOrderAndEnds) {
  const fs::path start = fs::canonical(Root() / "start");
  const fs::path work = fs::canonical(Work());
  WriteBytes(Work() / "auto.STR",
             FormatStartFile(true, {ProbeItem("one", start, true), ProbeItem("two", start, false),
                                    ProbeItem("three", work, true), ProbeItem("four", start, true)}));
  TrustStartFileAsUser(Work() / "auto.STR", SandboxedLauncherEnvironment(Root(), Log(), ""));
  Run({QString::fromStdString((Work() / "auto.STR").string())});
  ASSERT_TRUE(Ended()) << "the program did not end by itself";
  EXPECT_EQ(program_->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ProbeNames(), (std::vector<std::string>{"one in " + start.string(), "three in " + work.string(),
                                                    "four in " + start.string()}));
}

TEST_P(StartFileProgramTest, AutoRunWithEveryEntryUncheckedStartsNothingAndEnds) {
  WriteBytes(Work() / "none.STR",
             FormatStartFile(true, {ProbeItem("one", Work(), false), ProbeItem("two", Work(), false)}));
  Run({QString::fromStdString((Work() / "none.STR").string())});
  ASSERT_TRUE(Ended());
  EXPECT_EQ(program_->exitStatus(), QProcess::NormalExit);
  EXPECT_TRUE(ProbeRunsWhenLogged(Log()).empty());
}

// A Start File of entries the program would not write so: beyond a capacity, flags in another form, fields
// missing, bytes that are not UTF-8. The one checked entry is the probe `name` in `folder`.
std::string OddStartFile(bool autoRun, const std::string& name, const fs::path& folder) {
  const std::string sep(1, kEntrySeparator);
  const std::string lines[] = {
      "/bin/" + std::string(CommandCapacity + 50, 'c') + sep + "/" + sep + "1" + sep + "01",
      "'" + ProbePath() + "' " + name + sep + folder.string() + "/" + sep + "0123" + sep + " +4194304xyz" + sep +
          "more",
      "/bin/true" + sep + "/" + std::string(FolderCapacity + 50, 'f') + "/" + sep + "2" + sep + "0",
      "/bin/\x80\xff\xc3(" + sep + "/tmp/\xe9t\xe9/",
      "/bin/true --no-fields",
  };
  std::string bytes = autoRun ? "AutoRun" : "";
  for (const std::string& line : lines) bytes += (bytes.empty() ? "" : "\r\n") + line;
  return bytes;
}

// Written long ago, so that a write shows.
fs::file_time_type MakeOld(const fs::path& file) {
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  fs::last_write_time(file, past);
  return past;
}

// Loading shows the first entry, AutoRun starts the checked one and ends, and nothing asks or writes.
TEST_P(StartFileProgramTest, AutoRunLeavesEntriesItDidNotWriteByteForByte) {
  const fs::path work = fs::canonical(Work());
  const std::string bytes = OddStartFile(true, "odd", work);
  const fs::path file = Work() / "odd.STR";
  WriteBytes(file, bytes);
  TrustStartFileAsUser(file, SandboxedLauncherEnvironment(Root(), Log(), ""));
  const auto past = MakeOld(file);

  Run({QString::fromStdString(file.string())});
  ASSERT_TRUE(Ended()) << "the program did not end by itself (a question?)";
  EXPECT_EQ(program_->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_->exitCode(), 0);
  EXPECT_EQ(ProbeNames(), (std::vector<std::string>{"odd in " + work.string()}));
  EXPECT_TRUE(ReadBytes(file) == bytes) << "the file was changed";
  EXPECT_EQ(fs::last_write_time(file), past) << "the file was written";
}

INSTANTIATE_TEST_SUITE_P(Screens, StartFileProgramTest, testing::Values(Screen::Offscreen, Screen::X11), ScreenName);

// The cases below answer the program's windows, so they run on the X server only.
class StartFileOnXTest : public StartFileProgramTest {};
INSTANTIATE_TEST_SUITE_P(Screens, StartFileOnXTest, testing::Values(Screen::X11), ScreenName);

// An AutoRun file with a wait in it: the main window gives way to the progress window while the wait lasts, the
// next entry starts no sooner than the wait, and the program ends by itself after the last start.
TEST_P(StartFileOnXTest, AutoRunWithAWaitShowsItsProgressInsteadOfTheMainWindow) {
  const fs::path work = fs::canonical(Work());
  std::string waiting = ProbeItem("waiting", work, true);
  waiting = waiting.substr(0, waiting.rfind(kEntrySeparator) + 1) + std::to_string(EntryChecked | 1);
  WriteBytes(Work() / "auto.STR", FormatStartFile(true, {ProbeItem("first", work, true), waiting}));
  TrustStartFileAsUser(Work() / "auto.STR", SandboxedLauncherEnvironment(Root(), Log(), ""));
  const auto startedAt =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  Run({QString::fromStdString((Work() / "auto.STR").string())});
  const std::optional<std::string> progress = x_->WaitForWindow("^Starting$");
  ASSERT_TRUE(progress.has_value()) << "no progress window";
  EXPECT_FALSE(x_->HasWindow("Brennik Zentrova"));
  ASSERT_TRUE(Ended()) << "the program did not end by itself";
  EXPECT_EQ(program_->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_->exitCode(), 0);
  const std::vector<ProbeRun> runs = WaitForProbeRuns(Log(), 2);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].args, std::vector<std::string>{"first"});
  EXPECT_EQ(runs[1].args, std::vector<std::string>{"waiting"});
  // The probes note the moment on the monotonic clock, as steady_clock reads it here.
  EXPECT_GE(runs[1].ms - startedAt.count(), 1000);
}

TEST_P(StartFileOnXTest, FileOpenedLaterStartsNothing) {
  const fs::path file = Work() / "later.STR";
  WriteBytes(file, FormatStartFile(true, {ProbeItem("never", Work(), true)}));
  Run({});
  const auto main = x_->WaitForWindow("^Zentrova$");
  ASSERT_TRUE(main);
  ASSERT_TRUE(x_->KeysOpeningAWindow(*main, {"alt+f"}));
  ASSERT_TRUE(x_->Keys(*main, {"o"}));
  const auto open = x_->WaitForWindow("^Open$");
  ASSERT_TRUE(open);
  ASSERT_TRUE(x_->Type(*open, file.string()));
  ASSERT_TRUE(x_->Keys(*open, {"Return"}));
  EXPECT_TRUE(x_->WaitForWindow("^Brennik Zentrova \\[" + file.string() + "\\]$"));
  // Still there to be closed by Exit; once it has ended, whatever it started has reached its exec.
  ASSERT_TRUE(x_->Keys(*main, {"Escape"})) << "the list stays open";
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(ProbeRunsWhenLogged(Log()).empty());
}

// Opened and left with Escape (Exit): the program ends without a question and the file is as it was.
TEST_P(StartFileOnXTest, EntriesItDidNotWriteAreShownAndLeftByteForByte) {
  const std::string bytes = OddStartFile(false, "never", Work());
  const fs::path file = Work() / "odd.STR";
  WriteBytes(file, bytes);
  const auto past = MakeOld(file);
  Run({QString::fromStdString(file.string())});
  const auto main = x_->WaitForWindow("^Brennik Zentrova \\[");
  ASSERT_TRUE(main);
  ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
  ASSERT_TRUE(Ended()) << "the program did not end (a question?)";
  EXPECT_FALSE(x_->HasWindow("^Warning$"));
  EXPECT_EQ(program_->exitCode(), 0);
  EXPECT_TRUE(ReadBytes(file) == bytes) << "the file was changed";
  EXPECT_EQ(fs::last_write_time(file), past) << "the file was written";
  EXPECT_FALSE(fs::exists(Log()));
}

// Whatever the file holds, the program comes up with it and waits; what cannot be read is named in a box.
TEST_P(StartFileOnXTest, FilesThatAreNoStartFilesNeitherCrashNorStart) {
  std::mt19937 random(7);
  std::string garbage(64 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  fs::create_directories(Work() / "folder.STR");
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: no such file, or the folder of the same name
    bool readable;
  };
  const Case cases[] = {
      {"garbage.STR", garbage, true},
      {"nul.STR", std::string("\0\0\0\0\0\0\r\nab\0cd\xfe\0\xfe\0", 15), true},
      {"ten-megabytes.STR", std::string(10 * 1024 * 1024, 'x'), true},
      // One line, so no AutoRun mark either.
      {"cr-only.STR", "AutoRun\r" + ProbeItem("never", Work(), true) + "\r", true},
      {"lf-only.STR", ProbeItem("one", Work(), false) + "\n" + ProbeItem("two", Work(), false) + "\n", true},
      {"folder.STR", std::nullopt, false},
      {"missing.STR", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Work() / c.name;
    if (c.bytes) WriteBytes(file, *c.bytes);
    Run({QString::fromStdString(file.string())});
    std::optional<std::string> main;
    if (c.readable) {
      main = x_->WaitForWindow("^Brennik Zentrova \\[.*" + std::string(c.name) + "\\]$");
      EXPECT_FALSE(x_->HasWindow("^Start File$"));
    } else {
      // Set-up waits for the answer, then the window comes up with nothing loaded.
      const auto box = x_->WaitForWindow("^Start File$");
      ASSERT_TRUE(box) << "no message box names the problem";
      ASSERT_TRUE(x_->Keys(*box, {"Return"}));
      main = x_->WaitForWindow("^Zentrova$");
    }
    // The window stays until Exit closes it, without a question.
    ASSERT_TRUE(main);
    ASSERT_TRUE(x_->Keys(*main, {"Escape"})) << "the window stays open";
    EXPECT_TRUE(Ended());
  }
  // Every launcher has ended, so whatever one started has reached its exec.
  EXPECT_TRUE(ProbeRunsWhenLogged(Log()).empty());
}

// The first command typed into (Tab from "Start all" past "Exit" to its field), Exit asks to save; Yes saves
// slowly. Killed half way, the old file is left whole and nothing beside it; left alone, the new one is written
// whole.
TEST_P(StartFileOnXTest, SaveKilledHalfWayLeavesTheOldFileWhole) {
  std::vector<std::string> items;
  for (int i = 0; i < 100000; ++i) items.push_back(ProbeItem("entry-" + std::to_string(i), Work(), false));
  const std::string old = FormatStartFile(false, items);
  items[0] = ProbeItem("entry-0x", Work(), false);
  const std::string rewritten = FormatStartFile(false, items);
  const fs::path file = Work() / "big.STR";

  for (const bool interrupt : {true, false}) {
    SCOPED_TRACE(interrupt ? "killed" : "left alone");
    WriteBytes(file, old);
    // Each piece the writer writes takes a while longer, so that there is time to stop it.
    Run({QString::fromStdString(file.string())},
        {{"LD_PRELOAD", TARVO_SLOW_WRITE_LIBRARY},
         {"TARVO_TEST_WRITE_PAUSE_MS", "40"},
         // A sanitized program wants its runtime first among the libraries; this one only slows writes.
         {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}});
    const auto main = x_->WaitForWindow("^Brennik Zentrova \\[");
    ASSERT_TRUE(main);
    ASSERT_TRUE(x_->Keys(*main, {"Tab", "Tab", "End", "x", "Escape"}));
    const auto question = x_->WaitForWindow("^Warning$");
    ASSERT_TRUE(question);
    ASSERT_TRUE(x_->Keys(*question, {"y"}));
    if (interrupt) {
      // Half of the new file is in the writer's temporary file, which takes the old file's place only at the end.
      ASSERT_TRUE(WaitFor([&] { return BytesBeingWritten(file) > rewritten.size() / 2; }, 60s));
      ::kill(static_cast<pid_t>(program_->processId()), SIGKILL);
      program_->waitForFinished();
      EXPECT_TRUE(ReadBytes(file) == old) << "a killed save must not touch the file";
      std::vector<fs::path> left;
      for (const auto& entry : fs::directory_iterator(Work())) left.push_back(entry.path());
      EXPECT_EQ(left, std::vector<fs::path>{file}) << "a killed save left something beside the file";
    } else {
      ASSERT_TRUE(Ended(60s));
      EXPECT_TRUE(ReadBytes(file) == rewritten);
    }
    for (const auto& entry : fs::directory_iterator(Work())) {
      if (entry.path() != file) fs::remove(entry.path());
    }
  }
}

}  // namespace
