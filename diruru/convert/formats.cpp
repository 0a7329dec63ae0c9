/*
 * Holds the fixed table of built-in formats and answers lookups on it: the whole list, a format by
 * its name regardless of letter case, and whether a format carries a record type. Each entry pairs
 * a name and file extension with the record types it handles and its export and import functions;
 * the text entry has no importer. All of it is constant, so the lookups share no changing state.
 */
#include <array>
#include <cctype>

#include "convert/format.h"
#include "convert/format_entries.h"
#include "store/record_types.h"

namespace mivora::diruru::convert {

namespace {

constexpr std::array<std::uint16_t, 2> kContactTypes = {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD};
constexpr std::array<std::uint16_t, 3> kCalendarTypes = {store::TYPE_SCHEDULE, store::TYPE_CALENDAR, store::TYPE_TODO};
// CSV carries all seven record types listed here.
constexpr std::array<std::uint16_t, 7> kEveryType = {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO,
                                                     store::TYPE_SCHEDULE,  store::TYPE_CALENDAR,      store::TYPE_TODO,
                                                     store::TYPE_FREE_FILE};
constexpr std::array<std::uint16_t, 2> kTextTypes = {store::TYPE_MEMO, store::TYPE_FREE_FILE};

// A format not built in yet keeps its entry, so that asking for it says it
// is not available rather than that it does not exist.
constexpr std::array<Format, 4> kFormats = {{
    {"vcard", ".vcf", kContactTypes, exportVcard, importVcard, false, streamVcard},
    {"ics", ".ics", kCalendarTypes, exportIcs, importIcs, false, streamIcs},
    {"csv", ".csv", kEveryType, exportCsv, importCsv, true},
    {"text", ".txt", kTextTypes, exportText, nullptr},
}};

// Different lengths never match; each byte is lowered through unsigned char because std::tolower
// on a negative char is undefined, so "VCard" matches "vcard" but "vcf" does not.
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::span<const Format> formats() { return kFormats; }

// Returns the first entry whose name matches, or null when none does; the pointer refers into the
// static table and stays valid for the program's life.
const Format* findFormat(std::string_view name) {
  for (const Format& format : kFormats)
    if (sameLetters(format.name, name)) return &format;
  return nullptr;
}

// Linear scan of the format's types: the csv entry carries TYPE_MEMO, the vcard entry does not.
bool carries(const Format& format, std::uint16_t type) {
  for (std::uint16_t t : format.types)
    if (t == type) return true;
  return false;
}

}  // namespace mivora::diruru::convert
