// The dialog of an entry's start options: a wait before the start, a wait for its window, skipping it when its
// program already runs.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

struct StartOptionsData {
  int delaySeconds = 0;       // 0 to 255
  int windowWaitSeconds = 0;  // 0 to 255
  bool skipIfRunning = false;
};

// Shows the dialog, modal over `owner`'s window, for the entry with `command`. OK puts the choice into `data` and
// returns true; Cancel (or closing the dialog) returns false and leaves `data` alone.
bool ExecuteEntryOptionsDialog(HWND owner, const std::string& command, StartOptionsData& data);
