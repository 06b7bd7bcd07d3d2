#include "platform/shell/window_state.h"

#include "platform/shell/child_reaper_p.h"
#include "platform/shell/detached_spawn.h"
#include "platform/shell/self_path.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/show_modes.h"

extern char** environ;

namespace {

constexpr const char* kHelperName = "tarvo-showstate";

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Window states are asked of an X11 window manager, so they reach the windows on an X11 display: every window of
// an X11 desktop, and on a Wayland desktop with XWayland the windows of programs that use X11.
bool HasX11Display() { return Set("DISPLAY"); }

const std::string& HelperBesideProgram() {
  static const std::string path = [] {
    std::string folder = SelfPath();
    if (folder.empty()) return std::string();
    folder.erase(folder.rfind('/') + 1);
    return folder + kHelperName;
  }();
  return path;
}

// Long enough for the entries of one "Start all" to share a helper, short enough that the helper does not stay
// long once the launcher is only waiting for the user.
constexpr auto kIdleClose = std::chrono::seconds(2);
// A helper that takes no input for this long is stuck; it is given up rather than let hold up our exit.
constexpr timeval kSendPatience{1, 0};

struct Request {
  std::string program;
  std::vector<std::string> environment;  // taken when asked, so a later change of ours does not race the start
  std::string line;
};

// The helper gets its own session, the root folder, `input` as its standard input and no other descriptor but
// stderr.
pid_t SpawnHelper(const Request& request, int input) {
  std::vector<std::string> arguments{kHelperName, "--requests"};
  std::vector<std::string> environment = request.environment;
  std::vector<char*> argv = SpawnPointers(arguments);
  std::vector<char*> envp = SpawnPointers(environment);
  DetachedSpawnSettings spawn(input);
  posix_spawn_file_actions_addopen(&spawn.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&spawn.actions, "/");
  pid_t pid = -1;
  if (posix_spawn(&pid, request.program.c_str(), &spawn.actions, &spawn.attributes, argv.data(), envp.data()) != 0)
    pid = -1;
  return pid;
}

// One helper serves every request of a run: a process start per minimised entry would cost "Start all" dearly.
// Starting it costs the caller well under a millisecond of work but, on a busy machine, several of waiting for the
// new process to be scheduled, so one thread starts it, on the first request, and writes the requests to it, in
// the order asked. When no request has come for a while the thread closes its end; the helper then ends once its
// watchers are done, and the next request starts another. At exit, requests still waiting are written first:
// "Start all" ends the launcher right after its last start.
class RequestChannel {
 public:
  static RequestChannel& Instance() {
    // Never destroyed: its thread runs until the process ends, and a forked child must not join it.
    static RequestChannel* const instance = [] {
      auto* channel = new RequestChannel;
      std::thread(&RequestChannel::Run, channel).detach();
      std::atexit([] { Instance().Drain(); });
      return channel;
    }();
    return *instance;
  }

  void Ask(Request request) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) return;
    queue_.push_back(std::move(request));
    lastAsked_ = Clock::now();
    wake_.notify_one();
  }

 private:
  using Clock = std::chrono::steady_clock;

  RequestChannel() = default;

  void Drain() {
    if (getpid() != owner_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    exiting_ = true;
    wake_.notify_one();
    drained_.wait(lock, [this] { return finished_; });
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto asked = [this] { return !queue_.empty() || exiting_; };
    for (;;) {
      while (!queue_.empty()) {
        Request request = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        Deliver(request);
        lock.lock();
      }
      if (exiting_) {
        Close();
        finished_ = true;
        drained_.notify_all();
        return;
      }
      if (socket_ < 0) {
        wake_.wait(lock, asked);
      } else if (Clock::now() >= lastAsked_ + kIdleClose) {
        Close();
      } else {
        wake_.wait_until(lock, lastAsked_ + kIdleClose, asked);
      }
    }
  }

  void Deliver(const Request& request) {
    // Watchers inherit the helper's environment (the display above all), so a changed one needs another helper.
    if (socket_ >= 0 && (request.program != program_ || request.environment != environment_)) Close();
    // A helper that has ended or stopped reading gets no request; a new one takes it.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (socket_ < 0 && !Start(request)) return;
      if (Send(request.line)) return;
      Close();
    }
  }

  bool Start(const Request& request) {
    // A socket rather than a pipe: sending with MSG_NOSIGNAL to a helper that has ended raises no SIGPIPE here.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    setsockopt(ends[0], SOL_SOCKET, SO_SNDTIMEO, &kSendPatience, sizeof kSendPatience);
    const pid_t pid = SpawnHelper(request, ends[1]);
    close(ends[1]);
    if (pid <= 0) {
      close(ends[0]);
      return false;
    }
    ReapWhenEnded(pid);
    socket_ = ends[0];
    program_ = request.program;
    environment_ = request.environment;
    return true;
  }

  bool Send(const std::string& line) {
    for (std::size_t sent = 0; sent < line.size();) {
      const ssize_t count = send(socket_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      sent += static_cast<std::size_t>(count);
    }
    return true;
  }

  void Close() {
    if (socket_ < 0) return;
    close(socket_);
    socket_ = -1;
  }

  const pid_t owner_ = getpid();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<Request> queue_;
  Clock::time_point lastAsked_;
  bool exiting_ = false;
  bool finished_ = false;
  // Only the thread touches these.
  int socket_ = -1;
  std::string program_;
  std::vector<std::string> environment_;
};

// A request line holds its words separated by single blanks.
bool IsOneWord(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

}  // namespace

ShowModeReach ShowModesReach() {
  if (!HasX11Display()) return Set("WAYLAND_DISPLAY") ? ShowModeReach::None : ShowModeReach::All;
  return Set("WAYLAND_DISPLAY") ? ShowModeReach::X11WindowsOnly : ShowModeReach::All;
}

void ApplyShowCommand(long pid, int show, const std::string& startupId) {
  if (WindowStateFor(show) == WindowStateRequest::None) return;
  if (pid < 2 && startupId.empty()) return;
  if (!IsOneWord(startupId)) return;
  if (!HasX11Display()) return;
  Request request;
  request.program = HelperBesideProgram();
  if (request.program.empty() || access(request.program.c_str(), X_OK) != 0) return;

  request.line = std::to_string(pid < 2 ? 0 : pid) + ' ' + std::to_string(show);
  if (!startupId.empty()) request.line += ' ' + startupId;
  request.line += '\n';
  for (char** entry = environ; *entry; ++entry) request.environment.emplace_back(*entry);
  RequestChannel::Instance().Ask(std::move(request));
}

FirstWindowWatch::FirstWindowWatch(long pid, const std::string& startupId, int seconds) {
  if ((pid < 2 && startupId.empty()) || !IsOneWord(startupId) || seconds <= 0 || !HasX11Display()) return;
  const std::string program = HelperBesideProgram();
  if (program.empty() || access(program.c_str(), X_OK) != 0) return;
  // One socket is the helper's standard input and output: it reports the window on it, and it ends its watch as
  // soon as our end closes, which the destructor does and which ending in any way does for us, a kill included.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  if (fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  std::vector<std::string> arguments{kHelperName, "--await-window", std::to_string(pid < 2 ? 0 : pid),
                                     std::to_string(seconds)};
  if (!startupId.empty()) arguments.push_back(startupId);
  std::vector<char*> argv = SpawnPointers(arguments);
  // The detached settings close every descriptor above stderr, so the socket goes in as the standard input and is
  // copied to the output from there.
  DetachedSpawnSettings spawn(ends[1]);
  posix_spawn_file_actions_adddup2(&spawn.actions, STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_addchdir_np(&spawn.actions, "/");
  pid_t helper = -1;
  const bool started =
      posix_spawn(&helper, program.c_str(), &spawn.actions, &spawn.attributes, argv.data(), environ) == 0;
  close(ends[1]);
  if (!started) {
    close(ends[0]);
    return;
  }
  ReapWhenEnded(helper);
  channel_ = ends[0];
}

// Closing our end ends the helper's watch, whether the window came or the wait was given up (a cancelled run); the
// reaper collects it then. It is not signalled: it may have ended and been reaped already, and its number could
// belong to another process by now.
FirstWindowWatch::~FirstWindowWatch() {
  if (channel_ >= 0) close(channel_);
}

bool FirstWindowWatch::Mapped() {
  if (mapped_ || channel_ < 0) return mapped_;
  char buffer[64];
  const ssize_t count = read(channel_, buffer, sizeof buffer);
  if (count > 0) mapped_ = true;
  return mapped_;
}
