#include "store/record_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <type_traits>

#include "format/char_tables.h"
#include "format/date_text.h"
#include "store/engine.h"
#include "store/field_match.h"
#include "store/schedule_internal.h"
#include "store/store_memory.h"

namespace mivora::store {

namespace {

using FoldTable = std::array<unsigned char, 256>;

const FoldTable& foldTable() {
  static const FoldTable table = [] {
    FoldTable t{};
    for (int c = 0; c < 256; ++c) t[c] = format::collateChar(static_cast<unsigned char>(c), format::kCollateFoldCase);
    return t;
  }();
  return table;
}

int sign(int v) { return (v > 0) - (v < 0); }

// The search as the list stands: from neighbour backwards, then from its
// successor forwards, over the records whose sort keys equal fresh's.
template <class Accept>
RecordNode* searchEqualKeys(const TypeDescriptor& type, RecordNode* neighbour, const Fields& fresh,
                            const RecordNode* skip, Accept accept) {
  for (RecordNode* r = neighbour; r != nullptr; r = type.index.prev(r)) {
    if (r == skip) continue;
    Fields existing = recordFields(*r);
    if (!keysEqual(type, existing, fresh)) break;
    if (accept(*r, existing)) return r;
  }
  for (RecordNode* r = neighbour != nullptr ? type.index.next(neighbour) : type.index.first(); r != nullptr;
       r = type.index.next(r)) {
    if (r == skip) continue;
    Fields existing = recordFields(*r);
    if (!keysEqual(type, existing, fresh)) break;
    if (accept(*r, existing)) return r;
  }
  return nullptr;
}

// The same answer from fresh's duplicate group.  In a list in sort-key order
// the records with fresh's keys stand together, so the walk above meets the
// group's members in list order: the last one at or before neighbour, else
// the first one after it.
//
// Repeat occurrences are in no group of their own: those that fresh would
// duplicate are the occurrences on fresh's date of the definitions that
// equal fresh but for the date.  Those definitions form a group of the
// repeating store, in the order in which their occurrences stand in Schedule
// (twins are linked, and relinked, in that order).
template <class Accept>
RecordNode* searchGroup(const TypeDescriptor& type, RecordNode* neighbour, const Fields& fresh,
                        const RecordNode* skip, const std::uint32_t* freshHash, Accept accept) {
  std::optional<Fields> definitionKey = occurrenceKey(type, fresh);
  const DuplicateIndex& groups = definitionKey ? repeatingType().duplicates : type.duplicates;
  RecordNode* first = definitionKey            ? groups.group(*definitionKey)
                      : freshHash != nullptr ? groups.group(fresh, *freshHash)
                                               : groups.group(fresh);
  if (first == nullptr) return nullptr;
  std::string_view day = fresh[SCHED_DATE];
  auto member = [&](RecordNode* r) { return definitionKey ? linkedOccurrenceOn(asDefinition(*r), day) : r; };
  auto wanted = [&](RecordNode* r) { return r != nullptr && r != skip && accept(*r); };
  if (neighbour == nullptr) {
    for (RecordNode* g = first; g != nullptr; g = DuplicateIndex::nextOf(g))
      if (RecordNode* r = member(g); wanted(r)) return r;
    return nullptr;
  }
  RecordNode* after = nullptr;  // the nearest wanted member after neighbour so far
  for (RecordNode* g = DuplicateIndex::lastOf(first);; g = DuplicateIndex::prevOf(g)) {
    if (RecordNode* r = member(g); wanted(r)) {
      if (r != neighbour && type.index.before(neighbour, r))
        after = r;
      else
        return r;
    }
    if (g == first) return after;
  }
}

// Whether a sorts after b by the sort keys (false when either is missing).
bool outOfOrder(const TypeDescriptor& type, const RecordNode* a, const RecordNode* b) {
  if (a == nullptr || b == nullptr || type.sortKeys.empty()) return false;
  return compareSortKeys(type.sortKeys, recordFields(*a), recordFields(*b)) > 0;
}

std::uint32_t inversionsAround(const TypeDescriptor& type, const RecordNode* record) {
  return (outOfOrder(type, type.index.prev(record), record) ? 1u : 0u) +
         (outOfOrder(type, record, type.index.next(record)) ? 1u : 0u);
}

// The record that follows after (the first when after is null).
RecordNode* successorOf(const TypeDescriptor& type, const RecordNode* after) {
  return after != nullptr ? type.index.next(after) : type.index.first();
}

}  // namespace

bool duplicateGroupsAnswer(const TypeDescriptor& type) {
  auto answers = [](const TypeDescriptor& t) { return t.inversions == 0 && t.duplicates.usable(); };
  // Schedule finds its occurrences through the repeating store's groups.
  if (type.id == TypeId::Schedule && !answers(repeatingType())) return false;
  return answers(type) && recordStore().duplicateGroups;
}

int compareKeyField(std::string_view a, std::string_view b) {
  const FoldTable& fold = foldTable();
  std::size_t n = std::min(a.size(), b.size());
  // Bytes that are equal fold equal: the folding starts where they differ
  // (keys such as dates mostly share their first characters).
  std::size_t i = 0;
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  for (; i + kWord <= n; i += kWord) {
    std::uint64_t wordA;
    std::uint64_t wordB;
    std::memcpy(&wordA, a.data() + i, kWord);
    std::memcpy(&wordB, b.data() + i, kWord);
    if (wordA != wordB) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
  for (; i < n; ++i) {
    int d = fold[static_cast<unsigned char>(a[i])] - fold[static_cast<unsigned char>(b[i])];
    if (d != 0) return d;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return n == 0 ? 0 : sign(std::memcmp(a.data(), b.data(), n));
}

int compareSortKeys(std::span<const std::uint8_t> keys, const Fields& a, const Fields& b) {
  for (std::uint8_t key : keys) {
    int d = compareKeyField(a[key], b[key]);
    if (d != 0) return d;
  }
  return 0;
}

namespace {

// Compares the stored field that begins at `at` with a fresh one.  When they
// are equal, the stored field ends where the fresh one does: *next is then
// where the following field begins (null after the last), found without a
// search for the field's end.
int compareStoredField(const char* at, std::string_view fresh, const char** next) {
  std::size_t i = 0;
  while (i < fresh.size() && at[i] == fresh[i] && at[i] != '\0') ++i;
  if (i == fresh.size() && (at[i] == kFieldSeparator || at[i] == '\0')) {
    *next = at[i] == kFieldSeparator ? at + i + 1 : nullptr;
    return 0;
  }
  const char* end = strchrnul(at + i, kFieldSeparator);
  return compareKeyField({at, static_cast<std::size_t>(end - at)}, fresh);
}

// An occurrence's date against a fresh date field.  Plain dates compare as
// their packed days (texts of such dates sort as the dates do), without the
// occurrence's date text.
int compareOccurrenceDate(const OccurrenceNode& occurrence, std::string_view fresh) {
  constexpr std::uint32_t kLastPlainDay = packDay(9999, 99, 99);
  format::Date date;
  if (occurrence.day <= kLastPlainDay && (occurrence.day >> 8 & 0xFF) <= 99 && (occurrence.day & 0xFF) <= 99 &&
      format::readPlainIsoDate(fresh, date)) {
    std::uint32_t day = packDay(date.year, date.month, date.day);
    return (occurrence.day > day) - (occurrence.day < day);
  }
  return compareKeyField(occurrence.dateText(), fresh);
}

const char* fieldAfter(const char* at) {
  const char* tab = std::strchr(at, kFieldSeparator);
  return tab != nullptr ? tab + 1 : nullptr;
}

}  // namespace

int compareSortKeys(std::span<const std::uint8_t> keys, const RecordNode& a, const Fields& b) {
  // Keys come in field order: one pass over the stored text reads them, and
  // keeps no field it has passed (placing a record compares it with many).
  const char* at = a.textData();  // where field `field` begins; null past the last
  int field = 0;
  for (std::uint8_t key : keys) {
    if (key < field) return compareSortKeys(keys, recordFields(a), b);
    for (; field < key && at != nullptr; ++field) at = fieldAfter(at);
    field = key + 1;
    int d = 0;
    if (key == 0 && a.isOccurrence()) {
      // An occurrence's own date stands for the empty date of its shared text.
      d = compareOccurrenceDate(asOccurrence(a), b[key]);
      if (at != nullptr) at = fieldAfter(at);
    } else if (at != nullptr) {
      d = compareStoredField(at, b[key], &at);
    } else {
      d = b[key].empty() ? 0 : -1;
    }
    if (d != 0) return d;
  }
  return 0;
}

namespace {

std::size_t nodeSize(TypeId type) { return type == TypeId::Repeating ? sizeof(DefinitionNode) : sizeof(KeyedNode); }

// A record's text first lives in the node's own block, right after the
// node: records are many, and one block each halves what the allocator
// keeps beside them.  A changed text gets a block of its own.
char* textInNode(KeyedNode& record) { return reinterpret_cast<char*>(&record) + nodeSize(record.type); }

}  // namespace

RecordNode* newRecord(TypeId type, std::string_view text) {
  static_assert(sizeof(KeyedNode) % alignof(KeyedNode) == 0 && sizeof(DefinitionNode) % alignof(KeyedNode) == 0);
  // Definitions of the repeating store carry their occurrences' links.
  void* block = allocateMemory(nodeSize(type) + textBlockSize(text.size()));
  if (block == nullptr) return nullptr;
  KeyedNode* record = type == TypeId::Repeating ? new (block) DefinitionNode : new (block) KeyedNode;
  record->type = type;
  record->text = textInNode(*record);
  std::memcpy(record->text, text.data(), text.size());
  record->text[text.size()] = '\0';
  record->handle = recordStore().handles.acquire(record);
  if (record->handle == kNullHandle) {
    freeMemory(record);
    return nullptr;
  }
  return record;
}

static_assert(std::is_trivially_destructible_v<KeyedNode> && std::is_trivially_destructible_v<DefinitionNode> &&
              std::is_trivially_destructible_v<OccurrenceNode>);

void freeRecord(RecordNode* record) {
  HandleTable& handles = recordStore().handles;
  handles.release(record->handle);
  // An occurrence lives in its definition's block, which goes with it.
  if (record->isOccurrence()) return;
  if (isDefinition(*record)) {
    DefinitionNode& definition = asDefinition(*record);
    for (std::uint32_t i = 0; i < definition.occurrenceTotal; ++i) handles.release(definition.occurrences[i].handle);
    freeOccurrenceBlock(definition.occurrences);
  }
  KeyedNode& node = keyed(*record);
  if (node.text != textInNode(node)) freeMemory(node.text);
  freeMemory(record);
}

void linkAt(TypeDescriptor& type, OrderIndex::Position position, RecordNode* record, const Fields* fresh,
            const std::uint32_t* freshHash) {
  // In a list in order the bisection's place keeps it in order.
  bool ordered = type.inversions == 0;
  if (!ordered && outOfOrder(type, type.index.recordBefore(position), type.index.recordAt(position)))
    --type.inversions;
  type.index.insertAt(position, record);
  if (!ordered) type.inversions += inversionsAround(type, record);
  type.duplicates.insert(record, type.index, fresh, freshHash);
}

void linkAfter(TypeDescriptor& type, RecordNode* after, RecordNode* record) {
  if (outOfOrder(type, after, successorOf(type, after))) --type.inversions;
  type.index.insertAfter(after, record);
  type.inversions += inversionsAround(type, record);
  type.duplicates.insert(record, type.index);
}

void linkBefore(TypeDescriptor& type, RecordNode* before, RecordNode* record) {
  linkAfter(type, before != nullptr ? type.index.prev(before) : type.index.last(), record);
}

void unlink(TypeDescriptor& type, RecordNode* record) {
  // Taking a record out of a list in order leaves it in order.
  if (type.inversions != 0) {
    type.inversions -= inversionsAround(type, record);
    if (outOfOrder(type, type.index.prev(record), type.index.next(record))) ++type.inversions;
  }
  type.duplicates.erase(record);
  type.index.erase(record);
}

void relinkInOrder(TypeDescriptor& type, const std::vector<RecordNode*>& records) {
  type.index.reorder(records);
  type.duplicates.clear();
  for (RecordNode* record : records) type.duplicates.append(record);
  recountInversions(type);
}

void recountInversions(TypeDescriptor& type) {
  type.inversions = 0;
  const RecordNode* previous = nullptr;
  type.index.visitFrom(nullptr, [&](const RecordNode* record) {
    if (outOfOrder(type, previous, record)) ++type.inversions;
    previous = record;
    return false;
  });
}

InsertionPoint findInsertionPoint(const TypeDescriptor& type, const Fields& fresh) {
  OrderIndex::Position position = type.index.upperBound(
      [&](const RecordNode* existing) { return compareSortKeys(type.sortKeys, *existing, fresh) > 0; });
  return {position, type.index.recordBefore(position)};
}

InsertionPoint findInsertionPoint(const TypeDescriptor& type, const Fields& fresh, const RecordNode* hint,
                                  bool hintChecked) {
  auto sortsAfter = [&](const RecordNode* existing) { return compareSortKeys(type.sortKeys, *existing, fresh) > 0; };
  // Only a list in order has one place a bisection finds wherever it starts.
  if (hint == nullptr || hint->chunk == nullptr || type.inversions != 0 || (!hintChecked && sortsAfter(hint)))
    return findInsertionPoint(type, fresh);
  OrderIndex::Position position = type.index.upperBoundAfter(hint, sortsAfter);
  return {position, type.index.recordBefore(position)};
}

RecordNode* findDuplicate(const TypeDescriptor& type, RecordNode* neighbour, const Fields& fresh,
                          const RecordNode* skip, const std::uint32_t* freshHash) {
  if (duplicateGroupsAnswer(type))
    return searchGroup(type, neighbour, fresh, skip, freshHash, [](const RecordNode&) { return true; });
  return searchEqualKeys(type, neighbour, fresh, skip, [&](const RecordNode&, const Fields& existing) {
    return type.methods.equals(existing, fresh);
  });
}

RecordNode* findSelectedTwin(const TypeDescriptor& type, RecordNode* neighbour, const Fields& fresh,
                             const RecordNode* skip, const std::uint32_t* freshHash) {
  if (duplicateGroupsAnswer(type))
    return searchGroup(type, neighbour, fresh, skip, freshHash,
                       [](const RecordNode& r) { return r.has(REC_SELECTED); });
  return searchEqualKeys(type, neighbour, fresh, skip, [&](const RecordNode& r, const Fields& existing) {
    return r.has(REC_SELECTED) && type.methods.equals(existing, fresh);
  });
}

Admission admit(TypeDescriptor& type, RecordNode* neighbour, const Fields& fresh, const RecordNode* skip,
                RecordNode** duplicate, const std::uint32_t* freshHash) {
  RecordNode* found = findDuplicate(type, neighbour, fresh, skip, freshHash);
  if (duplicate != nullptr) *duplicate = found;
  if (found == nullptr) return Admission::New;
  if (!recordStore().deselectTwins) return Admission::Duplicate;
  RecordNode* twin = findSelectedTwin(type, neighbour, fresh, skip, freshHash);
  if (twin == nullptr) return Admission::FlaggedNew;
  type.methods.setFlags(type, twin, REC_SELECTED, 0);
  return Admission::Duplicate;
}

int commonInsertSorted(TypeDescriptor& type, RecordNode* record) {
  return insertSorted(type, record, recordFields(*record));
}

namespace {

// The record each type stored last.  Records read from a file come in list
// order, so the place of the next one is mostly just after it (with only the
// occurrences of repeats between).
std::array<std::uint32_t, kTypeCount> lastInserted{};

const RecordNode* lastInsertedIn(const TypeDescriptor& type) {
  const RecordNode* last = recordStore().handles.find(lastInserted[static_cast<int>(type.id)]);
  return last != nullptr && last->type == type.id && last->chunk != nullptr ? last : nullptr;
}

// The filter bit of a record about to be linked: set before, the index
// counts the record with it as it links it, and needs no recount after.
void setFilterBitUnlinked(const TypeDescriptor& type, RecordNode& record) {
  record.flags = static_cast<std::uint16_t>((record.flags & ~REC_PASSES_FILTER) |
                                            (passesFilter(type, record) ? REC_PASSES_FILTER : 0));
}

}  // namespace

int insertSorted(TypeDescriptor& type, RecordNode* record, const Fields& fresh) {
  InsertionPoint point = findInsertionPoint(type, fresh, lastInsertedIn(type));
  // The duplicate test and the duplicate index hash the fields alike: once.
  // (An occurrence is found through its definition and kept in no group.)
  std::uint32_t hash = record->isOccurrence() ? 0 : type.duplicates.hashOf(fresh);
  const std::uint32_t* freshHash = record->isOccurrence() ? nullptr : &hash;
  Admission admission = admit(type, point.neighbour, fresh, nullptr, nullptr, freshHash);
  if (admission == Admission::Duplicate && !recordStore().acceptDuplicates) return ST_DUPLICATE;
  record->flags = static_cast<std::uint16_t>(record->flags & ~REC_DUPLICATE);
  if (admission != Admission::New) record->flags |= REC_DUPLICATE;
  setFilterBitUnlinked(type, *record);
  linkAt(type, point.position, record, &fresh, freshHash);
  // An occurrence without a handle leaves the hint as it was.
  if (record->handle != kNullHandle) lastInserted[static_cast<int>(type.id)] = record->handle;
  return ST_OK;
}

void insertUnique(TypeDescriptor& type, RecordNode* record, const Fields& fresh) {
  insertUnique(type, record, fresh, nullptr);
}

void insertUnique(TypeDescriptor& type, RecordNode* record, const Fields& fresh, const RecordNode* hint,
                  bool hintChecked) {
  InsertionPoint point = findInsertionPoint(type, fresh, hint, hintChecked);
  record->flags = static_cast<std::uint16_t>(record->flags & ~REC_DUPLICATE);
  setFilterBitUnlinked(type, *record);
  linkAt(type, point.position, record, &fresh);
}

void changeFlags(TypeDescriptor& type, RecordNode& record, std::uint16_t mask, std::uint16_t value) {
  std::uint16_t old = record.flags;
  record.flags = static_cast<std::uint16_t>((old & ~mask) | (mask & value));
  if (record.flags != old) type.index.flagsChanged(&record, old);
}

void computeFilterBit(TypeDescriptor& type, RecordNode& record) {
  changeFlags(type, record, REC_PASSES_FILTER, passesFilter(type, record) ? REC_PASSES_FILTER : 0);
}

bool typeHidden(const TypeDescriptor& type) {
  RecordStore& store = recordStore();
  if ((store.viewMode & VIEW_ONLY_CHOSEN) == 0) return false;
  // The repeating store is listed as part of Schedule.
  const TypeDescriptor& owner = type.id == TypeId::Repeating ? store.type(TypeId::Schedule) : type;
  return owner.chosen == 0;
}

std::uint16_t visibleMask(const TypeDescriptor& type) {
  std::uint16_t mask = type.filter.filterOn != 0 ? REC_PASSES_FILTER : 0;
  if (recordStore().viewMode & VIEW_ONLY_SELECTED) mask |= REC_SELECTED;
  return mask;
}

bool isVisible(const TypeDescriptor& type, const RecordNode& record) {
  return !typeHidden(type) && record.has(visibleMask(type));
}

int commonNextVisible(const TypeDescriptor& type, RecordNode*& record) {
  if (typeHidden(type)) return ST_END_OF_LIST;
  RecordNode* next = type.index.nextCarrying(record, visibleMask(type));
  if (next == nullptr) return ST_END_OF_LIST;
  record = next;
  return ST_OK;
}

int commonPrevVisible(const TypeDescriptor& type, RecordNode*& record) {
  if (typeHidden(type)) return ST_END_OF_LIST;
  RecordNode* prev = type.index.prevCarrying(record, visibleMask(type));
  if (prev == nullptr) return ST_END_OF_LIST;
  record = prev;
  return ST_OK;
}

std::uint32_t deviceSize(TypeDescriptor& type, const RecordNode& record) {
  std::uint32_t size = 0;
  type.methods.typeOp(type, TOP_RECORD_SIZE, reinterpret_cast<std::intptr_t>(&record), &size);
  return size;
}

void countIn(TypeDescriptor& type, const RecordNode& record) { countIn(type, record, deviceSize(type, record)); }

void countIn(TypeDescriptor& type, const RecordNode& record, std::uint32_t size) {
  ++type.recordCount;
  type.totalBytes += size;
  if (record.has(REC_SELECTED)) {
    ++type.selectedCount;
    type.selectedBytes += size;
  }
}

void countOut(TypeDescriptor& type, const RecordNode& record) {
  std::uint32_t size = deviceSize(type, record);
  --type.recordCount;
  type.totalBytes -= size;
  if (record.has(REC_SELECTED)) {
    --type.selectedCount;
    type.selectedBytes -= size;
  }
}

RecordNode* commonRemove(TypeDescriptor& type, RecordNode* record) {
  RecordNode* successor = record;
  if (type.methods.prevVisible(type, successor) != ST_OK) {
    successor = record;
    if (type.methods.nextVisible(type, successor) != ST_OK) successor = nullptr;
  }
  RecordNode* neighbour = type.index.prev(record);
  unlink(type, record);
  if (!record->has(REC_DUPLICATE)) {
    Fields removed = recordFields(*record);
    if (RecordNode* twin = findDuplicate(type, neighbour, removed)) changeFlags(type, *twin, REC_DUPLICATE, 0);
  }
  countOut(type, *record);
  freeRecord(record);
  return successor;
}

int commonSetFlags(TypeDescriptor& type, RecordNode* record, std::uint16_t mask, std::uint16_t value) {
  mask &= REC_CHANGEABLE;
  std::uint16_t old = record->flags;
  changeFlags(type, *record, mask, value);
  if ((old ^ record->flags) & REC_ATTRIBUTES) {
    type.modified = 1;
    computeFilterBit(type, *record);
  }
  if ((old ^ record->flags) & REC_SELECTED) {
    std::uint32_t size = deviceSize(type, *record);
    if (record->has(REC_SELECTED)) {
      ++type.selectedCount;
      type.selectedBytes += size;
    } else {
      --type.selectedCount;
      type.selectedBytes -= size;
    }
  }
  return ST_OK;
}

int commonGetText(const TypeDescriptor&, const RecordNode* record, std::string* out) {
  if (record == nullptr) return ST_NO_RECORD;
  if (out != nullptr) {
    out->clear();
    appendRecordText(*record, *out);
  }
  return ST_OK;
}

}  // namespace mivora::store

namespace mivora::store {

bool rewriteText(TypeDescriptor& type, RecordNode& record, std::string_view text) {
  char* block = allocateText(text);
  if (block == nullptr) return false;
  std::uint32_t oldSize = deviceSize(type, record);
  type.inversions -= inversionsAround(type, &record);
  type.duplicates.erase(&record);
  KeyedNode& node = keyed(record);
  if (node.text != textInNode(node)) freeMemory(node.text);
  node.text = block;
  type.duplicates.insert(&record, type.index);
  type.inversions += inversionsAround(type, &record);
  std::uint32_t newSize = deviceSize(type, record);
  type.totalBytes += newSize - oldSize;
  if (record.has(REC_SELECTED)) type.selectedBytes += newSize - oldSize;
  computeFilterBit(type, record);
  return true;
}

int replaceRecord(TypeDescriptor& type, RecordNode* old, std::string& line, std::string_view text) {
  RecordStore& store = recordStore();
  if (old != nullptr && !store.acceptDuplicates) {
    Fields fresh = splitFields(text);
    if (admit(type, findInsertionPoint(type, fresh).neighbour, fresh, old) == Admission::Duplicate) return ST_DUPLICATE;
  }
  RecordNode* record = newRecord(type.id, text);
  if (record == nullptr) return ST_NO_MEMORY;
  std::uint16_t flags = old != nullptr ? old->flags : 0;
  if (old != nullptr) type.methods.remove(type, old);
  record->flags = flags;
  int status = type.methods.insertSorted(type, record);
  if (status != ST_OK) {
    freeRecord(record);
    store.writeLine(type, nullptr, line);
    return status;
  }
  countIn(type, *record);
  store.writeLine(type, record, line);
  return ST_OK;
}

int updateInPlace(TypeDescriptor& type, RecordNode* record, std::string& line, std::string_view text) {
  Fields fresh = splitFields(text);
  RecordNode* newTwin = findDuplicate(type, record, fresh, record);
  if (newTwin != nullptr && !recordStore().acceptDuplicates) return ST_DUPLICATE;
  RecordNode* oldTwin = findDuplicate(type, record, recordFields(*record), record);
  if (!rewriteText(type, *record, text)) return ST_NO_MEMORY;
  bool wasDuplicate = record->has(REC_DUPLICATE);
  changeFlags(type, *record, REC_DUPLICATE, newTwin != nullptr ? REC_DUPLICATE : 0);
  if (!wasDuplicate && oldTwin != nullptr) changeFlags(type, *oldTwin, REC_DUPLICATE, 0);
  type.modified = 1;
  recordStore().writeLine(type, record, line);
  return ST_OK;
}

}  // namespace mivora::store
