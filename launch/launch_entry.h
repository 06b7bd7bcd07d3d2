// One launch entry and its item text: the line a list item and a Start File hold.
//
// The item text is Command, Folder, ShowMode and Flags (in decimal), separated by single EntrySeparator bytes,
// with no quoting. Texts are byte strings; nothing here assumes UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr char kEntrySeparator = static_cast<char>(254);  // byte 0xFE, which UTF-8 text never contains
constexpr std::int32_t EntryChecked = 0x400000;
constexpr std::size_t CommandCapacity = 299, FolderCapacity = 254, ShowModeCapacity = 4;

struct LaunchEntry {
  std::string Command;  // at most CommandCapacity bytes
  std::string Folder;   // at most FolderCapacity bytes
  char EntrySeparator = kEntrySeparator;
  std::string ShowMode = "0";  // at most ShowModeCapacity bytes; only the first byte means anything
  std::int32_t Flags = 0;
};

// Parses an item text into entry, using entry.EntrySeparator. Folder becomes "" and ShowMode "0" unless the text
// has those fields; Flags becomes 0 unless the text has a flags field (three separators). A field longer than its
// capacity is cut to the capacity, so a join after a split is stable for any text. Flags are read with
// ParseFlagsNumber (below), so bytes after the flags number, further separators included, are dropped.
void SplitEntry(LaunchEntry& entry, std::string_view text);

// The item text of entry, flags in canonical decimal. Fields are written as they are.
std::string JoinEntry(const LaunchEntry& entry);

// The fields of an item text, in their order.
enum class EntryField { Command, Folder, ShowMode, Flags };

// `text` with one field replaced by `value` and the bytes of the others kept as they are, beyond a capacity or
// not in the program's own form: a change the user makes to one field leaves the rest of the entry alone. The
// flags field is all that follows the third separator. Fields the text lacks are written as JoinEntry writes
// them for an entry that has none ("" for the folder, "0" for the show mode and the flags).
std::string ReplaceEntryField(std::string_view text, EntryField field, std::string_view value,
                              char separator = kEntrySeparator);

// A new entry made from a file path: Command is the whole path, leading blanks included; Folder is
// FolderOfPath(path), whatever its length; ShowMode "0". Flags are left alone. Callers refuse a path for which
// PathFitsEntry is false before calling this, so that no field goes beyond its capacity.
void SetEntryFromPath(LaunchEntry& entry, std::string_view path);

// Whether an entry made from path keeps its Command and Folder within their capacities.
bool PathFitsEntry(std::string_view path);

// The drive and directory part of path: everything up to and including the last '/' or '\\'. Leading blanks
// (spaces and tabs) are skipped first, as the DOS path splitter did. With no separator, a leading drive letter and
// colon ("C:") is the folder; a bare name gives "". All of the path is examined and nothing is cut.
std::string FolderOfPath(std::string_view path);

// The one reader of the flags field, the fourth field of an item text: drawing the check mark, starting, the start
// options and the check-mark edits all read an entry's flags through it.
//
// The field is read as a signed decimal number: leading white space, an optional sign, digits up to the first other
// byte; no digits read as 0, and whatever follows the number, further separators and fields included, is ignored.
// The value is the number's own low 32 bits (two's complement), so each bit of it, EntryChecked included, is that
// bit of the number as written, however many digits it has. A number outside the signed 32-bit range is none that
// this program writes: it carries no start options (their bits read as 0), whatever its digits.
std::int32_t ParseFlagsNumber(std::string_view field);

// The flags of an item text read as above from all that follows its third separator; 0 for a text with fewer
// than three separators, which has no flags field.
std::int32_t ItemFlags(std::string_view text, char separator = kEntrySeparator);

// Whether the item's flags have EntryChecked: the item is drawn checked, and "Start all" and --run start it.
bool ItemChecked(std::string_view text, char separator = kEntrySeparator);

// The show mode's row in the table of show modes (platform/base/show_modes.h), which is its index in the "Start
// as" box: first byte '1' -> 1, '2' -> 2, anything else -> 0.
int ComboIndexForShowMode(std::string_view showMode);

// The stored show mode of box index 0, 1, 2 -> "0", "1", "2". Any other index (no selection is -1) gives "", which
// means "leave ShowMode unchanged": callers must not store the empty result.
std::string ShowModeForComboIndex(int index);

// The show command for starting: first byte '1' -> SW_MINIMIZE, '2' -> SW_SHOWMAXIMIZED, else SW_SHOWNORMAL.
int ShowCommandForShowMode(std::string_view showMode);
