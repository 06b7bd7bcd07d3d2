// A real click on the running program's list, on a private X server: a press on an entry's check box flips its
// mark, a press on its text only selects it, and the marks are what the program saves when it closes.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "dialog/start_file_format.h"
#include "launch/launch_entry.h"
#include "support/program_run.h"
#include "support/x_server.h"
#include "support/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Splits the item into a fresh entry and tests the bit in its Flags, so the test reads a mark from
// saved text rather than from the screen.
bool EntryChecked_(const std::string& item) {
  LaunchEntry entry;
  SplitEntry(entry, item);
  return (entry.Flags & EntryChecked) != 0;
}

// A check box of the list as drawn: a black square frame three pixels right of the list's black border, with the
// next row's box one box height plus six below it.
struct Box {
  // Top left corner of the frame and its outer width, frame pixels included, in pixels of the
  // grabbed image.
  int x, y, side;
};

// A point outside the image counts as neither black nor white, so callers may probe past the
// edges, and a null image matches nothing.
bool Black(const QImage& image, int x, int y) {
  return image.rect().contains(x, y) && image.pixel(x, y) == qRgb(0, 0, 0);
}
bool White(const QImage& image, int x, int y) {
  return image.rect().contains(x, y) && image.pixel(x, y) == qRgb(255, 255, 255);
}

// Checks the outline alone, all four edges in one pass; the inside is ignored, so a checked box
// matches as well as an empty one.
bool FrameAt(const QImage& image, int x, int y, int side) {
  for (int i = 0; i < side; ++i) {
    if (!Black(image, x + i, y) || !Black(image, x + i, y + side - 1) || !Black(image, x, y + i) ||
        !Black(image, x + side - 1, y + i)) {
      return false;
    }
  }
  return true;
}

// Leaves out the one-pixel frame: with side 13 it looks at the inner 11 by 11 pixels. Zero means
// no mark, but a null image gives zero too.
int BlackInside(const QImage& image, const Box& box) {
  int n = 0;
  for (int x = box.x + 1; x < box.x + box.side - 1; ++x) {
    for (int y = box.y + 1; y < box.y + box.side - 1; ++y) n += Black(image, x, y);
  }
  return n;
}

// Scans from the top row down, so the topmost matching box wins. It needs two rows in the list: a
// box at y 100 with side 13 is accepted only if another frame starts at y 119.
std::optional<Box> FirstBox(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    // Starts at 4 because the list's border is looked for at x - 4.
    for (int x = 4; x < image.width(); ++x) {
      if (!Black(image, x, y)) continue;
      for (int side = 5; side <= 40; ++side) {
        const int mid = y + side / 2;
        // These three probes at mid-height are cheap and rule out most black pixels before whole
        // frames are compared.
        if (!White(image, x - 1, mid) || !White(image, x - 3, mid) || !Black(image, x - 4, mid)) continue;
        if (FrameAt(image, x, y, side) && FrameAt(image, x, y + side + 6, side)) return Box{x, y, side};
      }
    }
  }
  return std::nullopt;
}

class CheckClickOnXTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const char* program = std::getenv("TARVO_PROGRAM");
    const char* bin = std::getenv("TARVO_TEST_BIN");
    ASSERT_TRUE(program && bin);
    Program = program;
    Grabber = (fs::path(bin) / "screen_grab").string();
    ASSERT_TRUE(Dir.isValid());
    MakeDesktopFolders(Root());

    Server = std::make_unique<XServer>();
    ASSERT_FALSE(Server->Display().empty()) << "Xvfb did not start";
    Display = Server->Display();
  }

  // Runs after a skip or a failed SetUp too, when the program may not have started and Server may
  // be null. The program is ended before its display goes away.
  void TearDown() override {
    if (Tarvo.state() != QProcess::NotRunning) {
      Tarvo.kill();
      Tarvo.waitForFinished();
    }
    Server.reset();
  }

  fs::path Root() const { return Dir.path().toStdString(); }

  QProcessEnvironment Environment() const { return SessionEnvironment(Root(), Display); }

  std::optional<std::string> Run(const QString& tool, const QStringList& arguments) const {
    return RunTool(Environment(), tool, arguments);
  }

  std::optional<std::string> Xdotool(const QStringList& arguments) const { return Run("xdotool", arguments); }

  // Each grab overwrites the same file. A failed one gives a null image, in which no box or mark
  // is found, so a polling caller simply tries again.
  QImage Grab(const std::string& window) const {
    const QString file = QString::fromStdString((Root() / "grab.png").string());
    if (!Run(QString::fromStdString(Grabber), {file, QString::fromStdString(window)})) return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }

  // Coordinates are relative to the window, so positions found in a grab of it can be used as they
  // are.
  bool ClickAt(const std::string& window, int x, int y) const {
    return Xdotool({"mousemove", "--window", QString::fromStdString(window), QString::number(x), QString::number(y),
                    "click", "1"})
        .has_value();
  }

  // Declared first and so destroyed last, after the server and the process that use the folder.
  QTemporaryDir Dir;
  std::unique_ptr<XServer> Server;
  QProcess Tarvo;
  std::string Display;
  std::string Program;
  std::string Grabber;
};

// One entry starts unchecked and the other checked, so the saved file tells a flipped mark from
// one left alone.
TEST_F(CheckClickOnXTest, ClickOnTheBoxFlipsTheMarkAndClickOnTheTextOnlySelects) {
  const fs::path file = Root() / "set.STR";
  std::ofstream(file, std::ios::binary) << FormatStartFile(
      false, {EntryItem("/bin/true", "/tmp/", false), EntryItem("/bin/false", "/tmp/", true)});

  Tarvo.setProcessEnvironment(Environment());
  Tarvo.setWorkingDirectory(QString::fromStdString((Root() / "home").string()));
  Tarvo.setProcessChannelMode(QProcess::ForwardedChannels);
  Tarvo.start(QString::fromStdString(Program), {QString::fromStdString(file.string())});
  ASSERT_TRUE(Tarvo.waitForStarted(5000));

  std::optional<std::string> window;
  ASSERT_TRUE(WaitFor([&] {
    window = Xdotool({"search", "--onlyvisible", "--name", "^Brennik Zentrova"});
    return window.has_value();
  })) << "the program's window did not appear";
  // The search prints one window id per line; the first is kept.
  window = window->substr(0, window->find('\n'));

  std::optional<Box> box;
  QImage shot;
  // The window can be up before its list is painted, hence the polling. The box and the image come
  // from the same grab.
  ASSERT_TRUE(WaitFor([&] {
    shot = Grab(*window);
    box = FirstBox(shot);
    return box.has_value();
  })) << "the list's check boxes were not found in the window";
  EXPECT_EQ(BlackInside(shot, *box), 0) << "the first entry starts unchecked";
  const Box second{box->x, box->y + box->side + 6, box->side};
  EXPECT_GT(BlackInside(shot, second), 0) << "the second entry starts checked";

  ASSERT_TRUE(ClickAt(*window, box->x + box->side / 2, box->y + box->side / 2));
  EXPECT_TRUE(WaitFor([&] { return BlackInside(Grab(*window), *box) > 0; }, 10s)) << "no cross after the click";

  // On the second entry's text: selected, its mark stays.
  ASSERT_TRUE(ClickAt(*window, box->x + box->side + 20, second.y + second.side / 2));
  // The click has been handled once the entry shows selected (its text area grey).
  const auto selected = [&](const QImage& image) {
    // Any one grey pixel in this strip is enough. After a failed grab the width is 0, so the loop
    // is skipped and the wait goes on.
    for (int x = box->x + box->side + 6; x < box->x + box->side + 60 && x < image.width(); ++x)
      if (image.pixel(x, second.y + 1) == qRgb(192, 192, 192)) return true;
    return false;
  };
  QImage afterClick;
  // The image is kept from inside the wait, so the mark is checked in the very grab that shows the
  // selection.
  EXPECT_TRUE(WaitFor([&] { return selected(afterClick = Grab(*window)); }, 10s)) << "the click did not select";
  EXPECT_GT(BlackInside(afterClick, second), 0);

  // Closing saves changed marks without asking.
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", QString::fromStdString(*window), "key", "--clearmodifiers", "Escape"}));
  // The file is read only after the process has ended, when its saving is over.
  ASSERT_TRUE(Tarvo.waitForFinished(20000)) << "the program did not close";
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const StartFileContent saved = ParseStartFile(bytes.str());
  ASSERT_EQ(saved.lines.size(), 2u);
  EXPECT_TRUE(EntryChecked_(saved.lines[0]));
  EXPECT_TRUE(EntryChecked_(saved.lines[1]));
}

}  // namespace
