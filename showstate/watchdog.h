// A bound on the helper's life that holds even while it waits on an X server that does not answer: a reply that
// never comes would otherwise keep a watcher, and the dispatcher waiting for it, for as long as the server hangs.
#pragma once

#include <chrono>

// How long a watcher waits for its window: the user's TARVO_SHOWSTATE_TIMEOUT_MS (for programs slow to show one),
// or 15 s.
std::chrono::milliseconds WatchTimeout();

// How long past the watchers' wait the dispatcher outlives the last request it read: its last watcher ends a moment
// after that wait at the latest.
inline constexpr std::chrono::milliseconds kDispatcherGrace{2000};

// Ends the process with `exitCode` once `wait` has passed, unless called again before then (which starts the wait
// anew).
void EndAfter(std::chrono::milliseconds wait, int exitCode);
