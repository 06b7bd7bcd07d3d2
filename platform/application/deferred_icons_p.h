// Icons that are made when something first asks for a pixmap of them: the offscreen platform never asks, so a
// program that runs without a desktop never decodes one, nor loads the image-format plugins to do so.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QProxyStyle>
#include <QString>
#include <functional>

class DeferredIconEngine : public QIconEngine {
 public:
  explicit DeferredIconEngine(std::function<QIcon()> make);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override;

 private:
  const QIcon& Loaded();

  std::function<QIcon()> Make;
  QIcon Icon;
  bool Made = false;
};

// A PNG file read as what it is: left to guess the format, Qt would load every image-format plugin to ask each.
QIcon PngIcon(const QString& file);

// A menu bar makes the icon of its extension button (shown only when the bar is too narrow for its menus) as it is
// built, and Qt loads every image-format plugin to read that one picture. This style makes those icons when they
// are first drawn.
class DeferredIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override;
};
