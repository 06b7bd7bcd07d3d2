#include "platform/desktop/file_stamp.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <functional>

#include "platform/desktop/atomic_file.h"

namespace {

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(time.tv_nsec);
}

// File times come from a coarse clock: a write in the same few milliseconds as the stamp can leave them as they
// were. A stamp that recent cannot vouch for the bytes by its times alone.
constexpr std::int64_t kTimeGrainNs = 2'000'000'000;

bool Recent(std::int64_t ns) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now) - ns < kTimeGrainNs;
}

std::uint64_t HashOf(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

}  // namespace

FileStamp StampFile(const std::string& path, std::string_view bytes) {
  FileStamp stamp;
  stamp.size = bytes.size();
  stamp.contentHash = HashOf(bytes);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.modifiedNs = Nanoseconds(info.st_mtim);
  stamp.changedNs = Nanoseconds(info.st_ctim);
  // A size other than the bytes' means someone wrote in between; then only the bytes can tell later.
  stamp.attributesMatch =
      static_cast<std::uint64_t>(info.st_size) == stamp.size && !Recent(stamp.modifiedNs) && !Recent(stamp.changedNs);
  return stamp;
}

FileSinceStamp CompareWithStamp(const std::string& path, const FileStamp& stamp) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileSinceStamp::Gone : FileSinceStamp::Changed;
  }
  if (stamp.attributesMatch && static_cast<std::uint64_t>(info.st_dev) == stamp.device &&
      static_cast<std::uint64_t>(info.st_ino) == stamp.inode &&
      static_cast<std::uint64_t>(info.st_size) == stamp.size && Nanoseconds(info.st_mtim) == stamp.modifiedNs &&
      Nanoseconds(info.st_ctim) == stamp.changedNs) {
    return FileSinceStamp::Unchanged;
  }
  if (static_cast<std::uint64_t>(info.st_size) != stamp.size) return FileSinceStamp::Changed;
  const FileReadResult now = ReadWholeFile(path);
  if (!now.ok) return FileSinceStamp::Changed;
  return now.bytes.size() == stamp.size && HashOf(now.bytes) == stamp.contentHash ? FileSinceStamp::Unchanged
                                                                                  : FileSinceStamp::Changed;
}
