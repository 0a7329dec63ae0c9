#pragma once
// The record callbacks of the Disk File Transfer: records sent to the
// organizer straight from a data file, without loading it into the store,
// and records received straight into a new data file.  Both convert schedule
// and to-do texts as the store-backed callbacks do; free files come from and
// go to the data file's own free-file folder.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/data_file.h"
#include "files/free_file.h"
#include "files/free_file_receiver.h"
#include "format/date.h"
#include "link/device_codec.h"
#include "link/device_transfer.h"
#include "link/disk_file_written_texts.h"
#include "link/record_callbacks.h"

namespace mivora::link {

// Sending from a data file.  The file's records go in the file's order; a
// repeating appointment the model repeats by itself goes once as its
// definition, any other repeat as its dated occurrences in the window the
// record store would generate.  Categories the organizer refuses ("$") are
// left out for the rest of the transfer.
class DiskFileSendCallbacks final : public RecordCallbacks {
 public:
  // model is the row of the model table the transfer is for.
  DiskFileSendCallbacks(TransferState& state, int model);
  ~DiskFileSendCallbacks() override;
  DiskFileSendCallbacks(const DiskFileSendCallbacks&) = delete;
  DiskFileSendCallbacks& operator=(const DiskFileSendCallbacks&) = delete;

  // Opens the data file.  False when it cannot be read (105, 104 or a device
  // message pending) or is no data file (nothing pending: notDataFile()).
  bool open(const std::string& path);
  bool notDataFile() const { return notDataFile_; }
  // The record lines the file says it holds; -1 when its header has no count.
  long recordsInFile() const { return file_ ? file_->recordCount() : -1; }
  // The records a transfer of the open file counts as it sends them (each
  // occurrence of a repeat the model cannot hold, each free file once, no
  // record the model holds in another form), from a pass over the file as
  // the transfer makes it: the total the progress counts against.  -1 when
  // the file cannot be read again.
  long recordsToSend() const;
  // A read error cut the records short (104 or a device message pending);
  // the transfer then ends with a send error instead of passing for done.
  bool readFailed() const { return readFailed_; }
  // The message the read error left, kept apart from the link's own (the
  // transfer's failure message outranks it in the pending slot).
  int readFailureMessage() const { return readFailureMessage_; }
  const std::string& readFailureText() const { return readFailureText_; }

  int produceRecord(OutgoingRecord& record, std::uint8_t lastReply) override;
  int consumeRecord(const std::string& text, bool attributeFlag, int frameResult) override;
  int beginCategory(int wireKind) override;

 private:
  // Reads the next record line and turns it into what goes out: false at the
  // end of the file.
  bool readNextRecord(OutgoingRecord& record);
  bool takeRecordLine(const files::RecordLine& line, OutgoingRecord& record);
  bool takeSchedule(const files::RecordLine& line, OutgoingRecord& record);
  bool nextOccurrence(OutgoingRecord& record);
  bool sendSchedule(std::string text, bool marked, OutgoingRecord& record);
  int produceFreeFile(OutgoingRecord& record, std::uint8_t lastReply);
  bool openFreeFile(const std::string& recordText);
  int freeFileHeader(OutgoingRecord& record, std::uint8_t lastReply);
  int freeFileChunk(OutgoingRecord& record);
  void closeFreeFile();
  void fill(OutgoingRecord& record, std::string text, bool marked, int kind);

  TransferState& state_;
  int model_;
  std::unique_ptr<files::DataFile> file_;
  std::string path_;
  std::string freeFileFolder_;
  bool notDataFile_ = false;
  bool readFailed_ = false;
  int readFailureMessage_ = 0;
  std::string readFailureText_;

  std::set<int> refusedKinds_;
  int lastKind_ = kNoCategory;
  int lastAnswer_ = 0;
  OutgoingRecord last_;

  // Occurrences of the repeat being expanded: the definition's text (field 0
  // empty) and the days still to go, last first.
  std::string definition_;
  bool definitionMarked_ = false;
  std::vector<format::Date> days_;

  files::FreeFileReader reader_;
  bool fileOpen_ = false;
  bool fileEndSent_ = false;
  long chunkStart_ = 0;
};

// Receiving into a new data file.  The file takes the place of the target
// only when finish(true) succeeds; a reception that fails leaves the target
// as it was, and the free files it brought are removed again.
class DiskFileReceiveCallbacks final : public RecordCallbacks {
 public:
  DiskFileReceiveCallbacks(TransferState& state, const DeviceRecordCodec& codec, int model);
  // Drops everything received unless finish(true) put it in place.
  ~DiskFileReceiveCallbacks() override;
  DiskFileReceiveCallbacks(const DiskFileReceiveCallbacks&) = delete;
  DiskFileReceiveCallbacks& operator=(const DiskFileReceiveCallbacks&) = delete;

  // Starts the data file with comment as its description line; false (105,
  // 104 or a device message pending) when it cannot be made.
  bool create(const std::string& path, std::string_view comment);
  // After the link has finished: keep puts the file in place (false when
  // that fails, with the message pending); otherwise everything received is
  // dropped.
  bool finish(bool keep);
  // A write failed: the reception ended on the file, not on the link.
  bool writeFailed() const { return writeFailed_; }

  int produceRecord(OutgoingRecord& record, std::uint8_t lastReply) override;
  int consumeRecord(const std::string& text, bool attributeFlag, int frameResult) override;
  int beginCategory(int wireKind) override;

 private:
  int writeRecord(const std::string& text, std::uint8_t typeNumber, bool marked);
  int receiveFreeFile(const std::string& text, bool attributeFlag);
  void dropFreeFiles();

  TransferState& state_;
  const DeviceRecordCodec& codec_;
  int model_;
  std::unique_ptr<files::DataFile> file_;
  std::string freeFileFolder_;
  bool folderExisted_ = true;
  bool finished_ = false;
  bool writeFailed_ = false;
  WrittenTexts written_;

  std::unique_ptr<files::FreeFileReceiver> fileReceiver_ = std::make_unique<files::FreeFileReceiver>();
  std::vector<std::string> freeFilesWritten_;  // paths, removed again on failure
};

}  // namespace mivora::link
