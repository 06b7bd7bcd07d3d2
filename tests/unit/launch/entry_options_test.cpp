#include "launch/entry_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "launch/launch_entry.h"
#include "launch/start_plan.h"

namespace {

struct OptionBitsCase {
  const char* name;
  std::int32_t flags;
  EntryOptions options;
};

class OptionBitsTest : public testing::TestWithParam<OptionBitsCase> {};

// Each row reads its options from the flags; writing other options and then these back gives the flags again.
TEST_P(OptionBitsTest, ReadAndWriteOnlyTheirOwnBits) {
  const OptionBitsCase& c = GetParam();
  EXPECT_EQ(EntryOptionsOf(c.flags), c.options);
  const EntryOptions other{c.options.delaySeconds == 7 ? 8 : 7, 200, !c.options.skipIfRunning};
  const std::int32_t changed = WithEntryOptions(c.flags, other);
  EXPECT_EQ(EntryOptionsOf(changed), other);
  const auto optionBits = static_cast<std::uint32_t>(EntryDelayMask | EntryWindowWaitMask | EntrySkipIfRunning);
  EXPECT_EQ(static_cast<std::uint32_t>(changed) & ~optionBits, static_cast<std::uint32_t>(c.flags) & ~optionBits);
  EXPECT_EQ(WithEntryOptions(changed, c.options), c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OptionBitsTest,
    testing::Values(OptionBitsCase{"none", 0, {}}, OptionBitsCase{"checkedOnly", EntryChecked, {}},
                    OptionBitsCase{"delay", EntryChecked | 5, {5, 0, false}},
                    OptionBitsCase{"windowWait", 0x0C00, {0, 12, false}},
                    OptionBitsCase{"skip", EntryChecked | EntrySkipIfRunning, {0, 0, true}},
                    OptionBitsCase{"allAtTheirMost", 0x1FFFF, {255, 255, true}},
                    OptionBitsCase{"unknownBitsAround", static_cast<std::int32_t>(0x81A20301u), {1, 3, false}},
                    OptionBitsCase{"minusOne", -1, {255, 255, true}}),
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
  EXPECT_TRUE(ItemsHoldStartOptions({Item("a", EntryChecked), Item("b", EntryChecked | EntrySkipIfRunning)}));
  EXPECT_TRUE(ItemsHoldStartOptions({Item("b", EntryChecked | 0x0100)}));
}

}  // namespace
