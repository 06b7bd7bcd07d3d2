// The check list on a real dialog: what each item looks like in each draw state, and what a press reports.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QTest>
#include <string>
#include <vector>

#include "controls/qel_check_list.h"
#include "platform/drawing/device_context.h"
#include "support/flags_cases.h"
#include "support/list_box_host.h"

namespace {

using namespace test_support;

// Tests the check list in a real window in two ways: it paints items into an image and counts
// pixels of exact colours, and it sends mouse input and reads the messages the parent dialog
// received. The row height H() is the unit of all geometry: the check column is H() wide and the
// text area begins at x = H(). Painting an item also sets BoxRight, so tests that expect a real
// value there take a Shot before they press.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(192, 192, 192);
// Separates the fields of an item. The byte 0xFE never occurs in valid UTF-8 text, so it cannot be
// mistaken for part of a character.
const char kSep = static_cast<char>(0xFE);

// Builds the four fields of an item. The flags are passed as text, not as a number, so that a test
// can also give malformed ones.
std::string Item(const std::string& command, const std::string& flagsField = "0") {
  return command + kSep + "/tmp" + kSep + "0" + kSep + flagsField;
}

// Records the messages that reach the list's own window procedure.
class WatchedCheckList : public TQelCheckList {
 public:
  WatchedCheckList(TWindow* parent, const char* cursorName = nullptr)
      : TQelCheckList(parent, 102, nullptr, cursorName, 254) {}
  bool Find(TMessage& msg) override {
    // Recorded before the base class handles it, so a message sent from within that handling is
    // listed after the one that caused it.
    Received.push_back(msg.message);
    return TQelCheckList::Find(msg);
  }
  std::vector<UINT> Received;
};

class CheckListTest : public testing::Test {
 protected:
  void SetUp() override { Build(nullptr); }

  // SetUp has already built a dialog when a test calls this again for another cursor, so the old
  // one is torn down first. The list is constructed on the dialog before Create, which then makes
  // the windows of both.
  void Build(const char* cursorName) {
    if (Dialog) TearDown();
    Dialog = new WatchedDialog;
    List = new WatchedCheckList(Dialog, cursorName);
    ASSERT_TRUE(Dialog->Create());
    Top = WidgetOf(Dialog->HWindow);
    Top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Top));
  }

  void TearDown() override {
    delete Dialog;
    // Build takes a null Dialog to mean that there is nothing to tear down.
    Dialog = nullptr;
    FlushDeletes();
  }

  HWND Handle() const { return List->HWindow; }
  int H() { return static_cast<int>(List->SendMessage(LB_GETITEMHEIGHT)); }
  int Width() { return Viewport(Handle())->width(); }
  // A point at the middle height of a row: with a row height of 16, index 2 gives y = 40.
  QPoint On(int index, int x) { return {x, index * H() + H() / 2}; }

  void Focus() {
    Activate(Top);
    ListWidget(Handle())->setFocus();
  }
  // Takes the focus from the list by giving it to the OK button of the same dialog.
  void Unfocus() { WidgetOf(Dialog->GetDlgItem(IDOK))->setFocus(); }

  // Pixels of the interior of item `row`'s check box (inside its frame).
  int BlackInBox(const QImage& shot, int row) {
    int n = 0;
    const int top = row * H();
    // The frame lies at offsets 3 and H() - 4, so the interior runs from 4 to H() - 5; with a row
    // height of 16 that is 4 to 11. Black found there belongs to the cross.
    for (int x = 4; x < H() - 4; ++x) {
      for (int y = top + 4; y < top + H() - 4; ++y) n += shot.pixel(x, y) == kBlack;
    }
    return n;
  }

  int CountIn(const QImage& shot, QRect area, QRgb colour) {
    int n = 0;
    // QRect's right() is left + width - 1, so <= visits exactly `width` columns, and none for an
    // empty area. Only exact matches of the colour count, not blended shades.
    for (int x = area.left(); x <= area.right(); ++x) {
      for (int y = area.top(); y <= area.bottom(); ++y) n += shot.pixel(x, y) == colour;
    }
    return n;
  }

  // The text area of item `row`: right of the check column.
  QRect TextArea(int row) { return QRect(H(), row * H(), Width() - H(), H()); }

  WatchedDialog* Dialog = nullptr;
  WatchedCheckList* List = nullptr;
  QWidget* Top = nullptr;
};

TEST_F(CheckListTest, CrossShowsExactlyWhenBit22OfTheFlagsFieldIsSet) {
  struct Case {
    const char* field;
    bool checked;
  };
  const Case cases[] = {
      {"4194304", true},   {"0", false},         {"4194307", true}, {"3", false}, {"-1", true},
      {" +4194304", true}, {"4194304abc", true}, {"abc", false},    {"", false},  {"8388608", false},
  };
  for (const Case& c : cases) List->AddString(Item("prog", c.field));
  const QImage shot = Shot(Handle());
  for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
    const int top = row * H();
    EXPECT_EQ(shot.pixel(3, top + 3), kBlack) << "box frame, row " << row;
    EXPECT_EQ(shot.pixel(H() - 4, top + H() - 4), kBlack) << "box frame, row " << row;
    EXPECT_EQ(BlackInBox(shot, row) > 0, cases[row].checked) << "field \"" << cases[row].field << "\"";
    if (cases[row].checked) {
      EXPECT_EQ(shot.pixel(4, top + 4), kBlack) << "the cross runs corner to corner";
      EXPECT_EQ(shot.pixel(H() - 5, top + 4), kBlack);
    }
    // Outside the box the check column stays white.
    EXPECT_EQ(shot.pixel(1, top + H() / 2), kWhite);
    EXPECT_EQ(shot.pixel(H() - 2, top + H() / 2), kWhite);
  }
  EXPECT_EQ(List->BoxRight, H());
}

// The cross is drawn from the same reading of the fourth field that decides what starts.
TEST_F(CheckListTest, CrossShowsWhatTheFlagsReaderReadsAsChecked) {
  const std::vector<FlagsCase>& cases = FlagsCases();
  for (const FlagsCase& c : cases) List->AddString(FlagsCaseItem("prog", c));
  const QImage shot = Shot(Handle());
  for (int row = 0; row < static_cast<int>(cases.size()); ++row) {
    EXPECT_EQ(BlackInBox(shot, row) > 0, cases[row].checked) << cases[row].name;
  }
}

TEST_F(CheckListTest, OnlyTheFirstFieldIsShown) {
  // The second field is 200 wide letters, so showing it would blacken the whole row. "ab" must
  // leave black in the first 30 pixels and none from 40 on; the gap between leaves room for the
  // font.
  List->AddString(std::string("ab") + kSep + std::string(200, 'W') + kSep + "0" + kSep + "0");
  const QImage shot = Shot(Handle());
  const QRect area = TextArea(0);
  EXPECT_GT(CountIn(shot, QRect(area.left(), area.top(), 30, H()), kBlack), 0);
  EXPECT_EQ(CountIn(shot, QRect(area.left() + 40, area.top(), area.width() - 40, H()), kBlack), 0);
}

TEST_F(CheckListTest, SelectedItemIsGreyWithBlackTextAndAWhiteBoxColumn) {
  List->AddString(Item("first"));
  List->AddString(Item("second", "4194304"));
  List->SetSelIndex(1);
  const QImage shot = Shot(Handle());
  const QRect area = TextArea(1);
  EXPECT_GT(CountIn(shot, area, kBlack), 5);
  // The two counts add up to the full area only if no pixel has a third colour, so this also rules
  // out leftover white and blended letter edges.
  EXPECT_EQ(CountIn(shot, area, kBlack) + CountIn(shot, area, kGrey), area.width() * area.height())
      << "only grey and black in a selected text area";
  EXPECT_EQ(shot.pixel(1, H() + H() / 2), kWhite);
  EXPECT_EQ(shot.pixel(H() / 2 + 1, H() + 5), kWhite) << "box interior beside the cross";
  EXPECT_EQ(CountIn(shot, TextArea(0), kGrey), 0) << "the unselected item is white";
}

TEST_F(CheckListTest, FocusedUnselectedItemHasTheSolidFrameAndTheDottedRectangle) {
  List->AddString(Item("first"));
  List->AddString(Item("second"));
  Shot(Handle());
  Focus();
  QImage shot = Shot(Handle());
  const QRect area = TextArea(0);
  for (int x = area.left(); x <= area.right(); ++x) {
    ASSERT_EQ(shot.pixel(x, 0), kBlack) << x;
    ASSERT_EQ(shot.pixel(x, H() - 1), kBlack) << x;
  }
  EXPECT_EQ(shot.pixel(area.left(), H() / 2), kBlack);
  EXPECT_EQ(shot.pixel(area.right(), H() / 2), kBlack);
  // The dotted rectangle runs one pixel inside the solid frame. About half of its pixels are
  // black: for an area 90 wide, more than 30 and fewer than 60.
  const int dots = CountIn(shot, QRect(area.left() + 1, 1, area.width() - 2, 1), kBlack);
  EXPECT_GT(dots, area.width() / 3);
  EXPECT_LT(dots, area.width() * 2 / 3);

  // A selection request draws an unselected focused item plain: no frame, but the dotted rectangle.
  List->SetSelIndex(0);
  Shot(Handle());
  List->SetSelIndex(-1);
  shot = Shot(Handle());
  EXPECT_EQ(shot.pixel(area.left() + 5, 0), kWhite);
  EXPECT_EQ(shot.pixel(area.left(), H() / 2 + 1), kWhite);
  EXPECT_GT(CountIn(shot, QRect(area.left() + 1, 1, area.width() - 2, 1), kBlack), area.width() / 3);
}

TEST_F(CheckListTest, EmptyFocusedListShowsOneFramedWhiteRowWithoutABox) {
  Focus();
  QImage shot = Shot(Handle());
  // The frame starts at x = 0 and not at H(), because a list without items has no check column to
  // leave out.
  for (int x = 0; x < Width(); ++x) {
    ASSERT_EQ(shot.pixel(x, 0), kBlack) << x;
    ASSERT_EQ(shot.pixel(x, H() - 1), kBlack) << x;
  }
  EXPECT_EQ(shot.pixel(0, H() / 2), kBlack);
  EXPECT_EQ(CountIn(shot, QRect(2, 2, H(), H() - 4), kBlack), 0) << "no check box";
  EXPECT_EQ(CountIn(shot, QRect(0, H(), Width(), H()), kWhite), Width() * H()) << "one row only";

  Unfocus();
  shot = Shot(Handle());
  EXPECT_EQ(CountIn(shot, QRect(0, 0, Width(), 2 * H()), kWhite), Width() * 2 * H());
}

TEST_F(CheckListTest, LongFirstFieldIsCutToFitItsRow) {
  List->AddString(Item(std::string(300, 'W')));
  const QImage shot = Shot(Handle());
  const QRect area = TextArea(0);
  // The cut removes whole characters, so up to one letter's width can stay blank at the right; 25
  // pixels are enough to meet the last letter.
  EXPECT_GT(CountIn(shot, QRect(area.right() - 25, 0, 25, H()), kBlack), 0) << "the text runs to the right edge";
  EXPECT_EQ(CountIn(shot, QRect(0, H(), Width(), H()), kBlack), 0) << "and nowhere else";
}

TEST_F(CheckListTest, FirstFieldTooWideForOneCharacterStillShowsOne) {
  List->AddString(Item("WWWW"));
  QWidget* list = ListWidget(Handle());
  // The list's width minus its viewport's is what the borders take. Adding H() + 8 to that leaves
  // a viewport of the check column and 8 pixels for text, less than one W needs.
  list->resize(list->width() - Width() + H() + 8, list->height());
  Settle();
  ASSERT_EQ(Width(), H() + 8);
  const QImage shot = Shot(Handle());
  EXPECT_GT(CountIn(shot, QRect(H() + 3, 0, 5, H()), kBlack), 0);
}

// The painter of the text area cuts the text in place, character by character, to the longest start that fits,
// keeping one character however narrow the area; UTF-8 text is cut between characters, never inside one.
TEST_F(CheckListTest, TextAreaPainterCutsTheTextToTheLongestStartThatFits) {
  QImage image(400, 30, QImage::Format_RGB32);
  TDeviceContext dc(image, ListWidget(Handle())->font());
  TSize abc;
  // Measured with the same device context that draws, so the width of abc.cx + 1 below holds "ABC"
  // but not a fourth letter, whatever the font.
  GetTextExtentPoint(&dc, "ABC", &abc);
  struct Case {
    std::string text;
    int width;
    std::string shown;
  };
  // Widths of 1 and -5 still keep one character. The two-byte letter C3 BC stays whole at width 1,
  // while FC, which is not valid UTF-8, counts as a character by itself.
  const Case cases[] = {
      {"ABCDEFGH", 400, "ABCDEFGH"},
      {"ABCDEFGH", abc.cx + 1, "ABC"},
      {"ABCDEFGH", 1, "A"},
      {"ABCDEFGH", -5, "A"},
      {"\xC3\xBC\xC3\xBC\xC3\xBC", 1, "\xC3\xBC"},
      {std::string("\xFC\xFC\xFC"), 1, "\xFC"},
  };
  for (const Case& c : cases) {
    DRAWITEMSTRUCT dis;
    dis.hDC = &dc;
    dis.rcItem = {0, 0, c.width, 20};
    // DrawItemText shortens the string it is given, so it gets a copy and the case stays as it is.
    std::string text = c.text;
    List->DrawItemText(dis, dsPlain, text);
    EXPECT_EQ(text, c.shown) << "width " << c.width;
  }
}

// Texts outside the item format draw within their row: no separator shows the whole text, cut, and no cross;
// a text of 1000 characters or more is read whole.
TEST_F(CheckListTest, TextsOutsideTheFormatDrawWithinTheirRow) {
  List->AddString(std::string(1500, 'W'));
  // The flags stand behind 5000 characters, so the cross appears in row 1 only if the item is read
  // to its end.
  List->AddString(Item(std::string(5000, 'x'), "4194304"));
  List->AddString("plain");
  List->AddString(std::string("name") + kSep + std::string(40, '7'));
  const QImage shot = Shot(Handle());
  EXPECT_EQ(BlackInBox(shot, 0), 0);
  EXPECT_GT(CountIn(shot, TextArea(0), kBlack), 0);
  EXPECT_GT(BlackInBox(shot, 1), 0);
  EXPECT_EQ(BlackInBox(shot, 2), 0);
  EXPECT_GT(CountIn(shot, TextArea(2), kBlack), 0);
  EXPECT_EQ(BlackInBox(shot, 3), 0) << "a last field of more than 18 characters is not read";
  // The row below the four items must stay white, which shows that no long text ran over into it.
  EXPECT_EQ(CountIn(shot, QRect(0, 4 * H(), Width(), H()), kWhite), Width() * H());
}

TEST_F(CheckListTest, EveryPressReportsItsXAndBoxRightAfterTheSelection) {
  for (int i = 0; i < 4; ++i) List->AddString(Item("prog " + std::to_string(i)));
  Shot(Handle());
  std::vector<int> selectedAtClick;
  std::vector<int> selChangesAtClick;
  // Samples the selection and the count of LBN_SELCHANGE at the moment WM_CHECKCLICK arrives. Read
  // after the click, they would be the same whichever came first.
  Dialog->OnMessage = [&](TMessage& m) {
    if (m.message == WM_CHECKCLICK) {
      selectedAtClick.push_back(List->GetSelIndex());
      selChangesAtClick.push_back(Dialog->Notifications(LBN_SELCHANGE));
    }
  };
  struct Case {
    Qt::MouseButton button;
    int row;
    int x;
  };
  // Each press hits a row other than the selected one, so each adds one LBN_SELCHANGE and the two
  // counts stay equal. Presses at H() and H() + 10 are reported too: the list sends x with
  // BoxRight and leaves it to the parent to compare them.
  const Case cases[] = {
      {Qt::LeftButton, 1, 2}, {Qt::LeftButton, 2, H() + 10}, {Qt::RightButton, 3, H() - 1}, {Qt::LeftButton, 0, H()}};
  for (const Case& c : cases) {
    const std::size_t before = Dialog->Of(WM_CHECKCLICK).size();
    Click(Handle(), On(c.row, c.x), c.button);
    const std::vector<SeenMessage> clicks = Dialog->Of(WM_CHECKCLICK);
    ASSERT_EQ(clicks.size(), before + 1);
    EXPECT_EQ(clicks.back().wParam, static_cast<WPARAM>(c.x));
    EXPECT_EQ(clicks.back().lParam, H());
    EXPECT_EQ(selectedAtClick.back(), c.row) << "the press selected its item first";
    EXPECT_EQ(selChangesAtClick.back(), static_cast<int>(clicks.size())) << "and the parent heard of it first";
  }
}

TEST_F(CheckListTest, BeforeAnyItemIsPaintedBoxRightIsZero) {
  List->AddString(Item("prog"));
  QTest::mouseClick(Viewport(Handle()), Qt::LeftButton, {}, On(0, 2));
  const std::vector<SeenMessage> clicks = Dialog->Of(WM_CHECKCLICK);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].wParam, 2u);
  EXPECT_EQ(clicks[0].lParam, 0);
}

TEST_F(CheckListTest, DoubleClickSendsOneCheckClick) {
  List->AddString(Item("prog"));
  Shot(Handle());
  DoubleClick(Handle(), On(0, 2));
  EXPECT_EQ(Dialog->Of(WM_CHECKCLICK).size(), 1u);
  // The second press reaches the parent as LBN_DBLCLK instead of another WM_CHECKCLICK, so a
  // parent that toggles on WM_CHECKCLICK toggles once.
  EXPECT_EQ(Dialog->Notifications(LBN_DBLCLK), 1);
}

TEST_F(CheckListTest, EveryMouseMoveGivesTheParentOneHint) {
  List->AddString(Item("prog"));
  // Drops what the dialog received while it was built, so that only messages caused by the moves
  // are counted.
  Dialog->Seen.clear();
  for (int x : {5, 6, 30}) Move(Handle(), {x, 3});
  std::vector<SeenMessage> hints;
  for (const SeenMessage& m : Dialog->Seen) {
    if (m.message == WM_MENUSELECT || m.message == WM_ENTERIDLE) hints.push_back(m);
  }
  ASSERT_EQ(hints.size(), 6u);
  // Three moves give six messages in pairs, WM_MENUSELECT first and WM_ENTERIDLE second, hence the
  // step of 2.
  for (std::size_t i = 0; i < hints.size(); i += 2) {
    EXPECT_EQ(hints[i].message, WM_MENUSELECT);
    EXPECT_EQ(hints[i].wParam, 102u);
    EXPECT_EQ(hints[i].lParam, 0);
    EXPECT_EQ(hints[i + 1].message, WM_ENTERIDLE);
    EXPECT_EQ(hints[i + 1].wParam, static_cast<WPARAM>(MSGF_MENU));
    EXPECT_EQ(hints[i + 1].lParam, 0);
  }
}

TEST_F(CheckListTest, RightButtonActsAsTheLeftAndItsReleaseAlwaysEndsTheAction) {
  for (int i = 0; i < 6; ++i) List->AddString(Item("prog " + std::to_string(i)));
  Shot(Handle());
  Press(Handle(), On(1, 30), Qt::RightButton);
  EXPECT_EQ(List->GetSelIndex(), 1);
  EXPECT_EQ(Dialog->Notifications(LBN_SELCHANGE), 1);
  Release(Handle(), On(1, 30), Qt::RightButton);
  // If the release had left the mouse captured, this move over row 4 would drag the selection
  // along.
  Move(Handle(), On(4, 30));
  EXPECT_EQ(List->GetSelIndex(), 1) << "no capture is left behind";

  List->Received.clear();
  // A release with no press before it. The filter keeps mouse messages only, and the exact list
  // shows that the right release is followed by a left one even when no action is under way.
  QTest::mouseRelease(Viewport(Handle()), Qt::RightButton, {}, On(2, 30));
  std::erase_if(List->Received, [](UINT m) { return m < WM_MOUSEMOVE || m > WM_RBUTTONDBLCLK; });
  EXPECT_EQ(List->Received, (std::vector<UINT>{WM_RBUTTONUP, WM_LBUTTONUP}));
}

TEST_F(CheckListTest, CursorIsTheArrowWithoutANameAndTheNamedOneWithIt) {
  List->AddString(Item("prog"));
  Move(Handle(), {5, 3});
  EXPECT_EQ(Viewport(Handle())->cursor().shape(), Qt::ArrowCursor);

  // The cursor name is given at construction, so another cursor needs a new list.
  Build("CUR_MANO");
  List->AddString(Item("prog"));
  Move(Handle(), {5, 3});
  Move(Handle(), {6, 3});
  EXPECT_EQ(Viewport(Handle())->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
