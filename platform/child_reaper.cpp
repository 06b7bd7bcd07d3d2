#include "platform/child_reaper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Through syscall(): the C library's own wrapper is newer than some systems we run on.
int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  return -1;
#endif
}

// One thread sleeps in poll() on a pidfd per child and an eventfd that announces new children. Where the kernel
// has no pidfds it looks in every 100 ms instead.
class ChildReaper {
 public:
  static ChildReaper& Instance() {
    // Never destroyed: its thread runs until the process ends.
    static ChildReaper* const instance = [] {
      auto* reaper = new ChildReaper;
      std::thread(&ChildReaper::Run, reaper).detach();
      return reaper;
    }();
    return *instance;
  }

  void Add(pid_t pid) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      arrived_.push_back(pid);
    }
    const uint64_t one = 1;
    if (wake_ >= 0) {
      [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    }
  }

 private:
  struct Child {
    pid_t pid;
    int pidfd;  // -1 where the kernel offers none
  };

  ChildReaper() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  void Run() {
    std::vector<Child> children;
    std::vector<pollfd> watched;
    for (;;) {
      TakeArrivals(children);
      std::erase_if(children, [](const Child& child) { return Reaped(child); });

      watched.clear();
      bool polling = false;
      if (wake_ >= 0) watched.push_back({wake_, POLLIN, 0});
      for (const Child& child : children) {
        if (child.pidfd >= 0)
          watched.push_back({child.pidfd, POLLIN, 0});
        else
          polling = true;
      }
      const int timeout = polling || wake_ < 0 ? 100 : -1;
      if (poll(watched.data(), watched.size(), timeout) > 0 && wake_ >= 0 && (watched[0].revents & POLLIN)) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
      }
    }
  }

  void TakeArrivals(std::vector<Child>& children) {
    std::vector<pid_t> arrived;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      arrived.swap(arrived_);
    }
    for (const pid_t pid : arrived) children.push_back({pid, OpenPidfd(pid)});
  }

  static bool Reaped(const Child& child) {
    int status = 0;
    pid_t result;
    do {
      result = waitpid(child.pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD: someone else collected it; nothing is left to wait for either way.
    const bool gone = result == child.pid || (result < 0 && errno == ECHILD);
    if (gone && child.pidfd >= 0) close(child.pidfd);
    return gone;
  }

  const int wake_;
  std::mutex mutex_;
  std::vector<pid_t> arrived_;
};

}  // namespace

void ReapWhenEnded(pid_t pid) {
  if (pid > 0) ChildReaper::Instance().Add(pid);
}
