#pragma once
// The termios port of a pseudo-terminal as if the cable looped RTS back to
// CTS: the link's probe then finds a peer that follows RTS and sends
// unpaced.  A pseudo-terminal has no modem lines, so without this every
// transfer over one pauses 40 ms before each 18th byte.
#include <cstdint>
#include <string>

#include "link/serial_port.h"
#include "platform/serial_termios.h"

namespace mivora::link::testing {

class LoopedCtsPort final : public SerialPort {
 public:
  explicit LoopedCtsPort(const std::string& device) { port_.setDevicePath(device); }

  int open(int p, std::uint16_t r, std::uint16_t t, std::uint16_t i, std::uint16_t b) override {
    return port_.open(p, r, t, i, b);
  }
  std::string openFailureText() const override { return port_.openFailureText(); }
  bool isOpen() const override { return port_.isOpen(); }
  int setParameter(SerialParameter parameter, int value) override {
    if (parameter == SerialParameter::ModemNormal) rts_ = (value & kModemRts) != 0;
    return port_.setParameter(parameter, value);
  }
  std::uint8_t readModemStatus() override {
    return static_cast<std::uint8_t>((port_.readModemStatus() & ~kModemStatusCts) | (rts_ ? kModemStatusCts : 0));
  }
  void discardReceiveQueue() override { port_.discardReceiveQueue(); }
  void discardTransmitQueue() override { port_.discardTransmitQueue(); }
  int sendByte(std::uint8_t byte) override { return port_.sendByte(byte); }
  int transmitPending() override { return port_.transmitPending(); }
  int receivePending(std::uint8_t& status) override { return port_.receivePending(status); }
  int readByte(std::uint8_t& byte, int& remaining, std::uint8_t& status) override {
    return port_.readByte(byte, remaining, status);
  }
  void close() override { port_.close(); }
  void waitFor(LineEvent event, int timeoutMs) override { port_.waitFor(event, timeoutMs); }

 private:
  platform::TermiosSerialPort port_;
  bool rts_ = false;
};

}  // namespace mivora::link::testing
