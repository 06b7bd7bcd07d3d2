#include "launch/launch_entry.h"

#include "launch/entry_options.h"
#include "platform/base/show_modes.h"
#include "platform/base/text.h"
#include "platform/base/wintypes.h"

namespace {

constexpr auto npos = std::string_view::npos;

// Into the field's own buffer: "Start all" splits every item into the same entry.
void Clip(std::string& field, std::string_view text, std::size_t capacity) { field.assign(text.substr(0, capacity)); }

// Range tests work for any char value, whereas std::isdigit is undefined for the negative values
// that high bytes take where char is signed.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// The text must not view the entry's own strings, because they are overwritten while later fields
// are still being read. With | as separator, "a.exe|C:\|1|4194304" gives ShowMode "1" and Flags
// 0x400000, a checked entry.
void SplitEntry(LaunchEntry& entry, std::string_view text) {
  const char separator = entry.EntrySeparator;
  entry.Folder.clear();
  entry.ShowMode = "0";
  // A text without a flags field has no flags; keeping the previous entry's would check an unchecked item.
  entry.Flags = 0;

  const std::size_t first = text.find(separator);
  Clip(entry.Command, text.substr(0, first), CommandCapacity);
  if (first == npos) return;
  text.remove_prefix(first + 1);

  const std::size_t second = text.find(separator);
  Clip(entry.Folder, text.substr(0, second), FolderCapacity);
  if (second == npos) return;
  text.remove_prefix(second + 1);

  const std::size_t third = text.find(separator);
  Clip(entry.ShowMode, text.substr(0, third), ShowModeCapacity);
  if (third == npos) return;
  entry.Flags = ParseFlagsNumber(text.substr(third + 1));
}

std::string JoinEntry(const LaunchEntry& entry) {
  const std::string flags = std::to_string(entry.Flags);
  std::string text;
  text.reserve(entry.Command.size() + entry.Folder.size() + entry.ShowMode.size() + flags.size() + 3);
  text += entry.Command;
  text += entry.EntrySeparator;
  text += entry.Folder;
  text += entry.EntrySeparator;
  text += entry.ShowMode;
  text += entry.EntrySeparator;
  text += flags;
  return text;
}

std::string ReplaceEntryField(std::string_view text, EntryField field, std::string_view value, char separator) {
  constexpr std::size_t kFields = 4;
  // A text that ends early leaves these defaults in place: setting the flags of "a" to 5 gives
  // "a||0|5", with | as separator.
  std::string_view fields[kFields] = {{}, {}, "0", "0"};
  for (std::size_t i = 0; i < kFields; ++i) {
    // The last field is not searched for a separator, so it takes the whole rest of the text.
    const std::size_t end = i + 1 < kFields ? text.find(separator) : npos;
    fields[i] = text.substr(0, end);
    if (end == npos) break;
    text.remove_prefix(end + 1);
  }
  fields[static_cast<std::size_t>(field)] = value;
  std::string joined(fields[0]);
  for (std::size_t i = 1; i < kFields; ++i) {
    joined += separator;
    joined += fields[i];
  }
  return joined;
}

void SetEntryFromPath(LaunchEntry& entry, std::string_view path) {
  entry.Command = std::string(path);
  entry.Folder = FolderOfPath(path);
  entry.ShowMode = "0";
}

bool PathFitsEntry(std::string_view path) {
  return path.size() <= CommandCapacity && FolderOfPath(path).size() <= FolderCapacity;
}

std::string FolderOfPath(std::string_view path) {
  const std::size_t start = path.find_first_not_of(" \t");
  if (start == npos) return {};
  path.remove_prefix(start);
  // With a separator, "C:\Apps\x.exe" gives "C:\Apps\"; without one, "C:x.exe" gives "C:" and
  // "x.exe" gives nothing.
  const std::size_t last = path.find_last_of("/\\");
  if (last != npos) return std::string(path.substr(0, last + 1));
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') return std::string(path.substr(0, 2));
  return {};
}

std::int32_t ParseFlagsNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && IsCSpace(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  // The low 32 bits grow with unsigned wrap-around, which keeps them exact for any number of digits; the
  // magnitude is followed only as far as it takes to tell whether the number fits.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  std::uint32_t low = 0;
  std::uint64_t magnitude = 0;
  bool fits = true;
  for (; i < field.size() && IsDigit(field[i]); ++i) {
    const auto digit = static_cast<std::uint32_t>(field[i] - '0');
    low = low * 10 + digit;
    if (fits) {
      magnitude = magnitude * 10 + digit;
      fits = magnitude <= limit;
    }
  }
  std::uint32_t bits = negative ? 0u - low : low;
  if (!fits) bits &= ~static_cast<std::uint32_t>(EntryDelayMask | EntryWindowWaitMask | EntrySkipIfRunning);
  return static_cast<std::int32_t>(bits);
}

std::int32_t ItemFlags(std::string_view text, char separator) {
  for (int field = 0; field < 3; ++field) {
    const std::size_t end = text.find(separator);
    if (end == npos) return 0;
    text.remove_prefix(end + 1);
  }
  return ParseFlagsNumber(text);
}

bool ItemChecked(std::string_view text, char separator) { return (ItemFlags(text, separator) & EntryChecked) != 0; }

int ComboIndexForShowMode(std::string_view showMode) { return ShowModeRow(showMode); }

std::string ShowModeForComboIndex(int index) {
  if (index < 0 || index >= kShowModeCount) return {};
  return std::string(1, kShowModes[index].stored);
}

int ShowCommandForShowMode(std::string_view showMode) { return kShowModes[ShowModeRow(showMode)].showCommand; }
