/*
 * Reads a city list file made of fixed-size records, each a blank-padded name, a code mark and a
 * hexadecimal city code, and converts between city codes and list entries. open checks the
 * signature line, the end mark and the list marker record, then remembers where the first record
 * starts. loadPage seeks from there to any entry, reads a run of records and lays user, home and
 * world texts over their placeholder entries. Failures do not throw: they record a pending startup
 * error naming the file and return false. The free wrappers all go through one shared CityFile, so
 * a path set before openCityFile is the one opened.
 */
#include "files/city_file.h"

#include <algorithm>
#include <cstdio>

#include "strings/string_ids.h"
#include "settings/options.h"
#include "startup/errors.h"

namespace mivora::files {

namespace {

constexpr std::uint16_t kLowestFileCityCode = 0x0100;
// File cities take the entries after the placeholders: entry = code - 252.
constexpr int kFileCityCodeToEntry = kFirstFileCityCode - kFirstFileCityEntry;

// Only plain ASCII letters count, whatever the locale.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text laid over the placeholder record of a list entry, if it has one.
std::optional<std::string> placeholderText(int entry) {
  // Entries 0 up to kUserCityCount - 1 take their text from the user city options, in order from
  // OPT_USER_CITY1.
  if (entry >= 0 && entry < kUserCityCount) return settings::optGetText(settings::OPT_USER_CITY1 + entry);
  if (entry == kHomeCityEntry) return std::string(kHomeCityText);
  if (entry == kWorldCityEntry) return std::string(kWorldCityText);
  return std::nullopt;
}

}  // namespace

// The checks run from the highest code range down, so user codes win over the others. A code below
// 0x0100 that is neither home nor world, or one mapping past the list, gives kFirstFileCityEntry.
int cityEntryForCode(std::uint16_t code) {
  int entry = kFirstFileCityEntry;
  if (code >= kFirstUserCityCode)
    entry = code - kFirstUserCityCode;
  else if (code == kHomeCityCode)
    entry = kHomeCityEntry;
  else if (code == kWorldCityCode)
    entry = kWorldCityEntry;
  else if (code >= kLowestFileCityCode)
    entry = code - kFileCityCodeToEntry;
  return entry < kCityListEntries ? entry : kFirstFileCityEntry;
}

// Inverse of cityEntryForCode for entries in range; out-of-range entries give nothing.
std::optional<std::uint16_t> cityCodeForEntry(int entry) {
  if (entry < 0 || entry >= kCityListEntries) return std::nullopt;
  if (entry < kUserCityCount) return static_cast<std::uint16_t>(kFirstUserCityCode + entry);
  if (entry == kHomeCityEntry) return kHomeCityCode;
  if (entry == kWorldCityEntry) return kWorldCityCode;
  return static_cast<std::uint16_t>(entry + kFileCityCodeToEntry);
}

// The name is cut or blank-padded to kCityNameSize, so the code always starts at the same column.
// A code of 0x1A3 is written as 01A3.
std::string makeCityRecord(std::string_view name, std::uint16_t code) {
  std::string record(name.substr(0, kCityNameSize));
  record.resize(kCityNameSize, ' ');
  record += kCityCodeMark;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", unsigned{code});
  record += digits;
  return record;
}

std::string_view cityItemCode(std::string_view item) {
  std::size_t mark = item.find(kCityCodeMark);
  // Counts the characters after the mark. When there are too few for a whole code, or there is no
  // mark at all, the result is an empty view.
  if (mark == std::string_view::npos || item.size() - mark - 1 < kCityCodeSize) return {};
  return item.substr(mark + 1, kCityCodeSize);
}

// Needs exactly kCityCodeSize hex digits in either case. For example, "01A3" builds up 0, 1, 26
// and 419.
std::optional<std::uint16_t> parseCityCode(std::string_view code) {
  if (code.size() != kCityCodeSize) return std::nullopt;
  unsigned value = 0;
  for (char c : code) {
    int digit = hexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint16_t>(value);
}

void CityFile::setPath(std::string_view path) { path_ = path; }

// An empty path falls back to the default file name.
std::string CityFile::path() const { return path_.empty() ? std::string(kCityFileName) : path_; }

bool CityFile::open() {
  close();
  const std::string name = path();
  stream_.open(name, std::ios::binary);
  if (!stream_.is_open()) {
    startup::setPending(strings::ERR_CITY_FILE_MISSING, name);
    return false;
  }
  auto invalid = [this, &name] {
    close();
    startup::setPending(strings::ERR_CITY_FILE_INVALID, name);
    return false;
  };

  std::string firstLine;
  // Reads at most kCityFirstLineLimit characters, stopping after the newline, so a file without
  // one cannot make this read run long.
  for (char c; firstLine.size() < kCityFirstLineLimit && stream_.get(c);) {
    firstLine += c;
    if (c == '\n') break;
  }
  if (firstLine.compare(0, kCityFileSignature.size(), kCityFileSignature) != 0) return invalid();
  char endMark = 0;
  if (!stream_.get(endMark) || endMark != kCityFileEndMark) return invalid();

  char marker[kCityRecordSize];
  if (!stream_.read(marker, sizeof marker) ||
      std::string_view(marker, sizeof marker).substr(0, kCityListMarker.size()) != kCityListMarker)
    return invalid();

  firstRecordAt_ = stream_.tellg();
  // tellg gives -1 on failure, which is reported as an invalid file like the other checks.
  return firstRecordAt_ >= 0 || invalid();
}

bool CityFile::loadPage(int first, int count, std::vector<std::string>& items) {
  items.clear();
  if (!isOpen() || first < 0 || first >= kCityListEntries || count < 0) {
    startup::setPending(strings::ERR_CITY_FILE_INVALID, path());
    return false;
  }
  // The count is clamped to the end of the list. For example, first = kCityListEntries - 2 with
  // count 10 reads 2 records.
  count = std::min(count, kCityListEntries - first);
  if (count == 0) return true;

  std::string page(static_cast<std::size_t>(count) * kCityRecordSize, '\0');
  // Clears error flags left by an earlier short read; seekg would not move the stream while
  // failbit is set.
  stream_.clear();
  stream_.seekg(firstRecordAt_ + static_cast<std::streamoff>(first) * static_cast<std::streamoff>(kCityRecordSize));
  stream_.read(page.data(), static_cast<std::streamsize>(page.size()));
  // Besides a full read, only the first byte of the page is checked: it must be a letter or a
  // blank.
  if (static_cast<std::size_t>(stream_.gcount()) != page.size() || !(isAsciiLetter(page[0]) || page[0] == ' ')) {
    stream_.clear();
    startup::setPending(strings::ERR_CITY_FILE_INVALID, path());
    return false;
  }

  items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string record = page.substr(static_cast<std::size_t>(i) * kCityRecordSize, kCityRecordSize);
    // The name is laid over the placeholder's leading blanks and never over
    // its code.
    if (std::optional<std::string> text = placeholderText(first + i))
      record.replace(0, std::min(text->size(), kCityNameSize), *text, 0, kCityNameSize);
    // The replace swaps in as many characters as it removes, so the record keeps its size. A
    // 3-character text replaces the first 3 blanks, and a longer text is cut to kCityNameSize.
    items.push_back(std::move(record));
  }
  return true;
}

void CityFile::close() {
  if (stream_.is_open()) stream_.close();
  // Clears error flags even when no file was open.
  stream_.clear();
}

void CityFile::reset() {
  close();
  // An emptied path makes the next open use the default name again.
  path_.clear();
  firstRecordAt_ = 0;
}

CityFile& cityFile() {
  // Created on first use and shared by every wrapper below.
  static CityFile file;
  return file;
}

void setCityFilePath(std::string_view path) { cityFile().setPath(path); }
bool openCityFile() { return cityFile().open(); }
bool loadCityPage(int first, int count, std::vector<std::string>& items) {
  return cityFile().loadPage(first, count, items);
}
void closeCityFile() { cityFile().close(); }

}  // namespace mivora::files
