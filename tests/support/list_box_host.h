// A real dialog (template 2000) hosting the owner-drawn list box 102, with the messages it receives recorded, and
// mouse input sent through the window as the platform delivers it.
#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <vector>

#include "platform/application/dialog.h"
#include "platform/window/native_window_p.h"
#include "platform/window/resource.h"

namespace test_support {

struct SeenMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class WatchedDialog : public TDialog {
 public:
  WatchedDialog() : TDialog(nullptr, 2000) {}

  bool Find(TMessage& msg) override {
    if (!msg.probeOnly) Seen.push_back({msg.message, msg.wParam, msg.lParam});
    if (OnMessage && !msg.probeOnly) OnMessage(msg);
    return TDialog::Find(msg);
  }

  std::vector<SeenMessage> Of(UINT message) const {
    std::vector<SeenMessage> out;
    for (const SeenMessage& m : Seen) {
      if (m.message == message) out.push_back(m);
    }
    return out;
  }

  int Notifications(UINT code, int id = 102) const {
    int n = 0;
    for (const SeenMessage& m : Seen) {
      n += m.message == WM_COMMAND && LOWORD(m.wParam) == id && HIWORD(m.wParam) == code;
    }
    return n;
  }

  std::vector<SeenMessage> Seen;
  std::function<void(TMessage&)> OnMessage;
};

inline QWidget* ListWidget(HWND list) { return WidgetOf(list); }

inline QWidget* Viewport(HWND list) {
  auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOf(list));
  return area ? area->viewport() : WidgetOf(list);
}

// Client coordinates of the list in the coordinates of its top-level window.
inline QPoint InWindow(HWND list, QPoint client) {
  QWidget* vp = Viewport(list);
  return vp->mapTo(vp->window(), client);
}

inline QWindow* WindowOf(HWND list) { return Viewport(list)->window()->windowHandle(); }

inline void Press(HWND list, QPoint client, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mousePress(WindowOf(list), button, {}, InWindow(list, client));
}
inline void Release(HWND list, QPoint client, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseRelease(WindowOf(list), button, {}, InWindow(list, client));
}
inline void Click(HWND list, QPoint client, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(WindowOf(list), button, {}, InWindow(list, client));
}
inline void DoubleClick(HWND list, QPoint client) {
  QTest::mouseDClick(WindowOf(list), Qt::LeftButton, {}, InWindow(list, client));
}
inline void Move(HWND list, QPoint client) { QTest::mouseMove(WindowOf(list), InWindow(list, client)); }

// Paints the list now and returns its client area as shown.
inline QImage Shot(HWND list) { return Viewport(list)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

inline void Activate(QWidget* top) {
  top->activateWindow();
  (void)QTest::qWaitForWindowActive(top);
}

// Runs the event loop until what the list posted to itself (the scroll bar's range, its showing) has happened.
inline void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

inline void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace test_support
