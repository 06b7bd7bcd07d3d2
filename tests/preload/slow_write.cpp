// Loaded into a program with LD_PRELOAD, makes each write of 4 KiB or more to a regular file take
// TARVO_TEST_WRITE_PAUSE_MS milliseconds longer, so that a test can stop a long save half way.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);

std::chrono::milliseconds Pause() {
  static const std::chrono::milliseconds pause = [] {
    const char* value = std::getenv("TARVO_TEST_WRITE_PAUSE_MS");
    return std::chrono::milliseconds(value ? std::strtol(value, nullptr, 10) : 0);
  }();
  return pause;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
  const ssize_t written = real(fd, data, size);
  struct stat info {};
  if (written >= 4096 && Pause().count() > 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    std::this_thread::sleep_for(Pause());
  return written;
}
