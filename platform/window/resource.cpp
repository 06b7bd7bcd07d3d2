/*
 * Finds dialogs, menus, icons and cursors by scanning the tables of ModuleResources in order,
 * giving null when nothing matches.
 */
#include "platform/window/resource.h"

#include <cstring>

namespace {

// The first match wins, so a later duplicate is not reached; the pointer refers to the table's own
// element.
template <class T, class Match>
const T* FindIn(std::span<const T> table, Match match) {
  for (const T& item : table) {
    if (match(item)) return &item;
  }
  return nullptr;
}

}  // namespace

const TDialogTemplate* FindDialogResource(int id) {
  return FindIn(ModuleResources().dialogs, [id](const TDialogTemplate& d) { return d.id == id; });
}

const TMenuTemplate* FindMenuResource(int id) {
  return FindIn(ModuleResources().menus, [id](const TMenuTemplate& m) { return m.id == id; });
}

const TIconTemplate* FindIconResource(int id) {
  return FindIn(ModuleResources().icons, [id](const TIconTemplate& i) { return i.id == id; });
}

const TCursorTemplate* FindCursorResource(const char* name) {
  if (!name) return nullptr;
  // Names must match exactly, including case.
  return FindIn(ModuleResources().cursors, [name](const TCursorTemplate& c) { return std::strcmp(c.name, name) == 0; });
}
