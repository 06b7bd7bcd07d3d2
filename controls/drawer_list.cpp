#include "controls/drawer_list.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/dialogs/message_box.h"

namespace {

constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kSelectedBackground = RGB(192, 192, 192);
constexpr COLORREF kPlainBackground = RGB(255, 255, 255);
constexpr int kTextIndent = 3;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Whether the bytes are UTF-8, which the list shows as such; anything else is shown byte by byte.
bool IsUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    unsigned long cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if (!IsContinuation(c)) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

// The byte length of each start of `text` that ends on a character: one byte each, or whole code points of
// UTF-8 text.
std::vector<std::size_t> CharacterEnds(const std::string& text, bool utf8) {
  std::vector<std::size_t> ends;
  ends.reserve(text.size());
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (!utf8 || i == text.size() || !IsContinuation(static_cast<unsigned char>(text[i]))) ends.push_back(i);
  }
  return ends;
}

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
    const std::vector<std::size_t> ends = CharacterEnds(text, IsUtf8(text));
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
