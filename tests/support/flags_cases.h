// Flags fields that the list's drawing and the start once read differently, with what each must mean everywhere:
// whether the entry is drawn checked (and so starts) and which start options it asks for. The reader's unit
// table, the check list's pixels and a real run all go through these rows.
#pragma once

#include <string>
#include <vector>

#include "launch/entry_options.h"
#include "launch/launch_entry.h"

namespace test_support {

struct FlagsCase {
  const char* name;
  // All that follows the third separator, '|' standing for the separator byte.
  std::string field;
  bool checked;
  EntryOptions options;
};

inline const std::vector<FlagsCase>& FlagsCases() {
  static const std::vector<FlagsCase> cases = {
      {"checked", "4194304", true, {}},
      {"checked, one second before", "4194305", true, {1, 0, false}},
      {"unchecked", "0", false, {}},
      {"minus one", "-1", true, {}},
      {"one past the largest", "2147483648", false, {}},
      {"two to the 32", "4294967296", false, {}},
      // Bit 22 of the number is set; its low bits would ask for every option at its most.
      {"checked beyond 32 bits", "4299161855", true, {}},
      {"one past the smallest", "-2147483649", true, {}},
      {"extra fields after a checked one", "4194304|EXTRA|MORE", true, {}},
      {"extra checked field after an unchecked one", "0|4194304", false, {}},
  };
  return cases;
}

// The item text of a row: `command` from /tmp, shown normally, with the row's flags field.
inline std::string FlagsCaseItem(const std::string& command, const FlagsCase& c) {
  std::string text = command + "|/tmp|0|" + c.field;
  for (char& ch : text)
    if (ch == '|') ch = kEntrySeparator;
  return text;
}

}  // namespace test_support
