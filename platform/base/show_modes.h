// The show modes an entry can have, one row each: the byte its item text stores, the text of the "Start as" box,
// the show command its start hands on, and what is then asked of the started program's first window. The entry's
// reader and writer, the dialog's box, the start calls and the window-state helper all read this one table, so a
// new mode is one row here plus what its window-state request does to a window (showstate/).
#pragma once

#include <iterator>
#include <string_view>

#include "platform/base/translation.h"
#include "platform/base/wintypes.h"

// What a start asks of the started program's first top-level window.
enum class WindowStateRequest { None, Minimize, Maximize };

struct ShowMode {
  char stored;            // the first byte of the item's show-mode field; only this byte means anything
  const char* comboText;  // the "Start as" box's item, in the box's order
  int showCommand;        // handed to ShellExecute and WinExec
  WindowStateRequest window;
};

inline constexpr ShowMode kShowModes[] = {
    {'0', TARVO_TRANSLATE_NOOP("MainDialog", "Normal"), SW_SHOWNORMAL, WindowStateRequest::None},
    {'1', TARVO_TRANSLATE_NOOP("MainDialog", "Minimized"), SW_MINIMIZE, WindowStateRequest::Minimize},
    {'2', TARVO_TRANSLATE_NOOP("MainDialog", "Maximized"), SW_SHOWMAXIMIZED, WindowStateRequest::Maximize},
};
inline constexpr int kShowModeCount = static_cast<int>(std::size(kShowModes));

// The row of a stored show mode, by its first byte; row 0 (Normal) for any other byte and for an empty field.
constexpr int ShowModeRow(std::string_view stored) {
  if (stored.empty()) return 0;
  for (int row = 0; row < kShowModeCount; ++row) {
    if (kShowModes[row].stored == stored.front()) return row;
  }
  return 0;
}

// What a start with `showCommand` asks of the first window: the request of the row with that show command, None
// for a show command that no row has.
constexpr WindowStateRequest WindowStateFor(int showCommand) {
  for (const ShowMode& mode : kShowModes) {
    if (mode.showCommand == showCommand) return mode.window;
  }
  return WindowStateRequest::None;
}
