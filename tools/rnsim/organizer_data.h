#pragma once
// What the simulated organizer holds or has received, at the level of the
// wire: categories by their codes, records as the data frames that carry
// them and the mark of their end-of-record frame.
//
// The line file that holds it (one item per line, "#" starts a comment):
//   category 9000              a category by its code (4 hex digits)
//   record                     a record (unmarked); "record marked" for the mark
//   text <escaped>             the record's text part, cut into text frames
//                              at 0x8000 + n as the PC cuts it (TAB becomes LF)
//   frame <addr> <escaped>     one data frame exactly as given
//   hexframe <addr> <hex>      one data frame given as hex bytes
//   device <escaped>           the record as the organizer holds it (its
//                              fields TAB-separated as the PC's record
//                              encoding puts them together), framed by that
//                              encoding: special fields at their addresses,
//                              then the text
//   header <escaped>           a free file's header record: flag byte TAB name
// Escapes: \t \n \r \\ and \xHH.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::rnsim {

struct DataFrame {
  std::uint16_t address = 0;
  std::string bytes;
  bool operator==(const DataFrame&) const = default;
};

struct OrganizerRecord {
  bool marked = false;
  std::vector<DataFrame> frames;
  bool operator==(const OrganizerRecord&) const = default;
};

struct OrganizerCategory {
  std::uint16_t code = 0;
  std::vector<OrganizerRecord> records;
  bool operator==(const OrganizerCategory&) const = default;
};

struct OrganizerData {
  std::vector<OrganizerCategory> categories;
  bool operator==(const OrganizerData&) const = default;

  std::size_t recordCount() const;
};

// Parses a line file; on a bad line returns false with error naming the line.
bool parseOrganizerData(std::string_view text, OrganizerData& data, std::string& error);
// The line file of data (frames written one by one, so that reading it back
// gives the same frames), each record followed by a comment with its text as
// the record encoding puts it together.
std::string formatOrganizerData(const OrganizerData& data);

// The record text the record encoding puts together from record's frames in
// category code.
std::string deviceText(std::uint16_t code, const OrganizerRecord& record);

// The text frames of a record text, cut as the PC cuts it: TAB becomes LF, a
// frame holds at most 128 characters and ends early after a TAB or CR, whose
// LF or CR is its last byte.
std::vector<DataFrame> textFrames(std::string_view text);
// The record text the text frames of record put together (LF back to TAB);
// frames outside the text range are left out.
std::string recordText(const OrganizerRecord& record);

std::string escapeBytes(std::string_view bytes);
bool unescapeBytes(std::string_view text, std::string& bytes);

}  // namespace mivora::rnsim
