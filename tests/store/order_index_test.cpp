#include "store/order_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

namespace mivora::store {
namespace {

// Random insertions, removals and flag changes, checked after every step
// against a plain vector holding the same records in the same order.
TEST(OrderIndex, AgreesWithAPlainSequence) {
  std::mt19937 random(7);
  std::deque<RecordNode> nodes(4000);
  std::vector<RecordNode*> reference;
  OrderIndex index;
  const std::uint16_t flagChoices[] = {0, REC_PASSES_FILTER, REC_SELECTED, REC_PASSES_FILTER | REC_SELECTED};
  std::size_t unused = 0;

  auto check = [&] {
    for (std::uint16_t mask : kCountMasks) {
      std::vector<RecordNode*> carrying;
      for (RecordNode* r : reference)
        if (r->has(mask)) carrying.push_back(r);
      ASSERT_EQ(index.count(mask), carrying.size());
      for (std::size_t k = 0; k < carrying.size(); k += 1 + carrying.size() / 50) {
        ASSERT_EQ(index.select(static_cast<std::uint32_t>(k), mask), carrying[k]);
        ASSERT_EQ(index.rank(carrying[k], mask), k);
      }
      ASSERT_EQ(index.select(static_cast<std::uint32_t>(carrying.size()), mask), nullptr);
      ASSERT_EQ(index.nextCarrying(nullptr, mask), carrying.empty() ? nullptr : carrying.front());
      ASSERT_EQ(index.prevCarrying(nullptr, mask), carrying.empty() ? nullptr : carrying.back());
      if (!reference.empty()) {
        std::size_t at = random() % reference.size();
        RecordNode* expectedNext = nullptr;
        for (std::size_t i = at + 1; i < reference.size() && !expectedNext; ++i)
          if (reference[i]->has(mask)) expectedNext = reference[i];
        RecordNode* expectedPrev = nullptr;
        for (std::size_t i = at; i-- > 0 && !expectedPrev;)
          if (reference[i]->has(mask)) expectedPrev = reference[i];
        ASSERT_EQ(index.nextCarrying(reference[at], mask), expectedNext);
        ASSERT_EQ(index.prevCarrying(reference[at], mask), expectedPrev);
      }
    }
  };

  for (int step = 0; step < 6000; ++step) {
    int action = static_cast<int>(random() % 10);
    if ((action < 6 || reference.empty()) && unused < nodes.size()) {
      RecordNode* node = &nodes[unused++];
      node->flags = flagChoices[random() % 4];
      std::size_t at = reference.empty() ? 0 : random() % (reference.size() + 1);
      index.insertAfter(at == 0 ? nullptr : reference[at - 1], node);
      reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(at), node);
    } else if (action < 8 && !reference.empty()) {
      std::size_t at = random() % reference.size();
      index.erase(reference[at]);
      reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (!reference.empty()) {
      RecordNode* node = reference[random() % reference.size()];
      std::uint16_t old = node->flags;
      node->flags = flagChoices[random() % 4];
      index.flagsChanged(node, old);
    }
    if (step % 97 == 0) check();
  }
  check();
}

TEST(OrderIndex, UpperBoundFindsThePlaceAfterEqualKeys) {
  std::deque<RecordNode> nodes(1000);
  OrderIndex index;
  RecordNode* last = nullptr;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].handle = static_cast<std::uint32_t>(i / 10);  // keys 0,0,...,1,1,...
    index.insertAfter(last, &nodes[i]);
    last = &nodes[i];
  }
  for (std::uint32_t key : {0u, 5u, 57u, 99u, 100u}) {
    OrderIndex::Position at = index.upperBound([key](const RecordNode* r) { return r->handle > key; });
    RecordNode* before = index.recordBefore(at);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before, &nodes[std::min<std::size_t>(key * 10 + 9, 999)]);
  }
  OrderIndex::Position front = index.upperBound([](const RecordNode*) { return true; });
  EXPECT_EQ(index.recordBefore(front), nullptr);
}

}  // namespace
}  // namespace mivora::store
