#pragma once
// One organizer transfer at a time: the send and the receive step machines
// with the state they share (serial settings, record callbacks, the current
// category on the wire, the last reply).  The transfer dialog or a
// command-line loop calls sendStep or receiveStep until finished is set; each
// step blocks at most for one frame read or one short poll.
#include <cstdint>
#include <memory>
#include <string>

#include "link/link_line.h"
#include "link/link_protocol.h"
#include "link/read_frame.h"
#include "link/record_callbacks.h"
#include "link/serial_port.h"

namespace mivora::link {

// The rows of the send machine's table, in order; Reset is the state between transfers.
enum class SendState : std::uint8_t {
  Open,
  Hello,
  AwaitReady,
  Produce,
  StartRecord,
  SendFrames,
  AwaitAck,
  SendCategory,
  AwaitCategoryAck,
  Cancel,
  Reset,
};

// The rows of the receive machine's table, in order.
enum class ReceiveState : std::uint8_t {
  Open,
  AwaitHello,
  StartRecord,
  Read,
  Store,
  Category,
  Cancel,
  Reset,
};

class LinkSession {
 public:
  explicit LinkSession(SerialPort& port);
  LinkSession(const LinkSession&) = delete;
  LinkSession& operator=(const LinkSession&) = delete;

  // Stored before the first step of a transfer.
  void setSerialSettings(const SerialSettings& settings) { settings_ = settings; }
  // Installs the callbacks and the codec, forgets the category on the wire
  // and puts both machines in their reset state.
  void installRecordCallbacks(RecordCallbacks& callbacks, DeviceCodec& codec);

  LinkResult sendStep(bool cancelRequested, std::uint32_t& byteCounter, bool& finished);
  LinkResult receiveStep(bool cancelRequested, std::uint32_t& byteCounter, bool& finished);

  // After LINK_PORT_ERROR: the device and why it could not be opened.
  const std::string& portFailureText() const { return line_.failureText(); }
  // After a transfer ended because the device went away: the device and the
  // reason; empty otherwise.
  std::string lostLineText() const { return port_.lostLineText(); }
  bool pacing() const { return line_.pacing(); }
  SendState sendState() const { return sendState_; }
  ReceiveState receiveState() const { return receiveState_; }

  // Closes the port if a transfer was left unfinished and resets both machines.
  void reset();

 private:
  LinkResult finishSend(LinkResult result, bool& finished);
  LinkResult finishReceive(LinkResult result, bool& finished);
  // State 6 and 8's answer to "?": hello again, then the category or the record.
  void resendAfterQuestion();

  SerialPort& port_;
  LinkLine line_;
  SerialSettings settings_;
  RecordCallbacks* callbacks_ = nullptr;
  DeviceCodec* codec_ = nullptr;

  int currentCategory_ = kNoCategory;
  std::uint8_t lastReply_ = 0;
  OutgoingRecord record_;
  std::string frames_;
  FrameReader reader_;
  bool skipCategory_ = false;

  SendState sendState_ = SendState::Reset;
  int helloAttempts_ = 0;
  int sendPolls_ = 0;
  int categorySends_ = 0;

  ReceiveState receiveState_ = ReceiveState::Reset;
  int receivePolls_ = 0;
};

// The program's one link, on the serial port of the platform.
LinkSession& linkSession();
// Points the program's link at another serial port (tests, --port DEV);
// nullptr restores the platform's port.
void setLinkPort(SerialPort* port);

}  // namespace mivora::link
