/*
 * Keeps records in order in a list of fixed-capacity chunks. Each record points at its chunk, and
 * each chunk knows its position in chunks_ and, per count class, how many of its records carry
 * that class's mask. Insert, erase, spill, split and merge keep these in step: moved records get
 * the new chunk pointer and take their counts with them, and renumberFrom refreshes positions
 * after chunks are added or removed. count, rank and select add per-chunk counts and scan a single
 * chunk. lastIndex_ remembers where the last record was found or stored, so indexInChunk usually
 * skips a linear search.
 */
#include "store/order_index.h"

#include <algorithm>

namespace mivora::store {

namespace {
// A chunk this small is merged into its neighbour, so that chunks stay few.
constexpr std::uint32_t kMergeBelow = kChunkCapacity / 8;
}  // namespace

OrderIndex::~OrderIndex() { clear(); }

// A mask not in kCountMasks falls back to class 0, so count, rank and select then use class 0's
// chunk counts.
int OrderIndex::classOf(std::uint16_t mask) {
  for (int c = 0; c < kCountClasses; ++c)
    if (kCountMasks[c] == mask) return c;
  return 0;
}

void OrderIndex::countIn(IndexChunk& chunk, const RecordNode* node, int delta) {
  for (int c = 0; c < kCountClasses; ++c)
    if (node->has(kCountMasks[c])) chunk.counts[c] += static_cast<std::uint32_t>(delta);
}

void OrderIndex::renumberFrom(std::uint32_t position) {
  for (std::uint32_t i = position; i < chunks_.size(); ++i) chunks_[i]->position = i;
}

bool OrderIndex::spillTail(Position& pos) {
  IndexChunk& chunk = *pos.chunk;
  // The last chunk has no next chunk to spill into.
  if (chunk.position + 1 >= chunks_.size()) return false;
  IndexChunk& next = *chunks_[chunk.position + 1];
  std::uint32_t tail = chunk.size - pos.index;
  std::uint32_t room = kChunkCapacity - next.size;
  // Insertions mostly go near the end of a chunk (after the record stored
  // before): moving the records after the place, and enough before it to
  // share the next chunk's room, keeps both chunks well filled, where a
  // split would move half of them and leave two half-empty chunks.
  // A next chunk with little room would be spilled into again and again.
  constexpr std::uint32_t kLeastRoom = kChunkCapacity / 8;
  // Example, if kChunkCapacity were 64: inserting at 61 with 20 free in next gives tail 3, moved
  // max(3, 10) = 10, accepted since 20 >= 8, 10 <= 32 and 11 <= 20; from becomes 54 and the
  // insertion lands in next at 7.
  std::uint32_t moved = std::max(tail, room / 2);
  // moved + 1 <= room keeps a slot free in next for the insertion if it lands there.
  if (room < kLeastRoom || moved > kChunkCapacity / 2 || moved + 1 > room) return false;
  std::uint32_t from = chunk.size - moved;
  // Next's records are moved up first to open room at its front.
  std::copy_backward(next.items, next.items + next.size, next.items + next.size + moved);
  std::copy_n(chunk.items + from, moved, next.items);
  for (std::uint32_t i = 0; i < moved; ++i) {
    RecordNode* node = next.items[i];
    node->chunk = &next;
    countIn(chunk, node, -1);
    countIn(next, node, +1);
  }
  next.size += moved;
  chunk.size = from;
  // A place at or before from stays in the original chunk, which now has room.
  if (pos.index > from) pos = {&next, pos.index - from};
  return true;
}

IndexChunk* OrderIndex::splitChunk(IndexChunk* chunk, std::uint32_t at) {
  auto* upper = new IndexChunk;
  // Records read from a file in order all go after the last one: a full last
  // chunk then stays full, or every chunk would end up half empty.
  bool appending = at == chunk->size && chunk->position + 1 == chunks_.size();
  // When appending, the full chunk keeps every record and upper starts empty; otherwise the
  // records are halved.
  std::uint32_t keep = appending ? chunk->size : chunk->size / 2;
  upper->size = chunk->size - keep;
  std::copy_n(chunk->items + keep, upper->size, upper->items);
  chunk->size = keep;
  for (std::uint32_t i = 0; i < upper->size; ++i) {
    upper->items[i]->chunk = upper;
    countIn(*chunk, upper->items[i], -1);
    countIn(*upper, upper->items[i], +1);
  }
  chunks_.insert(chunks_.begin() + chunk->position + 1, upper);
  // Chunks after the new one shift up by one, so their positions are renumbered.
  renumberFrom(chunk->position + 1);
  return upper;
}

void OrderIndex::insertAt(Position pos, RecordNode* node) {
  // No position means the front of the list, with the first chunk created if there is none.
  if (pos.chunk == nullptr) {
    if (chunks_.empty()) {
      pos.chunk = new IndexChunk;
      chunks_.push_back(pos.chunk);
    } else {
      pos.chunk = chunks_.front();
    }
    pos.index = 0;
  }
  // A place at the front of a chunk is also the end of the one before: a run
  // of insertions there (occurrences of definitions read in order) fills
  // that one instead of splitting this one again and again.
  if (pos.index == 0 && pos.chunk->position > 0) {
    IndexChunk* before = chunks_[pos.chunk->position - 1];
    if (before->size < kChunkCapacity) pos = {before, before->size};
  }
  if (pos.chunk->size == kChunkCapacity && pos.index == 0) {
    // Both are full: the run goes on in a chunk of its own.
    auto* fresh = new IndexChunk;
    // The fresh chunk takes pos.chunk's place, pushing it and every later chunk up one position.
    chunks_.insert(chunks_.begin() + pos.chunk->position, fresh);
    renumberFrom(pos.chunk->position);
    pos = {fresh, 0};
  }
  // Spilling is tried before splitting because it keeps both chunks fuller.
  if (pos.chunk->size == kChunkCapacity && !spillTail(pos)) {
    IndexChunk* upper = splitChunk(pos.chunk, pos.index);
    // A place past the kept part moves into upper; in the append case, where upper is empty, the
    // place at the end also moves there, so the insertion fills the new chunk.
    if (pos.index > pos.chunk->size || (pos.index == pos.chunk->size && upper->size == 0)) {
      pos.index -= pos.chunk->size;
      pos.chunk = upper;
    }
  }
  IndexChunk& chunk = *pos.chunk;
  // Records from the place onward move up one slot.
  std::copy_backward(chunk.items + pos.index, chunk.items + chunk.size, chunk.items + chunk.size + 1);
  chunk.items[pos.index] = node;
  ++chunk.size;
  node->chunk = &chunk;
  lastIndex_ = pos.index;  // records are mostly stored after the one stored before
  countIn(chunk, node, +1);
}

std::uint32_t OrderIndex::indexInChunk(const RecordNode* node) const {
  const IndexChunk& chunk = *node->chunk;
  // Guesses: the last index, its neighbours and the chunk's last slot; lastIndex_ - 1 wraps around
  // at 0 and is rejected by the size test.
  for (std::uint32_t guess : {lastIndex_, lastIndex_ + 1, lastIndex_ - 1, chunk.size - 1})
    if (guess < chunk.size && chunk.items[guess] == node) return lastIndex_ = guess;
  // The linear fallback expects node to be in its chunk.
  lastIndex_ = static_cast<std::uint32_t>(std::find(chunk.items, chunk.items + chunk.size, node) - chunk.items);
  return lastIndex_;
}

void OrderIndex::insertAfter(RecordNode* after, RecordNode* node) {
  if (after == nullptr) {
    insertAt({}, node);
    return;
  }
  // The new record goes one past after's slot, possibly the chunk's end, which insertAt handles.
  insertAt({after->chunk, indexInChunk(after) + 1}, node);
}

void OrderIndex::removeChunk(IndexChunk* chunk) {
  std::uint32_t position = chunk->position;
  chunks_.erase(chunks_.begin() + position);
  renumberFrom(position);
  delete chunk;
}

void OrderIndex::erase(RecordNode* node) {
  IndexChunk* chunk = node->chunk;
  std::uint32_t at = indexInChunk(node);
  // Records after the removed one move down one slot.
  std::copy(chunk->items + at + 1, chunk->items + chunk->size, chunk->items + at);
  --chunk->size;
  countIn(*chunk, node, -1);
  node->chunk = nullptr;
  if (chunk->size == 0) {
    // An emptied chunk is removed at once, so other methods can read a neighbour chunk's first or
    // last item.
    removeChunk(chunk);
    return;
  }
  if (chunk->size >= kMergeBelow) return;
  // Fold a small chunk into a neighbour that has room for it.
  IndexChunk* into = nullptr;
  // A merge is made only when the result stays at most half full, so the merged chunk is not soon
  // split again; the previous chunk is tried first.
  if (chunk->position > 0 && chunks_[chunk->position - 1]->size + chunk->size <= kChunkCapacity / 2)
    into = chunks_[chunk->position - 1];
  else if (chunk->position + 1 < chunks_.size() &&
           chunks_[chunk->position + 1]->size + chunk->size <= kChunkCapacity / 2)
    into = chunks_[chunk->position + 1];
  if (into == nullptr) return;
  if (into->position < chunk->position) {
    // Into the previous chunk the records are appended; into the next one they go in front of its
    // own.
    std::copy_n(chunk->items, chunk->size, into->items + into->size);
  } else {
    std::copy_backward(into->items, into->items + into->size, into->items + into->size + chunk->size);
    std::copy_n(chunk->items, chunk->size, into->items);
  }
  into->size += chunk->size;
  for (std::uint32_t i = 0; i < chunk->size; ++i) chunk->items[i]->chunk = into;
  // Records keep their flags, so the chunk's counts can be added whole.
  for (int c = 0; c < kCountClasses; ++c) into->counts[c] += chunk->counts[c];
  removeChunk(chunk);
}

void OrderIndex::flagsChanged(const RecordNode* node, std::uint16_t oldFlags) {
  // A record outside the index has no chunk counts to adjust.
  if (node->chunk == nullptr) return;
  for (int c = 0; c < kCountClasses; ++c) {
    bool was = (oldFlags & kCountMasks[c]) == kCountMasks[c];
    bool is = node->has(kCountMasks[c]);
    // Adding static_cast<uint32_t>(-1) wraps around to a decrement.
    if (was != is) node->chunk->counts[c] += is ? 1u : static_cast<std::uint32_t>(-1);
  }
}

void OrderIndex::recount() {
  for (IndexChunk* chunk : chunks_) {
    std::fill(std::begin(chunk->counts), std::end(chunk->counts), 0u);
    for (std::uint32_t i = 0; i < chunk->size; ++i) countIn(*chunk, chunk->items[i], +1);
  }
}

// records must hold exactly as many entries as the index; chunk sizes stay as they are and the
// records fill the slots in order.
void OrderIndex::reorder(const std::vector<RecordNode*>& records) {
  std::size_t next = 0;
  for (IndexChunk* chunk : chunks_) {
    for (std::uint32_t i = 0; i < chunk->size; ++i) {
      chunk->items[i] = records[next++];
      chunk->items[i]->chunk = chunk;
    }
  }
  // The new records may carry different flags from the old ones in each slot, so every count is
  // rebuilt.
  recount();
}

void OrderIndex::clear() {
  for (IndexChunk* chunk : chunks_) delete chunk;
  chunks_.clear();
}

std::uint32_t OrderIndex::count(std::uint16_t mask) const {
  int c = classOf(mask);
  std::uint32_t total = 0;
  for (const IndexChunk* chunk : chunks_) total += chunk->counts[c];
  return total;
}

bool OrderIndex::before(const RecordNode* a, const RecordNode* b) const {
  // Records in different chunks are ordered by chunk position; within one chunk whichever is met
  // first decides, and a record is never before itself.
  if (a->chunk != b->chunk) return a->chunk->position < b->chunk->position;
  const IndexChunk& chunk = *a->chunk;
  for (std::uint32_t i = 0; i < chunk.size; ++i) {
    if (chunk.items[i] == a) return a != b;
    if (chunk.items[i] == b) return false;
  }
  return false;
}

std::uint32_t OrderIndex::rank(const RecordNode* node, std::uint16_t mask) const {
  int c = classOf(mask);
  const IndexChunk* home = node->chunk;
  std::uint32_t total = 0;
  // Whole chunks before node's chunk count through their stored counts, then node's chunk is
  // scanned up to node.
  for (std::uint32_t i = 0; i < home->position; ++i) total += chunks_[i]->counts[c];
  for (std::uint32_t i = 0; i < home->size && home->items[i] != node; ++i)
    if (home->items[i]->has(mask)) ++total;
  return total;
}

// Returns the k-th (from 0) record carrying mask. Example: chunk counts 3 and 5 with k = 4 skip
// the first chunk and return the second carrier in the next.
RecordNode* OrderIndex::select(std::uint32_t k, std::uint16_t mask) const {
  int c = classOf(mask);
  for (const IndexChunk* chunk : chunks_) {
    if (k >= chunk->counts[c]) {
      k -= chunk->counts[c];
      continue;
    }
    for (std::uint32_t i = 0; i < chunk->size; ++i) {
      if (!chunk->items[i]->has(mask)) continue;
      if (k == 0) return chunk->items[i];
      --k;
    }
  }
  return nullptr;
}

RecordNode* OrderIndex::nextCarrying(const RecordNode* node, std::uint16_t mask) const {
  if (chunks_.empty()) return nullptr;
  int c = classOf(mask);
  std::uint32_t position = 0;
  std::uint32_t from = 0;
  if (node != nullptr) {
    position = node->chunk->position;
    from = indexInChunk(node) + 1;
  }
  // Later chunks start at slot 0, and chunks with no carriers are skipped unscanned.
  for (; position < chunks_.size(); ++position, from = 0) {
    const IndexChunk* chunk = chunks_[position];
    if (chunk->counts[c] == 0) continue;
    for (std::uint32_t i = from; i < chunk->size; ++i)
      if (chunk->items[i]->has(mask)) return handOut(chunk, i);
  }
  return nullptr;
}

RecordNode* OrderIndex::prevCarrying(const RecordNode* node, std::uint16_t mask) const {
  if (chunks_.empty()) return nullptr;
  int c = classOf(mask);
  std::int64_t position = static_cast<std::int64_t>(chunks_.size()) - 1;
  // Without a node the scan starts past the last chunk's last record.
  std::int64_t from = chunks_.back()->size;
  if (node != nullptr) {
    position = node->chunk->position;
    from = indexInChunk(node);
  }
  for (; position >= 0; --position) {
    const IndexChunk* chunk = chunks_[static_cast<std::size_t>(position)];
    // from is -1 after the first chunk, meaning start at the chunk's end; signed positions let the
    // loop run down past 0.
    if (from < 0) from = chunk->size;
    if (chunk->counts[c] != 0) {
      for (std::int64_t i = from - 1; i >= 0; --i)
        if (chunk->items[i]->has(mask)) return handOut(chunk, static_cast<std::uint32_t>(i));
    }
    from = -1;
  }
  return nullptr;
}

RecordNode* OrderIndex::next(const RecordNode* node) const {
  const IndexChunk* chunk = node->chunk;
  std::uint32_t at = indexInChunk(node) + 1;
  if (at < chunk->size) return handOut(chunk, at);
  // Relies on no chunk being left empty, so the next chunk's slot 0 holds a record.
  return chunk->position + 1 < chunks_.size() ? handOut(chunks_[chunk->position + 1], 0) : nullptr;
}

RecordNode* OrderIndex::prev(const RecordNode* node) const {
  const IndexChunk* chunk = node->chunk;
  std::uint32_t at = indexInChunk(node);
  if (at > 0) return handOut(chunk, at - 1);
  if (chunk->position == 0) return nullptr;
  const IndexChunk* before = chunks_[chunk->position - 1];
  return handOut(before, before->size - 1);
}

RecordNode* OrderIndex::recordAt(Position pos) const {
  if (pos.chunk == nullptr) return first();
  if (pos.index < pos.chunk->size) return pos.chunk->items[pos.index];
  // A position at a chunk's end stands for the next chunk's first record, or nullptr at the list's
  // end.
  return pos.chunk->position + 1 < chunks_.size() ? chunks_[pos.chunk->position + 1]->items[0] : nullptr;
}

RecordNode* OrderIndex::recordBefore(Position pos) const {
  if (pos.chunk == nullptr) return nullptr;
  // A position at a chunk's front looks back to the previous chunk's last record.
  if (pos.index > 0) return pos.chunk->items[pos.index - 1];
  if (pos.chunk->position == 0) return nullptr;
  const IndexChunk* before = chunks_[pos.chunk->position - 1];
  return before->items[before->size - 1];
}

}  // namespace mivora::store
