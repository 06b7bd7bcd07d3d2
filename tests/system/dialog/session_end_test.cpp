// The real program on a private X server when the session ends under it (a signal, the display gone), when its
// silent save fails, and what a save keeps of a file's access: its ACL, extended attributes, group bits and hard
// links, as getfacl, getfattr and stat tell them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog/autorun_trust.h"
#include "dialog/start_file_format.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/x_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Installed(const char* name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (fs::exists(fs::path(folder) / name)) return folder;
  }
  return {};
}

// How the session ends: by one of the signals, or by the display going away.
struct Ending {
  const char* name;
  int signal;  // 0: the X server is killed
};

constexpr Ending kEndings[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"display lost", 0}};

class SessionEndTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(LauncherPath().empty()) << "TARVO_PROGRAM names the built program";
    if (Installed("Xvfb").empty() || Installed("xdotool").empty())
      GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    ASSERT_TRUE(dir_.isValid());
    for (const char* sub : {"home", "config", "data", "cache", "system-data", "runtime", "work"})
      fs::create_directories(Root() / sub);
    fs::permissions(Root() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    NewDisplay();
  }

  void TearDown() override {
    if (program_ && program_->state() != QProcess::NotRunning) {
      program_->kill();
      program_->waitForFinished();
    }
  }

  void NewDisplay() {
    x_ = std::make_unique<XServer>();
    ASSERT_FALSE(x_->Display().empty()) << "Xvfb did not start";
  }

  fs::path Root() const { return dir_.path().toStdString(); }
  fs::path Work() const { return Root() / "work"; }
  fs::path Recovery() const { return Root() / "state" / "tarvo"; }
  std::vector<fs::path> RecoveryCopies() const {
    std::vector<fs::path> copies;
    std::error_code error;
    for (fs::directory_iterator it(Recovery(), error), end; !error && it != end; it.increment(error))
      copies.push_back(it->path());
    return copies;
  }

  // A list of three unchecked entries that start nothing of note.
  static std::string List() {
    return FormatStartFile(false, {EntryItem("/bin/true one", "/", false), EntryItem("/bin/true two", "/", false),
                                   EntryItem("/bin/true three", "/", false)});
  }

  // Starts the program with `file`.
  bool Start(const fs::path& file, const std::vector<std::pair<QString, QString>>& extra = {}) {
    QProcessEnvironment environment = SandboxedLauncherEnvironment(Root(), Root() / "probe.log", x_->Display());
    for (const auto& [name, value] : extra) environment.insert(name, value);
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(environment);
    program_->setWorkingDirectory(QString::fromStdString((Root() / "home").string()));
    program_->start(QString::fromStdString(LauncherPath()), {QString::fromStdString(file.string())});
    return program_->waitForStarted(5000);
  }
  // Starts the program with `file` and returns its main window.
  std::optional<std::string> Open(const fs::path& file, const std::vector<std::pair<QString, QString>>& extra = {}) {
    if (!Start(file, extra)) return std::nullopt;
    return x_->WaitForWindow("^Brennik Zentrova \\[");
  }

  // List > Check all, from the File menu right to the List menu, whose first item it is.
  bool CheckAll(const std::string& main) {
    return x_->KeysOpeningAWindow(main, {"alt+f"}) && x_->KeysOpeningAWindow(main, {"Right"}) &&
           x_->Keys(main, {"Return"});
  }
  // Types "x" at the end of the selected entry's command (Tab from "Start all" past "Exit" to its field).
  bool EditCommand(const std::string& main) { return x_->Keys(main, {"Tab", "Tab", "End", "x"}); }
  // Returns once the program has taken in the keys sent before: it opens the File menu only after them, and the
  // menu is closed again.
  bool Settle(const std::string& main) {
    const auto shown = [&] {
      const std::optional<std::string> found = x_->Xdotool({"search", "--onlyvisible", "--class", "^Tarvo!$"});
      return found ? QString::fromStdString(*found).split('\n', Qt::SkipEmptyParts).size() : 0;
    };
    const auto before = shown();
    return x_->KeysOpeningAWindow(main, {"alt+f"}) && x_->Keys(main, {"Escape"}) &&
           WaitUntil([&] { return shown() == before; });
  }

  void End(const Ending& ending) {
    if (ending.signal != 0) {
      ::kill(static_cast<pid_t>(program_->processId()), ending.signal);
    } else {
      x_->Kill();
    }
  }
  bool Ended() { return program_->waitForFinished(60000); }
  std::string Errors() { return program_->readAllStandardError().toStdString(); }

  QTemporaryDir dir_;
  std::unique_ptr<XServer> x_;
  std::unique_ptr<QProcess> program_;
};

enum class Change { Marks, Edit, EditWhileAsked };

// Changed check marks are saved as Exit saves them; edits stay out of the file, in a recovery copy, also while
// Exit's question about them waits for an answer.
TEST_F(SessionEndTest, TheEndOfTheSessionIsAnExitWithoutQuestions) {
  for (const Ending& ending : kEndings) {
    for (const Change change : {Change::Marks, Change::Edit, Change::EditWhileAsked}) {
      const bool edited = change != Change::Marks;
      SCOPED_TRACE(std::string(ending.name) + (change == Change::Marks  ? ", changed check marks"
                                               : change == Change::Edit ? ", edited entry"
                                                                        : ", edited entry, question open"));
      const fs::path file = Work() / "list.STR";
      WriteBytes(file, List());
      fs::remove_all(Recovery());
      const auto main = Open(file);
      ASSERT_TRUE(main);
      ASSERT_TRUE(edited ? EditCommand(*main) : CheckAll(*main));
      if (change == Change::EditWhileAsked) {
        ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
        ASSERT_TRUE(x_->WaitForWindow("^Warning$"));
      } else {
        ASSERT_TRUE(Settle(*main));
      }
      End(ending);
      ASSERT_TRUE(Ended());
      EXPECT_EQ(program_->exitStatus(), QProcess::NormalExit);
      const std::string errors = Errors();
      const std::string saved = ReadBytes(file).value_or("");
      if (edited) {
        EXPECT_EQ(saved, List()) << "an edit nobody confirmed was saved";
        ASSERT_EQ(RecoveryCopies().size(), 1u) << errors;
        EXPECT_NE(errors.find("kept in " + RecoveryCopies()[0].string()), std::string::npos) << errors;
      } else {
        EXPECT_EQ(CheckedItemCount(ParseStartFile(saved).lines), 3) << "the check marks were not saved";
        EXPECT_TRUE(RecoveryCopies().empty());
      }
      if (ending.signal == 0) NewDisplay();
    }
  }
}

// The next open of the file asks about the kept changes: Restore shows them as unsaved changes, which Exit then
// asks to save; Discard removes the copy and shows the file as it is.
TEST_F(SessionEndTest, KeptChangesAreOfferedAtTheNextOpen) {
  const fs::path file = Work() / "list.STR";
  for (const bool restore : {true, false}) {
    SCOPED_TRACE(restore ? "restore" : "discard");
    WriteBytes(file, List());
    fs::remove_all(Recovery());
    auto main = Open(file);
    ASSERT_TRUE(main);
    ASSERT_TRUE(EditCommand(*main));
    ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
    ASSERT_TRUE(x_->WaitForWindow("^Warning$"));
    End(kEndings[0]);
    ASSERT_TRUE(Ended());
    ASSERT_EQ(RecoveryCopies().size(), 1u);

    ASSERT_TRUE(Start(file));
    const auto question = x_->WaitForWindow("^Unsaved changes$");
    ASSERT_TRUE(question) << "the kept changes are not offered";
    ASSERT_TRUE(x_->Keys(*question, {restore ? "alt+r" : "alt+d"}));
    main = x_->WaitForWindow("^Brennik Zentrova \\[");
    ASSERT_TRUE(main);
    ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
    if (restore) {
      const auto save = x_->WaitForWindow("^Warning$");
      ASSERT_TRUE(save) << "the restored changes are not unsaved changes";
      ASSERT_TRUE(x_->Keys(*save, {"y"}));
      ASSERT_TRUE(Ended());
      const StartFileContent content = ParseStartFile(ReadBytes(file).value_or(""));
      ASSERT_FALSE(content.lines.empty());
      EXPECT_EQ(content.lines[0], EntryItem("/bin/true onex", "/", false));
    } else {
      ASSERT_TRUE(Ended());
      EXPECT_FALSE(x_->HasWindow("^Warning$"));
      EXPECT_EQ(ReadBytes(file), List());
    }
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_TRUE(RecoveryCopies().empty()) << "the copy outlived its answer";
  }
}

// A silent save of check marks that fails says why and leaves the window open with its marks: a file without any
// write bit is not replaced, by root either. The marks still count: the end of the session keeps them.
TEST_F(SessionEndTest, AFailedSilentSaveKeepsTheWindowOpen) {
  const fs::path file = Work() / "read-only.STR";
  WriteBytes(file, List());
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  const auto main = Open(file);
  ASSERT_TRUE(main);
  ASSERT_TRUE(CheckAll(*main));
  ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
  const auto box = x_->WaitForWindow("^Start File$");
  ASSERT_TRUE(box) << "the failed save says nothing";
  ASSERT_TRUE(x_->Keys(*box, {"Return"}));
  ASSERT_TRUE(WaitUntil([&] { return !x_->HasWindow("^Start File$"); }));
  EXPECT_TRUE(x_->HasWindow("^Brennik Zentrova \\[")) << "the window closed";
  EXPECT_EQ(program_->state(), QProcess::Running);
  EXPECT_EQ(ReadBytes(file), List());
  EXPECT_EQ(FileMode(file), 0444u);

  End(kEndings[0]);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(ReadBytes(file), List());
  EXPECT_EQ(RecoveryCopies().size(), 1u) << "the marks were lost";
}

// A second signal while the first is being handled ends the program at once: here the silent save of a big list
// at SIGTERM, slowed down; the old file stays whole and nothing else is left in its folder.
TEST_F(SessionEndTest, ASecondSignalEndsAtOnceAndTheSaveLeavesNothingBehind) {
  std::vector<std::string> items;
  for (int i = 0; i < 100000; ++i) items.push_back(EntryItem("/bin/true entry-" + std::to_string(i), "/", false));
  const std::string old = FormatStartFile(false, items);
  const fs::path file = Work() / "big.STR";
  WriteBytes(file, old);
  const auto main = Open(file, {{"LD_PRELOAD", TARVO_SLOW_WRITE_LIBRARY},
                                {"TARVO_TEST_WRITE_PAUSE_MS", "40"},
                                {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}});
  ASSERT_TRUE(main);
  ASSERT_TRUE(CheckAll(*main));
  ASSERT_TRUE(Settle(*main));
  const pid_t pid = static_cast<pid_t>(program_->processId());
  ::kill(pid, SIGTERM);
  // The save is under way once the program holds a file beside the list open for writing.
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  ASSERT_TRUE(WaitUntil([&] {
    std::error_code error;
    for (fs::directory_iterator it(fds, error), end; !error && it != end; it.increment(error)) {
      const std::string open = fs::read_symlink(it->path(), error).string();
      if (!error && open.rfind(Work().string() + "/", 0) == 0 && open != file.string() &&
          fs::file_size(it->path(), error) > 64 * 1024 && !error)
        return true;
    }
    return false;
  }));
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(program_->exitStatus(), QProcess::CrashExit) << "the second signal did not end it at once";
  EXPECT_TRUE(ReadBytes(file) == old) << "a save cut short touched the file";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Work())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"big.STR"});
}

// A file with two names is saved in place, so a save killed half way leaves the file cut; the whole old bytes lie
// beside it then, and the next save names that copy instead of writing over it.
TEST_F(SessionEndTest, AHardLinkedSaveKilledHalfWayLeavesAWholeCopy) {
  std::vector<std::string> items;
  for (int i = 0; i < 100000; ++i) items.push_back(EntryItem("/bin/true entry-" + std::to_string(i), "/", false));
  const std::string old = FormatStartFile(false, items);
  const fs::path file = Work() / "big.STR";
  WriteBytes(file, old);
  fs::create_hard_link(file, Work() / "second-name.STR");
  const auto main = Open(file, {{"LD_PRELOAD", TARVO_SLOW_WRITE_LIBRARY},
                                {"TARVO_TEST_WRITE_PAUSE_MS", "40"},
                                {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}});
  ASSERT_TRUE(main);
  ASSERT_TRUE(CheckAll(*main));
  ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
  // Half of the new bytes are in the file once the program's descriptor of it stands past the middle.
  const pid_t pid = static_cast<pid_t>(program_->processId());
  const fs::path proc = "/proc/" + std::to_string(pid);
  ASSERT_TRUE(WaitUntil([&] {
    std::error_code error;
    for (fs::directory_iterator it(proc / "fd", error), end; !error && it != end; it.increment(error)) {
      if (fs::read_symlink(it->path(), error) != file || error) continue;
      const std::string info = ReadBytes(proc / "fdinfo" / it->path().filename()).value_or("");
      if (std::strtoull(info.c_str() + info.find("pos:") + 4, nullptr, 10) > old.size() / 2) return true;
    }
    return false;
  }));
  ::kill(pid, SIGKILL);
  ASSERT_TRUE(Ended());
  const fs::path copy = Work() / ".big.STR.tarvo-backup";
  EXPECT_TRUE(ReadBytes(copy) == old) << "no whole copy of the old bytes is left";
  EXPECT_TRUE(ReadBytes(file) == ReadBytes(Work() / "second-name.STR"));

  const auto again = Open(file);
  ASSERT_TRUE(again);
  ASSERT_TRUE(CheckAll(*again));
  ASSERT_TRUE(x_->Keys(*again, {"Escape"}));
  const auto box = x_->WaitForWindow("^Start File$");
  ASSERT_TRUE(box) << "the next save did not stop at the copy";
  ASSERT_TRUE(x_->Keys(*box, {"Return"}));
  EXPECT_TRUE(ReadBytes(copy) == old);
}

// A tool's output, or "" where it failed.
std::string Tool(const QString& program, const QStringList& arguments) {
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return {};
  return tool.readAllStandardOutput().toStdString();
}

// Everything about a file's access and identity, as the system's tools tell it.
struct Access {
  std::string acl;         // getfacl
  std::string attributes;  // getfattr, user and security attributes
  std::string mode;        // stat: permissions, owner, group, links
  std::string inode;
  bool operator==(const Access&) const = default;
};

Access AccessOf(const fs::path& file) {
  const QString path = QString::fromStdString(file.string());
  return {Tool("getfacl", {"-c", path}),
          Tool("getfattr", {"-d", "-m", "^(user|security)\\.", "--absolute-names", path}),
          Tool("stat", {"-c", "%A %u %g %h", path}), Tool("stat", {"-c", "%i", path})};
}

// A silent save of check marks keeps the file's access exactly: an ACL (and the group bits beside it), extended
// attributes, and every name of a file with hard links.
TEST_F(SessionEndTest, ASaveKeepsTheFilesAccess) {
  if (Installed("setfacl").empty() || Installed("setfattr").empty())
    GTEST_SKIP() << "needs setfacl and setfattr (Debian packages acl, attr)";
  const QString probe = QString::fromStdString((Work() / "probe").string());
  WriteBytes(Work() / "probe", "");
  if (QProcess::execute("setfacl", {"-m", "u:nobody:r", probe}) != 0 ||
      QProcess::execute("setfattr", {"-n", "user.probe", "-v", "1", probe}) != 0)
    GTEST_SKIP() << "the file system of the temporary folder keeps no ACLs or user attributes";
  fs::remove(Work() / "probe");
  struct Case {
    const char* name;
    QStringList setfacl;   // arguments before the path
    QStringList setfattr;  // arguments before the path
    bool hardLink;
  };
  const Case cases[] = {
      {"ACL that lets another user write", {"-m", "u:nobody:rw"}, {}, false},
      {"ACL whose mask is narrower than the group", {"-m", "g::rw,m::r"}, {}, false},
      {"user attribute", {}, {"-n", "user.comment", "-v", "my list"}, false},
      {"second name", {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Work() / "list.STR";
    const fs::path other = Work() / "other-name.STR";
    fs::remove(other);
    fs::remove(file);
    WriteBytes(file, List());
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    const QString path = QString::fromStdString(file.string());
    if (!c.setfacl.isEmpty()) {
      ASSERT_EQ(QProcess::execute("setfacl", c.setfacl + QStringList{path}), 0);
    }
    if (!c.setfattr.isEmpty()) {
      ASSERT_EQ(QProcess::execute("setfattr", c.setfattr + QStringList{path}), 0);
    }
    if (c.hardLink) fs::create_hard_link(file, other);
    const Access before = AccessOf(file);
    ASSERT_FALSE(before.mode.empty());

    const auto main = Open(file);
    ASSERT_TRUE(main);
    ASSERT_TRUE(CheckAll(*main));
    ASSERT_TRUE(x_->Keys(*main, {"Escape"}));
    ASSERT_TRUE(Ended());
    EXPECT_EQ(program_->exitCode(), 0);
    const std::string saved = ReadBytes(file).value_or("");
    ASSERT_EQ(CheckedItemCount(ParseStartFile(saved).lines), 3) << "the check marks were not saved";

    const Access after = AccessOf(file);
    EXPECT_EQ(after.acl, before.acl);
    EXPECT_EQ(after.attributes, before.attributes);
    EXPECT_EQ(after.mode, before.mode);
    if (c.hardLink) {
      EXPECT_EQ(after.inode, before.inode) << "the names are two files now";
      EXPECT_EQ(ReadBytes(other), saved);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Work())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), c.hardLink ? 2u : 1u) << "something was left beside the file";
  }
}

}  // namespace
