/*
 * Keeps each type's record filter. filterOp copies new criteria into store memory. After each
 * change to the criteria, reevaluateFilter sets or clears REC_PASSES_FILTER on every record of the
 * type and has the index recount. filterOn only says whether the filter applies, so turning it off
 * keeps the criteria and required flags. Suspend and resume act on all types with a depth count,
 * so only the outermost suspend saves filterOn and only the matching last resume restores it.
 */
#include "store/filter.h"

#include "store/field_match.h"
#include "store/record_list.h"
#include "store/record_store.h"
#include "store/store_memory.h"

namespace mivora::store {

namespace {

// Criteria with an empty text share this one instead of a block of their own.
char sharedEmptyText[1] = "";

int addCriterion(TypeDescriptor& type, const SearchSpec& search) {
  FilterSettings& filter = type.filter;
  // The filter is switched on even when the criterion is then refused for a full list or lack of
  // memory.
  filter.filterOn = 1;
  if (filter.criterionCount >= kMaxCriteria) return ST_FILTER_FULL;
  // Criterion texts are byte-counted.
  std::string_view text = std::string_view(search.text).substr(0, 255);
  // Texts are cut to 255 bytes because length is one byte; an empty text points at the shared
  // buffer, which clearCriteria knows not to free.
  char* copy = text.empty() ? sharedEmptyText : allocateText(text);
  int status = ST_OK;
  if (copy != nullptr) {
    FilterCriterion& criterion = filter.criteria[filter.criterionCount++];
    criterion.text = copy;
    criterion.length = static_cast<std::uint8_t>(text.size());
    criterion.prefix = (search.options & SEARCH_PREFIX) != 0;
    // Only the low byte of number is kept as the field number.
    criterion.field = static_cast<std::uint8_t>(search.number & 0xFF);
  } else {
    status = ST_NO_MEMORY;
  }
  // Required flags accumulate by OR on every call past the full check, and only clearCriteria
  // resets them.
  filter.requiredFlags |= search.requiredFlags;
  // Every record's filter bit is recomputed on both the stored and the out-of-memory path.
  reevaluateFilter(type);
  return status;
}

void clearFilter(TypeDescriptor& type) {
  clearCriteria(type.filter);
  reevaluateFilter(type);
  // Cleared after the recomputation, so the records' bits reflect the emptied filter while the
  // filter itself is off.
  type.filter.filterOn = 0;
}

template <class Action>
void forEveryType(Action action) {
  RecordStore& store = recordStore();
  for (int i = 0; i < kTypeCount; ++i) action(store.type(static_cast<TypeId>(i)));
}

}  // namespace

void clearCriteria(FilterSettings& filter) {
  for (int i = 0; i < filter.criterionCount; ++i) {
    // The shared empty buffer is skipped because it was never allocated.
    if (filter.criteria[i].text != sharedEmptyText) freeMemory(filter.criteria[i].text);
    filter.criteria[i] = FilterCriterion{};
  }
  filter.criterionCount = 0;
  filter.requiredFlags = 0;
}

void reevaluateFilter(TypeDescriptor& type) {
  PreparedFilter filter(type);
  type.index.visitFrom(nullptr, [&](RecordNode* record) {
    bool passes = filter.passes(*record);
    record->flags =
        static_cast<std::uint16_t>(passes ? record->flags | REC_PASSES_FILTER : record->flags & ~REC_PASSES_FILTER);
    // Returning false keeps the visit going through every record.
    return false;
  });
  // Flags were written directly rather than through flagsChanged, so the per-chunk counts are
  // rebuilt here.
  type.index.recount();
}

int filterOp(TypeDescriptor& current, std::uint16_t subOp, SearchSpec* search) {
  FilterSettings& filter = current.filter;
  switch (subOp) {
    case FILTER_ON:
      filter.filterOn = 1;
      return ST_OK;
    case FILTER_OFF:
      filter.filterOn = 0;
      return ST_OK;
    case FILTER_CLEAR:
      clearFilter(current);
      return ST_OK;
    case FILTER_ADD:
      if (search == nullptr) return ST_NO_RECORD;
      return addCriterion(current, *search);
    case FILTER_SUSPEND_ALL:
      forEveryType([](TypeDescriptor& type) {
        // Only the first suspend saves the flag; deeper ones just raise the depth.
        if (type.filter.suspendDepth++ == 0) {
          type.filter.savedFilterOn = type.filter.filterOn;
          type.filter.filterOn = 0;
        }
      });
      return ST_OK;
    case FILTER_RESUME_ALL:
      forEveryType([](TypeDescriptor& type) {
        // A resume with no suspend outstanding changes nothing.
        if (type.filter.suspendDepth == 0) return;
        if (--type.filter.suspendDepth == 0) type.filter.filterOn = type.filter.savedFilterOn;
      });
      return ST_OK;
    case FILTER_CLEAR_ALL:
      forEveryType(clearFilter);
      return ST_OK;
    default:
      return filter.filterOn;
  }
}

}  // namespace mivora::store
