// tarvo-showstate PID SHOW [STARTUP-ID]
// tarvo-showstate --requests
// tarvo-showstate --await-window PID SECONDS [STARTUP-ID]
//
// Started by the launcher, detached, to apply show commands to the programs it starts.
//
// With PID SHOW [STARTUP-ID]: waits for that program's first application window and minimises (SHOW 6) or
// maximises (SHOW 3) it through the window manager, then ends. The state counts once a second look a moment later
// still finds it; where it did not hold, it is asked for once more. Exit status: 0 the window was changed and kept
// the state, 1 no window came in time, 2 bad arguments, 3 nothing to do here (another show command, no X11
// display, or no window manager that follows EWMH), 4 the window came but did not keep the state (said on standard
// error).
//
// With --requests: serves one launcher run. Reads requests "PID SHOW [STARTUP-ID]", one a line, from standard
// input, and starts itself in the mode above for each valid one as soon as it arrives. Ends once the input is
// closed and every watcher has ended: exit status 0, or 3 when the display has no EWMH window manager (then the
// input is read to its end and no watcher is started), 2 for further arguments. Each watcher is told, through
// TARVO_SHOWSTATE_KNOWN_WINDOWS, which windows were there when its request came.
//
// With --await-window PID SECONDS [STARTUP-ID]: waits at most SECONDS for that program's first application window,
// found as the show commands find it (PID may be 0 when a startup id is given), and writes "mapped" and a line
// break to standard output when it is there; the launcher holds back the next entry of a run until then; the window
// counts once it is mapped, whether a window manager runs or not. Its standard input comes from the launcher too:
// once that reaches its end (the launcher stopped waiting, was cancelled, or ended in whatever way), the watch is
// over at once. Exit status: 0 the window came, 1 it did not come in time or the launcher stopped waiting, 2 bad
// arguments, 3 nothing to find it by or no X11 display (the launcher then waits the whole time).
//
// TARVO_SHOWSTATE_TIMEOUT_MS bounds each watcher's wait (15 s unless set); a watcher still there a moment after it
// ends with status 1 even when the display has stopped answering, and the dispatcher ends that long after the last
// request it read.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/show_modes.h"
#include "platform/shell/self_path.h"
#include "showstate/process_family.h"
#include "showstate/request_dispatcher.h"
#include "showstate/show_request.h"
#include "showstate/watchdog.h"
#include "showstate/window_watcher.h"

namespace {

constexpr int kChanged = 0;
constexpr int kGaveUp = 1;
constexpr int kBadArguments = 2;
constexpr int kNotApplicable = 3;
constexpr int kNotKept = 4;
constexpr int kServed = 0;

// Beyond its wait, a watcher still running is stuck on the display; the moment past it covers the last requests.
constexpr std::chrono::milliseconds kStuckAfter{1000};

std::string OwnExecutable() {
  std::string path = SelfPath();
  return path.empty() ? std::string("/proc/self/exe") : path;
}

void DiscardInput() {
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count == 0 || (count < 0 && errno != EINTR)) return;
  }
}

int ServeRequests() {
  // Without a window manager to ask, a watcher per request would only connect and end again. The connection stays
  // open for looking up the windows there are when each request comes.
  // Each request starts the dispatcher's own wait anew: past the watchers' wait after the last one, nothing is
  // left for it to do but what a display that stopped answering keeps it from.
  EndAfter(WatchTimeout() + kDispatcherGrace, kServed);
  ProcessFamily none(0);
  WindowWatcher display(none, {}, WindowChange::Minimize);
  if (!display.Connect()) {
    DiscardInput();
    return kNotApplicable;
  }
  RequestDispatcher dispatcher(STDIN_FILENO, OwnExecutable(), display);
  dispatcher.Run();
  return kServed;
}

// The windows the dispatcher saw when our request came, if it told us.
std::optional<std::set<xcb_window_t>> KnownWindows() {
  const char* text = std::getenv(kKnownWindowsVariable);
  if (!text) return std::nullopt;
  std::set<xcb_window_t> known;
  for (const char* at = text; *at;) {
    char* end = nullptr;
    const unsigned long window = std::strtoul(at, &end, 16);
    if (end == at || (*end != ',' && *end != '\0')) return std::nullopt;  // not from the dispatcher: ignored
    known.insert(static_cast<xcb_window_t>(window));
    at = *end == ',' ? end + 1 : end;
  }
  return known;
}

// The exit status of a request that cannot be served; nothing for a valid one.
std::optional<int> RefusalOf(RequestCheck check) {
  switch (check) {
    case RequestCheck::Bad:
      return kBadArguments;
    case RequestCheck::NotApplicable:
      return kNotApplicable;
    case RequestCheck::Valid:
      break;
  }
  return std::nullopt;
}

// What the watcher does to the window for each request of a show mode; one without any (ReadRequest refuses it)
// would only be noticed.
WindowChange ChangeFor(WindowStateRequest request) {
  switch (request) {
    case WindowStateRequest::Minimize:
      return WindowChange::Minimize;
    case WindowStateRequest::Maximize:
      return WindowChange::Maximize;
    case WindowStateRequest::None:
      break;
  }
  return WindowChange::Notice;
}

int WatchOne(const std::vector<std::string>& words) {
  const auto started = WindowWatcher::Clock::now();
  EndAfter(WatchTimeout() + kStuckAfter, kGaveUp);
  ShowRequest request;
  if (const std::optional<int> refused = RefusalOf(ReadRequest(words, request))) return *refused;
  ProcessFamily family(request.pid);
  WindowWatcher watcher(family, request.startupId, ChangeFor(WindowStateFor(static_cast<int>(request.show))));
  if (!watcher.Connect()) return kNotApplicable;
  if (const std::optional<std::set<xcb_window_t>> known = KnownWindows()) watcher.SetKnownWindows(*known);
  if (watcher.Run(started + WatchTimeout())) return kChanged;
  return watcher.Missed() ? kNotKept : kGaveUp;
}

int AwaitWindow(const std::vector<std::string>& words) {
  const auto started = WindowWatcher::Clock::now();
  if (words.size() != 2 && words.size() != 3) return kBadArguments;
  char* end = nullptr;
  const long seconds = std::strtol(words[1].c_str(), &end, 10);
  if (words[1].empty() || *end != '\0' || seconds < 0 || seconds > 255) return kBadArguments;
  // The window is found as a show request finds its own.
  ShowRequest request;
  if (const std::optional<int> refused =
          RefusalOf(ReadWindowTarget(words[0], words.size() == 3 ? words[2] : "", request)))
    return *refused;
  const std::chrono::milliseconds wait{seconds * 1000};
  EndAfter(wait + kStuckAfter, kGaveUp);
  ProcessFamily family(request.pid);
  WindowWatcher watcher(family, request.startupId, WindowChange::Notice);
  if (!watcher.Connect()) return kNotApplicable;
  // Nobody is left to tell once the launcher has given up the wait; watching on would only keep us for nothing.
  watcher.EndWhenClosed(STDIN_FILENO);
  if (!watcher.Run(started + wait)) return kGaveUp;
  const char mapped[] = "mapped\n";
  if (write(STDOUT_FILENO, mapped, sizeof mapped - 1) < 0) return kGaveUp;
  return kChanged;
}

}  // namespace

int main(int argc, char** argv) {
  // The X server going away must end us quietly, not by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc >= 2 && std::strcmp(argv[1], "--requests") == 0) return argc == 2 ? ServeRequests() : kBadArguments;
  if (argc >= 2 && std::strcmp(argv[1], "--await-window") == 0)
    return AwaitWindow(std::vector<std::string>(argv + 2, argv + argc));
  return WatchOne(std::vector<std::string>(argv + 1, argv + argc));
}
