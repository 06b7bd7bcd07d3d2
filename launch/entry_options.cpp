/*
 * Packs an entry's start options into its flags number and reads them back; both functions rely on
 * the same bit layout and must change together.
 */
#include "launch/entry_options.h"

#include <algorithm>

#include "launch/launch_entry.h"

EntryOptions EntryOptionsOf(std::int32_t flags) {
  if (flags < 0) return {};
  const auto bits = static_cast<std::uint32_t>(flags);
  return {static_cast<int>(bits & EntryDelayMask), static_cast<int>((bits & EntryWindowWaitMask) >> 8),
          (bits & EntrySkipIfRunning) != 0};
}

std::int32_t WithEntryOptions(std::int32_t flags, const EntryOptions& options) {
  if (flags < 0) {
    if (!options.Any()) return flags;
    // For example, -1 has the EntryChecked bit set and becomes 0x400000.
    flags &= EntryChecked;
  }
  // Old option bits go first, as OR alone would merge delays 5 and 2 into 7. Delay 5, window wait
  // 10 and skip turn 0x400000 into 0x410A05.
  auto bits = static_cast<std::uint32_t>(flags) &
              ~static_cast<std::uint32_t>(EntryDelayMask | EntryWindowWaitMask | EntrySkipIfRunning);
  bits |= static_cast<std::uint32_t>(std::clamp(options.delaySeconds, 0, EntryOptionSecondsMax));
  bits |= static_cast<std::uint32_t>(std::clamp(options.windowWaitSeconds, 0, EntryOptionSecondsMax)) << 8;
  if (options.skipIfRunning) bits |= static_cast<std::uint32_t>(EntrySkipIfRunning);
  return static_cast<std::int32_t>(bits);
}
