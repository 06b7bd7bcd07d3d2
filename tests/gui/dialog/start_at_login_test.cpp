// File > Start at login through the real main dialog: the autostart entry it writes, checked by the desktop's own
// validator and started by a real session-start reader (dex), and its removal.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/autostart.h"
#include "support/dialog_fixture.h"
#include "support/file_bytes.h"
#include "support/probe_log.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSep = '\xFE';

struct Finished {
  int status = -1;
  std::string output;
};

Finished RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(3000);
    return {-1, "did not end"};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

class StartAtLoginTest : public MainDialogTest {
 protected:
  void SetUp() override {}

  // Opens `startFile` as the command-line Start File of a program that lives where the real one does.
  void Open(const std::string& startFile) { StartProgram(startFile, std::getenv("TARVO_PROGRAM")); }

  // The File menu's "Start at login" item as it shows when the menu opens.
  QAction* StartAtLoginItem() {
    QMenu* file = qobject_cast<QMainWindow*>(FrameWidget())->menuBar()->actions()[0]->menu();
    emit file->aboutToShow();
    for (QAction* action : file->actions()) {
      if (action->text() == "Start at login") return action;
    }
    return nullptr;
  }

  std::string AutostartFolderPath() const { return sandbox.config + "/autostart"; }
};

TEST_F(StartAtLoginTest, GreyedWithoutAStartFile) {
  Open("");
  QAction* item = StartAtLoginItem();
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isEnabled());
  EXPECT_FALSE(frame->RouteCommand(CM_STARTATLOGIN)) << "a greyed item's command is not delivered";
  EXPECT_FALSE(fs::exists(AutostartFolderPath()));
}

// Each reader starts the set from the entry: dex, as a plain session start does (it takes quotes but not the
// escapes inside them, so its folder has only a blank), and GIO, which GNOME's session start uses, for a folder
// with a dollar, a percent sign and a backslash, each of which must reach the program as it is.
TEST_F(StartAtLoginTest, CheckingWritesAnEntryTheSessionStartRunsAndUncheckingRemovesIt) {
  struct Reader {
    const char* folder;
    QString program;
    QStringList args;  // the autostart folder or the entry is appended
    bool entryArgument;
  };
  const Reader readers[] = {
      // -w: dex waits for what it started, which is the launcher ending after its starts.
      {"my sets", "dex", {"-a", "-w", "-e", "GNOME", "-s"}, false},
      {"odd $HOME 100% \\ \"done\"", "gio", {"launch"}, true},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.folder);
    const std::string folder = sandbox.root + "/" + reader.folder;
    fs::create_directories(folder);
    const std::string startFile = folder + "/work.STR";
    const std::string log = folder + ".log";
    const std::string probe = std::string(std::getenv("TARVO_TEST_BIN")) + "/probe";
    const std::string bytes = probe + " first" + kSep + kSep + "0" + kSep + "4194304\r\n" + probe + " unchecked" +
                              kSep + kSep + "0" + kSep + "0\r\n" + probe + " second" + kSep + kSep + "0" + kSep +
                              "4194304";
    std::ofstream(startFile, std::ios::binary) << bytes;
    Open(startFile);

    QAction* item = StartAtLoginItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());

    ASSERT_TRUE(frame->RouteCommand(CM_STARTATLOGIN));
    EXPECT_TRUE(boxes.empty());
    const std::string entry = AutostartFolderPath() + "/tarvo-work.STR.desktop";
    const std::optional<std::string> text = ReadBytes(entry);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\nX-GNOME-Autostart-enabled=true\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nIcon=tarvo\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nName=Tarvo: work.STR\n"), std::string::npos) << *text;
    EXPECT_TRUE(StartAtLoginItem()->isChecked());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("TARVO_PROBE_LOG", QString::fromStdString(log));
    const Finished validated = RunTool("desktop-file-validate", {QString::fromStdString(entry)}, env);
    EXPECT_EQ(validated.status, 0) << validated.output;
    EXPECT_EQ(validated.output, "");

    ASSERT_FALSE(QStandardPaths::findExecutable(reader.program).isEmpty())
        << reader.program.toStdString() << " is not installed (scripts/packages-test.txt)";
    QStringList args = reader.args;
    args << QString::fromStdString(reader.entryArgument ? entry : AutostartFolderPath());
    const Finished session = RunTool(reader.program, args, env);
    EXPECT_EQ(session.status, 0) << session.output;
    std::vector<ProbeRun> runs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runs.size() < 2 && std::chrono::steady_clock::now() < deadline) {
      QThread::msleep(20);
      runs = ReadProbeLog(log);
    }
    std::sort(runs.begin(), runs.end(), [](const ProbeRun& a, const ProbeRun& b) { return a.pid < b.pid; });
    std::vector<std::string> started;
    for (const ProbeRun& run : runs) started.push_back(run.args.empty() ? "" : run.args.back());
    EXPECT_EQ(started, (std::vector<std::string>{"first", "second"})) << session.output << *text;
    EXPECT_EQ(ReadBytes(startFile), bytes) << "the Start File is only read";

    ASSERT_TRUE(frame->RouteCommand(CM_STARTATLOGIN));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(StartAtLoginItem()->isChecked());
    EXPECT_TRUE(boxes.empty());
  }
}

// Another Start File of the same name keeps its own entry; each file's check mark shows its own.
TEST_F(StartAtLoginTest, AStartFileOfTheSameNameElsewhereGetsAnEntryOfItsOwn) {
  fs::create_directories(sandbox.root + "/a");
  fs::create_directories(sandbox.root + "/b");
  std::ofstream(sandbox.root + "/a/work.STR") << "";
  std::ofstream(sandbox.root + "/b/work.STR") << "";
  const std::string first = AutostartFolderPath() + "/tarvo-work.STR.desktop";
  const std::string second = AutostartFolderPath() + "/tarvo-work.STR-2.desktop";

  Open(sandbox.root + "/a/work.STR");
  ASSERT_TRUE(frame->RouteCommand(CM_STARTATLOGIN));
  Open(sandbox.root + "/b/work.STR");
  EXPECT_FALSE(StartAtLoginItem()->isChecked());
  ASSERT_TRUE(frame->RouteCommand(CM_STARTATLOGIN));
  EXPECT_TRUE(StartAtLoginItem()->isChecked());
  EXPECT_EQ(AutostartEntriesFor(sandbox.root + "/a/work.STR"), std::vector<std::string>{first});
  EXPECT_EQ(AutostartEntriesFor(sandbox.root + "/b/work.STR"), std::vector<std::string>{second});

  ASSERT_TRUE(frame->RouteCommand(CM_STARTATLOGIN));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(boxes.empty());
}

// An entry that cannot be written is reported and nothing is left behind: a file where the folder should be, and a
// Start File whose name is not UTF-8 text, which a desktop entry cannot hold (the session start would pass such an
// entry over without a word).
TEST_F(StartAtLoginTest, AnEntryThatCannotBeWrittenIsReported) {
  struct Case {
    const char* name;
    std::string startFile;
    bool folderIsAFile;
    std::string reason;
  };
  const Case cases[] = {
      {"the folder is a file", sandbox.root + "/work.STR", true, ""},
      {"a name that is not UTF-8", sandbox.root + "/caf\xE9.STR", false,
       "A login entry can only name files whose names are UTF-8 text, and the path of this Start File is not."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(AutostartFolderPath());
    if (c.folderIsAFile) std::ofstream(AutostartFolderPath()) << "";
    std::ofstream(c.startFile) << "";
    Open(c.startFile);
    boxes.clear();
    ASSERT_TRUE(frame->RouteCommand(CM_STARTATLOGIN));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Start at login");
    EXPECT_EQ(boxes[0].text.rfind("Cannot write the login entry\n" + AutostartFolderPath(), 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(c.reason), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(StartAtLoginItem()->isChecked());
    EXPECT_TRUE(!fs::is_directory(AutostartFolderPath()) || fs::is_empty(AutostartFolderPath()));
  }
}

}  // namespace
