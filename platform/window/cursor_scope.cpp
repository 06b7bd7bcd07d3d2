/*
 * Keeps the window SetCursor acts on; nested scopes each restore the previous one, so they must
 * end innermost first.
 */
#include "platform/window/cursor_scope_p.h"

namespace {

QPointer<QWidget>& CursorWindow() {
  static QPointer<QWidget> window;
  return window;
}

}  // namespace

TCursorScope::TCursorScope(QWidget* window) : Previous(CursorWindow()) { CursorWindow() = window; }
TCursorScope::~TCursorScope() { CursorWindow() = Previous; }

QWidget* TCursorScope::Window() { return CursorWindow(); }
