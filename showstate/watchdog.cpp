/*
 * Reads the watch time from the environment and bounds the process's life with a real-time alarm
 * whose handler exits at once.
 */
#include "showstate/watchdog.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr long kDefaultTimeoutMs = 15000;
constexpr long kLongestTimeoutMs = 600000;

volatile sig_atomic_t gExitCode = 1;

// _exit may be called from a signal handler; exit may not.
void EndNow(int) { _exit(gExitCode); }

}  // namespace

std::chrono::milliseconds WatchTimeout() {
  const char* text = std::getenv("TARVO_SHOWSTATE_TIMEOUT_MS");
  char* end = nullptr;
  const long ms = text && *text ? std::strtol(text, &end, 10) : 0;
  // An unset or empty variable leaves `end` null and so takes the default, as do "20s" and 600001.
  if (end && *end == '\0' && ms > 0 && ms <= kLongestTimeoutMs) return std::chrono::milliseconds(ms);
  return std::chrono::milliseconds(kDefaultTimeoutMs);
}

void EndAfter(std::chrono::milliseconds wait, int exitCode) {
  gExitCode = exitCode;
  struct sigaction action {};
  action.sa_handler = EndNow;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  // A zero timer would disarm the alarm, hence at least 1 ms.
  const long ms = wait.count() > 0 ? static_cast<long>(wait.count()) : 1;
  itimerval timer{};
  timer.it_value.tv_sec = ms / 1000;
  timer.it_value.tv_usec = (ms % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}
