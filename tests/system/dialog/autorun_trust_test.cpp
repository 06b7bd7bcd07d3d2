// The real program with AutoRun Start Files that the user does or does not trust: which start at once, which ask
// (on a private X server, answered with xdotool) and which are refused without a display. Trust is the record of
// the bytes the user approved at their path: a file unpacked from an archive, copied in, changed by another
// program or swapped behind a link is not trusted, whatever its permissions; a save with AutoRun, "Always trust
// this file" and `tarvo --trust` trust it, and no execute mark is ever set. --run always runs. The probe records
// every start.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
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
#include "platform/desktop/start_file_trust.h"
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
enum class Kind { Trusted, CopiedIn, MarkedByPreviousVersion, FromTar, FromZip, ChangedAfterTrust, Installed };

struct FileCase {
  const char* name;
  Kind kind;
  bool trusted;  // starts at once
};

const FileCase kFileCases[] = {
    {"trusted with tarvo --trust", Kind::Trusted, true},
    {"copied in", Kind::CopiedIn, false},
    {"marked executable by the previous version", Kind::MarkedByPreviousVersion, false},
    {"unpacked from a tar archive", Kind::FromTar, false},
    {"unpacked from a zip archive", Kind::FromZip, false},
    {"changed by another program after it was trusted", Kind::ChangedAfterTrust, false},
    {"installed with the system", Kind::Installed, true},
};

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
  fs::path Record() const { return Root() / "data" / "tarvo" / "trusted-start-files"; }
  // Whether the file's bytes as they are now are recorded as trusted at its path in the sandbox's record.
  bool Recorded(const fs::path& file) const {
    return ReadJudgedStartFile(file.string(), Record().string()).judgement.trust == StartFileTrust::Recorded;
  }

  std::string ProbeItem(const std::string& name, bool checked) const {
    LaunchEntry entry;
    entry.Command = "'" + (TestBin() / "probe").string() + "' " + name;
    entry.Folder = (Root() / "start").string() + "/";
    entry.Flags = checked ? EntryChecked : 0;
    return JoinEntry(entry);
  }
  std::string Bytes(bool autoRun, const std::string& first = "one", const std::string& second = "two") const {
    return FormatStartFile(autoRun, {ProbeItem(first, true), ProbeItem("skipped", false), ProbeItem(second, true)});
  }

  // A root-owned folder under /usr/local/share that only root can write, all the way up; empty (and the reason in
  // `why`) where the test cannot make one. It is removed again at the end of the test.
  fs::path InstalledFolder(std::string& why) {
    const fs::path share = "/usr/local/share";
    if (geteuid() != 0) {
      why = "needs root to install a file";
      return {};
    }
    if (!fs::is_directory(share) || !OnlyRootWrites(share)) {
      why = share.string() + " is missing or writable by others than root";
      return {};
    }
    if (installed_.empty()) {
      installed_ = share / ("tarvo-test-" + std::to_string(getpid()));
      fs::create_directories(installed_);
      chmod(installed_.c_str(), 0755);
    }
    return installed_;
  }

  // Runs a command of the test's own (an archiver), which must succeed.
  static void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  // Writes the AutoRun file of `kind`; empty with `why` set where this run cannot make it.
  fs::path MakeFile(Kind kind, std::string& why) {
    const fs::path file = Work() / ("list-" + std::to_string(static_cast<int>(kind)) + ".STR");
    switch (kind) {
      case Kind::Trusted:
        WriteBytes(file, Bytes(true));
        chmod(file.c_str(), 0644);
        TrustStartFileAsUser(file, Environment(nullptr));
        return file;
      case Kind::CopiedIn:
        WriteBytes(file, Bytes(true));
        chmod(file.c_str(), 0644);
        return file;
      case Kind::MarkedByPreviousVersion:
        WriteBytes(file, Bytes(true));
        chmod(file.c_str(), 0744);
        return file;
      case Kind::FromTar:
      case Kind::FromZip: {
        // The sender's file, trusted and executable where it was made: neither travels with the archive.
        const fs::path made = Root() / "sender" / "list.STR";
        WriteBytes(made, Bytes(true));
        chmod(made.c_str(), 0755);
        TrustStartFileAsUser(made, Environment(nullptr));
        const fs::path into = Work() / (kind == Kind::FromTar ? "from-tar" : "from-zip");
        fs::create_directories(into);
        const std::string sender = made.parent_path().string(), archive = Root().string() + "/archive";
        if (kind == Kind::FromTar) {
          Shell("tar -C '" + sender + "' -cf '" + archive + ".tar' list.STR && tar -C '" + into.string() + "' -xf '" +
                archive + ".tar'");
        } else {
          if (!Installed("zip") || !Installed("unzip")) {
            why = "needs zip and unzip (Debian packages zip, unzip)";
            return {};
          }
          Shell("cd '" + sender + "' && zip -q '" + archive + ".zip' list.STR && unzip -q -o -d '" + into.string() +
                "' '" + archive + ".zip'");
        }
        EXPECT_EQ(FileMode(into / "list.STR") & 0100, 0100u) << "the archive kept the execute mark";
        return into / "list.STR";
      }
      case Kind::ChangedAfterTrust:
        WriteBytes(file, Bytes(true));
        TrustStartFileAsUser(file, Environment(nullptr));
        // Another program puts its own entries in place of the first one.
        WriteBytes(file, Bytes(true, "replaced"));
        return file;
      case Kind::Installed: {
        const fs::path folder = InstalledFolder(why);
        if (folder.empty()) return {};
        const fs::path installed = folder / "list.STR";
        WriteBytes(installed, Bytes(true));
        chmod(installed.c_str(), 0644);
        return installed;
      }
    }
    return {};
  }
  std::vector<std::string> Expected(Kind kind) const {
    return kind == Kind::ChangedAfterTrust ? std::vector<std::string>{"replaced", "two"} : both_;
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

  // The first arguments of the probes that ran, in start order, once each one started has logged. Asked once the
  // launcher has ended, or shows what comes after its starts (a question comes before them), so none is missed.
  std::vector<std::string> Started() const {
    const std::vector<ProbeRun> runs = ProbeRunsWhenLogged(Log());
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
// how to trust it on standard error, and ends with status 1. --run starts every one of them. Nothing changes the
// file or its permissions.
TEST_F(AutoRunTrustProgramTest, WithoutADisplayOnlyTrustedFilesStartAndRunAlwaysRuns) {
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const fs::path file = MakeFile(c.kind, why);
    if (file.empty()) {
      std::printf("skipped \"%s\": %s\n", c.name, why.c_str());
      continue;
    }
    const mode_t mode = FileMode(file);
    const std::optional<std::string> bytes = ReadBytes(file);
    Run({QString::fromStdString(file.string())});
    EXPECT_EQ(ExitCode(), c.trusted ? 0 : 1);
    const std::string errors = program_->readAllStandardError().toStdString();
    EXPECT_EQ(Started(), c.trusted ? Expected(c.kind) : std::vector<std::string>{});
    if (c.trusted) {
      EXPECT_EQ(errors.find("not trusted"), std::string::npos) << errors;
    } else {
      EXPECT_NE(errors.find("tarvo: the Start File " + file.string() +
                            " is marked AutoRun but is not trusted, so its 2 entries were not started. " +
                            (c.kind == Kind::ChangedAfterTrust ? "It was changed since you said that you trust it."
                                                               : "You have not said that you trust it as it is here")),
                std::string::npos)
          << errors;
      EXPECT_NE(errors.find("tarvo: to trust it as it is now: tarvo --trust '" + file.string() + "'\n"),
                std::string::npos)
          << errors;
      EXPECT_NE(errors.find("tarvo: to start its entries anyway: tarvo --run '" + file.string() + "'\n"),
                std::string::npos)
          << errors;
    }
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(FileMode(file), mode);
    ForgetStarts();

    Run({"--run", QString::fromStdString(file.string())});
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Started(), Expected(c.kind));
    EXPECT_EQ(FileMode(file), mode);
    ForgetStarts();
  }
}

// `tarvo --trust` of an untrusted file, then a double-click: it starts at once, and the permissions stay.
TEST_F(AutoRunTrustProgramTest, TrustFromATerminalThenItStartsByItself) {
  std::string why;
  const fs::path file = MakeFile(Kind::FromTar, why);
  ASSERT_FALSE(file.empty()) << why;
  const mode_t mode = FileMode(file);
  TrustStartFileAsUser(file, Environment(nullptr));
  Run({QString::fromStdString(file.string())});
  EXPECT_EQ(ExitCode(), 0) << program_->readAllStandardError().toStdString();
  EXPECT_EQ(Started(), both_);
  EXPECT_EQ(FileMode(file), mode);
}

// An installed file, opened by a user other than root (who has no record at all), starts at once.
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
  EXPECT_EQ(Started(), both_);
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
// before the answer. Escape is "Don't start": the list stays open, nothing starts, the file is as it was.
TEST_F(AutoRunTrustOnXTest, UntrustedFilesAskAndDontStartLeavesEverythingAsItWas) {
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const fs::path file = MakeFile(c.kind, why);
    if (file.empty()) {
      std::printf("skipped \"%s\": %s\n", c.name, why.c_str());
      continue;
    }
    const mode_t mode = FileMode(file);
    const std::optional<std::string> bytes = ReadBytes(file);
    Run({QString::fromStdString(file.string())}, x_.get());
    if (c.trusted) {
      EXPECT_EQ(ExitCode(), 0);
      EXPECT_EQ(Started(), Expected(c.kind));
    } else {
      const auto question = Question(file);
      ASSERT_TRUE(question) << "no question";
      EXPECT_EQ(Started(), std::vector<std::string>{}) << "something started before the answer";
      ASSERT_TRUE(x_->Keys(*question, {"Escape"}));
      // The list stays open once the question is gone, and closes on Exit like any list: only then has all that
      // the answer did been done.
      EXPECT_TRUE(WaitUntil([&] { return !x_->HasWindow("^AutoRun$"); }));
      const auto main = x_->WaitForWindow("^Brennik Zentrova \\[" + file.string() + "\\]$");
      ASSERT_TRUE(main) << "the list stays open";
      ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
      EXPECT_EQ(ExitCode(), 0);
      EXPECT_EQ(Started(), std::vector<std::string>{});
      EXPECT_EQ(ReadBytes(file), bytes);
      EXPECT_EQ(FileMode(file), mode);
    }
    ForgetStarts();
  }
}

// The two other answers, pressed as a user does: Tab from "Don't start" to the button, then space. Neither touches
// the permissions; "Always trust this file" records the file, which then starts at once.
TEST_F(AutoRunTrustOnXTest, StartAllStartsThisTimeAndAlwaysTrustRecordsTheFile) {
  std::string why;
  const fs::path file = MakeFile(Kind::CopiedIn, why);
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  struct Answer {
    const char* name;
    QStringList keys;
    bool recorded;
  };
  for (const Answer& answer : {Answer{"Start all", {"shift+Tab", "shift+Tab", "space"}, false},
                               Answer{"Always trust this file", {"shift+Tab", "space"}, true}}) {
    SCOPED_TRACE(answer.name);
    Run({QString::fromStdString(file.string())}, x_.get());
    const auto question = Question(file);
    ASSERT_TRUE(question);
    ASSERT_TRUE(x_->Keys(*question, answer.keys));
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Started(), both_);
    EXPECT_EQ(FileMode(file), 0640u);
    EXPECT_EQ(Recorded(file), answer.recorded);
    ForgetStarts();
  }
  // Trusted now: the next double-click starts at once.
  Run({QString::fromStdString(file.string())}, x_.get());
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Started(), both_);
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
    fs::remove(Record());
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
    EXPECT_EQ(FileMode(file), 0644u) << "the save changed the permissions";
    EXPECT_FALSE(Recorded(file)) << "the save trusted the file";
    EXPECT_FALSE(fs::exists(Log()));

    Run({QString::fromStdString(file.string())}, x_.get());
    const auto again = Question(file);
    ASSERT_TRUE(again) << "the next double-click does not ask";
    EXPECT_EQ(Started(), std::vector<std::string>{}) << "something started before the answer";
    program_->kill();
    program_->waitForFinished();
  }
}

// A list saved by Save as with AutoRun checked is recorded, so it starts at once the next time; it gets no
// execute mark, so a file manager opens it in the launcher rather than offering to run it.
TEST_F(AutoRunTrustOnXTest, AListSavedWithAutoRunStartsAtOnceAndHasNoExecuteMark) {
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
  // The record follows the new bytes a moment later.
  EXPECT_TRUE(WaitUntil([&] { return Recorded(file); })) << "not recorded";
  EXPECT_EQ(FileMode(file), 0640u);
  ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_FALSE(fs::exists(Log()));

  Run({QString::fromStdString(file.string())}, x_.get());
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Started(), both_);
  EXPECT_EQ(FileMode(file), 0640u);
}

// Another user's link, in their own folder, points at their file when the launcher opens it and at the user's
// trusted file from that moment on. The launcher judges the bytes it read, so their entries never start without
// the question.
TEST_F(AutoRunTrustOnXTest, ALinkSwappedAfterTheReadCannotStartTheOtherFilesEntries) {
  const fs::path trusted = Work() / "mine.STR";
  WriteBytes(trusted, Bytes(true));
  TrustStartFileAsUser(trusted, Environment(nullptr));
  const fs::path theirs = Root() / "theirs";
  const fs::path bait = theirs / "bait.STR";
  // Long enough that reading it takes a while: the swap comes while it is read, before any later look at the name.
  std::vector<std::string> items(20000, ProbeItem("filler", false));
  items.front() = ProbeItem("theirs-one", true);
  items.back() = ProbeItem("theirs-two", true);
  WriteBytes(bait, FormatStartFile(true, items));
  const fs::path link = theirs / "list.STR";
  const fs::path swap = theirs / "swap.STR";
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
    fs::remove(link);
    fs::create_symlink(bait, link);
    fs::remove(swap);
    fs::create_symlink(trusted, swap);
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, bait.c_str(), IN_OPEN), 0);
    std::atomic<bool> swapped{false};
    std::thread swapper([&] {
      pollfd ready{watch, POLLIN, 0};
      if (poll(&ready, 1, kPatienceMs) == 1) {
        swapped = std::rename(swap.c_str(), link.c_str()) == 0;
      }
    });
    Run({QString::fromStdString(link.string())}, x_.get());
    const auto question = x_->WaitForWindow("^AutoRun$");
    swapper.join();
    close(watch);
    EXPECT_TRUE(swapped) << "the link was not swapped";
    ASSERT_TRUE(question) << "their file started without a question";
    EXPECT_EQ(Started(), std::vector<std::string>{}) << "something started before the answer";
    program_->kill();
    program_->waitForFinished();
    ForgetStarts();
  }
}

}  // namespace
