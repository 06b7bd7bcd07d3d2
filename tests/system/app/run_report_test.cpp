// What the real program tells when something does not work out: entries that cannot be started (in a box on a
// display, on standard error without one, and in the exit status), and a display that cannot be reached (said on
// standard error; an AutoRun file still starts its entries). Also a native window on a headless Wayland
// compositor, and the environment the started programs get whatever platform the launcher's window is on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialog/start_file_format.h"
#include "launch/launch_entry.h"
#include "support/file_bytes.h"
#include "support/probe_log.h"
#include "support/program_run.h"
#include "support/x_server.h"
#include "support/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kPatienceMs = 60000;  // only waited out when something is wrong

// An X display number nobody serves here.
std::string UnservedDisplay() {
  for (int number = 917;; ++number) {
    const std::string n = std::to_string(number);
    if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock")) return ":" + n;
  }
}

class RunReportTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(LauncherPath().empty()) << "TARVO_PROGRAM names the built program";
    ASSERT_TRUE(dir_.isValid());
    MakeDesktopFolders(Root());
    fs::create_directories(Work());
  }

  void TearDown() override {
    if (program_ && program_->state() != QProcess::NotRunning) {
      program_->kill();
      program_->waitForFinished();
    }
    EndProbes(ReadProbeLog(Log()));
  }

  fs::path Root() const { return dir_.path().toStdString(); }
  fs::path Work() const { return Root() / "work"; }
  fs::path Log() const { return Root() / "probe.log"; }

  // A private desktop with `display` as DISPLAY ("" for none) and nothing else that names a screen.
  QProcessEnvironment Environment(const std::string& display) const {
    QProcessEnvironment env = SessionEnvironment(Root(), display);
    if (display.empty()) env.remove("DISPLAY");
    env.insert("TARVO_PROBE_LOG", QString::fromStdString(Log().string()));
    for (const char* name : {"DESKTOP_STARTUP_ID", "TARVO_PROBE_SLEEP", "XDG_SESSION_TYPE"}) env.remove(name);
    return env;
  }

  // The AutoRun file (or a plain one) with these items, marked as the launcher's own save marks an AutoRun file
  // unless `trusted` is false.
  std::string StartFile(bool autoRun, const std::vector<std::string>& items, bool trusted = true) const {
    const fs::path file = Work() / (autoRun ? "auto.STR" : "plain.STR");
    WriteBytes(file, FormatStartFile(autoRun, items));
    if (autoRun && trusted) TrustStartFileAsUser(file, Environment(""));
    return file.string();
  }

  void Run(const QProcessEnvironment& env, const std::string& startFile) {
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(env);
    program_->setWorkingDirectory(QString::fromStdString((Root() / "home").string()));
    program_->start(QString::fromStdString(LauncherPath()),
                    startFile.empty() ? QStringList() : QStringList{QString::fromStdString(startFile)});
    ASSERT_TRUE(program_->waitForStarted(5000));
  }

  // The exit status once the program has ended by itself; nullopt when it did not.
  std::optional<int> ExitCode() {
    if (!program_->waitForFinished(kPatienceMs) || program_->exitStatus() != QProcess::NormalExit) return std::nullopt;
    return program_->exitCode();
  }
  std::string Errors() { return program_->readAllStandardError().toStdString(); }

  // The first arguments of the probes that ran, in start order, once each one started has logged. Asked once the
  // launcher has ended, or shows its box after the last start, so none is missed.
  std::vector<std::string> ProbeNames() const {
    std::vector<std::string> names;
    for (const ProbeRun& run : ProbeRunsWhenLogged(Log())) names.push_back(run.args.empty() ? "" : run.args[0]);
    return names;
  }

  // One entry that starts, and two that cannot: a program that is not there and an address nobody handles.
  std::string MixedAutoRunFile() const {
    return StartFile(true, {EntryItem("/nonexistent-tarvo/missing-program --x", Work()),
                            EntryItem(ProbePath() + " good", Work()), EntryItem("no-such-scheme-tarvo:x", Work())});
  }

  QTemporaryDir dir_;
  std::unique_ptr<QProcess> program_;
};

constexpr char kMissingLine[] = "tarvo: cannot start \"/nonexistent-tarvo/missing-program --x\": not found\n";
constexpr char kAddressLine[] = "tarvo: cannot start \"no-such-scheme-tarvo:x\": nothing opens this kind of address\n";

TEST_F(RunReportTest, WithoutADisplayFailedStartsGoToStandardError) {
  QProcessEnvironment env = Environment("");
  Run(env, MixedAutoRunFile());
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_EQ(Errors(), std::string(kMissingLine) + kAddressLine);
  EXPECT_EQ(ProbeNames(), std::vector<std::string>{"good"});
}

TEST_F(RunReportTest, OnADisplayFailedStartsAreShownInOneBoxAfterTheLastStart) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  Run(Environment(x.Display()), MixedAutoRunFile());
  const auto box = x.WaitForWindow("^Start$");
  ASSERT_TRUE(box) << "no box names the entries that could not be started";
  EXPECT_EQ(ProbeNames(), std::vector<std::string>{"good"}) << "every other entry starts before the box";
  EXPECT_EQ(program_->state(), QProcess::Running) << "the launcher waits for the box";
  ASSERT_TRUE(x.Keys(*box, {"Return"}));
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_EQ(Errors().find("cannot start"), std::string::npos) << "told in the box, not on standard error";
  EXPECT_EQ(ProbeNames(), std::vector<std::string>{"good"});
}

TEST_F(RunReportTest, StartsThatAllWorkEndWithStatusZero) {
  Run(Environment(""),
      StartFile(true, {EntryItem(ProbePath() + " one", Work()), EntryItem(ProbePath() + " two", Work())}));
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(ProbeNames().size(), 2u);
}

// Entries with start options, run without a window by --run and by an AutoRun file: each start and wait is told
// on standard error, an entry whose program already runs is left out and said to be so, and that is no failure;
// entries that could not be started are reported after the last start, the skipped one staying said.
TEST_F(RunReportTest, RunsWithStartOptionsTellTheirProgressAndSkipsOnStandardError) {
  // A copy of the probe of this test's own, so that no probe of another test counts as running it.
  const std::string running = (Work() / "running-probe").string();
  fs::copy_file(ProbePath(), running);
  QProcess before;
  QProcessEnvironment beforeEnv = Environment("");
  beforeEnv.insert("TARVO_PROBE_LOG", QString::fromStdString((Root() / "before.log").string()));
  beforeEnv.insert("TARVO_PROBE_SLEEP", "30");
  before.setProcessEnvironment(beforeEnv);
  before.start(QString::fromStdString(running), {"before"});
  ASSERT_TRUE(before.waitForStarted(5000));
  ASSERT_EQ(WaitForProbeRuns(Root() / "before.log", 1).size(), 1u);

  const auto withOptions = [](std::string item, std::int32_t options) {
    return item.substr(0, item.rfind(kEntrySeparator) + 1) + std::to_string(EntryChecked | options);
  };
  const std::string skippedItem = withOptions(EntryItem(running + " skipped", Work()), 0x10000);
  const std::string delayedItem = withOptions(EntryItem(ProbePath() + " delayed", Work()), 1);
  const std::string skippedLines = "tarvo: skipped \"" + running + " skipped\": already running\n";
  const std::string delayedLines = "tarvo: waiting 1 s before the start\n";
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::string expected;
    int exitCode;
  };
  const Case cases[] = {
      {"skipped and started",
       {skippedItem, delayedItem},
       "tarvo: Starting 1 of 2: " + running + " skipped\n" + skippedLines + "tarvo: Starting 2 of 2: " + ProbePath() +
           " delayed\n" + delayedLines,
       0},
      {"skipped, failed and started",
       {skippedItem, EntryItem("/nonexistent-tarvo/missing-program --x", Work()), delayedItem},
       "tarvo: Starting 1 of 3: " + running + " skipped\n" + skippedLines +
           "tarvo: Starting 2 of 3: /nonexistent-tarvo/missing-program --x\n" +
           "tarvo: Starting 3 of 3: " + ProbePath() + " delayed\n" + delayedLines + kMissingLine,
       1},
  };
  for (const Case& c : cases) {
    for (const bool autoRun : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (autoRun ? ", AutoRun" : ", --run"));
      fs::remove(Log());
      const std::string file = StartFile(autoRun, c.items);
      if (autoRun) {
        Run(Environment(""), file);
      } else {
        program_ = std::make_unique<QProcess>();
        program_->setProcessEnvironment(Environment(""));
        program_->start(QString::fromStdString(LauncherPath()), {"--run", QString::fromStdString(file)});
        ASSERT_TRUE(program_->waitForStarted(5000));
      }
      EXPECT_EQ(ExitCode(), c.exitCode);
      std::string errors = Errors();
      if (autoRun) errors = errors.substr(errors.find("tarvo: Starting"));
      EXPECT_EQ(errors, c.expected);
      EXPECT_EQ(ProbeNames(), std::vector<std::string>{"delayed"});
    }
  }
  before.kill();
  before.waitForFinished();
}

// DISPLAY names a display where no server runs: the program says so and ends, unless a trusted AutoRun file has
// entries to start, which it starts without a window. An untrusted one cannot ask, so it starts nothing.
// QT_QPA_PLATFORM asking for a platform with a display gets the same check; one whose first platform needs none
// is the user's choice, and nothing is checked.
struct UnreachableCase {
  const char* name;
  bool autoRun;
  bool waylandOnly;  // WAYLAND_DISPLAY names a socket that is not there, and DISPLAY is not set
  bool trusted;
  int exitCode;
  std::vector<std::string> probes;
  const char* platform = nullptr;  // QT_QPA_PLATFORM; nullptr leaves it unset
  bool checked = true;             // the display is checked, and said to be out of reach
};

void PrintTo(const UnreachableCase& c, std::ostream* out) { *out << c.name; }

class UnreachableDisplayTest : public RunReportTest, public testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableDisplayTest, IsSaid) {
  const UnreachableCase& c = GetParam();
  const std::string display = UnservedDisplay();
  QProcessEnvironment env = Environment(c.waylandOnly ? "" : display);
  if (c.waylandOnly) env.insert("WAYLAND_DISPLAY", "tarvo-no-such-compositor");
  if (c.platform) env.insert("QT_QPA_PLATFORM", c.platform);
  Run(env, StartFile(c.autoRun, {EntryItem(ProbePath() + " entry", Work())}, c.trusted));
  EXPECT_EQ(ExitCode(), c.exitCode);
  const std::string errors = Errors();
  const std::string said = c.waylandOnly ? "tarvo: cannot open Wayland display tarvo-no-such-compositor"
                                         : "tarvo: cannot open display " + display;
  if (c.checked) {
    EXPECT_EQ(errors.rfind(said + "\n", 0), 0u) << errors;
  } else {
    EXPECT_EQ(errors.find("cannot open"), std::string::npos) << errors;
  }
  EXPECT_EQ(errors.find("no window can be shown") != std::string::npos, c.checked && c.autoRun && c.trusted) << errors;
  EXPECT_EQ(errors.find("is marked AutoRun but is not trusted") != std::string::npos, c.autoRun && !c.trusted)
      << errors;
  EXPECT_EQ(ProbeNames(), c.probes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreachableDisplayTest,
    testing::Values(
        UnreachableCase{"PlainStartFile", false, false, true, 1, {}},
        UnreachableCase{"AutoRunFile", true, false, true, 0, {"entry"}},
        UnreachableCase{"UntrustedAutoRunFile", true, false, false, 1, {}},
        UnreachableCase{"PlainStartFileOnWayland", false, true, true, 1, {}},
        UnreachableCase{"AutoRunFileOnWayland", true, true, true, 0, {"entry"}},
        UnreachableCase{"PlainStartFileAskingForXcb", false, false, true, 1, {}, "xcb"},
        UnreachableCase{"PlainStartFileAskingForXcbThenOffscreen", false, false, true, 1, {}, "xcb;offscreen"},
        UnreachableCase{"AutoRunFileAskingForXcb", true, false, true, 0, {"entry"}, "xcb"},
        UnreachableCase{"UntrustedAutoRunFileAskingForXcb", true, false, false, 1, {}, "xcb"},
        UnreachableCase{"PlainStartFileAskingForWayland", false, true, true, 1, {}, "wayland"},
        UnreachableCase{"AutoRunFileAskingForWaylandThenXcb", true, true, true, 0, {"entry"}, "wayland;xcb"},
        UnreachableCase{"AutoRunFileAskingForOffscreenFirst", true, false, true, 0, {"entry"}, "offscreen;xcb", false}),
    [](const testing::TestParamInfo<UnreachableCase>& info) { return std::string(info.param.name); });

// The programs the launcher starts get the environment it was given, whatever platform its own window is on: no
// QT_QPA_PLATFORM of the launcher's choosing (a Qt program would otherwise open offscreen, where nobody sees it,
// or be held to native Wayland), and the user's own value as it was. The entries are started directly, with a
// show mode the window-state helper applies, and as an address a desktop entry handles (GIO).
TEST_F(RunReportTest, StartedProgramsGetTheEnvironmentTheLauncherWasGiven) {
  struct Case {
    const char* name;
    bool onXvfb;           // else DISPLAY names a display where no server runs, and the AutoRun file runs offscreen
    const char* platform;  // QT_QPA_PLATFORM as the launcher is given it; nullptr for none
  };
  const Case cases[] = {{"on Xvfb", true, nullptr},
                        {"on Xvfb, asked for xcb", true, "xcb"},
                        {"unreachable display", false, nullptr},
                        {"unreachable display, asked for xcb", false, "xcb"},
                        {"unreachable display, asked for offscreen", false, "offscreen"}};
  const bool haveXvfb = Installed("Xvfb");
  fs::create_directories(Root() / "data" / "applications");
  std::ofstream(Root() / "data" / "applications" / "tarvo-env-test.desktop")
      << "[Desktop Entry]\nType=Application\nName=Environment test\nExec=" << ProbePath()
      << " opened %u\nMimeType=x-scheme-handler/tarvo-env-test;\nNoDisplay=true\n";
  std::ofstream(Root() / "config" / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/tarvo-env-test=tarvo-env-test.desktop\n";
  LaunchEntry minimized;
  SplitEntry(minimized, EntryItem(ProbePath() + " minimized", Work()));
  minimized.ShowMode = "1";
  const std::string file = StartFile(true, {EntryItem(ProbePath() + " direct", Work()), JoinEntry(minimized),
                                            EntryItem("tarvo-env-test:address", Work())});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.onXvfb && !haveXvfb) continue;
    fs::remove(Log());
    std::optional<XServer> x;
    if (c.onXvfb) {
      x.emplace();
      ASSERT_FALSE(x->Display().empty()) << "Xvfb did not start";
    }
    QProcessEnvironment env = Environment(c.onXvfb ? x->Display() : UnservedDisplay());
    if (c.platform) env.insert("QT_QPA_PLATFORM", c.platform);
    env.insert("TARVO_SHOWSTATE_TIMEOUT_MS", "1000");
    Run(env, file);
    EXPECT_EQ(ExitCode(), 0) << Errors();
    const std::vector<ProbeRun> runs = WaitForProbeRuns(Log(), 3);
    std::vector<std::string> names;
    for (const ProbeRun& run : runs) {
      names.push_back(run.args.empty() ? "" : run.args[0]);
      SCOPED_TRACE(names.back());
      EXPECT_EQ(run.qtPlatform, c.platform ? std::optional<std::string>(c.platform) : std::nullopt);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"direct", "minimized", "opened"}));
  }
}

// No display is named at all: a trusted AutoRun file still has its entries started; anything else would wait in a
// window nobody sees, so the program says there is no display, how to start the file without one, and ends.
TEST_F(RunReportTest, WithoutAnyDisplayOnlyAnAutoRunFileRuns) {
  struct Case {
    const char* name;
    std::string file;  // "" for none
    int exitCode;
    std::string said;  // after the line that there is no display; "" when the file runs
    std::vector<std::string> probes;
  };
  const std::string plain = StartFile(false, {EntryItem(ProbePath() + " never", Work())});
  const std::string missing = (Work() / "missing.STR").string();
  const std::string noDisplay =
      "tarvo: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
  const Case cases[] = {
      {"plain Start File",
       plain,
       1,
       "tarvo: to start its checked entries without a window: tarvo --run " + plain + "\n",
       {}},
      {"missing Start File",
       missing,
       1,
       "tarvo: cannot open the Start File " + missing + ": The file does not exist.\n",
       {}},
      {"no Start File", "", 1, "", {}},
      {"AutoRun file", StartFile(true, {EntryItem(ProbePath() + " entry", Work())}), 0, "", {"entry"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Log());
    QProcessEnvironment env = Environment("");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    Run(env, c.file);
    EXPECT_EQ(ExitCode(), c.exitCode);
    if (c.exitCode != 0) {
      EXPECT_EQ(Errors(), noDisplay + c.said);
    }
    EXPECT_EQ(ProbeNames(), c.probes);
  }
}

// A headless Wayland compositor of its own, on a socket in the test's runtime folder.
class WaylandTest : public RunReportTest {
 protected:
  void SetUp() override {
    RunReportTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!Installed("weston")) GTEST_SKIP() << "needs weston (Debian package weston)";
    socket_ = "tarvo-test-" + std::to_string(getpid());
    compositor_.setProcessEnvironment(Environment(""));
    compositor_.setProcessChannelMode(QProcess::MergedChannels);
    compositor_.start("weston", {"--backend=headless-backend.so", "--socket=" + QString::fromStdString(socket_),
                                 "--idle-time=0", "--no-config"});
    const fs::path path = Root() / "runtime" / socket_;
    if (!compositor_.waitForStarted(5000) ||
        !WaitFor([&] { return fs::exists(path) || compositor_.state() == QProcess::NotRunning; }) ||
        !fs::exists(path)) {
      GTEST_SKIP() << "weston's headless backend did not start here: " << compositor_.readAll().toStdString();
    }
  }
  void TearDown() override {
    RunReportTest::TearDown();
    compositor_.terminate();
    if (!compositor_.waitForFinished(5000)) compositor_.kill();
    compositor_.waitForFinished();
  }

  QProcessEnvironment WaylandEnvironment() const {
    QProcessEnvironment env = Environment("");
    env.insert("WAYLAND_DISPLAY", QString::fromStdString(socket_));
    return env;
  }

  // Whether the running program has loaded Qt's Wayland platform plugin.
  bool UsesWaylandPlugin() const {
    std::ifstream maps("/proc/" + std::to_string(program_->processId()) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
      if (line.find("libqwayland") != std::string::npos) return true;
    }
    return false;
  }

  std::string socket_;
  QProcess compositor_;
};

TEST_F(WaylandTest, TheWindowIsANativeWaylandWindow) {
  Run(WaylandEnvironment(), StartFile(false, {EntryItem(ProbePath() + " never", Work())}));
  EXPECT_TRUE(WaitFor([&] { return UsesWaylandPlugin() || program_->state() == QProcess::NotRunning; }));
  EXPECT_EQ(program_->state(), QProcess::Running) << Errors();
  EXPECT_TRUE(UsesWaylandPlugin());
  EXPECT_FALSE(program_->waitForFinished(500)) << "a plain Start File waits for the user";
  EXPECT_EQ(Errors(), "");
}

TEST_F(WaylandTest, AutoRunStartsTheEntriesAndEnds) {
  Run(WaylandEnvironment(),
      StartFile(true, {EntryItem(ProbePath() + " one", Work()), EntryItem(ProbePath() + " two", Work())}));
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(ProbeNames().size(), 2u);
}

// A file manager may start the launcher with standard error on a pipe it has closed since. The progress lines then
// have nowhere to go, and that must not end the run: every entry still starts, and the exit status is the run's.
TEST_F(RunReportTest, AStandardErrorNobodyReadsLosesNoStart) {
  const auto withOptions = [](const std::string& item, int options) {
    return item.substr(0, item.rfind(kEntrySeparator) + 1) + std::to_string(EntryChecked | options);
  };
  const std::string file = StartFile(true, {withOptions(EntryItem(ProbePath() + " first", Work()), 1),
                                            withOptions(EntryItem(ProbePath() + " second", Work()), 1)});
  for (const bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "--run" : "AutoRun");
    std::filesystem::remove(Log());
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(Environment(""));
    program_->setChildProcessModifier([] {
      int ends[2];
      if (pipe(ends) != 0) _exit(125);
      close(ends[0]);
      dup2(ends[1], STDERR_FILENO);
      close(ends[1]);
    });
    program_->start(QString::fromStdString(LauncherPath()), headless
                                                                ? QStringList{"--run", QString::fromStdString(file)}
                                                                : QStringList{QString::fromStdString(file)});
    ASSERT_TRUE(program_->waitForStarted(5000));
    EXPECT_EQ(ExitCode(), 0) << "ended by signal " << program_->exitCode();
    EXPECT_EQ(ProbeNames(), (std::vector<std::string>{"first", "second"}));
  }
}

}  // namespace
