// Xvfb -displayfd takes the lowest display number that has no lock file yet; servers started at the same moment
// by tests running in parallel can pick the same number, and all but one then fail. Holding this lock from
// starting the server until it has told its number keeps the starts apart.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class XvfbStartLock {
 public:
  XvfbStartLock() : fd_(open("/tmp/tarvo-tests-xvfb.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  XvfbStartLock(const XvfbStartLock&) = delete;
  XvfbStartLock& operator=(const XvfbStartLock&) = delete;
  ~XvfbStartLock() {
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_;
};
