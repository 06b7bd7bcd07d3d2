// Reaps the processes the launcher starts directly, so none is left as a zombie while the launcher runs on.
// Internal to platform/.
#pragma once

#include <sys/types.h>

// Hands `pid`, a child of this process, to the reaper thread, which collects its exit status once it ends. Never
// waits. Children still running when the launcher ends are adopted by init, as for any parent that exits.
void ReapWhenEnded(pid_t pid);
