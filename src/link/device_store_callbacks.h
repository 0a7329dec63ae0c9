#pragma once
// The record callbacks of transfers with the record store: which records go
// to the organizer and in which order (each converted into the organizer's
// form), free files read from their folder, and received records converted
// back and stored through the store's insertion policy.
#include <cstdint>
#include <memory>
#include <string>

#include "files/free_file.h"
#include "files/free_file_receiver.h"
#include "link/device_codec.h"
#include "link/device_transfer.h"
#include "link/record_callbacks.h"
#include "link/synchronize_twins.h"

namespace mivora::link {

class StoreRecordCallbacks final : public RecordCallbacks {
 public:
  // model is the row of the model table the transfer is for.
  StoreRecordCallbacks(TransferState& state, const DeviceRecordCodec& codec, int model);
  // Gives back the view mode the Schedule passes changed and drops a free
  // file that was being received only in part.
  ~StoreRecordCallbacks() override;
  StoreRecordCallbacks(const StoreRecordCallbacks&) = delete;
  StoreRecordCallbacks& operator=(const StoreRecordCallbacks&) = delete;

  int produceRecord(OutgoingRecord& record, std::uint8_t lastReply) override;
  int consumeRecord(const std::string& text, bool attributeFlag, int frameResult) override;
  int beginCategory(int wireKind) override;

 private:
  // The kinds of records in the order they are sent.
  enum class Stage : std::uint8_t {
    Start,
    Telephone,
    BusinessCard,
    Memo,
    ScheduleFirstPass,
    ScheduleSecondPass,
    Calendar,
    ToDo,
    FreeFile,
    Done,
  };

  bool stageWanted(Stage stage) const;
  void enterNextStage();
  // Fetches the next record of the current stage: its text into text and its
  // line into line_; false at the end of the stage.
  bool fetchRecord(std::string& text);
  bool fetchScheduleFirstPass(std::string& text);
  int produceStoreRecord(OutgoingRecord& record);
  int produceFreeFile(OutgoingRecord& record, std::uint8_t lastReply);
  int freeFileHeader(OutgoingRecord& record, std::uint8_t lastReply);
  void closeFreeFile();
  void setSaveIterators(bool on);

  int storeReceived(const std::string& text, bool attributeFlag, int kind);
  int receiveFreeFile(const std::string& text, bool attributeFlag);
  void mergeCalendarMonth(std::string& text);

  TransferState& state_;
  const DeviceRecordCodec& codec_;
  int model_;

  Stage stage_ = Stage::Start;
  std::string line_;        // the iteration line of the current stage
  std::string secondLine_;  // backwards walk over the schedule's days
  bool saveIterators_ = false;
  std::uint16_t viewModeBefore_ = 0;

  files::FreeFileReader reader_;
  bool fileOpen_ = false;
  bool fileEndSent_ = false;
  long chunkStart_ = 0;

  files::FreeFileReceiver fileReceiver_;
  // Synchronize: the selected records, by what the organizer holds of them.
  std::unique_ptr<SelectedTwins> twins_;
};

}  // namespace mivora::link
