#include <gtest/gtest.h>

#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include <string>

#include "cpmsrc/string_ids.h"
#include "platform/file_io.h"
#include "settings/ini_file.h"
#include "settings/option_layout.h"
#include "settings/options.h"
#include "settings/store_access.h"
#include "startup/errors.h"
#include "support/disk_faults.h"
#include "support/temp_dir.h"

namespace mivora::settings {
namespace {

using mivora::testing::TempDir;

std::string imageBytes(const std::array<std::uint8_t, kImageSize>& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// Limits the size of files this process writes; a write beyond it fails
// with EFBIG instead of raising SIGXFSZ.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetOptions();
    resetStoreAccess();
    startup::resetErrors();
  }
  void TearDown() override {
    resetOptions();
    resetStoreAccess();
    startup::resetErrors();
  }

  // A file as this program writes it, with one change applied to its image.
  std::string fileWith(std::size_t offset, std::uint8_t value) {
    std::string bytes = imageBytes(defaultImage());
    bytes[offset] = static_cast<char>(value);
    return dir.write("mivora.ini", bytes);
  }

  TempDir dir;
};

TEST_F(IniFileTest, WrittenFileIs744BytesAndReadsBackTheSameImage) {
  std::string path = dir.file("mivora.ini");
  optSet(OPT_MODEL, 10);
  optSet(OPT_COM_PORT, 2);
  optSet(OPT_PORT_ADDRESS, 0x2F0);
  optSetText(OPT_DEFAULT_FILE, "/home/ann/work.DXA");
  optSetText(OPT_CARD_FREE1 + 2, "Birthday");
  auto written = currentImage();
  EXPECT_FALSE(saveOptions(path));
  EXPECT_FALSE(optionsChanged());
  std::string bytes = dir.read("mivora.ini");
  ASSERT_EQ(bytes.size(), 744u);
  EXPECT_EQ(bytes, imageBytes(written));
  EXPECT_EQ(bytes.substr(0, 50).c_str(), std::string(kSignature));
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[55]), 687 & 0xFF) << "little-endian body length";
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[56]), 687 >> 8);

  resetOptions();
  EXPECT_TRUE(loadOptions(path));
  EXPECT_EQ(currentImage(), written);
  EXPECT_FALSE(optionsChanged());
  EXPECT_EQ(startup::takePending(true), 0);
  EXPECT_EQ(storeAccess().fieldName(kBusinessCardType, 11), "Birthday") << "names go to the record types";
}

TEST_F(IniFileTest, UnchangedOptionsAreNotWritten) {
  std::string path = fileWith(0, 'X');  // a signature of its own, not compared
  ino_t before = inodeOf(path);
  EXPECT_TRUE(loadOptions(path));
  EXPECT_FALSE(saveOptions(path));
  EXPECT_EQ(inodeOf(path), before);
  EXPECT_EQ(dir.read("mivora.ini")[0], 'X');

  EXPECT_FALSE(saveOptions(dir.file("never.ini")));
  EXPECT_FALSE(platform::File::open(dir.file("never.ini"), "rb").isOpen());
}

TEST_F(IniFileTest, ChangeWithoutStorageStillWritesTheFile) {
  std::string path = fileWith(0, 'X');
  ASSERT_TRUE(loadOptions(path));
  optSet(40, 1);
  EXPECT_FALSE(saveOptions(path));
  EXPECT_NE(inodeOf(path), 0u);
  EXPECT_EQ(dir.read("mivora.ini")[0], 'X') << "the file's own header is written back";
}

// A settings file marked read-only keeps its settings: the save is
// refused with the read-only message.
TEST_F(IniFileTest, ReadOnlyFileIsNotReplaced) {
  std::string path = fileWith(0, 'X');
  const std::string before = dir.read("mivora.ini");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_TRUE(loadOptions(path));
  optSet(OPT_MODEL, 10);
  EXPECT_TRUE(saveOptions(path));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_READ_ONLY);
  EXPECT_EQ(dir.read("mivora.ini"), before);
  EXPECT_TRUE(optionsChanged()) << "still to be saved";
}

TEST_F(IniFileTest, MissingFileIsSilent) {
  EXPECT_FALSE(loadOptions(dir.file("mivora.ini")));
  EXPECT_EQ(startup::takePending(true), 0);
  EXPECT_FALSE(optionsChanged());
  EXPECT_EQ(currentImage(), defaultImage());
}

TEST_F(IniFileTest, UnopenableFileGives105) {
  std::string path = dir.file(std::string(300, 'n'));  // a name too long for the file system
  EXPECT_FALSE(loadOptions(path));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_OPEN);
  EXPECT_EQ(startup::pendingText(), path.substr(0, 128));
}

TEST_F(IniFileTest, WrongVersionGives102AndTheDefaults) {
  std::string path = fileWith(52, 2);  // version 1.2
  auto damagedBody = std::string(dir.read("mivora.ini"));
  EXPECT_FALSE(loadOptions(path));
  EXPECT_EQ(startup::takePending(true), rud::ERR_INI_INVALID);
  EXPECT_EQ(startup::pendingText(), path);
  EXPECT_EQ(currentImage(), defaultImage());
  EXPECT_TRUE(optionsChanged());
  EXPECT_EQ(dir.read("mivora.ini"), damagedBody);
}

TEST_F(IniFileTest, ShortOrUnmarkedHeaderGives102) {
  for (std::string bytes : {std::string(56, '\0'), imageBytes(defaultImage()).replace(50, 1, "\x1B")}) {
    startup::resetErrors();
    std::string path = dir.write("mivora.ini", bytes);
    EXPECT_FALSE(loadOptions(path));
    EXPECT_EQ(startup::takePending(true), rud::ERR_INI_INVALID);
  }
}

TEST_F(IniFileTest, HeaderWithEmptyBodyLoadsTheDefaults) {
  std::string bytes = imageBytes(defaultImage()).substr(0, kHeaderSize);
  bytes[55] = 0;
  bytes[56] = 0;
  std::string path = dir.write("mivora.ini", bytes);
  EXPECT_TRUE(loadOptions(path));
  EXPECT_EQ(currentImage(), defaultImage()) << "the body length is set to the program's own";
  EXPECT_FALSE(optionsChanged());
}

TEST_F(IniFileTest, ShortBodyFillsOnlyItsPart) {
  std::string bytes = imageBytes(defaultImage()).substr(0, kHeaderSize + 20);
  bytes[kHeaderSize + 18] = 10;  // model, inside the short body
  std::string path = dir.write("mivora.ini", bytes);
  EXPECT_TRUE(loadOptions(path));
  EXPECT_EQ(optGet(OPT_MODEL), 10);
  EXPECT_EQ(optGetText(OPT_EDITOR), "MIVEDIT");
}

TEST_F(IniFileTest, OutOfRangeValueGives103AndIsRewritten) {
  std::string path = fileWith(kHeaderSize + 13, 0);  // option 16, one or two months
  EXPECT_FALSE(loadOptions(path));
  EXPECT_EQ(startup::takePending(true), rud::ERR_INI_OUT_OF_RANGE);
  EXPECT_EQ(optGet(OPT_CALENDAR_MONTHS), 1);
  EXPECT_TRUE(optionsChanged());
  EXPECT_FALSE(saveOptions(path));
  EXPECT_EQ(static_cast<std::uint8_t>(dir.read("mivora.ini")[kHeaderSize + 13]), 1);
}

TEST_F(IniFileTest, Model7LoadsAs9WithoutMessage) {
  std::string path = fileWith(kHeaderSize + 18, 7);
  EXPECT_TRUE(loadOptions(path));
  EXPECT_EQ(optGet(OPT_MODEL), 9);
  EXPECT_EQ(startup::takePending(true), 0);
}

TEST_F(IniFileTest, ComPort5Gives103AndCom1) {
  std::string path = fileWith(kHeaderSize + 19, 5);
  EXPECT_FALSE(loadOptions(path));
  EXPECT_EQ(startup::takePending(true), rud::ERR_INI_OUT_OF_RANGE);
  EXPECT_EQ(optGet(OPT_COM_PORT), 1);
}

TEST_F(IniFileTest, FieldNamesAndCardSortOrderComeFromTheStore) {
  std::string setNames;
  int sortField = kCardSortName;
  StoreAccess access;
  access.fieldName = [](int type, int field) { return (type == kTelephoneType ? "T" : "C") + std::to_string(field); };
  access.setFieldName = [&setNames](int, int field, std::string_view name) {
    setNames += std::to_string(field) + "=" + std::string(name) + ";";
  };
  access.cardSortField = [&sortField] { return sortField; };
  access.setCardSortField = [&sortField](int field) { sortField = field; };
  setStoreAccess(access);

  // Without a file the options take the store's names.
  EXPECT_FALSE(loadOptions(dir.file("mivora.ini")));
  EXPECT_EQ(optGetText(OPT_PHONE_FREE1), "T3");
  EXPECT_EQ(optGetText(OPT_CARD_FREE1 + 5), "C14");

  // Saving reads the sort order back into option 48.
  EXPECT_FALSE(saveOptions(dir.file("mivora.ini")));
  EXPECT_EQ(optGet(OPT_CARD_SORT), kCardSortName);

  // Loading hands option 48 and the names to the store.
  sortField = kCardSortEmployer;
  EXPECT_TRUE(loadOptions(dir.file("mivora.ini")));
  EXPECT_EQ(sortField, kCardSortName);
  EXPECT_NE(setNames.find("3=T3;"), std::string::npos);
  EXPECT_NE(setNames.find("14=C14;"), std::string::npos);
}

TEST_F(IniFileTest, StandInKeepsTheSortOrderItWasTold) {
  std::string path = fileWith(kHeaderSize + 363, kCardSortName);
  ASSERT_TRUE(loadOptions(path));
  ino_t before = inodeOf(path);
  EXPECT_FALSE(saveOptions(path));
  EXPECT_EQ(inodeOf(path), before) << "no store attached: option 48 stays and nothing is written";
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWhole) {
  std::string path = fileWith(0, 'X');
  std::string old = dir.read("mivora.ini");
  optSet(OPT_MODEL, 10);
  {
    // Files may not grow beyond 100 bytes: writing the new version fails.
    ScopedFileSizeLimit limit(100);
    EXPECT_TRUE(saveOptions(path));
  }
  int message = startup::takePending(true);
  EXPECT_TRUE(message == rud::ERR_FILE_ACCESS || message == rud::ERR_FILE_OPEN) << message;
  EXPECT_TRUE(optionsChanged()) << "still to be saved";
  EXPECT_EQ(dir.read("mivora.ini"), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";
}

TEST_F(IniFileTest, MissingFolderGives105) {
  optSet(OPT_MODEL, 10);
  EXPECT_TRUE(saveOptions(dir.file("missing/mivora.ini")));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_OPEN);
}

// The file cannot be written at exit: the previous one stays byte for byte,
// the options stay to be saved, and the user is told why.  Device errors
// have their own messages; a failed write is 104 and a file that cannot be
// made or put in place (closed) 105, with the path.
struct IniFaultCase {
  const char* name;
  platform::FileFault fault;
  int message;
  bool namesThePath;
};
void PrintTo(const IniFaultCase& c, std::ostream* os) { *os << c.name; }

class IniFileFaultTest : public IniFileTest, public ::testing::WithParamInterface<IniFaultCase> {};

TEST_P(IniFileFaultTest, SaveFailsWithItsMessageAndKeepsTheOldFile) {
  const IniFaultCase& c = GetParam();
  std::string path = fileWith(0, 'X');
  std::string old = dir.read("mivora.ini");
  optSet(OPT_MODEL, 10);
  {
    mivora::testing::ScopedFileFault fault(c.fault);
    EXPECT_TRUE(saveOptions(path));
  }
  EXPECT_EQ(startup::takePending(true), c.message);
  if (c.namesThePath) {
    EXPECT_EQ(startup::pendingText(), path);
  }
  EXPECT_TRUE(optionsChanged());
  EXPECT_EQ(dir.read("mivora.ini"), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, IniFileFaultTest,
    ::testing::Values(
        IniFaultCase{"DiskFullWhileWriting", {platform::FileStep::Write, ENOSPC, 100}, rud::ERR_WRITE_FAULT, false},
        IniFaultCase{"DiskFullAtTheSync", {platform::FileStep::Sync, ENOSPC}, rud::ERR_WRITE_FAULT, false},
        IniFaultCase{"WriteProtected", {platform::FileStep::Create, EROFS}, rud::ERR_WRITE_PROTECTED, false},
        IniFaultCase{"NoWriteRights", {platform::FileStep::Create, EACCES}, rud::ERR_FILE_OPEN, true},
        IniFaultCase{"WriteError", {platform::FileStep::Write, EFBIG, 60}, rud::ERR_FILE_ACCESS, true},
        IniFaultCase{"FolderGoneAtTheRename", {platform::FileStep::Rename, ENOENT}, rud::ERR_FILE_OPEN, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(IniFileTest, FullOrWriteProtectedFileSystemKeepsTheOldFile) {
  mivora::testing::SmallDisk disk(dir.file("disk"), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  std::string old = imageBytes(defaultImage());
  std::string path = dir.write("disk/mivora.ini", old);
  optSet(OPT_MODEL, 10);
  disk.fill();
  EXPECT_TRUE(saveOptions(path));
  EXPECT_EQ(startup::takePending(true), rud::ERR_WRITE_FAULT);
  EXPECT_EQ(dir.read("disk/mivora.ini"), old);

  ASSERT_TRUE(disk.makeReadOnly());
  EXPECT_TRUE(saveOptions(path));
  EXPECT_EQ(startup::takePending(true), rud::ERR_WRITE_PROTECTED);
  EXPECT_EQ(dir.read("disk/mivora.ini"), old);
  EXPECT_TRUE(optionsChanged());
}

TEST_F(IniFileTest, ReadOnlyFolderKeepsTheOldFile) {
  std::string path = fileWith(0, 'X');
  std::string old = dir.read("mivora.ini");
  chmod(path.c_str(), 0666);
  optSet(OPT_MODEL, 10);
  chmod(dir.path().c_str(), 0555);
  int message = mivora::testing::runWithoutWriteRights([&] {
    return saveOptions(path) ? startup::takePending(true) : 0;
  });
  chmod(dir.path().c_str(), 0755);
  if (message == mivora::testing::kNoUnprivilegedUser) GTEST_SKIP() << "running as root without a user to drop to";
  EXPECT_EQ(message, rud::ERR_FILE_OPEN);
  EXPECT_EQ(dir.read("mivora.ini"), old);
}

}  // namespace
}  // namespace mivora::settings
