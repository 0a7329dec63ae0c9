#pragma once
// Matching a record's fields against a search text: what the filter and the
// find operation share.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/date_text.h"
#include "store/record_node.h"
#include "store/type_descriptor.h"

namespace mivora::store {

// A search text prepared once for many fields.
class FieldPattern {
 public:
  FieldPattern(std::string_view text, bool prefix, int table);

  // Whether the field matches.  rest is the text from the field's start to the
  // end of the record (a match must start inside the field).
  bool matches(std::string_view field, std::string_view rest) const;
  // The same for a field of a kind: dates and times are compared in the form
  // the user sees them in.
  bool matchesField(std::uint16_t kind, std::string_view field, std::string_view rest,
                    const format::DisplayFormat& display) const;

 private:
  std::string folded_;
  const unsigned char* table_;
  bool prefix_;
};

// The text from field number's start to the end of text (fields split from text).
std::string_view restOfText(std::string_view text, const Fields& fields, int number);

// A record's text with an occurrence's own date in front; scratch holds it
// when it has to be put together.
std::string_view fullText(const RecordNode& record, std::string& scratch);

// A type's filter made ready to test many records.
class PreparedFilter {
 public:
  explicit PreparedFilter(const TypeDescriptor& type);
  // Whether the record has the required flags and matches every criterion.
  bool passes(const RecordNode& record) const;

 private:
  const TypeDescriptor& type_;
  std::vector<FieldPattern> patterns_;
  std::optional<format::DisplayFormat> display_;
};

bool passesFilter(const TypeDescriptor& type, const RecordNode& record);

}  // namespace mivora::store
