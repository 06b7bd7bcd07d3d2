// Whole-file reads and atomic whole-file writes, with failures as values that carry a reason for the user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Larger files are refused rather than read: a list that long is no list a person keeps, and a file named by
// mistake (a disk image, a log) must not eat the memory.
inline constexpr std::uintmax_t kMaxWholeFileBytes = std::uintmax_t{256} << 20;

struct FileReadResult {
  bool ok = false;
  std::string bytes;
  // Why the read failed, in a sentence for a message box; empty when ok.
  std::string error;
};

struct FileWriteResult {
  bool ok = false;
  std::string error;
};

// Reads every byte of the regular file at `path` (symbolic links followed). A missing file, a folder, a device or
// pipe, a file that cannot be read or is larger than kMaxWholeFileBytes gives an error; nothing blocks.
FileReadResult ReadWholeFile(const std::string& path);

// Replaces the file at `path` (the file system's bytes, whatever their encoding) by `bytes` as a whole: the bytes
// go to a temporary file created beside it, which takes the file's place only once every write, the flush to disk
// and the close succeeded, so a failure at any point (a full disk, a crash) leaves the old file as it was, byte for
// byte, and no temporary file behind. The error is the system's reason ("No space left on device."). An existing
// file keeps its permissions (a new one gets 0666 less the umask); a symbolic link stays a link and its target is
// replaced; a file its owner made read-only is not replaced.
FileWriteResult WriteWholeFile(const std::string& path, std::string_view bytes);
