// Applies a show command to the first top-level window of a program that has just been started.
#pragma once

#include <string>

// Watches, in a small detached helper process, for the first top-level window that the process `pid` (or a
// process it starts) maps, and minimises or maximises it as `show` asks. Returns at once; does nothing for
// SW_SHOWNORMAL and where the desktop offers no way to do it.
void ApplyShowCommand(long pid, int show, const std::string& startupId);
