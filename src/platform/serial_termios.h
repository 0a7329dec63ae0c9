#pragma once
// The serial port service on a Linux tty: termios for the line parameters
// and XON/XOFF, modem-control ioctls for DTR/RTS/CTS, the kernel's queues
// for the receive and transmit queues, and the kernel's error counters for
// the line-error flags.  The descriptor stays non-blocking, so a held XOFF
// can never hang a write; every wait blocks in poll(2).
#include <termios.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/serial_port.h"

namespace mivora::platform {

class TermiosSerialPort final : public link::SerialPort {
 public:
  TermiosSerialPort() = default;
  ~TermiosSerialPort() override;
  TermiosSerialPort(const TermiosSerialPort&) = delete;
  TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

  // Uses path instead of the COM port's device (a command-line --port).
  // Empty restores the mapping of serialDevicePath.
  void setDevicePath(std::string path) { devicePath_ = std::move(path); }
  // The device the last open used or tried.
  const std::string& openedPath() const { return path_; }
  // False where the device cannot report modem lines (a pseudo-terminal).
  bool hasModemLines() const { return modemLines_; }

  int open(int port, std::uint16_t receiveQueueSize, std::uint16_t transmitQueueSize, std::uint16_t irq,
           std::uint16_t baseAddress) override;
  std::string openFailureText() const override { return failure_; }
  bool isOpen() const override { return fd_ >= 0; }
  std::string lostLineText() const override { return lost_; }
  int setParameter(link::SerialParameter parameter, int value) override;
  std::uint8_t readModemStatus() override;
  void discardReceiveQueue() override;
  void discardTransmitQueue() override;
  int sendByte(std::uint8_t byte) override;
  int transmitPending() override;
  int receivePending(std::uint8_t& status) override;
  int readByte(std::uint8_t& byte, int& remaining, std::uint8_t& status) override;
  void close() override;
  void waitFor(link::LineEvent event, int timeoutMs) override;

 private:
  struct LineCounts {
    std::uint64_t frame = 0, overrun = 0, parity = 0, brk = 0, bufferOverrun = 0;
  };

  int applyTermios();
  void driveModemLines(std::uint8_t state);
  // Adds the line errors counted by the kernel since the last look.
  void collectLineErrors();
  std::uint8_t takeStatus();
  // Bytes the kernel holds for reading; 0 when it cannot say.
  int kernelInputCount() const;
  bool fillBuffer();
  // Whether error (of a read, write or ioctl) means the device is gone; if
  // so the loss is noted.
  bool noteLossOn(int error);
  // Asks poll, without waiting, whether the line was hung up.
  bool checkHangUp();

  int fd_ = -1;
  std::string devicePath_;
  std::string path_;
  std::string failure_;
  std::string lost_;
  termios saved_{};
  bool modemLines_ = true;
  link::SerialSettings settings_;
  bool countsKnown_ = false;
  LineCounts counts_;
  std::uint8_t status_ = 0;
  std::array<std::uint8_t, 256> buffer_{};
  std::size_t bufferStart_ = 0;
  std::size_t bufferEnd_ = 0;
};

}  // namespace mivora::platform
