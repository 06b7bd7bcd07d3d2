#include "platform/drawing/device_context.h"

// Text is drawn without antialiasing, as the classic device contexts do, so that its pixels are the text colour.
TDeviceContext::TDeviceContext(QImage& target, const QFont& font)
    : Painter(&target), Target(target), Brush(GetStockObject(WHITE_BRUSH)) {
  QFont crisp(font);
  crisp.setStyleStrategy(QFont::NoAntialias);
  Painter.setFont(crisp);
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setRenderHint(QPainter::TextAntialiasing, false);
}
