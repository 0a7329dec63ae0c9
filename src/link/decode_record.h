#pragma once
// Putting a received record together again from its frames: the special
// fields of its category are held until the text starts (or the record
// ends) and then written in the record's field order; text pieces get their
// TABs back.  Characters beyond the category's limit are dropped.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/device_categories.h"

namespace mivora::link {

class RecordAssembler {
 public:
  // A new transfer: no category yet.
  void resetTransfer();
  // A category frame: empties the held fields and the text.  Answers false
  // for a code the organizer link does not know; the data of its records are
  // then ignored until the next category frame.
  bool beginCategory(std::uint16_t code);
  // A new record of the same category.
  void resetRecord();
  void addData(std::uint16_t address, std::string_view data);
  // The end-of-record frame: writes held fields that no text has written yet
  // and takes the organizer's mark from the frame's address.
  void endRecord(std::uint16_t address);

  const std::string& text() const { return text_; }
  bool marked() const { return marked_; }
  // The category of the records now arriving; null before the first one and
  // after an unknown one.
  const DeviceCategory* category() const { return category_; }

 private:
  void addAppointmentData(std::uint16_t address, std::string_view data);
  void addReminderData(std::uint16_t address, std::string_view data);
  void addCalendarData(std::uint16_t address, std::string_view data);
  void addToDoData(std::uint16_t address, std::string_view data);
  void addFreeFileData(std::uint16_t address, std::string_view data);
  void flushHeld();
  void append(std::string_view raw);
  void appendText(std::string_view data);

  const DeviceCategory* category_ = nullptr;
  std::string text_;
  std::string heldDate_;
  std::string heldStart_;
  std::string heldStop_;
  std::string heldAlarm_;
  bool flushed_ = false;
  bool anyData_ = false;
  bool marked_ = false;
};

}  // namespace mivora::link
