// The progress window of a run of starts: Escape cancels it, and a long command keeps it within the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <string>

#include "platform/dialogs/start_progress.h"

namespace {

QWidget* ProgressWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("StartProgress") && w->isVisible()) return w;
  }
  return nullptr;
}

TEST(StartProgressWindowTest, EscapeCancelsTheWaitAsCancelDoes) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    StartProgressWindow progress(nullptr, 3);
    progress.SetStep(1, "/usr/bin/true");
    QWidget* window = ProgressWindow();
    ASSERT_NE(window, nullptr);
    QTimer::singleShot(0, window, [window, escape] {
      if (escape) {
        // To the control that has the focus, as the user's key goes (Cancel, where the window gave it the focus).
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus ? focus : window->findChild<QPushButton*>(), Qt::Key_Escape);
      } else {
        QTest::mouseClick(window->findChild<QPushButton*>(), Qt::LeftButton);
      }
    });
    EXPECT_FALSE(progress.Wait("Waiting", 120, nullptr));
    EXPECT_FALSE(progress.Wait("Waiting", 120, nullptr)) << "the run stays cancelled";
  }
}

// Runs at QT_SCALE_FACTOR=2, where the screen has half the room.
class StartProgressAtPixelRatio2 : public ::testing::Test {};

TEST_F(StartProgressAtPixelRatio2, ALongCommandIsCutInTheMiddleAndTheWindowStaysOnTheScreen) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
  const std::string command = "/opt/tools/bin/" + std::string(270, 'x') + " --final-argument";
  ASSERT_EQ(command.size(), 302u);
  StartProgressWindow progress(nullptr, 2);
  progress.SetStep(1, command);
  progress.SetStatus("Skipped " + command);
  QWidget* window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  QCoreApplication::processEvents();
  const QRect area = window->screen()->availableGeometry();
  EXPECT_LE(window->frameGeometry().width(), area.width());
  EXPECT_TRUE(area.contains(window->frameGeometry())) << "wholly on the screen";
  QLabel* step = nullptr;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->toolTip() == QString::fromStdString(command)) step = label;
  }
  ASSERT_NE(step, nullptr) << "the whole command is the tooltip";
  EXPECT_TRUE(step->text().startsWith(QStringLiteral("/opt/tools")));
  EXPECT_TRUE(step->text().endsWith(QStringLiteral("--final-argument")));
  EXPECT_TRUE(step->text().contains(QChar(0x2026)));
  QPushButton* cancel = window->findChild<QPushButton*>();
  EXPECT_TRUE(area.contains(cancel->mapToGlobal(cancel->rect().bottomRight())));
}

}  // namespace
