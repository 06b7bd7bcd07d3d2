#include "controls/drawer_list.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/dialogs/message_box.h"
#include "platform/drawing/shown_text.h"

namespace {

constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kSelectedBackground = RGB(192, 192, 192);
constexpr COLORREF kPlainBackground = RGB(255, 255, 255);
constexpr int kTextIndent = 3;

}  // namespace

void DrawerList::FilterText(std::string&) {}

void DrawerList::SetItemColors(DRAWITEMSTRUCT& drawInfo) { SetTextColor(drawInfo.hDC, kTextColor); }

void DrawerList::DrawEntry(DRAWITEMSTRUCT&, int) { MessageBeep(static_cast<unsigned>(-1)); }

void DrawerList::DrawItemText(DRAWITEMSTRUCT& drawInfo, int state, std::string& text) {
  HDC dc = drawInfo.hDC;
  const TRect& rc = drawInfo.rcItem;

  // background and frame
  FillRect(dc, rc, GetStockObject(WHITE_BRUSH));
  if (state == dsFocus) Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);

  // Cut the text until it fits; one character always stays. The indent is not counted. The width grows with the
  // text, so the longest start that fits is found by doubling and halving rather than one character at a time,
  // which keeps a very long text quick to show.
  TSize size;
  GetTextExtentPoint(dc, text, &size);
  const int textHeight = size.cy;
  const int limit = rc.Width() - 1;
  if (limit < size.cx && text.size() > 1) {
    const std::vector<std::size_t> ends = CharacterEnds(text);
    const std::size_t count = ends.size();
    const auto fits = [&](std::size_t characters) {
      TSize part;
      GetTextExtentPoint(dc, std::string_view(text).substr(0, ends[characters - 1]), &part);
      return part.cx <= limit;
    };
    // Largest k below `count` with fits(k): fits(lo) holds (or lo is 0), fits(hi) does not (or hi is count).
    std::size_t lo = 0;
    std::size_t hi = 1;
    while (hi < count && fits(hi)) {
      lo = hi;
      hi *= 2;
    }
    hi = std::min(hi, count);
    while (hi - lo > 1) {
      const std::size_t mid = lo + (hi - lo) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    text.resize(ends[std::max<std::size_t>(lo, 1) - 1]);
  }
  const int h = rc.Height();
  const int offset = h > textHeight ? (h - textHeight) / 2 : 0;

  if (state == dsSelected) {
    FillRect(dc, rc, GetStockObject(LTGRAY_BRUSH));
    SetBkColor(dc, kSelectedBackground);
  }
  SetItemColors(drawInfo);
  TextOut(dc, rc.left + kTextIndent, rc.top + offset, text);
  SetBkColor(dc, kPlainBackground);
  DrawItemFocus(drawInfo, false);
}

void DrawerList::DrawItemFocus(DRAWITEMSTRUCT& drawInfo, bool force) {
  TRect r = drawInfo.rcItem;
  r.left += 1;
  r.top += 1;
  r.right -= 1;
  r.bottom -= 1;
  if (force || (drawInfo.itemState & ODS_FOCUS)) DrawFocusRect(drawInfo.hDC, r);
}

void DrawerList::ODADrawEntire(DRAWITEMSTRUCT& drawInfo) { ODAFocus(drawInfo); }

void DrawerList::ODAFocus(DRAWITEMSTRUCT& drawInfo) {
  int state = dsPlain;
  if (drawInfo.itemState & ODS_SELECTED) {
    state = dsSelected;
  } else if (drawInfo.itemState & ODS_FOCUS) {
    state = dsFocus;
  }
  DrawEntry(drawInfo, state);
}

// A selection change never draws the focus frame; the focus bit only decides the dotted rectangle.
void DrawerList::ODASelect(DRAWITEMSTRUCT& drawInfo) {
  DrawEntry(drawInfo, (drawInfo.itemState & ODS_SELECTED) ? dsSelected : dsPlain);
}
