#pragma once
// The serial line as one transfer uses it: opening with the parameters of
// its direction and the RTS/CTS probe, byte sending with the pacing rule and
// the queue-full retries, short polls for one-byte replies, the hello, and
// closing after the last byte has left.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/link_protocol.h"
#include "link/serial_port.h"

namespace mivora::link {

enum class TransferDirection : std::uint8_t { Send, Receive };

class LinkLine {
 public:
  explicit LinkLine(SerialPort& port) : port_(port) {}
  ~LinkLine();
  LinkLine(const LinkLine&) = delete;
  LinkLine& operator=(const LinkLine&) = delete;

  SerialPort& port() { return port_; }
  bool isOpen() const { return queueBlock_ != nullptr; }
  // True when the peer does not follow RTS: a pause every 18 bytes.
  bool pacing() const { return pacing_; }
  // The device and the reason after a failed open (LINK_PORT_ERROR).
  const std::string& failureText() const { return failureText_; }
  // The device went away during the transfer (the port says which and why).
  bool lineLost() const { return !port_.lostLineText().empty(); }

  // Opens for a transfer in direction with settings (the queue sizes of the
  // direction replace those in settings).  0, LINK_PORT_ERROR or
  // LINK_NO_MEMORY.
  int open(const SerialSettings& settings, TransferDirection direction);
  // After the handshake: XON/XOFF both ways, and the whole parameter list
  // applied again.
  void switchOnXonXoff();
  // Waits for the last bytes to leave (2-tick no-progress time-out), closes
  // the port and frees the queue block.  Nothing happens when not open.
  void close();

  // 0 or LINK_SEND_ERROR.
  int linkSendByte(std::uint8_t byte);
  int sendBytes(std::string_view bytes);
  // CR, the drain and 10 ms, then LF; the pacing pause never falls between them.
  int sendHello();
  // Discards the transmit queue, sends the hello, waits for the drain and 50 ms more.
  int restartAfterResend();

  // The next received byte, waiting at most ms for one; -1 when none came.
  int linkPollByte(int ms);
  // Reads away whatever arrives until the line has been quiet for quietMs;
  // true when "!" or the double quote was among it.
  bool drainUntilQuiet(int quietMs);

 private:
  int applyParameters();
  void pacePause();

  SerialPort& port_;
  SerialSettings settings_;
  void* queueBlock_ = nullptr;
  bool pacing_ = false;
  int pacedCount_ = 0;
  std::string failureText_;
};

}  // namespace mivora::link
