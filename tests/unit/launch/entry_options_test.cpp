#include "launch/entry_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "launch/launch_entry.h"
#include "launch/start_plan.h"

namespace {

struct OptionBitsCase {
  const char* name;
  std::int32_t flags;
  EntryOptions options;
  // The bits beside the options once options are written: the flags' own, or for a negative value its plain form.
  std::optional<std::int32_t> writtenBase = std::nullopt;
};

void PrintTo(const OptionBitsCase& c, std::ostream* out) { *out << c.name; }

class OptionBitsTest : public testing::TestWithParam<OptionBitsCase> {};

// Each row reads its options from the flags, and writing the same options changes nothing. Writing other options
// keeps every other bit (of a negative value, its plain form), and writing these back then gives the flags again,
// or for a negative value that plain form with these options.
TEST_P(OptionBitsTest, ReadAndWriteOnlyTheirOwnBits) {
  const OptionBitsCase& c = GetParam();
  const auto optionBits = static_cast<std::uint32_t>(EntryDelayMask | EntryWindowWaitMask | EntrySkipIfRunning);
  const std::int32_t base =
      c.writtenBase.value_or(static_cast<std::int32_t>(static_cast<std::uint32_t>(c.flags) & ~optionBits));
  EXPECT_EQ(EntryOptionsOf(c.flags), c.options);
  EXPECT_EQ(WithEntryOptions(c.flags, c.options), c.flags);
  const EntryOptions other{c.options.delaySeconds == 7 ? 8 : 7, 200, !c.options.skipIfRunning};
  const std::int32_t changed = WithEntryOptions(c.flags, other);
  EXPECT_EQ(EntryOptionsOf(changed), other);
  EXPECT_EQ(static_cast<std::uint32_t>(changed) & ~optionBits, static_cast<std::uint32_t>(base));
  EXPECT_EQ(WithEntryOptions(changed, c.options), c.writtenBase ? base : c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OptionBitsTest,
    testing::Values(OptionBitsCase{"none", 0, {}}, OptionBitsCase{"checkedOnly", EntryChecked, {}},
                    OptionBitsCase{"delay", EntryChecked | 5, {5, 0, false}},
                    OptionBitsCase{"windowWait", 0x0C00, {0, 12, false}},
                    OptionBitsCase{"skip", EntryChecked | EntrySkipIfRunning, {0, 0, true}},
                    OptionBitsCase{"allAtTheirMost", 0x1FFFF, {255, 255, true}},
                    OptionBitsCase{"unknownBitsAround", 0x41A20301, {1, 3, false}},
                    // Negative values, as other writers leave them: checked when 0x400000 is set, no options.
                    OptionBitsCase{"minusOne", -1, {}, EntryChecked},
                    OptionBitsCase{"negativeUnchecked", static_cast<std::int32_t>(0x80010305u), {}, 0},
                    OptionBitsCase{"negativeChecked", static_cast<std::int32_t>(0xA0410305u), {}, EntryChecked}),
    [](const testing::TestParamInfo<OptionBitsCase>& info) { return std::string(info.param.name); });

TEST(EntryOptionsTest, SecondsBeyondTheFieldAreHeldAtItsEnds) {
  EXPECT_EQ(EntryOptionsOf(WithEntryOptions(0, {300, -4, false})), (EntryOptions{255, 0, false}));
}

std::string Item(const std::string& command, std::int32_t flags) {
  LaunchEntry entry;
  entry.Command = command;
  entry.Flags = flags;
  return JoinEntry(entry);
}

// Only a checked entry with a command counts: options of entries that do not start change nothing about a run.
TEST(EntryOptionsTest, ARunHoldsOptionsOnlyThroughACheckedEntry) {
  EXPECT_FALSE(ItemsHoldStartOptions({}));
  EXPECT_FALSE(ItemsHoldStartOptions({Item("a", EntryChecked), Item("b", 0x20000000 | EntryChecked)}));
  EXPECT_FALSE(ItemsHoldStartOptions({Item("a", EntryChecked), Item("b", 5)}));
  EXPECT_FALSE(ItemsHoldStartOptions({Item("", EntryChecked | 5)}));
  EXPECT_FALSE(ItemsHoldStartOptions({Item("a", -1)}));
  EXPECT_TRUE(ItemsHoldStartOptions({Item("a", EntryChecked), Item("b", EntryChecked | EntrySkipIfRunning)}));
  EXPECT_TRUE(ItemsHoldStartOptions({Item("b", EntryChecked | 0x0100)}));
}

}  // namespace
