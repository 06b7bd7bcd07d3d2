/*
 * Implements a small set of GDI calls on the QPainter held by a device context. The setters only
 * store a value in the context and return the previous one, so a caller can put it back; the
 * drawing calls read those fields each time they run. Lines, outlines and dots are painted as
 * filled rectangles, which keeps them on whole pixels, and right and bottom edges are exclusive.
 */
#include "platform/drawing/gdi.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <cstdlib>

#include "platform/drawing/device_context.h"
#include "platform/drawing/text_codec_p.h"

// What a brush handle points to. Stock records are static and must never be deleted; a hollow one
// paints nothing, so its colour is not used for filling.
struct TBrushRecord {
  COLORREF color;
  bool stock;
  bool hollow = false;
};

namespace {

TBrushRecord kWhiteBrush{RGB(255, 255, 255), true};
TBrushRecord kLightGrayBrush{RGB(192, 192, 192), true};
TBrushRecord kGrayBrush{RGB(128, 128, 128), true};
TBrushRecord kBlackBrush{RGB(0, 0, 0), true};
TBrushRecord kNullBrush{RGB(255, 255, 255), true, true};

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// An unrecognised index yields the white brush, so the result is never null.
HBRUSH GetStockObject(int object) {
  switch (object) {
    case LTGRAY_BRUSH:
      return &kLightGrayBrush;
    case GRAY_BRUSH:
      return &kGrayBrush;
    case BLACK_BRUSH:
      return &kBlackBrush;
    case NULL_BRUSH:
      return &kNullBrush;
    default:
      return &kWhiteBrush;
  }
}

// The caller owns the record and releases it with DeleteObject. A context keeps just the pointer,
// so select another brush before deleting this one.
HBRUSH CreateSolidBrush(COLORREF color) { return new TBrushRecord{color, false}; }

void DeleteObject(HBRUSH brush) {
  if (brush && !brush->stock) delete brush;
}

COLORREF BrushColor(HBRUSH brush) { return brush ? brush->color : RGB(255, 255, 255); }

// COLOR_BTNFACE gives the palette's button colour; every other index gives its base colour.
COLORREF GetSysColor(int index) {
  const QPalette palette = QGuiApplication::palette();
  const QColor c = index == COLOR_BTNFACE ? palette.color(QPalette::Button) : palette.color(QPalette::Base);
  return RGB(c.red(), c.green(), c.blue());
}

int SetBkMode(HDC dc, int mode) {
  const int old = dc->BkMode;
  dc->BkMode = mode;
  return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  const COLORREF old = dc->BkColor;
  dc->BkColor = color;
  return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  const COLORREF old = dc->TextColor;
  dc->TextColor = color;
  return old;
}

HBRUSH SelectBrush(HDC dc, HBRUSH brush) {
  HBRUSH old = dc->Brush;
  dc->Brush = brush;
  return old;
}

int FillRect(HDC dc, const TRect& r, HBRUSH brush) {
  // An empty or inverted rectangle paints nothing, and neither does a hollow brush. A null brush
  // does paint, in white.
  if (r.Width() <= 0 || r.Height() <= 0 || (brush && brush->hollow)) return TRUE;
  dc->Painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(BrushColor(brush)));
  return TRUE;
}

// The black one-pixel pen outlines the rectangle inside its edges; the brush fills the inside.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  const int w = right - left;
  const int h = bottom - top;
  if (w <= 0 || h <= 0) return TRUE;
  QPainter& p = dc->Painter;
  const QColor pen(0, 0, 0);
  p.fillRect(QRect(left, top, w, 1), pen);
  p.fillRect(QRect(left, bottom - 1, w, 1), pen);
  p.fillRect(QRect(left, top, 1, h), pen);
  p.fillRect(QRect(right - 1, top, 1, h), pen);
  // From (0, 0) to (10, 10) the outline takes rows and columns 0 and 9, and the brush the 8 by 8
  // pixels between. At a width or height of 2 or less there is no inside.
  if (w > 2 && h > 2 && !(dc->Brush && dc->Brush->hollow)) {
    p.fillRect(QRect(left + 1, top + 1, w - 2, h - 2), ToQColor(BrushColor(dc->Brush)));
  }
  return TRUE;
}

BOOL MoveTo(HDC dc, int x, int y) {
  dc->Position = {x, y};
  return TRUE;
}

// Bresenham from the current position towards (x, y), leaving out the end point.
BOOL LineTo(HDC dc, int x, int y) {
  int x0 = dc->Position.x;
  int y0 = dc->Position.y;
  const int dx = std::abs(x - x0);
  const int dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1;
  const int sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  QPainter& p = dc->Painter;
  const QColor pen(0, 0, 0);
  while (x0 != x || y0 != y) {
    p.fillRect(QRect(x0, y0, 1, 1), pen);
    // Both tests use the error from before either step, so one pass can move diagonally. From (0,
    // 0) to (3, 1), err starts at 2 and the pixels are (0, 0), (1, 0) and (2, 1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  // The next line starts on the end point left unpainted here, so a chain of lines paints each
  // joint once.
  dc->Position = {x, y};
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, std::string_view text) {
  QPainter& p = dc->Painter;
  const QString s = DecodeBytes(text);
  const QFontMetrics fm = p.fontMetrics();
  if (dc->BkMode == OPAQUE) {
    p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(dc->BkColor));
  }
  p.setPen(ToQColor(dc->TextColor));
  // Callers give the top of the text, while Qt draws from the baseline: with y 20 and an ascent of
  // 12 the baseline is at 32.
  p.drawText(QPoint(x, y + fm.ascent()), s);
  return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, std::string_view text, TSize* size) {
  // Uses the same decoding and metrics as TextOut, so the size equals the background that an
  // opaque TextOut fills.
  const QFontMetrics fm = dc->Painter.fontMetrics();
  size->cx = fm.horizontalAdvance(DecodeBytes(text));
  size->cy = fm.height();
  return TRUE;
}

// A dotted frame drawn by inverting every other pixel of the outline, so drawing it twice removes it.
void DrawFocusRect(HDC dc, const TRect& r) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  QPainter& p = dc->Painter;
  // Saving the painter keeps the XOR mode from leaking into later drawing.
  p.save();
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // The dots keep one parity of x + y, so the pattern runs on round the corners. Each is a square of one
  // device-independent pixel, whatever the pixel ratio of the target.
  const QColor white(255, 255, 255);
  const auto dot = [&](int x, int y) {
    if ((x - r.left + y - r.top) % 2 == 0) p.fillRect(QRect(x, y, 1, 1), white);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // In a rectangle one row high, top and bottom coincide; a second inversion would erase the
    // dots just drawn.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // The rows above already covered the corners, so the columns skip them to avoid inverting them
  // back.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  p.restore();
}
