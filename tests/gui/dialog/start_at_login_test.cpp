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
#include <string_view>
#include <utility>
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

// The command line of a unit's ExecStart= value, as systemd runs it: the prefix characters, then the specifiers
// ("%%" is a percent sign) over the whole value, then words split at blanks with double and single quotes and C
// escapes undone; "$" expands a variable unless the prefix holds ':'.
std::vector<std::string> UnitCommandLine(std::string value) {
  bool expands = true;
  while (!value.empty() && std::string_view("-@:+!").find(value[0]) != std::string_view::npos) {
    if (value[0] == ':') expands = false;
    EXPECT_NE(value[0], '@') << "the first word would not be the program";
    value.erase(0, 1);
  }
  std::string printed;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%') {
      EXPECT_TRUE(i + 1 < value.size() && value[i + 1] == '%') << "a specifier in " << value;
      ++i;
    }
    printed += value[i];
  }
  EXPECT_TRUE(!expands || printed.find('$') == std::string::npos) << "systemd would expand a variable: " << printed;
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const char c = printed[i];
    if (!quote && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (quote ? c == quote : (c == '"' || c == '\'')) {
      quote = quote ? 0 : c;
    } else if (c == '\\' && i + 1 < printed.size()) {
      const char e = printed[++i];
      if (e == 'x' && i + 2 < printed.size()) {
        word += static_cast<char>(std::stoi(printed.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        const std::string_view from = "nts", to = "\n\t ";
        const std::size_t at = from.find(e);
        word += at == std::string_view::npos ? e : to[at];
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// The login entry as systemd's xdg-autostart generator makes it a unit, and the unit's command line run as systemd
// runs it: a program path and its arguments, without a shell.
Finished RunThroughTheGenerator(const std::string& sandboxRoot, const std::string& entry,
                                const QProcessEnvironment& env) {
  const char* generator = "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator";
  if (!fs::exists(generator))
    return {-1, std::string(generator) + " is not installed (systemd, scripts/packages-test.txt)"};
  const std::string units = sandboxRoot + "/units";
  fs::remove_all(units);
  fs::create_directories(units);
  QProcessEnvironment generatorEnv = env;
  generatorEnv.insert("XDG_CONFIG_DIRS", QString::fromStdString(sandboxRoot + "/no-system-config"));
  const QString out = QString::fromStdString(units);
  const Finished generated = RunTool(generator, {out, out, out}, generatorEnv);
  if (generated.status != 0) return generated;
  for (const auto& unit : fs::directory_iterator(units)) {
    if (unit.path().extension() != ".service") continue;
    std::ifstream in(unit.path());
    std::string source;
    std::string execStart;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("SourcePath=")) source = line.substr(11);
      if (line.starts_with("ExecStart=")) execStart = line.substr(10);
    }
    if (source != entry) continue;
    const std::vector<std::string> words = UnitCommandLine(execStart);
    if (words.empty()) return {-1, "no ExecStart in " + unit.path().string()};
    QStringList args;
    for (std::size_t k = 1; k < words.size(); ++k) args << QString::fromStdString(words[k]);
    Finished run = RunTool(QString::fromStdString(words[0]), args, env);
    run.output = "ExecStart=" + execStart + "\n" + run.output;
    return run;
  }
  return {-1, "the generator made no unit of " + entry + ":\n" + generated.output};
}

// Checking the item writes an entry that every session start runs, for every name a Start File may have: dex, as
// a plain window manager's session start, systemd's xdg-autostart generator, as a systemd session starts, and
// GIO, as GNOME's does. Each of them reads the Exec line its own way; the Start File must reach the launcher as
// it is. Unchecking removes the entry.
TEST_F(StartAtLoginTest, CheckingWritesAnEntryEverySessionStartRunsAndUncheckingRemovesIt) {
  const char* names[] = {
      "work",         "my sets",         "it's \"quoted\"", "$HOME and ${USER}",       "`id` and $(id)",
      "100% done %f", "back\\slash \\n", "two\nlines",      "caf\xC3\xA9 \xE2\x98\x95"};
  enum class Reader { Dex, Generator, Gio };
  const std::pair<Reader, const char*> readers[] = {
      {Reader::Dex, "dex"}, {Reader::Generator, "systemd-xdg-autostart-generator"}, {Reader::Gio, "gio"}};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string folder = sandbox.root + "/" + name + " sets";
    fs::create_directories(folder);
    const std::string startFile = folder + "/" + name + ".STR";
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
    const std::vector<std::string> entries = AutostartEntriesFor(startFile);
    ASSERT_EQ(entries.size(), 1u);
    const std::string entry = entries[0];
    EXPECT_EQ(fs::path(entry).parent_path(), AutostartFolderPath());
    const std::optional<std::string> text = ReadBytes(entry);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\nX-GNOME-Autostart-enabled=true\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nIcon=tarvo\n"), std::string::npos) << *text;
    EXPECT_TRUE(StartAtLoginItem()->isChecked());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    const Finished validated = RunTool("desktop-file-validate", {QString::fromStdString(entry)}, env);
    EXPECT_EQ(validated.status, 0) << validated.output;
    EXPECT_EQ(validated.output, "");

    for (const auto& [reader, readerName] : readers) {
      SCOPED_TRACE(readerName);
      const std::string log = sandbox.root + "/" + readerName + ".log";
      fs::remove(log);
      env.insert("TARVO_PROBE_LOG", QString::fromStdString(log));
      Finished session;
      switch (reader) {
        case Reader::Dex:
          ASSERT_FALSE(QStandardPaths::findExecutable("dex").isEmpty()) << "dex is not installed";
          // -w: dex waits for what it started, which is the launcher ending after its starts.
          session =
              RunTool("dex", {"-a", "-w", "-e", "GNOME", "-s", QString::fromStdString(AutostartFolderPath())}, env);
          break;
        case Reader::Generator:
          session = RunThroughTheGenerator(sandbox.root, entry, env);
          break;
        case Reader::Gio:
          session = RunTool("gio", {"launch", QString::fromStdString(entry)}, env);
          break;
      }
      EXPECT_EQ(session.status, 0) << session.output;
      std::vector<ProbeRun> runs;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (runs.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(20);
        runs = ReadProbeLog(log);
      }
      SortByStart(runs);
      std::vector<std::string> started;
      for (const ProbeRun& run : runs) started.push_back(run.args.empty() ? "" : run.args.back());
      EXPECT_EQ(started, (std::vector<std::string>{"first", "second"})) << session.output << *text;
    }
    EXPECT_EQ(ReadBytes(startFile), bytes) << "the Start File is only read";

    ASSERT_TRUE(frame->RouteCommand(CM_STARTATLOGIN));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(StartAtLoginItem()->isChecked());
    EXPECT_TRUE(boxes.empty());
  }
}

// An entry written in the earlier form, --run and the quoted path, counts as the file's own: the item shows checked
// and unchecking removes it.
TEST_F(StartAtLoginTest, AnEntryOfTheEarlierFormIsRecognisedAndRemoved) {
  const std::string startFile = sandbox.root + "/my sets/100% $work.STR";
  fs::create_directories(sandbox.root + "/my sets");
  std::ofstream(startFile) << "";
  fs::create_directories(AutostartFolderPath());
  const std::string entry = AutostartFolderPath() + "/tarvo-100% $work.STR.desktop";
  std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Tarvo: 100% $work.STR\n"
                       << "Exec=\"/usr/lib/tarvo/tarvo\" --run \"" << sandbox.root
                       << "/my sets/100%% \\\\$work.STR\"\n";
  Open(startFile);
  EXPECT_TRUE(StartAtLoginItem()->isChecked());
  ASSERT_TRUE(frame->RouteCommand(CM_STARTATLOGIN));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(StartAtLoginItem()->isChecked());
  EXPECT_TRUE(boxes.empty());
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
