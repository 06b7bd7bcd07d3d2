// The start options an entry carries in spare bits of its flags: a wait before it starts, a wait for its window
// before the next entry, and skipping it when its program already runs. Readers of the Start File pass these bits
// through, so a file with options stays a plain list for them. A negative flags value (as other writers may leave,
// -1 above all) carries no options: its bits are no settings of ours. Nor does a flags number beyond 32 bits, whose
// option bits the item reader (ParseFlagsNumber) already reads as 0.
#pragma once

#include <cstdint>

constexpr std::int32_t EntryDelayMask = 0xFF;         // seconds to wait before the entry starts
constexpr std::int32_t EntryWindowWaitMask = 0xFF00;  // seconds to wait at most for its window
constexpr std::int32_t EntrySkipIfRunning = 0x10000;  // not started when its program already runs
constexpr int EntryOptionSecondsMax = 255;

struct EntryOptions {
  int delaySeconds = 0;
  int windowWaitSeconds = 0;
  bool skipIfRunning = false;

  bool Any() const { return delaySeconds > 0 || windowWaitSeconds > 0 || skipIfRunning; }
  bool operator==(const EntryOptions&) const = default;
};

// The options `flags` carries; none for a negative value.
EntryOptions EntryOptionsOf(std::int32_t flags);

// `flags` with the option bits set from `options` (seconds clamped to 0..255) and every other bit as it was. A
// negative value first becomes its plain form (EntryChecked when that bit is set, else 0); it stays as it is when
// `options` holds none.
std::int32_t WithEntryOptions(std::int32_t flags, const EntryOptions& options);
