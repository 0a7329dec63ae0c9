// Opening, merging and saving the record store as a data file.
#include "files/data_file_store.h"

#include <gtest/gtest.h>

#include <ostream>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "files/data_file.h"
#include "files/free_file.h"
#include "store/model_table.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"

namespace mivora::files {
namespace {

using mivora::testing::TempDir;
using store::testing::fields;

// Header shared by the files this test writes by hand; its count line reads zero, and tests that
// compare with a saved file cut the header at "@ " or replace "@ 000000", because saving writes
// the real count there.
constexpr std::string_view kHeader = "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?Sample\r\n@ 000000\r\n";

// One record of each kind a user keeps, texts as the store holds them.
struct SampleRecord {
  // Type code that fill() selects before adding, so the record lands in that type.
  std::uint16_t type;
  std::string text;
  // Flags that fill() sets after adding; 0 leaves the record's flags alone, and 0x01 shows up in
  // the saved file as the attribute pair, as in ":0001Smith".
  std::uint8_t attributes;
};

// Ten records, which is why a saved file of them carries the count line "@ 000010" and why
// DataFileSave::total() is 10; fields() joins its arguments into one text, and they come out of a
// save separated by tabs.
std::vector<SampleRecord> sampleRecords() {
  return {
      {store::TYPE_TELEPHONE, fields({"Smith, Anna", "555-1234", "12 Elm Road\rSpringfield"}), 0x01},
      {store::TYPE_TELEPHONE, fields({"Baker, Tom", "555-9876"}), 0},
      {store::TYPE_BUSINESS_CARD, fields({"Acme Tools", "Jones, Ray", "555-0001", "Buyer"}), 0},
      {store::TYPE_MEMO, "Shopping\rbread\rmilk\rC:\\LISTS", 0},
      {store::TYPE_MEMO, "Gate code 4711", 0x01},
      {store::TYPE_SCHEDULE, fields({"2026-06-20", "09:00", "10:00", "08:45", "Dentist", "", "", "", "0000"}), 0},
      // Weekly from 6 May 2026, with occurrences around today.
      {store::TYPE_SCHEDULE, fields({"", "18:00", "19:30", "", "Choir practice", "", "c", "2026-05-06", "0000"}), 0x01},
      {store::TYPE_CALENDAR, fields({"2026-06-01", "00008010"}), 0},
      {store::TYPE_TODO, fields({"Renew passport", "", "2026-07-01", ""}), 0},
      {store::TYPE_TODO, fields({"Pay rent", "*", "2026-06-01", ""}), 0x01},
  };
}

// Adds to the store fixture a temporary folder and helpers to fill the store, list a type's texts
// and save to a file whose bytes come back for byte-for-byte comparison.
class DataFileStoreTest : public store::testing::StoreTest {
 protected:
  // add() stores into whichever type is selected, so each record selects its own type first; the
  // line add() returns names the record for setRecordFlags, given the attributes as both flags and
  // mask.
  void fill(const std::vector<SampleRecord>& records) {
    for (const SampleRecord& r : records) {
      store::selectType(r.type);
      std::string line = add(r.text);
      if (r.attributes != 0) store::setRecordFlags(line, r.attributes, r.attributes);
    }
  }

  // The texts of every record of type, as saving lists them.
  std::vector<std::string> textsOf(std::uint16_t type) {
    // Leaves the given type selected as a side effect, which later calls in a test then act on.
    store::selectType(type);
    return visibleTexts();
  }

  // Expects the save to succeed, naming the file in any failure, and returns the bytes actually
  // written so that callers can compare two saves.
  std::string save(const std::string& name, const std::string& description = "Sample") {
    std::string path = dir_.file(name);
    SaveResult result = saveDataFile(path, description);
    EXPECT_TRUE(result.saved) << name;
    return dir_.read(name);
  }

  // Each test gets its own folder, so file names may repeat across tests.
  TempDir dir_;
};

// Saving clears the modified flag, and loading into an emptied store leaves it clear with no
// pending message; saving the loaded store again must give identical bytes, so loading loses
// nothing that saving writes.
TEST_F(DataFileStoreTest, SavedFileReadsBackAndSavesAgainByteForByte) {
  fill(sampleRecords());
  std::string first = save("first.DXA");
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 0);

  store::resetStore();
  LoadResult loaded = loadDataFile(dir_.file("first.DXA"));
  EXPECT_TRUE(loaded.opened);
  EXPECT_EQ(loaded.description, "Sample");
  EXPECT_EQ(loaded.read, sampleRecords().size());
  EXPECT_EQ(loaded.stored, loaded.read);
  EXPECT_EQ(startup::takePending(true), 0);
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 0);

  EXPECT_EQ(save("second.DXA"), first);
}

// Expected bytes: the header up to the count line, a count of ten, then record lines grouped by
// type code as ":TTAA" plus escaped text. In the telephone group Baker comes before Smith, a CR
// inside a field becomes \0D and a backslash becomes \5C.
TEST_F(DataFileStoreTest, SavedFileHoldsOneLinePerRecordInTypeOrder) {
  fill(sampleRecords());
  std::string bytes = save("order.DXA");
  EXPECT_EQ(bytes, std::string(kHeader.substr(0, kHeader.find("@ "))) +
                       "@ 000010\r\n"
                       ":0000Baker, Tom\t555-9876\r\n"
                       ":0001Smith, Anna\t555-1234\t12 Elm Road\\0DSpringfield\r\n"
                       ":0100Acme Tools\tJones, Ray\t555-0001\tBuyer\r\n"
                       ":0200Shopping\\0Dbread\\0Dmilk\\0DC:\\5CLISTS\r\n"
                       ":0201Gate code 4711\r\n"
                       // The weekly appointment once, as its definition; then the single one.
                       ":0301\t18:00\t19:30\t\tChoir practice\t\tc\t2026-05-06\t0000\r\n"
                       ":03002026-06-20\t09:00\t10:00\t08:45\tDentist\t\t\t\t0000\r\n"
                       ":04002026-06-01\t00008010\r\n"
                       // To-dos not done come first.
                       ":0600Renew passport\t\t2026-07-01\r\n"
                       ":0601Pay rent\t*\t2026-06-01\r\n");
}

// Saving writes every record whatever filter, view mode or selected type is in force, and it
// restores all three afterwards, which the checks after the second save confirm.
TEST_F(DataFileStoreTest, SavingListsEveryRecordWhateverTheViewShows) {
  fill(sampleRecords());
  std::string plain = save("plain.DXA");
  // A filter that passes nothing, and the schedule showing one day only.
  store::selectType(store::TYPE_TELEPHONE);
  // A prefix search for "Nobody" matches no sample telephone record, so the filtered view is
  // empty.
  store::SearchSpec nobody{0, store::SEARCH_PREFIX, 0, "Nobody"};
  store::filterOp(store::FILTER_ADD, &nobody);
  store::setTypeValue(format::Date{2026, 6, 20});
  store::setViewMode(store::VIEW_SELECTED_DAY);
  store::selectType(store::TYPE_MEMO);

  // Same bytes as the save made before the view was narrowed.
  EXPECT_EQ(save("viewed.DXA"), plain);
  EXPECT_EQ(store::viewMode(), store::VIEW_SELECTED_DAY);
  EXPECT_EQ(store::currentTypeCode(), store::TYPE_MEMO);
  store::selectType(store::TYPE_TELEPHONE);
  std::uint16_t filterOn = 0;
  store::getTypeAttribute(store::ATTR_FILTER_ON, filterOn);
  // The telephone filter is still switched on after the save.
  EXPECT_NE(filterOn, 0);
}

// With VIEW_ONLY_CHOSEN set and only the memo function chosen, the save holds just the two memos:
// the count line reads 2 and no line of type 00 appears.
TEST_F(DataFileStoreTest, ChosenFunctionsLimitWhatIsSaved) {
  fill(sampleRecords());
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
                             store::TYPE_CALENDAR, store::TYPE_TODO, store::TYPE_FREE_FILE}) {
    store::selectType(type);
    // Every type, free files included, gets an explicit setting, so no choice left over from
    // another test can let a type through.
    store::setChosen(type == store::TYPE_MEMO ? 1 : 0);
  }
  store::setViewMode(store::VIEW_ONLY_CHOSEN);
  std::string bytes = save("memos.DXA");
  EXPECT_NE(bytes.find("@ 000002\r\n:0200Shopping"), std::string::npos);
  EXPECT_EQ(bytes.find(":00"), std::string::npos);
}

// On loading, CRs at the end of a field and empty fields at the end of the record are dropped, so
// ":0000Smith\0D\0D\t555-1234\0D\t\t\t" is stored as "Smith\t555-1234"; a CR between words stays.
TEST_F(DataFileStoreTest, LoadingTrimsEmptyFieldsAndLineBreaksAtFieldEnds) {
  std::string path = dir_.write("trim.DXA", std::string(kHeader) +
                                                ":0000Smith\\0D\\0D\t555-1234\\0D\t\t\t\r\n"
                                                ":0200Two\\0Dlines\\0D\r\n");
  loadDataFile(path);
  EXPECT_EQ(textsOf(store::TYPE_TELEPHONE), (std::vector<std::string>{"Smith\t555-1234"}));
  EXPECT_EQ(textsOf(store::TYPE_MEMO), (std::vector<std::string>{"Two\rlines"}));
}

// Business cards are switched off, and types 05 and FF are not in the store. Of six lines read,
// only the telephone and memo lines are stored and four are skipped. The pending message is
// ERR_UNSUPPORTED_TYPE, and its text is the STR_CHECK_MODEL string.
TEST_F(DataFileStoreTest, RecordsOfTypesTheStoreLacksAreDroppedWithMessage99) {
  store::deactivateType(store::TYPE_BUSINESS_CARD);  // a model without business cards
  std::string path = dir_.write("types.DXA", std::string(kHeader) +
                                                 ":0000Smith\t555-1234\r\n"
                                                 ":0100Acme\tJones\r\n"
                                                 ":0500No such type\r\n"
                                                 ":0503No such type either\r\n"
                                                 ":FF00Nor this\r\n"
                                                 ":0200Kept memo\r\n");
  LoadResult result = loadDataFile(path);
  EXPECT_EQ(result.read, 6u);
  EXPECT_EQ(result.stored, 2u);
  EXPECT_EQ(result.skipped, 4u);
  EXPECT_EQ(startup::takePending(true), rud::ERR_UNSUPPORTED_TYPE);
  EXPECT_EQ(startup::pendingText(), rud::getString(rud::STR_CHECK_MODEL));
  EXPECT_EQ(textsOf(store::TYPE_MEMO), (std::vector<std::string>{"Kept memo"}));
  // Saving writes the file without them.
  std::string saved = save("without.DXA");
  // The dropped records are gone for good: the new file counts two records.
  EXPECT_NE(saved.find("@ 000002\r\n"), std::string::npos);
}

// A file with a valid header opens even when it holds no record line, but leaves ERR_FILE_NO_DATA
// pending; lines that are not record lines do not count as records.
TEST_F(DataFileStoreTest, FileWithoutRecordsLeavesMessage85) {
  struct Case {
    const char* name;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"header only", ""},
      {"only other lines", "just text\r\n\r\n"},
  };
  for (const Case& c : cases) {
    // Each case writes over the same file name before loading it.
    std::string path = dir_.write("empty.DXA", std::string(kHeader) + c.body);
    LoadResult result = loadDataFile(path);
    EXPECT_TRUE(result.opened) << c.name;
    EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_NO_DATA) << c.name;
  }
}

// A file without the signature is not opened and leaves no message of its own. The store keeps its
// records, and its modified flag, set beforehand to 1, stays at 1.
TEST_F(DataFileStoreTest, FileThatIsNoDataFileChangesNothing) {
  fill(sampleRecords());
  store::setModified(store::MODIFIED_ANY, 1);
  std::uint32_t before = store::countRecords(store::COUNT_ALL_TYPES);
  std::string path = dir_.write("letter.txt", "Dear Sir,\r\n:0200Not a record\r\n");
  LoadResult result = loadDataFile(path);
  EXPECT_FALSE(result.opened);
  EXPECT_EQ(startup::takePending(true), 0);
  EXPECT_EQ(store::countRecords(store::COUNT_ALL_TYPES), before);
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 1);
}

// When merging, a calendar month whose date is already stored takes the OR of both masks: 00000410
// OR 00000003 gives 00000413. A merge leaves the store modified, while a plain open replaces the
// mask and leaves the store unmodified.
TEST_F(DataFileStoreTest, MergeOrsCalendarMonthsAndKeepsTheStoreModified) {
  store::selectType(store::TYPE_CALENDAR);
  add(fields({"2026-06-01", "00000410"}));
  // Cleared first so that a nonzero flag afterwards can only come from the merge.
  store::setModified(store::MODIFIED_ANY, 0);
  std::string path = dir_.write("merge.DXA", std::string(kHeader) +
                                                 ":04002026-06-01\t00000003\r\n"
                                                 ":0200Merged memo\r\n");
  // An empty askDeleteOld means no old-data question can be asked during this load.
  LoadResult result = loadDataFile(path, LoadOptions{.merge = true, .askDeleteOld = {}});
  EXPECT_EQ(result.stored, 2u);
  EXPECT_EQ(textsOf(store::TYPE_CALENDAR), (std::vector<std::string>{fields({"2026-06-01", "00000413"})}));
  EXPECT_NE(store::isModified(store::MODIFIED_ANY), 0);

  // Opening the same file replaces the month's mask instead.
  store::resetStore();
  store::selectType(store::TYPE_CALENDAR);
  add(fields({"2026-06-01", "00000410"}));
  loadDataFile(path);
  EXPECT_EQ(textsOf(store::TYPE_CALENDAR), (std::vector<std::string>{fields({"2026-06-01", "00000003"})}));
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 0);
}

// With the default insert policy the second identical line is refused, so one record is stored and
// one refused. Under POLICY_ACCEPT_DUPLICATES both are stored, and saving reproduces the input
// except for the 8-character count line, which becomes "@ 000002".
TEST_F(DataFileStoreTest, DuplicatesAreRefusedOrKeptByTheInsertPolicy) {
  std::string path = dir_.write("dups.DXA", std::string(kHeader) +
                                                ":0000Smith\t555-1234\r\n"
                                                ":0000Smith\t555-1234\r\n");
  LoadResult refused = loadDataFile(path);
  EXPECT_EQ(refused.stored, 1u);
  EXPECT_EQ(refused.refused, 1u);

  store::resetStore();
  store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  LoadResult kept = loadDataFile(path);
  EXPECT_EQ(kept.stored, 2u);
  EXPECT_EQ(save("dups-saved.DXA"), dir_.read("dups.DXA").replace(kHeader.find("@ 000000"), 8, "@ 000002"));
}

// Files with damaged records, opened and then merged with themselves: the
// file saved from that opens with every record stored and saves again byte
// for byte the same.
struct ReopenCase {
  // Used both as the test name suffix and by PrintTo.
  const char* name;
  std::string lines;
  // Number of records the file saved from the damaged input must hold when it is reopened.
  std::size_t saved;
};
// Makes gtest show the case name instead of dumping the raw bytes of the case.
void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.name; }

class SaveReopenTest : public DataFileStoreTest, public ::testing::WithParamInterface<ReopenCase> {};

// Each case opens the damaged file and then merges the same file into the store. The result is
// saved, the store emptied and that save reopened: every record read must be stored, and a second
// save must match the first byte for byte.
TEST_P(SaveReopenTest, SavedFileOpensWholeAndSavesTheSame) {
  settings::optSet(settings::OPT_MODEL, static_cast<std::uint16_t>(store::modelIndexForKey('N')));
  std::string path = dir_.write("damaged.DXA", std::string(kHeader) + GetParam().lines);
  // Asserted because a file that failed to open would make the rest of the test meaningless.
  ASSERT_TRUE(loadDataFile(path).opened);
  ASSERT_TRUE(loadDataFile(path, LoadOptions{.merge = true, .askDeleteOld = {}}).opened);
  std::string first = save("first.DXA");

  store::resetStore();
  LoadResult reopened = loadDataFile(dir_.file("first.DXA"));
  EXPECT_EQ(reopened.read, GetParam().saved);
  EXPECT_EQ(reopened.stored, reopened.read);
  EXPECT_EQ(save("second.DXA"), first);
}

// Each ReopenCase gives its raw record lines and the count expected after reopening; the lambda
// turns the case name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    DamagedRecords, SaveReopenTest,
    ::testing::Values(
        // First fields that share their first ten characters but are no date.
        // Merged with itself the month without a mask is an empty month and goes.
        ReopenCase{"CalendarMonthsWithoutDates", ":042026-06:0200\r\n:042026-06:0200S\t1\r\n", 1},
        // A month with bytes after its date beside the month itself.
        ReopenCase{"CalendarDateWithMoreAfterIt",
                   ":04002026-06-01\t00008010\r\n:04002026-06-01\xFF\xFF\t00008010\r\n", 2},
        ReopenCase{"ToDoWithDamagedDate", ":0600Renew passport\t\t2026-0m\t555-9876\r\n", 1},
        // Two files of the free-file folder under one long name.
        ReopenCase{"FreeFilesSharingALongName",
                   ":0700Meeting notes\tMEETING0.OTE\t52\t2026-12-13\r\n"
                   ":0700Meeting notes\tMEETINGN.OTE\t52\t2026-12-13\r\n",
                   2}),
    [](const auto& row) { return std::string(row.param.name); });

// Turns on deleting old data with a limit of 2 months and writes a file with two records dated
// 2025, both with attribute 01, plus one appointment dated 2026-06-20. The tests expect exactly
// the two records dated 2025 to be counted as old.
class OldDataTest : public DataFileStoreTest {
 protected:
  OldDataTest() {
    settings::optSet(settings::OPT_DELETE_OLD_DATA, 1);
    settings::optSet(settings::OPT_OLD_DATA_MONTHS, 2);
    path_ = dir_.write("old.DXA", std::string(kHeader) +
                                      ":03012025-01-10\t09:00\t\t\tLong ago\t\t\t\t0000\r\n"
                                      ":03002026-06-20\t09:00\t\t\tNext week\t\t\t\t0000\r\n"
                                      ":04012025-01-01\t00000001\r\n");
  }
  std::string path_;
};

// The callback gets the question text and the number of old records, and answering true deletes
// them. The old schedule entry and the only calendar month go, leaving one appointment, and
// oldDataQuestion(1) uses the singular "record".
TEST_F(OldDataTest, QuestionNamesTheOldRecordsAndYesDeletesThem) {
  std::vector<std::string> asked;
  LoadOptions options;
  // Captures by reference so the questions asked can be checked after the load.
  options.askDeleteOld = [&](const std::string& question, std::uint32_t count) {
    asked.push_back(question);
    EXPECT_EQ(count, 2u);
    return true;
  };
  LoadResult result = loadDataFile(path_, options);
  EXPECT_EQ(result.old, 2u);
  EXPECT_TRUE(result.oldDeleted);
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "This data contains 2 records older than the delete date.  Should old records be deleted?"}));
  EXPECT_EQ(textsOf(store::TYPE_SCHEDULE).size(), 1u);
  EXPECT_TRUE(textsOf(store::TYPE_CALENDAR).empty());
  EXPECT_EQ(oldDataQuestion(1),
            "This data contains 1 record older than the delete date.  Should old records be deleted?");
}

// Answering no keeps both old records; the saved file still writes them with attribute pair 01.
TEST_F(OldDataTest, NoKeepsOldRecordsWithTheirMarks) {
  LoadOptions options;
  options.askDeleteOld = [](const std::string&, std::uint32_t) { return false; };
  loadDataFile(path_, options);
  EXPECT_EQ(textsOf(store::TYPE_SCHEDULE).size(), 2u);
  std::string saved = save("kept.DXA");
  EXPECT_NE(saved.find(":03012025-01-10"), std::string::npos);
  EXPECT_NE(saved.find(":04012025-01-01"), std::string::npos);
}

// With the option off, the callback must never run.
TEST_F(OldDataTest, NothingIsAskedWhenOldDataIsNotDeleted) {
  settings::optSet(settings::OPT_DELETE_OLD_DATA, 0);
  bool asked = false;
  LoadOptions options;
  // Assigns and returns true, so a call would also delete the old records and the later count of
  // two appointments would fail as well.
  options.askDeleteOld = [&](const std::string&, std::uint32_t) { return asked = true; };
  loadDataFile(path_, options);
  EXPECT_FALSE(asked);
  EXPECT_EQ(textsOf(store::TYPE_SCHEDULE).size(), 2u);
}

// Step-by-step load: expectedRecords() is 0 because the file's count line reads zero. After one
// step the first memo is stored. Once cancelled, step() returns false, and finish() reports
// cancelled with ERR_OPERATION_CANCELED pending while keeping the record already read.
TEST_F(DataFileStoreTest, CancelledLoadKeepsWhatWasReadWithMessage84) {
  std::string path = dir_.write("three.DXA", std::string(kHeader) + ":0200one\r\n:0200two\r\n:0200three\r\n");
  DataFileLoad load(path, {});
  ASSERT_TRUE(load.start());
  EXPECT_EQ(load.expectedRecords(), 0);
  EXPECT_TRUE(load.step());
  load.cancel();
  EXPECT_FALSE(load.step());
  const LoadResult& result = load.finish();
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(startup::takePending(true), rud::ERR_OPERATION_CANCELED);
  EXPECT_EQ(textsOf(store::TYPE_MEMO), (std::vector<std::string>{"one"}));
}

// Failing allocations make the second step fail, and the load then ends as a cancel with what it
// had stored; failures are switched off before finish() so that finish and the checks can
// allocate.
TEST_F(DataFileStoreTest, LoadThatRunsOutOfMemoryStopsWithMessage84) {
  std::string path = dir_.write("mem.DXA", std::string(kHeader) + ":0200one\r\n:0200two\r\n:0200three\r\n");
  DataFileLoad load(path, {});
  ASSERT_TRUE(load.start());
  EXPECT_TRUE(load.step());
  store::testing::failNextAllocations(100);
  EXPECT_FALSE(load.step());
  store::testing::failNextAllocations(0);
  EXPECT_TRUE(load.finish().cancelled);
  EXPECT_EQ(startup::takePending(true), rud::ERR_OPERATION_CANCELED);
  EXPECT_EQ(textsOf(store::TYPE_MEMO), (std::vector<std::string>{"one"}));
}

// Neither a cancelled save nor one destroyed before finish() touches the existing file. Each
// leaves ERR_OPERATION_CANCELED pending, the modified flag stays at 1 and the view mode is 0
// afterwards.
TEST_F(DataFileStoreTest, CancelledOrUnfinishedSaveLeavesThePreviousFile) {
  fill(sampleRecords());
  std::string previous = std::string(kHeader) + ":0200The old content\r\n";
  std::string path = dir_.write("keep.DXA", previous);
  store::setModified(store::MODIFIED_ANY, 1);
  {
    // Scoped so that the save object is destroyed before the pending message is checked.
    DataFileSave save(path, "New");
    ASSERT_TRUE(save.start());
    EXPECT_EQ(save.total(), 10u);
    EXPECT_TRUE(save.step());
    save.cancel();
    EXPECT_FALSE(save.step());
    EXPECT_FALSE(save.finish().saved);
  }
  EXPECT_EQ(startup::takePending(true), rud::ERR_OPERATION_CANCELED);
  {
    DataFileSave save(path, "New");
    ASSERT_TRUE(save.start());
    EXPECT_TRUE(save.step());
  }  // left before the end
  EXPECT_EQ(startup::takePending(true), rud::ERR_OPERATION_CANCELED);
  EXPECT_EQ(dir_.read("keep.DXA"), previous);
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 1);
  EXPECT_EQ(store::viewMode(), 0);
}

// Writes beyond this many bytes fail with EFBIG, as on a full disk.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ makes a write past the soft limit fail with EFBIG instead of ending the
  // process; only rlim_cur is lowered, so the saved hard limit is kept.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit and signal handler once the object goes out of scope.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }
  // Not copyable, so the limit and handler are restored exactly once.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

// 2000 memo lines of about 60 bytes each come to roughly 120 KB, far past the 16 KiB limit, so the
// save has to fail part way through writing.
TEST_F(DataFileStoreTest, SaveThatCannotBeWrittenLeavesThePreviousFile) {
  store::selectType(store::TYPE_MEMO);
  for (int i = 0; i < 2000; ++i) add("Memo number " + std::to_string(i) + std::string(40, '.'));
  std::string previous = std::string(kHeader) + ":0200The old content\r\n";
  std::string path = dir_.write("full.DXA", previous);
  SaveResult result;
  {
    // Scoped so the limit is lifted before the test reads files and lists the folder.
    FileSizeLimit limit(16 * 1024);
    result = saveDataFile(path, "Too big");
  }
  EXPECT_FALSE(result.saved);
  // The disk error outranks 84.
  EXPECT_GE(startup::takePending(true), rud::ERR_OPERATION_CANCELED);
  EXPECT_EQ(dir_.read("full.DXA"), previous);
  std::vector<std::string> left;
  // The folder must hold only the original file, so whatever the failed save wrote on the side has
  // been removed.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, (std::vector<std::string>{"full.DXA"}));
}

// copyFreeFile is called with the text of each free-file record. When it returns false the save
// fails with ERR_OPERATION_CANCELED pending, and no file is created at the target.
TEST_F(DataFileStoreTest, FreeFileRecordsHandTheirFileOnAndAFailedCopyFailsTheSave) {
  store::selectType(store::TYPE_FREE_FILE);
  add(fields({"Holiday plans", "HOLIDAY.TXT", "120", "2026-06-01"}));
  std::vector<std::string> copied;
  SaveOptions options;
  options.copyFreeFile = [&](const std::string& text) {
    copied.push_back(text);
    return true;
  };
  EXPECT_TRUE(saveDataFile(dir_.file("free.DXA"), "", options).saved);
  EXPECT_EQ(copied, (std::vector<std::string>{fields({"Holiday plans", "HOLIDAY.TXT", "120", "2026-06-01"})}));

  options.copyFreeFile = [](const std::string&) { return false; };
  EXPECT_FALSE(saveDataFile(dir_.file("free2.DXA"), "", options).saved);
  EXPECT_EQ(startup::takePending(true), rud::ERR_OPERATION_CANCELED);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("free2.DXA")));
}

// A load counts the reminder kinds it had to change for the selected model,
// and only those: model A repeats j, k and l itself, not m or n.
TEST_F(DataFileStoreTest, TheLoadCountsTheReminderKindsItChanges) {
  // The file is written directly with DataFile, so the load sees exactly these texts as type 03
  // records with attributes 00. The two records repeating by m and n are counted in
  // result.replaced; the other five are left alone.
  settings::optSet(settings::OPT_MODEL, static_cast<std::uint16_t>(store::modelIndexForKey('A')));
  const std::vector<std::string> texts = {
      fields({"", "", "", "09:00", "Rent", "", "m", "2026-05-01", "0000"}),          // changed
      fields({"", "", "", "09:00", "Bins", "", "j", "2026-05-04", "0000"}),          // kept
      fields({"", "18:00", "19:30", "", "Choir", "", "c", "2026-05-06", "0000"}),    // not a reminder
      fields({"2026-06-20", "09:00", "10:00", "", "Dentist", "", "", "", "0000"}),  // single
      fields({"2026-06-21", "", "", "", "Short"}),                                   // no repeat fields
      fields({"2026-06-22", "", "", "", "Odd", "", "", "m", "0000"}),               // "m" in another field
      fields({"", "", "", "08:00", "Birthday", "", "n", "2026-05-02", "0000"}),      // changed
  };
  std::string path = dir_.file("reminders.DXA");
  {
    auto file = DataFile::create(path, "Reminders");
    ASSERT_TRUE(file);
    for (const std::string& text : texts) file->writeRecordLine(text, 0x03, 0);
    // close() is what puts the file at the path, so it must come before the load.
    file->close();
  }
  LoadResult result = loadDataFile(path);
  EXPECT_EQ(result.stored, texts.size());
  EXPECT_EQ(result.replaced, 2u);
}

// With model N, saving under a new name through programSaveOptions copies PLANS.TXT from the
// source file's .FRF folder into the target's .FRF folder unchanged.
TEST_F(DataFileStoreTest, SavingUnderANewNameTakesTheFreeFilesAlong) {
  settings::optSet(settings::OPT_MODEL, static_cast<std::uint16_t>(store::modelIndexForKey('N')));
  std::string from = dir_.file("from.DXA");
  std::string to = dir_.file("to.DXA");
  ASSERT_TRUE(ensureFreeFileDirectory(freeFileDirectoryFor(from)));
  dir_.write("from.FRF/PLANS.TXT", "Name: Holiday plans Marked: N\nLisbon in May\n");
  // Makes from.FRF the folder that free-file records are read from when copying.
  useFreeFileDirectoryOf(from);
  store::selectType(store::TYPE_FREE_FILE);
  add(fields({"Holiday plans", "PLANS.TXT", "44", "2026-06-01"}));
  EXPECT_TRUE(saveDataFile(to, "", programSaveOptions(to)).saved);
  EXPECT_EQ(dir_.read("to.FRF/PLANS.TXT"), dir_.read("from.FRF/PLANS.TXT"));

  // A model without free files copies nothing.
  settings::optSet(settings::OPT_MODEL, static_cast<std::uint16_t>(store::modelIndexForKey('F')));
  // For model F the program's save options carry no free files.
  EXPECT_FALSE(programSaveOptions(to).freeFiles);
  // Clears the free-file folder set above so that later tests do not inherit it.
  resetFreeFileState();
}

}  // namespace
}  // namespace mivora::files
