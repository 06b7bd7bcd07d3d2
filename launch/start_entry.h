// Starting one launch entry: its program, document or address, from its start folder with its show mode.
#pragma once

#include "launch/launch_entry.h"
#include "platform/base/wintypes.h"

// Makes entry.Folder the current directory (or, when that fails, the folder of the command), opens the whole
// command with ShellExecute and, when that reports an error, runs it as a command line with WinExec. Returns the
// result of the last call made (below 32 means nothing was started), 0 for an empty command, which changes
// nothing. Nothing is shown to the user either way. The directory change is not undone.
unsigned StartEntry(const LaunchEntry& entry, HWND owner);
