/*
 * Sleeps in slices of at most 100 ms towards a fixed steady-clock deadline: 250 ms gives about
 * 100, 100 and 50. `done` is asked even when `milliseconds` is zero.
 */
#include "platform/shell/timing.h"

#include <algorithm>
#include <chrono>
#include <thread>

void PauseUntil(int milliseconds, const std::function<bool()>& done) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (done && done()) return;
    const Clock::time_point now = Clock::now();
    if (now >= until) return;
    std::this_thread::sleep_for(std::min<Clock::duration>(until - now, std::chrono::milliseconds(100)));
  }
}
