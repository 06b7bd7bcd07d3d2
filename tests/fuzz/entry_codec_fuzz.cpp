// Any bytes as an item text: the split keeps every field within capacity and free of the separator, a join after
// a split is stable, the previous record leaks nothing, and the flags read as the low 32 bits of the number strtoll
// reads, with no start options where it does not fit; replacing one field leaves the others as they read.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "launch/entry_options.h"
#include "launch/launch_entry.h"

namespace {

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "entry codec: %s\n", what);
  std::abort();
}

bool FieldsEqual(const LaunchEntry& a, const LaunchEntry& b) {
  return a.Command == b.Command && a.Folder == b.Folder && a.ShowMode == b.ShowMode && a.Flags == b.Flags;
}

void CheckSplitAndJoin(std::string_view text) {
  LaunchEntry entry;
  SplitEntry(entry, text);
  Require(entry.Command.size() <= CommandCapacity, "Command beyond its capacity");
  Require(entry.Folder.size() <= FolderCapacity, "Folder beyond its capacity");
  Require(entry.ShowMode.size() <= ShowModeCapacity, "ShowMode beyond its capacity");
  Require(entry.Command.find(kEntrySeparator) == std::string::npos, "separator in Command");
  Require(entry.Folder.find(kEntrySeparator) == std::string::npos, "separator in Folder");
  Require(entry.ShowMode.find(kEntrySeparator) == std::string::npos, "separator in ShowMode");

  const std::string once = JoinEntry(entry);
  LaunchEntry again;
  SplitEntry(again, once);
  Require(FieldsEqual(again, entry), "split of a joined entry changed a field");
  Require(JoinEntry(again) == once, "join after split is not stable");

  LaunchEntry stale;
  stale.Command = "stale";
  stale.Folder = "/stale/";
  stale.ShowMode = "2";
  stale.Flags = EntryChecked | 1;
  SplitEntry(stale, text);
  Require(FieldsEqual(stale, entry), "the previous record leaked into a split");
}

void CheckFlagsNumber(std::string_view text) {
  // strtoll stops at a NUL byte just as the parser stops at any non-digit.
  const std::string terminated(text);
  errno = 0;
  const long long wide = std::strtoll(terminated.c_str(), nullptr, 10);
  const bool beyond64 = errno == ERANGE;
  const auto flags = static_cast<std::uint32_t>(ParseFlagsNumber(text));
  const bool fits =
      !beyond64 && wide >= std::numeric_limits<std::int32_t>::min() && wide <= std::numeric_limits<std::int32_t>::max();
  const auto optionBits = static_cast<std::uint32_t>(EntryDelayMask | EntryWindowWaitMask | EntrySkipIfRunning);
  if (!fits) Require((flags & optionBits) == 0, "flags beyond 32 bits carry start options");
  if (beyond64) return;
  // The number's own low 32 bits, the option bits cleared where it does not fit.
  const auto low = static_cast<std::uint32_t>(static_cast<unsigned long long>(wide));
  Require(flags == (fits ? low : low & ~optionBits), "flags differ from the low 32 bits of strtoll's number");
}

// One field replaced: it reads as the new value, and every other field reads as it did in the text.
void CheckReplaceField(std::string_view text) {
  LaunchEntry before;
  SplitEntry(before, text);
  for (const EntryField field : {EntryField::Command, EntryField::Folder, EntryField::ShowMode, EntryField::Flags}) {
    const std::string value = field == EntryField::Flags ? "4194305" : "v";
    const std::string replaced = ReplaceEntryField(text, field, value);
    Require(ReplaceEntryField(replaced, field, value) == replaced, "a second replacement changed the text");
    LaunchEntry expected = before;
    switch (field) {
      case EntryField::Command:
        expected.Command = value;
        break;
      case EntryField::Folder:
        expected.Folder = value;
        break;
      case EntryField::ShowMode:
        expected.ShowMode = value;
        break;
      case EntryField::Flags:
        expected.Flags = EntryChecked | 1;
        break;
    }
    LaunchEntry after;
    SplitEntry(after, replaced);
    Require(FieldsEqual(after, expected), "a replacement changed another field");
  }
}

void CheckFolderOfPath(std::string_view path) {
  const std::string folder = FolderOfPath(path);
  if (folder.empty()) return;
  const std::size_t start = path.find_first_not_of(" \t");
  Require(start != std::string_view::npos && path.substr(start, folder.size()) == folder,
          "folder is not the start of the path");
  const char last = folder.back();
  Require(last == '/' || last == '\\' || (folder.size() == 2 && last == ':'), "folder does not end a directory");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckSplitAndJoin(text);
  CheckFlagsNumber(text);
  CheckReplaceField(text);
  CheckFolderOfPath(text);
  return 0;
}
