/*
 * Puts off making an icon until a paint, pixmap or size request reaches its engine, which runs the
 * stored function once and forwards to the result. The style wraps two extension-button icons this
 * way, while PngIcon reads its file at once.
 */
#include "platform/application/deferred_icons_p.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <utility>

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> make) : Make(std::move(make)) {}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return Loaded().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
  return Loaded().pixmap(size, scale, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return Loaded().actualSize(size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
  return Loaded().availableSizes(mode, state);
}

// The copy takes the function but not a loaded icon, so it runs Make again when first asked.
QIconEngine* DeferredIconEngine::clone() const { return new DeferredIconEngine(Make); }

const QIcon& DeferredIconEngine::Loaded() {
  // A flag rather than a null check, so a function that returned an empty icon is not run again.
  if (!Made) {
    Icon = Make();
    Made = true;
  }
  return Icon;
}

QIcon PngIcon(const QString& file) {
  QImageReader reader(file, "png");
  reader.setAutoDetectImageFormat(false);
  return QIcon(QPixmap::fromImage(reader.read()));
}

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
  if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
    return QProxyStyle::standardIcon(which, option, widget);
  // The icon may outlive the base style; the guarded pointer then yields an empty icon.
  const QPointer<QStyle> base(baseStyle());
  return QIcon(new DeferredIconEngine([base, which] { return base ? base->standardIcon(which) : QIcon(); }));
}
