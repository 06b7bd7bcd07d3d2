#include "platform/desktop/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/base/translation.h"
#include "platform/desktop/descriptor_p.h"

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;

std::string ErrnoText(int error) { return std::generic_category().message(error) + "."; }

FileReadResult ReadFailure(std::string reason) {
  FileReadResult failed;
  failed.error = std::move(reason);
  return failed;
}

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

// Our temporary files are named ".<file>.tarvo-save-<8 hex digits>" beside the file they are for; a writer holds an
// exclusive lock on its own while it lives, so one nobody holds is a leftover of a save that was killed.
constexpr char kTemporaryMark[] = ".tarvo-save-";
constexpr std::size_t kSuffixDigits = 8;

std::string FolderPrefix(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

std::string NameOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

// Hidden, and short enough that a name near the file system's limit still leaves room for the suffix.
std::string TemporaryName(const std::string& target, unsigned suffix) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08x", suffix);
  return FolderPrefix(target) + "." + NameOf(target).substr(0, 200) + kTemporaryMark + digits;
}

bool IsTemporaryName(const std::string& name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 1) return false;
  const std::string suffix = name.substr(mark + sizeof kTemporaryMark - 1);
  return suffix.size() == kSuffixDigits &&
         std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Removes the temporary files of ours in `folder` that no save holds any more: the user's own regular files of our
// naming whose lock nobody has.
void RemoveStaleTemporaries(const std::string& folder) {
  Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return;
  DIR* listing = fdopendir(dup(dir.get()));
  if (!listing) return;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (!IsTemporaryName(name)) continue;
    Descriptor file(openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
    if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file that was looked at, not one that took its name since.
    struct stat now {};
    if (fstatat(dir.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == info.st_ino &&
        now.st_dev == info.st_dev)
      (void)unlinkat(dir.get(), name.c_str(), 0);
  }
  closedir(listing);
}

// A file beside the target for the new bytes. Where the file system offers it, it has no name until it is
// complete (O_TMPFILE), so a save killed at any moment leaves nothing behind; elsewhere it is created under a name
// of ours, locked, and removed again unless it was renamed into place (or by the next save, after a kill).
struct TemporaryFile {
  int fd = -1;
  std::string path;  // empty while the file has no name
  std::string error;
  bool kept = false;

  static TemporaryFile CreateBeside(const std::string& target, mode_t mode) {
    TemporaryFile file;
    const std::string folder = FolderPrefix(target).empty() ? std::string(".") : FolderPrefix(target);
    // Linking an unnamed file in takes its /proc entry (linkat with AT_EMPTY_PATH needs a privilege).
    if (access("/proc/self/fd", X_OK) == 0) {
      file.fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (file.fd >= 0) {
        file.kept = true;  // nothing named to remove
        (void)flock(file.fd, LOCK_EX);
        return file;
      }
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      file.path = TemporaryName(target, static_cast<unsigned>(random()));
      file.fd = open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
      if (file.fd >= 0) {
        (void)flock(file.fd, LOCK_EX);
        return file;
      }
      if (errno != EEXIST) break;
    }
    file.error = ErrnoText(errno);
    file.path.clear();
    file.kept = true;  // nothing of ours to remove
    return file;
  }

  // Gives an unnamed file a name of ours beside the target, so that it can be renamed over it; 0 or the errno.
  int Name(const std::string& target) {
    if (!path.empty()) return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = TemporaryName(target, static_cast<unsigned>(random()));
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        path = name;
        kept = false;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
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
    if (!kept && !path.empty()) unlink(path.c_str());
    if (fd >= 0) close(fd);
  }
};

// Every byte of `bytes` to `fd` from where it stands; 0 or the errno.
int WriteAll(int fd, std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(at + kWriteChunk, bytes.size());
    while (at < end) {
      const ssize_t n = write(fd, bytes.data() + at, end - at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return ENOSPC;
      // A short write leaves the rest for the next call, which names the reason if there is one.
      at += static_cast<std::size_t>(n);
    }
  }
  return 0;
}

void SyncFolder(const std::string& target) {
  Descriptor folder(open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) (void)fsync(folder.get());
}

// The extended attributes of the file at `path` (ACLs are among them: system.posix_acl_access), as name and value.
std::vector<std::pair<std::string, std::string>> ExtendedAttributes(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string names;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return attributes;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return attributes;
    names.clear();
  }
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty()) continue;
    const ssize_t size = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) continue;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got < 0) continue;
    value.resize(static_cast<std::size_t>(got));
    attributes.emplace_back(name, std::move(value));
  }
  return attributes;
}

// Gives the new file at `fd` the access of the old one: owner, group, mode, then the ACL and the other extended
// attributes. The ACL comes after the mode, as setting it sets the group bits to its mask, exactly as they were;
// a mode set after it would turn the mask into the group bits. Returns whether all of it could be given: owner and
// group only by root or where the user may (the user's own file, a group the user is in), the user's and the
// system's attributes only where the file system keeps them. Security labels that the system's policy refuses to
// copy are left to the policy, which labels the new file itself.
bool CopyAccess(int fd, const std::string& target, const struct stat& old) {
  bool exact = true;
  // fchown clears the set-id bits, so it comes before the mode.
  if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) exact = false;
  if (fchmod(fd, old.st_mode & 07777) != 0) return false;
  for (const auto& [name, value] : ExtendedAttributes(target)) {
    if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) continue;
    const bool policyLabel = name.rfind("security.", 0) == 0 || name.rfind("trusted.", 0) == 0;
    if (!policyLabel) exact = false;
  }
  return exact;
}

// The file that every name of a hard-linked file (or one whose access a new file cannot repeat) sees is written
// where it is. A complete copy of the old bytes lies beside it while that happens, under a name of its own, so a
// crash leaves a whole copy of the old bytes or the new ones, never less; a failure half way writes the old bytes
// back. The copy goes once the new bytes are on disk.
Result WriteInPlace(const std::string& target, const struct stat& old, std::string_view bytes) {
  const FileReadResult before = ReadWholeFile(target);
  if (!before.ok) return {false, before.error};
  const std::string backup = FolderPrefix(target) + "." + NameOf(target).substr(0, 200) + ".tarvo-backup";
  // A copy left by a save that was cut short may be the only whole one; it is the user's to look at first.
  if (struct stat left{}; lstat(backup.c_str(), &left) == 0) {
    return {false, Substitute(Translate("FileAccess",
                                        "An earlier save of this file was cut short; its old content "
                                        "is kept in %1. Move that file away to save again."),
                              {backup})};
  }
  {
    TemporaryFile copy = TemporaryFile::CreateBeside(target, old.st_mode & 0600);
    if (!copy.error.empty()) return {false, copy.error};
    if (const int error = WriteAll(copy.fd, before.bytes); error != 0) return {false, ErrnoText(error)};
    (void)CopyAccess(copy.fd, target, old);
    if (fsync(copy.fd) != 0) return {false, ErrnoText(errno)};
    if (const int error = copy.Name(target); error != 0) return {false, ErrnoText(error)};
    if (rename(copy.path.c_str(), backup.c_str()) != 0) return {false, ErrnoText(errno)};
    copy.Keep();
    SyncFolder(target);
  }
  Descriptor file(open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
  if (file.get() < 0) {
    const int error = errno;
    unlink(backup.c_str());
    return {false, ErrnoText(error)};
  }
  const auto put = [&](std::string_view content) -> int {
    if (lseek(file.get(), 0, SEEK_SET) != 0) return errno;
    if (const int error = WriteAll(file.get(), content); error != 0) return error;
    if (ftruncate(file.get(), static_cast<off_t>(content.size())) != 0) return errno;
    return fsync(file.get()) == 0 ? 0 : errno;
  };
  if (const int error = put(bytes); error != 0) {
    if (put(before.bytes) != 0)
      return {false,
              Substitute(Translate("FileAccess", "%1 The old content is kept in %2."), {ErrnoText(error), backup})};
    unlink(backup.c_str());
    return {false, ErrnoText(error)};
  }
  unlink(backup.c_str());
  SyncFolder(target);
  return {true, {}};
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path) { return ReadWholeFile(path, kMaxWholeFileBytes, {}); }

FileReadResult ReadWholeFile(const std::string& path, std::uintmax_t limit,
                             const std::function<void(int descriptor, const struct stat& info)>& read) {
  const auto tooLarge = [limit] {
    return ReadFailure(
        Substitute(Translate("FileAccess", "It is too large (more than %1 MB)."), {std::to_string(limit >> 20)}));
  };
  if (path.empty()) return ReadFailure(Translate("FileAccess", "No file name was given."));
  // Non-blocking, so that a pipe named by mistake is refused below instead of waiting for a writer.
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ENOENT) return ReadFailure(Translate("FileAccess", kNoSuchFile));
    return ReadFailure(ErrnoText(error));
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return ReadFailure(ErrnoText(errno));
  if (S_ISDIR(info.st_mode)) return ReadFailure(Translate("FileAccess", "It is a folder, not a file."));
  if (!S_ISREG(info.st_mode)) return ReadFailure(Translate("FileAccess", "It is not a regular file."));
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return tooLarge();

  FileReadResult result;
  result.ok = true;
  // The size is only a hint: the file may still grow or shrink while it is read.
  result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == result.bytes.size()) {
      if (filled > limit) return tooLarge();
      result.bytes.resize(filled + kWriteChunk);
    }
    const ssize_t n = ::read(file.get(), result.bytes.data() + filled, result.bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadFailure(ErrnoText(errno));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  result.bytes.resize(filled);
  if (read) read(file.get(), info);
  return result;
}

Result WriteWholeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return {false, Translate("FileAccess", "No file name was given.")};
  const TargetResult resolved = ResolveTarget(path);
  if (!resolved.error.empty()) return {false, resolved.error};
  const std::string& target = resolved.path;

  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return {false, ErrnoText(errno)};
  if (exists) {
    if (S_ISDIR(old.st_mode)) return {false, Translate("FileAccess", "It is a folder, not a file.")};
    if (!S_ISREG(old.st_mode)) return {false, Translate("FileAccess", "It is not a regular file.")};
    // A file its owner made read-only is not replaced behind that choice, by root either (whom access() lets
    // write anything).
    if ((old.st_mode & 0222) == 0) return {false, ErrnoText(EACCES)};
    if (access(target.c_str(), W_OK) != 0) return {false, ErrnoText(errno)};
  }
  RemoveStaleTemporaries(FolderOf(target));
  // Replacing one name of a hard-linked file would part it from the others.
  if (exists && old.st_nlink > 1) return WriteInPlace(target, old, bytes);

  // A new file is created as any program creates one, 0666 less the umask (or the folder's default ACL); the
  // temporary copy of an existing one stays private until it has that file's access.
  TemporaryFile temporary = TemporaryFile::CreateBeside(target, exists ? 0600 : 0666);
  if (!temporary.error.empty()) return {false, temporary.error};
  if (const int error = WriteAll(temporary.fd, bytes); error != 0) return {false, ErrnoText(error)};
  // A file whose access a new file cannot repeat (another user's, say, that this one may write) is written where
  // it is instead, so that nobody's access changes.
  if (exists && !CopyAccess(temporary.fd, target, old)) return WriteInPlace(target, old, bytes);
  if (fsync(temporary.fd) != 0) return {false, ErrnoText(errno)};
  if (const int error = temporary.Name(target); error != 0) return {false, ErrnoText(error)};
  if (const int error = temporary.Close(); error != 0) return {false, ErrnoText(error)};
  if (rename(temporary.path.c_str(), target.c_str()) != 0) return {false, ErrnoText(errno)};
  temporary.Keep();

  // Makes the rename itself last through a crash. The new file is in place whatever this says, so a folder that
  // cannot be synced (some file systems refuse it) does not turn a done save into a reported failure.
  SyncFolder(target);
  return {true, {}};
}
