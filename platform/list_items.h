// The strings of a list box, in insertion order. Internal to platform/.
//
// Kept in blocks of bounded size, so inserting or deleting in the middle of a long list moves at most one block
// instead of every item after it: rewriting each item of a 100,000-item list in turn stays linear.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TListItems {
 public:
  std::size_t Size() const { return Count; }
  bool Empty() const { return Count == 0; }
  const std::string& At(std::size_t index) const;
  // Inserts before `index`; an index equal to Size() appends.
  void Insert(std::size_t index, std::string_view text);
  void Erase(std::size_t index);
  void Clear();

 private:
  static constexpr std::size_t kMaxBlock = 128;

  struct TPlace {
    std::size_t block;
    std::size_t offset;
  };
  // The block holding `index`; with index == Size(), the end of the last block.
  TPlace Locate(std::size_t index) const;

  std::vector<std::vector<std::string>> Blocks;
  std::size_t Count = 0;
  // The start of the block last located, so runs of nearby indices skip the walk.
  mutable std::size_t CachedBlock = 0;
  mutable std::size_t CachedStart = 0;
};
