// The bytes of a Start File: an optional "AutoRun" line and one line per list item, CR LF between lines.
//
// Lines are byte strings kept exactly as they are (the 0xFE entry separator, NUL bytes, any encoding). A line ends
// at LF only; the LF and one CR just before it are removed. A CR anywhere else, a lone CR at the end of the file
// included, is an ordinary byte of its line, as it is for the text-mode streams of the platform the format comes
// from: a file with CR-only breaks is one long line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kAutoRunLine = "AutoRun";
// Lines of this many bytes or fewer are not entries: they are skipped when reading and not written.
inline constexpr std::size_t kMaxSkippedLine = 4;

struct StartFileContent {
  // The file holds a line that is exactly "AutoRun", anywhere.
  bool autoRun = false;
  // Every other line longer than kMaxSkippedLine bytes, whole, in file order.
  std::vector<std::string> lines;
};

StartFileContent ParseStartFile(std::string_view bytes);

// Calls `entry` with each line that ParseStartFile keeps, in file order, without copying it; returns whether the
// file holds the "AutoRun" line.
bool ForEachStartFileEntry(std::string_view bytes, const std::function<void(std::string_view line)>& entry);

// "AutoRun" CR LF first when `autoRun`, then the items with CR LF between two consecutive ones and none after the
// last. An item of kMaxSkippedLine bytes or fewer is left out, the break after it is not.
std::string FormatStartFile(bool autoRun, const std::vector<std::string>& items);
