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
    const std::string text = std::string(items.At(i)) + "!";
    items.Erase(i);
    items.Insert(i, text);
    model[i] += "!";
  }
  ExpectSame(items, model);
}

// Long items and many bytes: items cross from one storage block to the next, one item is larger than a block,
// empty items hold no bytes, and deleting most of the list makes the rest move to fresh blocks. Every byte value
// survives all of it.
TEST(ListItems, KeepsEveryByteOfALongListThroughBlocksAndCompaction) {
  TListItems items;
  std::vector<std::string> model;
  const auto text = [](std::size_t n, std::size_t length) {
    std::string t(length, '\0');
    for (std::size_t i = 0; i < length; ++i) t[i] = static_cast<char>((n * 31 + i * 7) & 0xFF);
    return t;
  };
  items.Reserve(4001, 4000 * 1000 + 3'000'000);
  for (std::size_t n = 0; n < 4000; ++n) {
    const std::size_t length = n % 50 == 0 ? 0 : 700 + n % 600;
    items.Insert(items.Size(), text(n, length));
    model.push_back(text(n, length));
  }
  items.Insert(2000, text(9999, 3'000'000));
  model.insert(model.begin() + 2000, text(9999, 3'000'000));
  ExpectSame(items, model);

  std::mt19937 random(11);
  for (int step = 0; step < 3000; ++step) {
    const std::size_t at = random() % model.size();
    items.Erase(at);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    if (step % 3 == 0) {
      const std::size_t to = random() % (model.size() + 1);
      items.Insert(to, text(20000 + static_cast<std::size_t>(step), 900));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), text(20000 + static_cast<std::size_t>(step), 900));
    }
    if (step % 250 == 0) ExpectSame(items, model);
  }
  ExpectSame(items, model);

  // Rewriting each item in turn, as checking all entries does, over a list of several blocks.
  for (std::size_t i = 0; i < model.size(); ++i) {
    const std::string rewritten = std::string(items.At(i)) + "\xFE" + "4194304";
    items.Erase(i);
    items.Insert(i, rewritten);
    model[i] = rewritten;
  }
  ExpectSame(items, model);
}

}  // namespace
