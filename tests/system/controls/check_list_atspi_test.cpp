// The running program as a screen reader meets it: on a private X server with a private session bus and its
// accessibility bus, the tree that AT-SPI gives python3-pyatspi holds the application "Tarvo", the list with each
// entry and its check mark, and the named fields; F6 and Space from the keyboard change a mark that the tree then
// shows, and a listener hears each change the user makes of the list: a mark, a command and a folder edited, an
// entry moved, added through the file dialog and removed, all marks cleared.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "dialog/start_file_format.h"
#include "support/program_run.h"
#include "support/x_server.h"
#include "support/x_session.h"

namespace {

namespace fs = std::filesystem;

// Prints the application's name, then one line per entry of the list (name, description, checked, selected) and
// the names of the two fields, once the list has `expected` items; waits up to a minute for the program to show up.
constexpr const char* kReader = R"PY(
import sys, time
import pyatspi

def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)

def tarvo():
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    return next((a for a in apps if a is not None and a.name == "Tarvo"), None)

if sys.argv[1] == "listen":
    # Prints each event of the list and its items as it comes (kind, the source's name and description, detail1,
    # the name of the child a children-changed event is about), after READY; runs until ended.
    from gi.repository import GLib
    def heard(event):
        source = event.source
        try:
            if source is None or source.getRole() not in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_LIST):
                return
            name, description = source.name, source.description
        except GLib.Error:
            return
        kind = ":".join(event.type.split(":")[:3])
        child = ""
        if kind.startswith("object:children-changed"):
            try:
                child = event.any_data.name
            except (AttributeError, GLib.Error):
                child = "?"
        print("EVENT\t%s\t%s\t%s\t%d\t%s" % (kind, name, description, event.detail1, child), flush=True)
    for kind in sys.argv[2:]:
        pyatspi.Registry.registerEventListener(heard, kind)
    def ready():
        # A call into the program after the registrations: the program has had the registry's news of them
        # before it answers.
        app = tarvo()
        print("READY" if app is not None and app.childCount > 0 else "NO PROGRAM", flush=True)
        return False
    GLib.idle_add(ready)
    GLib.timeout_add_seconds(280, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    sys.exit(0)

expected = int(sys.argv[1])

deadline = time.time() + 60
while time.time() < deadline:
    app = tarvo()
    if app is not None:
        nodes = list(walk(app))
        lists = [n for n in nodes if n.getRole() == pyatspi.ROLE_LIST and n.name == "Programs List"]
        if lists and lists[0].childCount == expected:
            print("APP\t" + app.name)
            for i in range(lists[0].childCount):
                item = lists[0].getChildAtIndex(i)
                states = item.getState()
                print("ITEM\t%s\t%s\t%d\t%d" % (item.name, item.description,
                      states.contains(pyatspi.STATE_CHECKED), states.contains(pyatspi.STATE_SELECTED)))
            for n in nodes:
                if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                    print("FIELD\t" + n.name)
            sys.exit(0)
    time.sleep(0.2)
print("the program's list did not show up on the accessibility bus", file=sys.stderr)
sys.exit(1)
)PY";

class CheckListAtSpiTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("Xvfb") || !Installed("xdotool") || !Installed("dbus-daemon") ||
        !fs::exists("/usr/libexec/at-spi-bus-launcher") || !fs::exists("/usr/lib/python3/dist-packages/pyatspi"))
      GTEST_SKIP() << "needs Xvfb, xdotool, dbus, at-spi2-core and python3-pyatspi";
    const char* program = std::getenv("TARVO_PROGRAM");
    ASSERT_NE(program, nullptr);
    Program = program;
    ASSERT_TRUE(Dir.isValid());
    MakeDesktopFolders(Root());
    std::ofstream(Root() / "reader.py") << kReader;

    Server = std::make_unique<XServer>();
    ASSERT_FALSE(Server->Display().empty()) << "Xvfb did not start";

    // A session bus of the test's own; the accessibility bus is started from it on the first request.
    // The bus launcher reads its settings schemas from the system's data folders.
    QProcessEnvironment busEnvironment = SessionEnvironment(Root(), Server->Display());
    busEnvironment.insert("XDG_DATA_DIRS", busEnvironment.value("XDG_DATA_DIRS") + ":/usr/local/share:/usr/share");
    Bus.setProcessEnvironment(busEnvironment);
    Bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(Bus.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] {
      Bus.waitForReadyRead(100);
      Address += Bus.readAllStandardOutput().toStdString();
      return Address.find('\n') != std::string::npos || Bus.state() != QProcess::Running;
    }));
    ASSERT_NE(Address.find('\n'), std::string::npos) << "the session bus did not start";
    Address.resize(Address.find('\n'));
  }

  void TearDown() override {
    for (QProcess* p : {&Tarvo, &Bus}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
      p->waitForFinished();
    }
    Server.reset();
  }

  fs::path Root() const { return Dir.path().toStdString(); }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = SessionEnvironment(Root(), Server->Display());
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(Address));
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env.insert("QT_ACCESSIBILITY", "1");
    env.insert("NO_AT_BRIDGE", "0");
    return env;
  }

  // The real program on a Start File of these items, once its window is up; nullopt where it did not come.
  std::optional<std::string> StartWithList(const std::vector<std::string>& items) {
    const fs::path file = Root() / "set.STR";
    std::ofstream(file, std::ios::binary) << FormatStartFile(false, items);
    Tarvo.setProcessEnvironment(Environment());
    Tarvo.setWorkingDirectory(QString::fromStdString((Root() / "home").string()));
    Tarvo.setProcessChannelMode(QProcess::ForwardedChannels);
    Tarvo.start(QString::fromStdString(Program), {QString::fromStdString(file.string())});
    if (!Tarvo.waitForStarted(5000)) return std::nullopt;
    return Server->WaitForWindow("^Brennik Zentrova");
  }

  // The reader's lines, once the list has `expected` items.
  std::vector<std::string> ReadTree(int expected) const {
    QProcess reader;
    reader.setProcessEnvironment(Environment());
    reader.start("/usr/bin/python3",
                 {QString::fromStdString((Root() / "reader.py").string()), QString::number(expected)});
    if (!reader.waitForFinished(90000) || reader.exitCode() != 0) {
      ADD_FAILURE() << reader.readAllStandardError().toStdString();
      return {};
    }
    std::vector<std::string> lines;
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
      lines.push_back(line.toStdString());
    return lines;
  }

  QTemporaryDir Dir;
  std::unique_ptr<XServer> Server;
  QProcess Bus;
  QProcess Tarvo;
  std::string Address;
  std::string Program;
};

TEST_F(CheckListAtSpiTest, AScreenReaderFindsEachEntryWithItsCheckMarkAndTheKeyboardChangesIt) {
  const std::optional<std::string> window =
      StartWithList({EntryItem("/usr/bin/true --first", "/tmp/", true), EntryItem("/bin/false", "", false)});
  ASSERT_TRUE(window) << "the program's window did not appear";

  const std::vector<std::string> before = ReadTree(2);
  ASSERT_GE(before.size(), 3u);
  EXPECT_EQ(before[0], "APP\tTarvo");
  EXPECT_EQ(before[1], "ITEM\t/usr/bin/true --first\tStart from folder: /tmp/, start as: Normal\t1\t1");
  EXPECT_EQ(before[2], "ITEM\t/bin/false\tStart as: Normal\t0\t0");
  EXPECT_NE(std::find(before.begin(), before.end(), "FIELD\tApplications:"), before.end());
  EXPECT_NE(std::find(before.begin(), before.end(), "FIELD\tStart from folder:"), before.end());

  // F6 to the list, Down to the second entry, Space to check it.
  ASSERT_TRUE(Server->Keys(*window, {"F6", "Down", "space"}));
  std::vector<std::string> after;
  ASSERT_TRUE(WaitUntil([&] {
    after = ReadTree(2);
    return after.size() >= 3 && after[2] == "ITEM\t/bin/false\tStart as: Normal\t1\t1";
  })) << (after.size() >= 3 ? after[2] : std::string("no tree"));
  EXPECT_EQ(after[1], "ITEM\t/usr/bin/true --first\tStart from folder: /tmp/, start as: Normal\t1\t0");
}

// One change of the list as a user makes it, and what a listener hears of it, in this order (among other events).
struct Change {
  const char* what;
  QStringList menus;  // keys that each open a menu, sent first
  QStringList keys;   // then these, to the main window
  // The title of a window the keys open, the text typed into it and Return; none where empty.
  std::string dialog;
  std::string typed;
  // Events as the listener prints them, without "EVENT": kind, source's name, its description, detail1, the
  // child's name; "*" matches any field.
  std::vector<std::string> heard;
};

bool Matches(const std::string& line, const std::string& expected) {
  const QStringList got = QString::fromStdString(line).split('\t');
  const QStringList want = QString::fromStdString("EVENT\t" + expected).split('\t');
  if (got.size() != want.size()) return false;
  for (qsizetype i = 0; i < got.size(); ++i) {
    if (want[i] != "*" && want[i] != got[i]) return false;
  }
  return true;
}

TEST_F(CheckListAtSpiTest, EachChangeOfTheListIsAnnounced) {
  const std::optional<std::string> window =
      StartWithList({EntryItem("/usr/bin/true", "/tmp/", true), EntryItem("/bin/false", "", false)});
  ASSERT_TRUE(window) << "the program's window did not appear";
  ASSERT_GE(ReadTree(2).size(), 3u);  // a screen reader has read the list

  // What a screen reader listens to (the bridge passes a removal on only to a listener of state changes).
  QProcess listener;
  listener.setProcessEnvironment(Environment());
  listener.start("/usr/bin/python3",
                 {QString::fromStdString((Root() / "reader.py").string()), "listen", "object:state-changed:checked",
                  "object:state-changed:selected", "object:children-changed", "object:property-change:accessible-name",
                  "object:property-change:accessible-description"});
  std::string output;
  std::vector<std::string> lines;
  const auto read = [&] {
    listener.waitForReadyRead(100);
    output += listener.readAllStandardOutput().toStdString();
    for (std::size_t end; (end = output.find('\n')) != std::string::npos; output.erase(0, end + 1))
      lines.push_back(output.substr(0, end));
  };
  ASSERT_TRUE(WaitUntil([&] {
    read();
    return !lines.empty() || listener.state() != QProcess::Running;
  }));
  ASSERT_EQ(lines.empty() ? "" : lines[0], "READY") << listener.readAllStandardError().toStdString();

  // The entries start as "/usr/bin/true" (checked, from /tmp/) and "/bin/false"; "Start all" has the focus.
  const Change changes[] = {
      {"F6 to the list, Down to the second entry, Space checks it",
       {},
       {"F6", "Down", "space"},
       "",
       "",
       {"object:state-changed:checked\t/bin/false\tStart as: Normal\t1\t"}},
      {"Up to the first entry, Shift+F6 back to Start all, Tab past Exit to the command, x typed at its end",
       {},
       {"Up", "shift+F6", "Tab", "Tab", "End", "x"},
       "",
       "",
       {"object:property-change:accessible-name\t/usr/bin/truex\t*\t0\t"}},
      {"Tab to the folder, x typed at its end",
       {},
       {"Tab", "End", "x"},
       "",
       "",
       {"object:property-change:accessible-description\t/usr/bin/truex\tStart from folder: /tmp/x, start as: "
        "Normal\t0\t"}},
      {"F6 to the list, Tab past Add..., Remove and < to >, Space moves the entry down",
       {},
       {"F6", "Tab", "Tab", "Tab", "Tab", "space"},
       "",
       "",
       {"object:children-changed:remove\tPrograms List\t*\t*\t*",
        "object:children-changed:add\tPrograms List\t*\t*\t/usr/bin/truex"}},
      {"Shift+Tab back to Add..., Enter, a path typed into the file dialog, Enter",
       {},
       {"shift+Tab", "shift+Tab", "shift+Tab", "Return"},
       "^Open$",
       "/usr/bin/env",
       {"object:children-changed:add\tPrograms List\t*\t*\t/usr/bin/env"}},
      {"Tab to Remove, Enter removes the moved entry; the one after it is selected",
       {},
       {"Tab", "Return"},
       "",
       "",
       {"object:children-changed:remove\tPrograms List\t*\t*\t*",
        "object:state-changed:selected\t/usr/bin/env\t*\t1\t"}},
      {"List > Uncheck all",
       {"alt+f", "Right"},
       {"Down", "Return"},
       "",
       "",
       {"object:state-changed:checked\t/bin/false\t*\t0\t", "object:state-changed:checked\t/usr/bin/env\t*\t0\t"}},
  };
  std::size_t from = 1;  // the events of each change come after those of the one before
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    for (const QString& menu : change.menus) ASSERT_TRUE(Server->KeysOpeningAWindow(*window, {menu}));
    ASSERT_TRUE(Server->Keys(*window, change.keys));
    if (!change.dialog.empty()) {
      const std::optional<std::string> dialog = Server->WaitForWindow(change.dialog);
      ASSERT_TRUE(dialog) << change.dialog << " did not open";
      ASSERT_TRUE(Server->Type(*dialog, change.typed));
      ASSERT_TRUE(Server->Keys(*dialog, {"Return"}));
    }
    std::size_t next = 0;  // how many of the change's events were heard
    const bool all = WaitUntil([&] {
      read();
      for (; from < lines.size() && next < change.heard.size(); ++from) {
        if (Matches(lines[from], change.heard[next])) ++next;
      }
      return next == change.heard.size() || listener.state() != QProcess::Running;
    });
    std::string heard;
    for (const std::string& line : lines) heard += line + "\n";
    ASSERT_TRUE(all && next == change.heard.size())
        << "not heard: " << change.heard[std::min(next, change.heard.size() - 1)] << "\nheard:\n"
        << heard;
  }
  listener.terminate();
  listener.waitForFinished();

  const std::vector<std::string> after = ReadTree(2);
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(after[1], "ITEM\t/bin/false\tStart as: Normal\t0\t0");
  EXPECT_EQ(after[2].substr(0, after[2].find('\t', 5)), "ITEM\t/usr/bin/env");
  EXPECT_EQ(after[2].substr(after[2].size() - 4), "\t0\t1");
}

}  // namespace
