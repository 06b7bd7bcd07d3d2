#include "controls/qel_check_list.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "launch/launch_entry.h"
#include "platform/base/show_modes.h"
#include "platform/base/translation.h"

namespace {

constexpr int kBoxInset = 3;

constexpr WPARAM kVkSpace = 0x20;

// The show mode as the "Start as" box names it.
std::string ShowModeName(std::string_view showMode) {
  return Translate("MainDialog", kShowModes[ComboIndexForShowMode(showMode)].comboText);
}

}  // namespace

const TResponseEntry TQelCheckList::Responses[] = {
    EvMouse<&TQelCheckList::EvLButtonDown>(WM_LBUTTONDOWN),
    EvMessage<&TQelCheckList::EvKeyDown>(WM_KEYDOWN),
};

TQelCheckList::TQelCheckList(TWindow* parent, int resId, TModule* module, const char* cursorName, long separator)
    : TQelListBox(parent, resId, module, cursorName), Separator(static_cast<std::int32_t>(separator)) {}

TQelCheckList::~TQelCheckList() = default;

bool TQelCheckList::Find(TMessage& msg) { return DispatchResponse(*this, Responses, msg) || TQelListBox::Find(msg); }

void TQelCheckList::ODADrawEntire(DRAWITEMSTRUCT& drawInfo) { DrawerList::ODADrawEntire(drawInfo); }
void TQelCheckList::ODAFocus(DRAWITEMSTRUCT& drawInfo) { DrawerList::ODAFocus(drawInfo); }
void TQelCheckList::ODASelect(DRAWITEMSTRUCT& drawInfo) { DrawerList::ODASelect(drawInfo); }

void TQelCheckList::FilterText(std::string& text) {
  const std::size_t first = text.find(static_cast<char>(Separator & 0xFF));
  if (first != std::string::npos) text.resize(first);
}

// The cross shows what starts: the item's flags are read by the launch entry's one reader, from its fourth field.
// An item with fewer than three separators has no flags and shows no cross; its shown text is cut at the first
// separator, or is the whole text when it has none.
void TQelCheckList::DrawEntry(DRAWITEMSTRUCT& drawInfo, int state) {
  TRect& rc = drawInfo.rcItem;
  HDC dc = drawInfo.hDC;
  const int h = rc.bottom - rc.top;
  BoxRight = static_cast<int16>(rc.left + h);
  const TRect box{rc.left + kBoxInset, rc.top + kBoxInset, rc.left + h - kBoxInset, rc.bottom - kBoxInset};

  std::string text;
  if (drawInfo.itemID != -1) GetString(text, drawInfo.itemID);

  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  if (!text.empty()) {
    if (ItemChecked(text, static_cast<char>(Separator & 0xFF))) {
      MoveTo(dc, box.left, box.top);
      LineTo(dc, box.right, box.bottom);
      MoveTo(dc, box.right - 1, box.top);
      LineTo(dc, box.left - 1, box.bottom);
    }
    rc.left += h;
    FilterText(text);
  }
  DrawerList::DrawItemText(drawInfo, state, text);
}

// The list box handles the press first (selection, notification), so the parent sees the item under the mouse
// selected when it gets the click.
void TQelCheckList::EvLButtonDown(uint modKeys, TPoint& point) {
  TQelListBox::EvLButtonDown(modKeys, point);
  if (Parent && Parent->HWindow) {
    ::SendMessage(Parent->HWindow, WM_CHECKCLICK, static_cast<uint16>(point.x),
                  static_cast<LPARAM>(static_cast<std::int32_t>(BoxRight)));
  }
}

// A press at the left edge of the list, in the check column: the parent toggles the selected entry as after a
// click in its box, so the change counts as one the user made there.
LRESULT TQelCheckList::EvKeyDown(WPARAM key, LPARAM) {
  if (key != kVkSpace) return DefaultProcessing();
  if (GetSelIndex() >= 0 && Parent && Parent->HWindow) {
    ::SendMessage(Parent->HWindow, WM_CHECKCLICK, 0, static_cast<LPARAM>(static_cast<std::int32_t>(BoxRight)));
  }
  return 0;
}

TListItemAccess TQelCheckList::DescribeItem(int index) {
  TListItemAccess access;
  const std::string text = GetString(index);
  LaunchEntry entry;
  entry.EntrySeparator = static_cast<char>(Separator & 0xFF);
  SplitEntry(entry, text);
  access.name = entry.Command;
  const std::string mode = ShowModeName(entry.ShowMode);
  access.description = entry.Folder.empty() ? Substitute(Translate("CheckList", "Start as: %1"), {mode})
                                            : Substitute(Translate("CheckList", "Start from folder: %1, start as: %2"),
                                                         {entry.Folder, mode});
  access.checkable = true;
  access.checked = ItemChecked(text, entry.EntrySeparator);
  return access;
}
