#include "platform/desktop/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;

std::string ErrnoText(int error) { return std::generic_category().message(error) + "."; }

FileReadResult ReadFailure(std::string reason) { return {false, {}, std::move(reason)}; }

FileReadResult TooLarge() {
  return ReadFailure("It is too large (more than " + std::to_string(kMaxWholeFileBytes >> 20) + " MB).");
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

struct TargetResult {
  std::string path;
  std::string error;
};

// The file a save replaces: `path`, or the end of the chain of symbolic links it starts, which need not exist yet.
// Only the last component is followed; the folders on the way are the file system's to resolve.
TargetResult ResolveTarget(std::string path) {
  // As the kernel's own limit on links followed in one path.
  constexpr int kMaxLinks = 40;
  for (int followed = 0;; ++followed) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return {path, {}};
      return {{}, ErrnoText(errno)};
    }
    if (!S_ISLNK(info.st_mode)) return {path, {}};
    if (followed == kMaxLinks) return {{}, ErrnoText(ELOOP)};
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return {{}, ErrnoText(errno)};
    // The link changed under us; read it again.
    if (static_cast<std::size_t>(n) == link.size()) continue;
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
}

// An exclusively created file beside the target, removed again unless it was renamed into place.
struct TemporaryFile {
  int fd = -1;
  std::string path;
  std::string error;
  bool kept = false;

  static TemporaryFile CreateBeside(const std::string& target, mode_t mode) {
    TemporaryFile file;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    // Hidden, and short enough that a name near the file system's limit still leaves room for the suffix.
    const std::string stem = folder + "." + target.substr(slash + 1).substr(0, 200) + ".";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
      file.path = stem + suffix;
      file.fd = open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
      if (file.fd >= 0) return file;
      if (errno != EEXIST) break;
    }
    file.error = ErrnoText(errno);
    file.kept = true;  // nothing of ours to remove
    return file;
  }

  // 0 or the errno of close. On Linux the descriptor is gone after close whatever it returns.
  int Close() {
    const int result = close(fd);
    fd = -1;
    return result == 0 || errno == EINTR ? 0 : errno;
  }
  void Keep() { kept = true; }

  TemporaryFile() = default;
  TemporaryFile(TemporaryFile&& other) noexcept
      : fd(std::exchange(other.fd, -1)),
        path(std::move(other.path)),
        error(std::move(other.error)),
        kept(std::exchange(other.kept, true)) {}
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile() {
    if (fd >= 0) close(fd);
    if (!kept) unlink(path.c_str());
  }
};

}  // namespace

FileReadResult ReadWholeFile(const std::string& path) {
  if (path.empty()) return ReadFailure("No file name was given.");
  // Non-blocking, so that a pipe named by mistake is refused below instead of waiting for a writer.
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ENOENT) return ReadFailure("The file does not exist.");
    return ReadFailure(ErrnoText(error));
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return ReadFailure(ErrnoText(errno));
  if (S_ISDIR(info.st_mode)) return ReadFailure("It is a folder, not a file.");
  if (!S_ISREG(info.st_mode)) return ReadFailure("It is not a regular file.");
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxWholeFileBytes) return TooLarge();

  FileReadResult result{true, {}, {}};
  // The size is only a hint: the file may still grow or shrink while it is read.
  result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == result.bytes.size()) {
      if (filled > kMaxWholeFileBytes) return TooLarge();
      result.bytes.resize(filled + kWriteChunk);
    }
    const ssize_t n = read(file.get(), result.bytes.data() + filled, result.bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadFailure(ErrnoText(errno));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  result.bytes.resize(filled);
  return result;
}

FileWriteResult WriteWholeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return {false, "No file name was given."};
  const TargetResult resolved = ResolveTarget(path);
  if (!resolved.error.empty()) return {false, resolved.error};
  const std::string& target = resolved.path;

  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return {false, ErrnoText(errno)};
  if (exists) {
    if (S_ISDIR(old.st_mode)) return {false, "It is a folder, not a file."};
    if (!S_ISREG(old.st_mode)) return {false, "It is not a regular file."};
    // A file its owner made read-only is not replaced behind that choice.
    if (access(target.c_str(), W_OK) != 0) return {false, ErrnoText(errno)};
  }

  // A new file is created as any program creates one, 0666 less the umask (or the folder's default ACL); the
  // temporary copy of an existing one stays private until it has that file's permissions.
  TemporaryFile temporary = TemporaryFile::CreateBeside(target, exists ? 0600 : 0666);
  if (!temporary.error.empty()) return {false, temporary.error};

  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(at + kWriteChunk, bytes.size());
    while (at < end) {
      const ssize_t n = write(temporary.fd, bytes.data() + at, end - at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return {false, ErrnoText(errno)};
      if (n == 0) return {false, ErrnoText(ENOSPC)};
      // A short write leaves the rest for the next call, which names the reason if there is one.
      at += static_cast<std::size_t>(n);
    }
  }
  if (exists) {
    // Owner and group can only be kept where the user may give them (root, or a group the user is in); the file is
    // the user's own then, as after any program's save, and still has its permissions below. fchown clears the
    // set-id bits, so it comes first.
    const bool otherOwner = old.st_uid != geteuid() || old.st_gid != getegid();
    [[maybe_unused]] const bool ownerKept = otherOwner && fchown(temporary.fd, old.st_uid, old.st_gid) == 0;
    if (fchmod(temporary.fd, old.st_mode & 07777) != 0) return {false, ErrnoText(errno)};
  }
  if (fsync(temporary.fd) != 0) return {false, ErrnoText(errno)};
  if (const int error = temporary.Close(); error != 0) return {false, ErrnoText(error)};
  if (rename(temporary.path.c_str(), target.c_str()) != 0) return {false, ErrnoText(errno)};
  temporary.Keep();

  // Makes the rename itself last through a crash. The new file is in place whatever this says, so a folder that
  // cannot be synced (some file systems refuse it) does not turn a done save into a reported failure.
  Descriptor folder(open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) (void)fsync(folder.get());
  return {true, {}};
}
