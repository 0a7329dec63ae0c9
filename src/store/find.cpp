/*
 * Finds the next record of a type, in index order after the record a line names, one of whose
 * searched fields contains the search text. The options pick the fields, case folding and prefix
 * matching. When the search covers the leading text fields and the text holds no separator, the
 * leading part of each record is scanned as one string instead of field by field. search->number
 * carries a running count of passing records across calls and is written back with the found
 * record's line.
 */
#include "store/find.h"

#include <optional>
#include <vector>

#include "format/char_tables.h"
#include "store/field_match.h"
#include "store/record_list.h"
#include "store/record_store.h"

namespace mivora::store {

namespace {

// Schedule's search over all fields stops at the description.
constexpr int kScheduleSearchedFields = SCHED_DESCRIPTION + 1;

std::vector<int> searchedFields(const TypeDescriptor& type, bool mainOnly) {
  std::vector<int> fields;
  if (mainOnly) {
    for (std::uint8_t field : type.mainFields()) fields.push_back(field);
    return fields;
  }
  int count = type.fieldCount();
  // Schedule and Repeating are searched only up to the description field, even when they declare
  // more.
  if (type.id == TypeId::Schedule || type.id == TypeId::Repeating) count = std::min(count, kScheduleSearchedFields);
  for (int field = 0; field < count; ++field) fields.push_back(field);
  return fields;
}

// A search of the leading text fields for a text without TABs can look at the
// text of those fields in one piece: no match can cross a field's end.
bool searchInOnePiece(const TypeDescriptor& type, const std::vector<int>& fields, const SearchSpec& search) {
  // A prefix must start at a field's start and a separator can only match between fields, so both
  // need the field-by-field path; so does an empty text.
  if ((search.options & SEARCH_PREFIX) || search.text.empty() || search.text.find(kFieldSeparator) != std::string::npos)
    return false;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] != static_cast<int>(i) || type.fields[i].kind != FIELD_TEXT) return false;
  return true;
}

// The text of the first n fields (TABs between them included).
std::string_view leadingFields(std::string_view text, std::size_t n) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Example: "a\tb\tc" with n = 2 finds the first TAB at 1 and steps to 2, then finds the TAB at
    // 3, giving "a\tb"; with fewer fields the whole text is returned.
    end = text.find(kFieldSeparator, end);
    if (end == std::string_view::npos) return text;
    if (i + 1 < n) ++end;
  }
  return text.substr(0, end);
}

}  // namespace

int findRecord(TypeDescriptor& type, std::string* line, SearchSpec* search) {
  RecordStore& store = recordStore();
  if (line == nullptr || search == nullptr) return ST_NO_RECORD;
  RecordNode* after = store.recordOf(*line);
  // Continuing after a named record starts one past the count handed out with it; a fresh search
  // starts at 0.
  std::uint32_t counter = after != nullptr ? search->number + 1 : 0;
  // A definition named by a line of the save listing is not in this list.
  if (after != nullptr && after->type != type.id) after = nullptr;
  RecordNode* record = after != nullptr ? type.index.next(after) : type.index.first();

  std::vector<int> fields = searchedFields(type, (search->options & SEARCH_MAIN_FIELDS) != 0);
  int table = (search->options & SEARCH_IGNORE_CASE) ? format::kCollateFoldCase : format::kCollateKeepCase;
  FieldPattern pattern(search->text, (search->options & SEARCH_PREFIX) != 0, table);
  bool onePiece = searchInOnePiece(type, fields, *search);
  std::optional<format::DisplayFormat> display;
  for (int field : fields) {
    std::uint16_t kind = type.fields[field].kind;
    // The display format is fetched once, and only when a searched field is a date or time.
    if (!display && (kind == FIELD_DATE || kind == FIELD_TIME)) display = format::currentDisplayFormat();
  }
  const format::DisplayFormat plain;
  const bool filterOn = type.filter.filterOn != 0;

  std::string scratch;
  RecordNode* found = nullptr;
  if (record != nullptr) {
    found = type.index.visitFrom(record, [&](RecordNode* candidate) {
      // Records hidden by the filter are skipped without being counted.
      if (filterOn && !candidate->has(REC_PASSES_FILTER)) return false;
      std::string_view text = fullText(*candidate, scratch);
      if (onePiece) {
        std::string_view piece = leadingFields(text, fields.size());
        // The piece is passed as both field and rest, so a match cannot extend past the leading
        // fields.
        if (pattern.matches(piece, piece)) return true;
      } else {
        Fields split = splitFields(text);
        for (int field : fields)
          if (pattern.matchesField(type.fields[field].kind, split[field], restOfText(text, split, field),
                                   display ? *display : plain))
            return true;
      }
      // Counting each passing non-match makes the result the found record's place among passing
      // records: with two passing records stepped over from the start, the match gets 2.
      ++counter;
      return false;
    });
  }
  if (found == nullptr) return ST_NO_RECORD;
  // line is overwritten with the found record's line, which the next call reads as its starting
  // point.
  store.writeLine(type, found, *line);
  search->number = counter;
  return ST_OK;
}

}  // namespace mivora::store
