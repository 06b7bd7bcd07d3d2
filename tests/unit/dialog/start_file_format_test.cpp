/*
 * Checks ParseStartFile and FormatStartFile, which turn the bytes of a Start File into an AutoRun
 * flag plus entry lines and back again. Two tables test each direction by itself, comparing exact
 * bytes. The round trip tests then chain both: some files must come back unchanged, others come
 * back in a normal form, and random input must parse to the same content after one save.
 */
#include "dialog/start_file_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Lines written with '|' standing for the 0xFE separator byte, so the tables stay readable.
std::string T(std::string text) {
  // Writing the byte as an escape inside the text would be fragile, since a hex escape swallows
  // following hex digits: "\xfeb" is one escape, not two characters. As a result no text passed
  // through here can hold a real '|'.
  for (char& c : text)
    if (c == '|') c = '\xfe';
  return text;
}

// 300 + 1 + 296 + 4 gives 601 bytes, well past the 531 named in the table below.
const std::string kLong600 = std::string(300, 'a') + T("|") + std::string(296, 'b') + T("|0|0");

struct ParseCase {
  const char* name;
  std::string bytes;
  bool autoRun;
  std::vector<std::string> lines;
};

class ParseStartFileTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseStartFileTest, ReadsMarkAndEntryLines) {
  const StartFileContent content = ParseStartFile(GetParam().bytes);
  EXPECT_EQ(content.autoRun, GetParam().autoRun);
  EXPECT_EQ(content.lines, GetParam().lines);
}

// The mark counts only when the whole line equals "AutoRun" after its LF and one CR before it are
// removed, so "AutoRun\r\r\n" leaves the entry "AutoRun\r". Lines of up to four bytes are dropped:
// "abcd" vanishes and "abcde" stays. Rows with NUL bytes need the s suffix, because a plain
// literal would end at the first NUL.
const std::vector<ParseCase> kParseCases = {
    {"empty_file", "", false, {}},
    {"only_autorun", "AutoRun", true, {}},
    {"only_autorun_line", "AutoRun\r\n", true, {}},
    {"autorun_in_the_middle", T("a|b|0|0\r\nAutoRun\r\nc|d|1|4194304"), true, {T("a|b|0|0"), T("c|d|1|4194304")}},
    {"autorun_last_and_twice", T("AutoRun\r\na|b|0|0\r\nAutoRun"), true, {T("a|b|0|0")}},
    {"near_autoruns_are_entries",
     "autorun\r\nAutoRun \r\n AutoRun\r\nAUTORUN\r\nAutoRunX",
     false,
     {"autorun", "AutoRun ", " AutoRun", "AUTORUN", "AutoRunX"}},
    {"empty_and_short_lines_vanish", "\r\n\r\nx\r\nab\r\nabc\r\nabcd\r\nabcde\r\n\r\n", false, {"abcde"}},
    {"percent_unchanged", T("%HOME%/run %1|%TMP%|0|0"), false, {T("%HOME%/run %1|%TMP%|0|0")}},
    {"line_over_531_bytes_is_one_entry", kLong600 + "\r\n" + kLong600, false, {kLong600, kLong600}},
    {"nul_bytes_kept", "ab\0cd\r\nAutoRun\0\r\n\0\0\0\0\0"s, false, {"ab\0cd"s, "AutoRun\0"s, "\0\0\0\0\0"s}},
    {"lf_only_breaks", "first\nsecond\nAutoRun\nthird\n", true, {"first", "second", "third"}},
    {"cr_only_breaks_are_one_line", "first\rsecond\rAutoRun\r", false, {"first\rsecond\rAutoRun\r"}},
    {"one_cr_before_lf_removed", "entry\r\r\nAutoRun\r\r\n", false, {"entry\r", "AutoRun\r"}},
    {"cr_at_end_of_file_kept", "AutoRun\r", false, {"AutoRun\r"}},
    {"mixed_breaks", "one-lf\ntwo-crlf\r\nthree", false, {"one-lf", "two-crlf", "three"}},
    {"windows_1252_bytes_kept",
     "C:\\B\xdcRO\\\xe4\xf6\xfc.EXE\r\n\x80\x81\x8d\x8f\x90\x9d",
     false,
     {"C:\\B\xdcRO\\\xe4\xf6\xfc.EXE", "\x80\x81\x8d\x8f\x90\x9d"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseStartFileTest, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

struct FormatCase {
  const char* name;
  bool autoRun;
  std::vector<std::string> items;
  std::string bytes;
};

class FormatStartFileTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatStartFileTest, WritesBytes) {
  EXPECT_EQ(FormatStartFile(GetParam().autoRun, GetParam().items), GetParam().bytes);
}

// Breaks stand between items, while the mark brings its own, so an empty list with the mark still
// ends in CR LF. A short item loses its text but not its break: "abcd", "entry", "x" become
// nothing, CR LF, "entry", CR LF, nothing.
const std::vector<FormatCase> kFormatCases = {
    {"empty_list", false, {}, ""},
    {"empty_list_autorun", true, {}, "AutoRun\r\n"},
    {"no_break_after_last", false, {T("a|b|0|0"), T("c|d|2|5")}, T("a|b|0|0\r\nc|d|2|5")},
    {"autorun_first", true, {T("a|b|0|0")}, T("AutoRun\r\na|b|0|0")},
    {"percent_literal", false, {"100%d%s%n%%"}, "100%d%s%n%%"},
    {"short_item_left_out_break_kept", false, {"abcd", "entry", "x"}, "\r\nentry\r\n"},
    {"long_item_whole", false, {kLong600}, kLong600},
};

INSTANTIATE_TEST_SUITE_P(Cases, FormatStartFileTest, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Loading, then saving with the box as loaded.
std::string Resaved(const std::string& bytes) {
  const StartFileContent content = ParseStartFile(bytes);
  return FormatStartFile(content.autoRun, content.lines);
}

// These samples survive unchanged because they are already in the form the writer gives: the mark
// first if present, CR LF breaks, none after the last entry, and no line short enough to be
// skipped. The entry with its first two fields empty has five bytes, just one more than a skipped
// line may have.
TEST(StartFileRoundTrip, FilesOfBothPlatformsComeBackByteForByte) {
  const std::string ours = FormatStartFile(true, {T("/usr/bin/xterm -e top|/home/ana/|0|4194304"),
                                                  T("/opt/Büro Tools/run|/opt/Büro Tools/|2|0"), T("||0|0"), kLong600});
  // As the original platform wrote it: CR LF, DOS paths, Windows-1252 text, unchecked and checked entries.
  const std::string original =
      T("AutoRun\r\nC:\\WINDOWS\\NOTEPAD.EXE C:\\B\xdcRO\\Men\xfc.TXT|C:\\B\xdcRO\\|0|4194304\r\n"
        "C:\\PROGRA~1\\NETSCAPE\\NETSCAPE.EXE|C:\\PROGRA~1\\NETSCAPE\\|1|0\r\nD:\\SPIELE\\\xc4RGER.EXE|D:\\|2|4194304");
  const std::string withoutMark = T("C:\\A.EXE|C:\\|0|0\r\nC:\\B.EXE|C:\\|0|0");
  for (const std::string& bytes : {ours, original, withoutMark}) EXPECT_EQ(Resaved(bytes), bytes);
}

TEST(StartFileRoundTrip, MarkMovesFirstAndSkippedLinesStayAway) {
  EXPECT_EQ(Resaved(T("\r\nab\r\na|b|0|0\r\n\r\nAutoRun\r\nc|d|0|0\r\n")), T("AutoRun\r\na|b|0|0\r\nc|d|0|0"));
  // "one" has three bytes and is dropped, the LF break becomes CR LF, and the break at the end
  // goes.
  EXPECT_EQ(Resaved("one\ntwo-lf\nthree-lf\n"), "two-lf\r\nthree-lf");
}

TEST(StartFileRoundTrip, TenMegabyteLineIsOneEntry) {
  const std::string huge(10 * 1024 * 1024, 'x');
  const StartFileContent content = ParseStartFile(huge + "\r\nAutoRun\r\n" + huge);
  EXPECT_TRUE(content.autoRun);
  ASSERT_EQ(content.lines.size(), 2u);
  EXPECT_EQ(content.lines[0], huge);
  EXPECT_EQ(content.lines[1], huge);
  // Passing false leaves the mark out although the parsed content had it, so only the two entries
  // and the break between them remain.
  EXPECT_EQ(FormatStartFile(false, content.lines), huge + "\r\n" + huge);
}

// Arbitrary bytes: every entry read is longer than four bytes and holds no LF, and what is saved reads back the
// same. Half the rounds are raw bytes, half are made of the pieces a reader trips over.
TEST(StartFileRoundTrip, BinaryGarbageReadsBackStable) {
  const std::string pieces[] = {"AutoRun", "\r\n", "\n", "\r", "\0"s, "\xfe", "a", "abcd", "\x1a"};
  // The fixed seed gives the same generator sequence on each run, so a failure can be repeated
  // with the same build.
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int count = std::uniform_int_distribution<int>(0, 2000)(random);
    for (int i = 0; i < count; ++i) {
      if (round % 2 == 0) {
        // The cast keeps only the low byte of each 32-bit number, so NUL, CR, LF and 0xFE can all
        // turn up.
        bytes += static_cast<char>(random());
      } else {
        bytes += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
      }
    }
    const StartFileContent content = ParseStartFile(bytes);
    for (const std::string& line : content.lines) {
      EXPECT_GT(line.size(), kMaxSkippedLine);
      EXPECT_EQ(line.find('\n'), std::string::npos);
      // The mark has seven bytes, so the length check above would not catch one left among the
      // entries.
      EXPECT_NE(line, kAutoRunLine);
    }
    // Parsed contents are compared rather than bytes, since saving may move the mark, change LF to
    // CR LF and drop short lines. An entry ending in CR also survives: "entry\r" is saved as
    // "entry\r\r\n" before another entry, and reading removes only one CR.
    const StartFileContent again = ParseStartFile(FormatStartFile(content.autoRun, content.lines));
    EXPECT_EQ(again.autoRun, content.autoRun);
    EXPECT_EQ(again.lines, content.lines);
  }
}

}  // namespace
