/*
 * Hands out cursor handles by resource name and applies them to widgets. LoadCursor keeps one
 * record per name in a map that owns it, SetCursor remembers the last handle and changes only the
 * widget named by TCursorScope, and DestroyCursor removes the record, which ends the handle's
 * life.
 */
#include "platform/window/cursors.h"

#include <QCursor>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/window/cursor_scope_p.h"
#include "platform/window/cursors_p.h"
#include "platform/window/native_window_p.h"
#include "platform/window/resource.h"

struct TCursorRecord {
  std::string name;
  QCursor cursor;
};

namespace {

std::map<std::string, std::unique_ptr<TCursorRecord>>& LoadedCursors() {
  static std::map<std::string, std::unique_ptr<TCursorRecord>> cursors;
  return cursors;
}

HCURSOR CurrentCursor = nullptr;

}  // namespace

QCursor LoadNamedCursor(const char* name) {
  const TCursorTemplate* cursor = FindCursorResource(name);
  if (cursor && cursor->shape == TCursorShape::PointingHand) return QCursor(Qt::PointingHandCursor);
  return QCursor(Qt::ArrowCursor);
}

HCURSOR LoadCursor(TModule*, const char* name) {
  // A value this low is a number, not an address, so it must be turned away before the lookup
  // reads it as text.
  if (!name || reinterpret_cast<std::uintptr_t>(name) < 0x10000) return nullptr;
  if (!FindCursorResource(name)) return nullptr;
  auto& cursors = LoadedCursors();
  auto it = cursors.find(name);
  if (it == cursors.end()) {
    it = cursors.emplace(name, std::make_unique<TCursorRecord>(TCursorRecord{name, LoadNamedCursor(name)})).first;
  }
  return it->second.get();
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = CurrentCursor;
  CurrentCursor = cursor;
  // Outside a scope only the remembered handle changes.
  if (QWidget* window = TCursorScope::Window()) window->setCursor(cursor ? cursor->cursor : QCursor(Qt::ArrowCursor));
  return previous;
}

BOOL DestroyCursor(HCURSOR cursor) {
  if (!cursor) return FALSE;
  // Otherwise the next SetCursor would return a pointer to a destroyed record.
  if (CurrentCursor == cursor) CurrentCursor = nullptr;
  // Copied because erasing the entry destroys the record holding this string.
  const std::string name = cursor->name;
  return LoadedCursors().erase(name) > 0 ? TRUE : FALSE;
}

bool TWindow::SetCursor(TModule*, const char* cursorName) {
  QWidget* widget = WidgetOf(HWindow);
  if (!widget) return false;
  const QCursor cursor = LoadNamedCursor(cursorName);
  widget->setCursor(cursor);
  // The cursor belongs to the window's own surface; controls keep their class cursor.
  for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A child without its own cursor would inherit the one just set on its parent.
    if (!child->testAttribute(Qt::WA_SetCursor)) child->setCursor(Qt::ArrowCursor);
  }
  return true;
}
