#include "store/duplicate_index.h"

#include <cstring>
#include <new>
#include <string>

#include "store/order_index.h"

namespace mivora::store {

namespace {

constexpr std::size_t kFirstTableSize = 16;

// Eight bytes at a time: every record stored is hashed, and its
// deciding fields are most of its text.  Only the table's layout depends on
// the hash; which records are twins does not.
std::uint64_t mixBytes(std::uint64_t hash, std::string_view bytes) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= kWord; at += kWord, left -= kWord) {
    std::uint64_t word;
    std::memcpy(&word, at, kWord);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (left > 0) {
    // Gathered byte by byte: most deciding fields are shorter than a word,
    // and a copy of a varying length is a library call.
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < left; ++i) word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  return hash;
}

std::uint32_t finish(std::uint64_t hash) {
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;

RecordNode*& prevTwin(RecordNode* record) { return keyed(*record).prevTwin; }
RecordNode*& nextTwin(RecordNode* record) { return keyed(*record).nextTwin; }

}  // namespace

void DuplicateIndex::setKey(std::span<const std::uint8_t> fields) {
  key_ = fields;
  runs_.clear();
  for (std::uint8_t field : fields) {
    if (!runs_.empty() && runs_.back().last + 1 == field)
      runs_.back().last = field;
    else
      runs_.push_back({field, field});
  }
}

template <class FieldSource>
std::uint32_t DuplicateIndex::keyHash(FieldSource& fields) const {
  // A run of consecutive deciding fields is hashed as its fields joined by
  // TABs (fields hold no TAB, so a run reads back one way only).  Fields
  // split from one text lie so in it already: the run is a piece of it, and
  // a record is hashed in a few pieces instead of a field at a time.
  std::uint64_t hash = kHashStart;
  std::string gathered;
  for (KeyRun run : runs_) {
    std::string_view first = fields[run.first];
    const char* end = first.data() + first.size();
    bool inPlace = true;
    for (int field = run.first + 1; field <= run.last && inPlace; ++field) {
      std::string_view next = fields[field];
      inPlace = end != nullptr && next.data() == end + 1 && *end == kFieldSeparator;
      end = next.data() + next.size();
    }
    std::string_view piece;
    if (inPlace) {
      piece = std::string_view(first.data(), static_cast<std::size_t>(end - first.data()));
    } else {
      gathered.assign(first);
      for (int field = run.first + 1; field <= run.last; ++field) {
        gathered += kFieldSeparator;
        gathered += fields[field];
      }
      piece = gathered;
    }
    hash = mixBytes(hash, piece);
    // The length keeps "ab","c" apart from "a","bc".
    hash = (hash ^ piece.size()) * 0x9E3779B97F4A7C15ULL;
  }
  return finish(hash);
}

std::uint32_t DuplicateIndex::hashOf(const Fields& fields) const {
  if (key_.empty()) return finish(mixBytes(kHashStart, fields.text));
  return keyHash(fields);
}

std::uint32_t DuplicateIndex::hashOf(const RecordNode& record) const {
  if (key_.empty()) return finish(mixBytes(kHashStart, record.textView()));
  FieldReader fields(record);
  return keyHash(fields);
}

namespace {
// Whether a NUL-terminated text equals text, reading no further than the
// first difference (most probes meet another text at its first byte).
bool sameText(const char* stored, std::string_view text) {
  for (char c : text)
    if (*stored++ != c) return false;
  return *stored == '\0';
}
}  // namespace

bool DuplicateIndex::matches(const RecordNode& record, const Fields& fields) const {
  if (key_.empty()) return sameText(record.textData(), fields.text);
  FieldReader stored(record);
  for (std::uint8_t field : key_)
    if (stored[field] != fields[field]) return false;
  return true;
}

std::size_t DuplicateIndex::slotFor(const Fields& fields, std::uint32_t hash) const {
  std::size_t mask = slots_.size() - 1;
  std::size_t slot = home(hash);
  // The kept hash passes over other groups without reading their records.
  while (slots_[slot] != nullptr && (hashes_[slot] != hash || !matches(*slots_[slot], fields)))
    slot = (slot + 1) & mask;
  return slot;
}

RecordNode* DuplicateIndex::group(const Fields& fresh, std::uint32_t hash) const {
  if (used_ == 0) return nullptr;
  return slots_[slotFor(fresh, hash)];
}

bool DuplicateIndex::reserveOneMore() {
  // At most three quarters full, and always one empty slot to end a probe.
  if (!slots_.empty() && (used_ + 1) * 4 <= slots_.size() * 3) return true;
  try {
    std::size_t size = slots_.empty() ? kFirstTableSize : slots_.size() * 2;
    std::vector<RecordNode*> larger(size, nullptr);
    std::vector<std::uint32_t> largerHashes(size, 0);
    std::size_t mask = size - 1;
    for (std::size_t old = 0; old < slots_.size(); ++old) {
      if (slots_[old] == nullptr) continue;
      std::size_t slot = hashes_[old] & mask;
      while (larger[slot] != nullptr) slot = (slot + 1) & mask;
      larger[slot] = slots_[old];
      largerHashes[slot] = hashes_[old];
    }
    slots_.swap(larger);
    hashes_.swap(largerHashes);
  } catch (const std::bad_alloc&) {
    return used_ + 1 < slots_.size();
  }
  return true;
}

RecordNode* DuplicateIndex::joinOrFound(RecordNode* record, const Fields* fresh, const std::uint32_t* knownHash,
                                        std::size_t& slot) {
  prevTwin(record) = nextTwin(record) = nullptr;
  if (!usable_ || !reserveOneMore()) {
    usable_ = false;
    return nullptr;
  }
  Fields split;
  if (fresh == nullptr) {
    split = recordFields(*record);
    fresh = &split;
  }
  std::uint32_t hash = knownHash != nullptr ? *knownHash : hashOf(*fresh);
  slot = slotFor(*fresh, hash);
  RecordNode* first = slots_[slot];
  if (first == nullptr) {
    slots_[slot] = record;
    hashes_[slot] = hash;
    ++used_;
    prevTwin(record) = record;
  }
  return first;
}

void DuplicateIndex::insert(RecordNode* record, const OrderIndex& order, const Fields* fresh,
                            const std::uint32_t* hash) {
  if (record->isOccurrence()) return;
  std::size_t slot = 0;
  RecordNode* first = joinOrFound(record, fresh, hash, slot);
  if (first == nullptr) return;
  // The member the record follows: most records join at the end.
  RecordNode* last = prevTwin(first);
  RecordNode* before = last;
  while (!order.before(before, record)) {
    if (before == first) {
      nextTwin(record) = first;
      prevTwin(record) = last;
      prevTwin(first) = record;
      slots_[slot] = record;
      return;
    }
    before = prevTwin(before);
  }
  prevTwin(record) = before;
  nextTwin(record) = nextTwin(before);
  (nextTwin(before) != nullptr ? prevTwin(nextTwin(before)) : prevTwin(first)) = record;
  nextTwin(before) = record;
}

void DuplicateIndex::append(RecordNode* record) {
  if (record->isOccurrence()) return;
  std::size_t slot = 0;
  RecordNode* first = joinOrFound(record, nullptr, nullptr, slot);
  if (first == nullptr) return;
  RecordNode* last = prevTwin(first);
  nextTwin(last) = record;
  prevTwin(record) = last;
  prevTwin(first) = record;
}

void DuplicateIndex::emptySlot(std::size_t slot) {
  std::size_t mask = slots_.size() - 1;
  slots_[slot] = nullptr;
  --used_;
  // Move later entries of the probe run back, so that no probe stops short.
  for (std::size_t next = (slot + 1) & mask; slots_[next] != nullptr; next = (next + 1) & mask) {
    std::size_t wanted = home(hashes_[next]);
    bool stays = slot <= next ? (slot < wanted && wanted <= next) : (slot < wanted || wanted <= next);
    if (stays) continue;
    slots_[slot] = slots_[next];
    hashes_[slot] = hashes_[next];
    slots_[next] = nullptr;
    slot = next;
  }
}

void DuplicateIndex::erase(RecordNode* record) {
  if (record->isOccurrence()) return;
  RecordNode* prev = prevTwin(record);
  RecordNode* next = nextTwin(record);
  if (prev == nullptr) return;  // in no group
  prevTwin(record) = nextTwin(record) = nullptr;
  std::size_t mask = slots_.size() - 1;
  if (prev == record || nextTwin(prev) == nullptr) {  // the group's first record
    std::size_t slot = home(hashOf(*record));
    while (slots_[slot] != record) slot = (slot + 1) & mask;
    if (next == nullptr) {
      emptySlot(slot);
    } else {
      prevTwin(next) = prev;
      slots_[slot] = next;
    }
    return;
  }
  nextTwin(prev) = next;
  if (next != nullptr) {
    prevTwin(next) = prev;
    return;
  }
  // The group's last record: its first one keeps the new last.
  Fields fields = recordFields(*record);
  RecordNode* first = slots_[slotFor(fields, hashOf(fields))];
  if (first != nullptr) prevTwin(first) = prev;
}

void DuplicateIndex::clear() {
  std::vector<RecordNode*>().swap(slots_);
  std::vector<std::uint32_t>().swap(hashes_);
  used_ = 0;
  usable_ = true;
}

}  // namespace mivora::store
