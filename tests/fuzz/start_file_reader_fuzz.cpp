// Any bytes as a Start File: the reader keeps every line of more than four bytes as one item, whole and in order,
// finds the "AutoRun" mark exactly when a line is that word, and what it read writes back and reads again the
// same. The expected lines are cut here byte by byte, apart from the reader's own line splitting.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/start_file_format.h"

namespace {

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "start file reader: %s\n", what);
  std::abort();
}

struct Expected {
  bool autoRun = false;
  std::vector<std::string> items;
};

// A line ends at LF, which goes with one CR just before it; the bytes after the last LF are a line of their own
// when there are any, a CR at their end included.
Expected ExpectedContent(std::string_view bytes) {
  Expected expected;
  const auto take = [&](std::string line) {
    if (line == "AutoRun") {
      expected.autoRun = true;
    } else if (line.size() > 4) {
      expected.items.push_back(std::move(line));
    }
  };
  std::string line;
  for (const char c : bytes) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    take(std::move(line));
    line.clear();
  }
  if (!line.empty()) take(std::move(line));
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const StartFileContent content = ParseStartFile(bytes);
  const Expected expected = ExpectedContent(bytes);

  Require(content.autoRun == expected.autoRun, "the AutoRun mark was not read exactly");
  Require(content.lines.size() == expected.items.size(), "a line was lost, split or made up");
  for (std::size_t i = 0; i < content.lines.size(); ++i) {
    Require(content.lines[i] == expected.items[i], "an item differs from its line");
  }

  const StartFileContent again = ParseStartFile(FormatStartFile(content.autoRun, content.lines));
  Require(again.autoRun == content.autoRun, "the AutoRun mark did not survive a save");
  Require(again.lines == content.lines, "the items did not survive a save");
  return 0;
}
