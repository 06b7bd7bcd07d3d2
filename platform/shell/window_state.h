// Applies a show command to the first top-level window of a program that has just been started.
#pragma once

#include <string>

// Has the first top-level window that the process `pid` (or a process it starts) maps, or the window that carries
// `startupId`, minimised or maximised as `show` asks. Returns at once: the requests of one run go, in the order
// asked, to one small detached helper process, which watches for each window on its own and ends soon after the
// requests stop coming. Does nothing for SW_SHOWNORMAL, for a startup id with blanks or control characters, and
// where the desktop offers no way to do it.
void ApplyShowCommand(long pid, int show, const std::string& startupId);
