/*
 * Compares record fields with a search text under a collation table. FieldPattern maps its text
 * once through a 256-entry table, then maps each record byte through the same table as it
 * compares. matches takes both the field and the text from the field's start to the record's end,
 * so a match may run past the field's end but must start inside it. PreparedFilter builds one
 * pattern per criterion of a type's filter, fetching the display format only when a criterion's
 * field is a date or time. passes splits the record's full text into fields and tests each
 * criterion in turn.
 */
#include "store/field_match.h"

#include <array>

#include "format/char_tables.h"
#include "store/record_fields.h"

namespace mivora::store {

namespace {

using MapTable = std::array<unsigned char, 256>;

// The collation tables with every entry filled in, for tight loops.
const MapTable& mapTable(int table) {
  // Both tables are built once, on the first call, by asking collateChar for each of the 256 byte
  // values; after that a lookup is a plain array index.
  static const std::array<MapTable, 2> tables = [] {
    std::array<MapTable, 2> t{};
    for (int which = 0; which < 2; ++which)
      for (int c = 0; c < 256; ++c) t[which][c] = format::collateChar(static_cast<unsigned char>(c), which);
    return t;
  }();
  // kCollateKeepCase picks table 0; any other value picks the table built with which = 1.
  return tables[table == format::kCollateKeepCase ? 0 : 1];
}

std::uint16_t kindOf(const TypeDescriptor& type, int field) {
  // A field number past the type's declared fields counts as plain text, so only declared date and
  // time fields are reformatted.
  return field < type.fieldCount() ? type.fields[field].kind : std::uint16_t{FIELD_TEXT};
}

bool isDateOrTime(std::uint16_t kind) { return kind == FIELD_DATE || kind == FIELD_TIME; }

}  // namespace

std::string_view restOfText(std::string_view text, const Fields& fields, int number) {
  if (number >= fields.count) return {};
  // The offset comes from pointer subtraction, so fields must be views into text itself; a number
  // at or past the field count gives an empty view.
  return text.substr(static_cast<std::size_t>(fields[number].data() - text.data()));
}

std::string_view fullText(const RecordNode& record, std::string& scratch) {
  // A plain record hands back its own text uncopied; an occurrence is rebuilt into scratch, so the
  // view lasts only until scratch changes.
  if (!record.isOccurrence()) return record.textView();
  scratch.clear();
  appendRecordText(record, scratch);
  return scratch;
}

FieldPattern::FieldPattern(std::string_view text, bool prefix, int table)
    : table_(mapTable(table).data()), prefix_(prefix) {
  folded_.reserve(text.size());
  // Folding the search text here means matches maps only the record side of each compared byte.
  for (char c : text) folded_.push_back(static_cast<char>(table_[static_cast<unsigned char>(c)]));
}

bool FieldPattern::matches(std::string_view field, std::string_view rest) const {
  const std::size_t n = folded_.size();
  auto sameAt = [&](std::size_t at) {
    for (std::size_t i = 0; i < n; ++i)
      if (table_[static_cast<unsigned char>(rest[at + i])] != static_cast<unsigned char>(folded_[i])) return false;
    return true;
  };
  // A prefix match looks only at the start of rest, so it may continue past the field's end into
  // what follows.
  if (prefix_) return rest.size() >= n && sameAt(0);
  // An empty text is found at the field's start, which lies inside only a
  // non-empty field.
  if (n == 0) return !field.empty();
  // The first occurrence counts when it starts inside the field.
  std::size_t window = std::min(rest.size(), field.size() + n - 1);
  // With rest shorter than the pattern, no start fits.
  if (window < n) return false;
  // The first byte is tested before sameAt, so most starts are rejected after one lookup.
  const unsigned char first = static_cast<unsigned char>(folded_[0]);
  // Example: a 5-byte field and a 3-byte pattern give a window of 7, so starts 0 to 4 are tried;
  // the last ends 2 bytes past the field.
  for (std::size_t at = 0; at + n <= window; ++at)
    if (table_[static_cast<unsigned char>(rest[at])] == first && sameAt(at)) return true;
  return false;
}

bool FieldPattern::matchesField(std::uint16_t kind, std::string_view field, std::string_view rest,
                                const format::DisplayFormat& display) const {
  if (kind == FIELD_DATE) {
    std::string shown = format::formatDisplayDate(field, display);
    // The shown text is passed as both field and rest, so a date or time match cannot run into the
    // following fields.
    return matches(shown, shown);
  }
  if (kind == FIELD_TIME) {
    std::string shown = format::formatDisplayTime(field, display);
    return matches(shown, shown);
  }
  return matches(field, rest);
}

PreparedFilter::PreparedFilter(const TypeDescriptor& type) : type_(type) {
  const FilterSettings& filter = type.filter;
  for (int i = 0; i < filter.criterionCount; ++i) {
    const FilterCriterion& criterion = filter.criteria[i];
    patterns_.emplace_back(std::string_view(criterion.text, criterion.length), criterion.prefix,
                           format::kCollateFoldCase);
    // The display format is read once here rather than once per record in passes.
    if (!display_ && isDateOrTime(kindOf(type, criterion.field))) display_ = format::currentDisplayFormat();
  }
}

bool PreparedFilter::passes(const RecordNode& record) const {
  const FilterSettings& filter = type_.filter;
  if (!record.has(filter.requiredFlags)) return false;
  // With no criteria only the flags decide.
  if (patterns_.empty()) return true;
  std::string scratch;
  std::string_view text = fullText(record, scratch);
  Fields fields = splitFields(text);
  // Passed only for criteria whose fields are not dates or times, and matchesField reads the
  // format only for those two kinds.
  static const format::DisplayFormat unused;
  for (std::size_t i = 0; i < patterns_.size(); ++i) {
    int number = filter.criteria[i].field;
    if (!patterns_[i].matchesField(kindOf(type_, number), fields[number], restOfText(text, fields, number),
                                   display_ ? *display_ : unused))
      return false;
  }
  return true;
}

bool passesFilter(const TypeDescriptor& type, const RecordNode& record) {
  // Without criteria the flag test alone answers, and no PreparedFilter is built.
  if (type.filter.criterionCount == 0) return record.has(type.filter.requiredFlags);
  return PreparedFilter(type).passes(record);
}

}  // namespace mivora::store
