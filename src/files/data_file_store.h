#pragma once
// Opening, merging and saving the record store as a data file.  Each runs as
// a small step machine (start, one record per step, finish), so that the
// progress dialog can drive it one posted message at a time and keep its
// Cancel button alive; loadDataFile and saveDataFile run one to the end.
//
// Messages are left in the pending-error slot (startup/errors.h) for the
// caller to report: 105/104 when the file cannot be read or written, 99 for
// records of a type the store does not have, 85 for a file without records,
// 84 for a cancelled or failed operation.  A file whose first line is not the
// data-file signature leaves nothing pending: the caller says what it is.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/data_file.h"

namespace mivora::files {

class FreeFileStaging;

struct LoadOptions {
  // Merge into the records already in the store (Calendar months are ORed
  // into existing ones; with a model that has free files the merged file's
  // Free File records come from its folder, mergeFreeFiles); otherwise the
  // records are read as opened, and the modified flags are cleared at the end.
  bool merge = false;
  // Asked once at the end when records older than the delete date were read
  // and old data is to be deleted (option 19): the question's text (from
  // oldDataQuestion) and the number of old records; true deletes them.
  // Empty: nothing is asked and nothing deleted.
  std::function<bool(const std::string& question, std::uint32_t oldRecords)> askDeleteOld;
};

// "This data contains %d %s older than the delete date.  Should old records be
// deleted?" for count.
std::string oldDataQuestion(std::uint32_t count);

struct LoadResult {
  bool opened = false;        // the header was read
  bool cancelled = false;     // stopped by the user, or out of memory (84 pending)
  std::string description;    // the "?" line
  std::uint32_t read = 0;     // record lines read
  std::uint32_t stored = 0;   // of those, stored in the store
  std::uint32_t refused = 0;  // refused as duplicates
  std::uint32_t skipped = 0;  // too long, or of an unsupported type
  std::uint32_t tooLong = 0;  // of those, too long
  // Stored with a reminder kind the model cannot repeat itself, which the
  // store replaced by its plain kind (warning 90).
  std::uint32_t replaced = 0;
  std::uint32_t old = 0;      // stored as older than the delete date
  bool oldDeleted = false;
};

class DataFileLoad {
 public:
  DataFileLoad(std::string path, LoadOptions options);
  ~DataFileLoad();
  DataFileLoad(const DataFileLoad&) = delete;
  DataFileLoad& operator=(const DataFileLoad&) = delete;

  // Opens the file; false when it cannot be read (nothing in the store
  // changed).  The count line's number, or -1, is then in expectedRecords().
  bool start();
  // Reads and stores one record line; false when there are no more (or the
  // load stopped).
  bool step();
  // Stops at the next step with 84 pending.
  void cancel() { cancelRequested_ = true; }
  // Closes the file, leaves 85 pending for a file without records and asks
  // about old records.  Runs at most once; the destructor runs it when the
  // caller did not.
  const LoadResult& finish();

  const LoadResult& result() const { return result_; }
  long expectedRecords() const;

 private:
  void storeRecord(RecordLine& record);

  std::string path_;
  LoadOptions options_;
  LoadResult result_;
  std::unique_ptr<DataFile> file_;
  RecordLine record_;
  int currentType_ = -1;
  bool typeMissing_ = false;
  bool cancelRequested_ = false;
  bool stopped_ = false;
  bool finished_ = false;
  std::uint16_t previousType_ = 0;
};

// Opens (or merges) path into the store from start to finish.
LoadResult loadDataFile(const std::string& path, LoadOptions options = {});

struct SaveOptions {
  // Called after each Free File record line with the record's text: hands
  // the record's free file on; false counts as a write failure.
  std::function<bool(const std::string& freeFileRecord)> copyFreeFile;
  // Each Free File record's file goes with it into the free-file folder of
  // the file being written (FreeFileStaging): from the open data file's
  // folder, or from a merged file's, put in place only once the data file is.
  bool freeFiles = false;
  // A read-only target is replaced: the user agreed to overwrite it.
  bool replaceReadOnly = false;
};

// What Save does in the program: with a model that has free files, each Free
// File record's file goes with it (freeFiles).
SaveOptions programSaveOptions(const std::string& path);

struct SaveResult {
  bool saved = false;
  std::uint32_t written = 0;
};

class DataFileSave {
 public:
  DataFileSave(std::string path, std::string description, SaveOptions options = {});
  ~DataFileSave();
  DataFileSave(const DataFileSave&) = delete;
  DataFileSave& operator=(const DataFileSave&) = delete;

  // Suspends the filters, lists repeating appointments by their definitions
  // and opens the file for writing; false when it cannot be created (the
  // store is then as before).
  bool start();
  // The records to write (for a progress bar).
  std::uint32_t total() const { return total_; }
  // Writes one record line; false when there are no more (or the save stopped).
  bool step();
  void cancel() { cancelRequested_ = true; }
  // Puts the file in place (only when every record was written), restores
  // the view mode and the filters and, after success, clears the modified
  // flags.  A failed or cancelled save leaves the previous file as it was,
  // with 84 pending.  Runs at most once.
  const SaveResult& finish();

  const SaveResult& result() const { return result_; }

 private:
  bool nextType();

  std::string path_;
  std::string description_;
  SaveOptions options_;
  SaveResult result_;
  std::unique_ptr<DataFile> file_;
  std::unique_ptr<FreeFileStaging> staging_;
  std::string line_;
  std::string text_;
  std::uint16_t type_ = 0;
  std::uint16_t savedViewMode_ = 0;
  std::uint16_t previousType_ = 0;
  std::uint32_t total_ = 0;
  bool started_ = false;
  bool walking_ = false;
  bool typeSelected_ = false;
  bool failed_ = false;
  bool cancelRequested_ = false;
  bool done_ = false;
  bool finished_ = false;
};

// Saves the store to path from start to finish.
SaveResult saveDataFile(const std::string& path, const std::string& description, SaveOptions options = {});

}  // namespace mivora::files
