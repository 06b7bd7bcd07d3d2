// tarvo-showstate PID SHOW [STARTUP-ID]
//
// Started by the launcher beside a program it has just started, detached: waits for that program's first
// application window and minimises (SHOW 6) or maximises (SHOW 3) it through the window manager, then ends.
// Exit status: 0 the window was changed, 1 no window came in time, 2 bad arguments, 3 nothing to do here (another
// show command, no X11 display, or no window manager that follows EWMH).
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/showstate/process_family.h"
#include "platform/showstate/window_watcher.h"
#include "platform/wintypes.h"

namespace {

constexpr int kChanged = 0;
constexpr int kGaveUp = 1;
constexpr int kBadArguments = 2;
constexpr int kNotApplicable = 3;

constexpr long kDefaultTimeoutMs = 15000;
constexpr long kLongestTimeoutMs = 600000;

bool ParseLong(const char* text, long& value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *end == '\0';
}

// TARVO_SHOWSTATE_TIMEOUT_MS shortens (or lengthens) the wait; tests use it.
std::chrono::milliseconds Timeout() {
  long ms = 0;
  if (ParseLong(std::getenv("TARVO_SHOWSTATE_TIMEOUT_MS"), ms) && ms > 0 && ms <= kLongestTimeoutMs)
    return std::chrono::milliseconds(ms);
  return std::chrono::milliseconds(kDefaultTimeoutMs);
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = WindowWatcher::Clock::now();
  long pid = 0;
  long show = 0;
  if (argc < 3 || argc > 4 || !ParseLong(argv[1], pid) || !ParseLong(argv[2], show) || pid < 0) return kBadArguments;
  const std::string startupId = argc == 4 ? argv[3] : "";
  if (show != SW_MINIMIZE && show != SW_SHOWMAXIMIZED) return kNotApplicable;
  if (pid < 2 && startupId.empty()) return kNotApplicable;

  // The X server going away must end us quietly, not by a signal.
  std::signal(SIGPIPE, SIG_IGN);

  ProcessFamily family(pid);
  WindowWatcher watcher(family, startupId, show == SW_MINIMIZE ? WindowChange::Minimize : WindowChange::Maximize);
  if (!watcher.Connect()) return kNotApplicable;
  return watcher.Run(started + Timeout()) ? kChanged : kGaveUp;
}
