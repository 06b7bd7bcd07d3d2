// The dialog's background moves the window like its caption, under a real window manager on a private X server:
// a press held and dragged moves it, and a quick click (a touchpad's tap) leaves it where it is, also when the
// pointer moves on afterwards without a button.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/x_server.h"
#include "support/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Serves both as an absolute place on the screen and as a relative pointer step, so {60, 40} means
// "60 right, 40 down" when given to MovePointer.
struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

class WindowDragOnXTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "openbox", "xprop"}) {
      if (!Installed(tool)) GTEST_SKIP() << "needs " << tool;
    }
    const char* program = std::getenv("TARVO_PROGRAM");
    ASSERT_TRUE(program);
    ASSERT_TRUE(Dir.isValid());
    MakeDesktopFolders(Root());
    Server = std::make_unique<XServer>();
    ASSERT_FALSE(Server->Display().empty()) << "Xvfb did not start";

    // The window manager finds its theme among the system's data.
    QProcessEnvironment managerEnv = Environment();
    managerEnv.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    Manager.setProcessEnvironment(managerEnv);
    Manager.setStandardOutputFile(QString::fromStdString((Root() / "openbox.log").string()));
    // Both streams share one log file. Append keeps the error stream from truncating what standard
    // output has already written there.
    Manager.setStandardErrorFile(QString::fromStdString((Root() / "openbox.log").string()), QIODevice::Append);
    Manager.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(Manager.waitForStarted(5000));
    // A started process does not manage windows yet. The manager announces itself by this property
    // on the root window, and waiting for it means that the program's window is managed from the
    // moment it appears.
    ASSERT_TRUE(WaitFor([&] {
      const auto root = Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
      return root && root->find("window id #") != std::string::npos;
    })) << "openbox did not start";

    Tarvo.setProcessEnvironment(Environment());
    Tarvo.setProcessChannelMode(QProcess::ForwardedChannels);
    Tarvo.setWorkingDirectory(QString::fromStdString((Root() / "home").string()));
    Tarvo.start(QString::fromStdString(program), {});
    ASSERT_TRUE(Tarvo.waitForStarted(5000));
    // The search prints one window id per line and the first is kept. Window has to be set before
    // Position() is called, because Position() asks about that id; a failed search or missing
    // geometry just leads to another try.
    ASSERT_TRUE(WaitFor([&] {
      const auto found = Run("xdotool", {"search", "--onlyvisible", "--name", "^Zentrova$"});
      if (found) Window = QString::fromStdString(found->substr(0, found->find('\n')));
      return found.has_value() && Position().has_value();
    })) << "the program's window did not appear";
  }

  // GoogleTest calls this after a skipped or failed SetUp too, when the processes may never have
  // started and Server may be null; both cases pass through harmlessly. The two X clients end
  // before the display they are connected to.
  void TearDown() override {
    for (QProcess* process : {&Tarvo, &Manager}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->kill();
      process->waitForFinished();
    }
    Server.reset();
  }

  fs::path Root() const { return Dir.path().toStdString(); }

  // Reads the display from Server, so it may be called only once SetUp has created it.
  QProcessEnvironment Environment() const { return SessionEnvironment(Root(), Server->Display()); }

  std::optional<std::string> Run(const QString& tool, const QStringList& arguments) const {
    return RunTool(Environment(), tool, arguments);
  }

  bool Xdotool(const QStringList& arguments) const { return Run("xdotool", arguments).has_value(); }

  // The frame's place on the screen, as the window manager keeps it.
  std::optional<Point> Position() const {
    const auto geometry = Run("xdotool", {"getwindowgeometry", Window});
    if (!geometry) return std::nullopt;
    // The signs are optional because a window can lie partly left of or above the screen.
    // "Position: 120,80" gives {120, 80}; output without such a line gives no value rather than a
    // false origin.
    const auto match = QRegularExpression("Position: (-?\\d+),(-?\\d+)").match(QString::fromStdString(*geometry));
    if (!match.hasMatch()) return std::nullopt;
    return Point{match.captured(1).toInt(), match.captured(2).toInt()};
  }

  // The pointer moved by each step in turn, with time for the window manager to follow.
  bool MovePointer(std::initializer_list<Point> steps) const {
    for (const Point& step : steps) {
      // The "--" ends the options, so that a negative step is not read as one. Steps add up: {60,
      // 40} and then {10, 10} leave the pointer 70 right and 50 down of where it began.
      if (!Xdotool({"mousemove_relative", "--", QString::number(step.x), QString::number(step.y)})) return false;
      std::this_thread::sleep_for(200ms);
    }
    return true;
  }

  // Onto the dialog's background: right of the edit fields and the buttons, halfway down.
  bool PointAtBackground() const {
    // With --shell the size comes as WIDTH= and HEIGHT= lines. A window of 300 by 200 puts the
    // pointer at (295, 100), counted from the window's own corner, so the spot stays right
    // wherever the window has moved.
    const auto geometry = Run("xdotool", {"getwindowgeometry", "--shell", Window});
    if (!geometry) return false;
    const auto width = QRegularExpression("WIDTH=(\\d+)").match(QString::fromStdString(*geometry));
    const auto height = QRegularExpression("HEIGHT=(\\d+)").match(QString::fromStdString(*geometry));
    if (!width.hasMatch() || !height.hasMatch()) return false;
    return Xdotool({"mousemove", "--window", Window, QString::number(width.captured(1).toInt() - 5),
                    QString::number(height.captured(1).toInt() / 2)});
  }

  QTemporaryDir Dir;
  std::unique_ptr<XServer> Server;
  QProcess Manager;
  QProcess Tarvo;
  QString Window;
};

TEST_F(WindowDragOnXTest, AQuickClickOnTheBackgroundLeavesTheWindowAndADragMovesIt) {
  const std::optional<Point> start = Position();
  ASSERT_TRUE(start);

  // A click, then the pointer away by (120, 120). Had the click started a move, the window would follow it there.
  ASSERT_TRUE(PointAtBackground());
  ASSERT_TRUE(Xdotool({"click", "1"}));
  ASSERT_TRUE(MovePointer({{100, 80}, {20, 40}}));

  // A drag by (70, 50) moves the window; once it has, the window's way shows whether the click's moves took it too.
  ASSERT_TRUE(PointAtBackground());
  ASSERT_TRUE(Xdotool({"mousedown", "1"}));
  std::this_thread::sleep_for(200ms);  // the press reaches the launcher before the pointer moves on
  ASSERT_TRUE(MovePointer({{60, 40}, {10, 10}}));
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  std::optional<Point> moved;
  ASSERT_TRUE(WaitFor([&] { return (moved = Position()) && *moved != *start; }, 5s)) << "a drag did not move it";
  EXPECT_LE(moved->x - start->x, 70) << "the window followed the pointer after a click";
  EXPECT_LE(moved->y - start->y, 50) << "the window followed the pointer after a click";
}

}  // namespace
