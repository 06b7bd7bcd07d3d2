/*
 * Keeps the strings in a row of blocks and finds an item by walking block sizes from the block
 * located last. Insert and Erase call Locate first, which leaves the cache on the block they
 * change; its cached start sums earlier blocks only, so it stays true.
 */
#include "platform/list_items.h"

#include <cassert>
#include <iterator>

TListItems::TPlace TListItems::Locate(std::size_t index) const {
  assert(index <= Count && !Blocks.empty());
  // The walk only goes forward, so an index before the cached block starts again from the front.
  if (CachedBlock >= Blocks.size() || index < CachedStart) {
    CachedBlock = 0;
    CachedStart = 0;
  }
  std::size_t block = CachedBlock;
  std::size_t start = CachedStart;
  // With blocks of 64 and 65, index 64 gives block 1, offset 0, and index 129, the size, gives
  // block 1, offset 65.
  while (index >= start + Blocks[block].size() && block + 1 < Blocks.size()) {
    start += Blocks[block].size();
    ++block;
  }
  CachedBlock = block;
  CachedStart = start;
  return {block, index - start};
}

const std::string& TListItems::At(std::size_t index) const {
  assert(index < Count);
  const TPlace place = Locate(index);
  return Blocks[place.block][place.offset];
}

void TListItems::Insert(std::size_t index, std::string_view text) {
  assert(index <= Count);
  if (Blocks.empty()) Blocks.emplace_back();
  const TPlace place = Locate(index);
  std::vector<std::string>& block = Blocks[place.block];
  block.emplace(block.begin() + static_cast<std::ptrdiff_t>(place.offset), text);
  ++Count;
  if (block.size() > kMaxBlock) {
    // Split in halves; the cached start of this block stays right.
    std::vector<std::string> tail(std::make_move_iterator(block.begin() + kMaxBlock / 2),
                                  std::make_move_iterator(block.end()));
    block.resize(kMaxBlock / 2);
    // May move the blocks, so `block` is not used after this.
    Blocks.insert(Blocks.begin() + static_cast<std::ptrdiff_t>(place.block) + 1, std::move(tail));
  }
}

void TListItems::Erase(std::size_t index) {
  assert(index < Count);
  const TPlace place = Locate(index);
  std::vector<std::string>& block = Blocks[place.block];
  block.erase(block.begin() + static_cast<std::ptrdiff_t>(place.offset));
  --Count;
  if (block.empty() && Blocks.size() > 1) {
    Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(place.block));
    CachedBlock = 0;
    CachedStart = 0;
  }
}

void TListItems::Clear() {
  Blocks.clear();
  Count = 0;
  CachedBlock = 0;
  CachedStart = 0;
}
