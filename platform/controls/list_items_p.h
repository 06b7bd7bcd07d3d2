// The strings of a list box, in insertion order. Internal to platform/.
//
// Kept in one array with a gap at the place of the latest insert or delete (a gap buffer): reading any item is
// direct, and inserting or deleting next to the previous change moves nothing, so rewriting each item of a long
// list in turn (delete, then insert at the same index, item after item) costs the same per item at any length.
// A change far from the previous one moves the items in between once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TListItems {
 public:
  std::size_t Size() const { return Slots.size() - GapLength(); }
  bool Empty() const { return Size() == 0; }
  const std::string& At(std::size_t index) const;
  // Inserts before `index`; an index equal to Size() appends.
  void Insert(std::size_t index, std::string_view text);
  void Erase(std::size_t index);
  void Clear();

 private:
  std::size_t GapLength() const { return GapEnd - GapStart; }
  void MoveGapTo(std::size_t index);
  // Makes room for at least one more item, doubling the array.
  void Grow();

  // Items before the gap are Slots[0, GapStart), after it Slots[GapEnd, size); the gap holds empty strings.
  std::vector<std::string> Slots;
  std::size_t GapStart = 0;
  std::size_t GapEnd = 0;
};
