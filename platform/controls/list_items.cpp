#include "platform/controls/list_items_p.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

namespace {

constexpr std::size_t kFirstCapacity = 16;
// Large enough that a long list needs few blocks, small enough that a nearly empty one wastes little; the memory
// of a block is only taken as its pages are written.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Dead bytes below this never cause a copy.
constexpr std::size_t kDeadBytesAllowed = std::size_t{1} << 20;

}  // namespace

std::string_view TListItems::At(std::size_t index) const {
  assert(index < Size());
  const Slot& slot = Slots[SlotIndex(index)];
  if (slot.length == 0) return {};
  return {Blocks[slot.block].bytes.get() + slot.offset, slot.length};
}

void TListItems::MoveGapTo(std::size_t index) {
  const auto at = [this](std::size_t i) { return Slots.begin() + static_cast<std::ptrdiff_t>(i); };
  if (index < GapStart) {
    // The items in [index, GapStart) go to the end of the gap.
    std::move_backward(at(index), at(GapStart), at(GapEnd));
    GapEnd -= GapStart - index;
    GapStart = index;
  } else if (index > GapStart) {
    // The first (index - GapStart) items after the gap go to its start.
    const std::size_t count = index - GapStart;
    std::move(at(GapEnd), at(GapEnd + count), at(GapStart));
    GapStart += count;
    GapEnd += count;
  }
}

void TListItems::Grow(std::size_t capacity) {
  std::vector<Slot> grown(capacity);
  const std::size_t tail = Slots.size() - GapEnd;
  std::copy(Slots.begin(), Slots.begin() + static_cast<std::ptrdiff_t>(GapStart), grown.begin());
  std::copy(Slots.end() - static_cast<std::ptrdiff_t>(tail), Slots.end(),
            grown.end() - static_cast<std::ptrdiff_t>(tail));
  GapEnd = grown.size() - tail;
  Slots = std::move(grown);
}

void TListItems::Reserve(std::size_t items, std::size_t bytes) {
  if (items > Slots.size()) Grow(items);
  const std::size_t room = Blocks.empty() ? 0 : Blocks.back().capacity - Blocks.back().used;
  if (bytes > room) NextBlockBytes = std::max(NextBlockBytes, bytes - room);
}

TListItems::Slot TListItems::Store(std::string_view text) {
  assert(text.size() <= UINT32_MAX);
  Slot slot;
  slot.length = static_cast<std::uint32_t>(text.size());
  if (text.empty()) return slot;
  if (Blocks.empty() || Blocks.back().capacity - Blocks.back().used < text.size()) {
    Block block;
    block.capacity = std::max({kBlockBytes, text.size(), NextBlockBytes});
    block.bytes.reset(new char[block.capacity]);  // not value-initialised: untouched pages take no memory
    NextBlockBytes = 0;
    Blocks.push_back(std::move(block));
  }
  Block& block = Blocks.back();
  std::memcpy(block.bytes.get() + block.used, text.data(), text.size());
  slot.block = static_cast<std::uint32_t>(Blocks.size() - 1);
  slot.offset = static_cast<std::uint32_t>(block.used);
  block.used += text.size();
  block.live += text.size();
  LiveBytes += text.size();
  return slot;
}

void TListItems::Release(const Slot& slot) {
  if (slot.length == 0) return;
  Block& block = Blocks[slot.block];
  block.live -= slot.length;
  LiveBytes -= slot.length;
  // A block whose items are all gone is given back, unless it is the one being filled. Its place in the list of
  // blocks stays, so the other items' block numbers hold.
  if (block.live == 0 && slot.block + 1 != Blocks.size()) {
    DeadBytes -= block.used - slot.length;
    block = Block{};
    return;
  }
  DeadBytes += slot.length;
}

void TListItems::Compact() {
  std::vector<Block> old;
  old.swap(Blocks);
  LiveBytes = 0;
  DeadBytes = 0;
  const std::size_t count = Size();
  for (std::size_t i = 0; i < count; ++i) {
    Slot& slot = Slots[SlotIndex(i)];
    if (slot.length == 0) continue;
    const Block& from = old[slot.block];
    slot = Store({from.bytes.get() + slot.offset, slot.length});
  }
}

void TListItems::Insert(std::size_t index, std::string_view text) {
  assert(index <= Size());
  if (GapLength() == 0) Grow(std::max(kFirstCapacity, 2 * Slots.size()));
  MoveGapTo(index);
  Slots[GapStart] = Store(text);
  ++GapStart;
}

void TListItems::Erase(std::size_t index) {
  assert(index < Size());
  MoveGapTo(index);
  Release(Slots[GapEnd]);
  Slots[GapEnd] = Slot{};
  ++GapEnd;
  if (DeadBytes > kDeadBytesAllowed && DeadBytes > LiveBytes) Compact();
}

void TListItems::Clear() {
  std::vector<Slot>().swap(Slots);
  std::vector<Block>().swap(Blocks);
  GapStart = 0;
  GapEnd = 0;
  LiveBytes = 0;
  DeadBytes = 0;
  NextBlockBytes = 0;
}
