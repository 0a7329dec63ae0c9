/*
 * Tests OrderIndex, which keeps RecordNode pointers in order and answers neighbour, count, select,
 * rank and flag-carrying walks, as well as bisection by a predicate. Each test keeps a reference
 * sequence beside the index and compares the two. The nodes are created once up front, so their
 * addresses stay fixed while the index points at them. The random generators are seeded, so every
 * run repeats the same operations.
 */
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
  // All four combinations of the two flags occur, so each count mask sees records that carry it
  // and records that do not.
  const std::uint16_t flagChoices[] = {0, REC_PASSES_FILTER, REC_SELECTED, REC_PASSES_FILTER | REC_SELECTED};
  std::size_t unused = 0;

  auto check = [&] {
    ASSERT_EQ(index.first(), reference.empty() ? nullptr : reference.front());
    ASSERT_EQ(index.last(), reference.empty() ? nullptr : reference.back());
    // A random stride of 1 to 7 samples scattered records, which keeps each check cheap.
    for (std::size_t i = 0; i < reference.size(); i += 1 + random() % 7) {
      ASSERT_EQ(index.next(reference[i]), i + 1 < reference.size() ? reference[i + 1] : nullptr);
      ASSERT_EQ(index.prev(reference[i]), i > 0 ? reference[i - 1] : nullptr);
    }
    std::vector<RecordNode*> walked;
    index.forEach([&](RecordNode* r) { walked.push_back(r); });
    ASSERT_EQ(walked, reference);
    for (std::uint16_t mask : kCountMasks) {
      std::vector<RecordNode*> carrying;
      for (RecordNode* r : reference)
        if (r->has(mask)) carrying.push_back(r);
      ASSERT_EQ(index.count(mask), carrying.size());
      // The stride 1 + size/50 checks about fifty ranks per mask: with 120 carrying records the
      // stride is 3, so k runs 0, 3, …, 117.
      for (std::size_t k = 0; k < carrying.size(); k += 1 + carrying.size() / 50) {
        ASSERT_EQ(index.select(static_cast<std::uint32_t>(k), mask), carrying[k]);
        ASSERT_EQ(index.rank(carrying[k], mask), k);
      }
      // Selecting one past the last carrying record must answer null.
      ASSERT_EQ(index.select(static_cast<std::uint32_t>(carrying.size()), mask), nullptr);
      // A null start walks from the front or the back of the order.
      ASSERT_EQ(index.nextCarrying(nullptr, mask), carrying.empty() ? nullptr : carrying.front());
      ASSERT_EQ(index.prevCarrying(nullptr, mask), carrying.empty() ? nullptr : carrying.back());
      if (!reference.empty()) {
        std::size_t at = random() % reference.size();
        RecordNode* expectedNext = nullptr;
        for (std::size_t i = at + 1; i < reference.size() && !expectedNext; ++i)
          if (reference[i]->has(mask)) expectedNext = reference[i];
        RecordNode* expectedPrev = nullptr;
        // The expected neighbours exclude the record at `at` itself, and the `i-- > 0` form walks
        // down to 0 without unsigned wrap-around.
        for (std::size_t i = at; i-- > 0 && !expectedPrev;)
          if (reference[i]->has(mask)) expectedPrev = reference[i];
        ASSERT_EQ(index.nextCarrying(reference[at], mask), expectedNext);
        ASSERT_EQ(index.prevCarrying(reference[at], mask), expectedPrev);
      }
    }
  };

  for (int step = 0; step < 6000; ++step) {
    int action = static_cast<int>(random() % 10);
    // Sixty percent of steps insert, and every step inserts while the reference is empty. Once all
    // 4000 nodes are used, an insert action falls through to the erase branch, because action < 6
    // also satisfies action < 8.
    if ((action < 6 || reference.empty()) && unused < nodes.size()) {
      RecordNode* node = &nodes[unused++];
      node->flags = flagChoices[random() % 4];
      std::size_t at = reference.empty() ? 0 : random() % (reference.size() + 1);
      // Position 0 means the front, which insertAfter takes as a null predecessor.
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
      // The node's flags are already new here, so the old value is passed for the index to adjust
      // its counts.
      index.flagsChanged(node, old);
    }
    if (step % 97 == 0) check();
  }
  check();
}

// Runs of insertions at many places at once, each after the record
// inserted there before (as a file's repeats fill their days): full chunks
// pass records on to the next one or split, and the order stays the same as
// a plain sequence's.
TEST(OrderIndex, RunsOfInsertionsAtManyPlacesKeepTheirOrder) {
  // The first 40 nodes are appended as the places. Each later node then goes after the node last
  // inserted at its place, so every place grows a run in insertion order.
  constexpr std::size_t kPlaces = 40;
  std::deque<RecordNode> nodes(12000);
  std::vector<RecordNode*> reference;
  OrderIndex index;
  std::vector<RecordNode*> lastAt(kPlaces, nullptr);
  for (std::size_t i = 0; i < kPlaces; ++i) {
    index.insertAfter(reference.empty() ? nullptr : reference.back(), &nodes[i]);
    reference.push_back(&nodes[i]);
    lastAt[i] = &nodes[i];
  }
  std::mt19937 random(5);
  for (std::size_t used = kPlaces; used < nodes.size(); ++used) {
    std::size_t place = random() % kPlaces;
    RecordNode* node = &nodes[used];
    index.insertAfter(lastAt[place], node);
    reference.insert(std::find(reference.begin(), reference.end(), lastAt[place]) + 1, node);
    lastAt[place] = node;
  }
  std::vector<RecordNode*> walked;
  index.forEach([&](RecordNode* r) { walked.push_back(r); });
  ASSERT_EQ(walked, reference);
  for (std::size_t i = 0; i < reference.size(); i += 13) {
    ASSERT_EQ(index.next(reference[i]), i + 1 < reference.size() ? reference[i + 1] : nullptr);
    ASSERT_EQ(index.prev(reference[i]), i > 0 ? reference[i - 1] : nullptr);
  }
}

TEST(OrderIndex, UpperBoundFindsThePlaceAfterEqualKeys) {
  std::deque<RecordNode> nodes(1000);
  OrderIndex index;
  RecordNode* last = nullptr;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // Each key covers ten consecutive nodes, so key k ends at node k*10+9.
    nodes[i].handle = static_cast<std::uint32_t>(i / 10);  // keys 0,0,...,1,1,...
    index.insertAfter(last, &nodes[i]);
    last = &nodes[i];
  }
  // Key 100 lies past every record, so the answer is the end and the last node is 999, which the
  // min clamps to. Key 5 stops after node 59.
  for (std::uint32_t key : {0u, 5u, 57u, 99u, 100u}) {
    OrderIndex::Position at = index.upperBound([key](const RecordNode* r) { return r->handle > key; });
    RecordNode* before = index.recordBefore(at);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before, &nodes[std::min<std::size_t>(key * 10 + 9, 999)]);
  }
  // A predicate that is true for every record puts the place at the front, where no record comes
  // before it.
  OrderIndex::Position front = index.upperBound([](const RecordNode*) { return true; });
  EXPECT_EQ(index.recordBefore(front), nullptr);
}

// A search from a hint answers the very place the whole bisection answers,
// whether the place is in the hint's chunk, the next one or far off, and at
// the end of the order.  Chunks of mixed fill come from inserting in random
// places.
TEST(OrderIndex, UpperBoundFromAHintFindsTheSamePlace) {
  std::mt19937 random(11);
  std::deque<RecordNode> nodes(3000);
  std::vector<RecordNode*> sorted;
  OrderIndex index;
  for (RecordNode& node : nodes) {
    // Keys are drawn from 0 to 399 and inserted by std::upper_bound, so equal keys keep their
    // order of insertion.
    node.handle = static_cast<std::uint32_t>(random() % 400);  // the sort key, many equal
    auto at = std::upper_bound(sorted.begin(), sorted.end(), node.handle,
                               [](std::uint32_t key, const RecordNode* r) { return key < r->handle; });
    index.insertAfter(at == sorted.begin() ? nullptr : *(at - 1), &node);
    sorted.insert(at, &node);
  }
  for (std::uint32_t key : {0u, 1u, 57u, 200u, 398u, 399u, 400u}) {
    auto sortsAfter = [key](const RecordNode* r) { return r->handle > key; };
    OrderIndex::Position whole = index.upperBound(sortsAfter);
    // Only records that do not sort after the key serve as hints. The stride 1 + h/7 grows with h,
    // so hints fall in the answer's chunk, near it and far from it. With key 400 every record
    // qualifies, and the answer is the end.
    for (std::size_t h = 0; h < sorted.size() && !sortsAfter(sorted[h]); h += 1 + h / 7) {
      OrderIndex::Position hinted = index.upperBoundAfter(sorted[h], sortsAfter);
      // Chunk and index are both compared, so the hinted search must land on the same slot, not
      // merely the same record before it.
      ASSERT_EQ(hinted.chunk, whole.chunk) << "key " << key << " hint " << h;
      ASSERT_EQ(hinted.index, whole.index) << "key " << key << " hint " << h;
    }
  }
}

}  // namespace
}  // namespace mivora::store
