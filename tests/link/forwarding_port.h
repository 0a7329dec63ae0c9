/*
 * Keeps a reference to another port and answers each SerialPort call by calling the same method on
 * it with the same arguments, returning its result unchanged and keeping no state of its own. A
 * derived port that overrides one call still passes every other call, waitFor and its timing
 * included, through to the wrapped port.
 */
#pragma once
// A serial port that hands every call on to another port; the test ports
// derive from it and change only the calls they are about.
#include <cstdint>
#include <string>

#include "link/serial_port.h"

namespace mivora::link::testing {

class ForwardingPort : public SerialPort {
 public:
  explicit ForwardingPort(SerialPort& port) : port_(port) {}

  int open(int p, std::uint16_t r, std::uint16_t t, std::uint16_t i, std::uint16_t b) override {
    return port_.open(p, r, t, i, b);
  }
  std::string openFailureText() const override { return port_.openFailureText(); }
  bool isOpen() const override { return port_.isOpen(); }
  std::string lostLineText() const override { return port_.lostLineText(); }
  int setParameter(SerialParameter parameter, int value) override { return port_.setParameter(parameter, value); }
  std::uint8_t readModemStatus() override { return port_.readModemStatus(); }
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
  // Bound once at construction and not owned, so the wrapped port must outlive this one; the
  // reference member also leaves the class without copy assignment.
  SerialPort& port_;
};

}  // namespace mivora::link::testing
