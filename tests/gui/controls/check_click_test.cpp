// Clicks on the program's own list: a press in the check column toggles the entry it selects.
#include <gtest/gtest.h>

#include "support/entry_list_fixture.h"
#include "support/flags_cases.h"
#include "support/list_box_host.h"

namespace {

using namespace test_support;

class CheckClickTest : public EntryListTest {
 protected:
  HWND List() const { return dialog->ProgramList->HWindow; }
  int H() const { return static_cast<int>(dialog->ProgramList->SendMessage(LB_GETITEMHEIGHT)); }
  // The middle of a row, in the list's own coordinates: with rows 16 high, row 1 gives y = 16 + 8
  // = 24. This holds only while the list is not scrolled.
  QPoint On(int row, int x) const { return {x, row * H() + H() / 2}; }
  // The check column is as wide as a row is high, so half the row height is also its middle
  // across.
  QPoint InBox(int row) const { return On(row, H() / 2); }

  // Reads the stored entry, while DrawnChecked reads the picture; the tests need both to tell a
  // changed entry from a repainted one.
  bool Checked(int index) const {
    LaunchEntry entry;
    SplitEntry(entry, dialog->ProgramList->GetString(index));
    return (entry.Flags & EntryChecked) != 0;
  }

  // Whether item `row` shows its cross.
  bool DrawnChecked(int row) const {
    const QImage shot = Shot(List());
    int black = 0;
    // Samples one line through the middle of the box and leaves out four pixels at each side, so
    // that the frame is not taken for the cross. One pure black pixel is enough.
    for (int x = 4; x < H() - 4; ++x) black += shot.pixel(x, row * H() + H() / 2) == qRgb(0, 0, 0);
    return black > 0;
  }

  // Only the middle entry starts checked, so a toggle can be seen in both directions.
  void FillThree() { Fill({EntryText("/bin/a"), EntryText("/bin/b", "", "0", EntryChecked), EntryText("/bin/c")}); }
};

TEST_F(CheckClickTest, PressInTheCheckColumnTogglesTheEntryItSelects) {
  FillThree();
  // Taking the picture paints the list, and painting is what sets BoxRight. Without it no press
  // toggles, as the last test shows.
  Shot(List());
  ASSERT_EQ(dialog->ProgramList->BoxRight, H());

  Click(List(), InBox(0));
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(Checked(0));
  EXPECT_EQ(dialog->ChecksChanged, 1);
  EXPECT_EQ(Field(IDC_COMMAND), "/bin/a");

  Click(List(), On(0, H() - 1));
  EXPECT_FALSE(Checked(0)) << "the last pixel of the column still toggles";

  // H() - 1 above is the last column that toggles and H() the first that does not, so the two
  // clicks pin the edge to the pixel.
  Click(List(), On(1, H()));
  EXPECT_EQ(Selected(), 1);
  EXPECT_TRUE(Checked(1)) << "from BoxRight on a press only selects";
  EXPECT_EQ(Field(IDC_COMMAND), "/bin/b");

  Click(List(), InBox(2), Qt::RightButton);
  EXPECT_EQ(Selected(), 2);
  EXPECT_TRUE(Checked(2)) << "the right button toggles as the left";
  EXPECT_EQ(Items().size(), 3u);

  // The rewritten item shows its new mark.
  const QImage shot = Shot(List());
  int black = 0;
  for (int x = 4; x < H() - 4; ++x) black += shot.pixel(x, 2 * H() + H() / 2) == qRgb(0, 0, 0);
  EXPECT_GT(black, 0);
}

// A click on the box turns over what the list draws, whatever form the flags field has, and what is drawn then is
// what would start.
TEST_F(CheckClickTest, AClickTurnsOverWhatIsDrawn) {
  std::vector<std::string> items;
  for (const FlagsCase& c : FlagsCases()) items.push_back(FlagsCaseItem("/bin/" + std::string(c.name), c));
  Fill(items);
  for (int row = 0; row < static_cast<int>(items.size()); ++row) {
    const FlagsCase& c = FlagsCases()[static_cast<std::size_t>(row)];
    SCOPED_TRACE(c.name);
    // The starting picture is checked first, since the flags come in several forms and a toggle is
    // judged against what was drawn.
    ASSERT_EQ(DrawnChecked(row), c.checked);
    Click(List(), InBox(row));
    EXPECT_EQ(DrawnChecked(row), !c.checked);
    EXPECT_EQ(ItemChecked(dialog->ProgramList->GetString(row)), !c.checked);
    Click(List(), InBox(row));
    EXPECT_EQ(DrawnChecked(row), c.checked);
    EXPECT_EQ(ItemChecked(dialog->ProgramList->GetString(row)), c.checked);
  }
}

TEST_F(CheckClickTest, DoubleClickOnTheBoxTogglesOnce) {
  FillThree();
  Shot(List());
  // A double click holds two presses. If both toggled, entry 2 would end unchecked again and entry
  // 1 checked.
  DoubleClick(List(), InBox(2));
  EXPECT_TRUE(Checked(2));
  DoubleClick(List(), InBox(1));
  EXPECT_FALSE(Checked(1));
}

TEST_F(CheckClickTest, PressBelowTheLastItemTogglesTheSelectedLastEntry) {
  FillThree();
  Shot(List());
  // Three pixels above the lower edge lies the empty room below the three rows, where the press
  // counts for the last entry.
  Click(List(), {H() / 2, Viewport(List())->height() - 3});
  EXPECT_EQ(Selected(), 2);
  EXPECT_TRUE(Checked(2));
}

TEST_F(CheckClickTest, BeforeAnyItemIsPaintedNoPressToggles) {
  FillThree();
  // No picture is taken before this press, so the list has not been painted. The press still
  // selects the entry but finds no check column to toggle.
  QTest::mouseClick(Viewport(List()), Qt::LeftButton, {}, InBox(0));
  EXPECT_EQ(Selected(), 0);
  EXPECT_FALSE(Checked(0));
  EXPECT_EQ(dialog->ChecksChanged, 0);
}

}  // namespace
