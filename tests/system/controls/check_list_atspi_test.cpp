// The running program as a screen reader meets it: on a private X server with a private session bus and its
// accessibility bus, the tree that AT-SPI gives python3-pyatspi holds the application "Tarvo", the list with each
// entry and its check mark, and the named fields; F6 and Space from the keyboard change a mark that the tree then
// shows, and a listener hears the mark change and the removal of an entry.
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

if sys.argv[1] == "listen":
    # Prints each event of the list's items as it comes, after READY; ends once one of each wanted kind came.
    from gi.repository import GLib
    wanted = set(sys.argv[2:])
    def heard(event):
        source = event.source
        if source is None or source.getRole() != pyatspi.ROLE_LIST_ITEM and source.getRole() != pyatspi.ROLE_LIST:
            return
        kind = ":".join(event.type.split(":")[:3])
        print("EVENT\t%s\t%s\t%d" % (kind, source.name, event.detail1), flush=True)
        wanted.difference_update([w for w in wanted if kind.startswith(w)])
        if not wanted:
            pyatspi.Registry.stop()
    for kind in ("object:state-changed:checked", "object:children-changed", "object:property-change:accessible-name"):
        pyatspi.Registry.registerEventListener(heard, kind)
    GLib.timeout_add(300, lambda: print("READY", flush=True) and False)
    GLib.timeout_add_seconds(60, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    sys.exit(0 if not wanted else 1)

expected = int(sys.argv[1])

def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)

deadline = time.time() + 60
while time.time() < deadline:
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    app = next((a for a in apps if a is not None and a.name == "Tarvo"), None)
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
  const fs::path file = Root() / "set.STR";
  std::ofstream(file, std::ios::binary) << FormatStartFile(
      false, {EntryItem("/usr/bin/true --first", "/tmp/", true), EntryItem("/bin/false", "", false)});

  Tarvo.setProcessEnvironment(Environment());
  Tarvo.setWorkingDirectory(QString::fromStdString((Root() / "home").string()));
  Tarvo.setProcessChannelMode(QProcess::ForwardedChannels);
  Tarvo.start(QString::fromStdString(Program), {QString::fromStdString(file.string())});
  ASSERT_TRUE(Tarvo.waitForStarted(5000));
  const std::optional<std::string> window = Server->WaitForWindow("^Brennik Zentrova");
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

TEST_F(CheckListAtSpiTest, CheckingAndRemovingAnEntryAreAnnounced) {
  const fs::path file = Root() / "set.STR";
  std::ofstream(file, std::ios::binary) << FormatStartFile(
      false, {EntryItem("/usr/bin/true", "/tmp/", true), EntryItem("/bin/false", "", false)});
  Tarvo.setProcessEnvironment(Environment());
  Tarvo.setWorkingDirectory(QString::fromStdString((Root() / "home").string()));
  Tarvo.setProcessChannelMode(QProcess::ForwardedChannels);
  Tarvo.start(QString::fromStdString(Program), {QString::fromStdString(file.string())});
  ASSERT_TRUE(Tarvo.waitForStarted(5000));
  const std::optional<std::string> window = Server->WaitForWindow("^Brennik Zentrova");
  ASSERT_TRUE(window) << "the program's window did not appear";
  ASSERT_GE(ReadTree(2).size(), 3u);  // a screen reader has read the list

  QProcess listener;
  listener.setProcessEnvironment(Environment());
  listener.start("/usr/bin/python3", {QString::fromStdString((Root() / "reader.py").string()), "listen",
                                      "object:state-changed:checked", "object:children-changed"});
  std::string heard;
  ASSERT_TRUE(WaitUntil([&] {
    listener.waitForReadyRead(100);
    heard += listener.readAllStandardOutput().toStdString();
    return heard.find("READY") != std::string::npos || listener.state() != QProcess::Running;
  }));
  ASSERT_NE(heard.find("READY"), std::string::npos) << listener.readAllStandardError().toStdString();

  // F6 to the list, Down to the second entry, Space checks it; Tab twice to Remove, Enter removes it.
  ASSERT_TRUE(Server->Keys(*window, {"F6", "Down", "space", "Tab", "Tab", "Return"}));
  ASSERT_TRUE(listener.waitForFinished(90000));
  heard += listener.readAllStandardOutput().toStdString();
  EXPECT_EQ(listener.exitCode(), 0) << heard;
  EXPECT_NE(heard.find("EVENT\tobject:state-changed:checked\t/bin/false\t1"), std::string::npos) << heard;
  EXPECT_NE(heard.find("EVENT\tobject:children-changed:remove\t"), std::string::npos) << heard;
}

}  // namespace
