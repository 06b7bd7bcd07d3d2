// The native owner-drawn list box: items, selection, notifications, mouse and keyboard, scrolling, and the
// WM_DRAWITEM requests it sends its parent.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <map>
#include <string>

#include "platform/controls/controls.h"
#include "platform/drawing/device_context.h"
#include "platform/drawing/gdi.h"
#include "support/list_box_host.h"

namespace {

using namespace test_support;

// Drives a list box in a real, shown dialog through its calls, messages and simulated mouse, wheel
// and key input, then checks what it reports and what it asks to have drawn. The recording list
// keeps each draw request and fills the item with a colour of its state, so a test can compare
// both the requests and the pixels. The fixture's Paint() empties the record, takes a picture of
// the list and hands back the requests that picture caused. A test that wants only the effect of
// one change therefore paints once before the change and once after it.
struct DrawRequest {
  int itemID;
  UINT action;
  UINT state;
  TRect rect;
};

// Both colours repeat values used by RecordingList::DrawItem: selected items and plain ones. The
// pixel checks compare against them, so a colour changed there must be changed here too.
const QRgb kSelectedColour = qRgb(0, 0, 200);
const QRgb kPlainColour = qRgb(200, 200, 0);

// Records every owner-draw request and paints the item in a colour of its state.
class RecordingList : public TListBox {
 public:
  RecordingList(TWindow* parent) : TListBox(parent, 102) {}

  void DrawItem(DRAWITEMSTRUCT& dis) override {
    Requests.push_back({dis.itemID, dis.itemAction, dis.itemState, dis.rcItem});
    // Selection is tested before focus, so an item with both states gets the selected colour, and
    // green appears only for focus without selection.
    HBRUSH brush = CreateSolidBrush(dis.itemState & ODS_SELECTED ? RGB(0, 0, 200)
                                    : dis.itemState & ODS_FOCUS  ? RGB(0, 200, 0)
                                                                 : RGB(200, 200, 0));
    FillRect(dis.hDC, dis.rcItem, brush);
    DeleteObject(brush);
  }

  // Notes the message number before the base class looks at it, so the record does not depend on
  // what TListBox answers.
  bool Find(TMessage& msg) override {
    Received.push_back(msg.message);
    return TListBox::Find(msg);
  }

  // Requests pile up here until Paint() takes them. A test can look at it directly to see that
  // nothing was requested between paints.
  std::vector<DrawRequest> Requests;
  // Nothing empties this list, so counts taken from it cover the whole life of the control,
  // including its creation.
  std::vector<UINT> Received;
};

class ListBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the list needs the dialog as its parent, and the window handles are used
    // only after Create() has succeeded. Waiting for the exposure keeps a test from starting
    // before the window is on screen.
    Dialog = new WatchedDialog;
    List = new RecordingList(Dialog);
    ASSERT_TRUE(Dialog->Create());
    ASSERT_TRUE(List->HWindow);
    Top = WidgetOf(Dialog->HWindow);
    Top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Top));
  }

  void TearDown() override {
    delete Dialog;
    FlushDeletes();
  }

  void Fill(int n) {
    for (int i = 0; i < n; ++i) List->AddString("item " + std::to_string(i));
  }

  int ItemHeight() { return static_cast<int>(List->SendMessage(LB_GETITEMHEIGHT)); }
  int TopIndex() { return static_cast<int>(List->SendMessage(LB_GETTOPINDEX)); }
  // Gives the middle of the item's row in viewport coordinates. With a top index of 2 and rows 16
  // pixels high, item 5 is at (5 - 2) * 16 + 8 = 56. An item above the top index gives a negative
  // y, so the item must be scrolled into view first.
  QPoint PointOnItem(int index, int x = 20) { return {x, (index - TopIndex()) * ItemHeight() + ItemHeight() / 2}; }
  int ClientHeight() { return Viewport(List->HWindow)->height(); }
  // Rounds down, so a row cut off at the bottom does not count: 100 pixels with rows of 16 give 6.
  // The paint tests round up instead, because a cut row is drawn too.
  int WholeRows() { return ClientHeight() / ItemHeight(); }

  // Paints and returns the requests of that paint.
  std::vector<DrawRequest> Paint() {
    // Drops requests left from earlier paints, so that the result holds only those made while the
    // picture is taken.
    List->Requests.clear();
    LastShot = Shot(List->HWindow);
    return std::exchange(List->Requests, {});
  }

  WatchedDialog* Dialog = nullptr;
  RecordingList* List = nullptr;
  QWidget* Top = nullptr;
  QImage LastShot;
};

TEST_F(ListBoxTest, KeepsItemsInInsertionOrderAsBytes) {
  // The length is passed because the text contains a NUL, which would otherwise end it after one
  // byte. The literal is split before the "c" because a hex escape takes in every hex digit that
  // follows it.
  const std::string withNul(
      "a\0b\xFE"
      "c",
      5);
  EXPECT_EQ(List->AddString("zeta"), 0);
  EXPECT_EQ(List->AddString("alpha"), 1);
  EXPECT_EQ(List->InsertString(withNul, 0), 0);
  // Index -1 appends, so the fourth item gets index 3. Index 9 lies past the end and is refused,
  // which the count of 4 below confirms.
  EXPECT_EQ(List->InsertString("last", -1), 3);
  EXPECT_EQ(List->InsertString("too far", 9), LB_ERR);
  ASSERT_EQ(List->GetCount(), 4);
  EXPECT_EQ(List->GetString(0), withNul);
  EXPECT_EQ(List->GetStringLen(0), 5);
  EXPECT_EQ(List->GetString(1), "zeta");
  EXPECT_EQ(List->GetString(2), "alpha");
  EXPECT_EQ(List->GetString(3), "last");

  std::string text = "unchanged";
  EXPECT_EQ(List->GetString(text, 4), LB_ERR);
  EXPECT_EQ(List->GetString(text, -1), LB_ERR);
  EXPECT_EQ(List->GetStringLen(7), LB_ERR);
  EXPECT_EQ(List->DeleteString(4), LB_ERR);
  TRect r;
  EXPECT_EQ(List->SendMessage(LB_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&r)), LB_ERR);

  // The answer is the number of items left, 4 - 1 = 3, not the index removed. "alpha" moves up
  // from 2 to 1.
  EXPECT_EQ(List->DeleteString(1), 3);
  EXPECT_EQ(List->GetString(1), "alpha");
  List->ClearList();
  EXPECT_EQ(List->GetCount(), 0);
  EXPECT_EQ(List->GetSelIndex(), LB_ERR);
}

// The selection stays on its item while items come and go before it, and is gone with its item.
TEST_F(ListBoxTest, SelectionFollowsItsItem) {
  Fill(5);
  EXPECT_EQ(List->GetSelIndex(), LB_ERR);
  EXPECT_EQ(List->SetSelIndex(2), 2);
  // The selected index goes from 2 to 3 with an insertion before it, stays 3 with one after it,
  // and returns to 2 when the first item is deleted.
  List->InsertString("new", 0);
  EXPECT_EQ(List->GetSelIndex(), 3);
  List->InsertString("after", 4);
  EXPECT_EQ(List->GetSelIndex(), 3);
  List->DeleteString(0);
  EXPECT_EQ(List->GetSelIndex(), 2);
  EXPECT_EQ(List->GetString(2), "item 2");
  List->DeleteString(2);
  EXPECT_EQ(List->GetSelIndex(), LB_ERR);

  EXPECT_EQ(List->SetSelIndex(1), 1);
  EXPECT_EQ(List->SetSelIndex(99), LB_ERR);
  EXPECT_EQ(List->GetSelIndex(), 1) << "a bad index changes nothing";
  // Clearing the selection answers LB_ERR just as the refused index 99 does. Only GetSelIndex()
  // tells the two cases apart.
  EXPECT_EQ(List->SetSelIndex(-1), LB_ERR);
  EXPECT_EQ(List->GetSelIndex(), LB_ERR);
}

TEST_F(ListBoxTest, OnlyTheUsersChoiceNotifies) {
  Fill(4);
  Paint();
  List->SetSelIndex(2);
  EXPECT_EQ(Dialog->Notifications(LBN_SELCHANGE), 0);

  Click(List->HWindow, PointOnItem(1));
  EXPECT_EQ(List->GetSelIndex(), 1);
  EXPECT_EQ(Dialog->Notifications(LBN_SELCHANGE), 1);

  Click(List->HWindow, PointOnItem(1));
  EXPECT_EQ(Dialog->Notifications(LBN_SELCHANGE), 1) << "the same item again is no change";

  // Below the last item the press selects the last one.
  Click(List->HWindow, {20, ClientHeight() - 2});
  EXPECT_EQ(List->GetSelIndex(), 3);
  EXPECT_EQ(Dialog->Notifications(LBN_SELCHANGE), 2);
}

TEST_F(ListBoxTest, PressTakesTheFocusAndSelectionFollowsTheMouseWhileHeld) {
  // A widget has the keyboard focus only in an active window, so without this the hasFocus() check
  // would fail.
  Activate(Top);
  Fill(8);
  Paint();
  Press(List->HWindow, PointOnItem(0));
  EXPECT_TRUE(ListWidget(List->HWindow)->hasFocus());
  EXPECT_EQ(List->GetSelIndex(), 0);
  Move(List->HWindow, PointOnItem(3));
  EXPECT_EQ(List->GetSelIndex(), 3);
  // One notification comes from the press on item 0 and one from the move to item 3. The mouse
  // jumps there in a single move, so the items between are never selected.
  EXPECT_EQ(Dialog->Notifications(LBN_SELCHANGE), 2);
  Release(List->HWindow, PointOnItem(3));
  Move(List->HWindow, PointOnItem(5));
  EXPECT_EQ(List->GetSelIndex(), 3) << "after the release the mouse only moves";
  EXPECT_EQ(Dialog->Notifications(LBN_SELCHANGE), 2);
}

// The platform gives a double click as press, release, press, release; the list box gets the second press as
// WM_LBUTTONDBLCLK alone.
TEST_F(ListBoxTest, DoubleClickIsOnePressAndOneDoubleClick) {
  Fill(3);
  Paint();
  DoubleClick(List->HWindow, PointOnItem(1));
  EXPECT_EQ(std::count(List->Received.begin(), List->Received.end(), WM_LBUTTONDOWN), 1);
  EXPECT_EQ(std::count(List->Received.begin(), List->Received.end(), WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(std::count(List->Received.begin(), List->Received.end(), WM_LBUTTONUP), 2);
  EXPECT_EQ(List->GetSelIndex(), 1);
  // The first press selects item 1; the second finds it already selected, so it adds a
  // double-click notification but no selection change.
  EXPECT_EQ(Dialog->Notifications(LBN_SELCHANGE), 1);
  EXPECT_EQ(Dialog->Notifications(LBN_DBLCLK), 1);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndNotify) {
  Activate(Top);
  Fill(60);
  ListWidget(List->HWindow)->setFocus();
  // A page is one row less than the whole rows shown, and at least one. With 10 whole rows, Page
  // Down goes from 2 to 11 and Page Up from 40 to 31.
  const int page = std::max(1, WholeRows() - 1);
  struct Case {
    Qt::Key key;
    int from;
    int to;
  };
  const Case cases[] = {
      {Qt::Key_Down, 4, 5},  {Qt::Key_Up, 4, 3},     {Qt::Key_Home, 30, 0},           {Qt::Key_End, 3, 59},
      {Qt::Key_Up, 0, 0},    {Qt::Key_Down, 59, 59}, {Qt::Key_PageDown, 2, 2 + page}, {Qt::Key_PageUp, 40, 40 - page},
      {Qt::Key_Right, 4, 5}, {Qt::Key_Left, 4, 3},
  };
  for (const Case& c : cases) {
    List->SetSelIndex(c.from);
    // The count runs on through all cases, so each case compares with the value just before its
    // key. Up at item 0 and Down at item 59 stay in place and must add nothing.
    const int before = Dialog->Notifications(LBN_SELCHANGE);
    QTest::keyClick(ListWidget(List->HWindow), c.key);
    EXPECT_EQ(List->GetSelIndex(), c.to) << "key " << c.key << " from " << c.from;
    EXPECT_EQ(Dialog->Notifications(LBN_SELCHANGE) - before, c.from == c.to ? 0 : 1);
    const int top = TopIndex();
    EXPECT_TRUE(c.to >= top && c.to < top + WholeRows()) << "the new item is shown";
  }
}

TEST_F(ListBoxTest, PaintDrawsEachVisibleItemOnceAndNothingElse) {
  Fill(200);
  List->SetSelIndex(1);
  const std::vector<DrawRequest> requests = Paint();
  const int h = ItemHeight();
  // Rounds up to include a last row that is partly cut off: 100 pixels with rows of 16 give 115 /
  // 16 = 7. The rectangle requested for that row still has the full height.
  const int visible = (ClientHeight() + h - 1) / h;
  ASSERT_EQ(static_cast<int>(requests.size()), visible);
  for (int i = 0; i < visible; ++i) {
    EXPECT_EQ(requests[i].itemID, i);
    EXPECT_EQ(requests[i].action, ODA_DRAWENTIRE);
    EXPECT_EQ(requests[i].state, i == 1 ? ODS_SELECTED : 0u);
    EXPECT_EQ(requests[i].rect, (TRect{0, i * h, Viewport(List->HWindow)->width(), (i + 1) * h}));
  }
  // What the parent drew is what the list shows.
  EXPECT_EQ(LastShot.pixel(5, h / 2), kPlainColour);
  EXPECT_EQ(LastShot.pixel(5, h + h / 2), kSelectedColour);
  EXPECT_TRUE(Paint().empty()) << "nothing changed, nothing is drawn again";
}

TEST_F(ListBoxTest, EmptyAreaShowsTheListBackground) {
  Fill(2);
  Paint();
  EXPECT_EQ(LastShot.pixel(5, 2 * ItemHeight() + 3), qRgb(255, 255, 255));
}

// However many changes come between two paints, no request goes out before the paint, and then each visible item
// is drawn once.
TEST_F(ListBoxTest, ChangesBetweenPaintsCauseNoStormOfRequests) {
  Fill(3000);
  Paint();
  // Deleting the selected item also drops the selection, so each round has to select the item
  // again after putting it back.
  for (int i = 0; i < 3000; ++i) {
    List->SetSelIndex(i);
    const std::string text = List->GetString(i) + "!";
    List->DeleteString(i);
    List->InsertString(text, i);
    List->SetSelIndex(i);
  }
  EXPECT_TRUE(List->Requests.empty());
  const std::vector<DrawRequest> requests = Paint();
  const int visible = (ClientHeight() + ItemHeight() - 1) / ItemHeight();
  EXPECT_LE(static_cast<int>(requests.size()), visible);
  std::map<int, int> perItem;
  for (const DrawRequest& r : requests) ++perItem[r.itemID];
  for (auto [item, n] : perItem) EXPECT_EQ(n, 1) << item;
  // The last item, 2999, sits on the lowest whole row. With 10 whole rows the top index is 2990.
  EXPECT_EQ(TopIndex(), 3000 - WholeRows()) << "the last selected item is shown";
  EXPECT_EQ(List->GetString(2999), "item 2999!");
}

TEST_F(ListBoxTest, SelectionChangeDrawsTheOldAndTheNewItem) {
  Fill(5);
  List->SetSelIndex(0);
  // Gets the first full drawing out of the way. Otherwise the next paint would request every
  // visible item instead of the two that changed.
  Paint();
  List->SetSelIndex(2);
  std::vector<DrawRequest> requests = Paint();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].itemID, 0);
  EXPECT_EQ(requests[0].action, ODA_SELECT);
  EXPECT_EQ(requests[0].state, 0u);
  EXPECT_EQ(requests[1].itemID, 2);
  EXPECT_EQ(requests[1].action, ODA_SELECT);
  EXPECT_EQ(requests[1].state, ODS_SELECTED);
  EXPECT_EQ(LastShot.pixel(5, ItemHeight() / 2), kPlainColour);
  EXPECT_EQ(LastShot.pixel(5, 2 * ItemHeight() + ItemHeight() / 2), kSelectedColour);
}

TEST_F(ListBoxTest, FocusGainAndLossRedrawTheCaretItem) {
  Activate(Top);
  Fill(5);
  List->SetSelIndex(3);
  Paint();
  ListWidget(List->HWindow)->setFocus();
  std::vector<DrawRequest> requests = Paint();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].itemID, 3);
  EXPECT_EQ(requests[0].action, ODA_FOCUS);
  EXPECT_EQ(requests[0].state, ODS_SELECTED | ODS_FOCUS);

  // The caret stays where the selection was when the selection goes.
  List->SetSelIndex(-1);
  requests = Paint();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].action, ODA_SELECT);
  EXPECT_EQ(requests[0].state, ODS_FOCUS);

  // Moves the focus to another control of the dialog. The selection has already gone, so the caret
  // item is drawn once more with no state left.
  WidgetOf(Dialog->GetDlgItem(1))->setFocus();
  requests = Paint();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].itemID, 3);
  EXPECT_EQ(requests[0].action, ODA_FOCUS);
  EXPECT_EQ(requests[0].state, 0u);
}

TEST_F(ListBoxTest, EmptyListWithTheFocusDrawsTheFocusRowWithoutAnItem) {
  Activate(Top);
  Paint();
  ListWidget(List->HWindow)->setFocus();
  std::vector<DrawRequest> requests = Paint();
  ASSERT_EQ(requests.size(), 1u);
  // With no item to carry the focus, the request has index -1 and the rectangle of the first row.
  // A handler must not use such an index to fetch a text.
  EXPECT_EQ(requests[0].itemID, -1);
  EXPECT_EQ(requests[0].action, ODA_FOCUS);
  EXPECT_EQ(requests[0].state, ODS_FOCUS);
  EXPECT_EQ(requests[0].rect, (TRect{0, 0, Viewport(List->HWindow)->width(), ItemHeight()}));

  // A whole repaint of the empty focused list draws the row again.
  Viewport(List->HWindow)->resize(Viewport(List->HWindow)->size() + QSize(0, 1));
  requests = Paint();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].itemID, -1);
  EXPECT_EQ(requests[0].action, ODA_DRAWENTIRE);

  WidgetOf(Dialog->GetDlgItem(1))->setFocus();
  requests = Paint();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].itemID, -1);
  EXPECT_EQ(requests[0].state, 0u);
}

TEST_F(ListBoxTest, ScrollBarOfAListFilledWhileHiddenFollowsWhenShown) {
  QScrollBar* bar = qobject_cast<QAbstractScrollArea*>(ListWidget(List->HWindow))->verticalScrollBar();
  Top->hide();
  Fill(100);
  List->SetSelIndex(80);
  Settle();
  Top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Top));
  Settle();
  EXPECT_TRUE(bar->isVisible());
  // The maximum is the largest useful top index, not the number of items: 100 items with 10 whole
  // rows give 90.
  EXPECT_EQ(bar->maximum(), 100 - WholeRows());
  EXPECT_EQ(bar->value(), TopIndex());
}

TEST_F(ListBoxTest, ScrollsToShowTheSelectionAndWithTheWheel) {
  Fill(100);
  Settle();
  QScrollBar* bar = qobject_cast<QAbstractScrollArea*>(ListWidget(List->HWindow))->verticalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), 100 - WholeRows());

  List->SetSelIndex(80);
  // Scrolls just far enough to put item 80 on the lowest whole row. With 10 whole rows the top
  // index is 71, showing items 71 to 80.
  EXPECT_EQ(TopIndex(), 80 - WholeRows() + 1);
  std::vector<DrawRequest> requests = Paint();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().itemID, TopIndex());
  EXPECT_EQ(requests.front().action, ODA_DRAWENTIRE);
  TRect r;
  List->SendMessage(LB_GETITEMRECT, 80, reinterpret_cast<LPARAM>(&r));
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, ClientHeight());
  Settle();
  EXPECT_EQ(bar->value(), TopIndex());

  const int before = TopIndex();
  // An angle delta of 120 is one notch of an ordinary wheel, and positive means up, so the top
  // index falls by three rows.
  QWheelEvent wheel(QPointF(10, 10), Viewport(List->HWindow)->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Viewport(List->HWindow), &wheel);
  EXPECT_EQ(TopIndex(), before - 3);

  bar->setValue(0);
  EXPECT_EQ(TopIndex(), 0);
  List->ClearList();
  Settle();
  EXPECT_FALSE(bar->isVisible());
}

}  // namespace
