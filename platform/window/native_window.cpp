/*
 * Ties a QWidget to a window record that other code addresses by handle. The constructor stores a
 * pointer to the object in a widget property and enters its handle in the parent's child map; the
 * destructor undoes both. Mouse events of the widget go through Funnel and leave as window
 * messages, while text messages end in NativeProc.
 */
#include "platform/window/native_window_p.h"

#include <QMouseEvent>
#include <QVariant>

#include "platform/drawing/text_codec_p.h"

namespace {

const char* const kNativeProperty = "tarvoNativeWindow";

// Combines held buttons and modifiers as flags: a drag with the left button and Shift gives
// MK_LBUTTON | MK_SHIFT.
uint ModifierKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  uint keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (mods & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (mods & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

}  // namespace

// Only a positive id is entered in the parent's map, and a later child with the same id takes the
// entry over.
TNativeWindow::TNativeWindow(QWidget* widget, HWND parent, int id, uint ctlColorType) : Owner(widget) {
  Record.native = this;
  Record.parent = parent;
  Record.id = id;
  Record.ctlColorType = ctlColorType;
  widget->setProperty(kNativeProperty, QVariant::fromValue(static_cast<void*>(this)));
  if (parent && parent->native && id > 0) parent->native->Children[id] = Handle();
}

// The widget must still exist here, since its property is cleared last; FromWidget then finds
// null.
TNativeWindow::~TNativeWindow() {
  if (Record.object) Record.object->WindowDestroyed();
  // Children outlive this part of their parent while Qt deletes them; they must not reach back.
  for (auto& [id, child] : Children) child->parent = nullptr;
  // The entry is erased only if it still holds this handle, as a newer sibling may have taken the
  // id.
  if (Record.parent && Record.parent->native) {
    auto& siblings = Record.parent->native->Children;
    if (auto it = siblings.find(Record.id); it != siblings.end() && it->second == Handle()) siblings.erase(it);
  }
  Owner->setProperty(kNativeProperty, QVariant());
}

HWND TNativeWindow::ChildById(int id) const {
  const auto it = Children.find(id);
  return it == Children.end() ? nullptr : it->second;
}

TNativeWindow* TNativeWindow::FromWidget(const QWidget* widget) {
  if (!widget) return nullptr;
  return static_cast<TNativeWindow*>(widget->property(kNativeProperty).value<void*>());
}

// For both text messages `lParam` must point to a std::string, not to a character buffer.
LRESULT TNativeWindow::NativeProc(UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      TitleSet = *reinterpret_cast<const std::string*>(lParam);
      Owner->setWindowTitle(TitleText(TitleSet));
      return TRUE;
    case WM_GETTEXT: {
      // While the title still matches the text last set, the stored bytes are returned unchanged;
      // a title changed directly on the widget is converted instead.
      const QString title = Owner->windowTitle();
      *reinterpret_cast<std::string*>(lParam) = title == TitleText(TitleSet) ? TitleSet : TitleBytes(title);
      return static_cast<LRESULT>(reinterpret_cast<std::string*>(lParam)->size());
    }
    default:
      return 0;
  }
}

bool TNativeWindow::Funnel(QObject* receiver, QEvent* event) {
  return receiver == Owner && MouseMessages && FunnelMouse(event);
}

bool TNativeWindow::FunnelMouse(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseMove) {
    return false;
  }
  UINT message = 0;
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (type) {
    case QEvent::MouseButtonPress:
      // The second press of a double click arrives as the double-click message alone, as on the classic desktop.
      if (mouse->flags() & Qt::MouseEventCreatedDoubleClick) return true;
      if (mouse->button() == Qt::LeftButton) message = WM_LBUTTONDOWN;
      if (mouse->button() == Qt::RightButton) message = WM_RBUTTONDOWN;
      break;
    case QEvent::MouseButtonRelease:
      if (mouse->button() == Qt::LeftButton) message = WM_LBUTTONUP;
      if (mouse->button() == Qt::RightButton) message = WM_RBUTTONUP;
      break;
    case QEvent::MouseButtonDblClick:
      if (mouse->button() == Qt::LeftButton) message = WM_LBUTTONDBLCLK;
      if (mouse->button() == Qt::RightButton) message = WM_RBUTTONDBLCLK;
      break;
    case QEvent::MouseMove:
      message = WM_MOUSEMOVE;
      break;
    default:
      return false;
  }
  // Other buttons, such as the middle one, leave `message` at 0, so their events are not consumed.
  if (message == 0) return false;
  const QPoint pos = mouse->position().toPoint();
  ::SendMessage(Handle(), message, ModifierKeys(mouse->buttons(), mouse->modifiers()), MAKELPARAM(pos.x(), pos.y()));
  return true;
}

// The id and the code share one parameter, and the handle tells the parent which child is
// speaking.
void TNativeWindow::NotifyParent(UINT code) {
  if (Record.parent) {
    ::SendMessage(Record.parent, WM_COMMAND, MAKEWPARAM(Record.id, static_cast<int>(code)),
                  reinterpret_cast<LPARAM>(Handle()));
  }
}

// Climbs from the widget itself to the nearest ancestor with a native part, so a plain inner
// widget yields its container's handle.
HWND HandleOfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (TNativeWindow* native = TNativeWindow::FromWidget(w)) return native->Handle();
  }
  return nullptr;
}

QWidget* WidgetOf(HWND window) { return window && window->native ? window->native->Widget() : nullptr; }
