#pragma once
// The simulator's end of the cable: bytes go out and come in no faster than
// a serial line of the chosen rate carries them (11 bits per byte: start,
// 8 data, two stop bits), because a pseudo-terminal itself throttles nothing.
// Like the organizer's serial driver it obeys the PC's XOFF: nothing goes out
// until the XON (DC1) comes, which is handed on too, as it also means ready.
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/serial_pty.h"

namespace mivora::rnsim {

// What receive answers besides a byte.
inline constexpr int kNoByte = -1;
inline constexpr int kLineGone = -2;

class OrganizerLine {
 public:
  // baud 0 means unthrottled.  An XOFF holds the output for at most
  // maxHoldMs; a PC that never sends its XON must not hang the organizer.
  OrganizerLine(platform::SerialPtyPair& pty, int baud, int maxHoldMs = 30000);

  // Sends bytes at the line rate; false when the line is gone.
  bool send(std::string_view bytes);
  // The next byte within timeoutMs, not before the line could have carried
  // it; kNoByte or kLineGone otherwise.
  int receive(int timeoutMs);
  // Forgets everything that arrived and not yet taken.
  void discardInput();

  std::uint64_t bytesSent() const { return bytesSent_; }
  std::uint64_t bytesReceived() const { return bytesReceived_; }
  // XOFFs obeyed so far.
  int holds() const { return holds_; }

 private:
  // One byte from the cable within timeoutMs (kNoByte, kLineGone), an XOFF
  // taken away and an XON noted on the way.
  int takeByte(int timeoutMs);
  // Before a burst: takes in what has arrived, and while the PC holds the
  // line waits for its XON.  False when the line is gone.
  bool awaitClearToSend();

  platform::SerialPtyPair& pty_;
  int maxHoldMs_;
  bool held_ = false;
  int holds_ = 0;
  std::deque<std::uint8_t> arrived_;  // taken in while sending, not yet received
  std::int64_t byteMicros_;
  std::int64_t nextSendMicros_ = 0;
  std::int64_t lastArrivalMicros_ = 0;
  std::uint64_t bytesSent_ = 0;
  std::uint64_t bytesReceived_ = 0;
};

// Microseconds on the monotonic clock.
std::int64_t monotonicMicros();
void sleepUntilMicros(std::int64_t when);

}  // namespace mivora::rnsim
