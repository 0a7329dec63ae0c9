/*
 * Tests the city file reader against files built byte by byte in a fresh temporary folder. The
 * tests cover header checks, paging, the filling of placeholder entries from options, the error
 * codes reported, and the mapping between list entries and city codes. SetUp clears pending errors
 * and options, resets the shared city file and points it at the folder's mivora.cty. TearDown
 * resets all of these again and removes the folder, so an open file or a set option cannot carry
 * over into the next test. Errors are observed through startup::takePending.
 */
#include "files/city_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cpmsrc/string_ids.h"
#include "files/city_file_source.h"
#include "settings/options.h"
#include "startup/errors.h"

namespace mivora::files {
namespace {

namespace fs = std::filesystem;

// A city file written from parts, in a temporary folder.
class CityFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mivora-cty-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and returns null on failure, so the buffer itself then
    // holds the new folder's name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "mivora.cty").string();
    startup::resetErrors();
    settings::resetOptions();
    cityFile().reset();
    setCityFilePath(path_);
  }
  void TearDown() override {
    cityFile().reset();
    startup::resetErrors();
    settings::resetOptions();
    fs::remove_all(dir_);
  }

  // The marker is padded to 24 characters, the size of one record as makeCityRecord builds it: 19
  // name characters, the \x0E mark and four code digits.
  static std::string header() { return std::string("Mivora City File v1\n\x1A") + "Begin List              "; }

  // The five placeholders and |cities| numbered file cities.
  static std::string records(int cities = kFileCityCount) {
    std::string body;
    // Entries below kFirstFileCityEntry get blank names, which the reader fills in. Codes come
    // from cityCodeForEntry, so file and mapping always agree; records(10) writes entries 0 to 14.
    for (int entry = 0; entry < kFirstFileCityEntry + cities; ++entry)
      body += makeCityRecord(entry < kFirstFileCityEntry ? "" : "City " + std::to_string(entry),
                             *cityCodeForEntry(entry));
    return body;
  }

  void write(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  int pending() { return startup::takePending(true); }

  fs::path dir_;
  std::string path_;
};

TEST_F(CityFileTest, OpensAndReadsPagesWithPlaceholdersFilledIn) {
  write(header() + records());
  ASSERT_TRUE(openCityFile());

  std::vector<std::string> items;
  ASSERT_TRUE(loadCityPage(0, 7, items));
  ASSERT_EQ(items.size(), 7u);
  for (const std::string& item : items) EXPECT_EQ(item.size(), kCityRecordSize);
  // With no user-city options set, entries 0 to 2 read as numbered user cities and entries 3 and 4
  // as the current cities, with codes F000 to F002, 0000 and 0001.
  EXPECT_EQ(items[0].substr(0, 19), "User City 1        ");
  EXPECT_EQ(items[2].substr(0, 19), "User City 3        ");
  EXPECT_EQ(items[3].substr(0, 19), "CURRENT HOME CITY  ");
  EXPECT_EQ(items[4].substr(0, 19), "CURRENT WORLD CITY ");
  EXPECT_EQ(items[5].substr(0, 19), "City 5             ");
  EXPECT_EQ(cityItemCode(items[0]), "F000");
  EXPECT_EQ(cityItemCode(items[2]), "F002");
  EXPECT_EQ(cityItemCode(items[3]), "0000");
  EXPECT_EQ(cityItemCode(items[4]), "0001");
  EXPECT_EQ(cityItemCode(items[5]), "0101");

  // The list has 224 entries, so a page of 10 at 220 is cut to 4. Entry 223 is the 219th file
  // city, 0x0101 + 218 = 0x01DB.
  ASSERT_TRUE(loadCityPage(220, 10, items));
  ASSERT_EQ(items.size(), 4u) << "a page ends with the list's last entry";
  EXPECT_EQ(items[3].substr(0, 8), "City 223");
  EXPECT_EQ(cityItemCode(items[3]), "01DB");
  EXPECT_EQ(pending(), 0);
  closeCityFile();
  EXPECT_FALSE(cityFile().isOpen());
}

TEST_F(CityFileTest, UserCityNameCoversOnlyThePlaceholdersLeadingBlanks) {
  write(header() + records());
  settings::optSetText(settings::OPT_USER_CITY1, "Home");
  // OPT_USER_CITY1 + 1 is the second user city. Its name of exactly 19 characters fills the whole
  // name field, and each result equals a record built directly from the name and code.
  settings::optSetText(settings::OPT_USER_CITY1 + 1, "A Name Of Nineteen!");
  ASSERT_TRUE(openCityFile());
  std::vector<std::string> items;
  ASSERT_TRUE(loadCityPage(0, 2, items));
  EXPECT_EQ(items[0], makeCityRecord("Home", 0xF000));
  EXPECT_EQ(items[1], makeCityRecord("A Name Of Nineteen!", 0xF001));
}

TEST_F(CityFileTest, MissingFileGives113) {
  setCityFilePath((dir_ / "absent.cty").string());
  EXPECT_FALSE(openCityFile());
  EXPECT_EQ(pending(), rud::ERR_CITY_FILE_MISSING);
  // The pending text carries the path that was looked for.
  EXPECT_EQ(startup::pendingText(), (dir_ / "absent.cty").string());
}

TEST_F(CityFileTest, WithoutANotedPathTheFileIsLookedForByItsName) {
  // The reset drops the path set in SetUp, so the default bare name is used, relative to the
  // working folder.
  cityFile().reset();
  EXPECT_EQ(cityFile().path(), "mivora.cty");
}

struct DamagedCase {
  const char* name;
  std::string bytes;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedCityFileTest : public CityFileTest, public ::testing::WithParamInterface<DamagedCase> {};

// A damaged header gives the invalid code, not the missing-file code, and leaves the file closed.
TEST_P(DamagedCityFileTest, RefusedWith114) {
  write(GetParam().bytes);
  EXPECT_FALSE(openCityFile());
  EXPECT_EQ(pending(), rud::ERR_CITY_FILE_INVALID);
  EXPECT_FALSE(cityFile().isOpen());
}

const std::string kMarker = "Begin List              ";

INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedCityFileTest,
    ::testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"WrongSignature", "Other City File\n\x1A" + kMarker},
                      DamagedCase{"NoEndMark", "Mivora City File\n" + kMarker},
                      DamagedCase{"SignatureCut", "Mivora City"},
                      DamagedCase{"LineTooLong", "Mivora City File" + std::string(80, '.') + "\n\x1A" + kMarker},
                      DamagedCase{"NoMarker", std::string("Mivora City File\n\x1A") + "Start List              "},
                      DamagedCase{"ShortMarker", std::string("Mivora City File\n\x1A") + "Begin List"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CityFileTest, ShortFileRefusesPagesBeyondItsEnd) {
  // Ten cities give 15 records. A page of 15 at 0 fits exactly, a page of 6 at 10 would need entry
  // 15, and a page of 1 at 14 reads the last record.
  write(header() + records(10));
  ASSERT_TRUE(openCityFile());
  std::vector<std::string> items;
  EXPECT_TRUE(loadCityPage(0, 15, items));
  EXPECT_FALSE(loadCityPage(10, 6, items));
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(pending(), rud::ERR_CITY_FILE_INVALID);
  // The file stays usable for the pages it does hold.
  EXPECT_TRUE(loadCityPage(14, 1, items));
  EXPECT_EQ(items.size(), 1u);
}

TEST_F(CityFileTest, PageMustBeginWithACityRecord) {
  std::string body = records();
  // The body has no header here, so this offset is the first byte of entry 6. Only a page that
  // starts at that record is refused.
  body[kCityRecordSize * 6] = '\x01';
  write(header() + body);
  ASSERT_TRUE(openCityFile());
  std::vector<std::string> items;
  EXPECT_FALSE(loadCityPage(6, 3, items));
  EXPECT_EQ(pending(), rud::ERR_CITY_FILE_INVALID);
  EXPECT_TRUE(loadCityPage(5, 3, items)) << "only the page's first record is checked";
}

TEST_F(CityFileTest, PagesOutsideTheListOrWithoutAnOpenFileAreRefused) {
  std::vector<std::string> items;
  // SetUp reset the file, so with nothing open, every page is refused with the invalid code.
  EXPECT_FALSE(loadCityPage(0, 1, items));
  EXPECT_EQ(pending(), rud::ERR_CITY_FILE_INVALID);
  write(header() + records());
  ASSERT_TRUE(openCityFile());
  EXPECT_FALSE(loadCityPage(-1, 1, items));
  EXPECT_FALSE(loadCityPage(kCityListEntries, 1, items));
  EXPECT_FALSE(loadCityPage(0, -5, items));
  // A count of zero succeeds and gives an empty page, while a negative count is refused.
  EXPECT_TRUE(loadCityPage(3, 0, items));
  EXPECT_TRUE(items.empty());
}

TEST(CityCodes, CodeToEntry) {
  struct Case {
    std::uint16_t code;
    int entry;
  } cases[] = {{0xF000, 0}, {0xF001, 1}, {0xF002, 2}, {0x0000, 3}, {0x0001, 4}, {0x0002, 5},
               {0x00FF, 5}, {0x0101, 5}, {0x0105, 9}, {0x01DB, 223}, {0x01DC, 5}, {0xEFFF, 5}};
  // Codes that name no entry, such as 0002, 00FF, 01DC and EFFF, map to entry 5, the same as 0101.
  for (const Case& c : cases) EXPECT_EQ(cityEntryForCode(c.code), c.entry) << std::hex << c.code;
  // Every entry maps to a code and back again, and entries outside the list have no code.
  for (int entry = 0; entry < kCityListEntries; ++entry)
    EXPECT_EQ(cityEntryForCode(*cityCodeForEntry(entry)), entry);
  EXPECT_EQ(cityCodeForEntry(-1), std::nullopt);
  EXPECT_EQ(cityCodeForEntry(kCityListEntries), std::nullopt);
}

TEST(CityCodes, ItemCodeText) {
  // The code is the four characters after the \x0E mark; a missing mark or fewer than four
  // characters gives an empty result. parseCityCode takes exactly four hex digits, in either case.
  EXPECT_EQ(cityItemCode(makeCityRecord("Tokyo", 0x0123)), "0123");
  EXPECT_EQ(cityItemCode("no mark here"), "");
  EXPECT_EQ(cityItemCode("short\x0E" "01"), "");
  EXPECT_EQ(parseCityCode("01DB"), 0x01DB);
  EXPECT_EQ(parseCityCode("f001"), 0xF001);
  EXPECT_EQ(parseCityCode("01D"), std::nullopt);
  EXPECT_EQ(parseCityCode("01DG"), std::nullopt);
  // Names longer than 19 characters are cut to 19 before the mark.
  EXPECT_EQ(makeCityRecord("A name longer than nineteen", 1), std::string("A name longer than \x0E") + "0001");
}

}  // namespace
}  // namespace mivora::files
