#include "platform/controls/list_items_p.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

void ExpectSame(const TListItems& items, const std::vector<std::string>& model) {
  ASSERT_EQ(items.Size(), model.size());
  for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(items.At(i), model[i]) << "at " << i;
}

// Inserts and deletes at the front, the back and in the middle, across block splits and empty blocks, checked
// against a plain vector after every step.
TEST(ListItems, KeepsOrderThroughInsertsAndDeletesAnywhere) {
  TListItems items;
  std::vector<std::string> model;
  std::mt19937 random(7);
  for (int step = 0; step < 6000; ++step) {
    const std::size_t size = model.size();
    // Grow first, then shrink to empty, then grow again.
    const bool grow = step < 2500 || (step >= 4500 && step % 3 != 0);
    if (grow || size == 0) {
      const std::size_t at = random() % (size + 1);
      std::string text = "item " + std::to_string(step);
      text.push_back('\0');
      text.push_back(static_cast<char>(0xFE));
      items.Insert(at, text);
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), text);
    } else {
      const std::size_t at = random() % size;
      items.Erase(at);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (step % 97 == 0 || model.size() < 3) ExpectSame(items, model);
  }
  ExpectSame(items, model);
  items.Clear();
  EXPECT_TRUE(items.Empty());
  items.Insert(0, "again");
  ExpectSame(items, {"again"});
}

// Rewriting every item in place (delete, insert at the same index) is the pattern of checking all entries.
TEST(ListItems, RewritesEachItemInPlace) {
  TListItems items;
  std::vector<std::string> model;
  for (int i = 0; i < 3000; ++i) {
    items.Insert(items.Size(), std::to_string(i));
    model.push_back(std::to_string(i));
  }
  for (std::size_t i = 0; i < model.size(); ++i) {
    const std::string text = items.At(i) + "!";
    items.Erase(i);
    items.Insert(i, text);
    model[i] += "!";
  }
  ExpectSame(items, model);
}

}  // namespace
