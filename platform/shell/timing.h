// Pausing a program that has no window to keep answering.
#pragma once

#include <functional>

// Sleeps for `milliseconds`, looking at `done` (when given) every tenth of a second and ending as soon as it holds.
void PauseUntil(int milliseconds, const std::function<bool()>& done);
