// The progress dialog's bar, and opening a file that is cancelled half way.
#include <gtest/gtest.h>

#include <limits>

#include "app/progress_dialog.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "app_fixture.h"
#include "files/data_file_store.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::test {
namespace {

TEST(ProgressBar, FillsItsCellsWithoutDividingByNothing) {
  constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    const char* name;
    std::uint32_t done;
    std::uint32_t total;
    int cells;
  };
  const Case cases[] = {
      {"nothing to do", 0, 0, 0},         {"unknown total", 5, 0, 0},       {"a tenth", 10, 100, 4},
      {"all", 100, 100, 49},              {"more than announced", 150, 100, 49}, {"huge counts", kMost, kMost, 49},
      {"one of huge", 1, kMost, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(progressBarCells(c.done, c.total), c.cells) << c.name;
}

using OpenProgress = AppFixture;

// A file of phone records written by the store itself.
std::string writePhoneFile(const testing::TempDir& dir, int records) {
  store::selectType(store::TYPE_TELEPHONE);
  for (int i = 0; i < records; ++i) {
    std::string line = store::nullLine();
    char text[64];
    std::snprintf(text, sizeof text, "Person %05d\t555-%04d", i, i % 10000);
    store::updateRecord(line, text);
  }
  const std::string path = dir.file("many.DXA");
  EXPECT_TRUE(files::saveDataFile(path, "many").saved);
  store::resetStore();
  return path;
}

// The records read so far stay, but they are not the file: the store is
// untitled and unsaved, so no Save can replace the whole file with them.
TEST_F(OpenProgress, ACancelledOpenKeepsWhatWasReadAsUnsavedUntitledData) {
  const std::string path = writePhoneFile(dir, 3000);
  // Cancel is pressed while the second piece of work waits.
  static int steps = 0;
  steps = 0;
  const rud::MessageHook previous = rud::setMessageHook([](const rud::QueuedMessage& m) {
    if (m.msg == APP_PROGRESS_STEP && ++steps == 2) {
      rud::sendMessage(m.hwnd, rud::MSG_CONTROL, rud::makePair(rud::DID_CANCEL, rud::BN_CLICKED), 0);
    }
  });
  openFile(path);
  rud::setMessageHook(previous);
  const std::uint32_t kept = store::countRecords(store::COUNT_ALL_TYPES);
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, 3000u);
  EXPECT_TRUE(isUntitled());
  EXPECT_NE(store::isModified(store::MODIFIED_ANY), 0);
  ASSERT_FALSE(reported().empty());
  EXPECT_EQ(reported().back(), "The operation was canceled.  The data may be incomplete.");
}

TEST_F(OpenProgress, AFileReadWholeIsTheCurrentFile) {
  const std::string path = writePhoneFile(dir, 3000);
  openFile(path);
  EXPECT_EQ(store::countRecords(store::COUNT_ALL_TYPES), 3000u);
  EXPECT_EQ(appState().currentFile, path);
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 0);
  EXPECT_TRUE(reported().empty());
}

}  // namespace
}  // namespace mivora::app::test
