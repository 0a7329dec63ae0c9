// The simulator started with a data file's contents and leaving what it
// received as a data file: the records an organizer of the model would hold
// after a Disk File Transfer of the file, and the file a Disk File Transfer
// would receive back from it.  What comes back once comes back unchanged.
#include "organizer_data_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_file_lines.h"
#include "link/device_categories.h"
#include "store/model_table.h"
#include "support/temp_dir.h"

namespace mivora::rnsim {
namespace {

using link::testing::kKeptAsTheyAre;
using link::testing::linesOfTypes;
using link::testing::recordLines;
using link::testing::sampleDataFile;

constexpr int kRnX2 = 11;
constexpr int kRn310 = 3;

TEST(OrganizerDataFile, ASampleFileLoadedAndSavedAgainHoldsTheSameRecords) {
  OrganizerData held;
  std::string error;
  ASSERT_TRUE(loadDataFile(sampleDataFile(), kRnX2, held, error)) << error;
  EXPECT_GT(held.recordCount(), 30u);
  mivora::testing::TempDir dir;
  ASSERT_TRUE(saveDataFile(dir.file("once.DXA"), kRnX2, held, error)) << error;
  const std::vector<std::string> sample = recordLines(sampleDataFile());
  const std::vector<std::string> once = recordLines(dir.file("once.DXA"));
  EXPECT_EQ(linesOfTypes(once, kKeptAsTheyAre), linesOfTypes(sample, kKeptAsTheyAre));
  EXPECT_EQ(once.size(), sample.size());

  OrganizerData again;
  ASSERT_TRUE(loadDataFile(dir.file("once.DXA"), kRnX2, again, error)) << error;
  EXPECT_EQ(again, held);
  ASSERT_TRUE(saveDataFile(dir.file("twice.DXA"), kRnX2, again, error)) << error;
  EXPECT_EQ(recordLines(dir.file("twice.DXA")), once);
}

TEST(OrganizerDataFile, CategoriesTheModelLacksAreNotHeld) {
  OrganizerData held;
  std::string error;
  ASSERT_TRUE(loadDataFile(sampleDataFile(), kRn310, held, error)) << error;
  for (const OrganizerCategory& category : held.categories) {
    EXPECT_NE(category.code, link::CATEGORY_TODO);
    EXPECT_NE(category.code, link::CATEGORY_FREE_FILE);
  }
  EXPECT_FALSE(held.categories.empty());
}

TEST(OrganizerDataFile, FilesThatCannotBeReadOrWrittenSaySo) {
  mivora::testing::TempDir dir;
  OrganizerData held;
  std::string error;
  EXPECT_FALSE(loadDataFile(dir.file("missing.DXA"), kRnX2, held, error));
  EXPECT_NE(error.find("missing.DXA"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(loadDataFile(dir.write("plain.DXA", "not a data file\n"), kRnX2, held, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(saveDataFile(dir.file("no/such/folder/out.DXA"), kRnX2, held, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(isDataFilePath("a/b.dxa"));
  EXPECT_FALSE(isDataFilePath("frames.txt"));
}

}  // namespace
}  // namespace mivora::rnsim
