#include "platform/shell/child_reaper_p.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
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

// One thread waits in epoll on a pidfd per child, so each start and each end costs a constant amount of work
// however many children run. The starting thread puts the child's pidfd into the set itself, so a start does not
// wake the reaper; it wakes when a child ends. Where the kernel has no pidfds the child is handed over through an
// eventfd and looked at every 100 ms.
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
    if (epoll_ >= 0) {
      const int pidfd = OpenPidfd(pid);
      if (pidfd >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = Key(pid, pidfd);
        if (epoll_ctl(epoll_, EPOLL_CTL_ADD, pidfd, &event) == 0) return;
        close(pidfd);
      }
    }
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
  ChildReaper() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), epoll_(epoll_create1(EPOLL_CLOEXEC)) {
    if (wake_ >= 0 && epoll_ >= 0) {
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.u64 = kWakeKey;
      epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    }
  }

  // An event names its child and the child's pidfd, so the reaper keeps no table of its own.
  static uint64_t Key(pid_t pid, int pidfd) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(pid)) << 32) | static_cast<uint32_t>(pidfd);
  }

  void Run() {
    std::vector<pid_t> unwatched;  // children we can only look in on
    std::array<epoll_event, 64> events{};
    for (;;) {
      for (const pid_t pid : TakeArrivals()) unwatched.push_back(pid);
      std::erase_if(unwatched, Reaped);

      const int timeout = !unwatched.empty() || epoll_ < 0 || wake_ < 0 ? 100 : -1;
      if (epoll_ < 0) {
        poll(nullptr, 0, timeout);
        continue;
      }
      const int ready = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout);
      for (int i = 0; i < ready; ++i) {
        const uint64_t key = events[static_cast<std::size_t>(i)].data.u64;
        if (key == kWakeKey) {
          uint64_t count = 0;
          [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
          continue;
        }
        const auto pid = static_cast<pid_t>(key >> 32);
        const auto pidfd = static_cast<int>(key & 0xffffffffu);
        if (!Reaped(pid)) continue;
        // Taken out of the set before it is closed: a child being started holds a copy of our descriptors until
        // its exec, and while it does, closing alone would leave the registration alive. It would fire again
        // and close whatever pidfd had taken the number by then, leaving that child unreaped.
        epoll_ctl(epoll_, EPOLL_CTL_DEL, pidfd, nullptr);
        close(pidfd);
      }
    }
  }

  std::vector<pid_t> TakeArrivals() {
    std::vector<pid_t> arrived;
    const std::lock_guard<std::mutex> lock(mutex_);
    arrived.swap(arrived_);
    return arrived;
  }

  static bool Reaped(pid_t pid) {
    int status = 0;
    pid_t result;
    do {
      result = waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD: someone else collected it; nothing is left to wait for either way.
    return result == pid || (result < 0 && errno == ECHILD);
  }

  static constexpr uint64_t kWakeKey = ~uint64_t{0};

  const int wake_;
  const int epoll_;
  std::mutex mutex_;
  std::vector<pid_t> arrived_;
};

}  // namespace

void ReapWhenEnded(pid_t pid) {
  if (pid > 0) ChildReaper::Instance().Add(pid);
}
