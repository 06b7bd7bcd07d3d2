// Loaded into a program with LD_PRELOAD, makes every open of an unnamed file (O_TMPFILE) fail as on a file system
// that has none (vfat on a USB stick, older NFS), so that a test sees the writer fall back to a named temporary
// file. Each refusal appends a line to the file TARVO_TEST_TMPFILE_REFUSED names.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using OpenCall = int (*)(const char*, int, ...);
using OpenAtCall = int (*)(int, const char*, int, ...);

bool Unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

bool TakesMode(int flags) { return (flags & O_CREAT) != 0 || Unnamed(flags); }

int Refuse() {
  static const auto real = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, "open"));
  if (const char* note = std::getenv("TARVO_TEST_TMPFILE_REFUSED"); note && *note) {
    const int fd = real(note, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      (void)!write(fd, "refused\n", 8);
      close(fd);
    }
  }
  errno = EOPNOTSUPP;
  return -1;
}

mode_t ModeOf(int flags, va_list& rest) { return TakesMode(flags) ? static_cast<mode_t>(va_arg(rest, int)) : 0; }

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  static const auto real = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, "open"));
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = ModeOf(flags, rest);
  va_end(rest);
  return Unnamed(flags) ? Refuse() : real(path, flags, mode);
}

// The same call under its large-file name, which is the same function on 64-bit systems.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" int openat(int dir, const char* path, int flags, ...) {
  static const auto real = reinterpret_cast<OpenAtCall>(dlsym(RTLD_NEXT, "openat"));
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = ModeOf(flags, rest);
  va_end(rest);
  return Unnamed(flags) ? Refuse() : real(dir, path, flags, mode);
}
