#include "controls/qel_check_list.h"

#include <cstddef>

#include "launch/launch_entry.h"

namespace {

constexpr int kBoxInset = 3;

}  // namespace

const TResponseEntry TQelCheckList::Responses[] = {
    EvMouse<&TQelCheckList::EvLButtonDown>(WM_LBUTTONDOWN),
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
