#include "platform/window_state.h"

#include "platform/detached_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/wintypes.h"

extern char** environ;

namespace {

constexpr const char* kHelperName = "tarvo-showstate";

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Window states can be asked of the window manager only on an X11 desktop; a Wayland session (whose DISPLAY
// serves X11 programs only) leaves window states to the compositor.
bool OnX11Desktop() {
  if (!Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return false;
  const char* session = std::getenv("XDG_SESSION_TYPE");
  return !session || std::strcmp(session, "wayland") != 0;
}

const std::string& HelperBesideProgram() {
  static const std::string path = [] {
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return std::string();
    std::string folder(exe, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    return folder + kHelperName;
  }();
  return path;
}

// TARVO_SHOWSTATE_HELPER names another helper; the tests, whose own executable has none beside it, use it.
std::string HelperPath() {
  const char* chosen = std::getenv("TARVO_SHOWSTATE_HELPER");
  return chosen && *chosen ? std::string(chosen) : HelperBesideProgram();
}

struct HelperStart {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // taken when asked, so a later change of ours does not race the start
};

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The helper gets its own session, the root folder and no descriptors but the standard ones.
pid_t Spawn(HelperStart& start) {
  std::vector<char*> argv = Pointers(start.arguments);
  std::vector<char*> envp = Pointers(start.environment);
  DetachedSpawnSettings spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&spawn.actions, "/");
  pid_t pid = -1;
  if (posix_spawn(&pid, start.program.c_str(), &spawn.actions, &spawn.attributes, argv.data(), envp.data()) != 0) {
    pid = -1;
  }
  return pid;
}

// Starting a process costs the caller well under a millisecond of work but, on a busy machine, several of waiting
// for the new process to be scheduled; "Start all" must not wait that out once per minimised entry. So one thread
// starts the helpers, in the order asked, and reaps them. At exit, helpers still waiting to be started are started
// first: "Start all" ends the launcher right after its last start.
class HelperStarter {
 public:
  static HelperStarter& Instance() {
    // Never destroyed: its thread runs until the process ends, and a forked child must not join it.
    static HelperStarter* const instance = [] {
      auto* starter = new HelperStarter;
      std::thread(&HelperStarter::Run, starter).detach();
      std::atexit([] { Instance().Drain(); });
      return starter;
    }();
    return *instance;
  }

  void Ask(HelperStart start) {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(start));
    wake_.notify_one();
  }

 private:
  HelperStarter() = default;

  void Drain() {
    if (getpid() != owner_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    exiting_ = true;
    wake_.notify_one();
    drained_.wait(lock, [this] { return queue_.empty() && !starting_; });
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      while (!queue_.empty()) {
        HelperStart start = std::move(queue_.front());
        queue_.pop_front();
        starting_ = true;
        lock.unlock();
        const pid_t pid = Spawn(start);
        if (pid > 0) running_.push_back(pid);
        lock.lock();
        starting_ = false;
      }
      if (exiting_) {
        drained_.notify_all();
        return;
      }
      ReapEnded();
      // While helpers run, look in now and then to reap the ones that ended; otherwise sleep until asked.
      const auto asked = [this] { return !queue_.empty() || exiting_; };
      if (running_.empty())
        wake_.wait(lock, asked);
      else
        wake_.wait_for(lock, std::chrono::milliseconds(100), asked);
    }
  }

  void ReapEnded() {
    std::erase_if(running_, [](pid_t pid) {
      int status = 0;
      const pid_t result = waitpid(pid, &status, WNOHANG);
      return result == pid || (result < 0 && errno == ECHILD);
    });
  }

  const pid_t owner_ = getpid();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<HelperStart> queue_;
  bool starting_ = false;
  bool exiting_ = false;
  std::vector<pid_t> running_;  // only the thread touches this
};

}  // namespace

void ApplyShowCommand(long pid, int show, const std::string& startupId) {
  if (show != SW_MINIMIZE && show != SW_SHOWMAXIMIZED) return;
  if (pid < 2 && startupId.empty()) return;
  if (!OnX11Desktop()) return;
  HelperStart start;
  start.program = HelperPath();
  if (start.program.empty() || access(start.program.c_str(), X_OK) != 0) return;

  start.arguments = {kHelperName, std::to_string(pid < 2 ? 0 : pid), std::to_string(show), startupId};
  for (char** entry = environ; *entry; ++entry) start.environment.emplace_back(*entry);
  HelperStarter::Instance().Ask(std::move(start));
}
