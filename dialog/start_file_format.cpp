/*
 * Turns the bytes of a Start File into list entries and back. Reading goes through one line
 * splitter that hands out views into the caller's bytes, so these must outlive the visit;
 * ParseStartFile copies the kept lines, while ForEachStartFileEntry leaves that to its callback.
 * Writing builds the whole file in one string.
 */
#include "dialog/start_file_format.h"

#include <cstring>

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Calls `visit` with each line of `bytes`, its LF and a CR before that removed.
template <class Visit>
void ForEachLine(std::string_view bytes, Visit&& visit) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    const void* found = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) : bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (found && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(line);
    // Without a line feed, end is the size and the loop stops. For "ab\r\ncd" start goes 0, 4, 7;
    // a final line feed adds no empty line.
    start = end + 1;
  }
}

// The AutoRun line has 7 bytes, so the length test alone would let it through as an entry.
bool IsEntry(std::string_view line) { return line.size() > kMaxSkippedLine && line != kAutoRunLine; }

}  // namespace

bool ForEachStartFileEntry(std::string_view bytes, const std::function<void(std::string_view line)>& entry) {
  bool autoRun = false;
  ForEachLine(bytes, [&](std::string_view line) {
    if (line == kAutoRunLine) {
      autoRun = true;
    } else if (IsEntry(line)) {
      entry(line);
    }
  });
  return autoRun;
}

StartFileContent ParseStartFile(std::string_view bytes) {
  StartFileContent content;
  // Counted first, so that the list is allocated once however many lines there are and however few are kept.
  std::size_t entries = 0;
  ForEachLine(bytes, [&](std::string_view line) { entries += IsEntry(line); });
  content.lines.reserve(entries);
  content.autoRun = ForEachStartFileEntry(bytes, [&](std::string_view line) { content.lines.emplace_back(line); });
  return content;
}

std::string FormatStartFile(bool autoRun, const std::vector<std::string>& items) {
  // An upper bound, as skipped items and the last break are counted too.
  std::size_t size = autoRun ? kAutoRunLine.size() + kLineBreak.size() : 0;
  for (const std::string& item : items) size += item.size() + kLineBreak.size();

  std::string bytes;
  bytes.reserve(size);
  if (autoRun) {
    bytes += kAutoRunLine;
    bytes += kLineBreak;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].size() > kMaxSkippedLine) bytes += items[i];
    if (i + 1 < items.size()) bytes += kLineBreak;
  }
  return bytes;
}
