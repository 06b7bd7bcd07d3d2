/*
 * Checks the text form of a launch entry: four fields, command, folder, show mode and flags,
 * joined by a separator byte. Most tests split a text into a LaunchEntry, compare its fields and
 * join it again, which must give a canonical text that further rounds leave alone. Others read the
 * flags or replace one field directly in the text, where nothing may be cut or rewritten, and the
 * last ones derive an entry from a path. Split and join take the separator from the entry itself,
 * so a different one has to be set before splitting.
 */
#include "launch/launch_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "launch/entry_options.h"
#include "launch/start_plan.h"
#include "platform/base/wintypes.h"
#include "support/flags_cases.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Item texts written with '|' standing for the separator byte, so the tables stay readable.
std::string T(std::string text) {
  // The loop variable must be a reference, since the separators are replaced inside the string.
  // Texts with NUL bytes arrive as a std::string with an explicit length, because a plain literal
  // would end at the first NUL.
  for (char& c : text)
    if (c == '|') c = kEntrySeparator;
  return text;
}

// A record left over from another item; no split may let any of it through.
LaunchEntry StaleEntry() {
  // Every field differs from what an empty text gives, so a field that a split forgets to write
  // shows up. The flags are checked and carry a delay of 17 seconds (0x11).
  LaunchEntry entry;
  entry.Command = "stale command";
  entry.Folder = "/stale/folder/";
  entry.ShowMode = "2";
  entry.Flags = EntryChecked | 0x11;
  return entry;
}

LaunchEntry Split(std::string_view text) {
  LaunchEntry entry;
  SplitEntry(entry, text);
  return entry;
}

std::string Normalize(std::string_view text) { return JoinEntry(Split(text)); }

// Holds for any text, however malformed: fields stay within their capacities, the result does not
// depend on what the entry held before, and one round of split and join reaches a fixed point.
void ExpectCodecInvariants(std::string_view text) {
  const LaunchEntry fresh = Split(text);
  EXPECT_LE(fresh.Command.size(), CommandCapacity);
  EXPECT_LE(fresh.Folder.size(), FolderCapacity);
  EXPECT_LE(fresh.ShowMode.size(), ShowModeCapacity);

  LaunchEntry stale = StaleEntry();
  SplitEntry(stale, text);
  EXPECT_EQ(stale.Command, fresh.Command);
  EXPECT_EQ(stale.Folder, fresh.Folder);
  EXPECT_EQ(stale.ShowMode, fresh.ShowMode);
  EXPECT_EQ(stale.Flags, fresh.Flags);

  // The input itself may not be canonical, so the first join is the reference: 'a|b|0|00012abc'
  // becomes 'a|b|0|12', and only that text has to survive another round unchanged.
  const std::string once = JoinEntry(fresh);
  EXPECT_EQ(Normalize(once), once);
}

// The joined text is kept apart from the input because joining writes all four fields and the
// flags as a plain decimal number.
struct SplitCase {
  const char* name;
  std::string text;
  std::string command, folder, showMode;
  std::int32_t flags;
  std::string joined;
};

const std::vector<SplitCase>& SplitCases() {
  // A missing show mode reads as '0', while one that is present but empty stays empty: compare
  // 'app|/d' with 'app|/d|'. For numbers beyond 32 bits, forty nines have all low 32 bits set, and
  // clearing the 17 option bits (0x1FFFF) leaves 0xFFFE0000, which is -131072. One past the
  // smallest wraps to 0x7FFFFFFF and becomes 0x7FFE0000 in the same way. The largest value still
  // fits, so it keeps its option bits.
  static const std::vector<SplitCase> cases = {
      {"three separators", T("C:\\A.EXE|C:\\|1|4194304"), "C:\\A.EXE", "C:\\", "1", EntryChecked,
       T("C:\\A.EXE|C:\\|1|4194304")},
      {"empty text", "", "", "", "0", 0, T("||0|0")},
      {"no separator", "/usr/bin/xterm -e top", "/usr/bin/xterm -e top", "", "0", 0, T("/usr/bin/xterm -e top||0|0")},
      {"one separator", T("app|/home/u/a b"), "app", "/home/u/a b", "0", 0, T("app|/home/u/a b|0|0")},
      {"two separators, show mode cut to four", T("app|/d|123456"), "app", "/d", "1234", 0, T("app|/d|1234|0")},
      {"two separators, nothing after", T("app|/d|"), "app", "/d", "", 0, T("app|/d||0")},
      {"empty folder", T("app||2|0"), "app", "", "2", 0, T("app||2|0")},
      {"all fields empty", T("|||"), "", "", "", 0, T("|||0")},
      {"show mode cut between separators", T("a|b|01234|5"), "a", "b", "0123", 5, T("a|b|0123|5")},
      {"leading zeros and trailing letters", T("a|b|0|00012abc"), "a", "b", "0", 12, T("a|b|0|12")},
      {"plus sign", T("a|b|0|+5"), "a", "b", "0", 5, T("a|b|0|5")},
      {"minus one is checked", T("a|b|0| \t-1"), "a", "b", "0", -1, T("a|b|0|-1")},
      {"no digits", T("a|b|0|abc"), "a", "b", "0", 0, T("a|b|0|0")},
      {"sign without digits", T("a|b|0|-"), "a", "b", "0", 0, T("a|b|0|0")},
      {"empty flags", T("a|b|0|"), "a", "b", "0", 0, T("a|b|0|0")},
      {"other bits pass through", T("a|b|1|4194305"), "a", "b", "1", EntryChecked | 1, T("a|b|1|4194305")},
      {"extra separators after flags", T("a|b|2|4194304|junk|7"), "a", "b", "2", EntryChecked, T("a|b|2|4194304")},
      // Beyond 32 bits: the number's own low 32 bits, without start options.
      {"forty digits", T("a|b|0|") + std::string(40, '9'), "a", "b", "0", -131072, T("a|b|0|-131072")},
      {"forty digits negative", T("a|b|0|-") + std::string(40, '8'), "a", "b", "0", -954466304, T("a|b|0|-954466304")},
      {"largest", T("a|b|0|2147483647"), "a", "b", "0", kMax, T("a|b|0|2147483647")},
      {"one past largest", T("a|b|0|2147483648"), "a", "b", "0", kMin, T("a|b|0|-2147483648")},
      {"smallest", T("a|b|0|-2147483648"), "a", "b", "0", kMin, T("a|b|0|-2147483648")},
      {"one past smallest", T("a|b|0|-2147483649"), "a", "b", "0", 0x7FFE0000, T("a|b|0|2147352576")},
      {"not UTF-8", T("\x80\xff\xc3|\xe9t\xe9\x01|\xff|4194304"), "\x80\xff\xc3", "\xe9t\xe9\x01", "\xff", EntryChecked,
       T("\x80\xff\xc3|\xe9t\xe9\x01|\xff|4194304")},
      {"NUL bytes are data", T(std::string("a\0b|c\0|0|1", 10)), std::string("a\0b", 3), std::string("c\0", 2), "0", 1,
       T(std::string("a\0b|c\0|0|1", 10))},
  };
  return cases;
}

TEST(SplitEntryTest, FieldsAndCanonicalJoin) {
  for (const SplitCase& c : SplitCases()) {
    SCOPED_TRACE(c.name);
    // Splitting over a filled entry checks that absent fields are reset, not merely left alone.
    LaunchEntry entry = StaleEntry();
    SplitEntry(entry, c.text);
    EXPECT_EQ(entry.Command, c.command);
    EXPECT_EQ(entry.Folder, c.folder);
    EXPECT_EQ(entry.ShowMode, c.showMode);
    EXPECT_EQ(entry.Flags, c.flags);
    EXPECT_EQ(JoinEntry(entry), c.joined);
    ExpectCodecInvariants(c.text);
  }
}

TEST(SplitEntryTest, ChecksFollowTheText) {
  // A text without a flags field must not inherit the checked state of the item split before it.
  LaunchEntry entry;
  // Puts the entry into the checked state that the next text could wrongly inherit.
  SplitEntry(entry, T("checked|/d|0|4194304"));
  EXPECT_EQ(entry.Flags, EntryChecked);
  for (const char* text : {"bare", "one|/d", "two|/d|1"}) {
    SCOPED_TRACE(text);
    SplitEntry(entry, T(text));
    EXPECT_EQ(entry.Flags, 0);
    // The split above has cleared the flags, so the checked state is restored for the next text;
    // otherwise only the first one would test anything.
    SplitEntry(entry, T("checked|/d|0|4194304"));
  }
  // Minus one has all bits set, the checked bit among them.
  EXPECT_NE(Split(T("a|b|0|-1")).Flags & EntryChecked, 0);
}

// One reading of the flags field for everything that uses it: the item's checked state (drawn and started), the
// flags the current entry takes from a split (what a check-mark edit toggles), and the start options.
TEST(FlagsReaderTest, EveryUseReadsTheFourthField) {
  for (const test_support::FlagsCase& c : test_support::FlagsCases()) {
    SCOPED_TRACE(c.name);
    // The command is not empty, so the results below depend on the flags field alone.
    const std::string item = test_support::FlagsCaseItem("prog", c);
    EXPECT_EQ(ItemChecked(item), c.checked);
    // ItemFlags reads the text without building an entry and must still agree with the full split,
    // or an item could be drawn in one state and edited in another.
    EXPECT_EQ(ItemFlags(item), Split(item).Flags);
    EXPECT_EQ((Split(item).Flags & EntryChecked) != 0, c.checked);
    EXPECT_EQ(EntryOptionsOf(ItemFlags(item)), c.options);
    // Options on an unchecked item do not count, because that item is not started.
    EXPECT_EQ(ItemHoldsStartOptions(item), c.checked && c.options.Any());
  }
  // A text without a flags field has none, whatever its last field holds.
  for (const char* text : {"4194304", "a|4194304", "a|b|4194304"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ItemFlags(T(text)), 0);
    EXPECT_FALSE(ItemChecked(T(text)));
  }
  // The readers take the separator as an argument, since a bare text does not say which one it
  // uses.
  EXPECT_TRUE(ItemChecked("a\tb\t0\t4194304", '\t'));
}

TEST(SplitEntryTest, LongestEntryIsKeptWhole) {
  LaunchEntry entry;
  entry.Command = std::string(CommandCapacity, 'c');
  entry.Folder = std::string(FolderCapacity, 'f');
  entry.ShowMode = "2xyz";
  // The smallest value has the longest decimal form, eleven characters with its sign, so the
  // joined text reaches its greatest length.
  entry.Flags = kMin;
  const std::string text = JoinEntry(entry);
  // Both capacities, 4 bytes of show mode, 11 of flags and 3 separators add up to 571, which makes
  // the capacities 553 together. Changing either one alone fails here.
  ASSERT_EQ(text.size(), 571u);

  const LaunchEntry back = Split(text);
  EXPECT_EQ(back.Command, entry.Command);
  EXPECT_EQ(back.Folder, entry.Folder);
  EXPECT_EQ(back.ShowMode, entry.ShowMode);
  EXPECT_EQ(back.Flags, entry.Flags);
  EXPECT_EQ(JoinEntry(back), text);
}

TEST(SplitEntryTest, OverlongFieldsAreCutToTheirCapacity) {
  const std::string huge(10 * 1024 * 1024, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::string command, folder, showMode;
    std::int32_t flags;
  };
  // Each oversized field is cut by itself and the fields after it are still found. Of the long run
  // of sevens only the low 32 bits count, 1908874353; without the 17 option bits that is
  // 1908801536. Reading the flags stops at the first byte that is no digit, so the thousands of
  // separators behind them add nothing.
  const std::vector<Case> cases = {
      {"10 MB command alone", huge, huge.substr(0, CommandCapacity), "", "0", 0},
      {"10 MB command", huge + T("|/d|1|4194304"), huge.substr(0, CommandCapacity), "/d", "1", EntryChecked},
      {"10 MB folder", T("a|") + huge + T("|1|5"), "a", huge.substr(0, FolderCapacity), "1", 5},
      {"10 MB show mode", T("a|b|2") + huge + T("|4194304"), "a", "b", "2xxx", EntryChecked},
      {"10 MB of digits", T("a|b|0|") + std::string(huge.size(), '7'), "a", "b", "0", 1908801536},
      {"command one past capacity", std::string(CommandCapacity + 1, 'c') + T("|f|0|0"),
       std::string(CommandCapacity, 'c'), "f", "0", 0},
      {"thousands of separators", T("a|b|1|4194304") + std::string(5000, kEntrySeparator), "a", "b", "1", EntryChecked},
      {"only separators", std::string(5000, kEntrySeparator), "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LaunchEntry entry = Split(c.text);
    // A plain comparison with the size as its message, because EXPECT_EQ would print megabytes of
    // text on failure.
    EXPECT_TRUE(entry.Command == c.command) << "command of " << entry.Command.size() << " bytes";
    EXPECT_TRUE(entry.Folder == c.folder) << "folder of " << entry.Folder.size() << " bytes";
    EXPECT_EQ(entry.ShowMode, c.showMode);
    EXPECT_EQ(entry.Flags, c.flags);
    ExpectCodecInvariants(c.text);
  }
}

// Joining does not escape anything. The text starts 'ab|cd|/f|', so the folder is read back as the
// show mode, and the entry's own show mode lands in the flags field, where it reads as 0.
TEST(JoinEntryTest, SeparatorTypedIntoCommandMovesTheRestOn) {
  LaunchEntry entry;
  entry.Command = T("ab|cd");
  entry.Folder = "/f";
  const LaunchEntry back = Split(JoinEntry(entry));
  EXPECT_EQ(back.Command, "ab");
  EXPECT_EQ(back.Folder, "cd");
  EXPECT_EQ(back.ShowMode, "/f");
  EXPECT_EQ(back.Flags, 0);
}

TEST(JoinEntryTest, UsesTheEntrysOwnSeparator) {
  LaunchEntry entry;
  // Must come before the split, which looks for this byte. The usual separator inside the command
  // is then ordinary data.
  entry.EntrySeparator = '\t';
  SplitEntry(entry, std::string("a") + kEntrySeparator + "b\t/d\t1\t4194304");
  EXPECT_EQ(entry.Command, std::string("a") + kEntrySeparator + "b");
  EXPECT_EQ(entry.Folder, "/d");
  EXPECT_EQ(entry.ShowMode, "1");
  EXPECT_EQ(entry.Flags, EntryChecked);
  EXPECT_EQ(JoinEntry(entry), std::string("a") + kEntrySeparator + "b\t/d\t1\t4194304");
}

// One field is written; every byte of the others stays, whatever it is, and fields the text lacks come as an empty
// entry's.
TEST(ReplaceEntryFieldTest, ChangesOneFieldAndKeepsTheOthersBytes) {
  // Longer than an entry can hold, so replacing a field by splitting and joining would cut these
  // and fail.
  const std::string longCommand(CommandCapacity + 100, 'c');
  const std::string longFolder(FolderCapacity + 100, 'f');
  struct Case {
    const char* name;
    std::string text;
    EntryField field;
    std::string value, replaced;
  };
  // The flags field reaches to the end of the text, further separators included: replacing it in
  // 'a|/d|0| +4194304xyz|more' drops '|more', while replacing the command keeps it. Only absent
  // fields get defaults: 'bare' grows to 'new||0|0', but the empty fields of '|||||' stay empty.
  const std::vector<Case> cases = {
      {"command of a canonical text", T("a|/d|1|4194304"), EntryField::Command, "b", T("b|/d|1|4194304")},
      {"folder", T("a|/d|1|4194304"), EntryField::Folder, "/e", T("a|/e|1|4194304")},
      {"show mode", T("a|/d|1|4194304"), EntryField::ShowMode, "2", T("a|/d|2|4194304")},
      {"flags", T("a|/d|1|4194304"), EntryField::Flags, "0", T("a|/d|1|0")},
      {"folder beside a command beyond its capacity", longCommand + T("|/d|0|0"), EntryField::Folder, "/e",
       longCommand + T("|/e|0|0")},
      {"command beside a folder beyond its capacity", T("a|") + longFolder + T("|0|0"), EntryField::Command, "b",
       T("b|") + longFolder + T("|0|0")},
      {"command beside odd flags", T("a|/d|0|01"), EntryField::Command, "b", T("b|/d|0|01")},
      {"command beside odd flags and further separators", T("a|/d|0| +4194304xyz|more|"), EntryField::Command, "b",
       T("b|/d|0| +4194304xyz|more|")},
      {"flags field is all after the third separator", T("a|/d|0| +4194304xyz|more"), EntryField::Flags, "0",
       T("a|/d|0|0")},
      {"show mode beyond its capacity beside", T("a|/d|123456|5"), EntryField::Command, "b", T("b|/d|123456|5")},
      {"a long show mode replaced", T("a|/d|123456|5"), EntryField::ShowMode, "0", T("a|/d|0|5")},
      {"bytes that are not UTF-8", T("\x80\xff|\xe9t\xe9|\xff|4194304"), EntryField::Folder, "/e",
       T("\x80\xff|/e|\xff|4194304")},
      {"NUL bytes", T(std::string("a\0b|c\0|0|1", 10)), EntryField::ShowMode, "1", T(std::string("a\0b|c\0|1|1", 10))},
      {"no separator, command", "bare", EntryField::Command, "new", T("new||0|0")},
      {"no separator, flags", "bare", EntryField::Flags, "4194304", T("bare||0|4194304")},
      {"one separator", T("a|/d"), EntryField::ShowMode, "2", T("a|/d|2|0")},
      {"two separators", T("a|/d|7x"), EntryField::Folder, "/e", T("a|/e|7x|0")},
      {"two separators, empty show mode kept", T("a|/d|"), EntryField::Flags, "4194304", T("a|/d||4194304")},
      {"empty text", "", EntryField::Folder, "/e", T("|/e|0|0")},
      {"separators only", T("|||||"), EntryField::Command, "a", T("a|||||")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceEntryField(c.text, c.field, c.value), c.replaced);
  }
  // The fields added at the end are joined with the given separator too.
  EXPECT_EQ(ReplaceEntryField("a\tb", EntryField::Folder, "/e", '\t'), "a\t/e\t0\t0");
}

TEST(ShowModeMappingTest, MapsToComboAndShowCommand) {
  struct Case {
    std::string showMode;
    int comboIndex;
    int showCommand;
  };
  // Only the first byte decides: '12' minimises like '1', while ' 1' and '-1' begin with something
  // else and fall back to the normal window.
  const std::vector<Case> cases = {
      {"0", 0, SW_SHOWNORMAL}, {"1", 1, SW_MINIMIZE},      {"2", 2, SW_SHOWMAXIMIZED},    {"7", 0, SW_SHOWNORMAL},
      {"", 0, SW_SHOWNORMAL},  {"12", 1, SW_MINIMIZE},     {"2abc", 2, SW_SHOWMAXIMIZED}, {" 1", 0, SW_SHOWNORMAL},
      {"3", 0, SW_SHOWNORMAL}, {"\xfe", 0, SW_SHOWNORMAL}, {"-1", 0, SW_SHOWNORMAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("show mode \"" + c.showMode + "\"");
    EXPECT_EQ(ComboIndexForShowMode(c.showMode), c.comboIndex);
    EXPECT_EQ(ShowCommandForShowMode(c.showMode), c.showCommand);
  }
  // Pins the numbers behind the names, since the table above would still pass if a constant
  // changed its value.
  EXPECT_EQ(SW_MINIMIZE, 6);
  EXPECT_EQ(SW_SHOWMAXIMIZED, 3);
  EXPECT_EQ(SW_SHOWNORMAL, 1);
}

TEST(ShowModeMappingTest, ComboIndexWritesShowMode) {
  for (int index = 0; index <= 2; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ShowModeForComboIndex(index), std::to_string(index));
    // Writing a choice and reading it back must select the same line of the combo box.
    EXPECT_EQ(ComboIndexForShowMode(ShowModeForComboIndex(index)), index);
  }
  // No selection, or anything out of range, leaves the entry's show mode as it is.
  for (int index : {-1, 3, kMax, kMin}) EXPECT_EQ(ShowModeForComboIndex(index), "") << index;
}

TEST(EntryPathTest, FolderOfPath) {
  // Longer than FolderCapacity, to show that FolderOfPath returns a folder whole and leaves the
  // limit to its callers.
  const std::string longFolder = "/" + std::string(398, 'd') + "/";
  ASSERT_EQ(longFolder.size(), 400u);
  struct Case {
    std::string path, folder;
  };
  // The result keeps its last separator, and either slash counts. Without a slash, a drive prefix
  // such as 'C:' is the folder, but '1:' is not one because a digit is no drive letter. Leading
  // blanks are skipped.
  const std::vector<Case> cases = {
      {"/usr/bin/app", "/usr/bin/"},
      {"C:\\APPS\\EDIT.EXE", "C:\\APPS\\"},
      {"app", ""},
      {"", ""},
      {"/app", "/"},
      {"dir/", "dir/"},
      {"./a b/c d.txt", "./a b/"},
      {"C:/mixed\\seps/x", "C:/mixed\\seps/"},
      {"C:EDIT.EXE", "C:"},
      {"1:app", ""},
      {"  \t/usr/bin/app", "/usr/bin/"},
      {"   ", ""},
      {" app", ""},
      {"/tmp/\xe9t\xe9/\x80.bin", "/tmp/\xe9t\xe9/"},
      {longFolder + "app", longFolder},
      {"/" + std::string(100, 'a') + "/" + std::string(100, 'b'), "/" + std::string(100, 'a') + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOfPath(c.path), c.folder);
  }
}

TEST(EntryPathTest, SetEntryFromPathKeepsFlagsAndTheWholePath) {
  LaunchEntry entry = StaleEntry();
  // The command keeps its leading blanks although the folder is found past them. The show mode
  // goes from '2' back to '0', and the flags stay, so a checked entry remains checked.
  SetEntryFromPath(entry, "  /usr/bin/app");
  EXPECT_EQ(entry.Command, "  /usr/bin/app");
  EXPECT_EQ(entry.Folder, "/usr/bin/");
  EXPECT_EQ(entry.ShowMode, "0");
  EXPECT_EQ(entry.Flags, StaleEntry().Flags);

  // A path without a folder must clear the one left by the call before.
  SetEntryFromPath(entry, "app");
  EXPECT_EQ(entry.Command, "app");
  EXPECT_EQ(entry.Folder, "");

  const std::string deep = "/" + std::string(200, 'd') + "/" + std::string(80, 'n');
  SetEntryFromPath(entry, deep);
  EXPECT_EQ(entry.Command, deep);
  // The folder is the first slash, 200 letters and the closing slash, 202 bytes.
  EXPECT_EQ(entry.Folder, deep.substr(0, 202));
  EXPECT_EQ(Normalize(JoinEntry(entry)), JoinEntry(entry));
}

TEST(EntryPathTest, PathFitsEntry) {
  struct Case {
    std::string path;
    bool fits;
  };
  // Both limits are inclusive. The folder's closing slash counts, so FolderCapacity - 1 letters
  // just fit and one more does not; those paths are short enough for the command, which leaves the
  // folder to decide.
  const std::vector<Case> cases = {
      {"/usr/bin/app", true},
      {"/" + std::string(CommandCapacity - 1, 'a'), true},
      {"/" + std::string(CommandCapacity, 'a'), false},
      {std::string(FolderCapacity - 1, 'd') + "/app", true},
      {std::string(FolderCapacity, 'd') + "/app", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.size());
    EXPECT_EQ(PathFitsEntry(c.path), c.fits);
  }
}

}  // namespace
