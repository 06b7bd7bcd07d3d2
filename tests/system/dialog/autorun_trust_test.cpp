// The real program with AutoRun Start Files that the user does or does not trust: which start at once, which ask
// (on a private X server, answered with xdotool) and which are refused without a display; the mark that Save as
// gives a file with AutoRun, and that saving one the user did not start does not; --run, which always runs. The
// probe records every start.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kPatienceMs = 60000;

fs::path TestBin() {
  const char* bin = std::getenv("TARVO_TEST_BIN");
  return bin ? bin : ".";
}

bool Installed(const char* name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (fs::exists(fs::path(folder) / name)) return true;
  }
  return false;
}

// Nobody but root can write `folder` or any folder above it.
bool OnlyRootWrites(fs::path folder) {
  for (folder = fs::canonical(folder);; folder = folder.parent_path()) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH))) return false;
    if (folder == folder.root_path()) return true;
  }
}

// How each kind of file comes to be.
enum class Kind { CopiedIn, MarkedByHand, OtherOwner, WorldWritableFolder, Installed };

struct FileCase {
  const char* name;
  Kind kind;
  bool trusted;         // starts at once
  bool canAlwaysTrust;  // the question offers "Always trust this file"
  bool needsRoot;
};

// As the user running the tests sees them. Root trusts its own files by their mark alone, so to root an
// installed file is one more file without the mark.
std::vector<FileCase> FileCases() {
  const bool root = geteuid() == 0;
  return {
      {"copied in without the mark", Kind::CopiedIn, false, true, false},
      {"marked by hand", Kind::MarkedByHand, true, false, false},
      {"owned by another user", Kind::OtherOwner, false, false, true},
      {"in a world-writable folder", Kind::WorldWritableFolder, false, false, false},
      {"installed read-only", Kind::Installed, !root, root, true},
  };
}

class AutoRunTrustProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(LauncherPath().empty()) << "TARVO_PROGRAM names the built program";
    ASSERT_TRUE(dir_.isValid());
    for (const char* sub : {"home", "config", "data", "cache", "system-data", "runtime", "work", "start"})
      fs::create_directories(Root() / sub);
    fs::permissions(Root() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override {
    if (program_ && program_->state() != QProcess::NotRunning) {
      program_->kill();
      program_->waitForFinished();
    }
    EndProbes(ReadProbeLog(Log()));
    if (!installed_.empty()) fs::remove_all(installed_);
  }

  fs::path Root() const { return fs::canonical(dir_.path().toStdString()); }
  fs::path Work() const { return Root() / "work"; }
  fs::path Log() const { return Root() / "probe.log"; }

  std::string ProbeItem(const std::string& name, bool checked) const {
    LaunchEntry entry;
    entry.Command = "'" + (TestBin() / "probe").string() + "' " + name;
    entry.Folder = (Root() / "start").string() + "/";
    entry.Flags = checked ? EntryChecked : 0;
    return JoinEntry(entry);
  }
  std::string Bytes(bool autoRun) const {
    return FormatStartFile(autoRun, {ProbeItem("one", true), ProbeItem("skipped", false), ProbeItem("two", true)});
  }

  // A root-owned folder that only root can write, all the way up; empty (and the reason in `why`) where the test
  // cannot make one.
  fs::path InstalledFolder(std::string& why) {
    if (geteuid() != 0) {
      why = "needs root to install a file";
      return {};
    }
    if (!OnlyRootWrites(TestBin())) {
      why = "the build folder " + TestBin().string() + " is writable by others than root";
      return {};
    }
    if (installed_.empty()) {
      installed_ = TestBin() / ("installed-" + std::to_string(getpid()));
      fs::create_directories(installed_);
      chmod(installed_.c_str(), 0755);
    }
    return installed_;
  }

  // Writes the AutoRun file of `kind`, named after it; empty with `why` set where this run cannot make it.
  fs::path MakeFile(Kind kind, std::string& why) {
    const passwd* nobody = getpwnam("nobody");
    fs::path folder = Work();
    if (kind == Kind::WorldWritableFolder) {
      folder = Work() / "shared";
      fs::create_directories(folder);
      chmod(folder.c_str(), 0777);
    }
    if (kind == Kind::Installed) {
      folder = InstalledFolder(why);
      if (folder.empty()) return {};
    }
    if (kind == Kind::OtherOwner && (geteuid() != 0 || !nobody)) {
      why = "needs root and the user nobody to give a file away";
      return {};
    }
    const fs::path file = folder / ("list-" + std::to_string(static_cast<int>(kind)) + ".STR");
    WriteBytes(file, Bytes(true));
    chmod(file.c_str(),
          kind == Kind::MarkedByHand || kind == Kind::WorldWritableFolder || kind == Kind::OtherOwner ? 0755 : 0644);
    if (kind == Kind::OtherOwner) {
      EXPECT_EQ(chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    return file;
  }

  QProcessEnvironment Environment(const XServer* x) const {
    return SandboxedLauncherEnvironment(Root(), Log(), x ? x->Display() : "");
  }

  void Run(const QStringList& args, const XServer* x = nullptr, bool asNobody = false) {
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(Environment(x));
    program_->setWorkingDirectory(QString::fromStdString((Root() / "home").string()));
    program_->setProcessChannelMode(x ? QProcess::ForwardedChannels : QProcess::SeparateChannels);
    if (asNobody) {
      const passwd* nobody = getpwnam("nobody");
      const uid_t uid = nobody->pw_uid;
      const gid_t gid = nobody->pw_gid;
      program_->setChildProcessModifier([uid, gid] {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
      });
    }
    program_->start(QString::fromStdString(LauncherPath()), args);
    ASSERT_TRUE(program_->waitForStarted(5000));
  }
  std::optional<int> ExitCode() {
    if (!program_->waitForFinished(kPatienceMs) || program_->exitStatus() != QProcess::NormalExit) return std::nullopt;
    return program_->exitCode();
  }
  bool StillRuns() { return !program_->waitForFinished(500) && program_->state() == QProcess::Running; }

  // The first arguments of the probes that ran, waiting for `expected` of them and a moment for any further one.
  std::vector<std::string> Started(std::size_t expected) const {
    WaitForProbeRuns(Log(), expected);
    std::this_thread::sleep_for(300ms);
    std::vector<ProbeRun> runs = ReadProbeLog(Log());
    std::sort(runs.begin(), runs.end(), [](const ProbeRun& a, const ProbeRun& b) { return a.pid < b.pid; });
    std::vector<std::string> names;
    for (const ProbeRun& run : runs) names.push_back(run.args.empty() ? "" : run.args[0]);
    return names;
  }
  void ForgetStarts() {
    EndProbes(ReadProbeLog(Log()));
    fs::remove(Log());
  }

  const std::vector<std::string> both_ = {"one", "two"};
  QTemporaryDir dir_;
  fs::path installed_;
  std::unique_ptr<QProcess> program_;
};

// Without a display nobody can be asked: a trusted file starts at once, any other starts nothing, says why and
// how to trust it on standard error, and ends with status 1. --run starts every one of them.
TEST_F(AutoRunTrustProgramTest, WithoutADisplayOnlyTrustedFilesStartAndRunAlwaysRuns) {
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.name);
    std::string why;
    const fs::path file = MakeFile(c.kind, why);
    if (file.empty()) {
      std::printf("skipped \"%s\": %s\n", c.name, why.c_str());
      continue;
    }
    const mode_t mode = FileMode(file);
    Run({QString::fromStdString(file.string())});
    EXPECT_EQ(ExitCode(), c.trusted ? 0 : 1);
    const std::string errors = program_->readAllStandardError().toStdString();
    EXPECT_EQ(Started(c.trusted ? 2 : 0), c.trusted ? both_ : std::vector<std::string>{});
    if (c.trusted) {
      EXPECT_EQ(errors.find("not trusted"), std::string::npos) << errors;
    } else {
      EXPECT_NE(errors.find("tarvo: the Start File " + file.string() +
                            " is marked AutoRun but is not trusted, so its 2 entries were not started."),
                std::string::npos)
          << errors;
      EXPECT_NE(errors.find("tarvo: to start its entries anyway: tarvo --run '" + file.string() + "'\n"),
                std::string::npos)
          << errors;
      EXPECT_EQ(errors.find("chmod u+x '" + file.string() + "'") != std::string::npos, c.canAlwaysTrust) << errors;
    }
    EXPECT_EQ(ReadBytes(file), Bytes(true));
    EXPECT_EQ(FileMode(file), mode);
    ForgetStarts();

    Run({"--run", QString::fromStdString(file.string())});
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Started(2), both_);
    EXPECT_EQ(FileMode(file), mode);
    ForgetStarts();
  }
}

// An installed file, opened by a user other than root, starts at once.
TEST_F(AutoRunTrustProgramTest, AnInstalledFileStartsAtOnceForAnotherUser) {
  std::string why;
  const fs::path file = MakeFile(Kind::Installed, why);
  if (file.empty()) GTEST_SKIP() << why;
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user \"nobody\" to run the program as";
  if (!OnlyRootWrites(LauncherPath()) || !OnlyRootWrites(fs::path(LauncherPath()).parent_path()))
    GTEST_SKIP() << "the program lies where others than root can write";
  // The sandbox is the other user's home, and nobody may look into the test's private folder but that user.
  for (const auto& entry : fs::recursive_directory_iterator(Root()))
    ASSERT_EQ(lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(chown(Root().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  Run({QString::fromStdString(file.string())}, nullptr, true);
  EXPECT_EQ(ExitCode(), 0) << program_->readAllStandardError().toStdString();
  EXPECT_EQ(Started(2), both_);
  for (const auto& entry : fs::recursive_directory_iterator(Root())) EXPECT_EQ(lchown(entry.path().c_str(), 0, 0), 0);
  EXPECT_EQ(chown(Root().c_str(), 0, 0), 0);
}

class AutoRunTrustOnXTest : public AutoRunTrustProgramTest {
 protected:
  void SetUp() override {
    AutoRunTrustProgramTest::SetUp();
    if (!Installed("Xvfb") || !Installed("xdotool"))
      GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    x_ = std::make_unique<XServer>();
    ASSERT_FALSE(x_->Display().empty()) << "Xvfb did not start";
  }
  // The question, and the list behind it, once they are shown: the main window is painted by then, not left black
  // behind the box.
  std::optional<std::string> Question(const fs::path& file) {
    const auto question = x_->WaitForWindow("^AutoRun$");
    const auto main = x_->WaitForWindow("^Brennik Zentrova \\[" + file.string() + "\\]$");
    EXPECT_TRUE(main) << "the list is shown behind it";
    if (main) {
      const QImage picture = Grab(*main);
      EXPECT_FALSE(picture.isNull()) << "no picture of the main window";
      // Its menu bar, which the box in the middle of the screen does not cover.
      if (!picture.isNull()) {
        EXPECT_NE(picture.pixel(8, 8), qRgb(0, 0, 0)) << "the main window was not painted before the question";
      }
    }
    return question;
  }
  QImage Grab(const std::string& window) const {
    const QString file = QString::fromStdString((Root() / "grab.png").string());
    QProcess grabber;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(x_->Display()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    grabber.setProcessEnvironment(environment);
    grabber.start(QString::fromStdString((fs::path(std::getenv("TARVO_TEST_BIN")) / "screen_grab").string()),
                  {file, QString::fromStdString(window)});
    if (!grabber.waitForFinished(10000) || grabber.exitCode() != 0) return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }
  std::unique_ptr<XServer> x_;
};

// Each file opened on a display: a trusted one starts at once and ends; any other asks first and starts nothing
// before the answer. Escape (and Enter) is "Don't start": the list stays open, nothing starts, the file is as it was.
TEST_F(AutoRunTrustOnXTest, UntrustedFilesAskAndDontStartLeavesEverythingAsItWas) {
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.name);
    std::string why;
    const fs::path file = MakeFile(c.kind, why);
    if (file.empty()) {
      std::printf("skipped \"%s\": %s\n", c.name, why.c_str());
      continue;
    }
    const mode_t mode = FileMode(file);
    Run({QString::fromStdString(file.string())}, x_.get());
    if (c.trusted) {
      EXPECT_EQ(ExitCode(), 0);
      EXPECT_EQ(Started(2), both_);
    } else {
      const auto question = Question(file);
      ASSERT_TRUE(question) << "no question";
      std::this_thread::sleep_for(300ms);
      EXPECT_FALSE(fs::exists(Log())) << "something started before the answer";
      ASSERT_TRUE(x_->Keys(*question, {"Escape"}));
      EXPECT_TRUE(StillRuns()) << "the list stays open";
      EXPECT_FALSE(x_->HasWindow("^AutoRun$"));
      EXPECT_EQ(Started(0), std::vector<std::string>{});
      EXPECT_EQ(ReadBytes(file), Bytes(true));
      EXPECT_EQ(FileMode(file), mode);
      program_->kill();
      program_->waitForFinished();
    }
    ForgetStarts();
  }
}

// The two other answers, pressed as a user does: Tab from "Don't start" to the button, then space.
TEST_F(AutoRunTrustOnXTest, StartAllStartsThisTimeAndAlwaysTrustMarksTheFileFirst) {
  std::string why;
  const fs::path file = MakeFile(Kind::CopiedIn, why);
  struct Answer {
    const char* name;
    QStringList keys;
    mode_t modeAfter;
  };
  for (const Answer& answer : {Answer{"Start all", {"shift+Tab", "shift+Tab", "space"}, 0644},
                               Answer{"Always trust this file", {"shift+Tab", "space"}, 0744}}) {
    SCOPED_TRACE(answer.name);
    Run({QString::fromStdString(file.string())}, x_.get());
    const auto question = Question(file);
    ASSERT_TRUE(question);
    ASSERT_TRUE(x_->Keys(*question, answer.keys));
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Started(2), both_);
    EXPECT_EQ(FileMode(file), answer.modeAfter);
    ForgetStarts();
  }
  // Trusted now: the next double-click starts at once.
  Run({QString::fromStdString(file.string())}, x_.get());
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Started(2), both_);
}

// A file that was not trusted, opened by a double-click and answered "Don't start", then changed and closed: its
// list is saved, AutoRun and all, but the save does not trust it, so the next double-click asks again. Changed
// check marks (List > Check all) are saved without a question; an edited command after Yes.
TEST_F(AutoRunTrustOnXTest, SavingAFileThatWasNotStartedDoesNotTrustIt) {
  struct Change {
    const char* name;
    QStringList menus;  // keys that open a menu each, one after the other, before the keys below
    QStringList keys;
    bool asks;  // "File as been changed. Save file before closing?"
  };
  // From the File menu right to the List menu, whose first item is Check all.
  for (const Change& change : {Change{"check marks", {"alt+f", "Right"}, {"Return", "Escape"}, false},
                               Change{"an edited command", {}, {"Tab", "Tab", "End", "x", "Escape"}, true}}) {
    SCOPED_TRACE(change.name);
    std::string why;
    const fs::path file = MakeFile(Kind::CopiedIn, why);
    Run({QString::fromStdString(file.string())}, x_.get());
    const auto question = Question(file);
    ASSERT_TRUE(question);
    ASSERT_TRUE(x_->Keys(*question, {"Escape"}));
    const auto main = x_->WaitForWindow("^Brennik Zentrova \\[");
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitUntil([&] { return !x_->HasWindow("^AutoRun$"); }));
    for (const QString& menu : change.menus) ASSERT_TRUE(x_->KeysOpeningAWindow(*main, {menu}));
    ASSERT_TRUE(x_->Keys(*main, change.keys));
    if (change.asks) {
      const auto save = x_->WaitForWindow("^Warning$");
      ASSERT_TRUE(save);
      ASSERT_TRUE(x_->Keys(*save, {"y"}));
    }
    EXPECT_EQ(ExitCode(), 0);
    const std::string saved = ReadBytes(file).value_or("");
    EXPECT_NE(saved, Bytes(true)) << "the change was not saved";
    EXPECT_TRUE(ParseStartFile(saved).autoRun);
    EXPECT_EQ(FileMode(file), 0644u) << "the save trusted the file";
    EXPECT_FALSE(fs::exists(Log()));

    Run({QString::fromStdString(file.string())}, x_.get());
    const auto again = Question(file);
    ASSERT_TRUE(again) << "the next double-click does not ask";
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(fs::exists(Log())) << "something started before the answer";
    program_->kill();
    program_->waitForFinished();
  }
}

// A list saved by Save as with AutoRun checked is marked, so it starts at once the next time.
TEST_F(AutoRunTrustOnXTest, AListSavedWithAutoRunStartsAtOnce) {
  const fs::path file = Work() / "made.STR";
  WriteBytes(file, Bytes(false));
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  Run({QString::fromStdString(file.string())}, x_.get());
  const auto main = x_->WaitForWindow("^Brennik Zentrova \\[");
  ASSERT_TRUE(main);
  // From "Start all" back along the template order past "Start" to the AutoRun box, which the space bar checks.
  ASSERT_TRUE(x_->Keys(*main, {"shift+Tab", "shift+Tab", "space"}));
  ASSERT_TRUE(x_->KeysOpeningAWindow(*main, {"alt+f"}));
  ASSERT_TRUE(x_->Keys(*main, {"s"}));
  const auto save = x_->WaitForWindow("^Save As$");
  ASSERT_TRUE(save);
  ASSERT_TRUE(x_->Type(*save, file.string()));
  ASSERT_TRUE(x_->Keys(*save, {"Return"}));
  ASSERT_TRUE(WaitUntil([&] { return ReadBytes(file) == Bytes(true); })) << "not saved with AutoRun";
  // The mark follows the new bytes into place a moment later.
  WaitUntil([&] { return FileMode(file) == 0740u; });
  EXPECT_EQ(FileMode(file), 0740u);
  ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_FALSE(fs::exists(Log()));

  Run({QString::fromStdString(file.string())}, x_.get());
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Started(2), both_);
}

}  // namespace
