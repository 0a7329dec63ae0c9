#pragma once
// The world-city file "mivora.cty": the cities an alarm can be set for, each
// with the code the organizer knows it by.  The Choose Alarm City dialog opens
// the file while it is shown and reads it a page at a time.
//
// Layout: a first line beginning "Mivora City File" and ending with a line
// feed, the byte 0x1A, a 24-byte record beginning "Begin List", then 224
// city records of 24 bytes: the name blank-padded to 19 characters, 0x0E and
// the code in 4 upper-case hexadecimal digits.  The first five records are
// placeholders for the user cities and the current home and world city.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::files {

inline constexpr std::string_view kCityFileName = "mivora.cty";
inline constexpr std::string_view kCityFileSignature = "Mivora City File";
inline constexpr std::string_view kCityListMarker = "Begin List";
inline constexpr char kCityFileEndMark = 0x1A;
inline constexpr char kCityCodeMark = 0x0E;
// The first line is read up to this many characters.
inline constexpr std::size_t kCityFirstLineLimit = 79;

inline constexpr std::size_t kCityRecordSize = 24;
inline constexpr std::size_t kCityNameSize = 19;  // before the code mark
inline constexpr std::size_t kCityCodeSize = 4;

inline constexpr int kCityListEntries = 224;
inline constexpr int kUserCityCount = 3;
inline constexpr int kHomeCityEntry = 3;
inline constexpr int kWorldCityEntry = 4;
inline constexpr int kFirstFileCityEntry = 5;
inline constexpr int kFileCityCount = kCityListEntries - kFirstFileCityEntry;

inline constexpr std::uint16_t kFirstUserCityCode = 0xF000;
inline constexpr std::uint16_t kHomeCityCode = 0x0000;
inline constexpr std::uint16_t kWorldCityCode = 0x0001;
inline constexpr std::uint16_t kFirstFileCityCode = 0x0101;

inline constexpr std::string_view kHomeCityText = "CURRENT HOME CITY";
inline constexpr std::string_view kWorldCityText = "CURRENT WORLD CITY";

// The list entry that shows the city of |code|.  Codes that name no entry of
// the list select the first city of the file.
int cityEntryForCode(std::uint16_t code);
// The code of a list entry (entries outside the list have none).
std::optional<std::uint16_t> cityCodeForEntry(int entry);

// One 24-byte record: |name| cut or blank-padded to 19 characters, the code
// mark and the code.
std::string makeCityRecord(std::string_view name, std::uint16_t code);
// The code text of a list item: the 4 characters after its code mark; empty
// when the item has no mark or too few characters after it.
std::string_view cityItemCode(std::string_view item);
// The 4-character code text as a number; none unless 4 hexadecimal digits.
std::optional<std::uint16_t> parseCityCode(std::string_view code);

// The city file of the running program: its path, noted at start-up, and the
// open file while the Choose Alarm City dialog is shown.
class CityFile {
 public:
  void setPath(std::string_view path);
  // The noted path, or "mivora.cty" when none was noted.
  std::string path() const;

  // Opens and checks the file.  Records pending error 113 (missing) or 114
  // (not a city file) and answers false on failure.
  bool open();
  bool isOpen() const { return stream_.is_open(); }
  // Reads |count| records from entry |first| into |items|, the user cities'
  // names and the two current-city texts laid over the placeholders; a page
  // ends with the list's last entry.  Records 114 and answers false when the
  // file holds too few records or the page does not begin with a city record.
  bool loadPage(int first, int count, std::vector<std::string>& items);
  void close();

  // Forgets the path and closes the file (tests).
  void reset();

 private:
  std::string path_;
  std::ifstream stream_;
  std::streamoff firstRecordAt_ = 0;
};

// The one city file of the program.
CityFile& cityFile();

void setCityFilePath(std::string_view path);
bool openCityFile();
bool loadCityPage(int first, int count, std::vector<std::string>& items);
void closeCityFile();

}  // namespace mivora::files
