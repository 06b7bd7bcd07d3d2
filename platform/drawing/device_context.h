// The device context behind an HDC: a painter on an image, with the current pen, brush, colours and position.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>

#include "platform/drawing/gdi.h"

class TDeviceContext {
 public:
  // Draws on `target` in `font`. The context lives for one paint or one owner-draw request.
  TDeviceContext(QImage& target, const QFont& font);
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;

  QPainter Painter;
  QImage& Target;
  HBRUSH Brush;
  COLORREF TextColor = RGB(0, 0, 0);
  COLORREF BkColor = RGB(255, 255, 255);
  int BkMode = OPAQUE;
  TPoint Position;
};
