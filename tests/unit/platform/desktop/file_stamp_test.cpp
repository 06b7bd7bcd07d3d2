/*
 * Stamps a file, lets one action change it, and checks whether the comparison reports it as
 * unchanged, changed or gone. The content decides, not the times or the identity of the file: a
 * touch or a replacement by an equal copy counts as unchanged.
 */
#include "platform/desktop/file_stamp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <string>

#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

// What another program does to a stamped file, and what the comparison must make of it. Every file here was
// written just now, within the grain of the file times, where a change can leave the times as they were.
TEST(FileStampTest, TellsAnotherWritersChangeFromATouchOrTheSameBytes) {
  // Split into pieces because a hex escape takes in all hex digits that follow, so "\xfe0" would
  // be read as one escape.
  const std::string bytes =
      "/bin/a\xfe/\xfe"
      "0\xfe"
      "0\r\n";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> act;
    FileSinceStamp expected;
  };
  const Case cases[] = {
      {"left alone", [](const fs::path&) {}, FileSinceStamp::Unchanged},
      {"touched", [](const fs::path& f) { fs::last_write_time(f, fs::file_time_type::clock::now()); },
       FileSinceStamp::Unchanged},
      {"written again with the same bytes", [&](const fs::path& f) { WriteBytes(f, bytes); },
       FileSinceStamp::Unchanged},
      {"replaced by a copy of the same bytes",
       [&](const fs::path& f) {
         WriteBytes(f.string() + ".new", bytes);
         fs::rename(f.string() + ".new", f);
       },
       FileSinceStamp::Unchanged},
      {"a line added", [&](const fs::path& f) { WriteBytes(f, bytes + "/bin/b\r\n"); }, FileSinceStamp::Changed},
      {"one byte other at once, same size",
       [&](const fs::path& f) {
         std::string other = bytes;
         // Turns the "a" of "/bin/a" into "x". The size stays at 14 bytes, so only the bytes
         // themselves can tell.
         other[5] = 'x';
         WriteBytes(f, other);
       },
       FileSinceStamp::Changed},
      {"replaced by a folder",
       [](const fs::path& f) {
         // Something still exists at the path, so this is Changed and not Gone.
         fs::remove(f);
         fs::create_directory(f);
       },
       FileSinceStamp::Changed},
      {"deleted", [](const fs::path& f) { fs::remove(f); }, FileSinceStamp::Gone},
      {"its folder deleted", [](const fs::path& f) { fs::remove_all(f.parent_path()); }, FileSinceStamp::Gone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    // The extra folder gives the last case a parent it can delete without removing the temporary
    // folder itself.
    const fs::path file = fs::path(dir.path().toStdString()) / "in" / "list.STR";
    WriteBytes(file, bytes);
    const FileStamp stamp = StampFile(file.string(), bytes);
    c.act(file);
    EXPECT_EQ(CompareWithStamp(file.string(), stamp), c.expected);
  }
}

}  // namespace
