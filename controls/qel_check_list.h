// The list of programs: each item drawn with a check box in front of its first field, checked as the launch entry's
// flags reader reads the item (launch/launch_entry.h), and a press of a mouse button reported to the parent with
// the right edge of the check-box column.
#pragma once

#include <cstdint>
#include <string>

#include "controls/drawer_list.h"
#include "controls/qel_list_box.h"

// To the parent after each press on the list: wParam the x of the press, lParam BoxRight.
constexpr UINT WM_CHECKCLICK = WM_USER + 101;

class TQelCheckList : public TQelListBox, public DrawerList {
 public:
  // `separator`'s low byte separates the fields of an item text.
  TQelCheckList(TWindow* parent, int resId, TModule* module, const char* cursorName, long separator);
  ~TQelCheckList() override;

  bool Find(TMessage& msg) override;

  // Each serves TControl's dispatch and DrawerList's at once.
  void ODADrawEntire(DRAWITEMSTRUCT& drawInfo) override;
  void ODAFocus(DRAWITEMSTRUCT& drawInfo) override;
  void ODASelect(DRAWITEMSTRUCT& drawInfo) override;

  void FilterText(std::string& text) override;
  void DrawEntry(DRAWITEMSTRUCT& drawInfo, int state) override;

  void EvLButtonDown(uint modKeys, TPoint& point);
  // Space toggles the selected entry's check mark the way a press in its box does; other keys go to the list box.
  LRESULT EvKeyDown(WPARAM key, LPARAM flags);

  // An entry reads as its command, with its folder and show mode as the description, and its check mark.
  TListItemAccess DescribeItem(int index) override;

  // Right edge of the check-box column in client coordinates, from the latest item paint; 0 before the first.
  int16 BoxRight = 0;
  std::int32_t Separator;

 private:
  static const TResponseEntry Responses[];
};
