// The owner-drawn list on a screen with a device pixel ratio of 2 (ctest runs these tests under
// QT_SCALE_FACTOR=2): its image has the ratio of the screen, and the pixel rules of the check list hold in
// device-independent pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <string>

#include "controls/qel_check_list.h"
#include "platform/drawing/device_context.h"
#include "support/list_box_host.h"

namespace {

using namespace test_support;

const char kSep = static_cast<char>(0xFE);

class ListBoxAtPixelRatio2 : public testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 2) {
      GTEST_SKIP() << "needs a screen of pixel ratio 2 (QT_SCALE_FACTOR=2)";
    }
    Dialog = new WatchedDialog;
    List = new TQelCheckList(Dialog, 102, nullptr, nullptr, 254);
    ASSERT_TRUE(Dialog->Create());
    Top = WidgetOf(Dialog->HWindow);
    Top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Top));
  }

  void TearDown() override {
    delete Dialog;
    FlushDeletes();
  }

  // The list as its parent draws it into an image of pixel ratio 1, item by item, in the states the list has.
  QImage DrawnAt1x() {
    QWidget* viewport = Viewport(List->HWindow);
    QImage image(viewport->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    const int h = static_cast<int>(List->SendMessage(LB_GETITEMHEIGHT));
    for (int i = 0; i < List->GetCount(); ++i) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = 102;
      dis.itemID = i;
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = i == List->GetSelIndex() ? ODS_SELECTED : 0;
      dis.hwndItem = List->HWindow;
      dis.rcItem = TRect{0, i * h, viewport->width(), (i + 1) * h};
      TDeviceContext dc(image, viewport->font());
      dis.hDC = &dc;
      ::SendMessage(Dialog->HWindow, WM_DRAWITEM, 102, reinterpret_cast<LPARAM>(&dis));
    }
    return image;
  }

  WatchedDialog* Dialog = nullptr;
  TQelCheckList* List = nullptr;
  QWidget* Top = nullptr;
};

TEST_F(ListBoxAtPixelRatio2, ImageIsSharpAndThePixelRulesHoldInDeviceIndependentPixels) {
  List->AddString(std::string("firefox-esr") + kSep + "/usr/bin/" + kSep + "2" + kSep + "4194304");
  List->AddString(std::string("thunderbird") + kSep + "/usr/bin/" + kSep + "1" + kSep + "0");
  List->SetSelIndex(1);
  const QImage shot = Shot(List->HWindow);
  ASSERT_EQ(shot.devicePixelRatio(), 2);
  const QImage one = DrawnAt1x();
  ASSERT_EQ(shot.size(), one.size() * 2);
  const QImage enlarged = one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_TRUE(shot.convertToFormat(QImage::Format_RGB32) != enlarged.convertToFormat(QImage::Format_RGB32))
      << "the list is drawn at 1x and enlarged";

  // Boxes, frames, the cross and the fills lie on the same device-independent pixels as at 1x, each of them two
  // device pixels wide; only the text is finer.
  const int h = static_cast<int>(List->SendMessage(LB_GETITEMHEIGHT));
  for (int y = 0; y < 2 * h; ++y) {
    for (int x = 0; x < h; ++x) {
      for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
        ASSERT_EQ(shot.pixel(2 * x + d.x(), 2 * y + d.y()), one.pixel(x, y)) << "check column at " << x << "," << y;
      }
    }
  }
  // The selected row's grey fills its whole text area at both ratios.
  EXPECT_EQ(shot.pixel(2 * (h + 1), 2 * h + 1), qRgb(192, 192, 192));
  EXPECT_EQ(one.pixel(h + 1, h), qRgb(192, 192, 192));
}

}  // namespace
