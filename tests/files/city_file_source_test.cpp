/*
 * Tests that a plain-text city list parses into CitySource entries, that bad lines are refused
 * with messages naming the line, and that buildCityFile writes the layout the reader expects. The
 * same parser is then run on the shipped data/cities.txt, and its entries are compared with what
 * the reader pages back from the city file the build placed in bin/. The shipped-file fixture
 * clears pending errors, resets the shared city file and points it at the built file before each
 * test, and resets the file again afterwards.
 */
#include "files/city_file_source.h"

#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/city_file.h"
#include "startup/errors.h"

namespace mivora::files {
namespace {

// A list of exactly as many cities as the file holds, with |extra| appended.
std::string listOf(int count, const std::string& extra = "") {
  std::string text = "# comment\n\n";
  for (int i = 0; i < count; ++i) text += "City " + std::to_string(i) + "  +1:00\n";
  return text + extra;
}

TEST(CitySource, ReadsNamesAndOffsets) {
  std::vector<CitySource> cities;
  std::string error;
  // The three added lines end the list with a CRLF ending, a tab separator and the widest offset,
  // and the last line has no newline at all.
  ASSERT_TRUE(parseCitySource(listOf(kFileCityCount - 3, "Kathmandu +5:45\r\nSt. John's\t-3:30\nKiritimati  +14:00"),
                              cities, error))
      << error;
  ASSERT_EQ(cities.size(), static_cast<std::size_t>(kFileCityCount));
  EXPECT_EQ(cities[0].name, "City 0");
  EXPECT_EQ(cities[kFileCityCount - 3].name, "Kathmandu");
  EXPECT_EQ(cities[kFileCityCount - 3].offset, "+5:45");
  EXPECT_EQ(cities[kFileCityCount - 2].name, "St. John's");
  EXPECT_EQ(cities[kFileCityCount - 1].offset, "+14:00");
  EXPECT_EQ(cities[0].line, 3);
  // The name is padded so that the offset ends at a fixed column: 9 letters, 5 blanks and "+5:45",
  // or 10 letters, 3 blanks and "+14:00", both give 19 characters.
  EXPECT_EQ(cityListText(cities[kFileCityCount - 3]), "Kathmandu     +5:45");
  EXPECT_EQ(cityListText(cities[kFileCityCount - 1]), "Kiritimati   +14:00");
}

struct BadSourceCase {
  const char* name;
  std::string text;
  const char* message;
};
// Gives gtest the case name to print, instead of a dump of the struct's bytes.
void PrintTo(const BadSourceCase& c, std::ostream* os) { *os << c.name; }

class BadCitySourceTest : public ::testing::TestWithParam<BadSourceCase> {};

TEST_P(BadCitySourceTest, IsRefusedWithTheLine) {
  std::vector<CitySource> cities;
  std::string error;
  EXPECT_FALSE(parseCitySource(GetParam().text, cities, error));
  // Only a fragment is matched, so the "line N:" prefix and the rest of the wording may change
  // without breaking these cases.
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}


INSTANTIATE_TEST_SUITE_P(
    Cases, BadCitySourceTest,
    ::testing::Values(
        BadSourceCase{"TooFew", listOf(kFileCityCount - 1), "holds 218 cities"},
        BadSourceCase{"TooMany", listOf(kFileCityCount + 1), "holds 220 cities"},
        BadSourceCase{"NoOffset", listOf(kFileCityCount - 1, "Paris\n"), "needs a name and an offset"},
        BadSourceCase{"BadOffset", listOf(kFileCityCount - 1, "Paris +1h\n"), "not an offset"},
        BadSourceCase{"OffsetBeyondZones", listOf(kFileCityCount - 1, "Nowhere +15:00\n"), "not an offset"},
        BadSourceCase{"OddMinutes", listOf(kFileCityCount - 1, "Nowhere +1:10\n"), "not an offset"},
        BadSourceCase{"StartsWithDigit", listOf(kFileCityCount - 1, "9 Elms +0:00\n"), "begin with a letter"},
        BadSourceCase{"NonAscii", listOf(kFileCityCount - 1, "Z\xC3\xBCrich +1:00\n"), "printable ASCII"},
        BadSourceCase{"TooLong", listOf(kFileCityCount - 1, "Rio de Janeiro -3:00\n"), "too long"},
        BadSourceCase{"Twice", listOf(kFileCityCount - 1, "City 4 +2:00\n"), "listed twice"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CitySource, ErrorsNameTheLine) {
  std::vector<CitySource> cities;
  std::string error;
  EXPECT_FALSE(parseCitySource(listOf(kFileCityCount - 1, "Paris\n"), cities, error));
  // The comment and a blank line come first, then the cities.
  const int lineOfExtraCity = 2 + kFileCityCount;
  // An rfind that starts at position 0 only matches at the start, so this checks that the error
  // begins with the line prefix.
  EXPECT_EQ(error.rfind("line " + std::to_string(lineOfExtraCity) + ":", 0), 0u) << error;
}

TEST(CityFileBuilder, WritesTheLayoutTheReaderExpects) {
  std::vector<CitySource> cities;
  std::string error;
  ASSERT_TRUE(parseCitySource(listOf(kFileCityCount), cities, error)) << error;
  std::string file = buildCityFile(cities);
  std::size_t lineEnd = file.find('\n');
  EXPECT_EQ(file.substr(0, kCityFileSignature.size()), kCityFileSignature);
  EXPECT_EQ(file[lineEnd + 1], kCityFileEndMark);
  EXPECT_EQ(file.substr(lineEnd + 2, kCityListMarker.size()), kCityListMarker);
  // The marker takes the first record slot, so the file is the header plus 1 + kCityListEntries
  // records, with nothing after them.
  EXPECT_EQ(file.size(), lineEnd + 2 + kCityRecordSize * (1 + kCityListEntries));
}

// The build folder's bin/ (where the tests run from too) and the source tree.
std::filesystem::path binDir() {
  // Without the variable, this falls back to the running binary's folder through /proc/self/exe,
  // which exists only on Linux.
  if (const char* bin = std::getenv("MIVORA_BIN_DIR")) return bin;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}
std::filesystem::path sourceDir() {
  if (const char* source = std::getenv("MIVORA_SOURCE_DIR")) return source;
  // Three steps up from tests/files/ reach the tree root; this only works when __FILE__ holds a
  // path that can be reached from the working folder.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// The file the build put beside the program, read back through the reader.
class ShippedCityFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    built_ = (binDir() / "mivora.cty").string();
    // The source list is parsed here on its own, so the tests can compare the built file against
    // it.
    std::ifstream list(sourceDir() / "data" / "cities.txt");
    ASSERT_TRUE(list) << "data/cities.txt is missing";
    std::ostringstream text;
    text << list.rdbuf();
    std::string error;
    ASSERT_TRUE(parseCitySource(text.str(), cities_, error)) << error;
    // Errors and the shared city file are cleared before the path is set, so nothing left open or
    // reported by an earlier test shows up here.
    startup::resetErrors();
    cityFile().reset();
    setCityFilePath(built_);
  }
  void TearDown() override { cityFile().reset(); }

  std::string built_;
  std::vector<CitySource> cities_;
};

TEST_F(ShippedCityFileTest, HoldsEveryCityOfTheListWithCodesFrom0101) {
  ASSERT_TRUE(openCityFile()) << built_ << " was not built (target mivora_city_file)";
  std::vector<std::string> items;
  // Read in pages as the list does, so every page start is checked.
  for (int first = 0; first < kCityListEntries; first += 13) {
    std::vector<std::string> page;
    ASSERT_TRUE(loadCityPage(first, 13, page)) << "page at " << first;
    items.insert(items.end(), page.begin(), page.end());
  }
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kCityListEntries));
  for (int i = 0; i < kFileCityCount; ++i) {
    // File cities follow the placeholders, and their codes rise by one from kFirstFileCityCode in
    // list order.
    const std::string& item = items[static_cast<std::size_t>(kFirstFileCityEntry + i)];
    EXPECT_EQ(item.substr(0, kCityNameSize), cityListText(cities_[static_cast<std::size_t>(i)]));
    EXPECT_EQ(parseCityCode(cityItemCode(item)), kFirstFileCityCode + i);
  }
  // Reading the file must have left no pending error.
  EXPECT_EQ(startup::takePending(true), 0);
}

TEST_F(ShippedCityFileTest, ListIsAlphabeticalSoCitiesCanBeFoundByScrolling) {
  // Names are compared lowercased and strictly, so two names that differ only in case also fail.
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  for (std::size_t i = 1; i < cities_.size(); ++i)
    EXPECT_LT(lower(cities_[i - 1].name), lower(cities_[i].name)) << "line " << cities_[i].line;
}

}  // namespace
}  // namespace mivora::files
