// Drawing: device contexts, brushes and the drawing calls, with the classic semantics (right and bottom edges
// exclusive, LineTo not drawing its end point, a current pen and brush).
#pragma once

#include <string_view>

#include "platform/base/wintypes.h"

struct TSize {
  int cx = 0;
  int cy = 0;
};

// The owner-draw request that a list box sends its parent with WM_DRAWITEM.
struct DRAWITEMSTRUCT {
  UINT CtlType = ODT_LISTBOX;
  UINT CtlID = 0;
  int itemID = -1;  // -1: no item (an empty list with the focus)
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  TRect rcItem;
};

HBRUSH GetStockObject(int object);
HBRUSH CreateSolidBrush(COLORREF color);
// Releases a brush made by CreateSolidBrush; stock objects are left alone.
void DeleteObject(HBRUSH brush);
COLORREF BrushColor(HBRUSH brush);
COLORREF GetSysColor(int index);

int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
HBRUSH SelectBrush(HDC dc, HBRUSH brush);

int FillRect(HDC dc, const TRect& rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveTo(HDC dc, int x, int y);
BOOL LineTo(HDC dc, int x, int y);
BOOL TextOut(HDC dc, int x, int y, std::string_view text);
BOOL GetTextExtentPoint(HDC dc, std::string_view text, TSize* size);
void DrawFocusRect(HDC dc, const TRect& rect);
