// The list operations of the main dialog, measured in this process on the real dialog (offscreen platform).
#pragma once

#include <string>

// Builds the program's window anew for a list of `entries` entries and times, `reps` times each (median),
// loading and showing a Start File, Check all, Uncheck all, one edit write-back, saving and the bookkeeping of
// "Start all" (no process is started: the start seam answers). Files go to `workDir`; `programPath` is the
// launcher the association points at (the sandbox already names it, so nothing is registered here). Prints one
// line per operation: "op NAME ENTRIES MEDIAN_MS DRAWITEMS". Returns 0 on success.
int RunListScale(int entries, int reps, const std::string& workDir, const std::string& programPath);
