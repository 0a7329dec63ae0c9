#include "platform/serial_termios.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/serial_device_path.h"
#include "platform/serial_open_failure.h"
#include "platform/sleep.h"

namespace mivora::platform {

namespace {

using link::SerialParameter;

// The BIOS baud codes 0..8.
constexpr std::array<speed_t, 9> kSpeeds = {B110, B150, B300, B600, B1200, B2400, B4800, B9600, B19200};
// Parity codes 0..4: none, odd, even, mark, space.
constexpr std::array<tcflag_t, 5> kParityFlags = {0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD,
                                                  PARENB | CMSPAR};
// Data-bits codes 0..3: 5 to 8 bits.
constexpr std::array<tcflag_t, 4> kSizes = {CS5, CS6, CS7, CS8};

// How long a drain poll sleeps when the kernel offers no event to wait on.
constexpr int kOutputPollMs = 10;

// The 8250 modem status bits from the kernel's modem lines.
struct ModemStatusBit {
  int line;
  std::uint8_t bit;
};
constexpr std::array<ModemStatusBit, 4> kModemStatusBits = {
    {{TIOCM_CTS, 0x10}, {TIOCM_DSR, 0x20}, {TIOCM_RI, 0x40}, {TIOCM_CD, 0x80}}};

bool inRange(int value, std::size_t size) { return value >= 0 && static_cast<std::size_t>(value) < size; }

// What a device that went away answers: a hung-up tty fails reads, writes
// and queries with EIO; a removed one with ENODEV or ENXIO.
bool isLossError(int error) { return error == EIO || error == ENODEV || error == ENXIO || error == EPIPE; }

constexpr short kHangUpEvents = POLLHUP | POLLERR | POLLNVAL;

}  // namespace

TermiosSerialPort::~TermiosSerialPort() { close(); }

int TermiosSerialPort::open(int port, std::uint16_t receiveQueueSize, std::uint16_t transmitQueueSize,
                            std::uint16_t irq, std::uint16_t baseAddress) {
  // A tty has no I/O address or interrupt line to claim; the kernel's queues
  // stand in for the sized ones.
  (void)irq;
  (void)baseAddress;
  failure_.clear();
  lost_.clear();
  if (fd_ >= 0) {
    failure_ = describeSerialOpenFailure(path_, EBUSY);
    return link::kSerialFailure;
  }
  path_ = devicePath_.empty() ? serialDevicePath(port) : devicePath_;
  if (path_.empty() || receiveQueueSize == 0 || transmitQueueSize == 0) {
    failure_ = describeSerialOpenFailure(path_, ENOENT);
    return link::kSerialFailure;
  }
  int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure_ = describeSerialOpenFailure(path_, errno);
    return link::kSerialFailure;
  }
  // flock keeps out other programs even where TIOCEXCL does not (root).
  int error = 0;
  if (!isatty(fd)) {
    error = ENOTTY;
  } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? EBUSY : errno;
  } else if (tcgetattr(fd, &saved_) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(fd);
    failure_ = describeSerialOpenFailure(path_, error);
    return link::kSerialFailure;
  }
  ioctl(fd, TIOCEXCL);
  fd_ = fd;
  int lines = 0;
  modemLines_ = ioctl(fd_, TIOCMGET, &lines) == 0;
  settings_ = link::SerialSettings{};
  if (applyTermios() != link::kSerialOk) {
    failure_ = describeSerialOpenFailure(path_, errno != 0 ? errno : EINVAL);
    close();
    return link::kSerialFailure;
  }
  driveModemLines(settings_.modemNormal);
  tcflush(fd_, TCIOFLUSH);
  bufferStart_ = bufferEnd_ = 0;
  status_ = 0;
  countsKnown_ = false;
  collectLineErrors();
  status_ = 0;
  return link::kSerialOk;
}

int TermiosSerialPort::applyTermios() {
  const link::SerialSettings& s = settings_;
  if (!inRange(s.baudCode, kSpeeds.size()) || !inRange(s.parityCode, kParityFlags.size()) ||
      !inRange(s.dataBitsCode, kSizes.size())) {
    errno = EINVAL;
    return link::kSerialFailure;
  }
  termios t = saved_;
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
  t.c_cflag |= CLOCAL | CREAD | kSizes[s.dataBitsCode] | kParityFlags[s.parityCode];
  if (s.stopBitsCode != link::kStopBitsCode1) t.c_cflag |= CSTOPB;
  if (s.ctsFlow) t.c_cflag |= CRTSCTS;
  // Parity errors are only counted where the line checks them.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | IGNPAR | IGNBRK | BRKINT);
  if (s.parityCode != link::kParityNone) t.c_iflag |= INPCK;
  if (s.xonXoffOutput) t.c_iflag |= IXON;
  if (s.xonXoffInput) t.c_iflag |= IXOFF;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  t.c_cc[VSTART] = 0x11;
  t.c_cc[VSTOP] = 0x13;
  cfsetispeed(&t, kSpeeds[s.baudCode]);
  cfsetospeed(&t, kSpeeds[s.baudCode]);
  errno = 0;
  if (tcsetattr(fd_, TCSANOW, &t) != 0 && modemLines_) return link::kSerialFailure;
  // A pseudo-terminal answers EINVAL when only parity or size change and
  // keeps 8 bits without parity whatever is asked; a real port must take
  // what was asked.
  termios back{};
  if (tcgetattr(fd_, &back) != 0) return link::kSerialFailure;
  if (modemLines_) {
    constexpr tcflag_t kLineBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    if ((back.c_cflag & kLineBits) != (t.c_cflag & kLineBits) || cfgetospeed(&back) != cfgetospeed(&t)) {
      errno = EINVAL;
      return link::kSerialFailure;
    }
  }
  return link::kSerialOk;
}

int TermiosSerialPort::setParameter(SerialParameter parameter, int value) {
  if (fd_ < 0) return link::kSerialFailure;
  link::SerialSettings& s = settings_;
  const auto byte = static_cast<std::uint8_t>(value);
  bool termiosChange = true;
  switch (parameter) {
    case SerialParameter::BaudCode:
      if (!inRange(value, kSpeeds.size())) return link::kSerialFailure;
      s.baudCode = byte;
      break;
    case SerialParameter::ParityCode:
      if (!inRange(value, kParityFlags.size())) return link::kSerialFailure;
      s.parityCode = byte;
      break;
    case SerialParameter::DataBitsCode:
      if (!inRange(value, kSizes.size())) return link::kSerialFailure;
      s.dataBitsCode = byte;
      break;
    case SerialParameter::StopBitsCode:
      s.stopBitsCode = byte;
      break;
    case SerialParameter::XonXoffOutput:
      s.xonXoffOutput = value != 0;
      break;
    case SerialParameter::XonXoffInput:
      s.xonXoffInput = value != 0;
      break;
    case SerialParameter::CtsFlow:
      s.ctsFlow = value != 0;
      break;
    case SerialParameter::ModemMask:
      s.modemMask = byte;
      termiosChange = false;
      break;
    case SerialParameter::ModemNormal:
      s.modemNormal = byte;
      driveModemLines(byte);
      termiosChange = false;
      break;
    case SerialParameter::ModemHold:
      s.modemHold = byte;
      termiosChange = false;
      break;
    case SerialParameter::ModemOnClose:
      s.modemOnClose = byte;
      termiosChange = false;
      break;
  }
  return termiosChange ? applyTermios() : link::kSerialOk;
}

void TermiosSerialPort::driveModemLines(std::uint8_t state) {
  if (fd_ < 0 || !modemLines_) return;
  int raise = 0;
  int lower = 0;
  if ((settings_.modemMask & link::kModemDtr) != 0) ((state & link::kModemDtr) != 0 ? raise : lower) |= TIOCM_DTR;
  if ((settings_.modemMask & link::kModemRts) != 0) ((state & link::kModemRts) != 0 ? raise : lower) |= TIOCM_RTS;
  if (raise != 0) ioctl(fd_, TIOCMBIS, &raise);
  if (lower != 0) ioctl(fd_, TIOCMBIC, &lower);
}

std::uint8_t TermiosSerialPort::readModemStatus() {
  int lines = 0;
  if (fd_ < 0 || !modemLines_ || ioctl(fd_, TIOCMGET, &lines) != 0) return 0;
  std::uint8_t status = 0;
  for (const ModemStatusBit& b : kModemStatusBits) {
    if ((lines & b.line) != 0) status |= b.bit;
  }
  return status;
}

void TermiosSerialPort::discardReceiveQueue() {
  if (fd_ < 0) return;
  // The kernel lifts its own XOFF once its input buffer has room again.
  tcflush(fd_, TCIFLUSH);
  bufferStart_ = bufferEnd_ = 0;
}

void TermiosSerialPort::discardTransmitQueue() {
  if (fd_ >= 0) tcflush(fd_, TCOFLUSH);
}

bool TermiosSerialPort::noteLossOn(int error) {
  if (!isLossError(error)) return false;
  if (lost_.empty()) lost_ = describeSerialLineLoss(path_, error);
  return true;
}

bool TermiosSerialPort::checkHangUp() {
  if (!lost_.empty()) return true;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & kHangUpEvents) != 0 && kernelInputCount() == 0)
    lost_ = describeSerialLineLoss(path_, 0);
  return !lost_.empty();
}

int TermiosSerialPort::sendByte(std::uint8_t byte) {
  if (fd_ < 0 || !lost_.empty()) return link::kSerialFailure;
  for (;;) {
    ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return link::kSerialOk;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return link::kSerialQueueFull;
    if (n < 0) noteLossOn(errno);
    return link::kSerialFailure;
  }
}

int TermiosSerialPort::transmitPending() {
  int count = 0;
  if (fd_ < 0 || !lost_.empty()) return -1;
  if (ioctl(fd_, TIOCOUTQ, &count) != 0) {
    noteLossOn(errno);
    return -1;
  }
  return count;
}

int TermiosSerialPort::kernelInputCount() const {
  int count = 0;
  if (ioctl(fd_, FIONREAD, &count) != 0) return 0;
  return count;
}

void TermiosSerialPort::collectLineErrors() {
  serial_icounter_struct now{};
  if (ioctl(fd_, TIOCGICOUNT, &now) != 0) return;  // no error information (a pseudo-terminal)
  LineCounts fresh{static_cast<std::uint64_t>(now.frame), static_cast<std::uint64_t>(now.overrun),
                   static_cast<std::uint64_t>(now.parity), static_cast<std::uint64_t>(now.brk),
                   static_cast<std::uint64_t>(now.buf_overrun)};
  if (countsKnown_) {
    if (fresh.frame != counts_.frame) status_ |= link::kStatusFramingError;
    if (fresh.overrun != counts_.overrun) status_ |= link::kStatusOverrun;
    if (fresh.parity != counts_.parity) status_ |= link::kStatusParityError;
    if (fresh.brk != counts_.brk) status_ |= link::kStatusBreak;
    if (fresh.bufferOverrun != counts_.bufferOverrun) status_ |= link::kStatusQueueOverflow;
  }
  counts_ = fresh;
  countsKnown_ = true;
}

std::uint8_t TermiosSerialPort::takeStatus() {
  collectLineErrors();
  std::uint8_t status = status_;
  status_ = 0;
  return status;
}

int TermiosSerialPort::receivePending(std::uint8_t& status) {
  status = 0;
  if (fd_ < 0) return -1;
  status = takeStatus();
  int pending = static_cast<int>(bufferEnd_ - bufferStart_) + kernelInputCount();
  // What arrived before the line went is still read; then nothing waits.
  if (pending == 0 && !lost_.empty()) return -1;
  return pending;
}

bool TermiosSerialPort::fillBuffer() {
  bufferStart_ = bufferEnd_ = 0;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      bufferEnd_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    // A hung-up tty reads as empty or fails with EIO.
    if (n < 0) noteLossOn(errno);
    else if (n == 0) checkHangUp();
    return false;
  }
}

int TermiosSerialPort::readByte(std::uint8_t& byte, int& remaining, std::uint8_t& status) {
  remaining = 0;
  status = 0;
  if (fd_ < 0) return link::kSerialFailure;
  if (bufferStart_ == bufferEnd_ && !fillBuffer()) {
    status = takeStatus();
    return link::kSerialFailure;
  }
  byte = buffer_[bufferStart_++];
  status = takeStatus();
  remaining = static_cast<int>(bufferEnd_ - bufferStart_) + kernelInputCount();
  return link::kSerialOk;
}

void TermiosSerialPort::close() {
  if (fd_ < 0) return;
  // Only an empty queue is drained: waiting on bytes held by an XOFF could
  // last for ever.
  // On a pseudo-terminal the queue always reads empty and a flush would
  // take back what the peer has not read yet, so only a queue that holds
  // bytes is flushed.
  // A device that went away has nothing left to drain.
  int queued = 0;
  if (!lost_.empty()) {
  } else if (ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued == 0) {
    tcdrain(fd_);
    tcflush(fd_, TCIFLUSH);
  } else {
    tcflush(fd_, TCIOFLUSH);
  }
  driveModemLines(settings_.modemOnClose);
  tcsetattr(fd_, TCSANOW, &saved_);
  ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  bufferStart_ = bufferEnd_ = 0;
}

void TermiosSerialPort::waitFor(link::LineEvent event, int timeoutMs) {
  if (timeoutMs <= 0) return;
  if (event == link::LineEvent::Input && fd_ >= 0) {
    if (bufferStart_ != bufferEnd_) return;
    if (!lost_.empty()) {
      // Nothing will come; a caller that waits again must not spin.
      sleepMs(timeoutMs);
      return;
    }
    pollfd p{fd_, POLLIN, 0};
    int n = ::poll(&p, 1, timeoutMs);
    // A hung-up line reports at once and for ever: the device went away,
    // and from now on every operation fails at once.
    if (n > 0 && (p.revents & kHangUpEvents) != 0 && kernelInputCount() == 0) lost_ = describeSerialLineLoss(path_, 0);
    return;
  }
  if (event == link::LineEvent::OutputProgress) timeoutMs = std::min(timeoutMs, kOutputPollMs);
  sleepMs(timeoutMs);
}

}  // namespace mivora::platform
