// What a file on disk was at one moment, to tell later whether another program has written it since.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  // Whether the attributes above describe the bytes below; not when the file changed between the read or write
  // and the look at its attributes.
  bool attributesMatch = false;
  std::uint64_t contentHash = 0;
};

// The stamp of the file at `path` (symbolic links followed), which holds `bytes`: those just read from it or
// written to it.
FileStamp StampFile(const std::string& path, std::string_view bytes);

enum class FileSinceStamp {
  // The same file, or a file with the very same bytes (touched, or written again unchanged).
  Unchanged,
  // Other bytes, or a file that cannot be read to tell.
  Changed,
  // No file at the path any more.
  Gone,
};

// How the file at `path` compares with `stamp`, a stamp taken of it earlier. Its bytes are read only when its
// attributes differ.
FileSinceStamp CompareWithStamp(const std::string& path, const FileStamp& stamp);
