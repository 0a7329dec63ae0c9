/*
 * Tests the pending-error record and how it is reported. setPending keeps the higher message
 * number together with its context text, and takePending hands that number out. report sends a
 * message either to the console or to the message box hook, marked as a warning or an error.
 * checkFileError turns a noted platform critical code, a missing stream or a stream error into a
 * pending message. The fixture clears the pending error and any stored critical code around each
 * test and removes the hook, so nothing leaks into the next test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "platform/critical_error.h"
#include "platform/file_io.h"
#include "startup/errors.h"
#include "support/temp_dir.h"

namespace mivora::startup {
namespace {

class ErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrors();
    platform::takeCriticalError();
  }
  void TearDown() override {
    setMessageBoxHook(nullptr);
    resetErrors();
    platform::takeCriticalError();
  }
};

TEST_F(ErrorsTest, HigherNumberStaysPendingWithItsText) {
  setPending(104, "A");
  setPending(102, "B");
  // Setting 102 after 104 does not replace it, and the context text stays A.
  EXPECT_EQ(takePending(false), 104);
  EXPECT_EQ(pendingText(), "A");
  resetErrors();
  setPending(102, "B");
  setPending(104, "A");
  // Order does not matter, as 104 wins again; takePending(true) consumes the number, so the next
  // call gives 0, but the text is kept for the message.
  EXPECT_EQ(takePending(true), 104);
  EXPECT_EQ(pendingText(), "A") << "the text stays for the message";
  EXPECT_EQ(takePending(true), 0);
}

TEST_F(ErrorsTest, NegativeReportGoesToTheConsoleWithTheContext) {
  setPending(104, "A");
  ::testing::internal::CaptureStderr();
  // A negative number is printed to stderr with the pending context, and report returns its
  // argument unchanged.
  EXPECT_EQ(report(-104), -104);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "There was an error while accessing A.\n");
}

TEST_F(ErrorsTest, ReportChoosesWarningOrErrorAndTheUnknownMessage) {
  struct Shown {
    std::string text;
    bool warning;
  };
  std::vector<Shown> shown;
  setMessageBoxHook([&shown](const std::string& text, bool warning) { shown.push_back({text, warning}); });
  report(rud::ERR_MEMORY_RESTORED);
  report(rud::ERR_INI_INVALID);
  // 200 has no message of its own, so the unknown-error text quotes the number; report(0) shows
  // nothing, which leaves three boxes.
  report(200);
  report(0);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0].warning);
  EXPECT_FALSE(shown[1].warning);
  EXPECT_EQ(shown[2].text,
            "An unknown error has occurred.  Please contact customer support and refer to this error code: 200.");
  EXPECT_FALSE(shown[2].warning);
}

TEST_F(ErrorsTest, CriticalCodesBecomeTheirMessages) {
  struct Case {
    platform::CriticalCode code;
    int message;
  };
  // Most device codes collapse to message 165, and the raw code 3 gives 166.
  const Case cases[] = {
      {platform::CRIT_WRITE_PROTECTED, 148}, {platform::CRIT_UNKNOWN_UNIT, 154}, {platform::CRIT_NOT_READY, 165},
      {platform::CRIT_DATA_ERROR, 165},      {platform::CRIT_SEEK_ERROR, 165},   {platform::CRIT_UNKNOWN_MEDIA, 165},
      {platform::CRIT_SECTOR_NOT_FOUND, 165}, {platform::CRIT_GENERAL_FAILURE, 165},
      {platform::CRIT_DISK_CHANGE, 165},     {platform::CRIT_OUT_OF_PAPER, 162}, {platform::CRIT_WRITE_FAULT, 163},
      {platform::CRIT_READ_FAULT, 164},      {static_cast<platform::CriticalCode>(3), 166},
  };
  for (const Case& c : cases) {
    resetErrors();
    platform::noteCriticalError(c.code);
    // A null stream still counts as an error when a critical code was noted; the code is used up
    // and no file name is kept.
    EXPECT_TRUE(checkFileError(nullptr, "name"));
    EXPECT_EQ(takePending(true), c.message) << "code " << int{c.code};
    EXPECT_EQ(pendingText(), "") << "device errors carry no file name";
    EXPECT_EQ(platform::peekCriticalError(), platform::CRIT_NONE) << "the code is used up";
  }
}

TEST_F(ErrorsTest, ErrnoOfDeviceProblemsMapsToCriticalCodes) {
  struct Case {
    int err;
    platform::CriticalCode code;
  };
  const Case cases[] = {
      {EROFS, platform::CRIT_WRITE_PROTECTED}, {ENOSPC, platform::CRIT_WRITE_FAULT},
      {EIO, platform::CRIT_GENERAL_FAILURE},   {ENXIO, platform::CRIT_NOT_READY},
      {ENODEV, platform::CRIT_NOT_READY},      {ENOENT, platform::CRIT_NONE},
      {EACCES, platform::CRIT_NONE},
  };
  // Only device-level errno values map to critical codes, while ENOENT and EACCES stay ordinary
  // file errors.
  for (const Case& c : cases) EXPECT_EQ(platform::criticalCodeForErrno(c.err), c.code) << "errno " << c.err;
}

TEST_F(ErrorsTest, MissingStreamGives105AndStreamErrorGives104Once) {
  mivora::testing::TempDir dir;
  platform::File missing = platform::File::open(dir.file("nothing.dxa"), "rb");
  // A stream that failed to open gives ERR_FILE_OPEN with the file name as its text.
  EXPECT_TRUE(checkFileError(&missing, "nothing.dxa"));
  EXPECT_EQ(takePending(true), rud::ERR_FILE_OPEN);
  EXPECT_EQ(pendingText(), "nothing.dxa");

  // Reading a folder fails with EISDIR: a stream error, no device problem.
  platform::File folder = platform::File::open(dir.path(), "rb");
  ASSERT_TRUE(folder.isOpen());
  char byte;
  EXPECT_EQ(folder.read(&byte, 1), 0u);
  EXPECT_TRUE(checkFileError(&folder, "folder"));
  EXPECT_EQ(takePending(true), rud::ERR_FILE_ACCESS);
  // checkFileError clears the stream's error indicator, so a second call on the same stream finds
  // nothing.
  EXPECT_FALSE(checkFileError(&folder, "folder")) << "the indicator was cleared";

  folder.close();
  EXPECT_FALSE(checkFileError(&folder, "folder")) << "a closed stream is no missing stream";
}

TEST_F(ErrorsTest, FullDiskIsAWriteFault) {
  // Writes to /dev/full fail at flush with ENOSPC, which the mapping above turns into a write
  // fault.
  platform::File full = platform::File::open("/dev/full", "wb");
  if (!full.isOpen()) GTEST_SKIP() << "no /dev/full";
  full.write("x");
  EXPECT_FALSE(full.flush());
  EXPECT_TRUE(checkFileError(&full, "/dev/full"));
  EXPECT_EQ(takePending(true), rud::ERR_WRITE_FAULT);
}

}  // namespace
}  // namespace mivora::startup
