#include "platform/controls/list_items_p.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace {

constexpr std::size_t kFirstCapacity = 16;

}  // namespace

const std::string& TListItems::At(std::size_t index) const {
  assert(index < Size());
  return Slots[index < GapStart ? index : index + GapLength()];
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

void TListItems::Grow() {
  std::vector<std::string> grown(std::max(kFirstCapacity, 2 * Slots.size()));
  const std::size_t tail = Slots.size() - GapEnd;
  std::move(Slots.begin(), Slots.begin() + static_cast<std::ptrdiff_t>(GapStart), grown.begin());
  std::move(Slots.end() - static_cast<std::ptrdiff_t>(tail), Slots.end(),
            grown.end() - static_cast<std::ptrdiff_t>(tail));
  GapEnd = grown.size() - tail;
  Slots = std::move(grown);
}

void TListItems::Insert(std::size_t index, std::string_view text) {
  assert(index <= Size());
  if (GapLength() == 0) Grow();
  MoveGapTo(index);
  Slots[GapStart].assign(text);
  ++GapStart;
}

void TListItems::Erase(std::size_t index) {
  assert(index < Size());
  MoveGapTo(index);
  // The slot joins the gap; its memory goes now, not when the slot is next used.
  std::string().swap(Slots[GapEnd]);
  ++GapEnd;
}

void TListItems::Clear() {
  std::vector<std::string>().swap(Slots);
  GapStart = 0;
  GapEnd = 0;
}
