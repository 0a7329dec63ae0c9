#pragma once
// The serial port service the organizer link drives: one RS-232 line with
// queued, paced transmission and status flags for line errors.  The link
// never touches the device itself; it calls these operations and relies only
// on their results.  The termios implementation lives in platform/; tests
// put a pseudo-terminal or a scripted double behind the same interface.
#include <cstdint>
#include <string>

namespace mivora::link {

// Results of the service, as the link tests them.  Any other non-zero value
// is a failure (port absent, not open, bad argument).
inline constexpr int kSerialOk = 0;
inline constexpr int kSerialFailure = 1;
inline constexpr int kSerialQueueFull = 7;
inline constexpr int kSerialTimeout = 12;
inline constexpr int kSerialCancelled = 13;

// Receive status flags, accumulated since the last status read.
inline constexpr std::uint8_t kStatusQueueOverflow = 0x01;
inline constexpr std::uint8_t kStatusQueueInconsistent = 0x02;
inline constexpr std::uint8_t kStatusParityError = 0x10;
inline constexpr std::uint8_t kStatusOverrun = 0x20;
inline constexpr std::uint8_t kStatusFramingError = 0x40;
inline constexpr std::uint8_t kStatusBreak = 0x80;
// Any of these bits is a line error to the link.
inline constexpr std::uint8_t kLineErrorMask = 0xF3;

// Modem status byte in 8250 layout: the link reads CTS only.
inline constexpr std::uint8_t kModemStatusCts = 0x10;
// Modem-control bit sets.
inline constexpr std::uint8_t kModemDtr = 0x01;
inline constexpr std::uint8_t kModemRts = 0x02;

// BIOS baud codes (0 = 110 ... 8 = 19200); the link uses 5, 6 and 7.
inline constexpr std::uint8_t kBaudCode2400 = 5;
inline constexpr std::uint8_t kBaudCode4800 = 6;
inline constexpr std::uint8_t kBaudCode9600 = 7;
inline constexpr std::uint8_t kParityNone = 0;
inline constexpr std::uint8_t kParityOdd = 1;
inline constexpr std::uint8_t kParityEven = 2;
inline constexpr std::uint8_t kParityMark = 3;
inline constexpr std::uint8_t kParitySpace = 4;
inline constexpr std::uint8_t kDataBitsCode7 = 2;
inline constexpr std::uint8_t kDataBitsCode8 = 3;
inline constexpr std::uint8_t kStopBitsCode1 = 0;
inline constexpr std::uint8_t kStopBitsCode2 = 1;

// Queue sizes per direction, and the one block both queues share.
inline constexpr std::uint16_t kSmallQueue = 100;
inline constexpr std::uint16_t kLargeQueue = 1000;
inline constexpr std::size_t kQueueBlockSize = 1104;

// The line parameters, built from the options each time a transfer starts.
struct SerialSettings {
  std::uint8_t port = 1;  // 1..4 = COM1..COM4
  std::uint8_t baudCode = kBaudCode9600;
  std::uint8_t parityCode = kParityNone;
  std::uint8_t dataBitsCode = kDataBitsCode8;
  std::uint16_t irq = 4;
  std::uint16_t baseAddress = 0;  // 0 = the address the BIOS recorded
  std::uint16_t receiveQueueSize = kLargeQueue;
  std::uint16_t transmitQueueSize = kSmallQueue;
  std::uint8_t modemNormal = kModemDtr;
  std::uint8_t modemHold = kModemDtr;  // same as normal: RTS never paces
  std::uint8_t modemOnClose = 0;
  std::uint8_t modemMask = kModemDtr | kModemRts;
  bool xonXoffOutput = false;
  bool xonXoffInput = false;
  bool ctsFlow = false;
  std::uint8_t stopBitsCode = kStopBitsCode2;
};

// The parameters setParameter knows.
enum class SerialParameter : std::uint8_t {
  BaudCode,
  ParityCode,
  DataBitsCode,
  StopBitsCode,
  XonXoffOutput,
  XonXoffInput,
  CtsFlow,
  ModemMask,
  ModemNormal,
  ModemHold,
  ModemOnClose,
};

// What a wait for the line may be woken by.
enum class LineEvent : std::uint8_t { Input, OutputProgress, Nothing };

// One serial port.  Operations return the result codes above.
class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Claims the port (1..4), empties both queues and raises the normal
  // modem-control state.  irq and baseAddress are kept for display only
  // where the device cannot use them.
  virtual int open(int port, std::uint16_t receiveQueueSize, std::uint16_t transmitQueueSize, std::uint16_t irq,
                   std::uint16_t baseAddress) = 0;
  // After a failed open: the device and the reason, for the user
  // ("/dev/ttyS0: ..."); empty when open succeeded.
  virtual std::string openFailureText() const = 0;
  virtual bool isOpen() const = 0;
  // The device went away while open (a USB adapter pulled out, the other
  // side of a pseudo-terminal closed): the device and the reason for the
  // user; empty while the line is there.  Once set, every operation fails
  // at once instead of waiting out a time-out.
  virtual std::string lostLineText() const { return {}; }

  // Applying ModemNormal drives DTR/RTS at once.
  virtual int setParameter(SerialParameter parameter, int value) = 0;
  // The modem status byte; bit 0x10 is CTS.
  virtual std::uint8_t readModemStatus() = 0;

  // Dropping received bytes also lifts a pending XOFF sent to the peer.
  virtual void discardReceiveQueue() = 0;
  virtual void discardTransmitQueue() = 0;

  // 0, or kSerialQueueFull when the byte was not queued.
  virtual int sendByte(std::uint8_t byte) = 0;
  // Bytes still queued for transmission; negative on failure.
  virtual int transmitPending() = 0;
  // Received bytes waiting; the status flags since the last status read go
  // to status (and are cleared).  Negative on failure.
  virtual int receivePending(std::uint8_t& status) = 0;
  // The next received byte; remaining and status as receivePending.  Fails
  // when nothing is waiting.
  virtual int readByte(std::uint8_t& byte, int& remaining, std::uint8_t& status) = 0;

  // Lets the last byte leave when nothing is queued, drops the rest, applies
  // the on-close modem state and releases the port.
  virtual void close() = 0;

  // Blocks for at most timeoutMs until the awaited event may have happened
  // (input arrived, the transmit queue moved), or just sleeps for Nothing.
  // Never busy-waits; may return early.  Every wait of the link ends here.
  virtual void waitFor(LineEvent event, int timeoutMs) = 0;
};

}  // namespace mivora::link
