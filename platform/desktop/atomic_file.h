// Whole-file reads and atomic whole-file writes, with failures as values that carry a reason for the user.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/base/translation.h"

// Larger files are refused rather than read: a list that long is no list a person keeps, and a file named by
// mistake (a disk image, a log) must not eat the memory.
inline constexpr std::uintmax_t kMaxWholeFileBytes = std::uintmax_t{256} << 20;

// The reason a read gives for a file that is not there, which some callers take as no fault.
inline constexpr char kNoSuchFile[] = TARVO_TRANSLATE_NOOP("FileAccess", "The file does not exist.");

// A whole file read: its bytes when ok.
struct FileReadResult : Result {
  std::string bytes;
};

// Reads every byte of the regular file at `path` (symbolic links followed). A missing file, a folder, a device or
// pipe, a file that cannot be read or is larger than kMaxWholeFileBytes gives an error; nothing blocks.
FileReadResult ReadWholeFile(const std::string& path);

// The same read with a limit of the caller's, which also sees the open descriptor and its status once every byte
// is read (before it is closed), so that what it learns of the file is of the very file read.
FileReadResult ReadWholeFile(const std::string& path, std::uintmax_t limit,
                             const std::function<void(int descriptor, const struct stat& info)>& read);

// Replaces the file at `path` (the file system's bytes, whatever their encoding) by `bytes` as a whole: the bytes
// go to a temporary file created beside it (unnamed until complete where the file system offers it), which takes
// the file's place only once every write, the flush to disk and the close succeeded, so a failure at any point (a
// full disk, a crash) leaves the old file as it was, byte for byte, and no temporary file that lasts (a leftover of
// ours from a killed save is removed by the next save into that folder). The error is the system's reason ("No
// space left on device."). An existing file keeps its access exactly: owner, group, mode, ACL and the other
// extended attributes (a new one gets 0666 less the umask); a symbolic link stays a link and its target is
// replaced; a file without any write bit is not replaced, by root either. A file with more than one name, or one
// whose owner or attributes a new file cannot repeat, is written where it is, with a complete copy of its old bytes
// beside it until the new ones are on disk.
Result WriteWholeFile(const std::string& path, std::string_view bytes);
