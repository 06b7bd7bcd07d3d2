#include "platform/desktop/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>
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

std::chrono::milliseconds SlowSavePause() {
  const char* value = std::getenv("TARVO_SLOW_SAVE_MS");
  return std::chrono::milliseconds(value ? std::strtol(value, nullptr, 10) : 0);
}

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
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  // Qt names files by text; a path whose bytes do not survive the round trip would be written under another name.
  if (QFile::encodeName(name).toStdString() != path) {
    return {false, "Files whose names are not UTF-8 text cannot be saved; choose another name with \"Save as...\"."};
  }

  // Follows a symbolic link to its target, writes a temporary file beside the target and renames it over the target
  // on commit, with the target's permissions.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return {false, file.errorString().toStdString() + "."};

  const auto pause = SlowSavePause();
  for (std::size_t at = 0; at < bytes.size(); at += kWriteChunk) {
    const std::size_t size = std::min(kWriteChunk, bytes.size() - at);
    if (file.write(bytes.data() + at, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
      const std::string reason = file.errorString().toStdString();
      file.cancelWriting();
      return {false, reason + "."};
    }
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  if (!file.commit()) return {false, file.errorString().toStdString() + "."};
  return {true, {}};
}
