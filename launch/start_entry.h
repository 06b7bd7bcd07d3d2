// Starting one launch entry: its program, document or address, from its start folder with its show mode.
#pragma once

#include "launch/launch_entry.h"
#include "platform/shell/shell.h"
#include "platform/base/wintypes.h"

// The result of the last start call made (below 32 means nothing was started; 0 for an empty command) and, when
// nothing was started, why.
struct StartOutcome {
  unsigned code = 0;
  StartFailure failure = StartFailure::None;

  bool Failed() const { return failure != StartFailure::None; }
};

// Makes entry.Folder the current directory (or, when that fails, the folder of the command), opens the whole
// command with ShellExecute and, when that reports an error, runs it as a command line with WinExec. An empty
// command changes nothing and is no failure. When both calls fail, the reason given is the one that explains
// best: opening's when the command names a document or an address that exists as such (no application, nothing
// handles the address, not executable), the command line's when opening found no file by that name. The directory
// change is not undone.
StartOutcome StartEntry(const LaunchEntry& entry, HWND owner);

// The words the user reads for a failure ("not found", ...).
const char* StartFailureReason(StartFailure failure);
