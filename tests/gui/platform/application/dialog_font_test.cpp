// The main window in the desktop's font: it follows its family and size, and a font too big for the screen is made
// smaller until the window fits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QTest>

#include "support/dialog_fixture.h"

namespace {

class DialogFontTest : public MainDialogTest {
 protected:
  void TearDown() override {
    MainDialogTest::TearDown();
    QApplication::setFont(Before);
  }
  // The program started anew under a desktop font of `points`.
  void StartWithFont(double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    QApplication::setFont(font);
    StartProgram("");
  }
  bool FitsTheScreen() const {
    return FrameWidget()->screen()->availableGeometry().contains(FrameWidget()->frameGeometry());
  }

  const QFont Before = QApplication::font();
};

TEST_F(DialogFontTest, TheWindowFollowsTheDesktopsFontAndItsLayoutGrowsWithIt) {
  StartWithFont(7);
  const QSize small = DialogWidget()->size();
  const int smallButton = Control(IDC_STARTALL)->height();
  EXPECT_EQ(Control(IDC_COMMAND)->font().family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(Control(IDC_COMMAND)->font().pointSizeF(), 7);

  StartWithFont(9);
  EXPECT_EQ(Control(IDC_STARTALL)->font().pointSizeF(), 9) << "labels, fields, buttons and the list";
  EXPECT_EQ(Control(IDC_PROGRAMLIST)->font().pointSizeF(), 9);
  EXPECT_GT(DialogWidget()->width(), small.width());
  EXPECT_GT(DialogWidget()->height(), small.height());
  EXPECT_GT(Control(IDC_STARTALL)->height(), smallButton);
  EXPECT_TRUE(FitsTheScreen());
}

TEST_F(DialogFontTest, AFontTooBigForTheScreenIsReducedUntilTheWindowFits) {
  StartWithFont(18);
  EXPECT_TRUE(FitsTheScreen()) << "Start all and Exit are on the screen";
  const double shown = Control(IDC_STARTALL)->font().pointSizeF();
  EXPECT_LT(shown, 18);
  EXPECT_GT(shown, 6) << "reduced no more than it must";
  const QRect exit(Control(IDC_EXIT)->mapToGlobal(QPoint(0, 0)), Control(IDC_EXIT)->size());
  EXPECT_TRUE(FrameWidget()->screen()->availableGeometry().contains(exit));
}

// The desktop's font changed while the window is up: the window takes the new font, and where that would not fit
// the screen, it is reduced until the window fits again; a smaller font later is followed as it is.
TEST_F(DialogFontTest, AFontChangedWhileTheWindowIsUpIsFollowedWithinTheScreen) {
  StartWithFont(9);
  const QSize before = FrameWidget()->size();
  QFont big(QStringLiteral("DejaVu Sans"));
  big.setPointSizeF(18);
  QApplication::setFont(big);
  ASSERT_TRUE(QTest::qWaitFor([&] { return FrameWidget()->size() != before; })) << "the window did not follow the font";
  EXPECT_TRUE(FitsTheScreen()) << "Start all and Exit are on the screen";
  const double shown = Control(IDC_STARTALL)->font().pointSizeF();
  EXPECT_GT(shown, 9);
  EXPECT_LT(shown, 18);

  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPointSizeF(8);
  QApplication::setFont(small);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Control(IDC_STARTALL)->font().pointSizeF() == 8; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return FrameWidget()->size().height() < before.height(); }))
      << "the window did not shrink with the font";
}

}  // namespace
