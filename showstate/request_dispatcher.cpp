#include "showstate/request_dispatcher.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/shell/detached_spawn.h"
#include "showstate/show_request.h"
#include "showstate/watchdog.h"

extern char** environ;

namespace {

// A request is a few dozen bytes; a line far longer is no request, and is skipped rather than kept.
constexpr std::size_t kLongestLine = 4096;
constexpr auto kLookIn = std::chrono::milliseconds(100);

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  for (std::size_t start = 0;;) {
    const std::size_t blank = line.find(' ', start);
    words.emplace_back(line.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

pid_t Spawn(const char* program, std::vector<std::string> arguments, std::vector<std::string> environment) {
  std::vector<char*> argv = SpawnPointers(arguments);
  std::vector<char*> envp = SpawnPointers(environment);
  DetachedSpawnSettings spawn;
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program, &spawn.actions, &spawn.attributes, argv.data(), envp.data());
  return error == 0 ? pid : -error;
}

// Our environment, with the windows there are now for the watcher.
std::vector<std::string> WatcherEnvironment(const std::vector<xcb_window_t>& windows) {
  const std::string prefix = std::string(kKnownWindowsVariable) + "=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) environment.emplace_back(*entry);
  }
  std::string known = prefix;
  for (const xcb_window_t window : windows) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%x", known.size() > prefix.size() ? "," : "", window);
    known += text;
  }
  environment.push_back(known);
  return environment;
}

}  // namespace

RequestDispatcher::RequestDispatcher(int input, std::string watcher, WindowWatcher& display)
    : input_(input), watcher_(std::move(watcher)), display_(display) {
  // Ended watchers are announced through a descriptor, so one poll() waits for requests and for them alike. SIGCHLD
  // may have been left ignored by whoever started us, which would reap the watchers before we could.
  std::signal(SIGCHLD, SIG_DFL);
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  if (sigprocmask(SIG_BLOCK, &childSignal, nullptr) == 0)
    childEnded_ = signalfd(-1, &childSignal, SFD_CLOEXEC | SFD_NONBLOCK);
}

RequestDispatcher::~RequestDispatcher() {
  if (childEnded_ >= 0) close(childEnded_);
}

void RequestDispatcher::Run() {
  while (inputOpen_ || !watchers_.empty()) {
    // poll() passes over negative descriptors.
    pollfd watched[2] = {{inputOpen_ ? input_ : -1, POLLIN, 0}, {childEnded_, POLLIN, 0}};
    const bool lookIn = childEnded_ < 0 && !watchers_.empty();
    const int ready = poll(watched, 2, lookIn ? static_cast<int>(kLookIn.count()) : -1);
    if (ready < 0 && errno != EINTR) std::this_thread::sleep_for(kLookIn);
    if (ready > 0 && watched[0].revents) Read();
    if (ready > 0 && (watched[1].revents & POLLIN)) {
      signalfd_siginfo info;
      while (read(childEnded_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      }
    }
    ReapEnded();
  }
}

void RequestDispatcher::Read() {
  char buffer[4096];
  const ssize_t count = read(input_, buffer, sizeof buffer);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) {
    // The launcher has closed its end. A line it did not finish is no request.
    inputOpen_ = false;
    return;
  }
  // The launcher still has use for us: our own bound starts anew.
  EndAfter(WatchTimeout() + kDispatcherGrace, 0);
  std::string_view data(buffer, static_cast<std::size_t>(count));
  for (;;) {
    const std::size_t newline = data.find('\n');
    const std::string_view part = data.substr(0, newline);
    if (!discarding_ && pending_.size() + part.size() > kLongestLine) {
      discarding_ = true;
      pending_.clear();
    }
    if (!discarding_) pending_.append(part);
    if (newline == std::string_view::npos) return;
    if (!discarding_) Take(pending_);
    pending_.clear();
    discarding_ = false;
    data.remove_prefix(newline + 1);
  }
}

void RequestDispatcher::Take(std::string_view line) {
  const std::vector<std::string> words = Words(line);
  ShowRequest request;
  if (ReadRequest(words, request) != RequestCheck::Valid) return;
  StartWatcher(words[0], words[1], words.size() == 3 ? words[2] : "");
}

// Each request gets its own watcher, started the moment the request arrives. A window without _NET_WM_PID is
// recognised by its class only when it was not there yet when the request came; the windows there at that moment
// are looked up here, on a connection already open, and handed over, so the watcher's own start-up does not count.
void RequestDispatcher::StartWatcher(const std::string& pid, const std::string& show, const std::string& startupId) {
  std::vector<std::string> arguments{"tarvo-showstate", pid, show};
  if (!startupId.empty()) arguments.push_back(startupId);
  const std::vector<std::string> environment = WatcherEnvironment(display_.TopLevelWindows());
  pid_t watcher = Spawn(watcher_.c_str(), arguments, environment);
  // Our file may have been replaced or removed since we started (an upgrade); the running image is still there.
  if (watcher < 0) watcher = Spawn("/proc/self/exe", arguments, environment);
  if (watcher > 0)
    watchers_.insert(watcher);
  else
    std::fprintf(stderr, "tarvo-showstate: cannot start a watcher: %s\n", std::strerror(-watcher));
}

void RequestDispatcher::ReapEnded() {
  for (auto it = watchers_.begin(); it != watchers_.end();) {
    const pid_t result = waitpid(*it, nullptr, WNOHANG);
    if (result == *it || (result < 0 && errno == ECHILD))
      it = watchers_.erase(it);
    else
      ++it;
  }
}
