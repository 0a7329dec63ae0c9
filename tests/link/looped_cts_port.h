#pragma once
// The termios port of a pseudo-terminal as if the cable looped RTS back to
// CTS: the link's probe then finds a peer that follows RTS and sends
// unpaced.  A pseudo-terminal has no modem lines, so without this every
// transfer over one pauses 40 ms before each 18th byte.
#include <cstdint>
#include <string>

#include "forwarding_port.h"
#include "link/serial_port.h"
#include "platform/serial_termios.h"

namespace mivora::link::testing {

// The termios port is made before the forwarding part that refers to it.
struct TermiosPortHolder {
  platform::TermiosSerialPort termios;
};

class LoopedCtsPort final : private TermiosPortHolder, public ForwardingPort {
 public:
  explicit LoopedCtsPort(const std::string& device) : ForwardingPort(termios) { termios.setDevicePath(device); }

  int setParameter(SerialParameter parameter, int value) override {
    if (parameter == SerialParameter::ModemNormal) rts_ = (value & kModemRts) != 0;
    return ForwardingPort::setParameter(parameter, value);
  }
  std::uint8_t readModemStatus() override {
    return static_cast<std::uint8_t>((ForwardingPort::readModemStatus() & ~kModemStatusCts) |
                                     (rts_ ? kModemStatusCts : 0));
  }

 private:
  bool rts_ = false;
};

}  // namespace mivora::link::testing
