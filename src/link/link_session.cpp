/*
 * Keeps the program's single LinkSession in a function-local slot, built on first use over a
 * static platform serial port. It also puts each session back into its reset state when callbacks
 * are installed or the port is changed.
 */
#include "link/link_session.h"

#include "platform/serial_termios.h"

namespace mivora::link {

LinkSession::LinkSession(SerialPort& port) : port_(port), line_(port) {}

void LinkSession::installRecordCallbacks(RecordCallbacks& callbacks, DeviceCodec& codec) {
  callbacks_ = &callbacks;
  codec_ = &codec;
  currentCategory_ = kNoCategory;
  lastReply_ = 0;
  skipCategory_ = false;
  // Closing the line ends any transfer left open, so both machines restart from Reset on a closed
  // port.
  line_.close();
  sendState_ = SendState::Reset;
  receiveState_ = ReceiveState::Reset;
}

void LinkSession::reset() {
  line_.close();
  currentCategory_ = kNoCategory;
  lastReply_ = 0;
  skipCategory_ = false;
  sendState_ = SendState::Reset;
  receiveState_ = ReceiveState::Reset;
}

namespace {

platform::TermiosSerialPort& platformPort() {
  static platform::TermiosSerialPort port;
  return port;
}

std::unique_ptr<LinkSession>& sessionSlot() {
  static std::unique_ptr<LinkSession> session;
  return session;
}

}  // namespace

LinkSession& linkSession() {
  auto& slot = sessionSlot();
  if (!slot) slot = std::make_unique<LinkSession>(platformPort());
  return *slot;
}

void setLinkPort(SerialPort* port) {
  auto& slot = sessionSlot();
  if (slot) slot->reset();
  // Resetting the old session first closes its open line before the new session replaces it in the
  // slot.
  slot = std::make_unique<LinkSession>(port != nullptr ? *port : platformPort());
}

}  // namespace mivora::link
