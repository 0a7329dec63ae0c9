#pragma once
// A type's list: its records in order, cut into chunks that count how many
// of their records carry the visibility bits.  It answers "which record comes
// next", "where does this record go", "which is the n-th visible record" and
// "how many visible records come before this one" without walking the list
// from its start.
#include <cstdint>
#include <vector>

#include "store/record_node.h"

namespace mivora::store {

inline constexpr std::uint32_t kChunkCapacity = 256;

// The flag combinations a record can be required to carry to be visible.
inline constexpr int kCountClasses = 4;
inline constexpr std::uint16_t kCountMasks[kCountClasses] = {0, REC_PASSES_FILTER, REC_SELECTED,
                                                             REC_PASSES_FILTER | REC_SELECTED};

struct IndexChunk {
  std::uint32_t position = 0;  // in the index's chunk list
  std::uint32_t size = 0;
  std::uint32_t counts[kCountClasses] = {};
  RecordNode* items[kChunkCapacity];
};

class OrderIndex {
 public:
  // A place between records: before items[index] of chunk (index == size: after its last).
  struct Position {
    IndexChunk* chunk = nullptr;
    std::uint32_t index = 0;
  };

  OrderIndex() = default;
  ~OrderIndex();
  OrderIndex(const OrderIndex&) = delete;
  OrderIndex& operator=(const OrderIndex&) = delete;

  // Inserts node at pos, or right after `after` (nullptr: at the front).
  // The index's own memory comes from the C++ allocator: it is bookkeeping,
  // not record data, and an insertion never fails half-way.
  void insertAt(Position pos, RecordNode* node);
  void insertAfter(RecordNode* after, RecordNode* node);
  void erase(RecordNode* node);
  // Keeps the counts right after node's flags changed from oldFlags.
  void flagsChanged(const RecordNode* node, std::uint16_t oldFlags);
  // Recomputes every count (after the flags of many records changed).
  void recount();
  // Puts the same records in a new order, keeping the chunks.
  void reorder(const std::vector<RecordNode*>& records);
  void clear();

  std::uint32_t size() const { return count(0); }
  // The first and last records; nullptr when there are none.
  RecordNode* first() const { return chunks_.empty() ? nullptr : chunks_.front()->items[0]; }
  RecordNode* last() const { return chunks_.empty() ? nullptr : chunks_.back()->items[chunks_.back()->size - 1]; }
  // The record after (before) node, which is in the index; nullptr at the end.
  RecordNode* next(const RecordNode* node) const;
  RecordNode* prev(const RecordNode* node) const;
  // The record after a position; nullptr at the end.
  RecordNode* recordAt(Position pos) const;
  // Where in its chunk the record stored or handed out last stands; a
  // caller that keeps it can say where a record it names will likely stand
  // (expectAt) before it is looked for.  Both are guesses, always checked.
  std::uint32_t lastPlace() const { return lastIndex_; }
  void expectAt(std::uint32_t index) const { lastIndex_ = index; }
  // Records that carry every bit of mask (mask is one of kCountMasks).
  std::uint32_t count(std::uint16_t mask) const;
  // Whether a comes before b in the order (both are in the index).
  bool before(const RecordNode* a, const RecordNode* b) const;
  // Records carrying mask that come before node.
  std::uint32_t rank(const RecordNode* node, std::uint16_t mask) const;
  // The k-th record (from 0) carrying mask; nullptr when there are fewer.
  RecordNode* select(std::uint32_t k, std::uint16_t mask) const;
  // The first record after node (from the start when node is null) carrying
  // mask, skipping whole chunks that hold none.
  RecordNode* nextCarrying(const RecordNode* node, std::uint16_t mask) const;
  RecordNode* prevCarrying(const RecordNode* node, std::uint16_t mask) const;

  // Calls visit(record) for the records from start (the first when null) in
  // order until it answers true; that record, or nullptr.  visit must not
  // change the index.  Records are fetched from memory ahead of the visit,
  // which is what long scans (find, filter) wait for.
  template <class Visit>
  RecordNode* visitFrom(const RecordNode* start, Visit visit) const;
  // Calls visit(record) for every record in order.  visit may free the
  // record (the index is cleared afterwards) but must not change the index.
  template <class Visit>
  void forEach(Visit visit) const {
    for (IndexChunk* chunk : chunks_)
      for (std::uint32_t i = 0; i < chunk->size; ++i) visit(chunk->items[i]);
  }

  // The place after every record r for which sortsAfter(r) is false, given
  // that sortsAfter is false for a leading run of the order and true after it.
  template <class SortsAfter>
  Position upperBound(SortsAfter sortsAfter) const;
  // The same place, looked for from hint, a record in the index for which
  // sortsAfter is false: the search runs forwards from it, so a place near
  // the hint costs a few comparisons instead of a whole bisection.
  template <class SortsAfter>
  Position upperBoundAfter(const RecordNode* hint, SortsAfter sortsAfter) const;
  // The record just before a position; nullptr at the front.
  RecordNode* recordBefore(Position pos) const;

 private:
  static int classOf(std::uint16_t mask);
  static void countIn(IndexChunk& chunk, const RecordNode* node, int delta);
  // Where node stands in its chunk.  Nodes keep no place of their own (every
  // insertion would shift them), so it is looked for: first where the last
  // answer pointed and beside it, as walks ask for the record they were just
  // given, then over the chunk.
  std::uint32_t indexInChunk(const RecordNode* node) const;
  // Bisections for upperBound: the first chunk from lo to hi whose last
  // record sorts after (hi's is known to), and the first record from first
  // on in a chunk whose last record sorts after.
  template <class SortsAfter>
  std::uint32_t firstChunkSortingAfter(std::uint32_t lo, std::uint32_t hi, SortsAfter& sortsAfter) const;
  template <class SortsAfter>
  static Position placeInChunk(IndexChunk* chunk, std::uint32_t first, SortsAfter& sortsAfter);
  // Notes the place of a record handed out, for the next indexInChunk.
  RecordNode* handOut(const IndexChunk* chunk, std::uint32_t index) const {
    lastIndex_ = index;
    return chunk->items[index];
  }
  // Makes room in a full chunk for an insertion at pos by moving its last
  // records (those from pos on, and more when the next chunk has the room)
  // to the front of the next chunk, when they are few and fit there (pos
  // may then move into that chunk); false when they do not.
  bool spillTail(Position& pos);
  // Splits a full chunk before an insertion at index at; answers the new upper chunk.
  IndexChunk* splitChunk(IndexChunk* chunk, std::uint32_t at);
  void removeChunk(IndexChunk* chunk);
  void renumberFrom(std::uint32_t position);

  std::vector<IndexChunk*> chunks_;
  mutable std::uint32_t lastIndex_ = 0;  // a guess only: always checked against the chunk
};

template <class Visit>
RecordNode* OrderIndex::visitFrom(const RecordNode* start, Visit visit) const {
  constexpr std::uint32_t kNodesAhead = 8;
  constexpr std::uint32_t kTextsAhead = 4;
  std::size_t position = start != nullptr ? start->chunk->position : 0;
  std::uint32_t index = start != nullptr ? indexInChunk(start) : 0;
  for (; position < chunks_.size(); ++position, index = 0) {
    const IndexChunk& chunk = *chunks_[position];
    for (; index < chunk.size; ++index) {
      if (index + kNodesAhead < chunk.size) __builtin_prefetch(chunk.items[index + kNodesAhead]);
      if (index + kTextsAhead < chunk.size) __builtin_prefetch(chunk.items[index + kTextsAhead]->textData());
      if (visit(chunk.items[index])) return chunk.items[index];
    }
  }
  return nullptr;
}

template <class SortsAfter>
OrderIndex::Position OrderIndex::upperBound(SortsAfter sortsAfter) const {
  if (chunks_.empty()) return {};
  IndexChunk* last = chunks_.back();
  // Appending in sorted order costs one comparison.
  if (!sortsAfter(last->items[last->size - 1])) return {last, last->size};
  std::uint32_t hi = static_cast<std::uint32_t>(chunks_.size()) - 1;
  return placeInChunk(chunks_[firstChunkSortingAfter(0, hi, sortsAfter)], 0, sortsAfter);
}

template <class SortsAfter>
OrderIndex::Position OrderIndex::upperBoundAfter(const RecordNode* hint, SortsAfter sortsAfter) const {
  IndexChunk* chunk = hint->chunk;
  std::uint32_t first = indexInChunk(hint) + 1;
  // Records stored in order mostly go right after the one stored before.
  if (first < chunk->size && sortsAfter(chunk->items[first])) return {chunk, first};
  // The same when the hint ends its chunk and the next chunk's first record follows.
  if (first == chunk->size && chunk->position + 1 < chunks_.size() &&
      sortsAfter(chunks_[chunk->position + 1]->items[0]))
    return {chunks_[chunk->position + 1], 0};
  if (first == chunk->size || !sortsAfter(chunk->items[chunk->size - 1])) {
    // The place is in the first later chunk whose last record sorts after:
    // galloping finds the span, bisection the chunk.
    IndexChunk* last = chunks_.back();
    std::uint32_t count = static_cast<std::uint32_t>(chunks_.size());
    std::uint32_t lo = chunk->position + 1;
    std::uint32_t probe = lo;
    std::uint32_t step = 1;
    while (probe < count && !sortsAfter(chunks_[probe]->items[chunks_[probe]->size - 1])) {
      lo = probe + 1;
      probe = lo + step;
      step *= 2;
    }
    if (lo >= count) return {last, last->size};
    std::uint32_t hi = probe < count ? probe : count - 1;
    if (probe >= count && !sortsAfter(last->items[last->size - 1])) return {last, last->size};
    chunk = chunks_[firstChunkSortingAfter(lo, hi, sortsAfter)];
    first = 0;
  }
  return placeInChunk(chunk, first, sortsAfter);
}

template <class SortsAfter>
std::uint32_t OrderIndex::firstChunkSortingAfter(std::uint32_t lo, std::uint32_t hi, SortsAfter& sortsAfter) const {
  while (lo < hi) {
    std::uint32_t mid = (lo + hi) / 2;
    const IndexChunk* chunk = chunks_[mid];
    if (sortsAfter(chunk->items[chunk->size - 1]))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

template <class SortsAfter>
OrderIndex::Position OrderIndex::placeInChunk(IndexChunk* chunk, std::uint32_t first, SortsAfter& sortsAfter) {
  std::uint32_t end = chunk->size - 1;  // the last record is known to sort after
  while (first < end) {
    std::uint32_t mid = (first + end) / 2;
    if (sortsAfter(chunk->items[mid]))
      end = mid;
    else
      first = mid + 1;
  }
  return {chunk, first};
}

}  // namespace mivora::store
