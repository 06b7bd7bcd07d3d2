// The strings of a list box, in insertion order. Internal to platform/.
//
// The bytes of all items live in a few large blocks, one after another; the list itself is an array of small
// (block, offset, length) records. A long list thus costs its bytes and twelve more per item, not a string object
// and a heap allocation per item.
//
// The records are kept with a gap at the place of the latest insert or delete (a gap buffer): reading any item is
// direct, and inserting or deleting next to the previous change moves nothing, so rewriting each item of a long
// list in turn (delete, then insert at the same index, item after item) costs the same per item at any length.
// A change far from the previous one moves the records in between once. A deleted item's bytes stay in their
// block until every item of that block is gone (then the block goes) or until the dead bytes outweigh the live
// ones (then all items are copied into fresh blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class TListItems {
 public:
  std::size_t Size() const { return Slots.size() - GapLength(); }
  bool Empty() const { return Size() == 0; }
  // Valid until the next change of the list.
  std::string_view At(std::size_t index) const;
  // Inserts before `index`; an index equal to Size() appends.
  void Insert(std::size_t index, std::string_view text);
  void Erase(std::size_t index);
  void Clear();
  // Makes room for `items` items of `bytes` bytes in all, so that filling a long list copies nothing twice.
  void Reserve(std::size_t items, std::size_t bytes);

 private:
  struct Slot {
    std::uint32_t block = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::size_t live = 0;  // bytes of items still in the list
  };

  std::size_t GapLength() const { return GapEnd - GapStart; }
  std::size_t SlotIndex(std::size_t index) const { return index < GapStart ? index : index + GapLength(); }
  void MoveGapTo(std::size_t index);
  // Makes the array `capacity` records long, the gap taking what is new.
  void Grow(std::size_t capacity);
  // Stores `text` at the end of the last block (or of a new one) and says where.
  Slot Store(std::string_view text);
  void Release(const Slot& slot);
  // Copies every item into fresh blocks, leaving the dead bytes behind.
  void Compact();

  // Items before the gap are Slots[0, GapStart), after it Slots[GapEnd, size).
  std::vector<Slot> Slots;
  std::size_t GapStart = 0;
  std::size_t GapEnd = 0;
  std::vector<Block> Blocks;
  std::size_t LiveBytes = 0;
  std::size_t DeadBytes = 0;
  std::size_t NextBlockBytes = 0;  // a reserved size for the next block, when larger than the usual
};
