// The drawing calls on an image, with the classic semantics the owner-drawn list relies on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/drawing/device_context.h"
#include "platform/drawing/gdi.h"

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// A small image filled with red, which neither the default pen nor the stock brushes paint, so a
// pixel that is still red is one no call has touched.
class GdiTest : public testing::Test {
 protected:
  GdiTest() : Image(20, 20, QImage::Format_RGB32) { Image.fill(kRed); }
  QRgb At(int x, int y) const { return Image.pixel(x, y); }
  QImage Image;
};

TEST_F(GdiTest, RectangleFramesWithThePenAndFillsWithTheBrushRightAndBottomExclusive) {
  {
    // The inner block ends the context before the pixels are read.
    TDeviceContext dc(Image, QApplication::font());
    Rectangle(&dc, 2, 3, 8, 7);
  }
  // Left 2, top 3, right 8, bottom 7 covers x 2 to 7 and y 3 to 6, so (7, 6) is the last corner of
  // the frame while column 8 and row 7 stay red.
  EXPECT_EQ(At(2, 3), kBlack);
  EXPECT_EQ(At(7, 6), kBlack);
  EXPECT_EQ(At(7, 3), kBlack);
  EXPECT_EQ(At(2, 6), kBlack);
  EXPECT_EQ(At(3, 4), kWhite);
  EXPECT_EQ(At(6, 5), kWhite);
  EXPECT_EQ(At(8, 3), kRed);
  EXPECT_EQ(At(2, 7), kRed);
  EXPECT_EQ(At(1, 3), kRed);
}

TEST_F(GdiTest, RectangleWithTheHollowBrushOnlyFrames) {
  {
    TDeviceContext dc(Image, QApplication::font());
    SelectBrush(&dc, GetStockObject(NULL_BRUSH));
    Rectangle(&dc, 2, 2, 9, 9);
    FillRect(&dc, TRect{10, 10, 15, 15}, GetStockObject(NULL_BRUSH));
  }
  EXPECT_EQ(At(2, 2), kBlack);
  // The inside of the frame and the middle of the FillRect area keep the red they had before.
  EXPECT_EQ(At(5, 5), kRed);
  EXPECT_EQ(At(12, 12), kRed);
}

TEST_F(GdiTest, LineToLeavesOutItsEndPoint) {
  struct Case {
    TPoint from, to;
  };
  // Both diagonals, one of them running leftwards, then a horizontal and a vertical line. Each is
  // level, upright or at 45 degrees, which the one-pixel step back from the end point depends on.
  for (const Case c : {Case{{1, 1}, {6, 6}}, Case{{6, 1}, {1, 6}}, Case{{2, 8}, {9, 8}}, Case{{3, 2}, {3, 10}}}) {
    Image.fill(kRed);
    {
      TDeviceContext dc(Image, QApplication::font());
      MoveTo(&dc, c.from.x, c.from.y);
      LineTo(&dc, c.to.x, c.to.y);
    }
    EXPECT_EQ(At(c.from.x, c.from.y), kBlack);
    EXPECT_EQ(At(c.to.x, c.to.y), kRed) << c.to.x << "," << c.to.y;
    // The pixel before the end point is drawn.
    const int stepX = c.to.x > c.from.x ? 1 : (c.to.x < c.from.x ? -1 : 0);
    const int stepY = c.to.y > c.from.y ? 1 : (c.to.y < c.from.y ? -1 : 0);
    // For the line from (6, 1) to (1, 6) the steps are -1 and 1, so the pixel checked is (2, 5).
    EXPECT_EQ(At(c.to.x - stepX, c.to.y - stepY), kBlack);
  }
}

TEST_F(GdiTest, FillRectUsesTheStockColours) {
  {
    TDeviceContext dc(Image, QApplication::font());
    FillRect(&dc, TRect{0, 0, 5, 5}, GetStockObject(LTGRAY_BRUSH));
    // Starts at the x where the first rectangle ends: that one fills columns 0 to 4, this one 5 to
    // 9, with no gap or overlap.
    FillRect(&dc, TRect{5, 0, 10, 5}, GetStockObject(WHITE_BRUSH));
  }
  EXPECT_EQ(At(4, 4), qRgb(192, 192, 192));
  EXPECT_EQ(At(5, 0), kWhite);
  EXPECT_EQ(At(10, 0), kRed);
  EXPECT_EQ(At(0, 5), kRed);
}

// The focus rectangle inverts every other pixel of its outline, so drawing it again restores the image.
TEST_F(GdiTest, FocusRectIsDottedAndDrawnTwiceVanishes) {
  // Inverted white is exactly black, so the dots can be compared and counted; inverted red would
  // be cyan.
  Image.fill(kWhite);
  const TRect r{2, 2, 12, 9};
  {
    TDeviceContext dc(Image, QApplication::font());
    DrawFocusRect(&dc, r);
  }
  EXPECT_EQ(At(2, 2), kBlack);
  EXPECT_EQ(At(3, 2), kWhite);
  EXPECT_EQ(At(4, 2), kBlack);
  EXPECT_EQ(At(2, 4), kBlack);
  EXPECT_EQ(At(6, 5), kWhite);  // inside
  int dots = 0;
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 20; ++y) dots += At(x, y) == kBlack;
  }
  // With right and bottom exclusive the outline is 10 by 7, or 30 pixels, so about 15 of them are
  // dots.
  EXPECT_GT(dots, 10);
  {
    TDeviceContext dc(Image, QApplication::font());
    DrawFocusRect(&dc, r);
  }
  QImage white(Image.size(), Image.format());
  white.fill(kWhite);
  EXPECT_EQ(Image, white);
}

TEST_F(GdiTest, TextOutPaintsTheBackgroundOnlyWhenOpaque) {
  // The fixture's 20 by 20 image could not hold the whole text with room to its right.
  QImage wide(200, 40, QImage::Format_RGB32);
  TSize size;
  for (int mode : {OPAQUE, TRANSPARENT}) {
    wide.fill(kRed);
    {
      TDeviceContext dc(wide, QApplication::font());
      SetBkMode(&dc, mode);
      SetBkColor(&dc, RGB(0, 0, 255));
      SetTextColor(&dc, RGB(0, 0, 0));
      // Measured in the context that draws the text, so the loops below scan just the box the text
      // takes up.
      GetTextExtentPoint(&dc, "Hello", &size);
      TextOut(&dc, 5, 5, "Hello");
    }
    ASSERT_GT(size.cx, 0);
    ASSERT_GT(size.cy, 0);
    int black = 0;
    int blue = 0;
    for (int x = 5; x < 5 + size.cx; ++x) {
      for (int y = 5; y < 5 + size.cy; ++y) {
        // Exact matches only: a blended edge pixel would count as neither black nor blue.
        black += wide.pixel(x, y) == kBlack;
        blue += wide.pixel(x, y) == qRgb(0, 0, 255);
      }
    }
    EXPECT_GT(black, 5) << "the text is drawn in the text colour, without antialiasing";
    if (mode == OPAQUE) {
      EXPECT_GT(blue, 10);
      EXPECT_EQ(wide.pixel(5 + size.cx, 5), kRed) << "the background ends with the text";
    } else {
      EXPECT_EQ(blue, 0);
    }
  }
}

TEST_F(GdiTest, TextExtentGrowsWithTheTextAndBytesThatAreNotUtf8Count) {
  TDeviceContext dc(Image, QApplication::font());
  TSize one, two, latin;
  GetTextExtentPoint(&dc, "W", &one);
  GetTextExtentPoint(&dc, "WW", &two);
  // A lone E9 byte opens a UTF-8 sequence that never completes, yet it must still add width to the
  // W.
  GetTextExtentPoint(&dc, std::string("W\xE9"), &latin);
  EXPECT_GT(two.cx, one.cx);
  EXPECT_GT(latin.cx, one.cx);
  EXPECT_EQ(one.cy, two.cy);
}

}  // namespace
