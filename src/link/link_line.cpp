/*
 * Wraps a SerialPort for one transfer. open sets the queue sizes, flow control and modem lines for
 * the direction and allocates a queue block; that block's presence marks the line as open. It then
 * applies each parameter in kParameterOrder and probes whether CTS follows RTS to decide on
 * pacing. linkSendByte counts bytes for pacing and retries a full queue; sendHello and
 * restartAfterResend build on it. linkPollByte and drainUntilQuiet read against deadlines from the
 * platform clock. close drains the port, closes it and frees the block, and the destructor calls
 * close.
 */
#include "link/link_line.h"

#include <array>

#include "link/serial_timing.h"
#include "platform/clock.h"
#include "startup/memory.h"

namespace mivora::link {

namespace {

// Settling time after open, before the first parameter.
constexpr std::uint32_t kOpenSettleTicks = 10;
// Drains the link waits for give up after this long without progress.
constexpr int kDrainTimeoutTicks = 2;
// Pacing: a pause before the 18th byte and every 18 bytes after it.
constexpr int kPacedBurst = 16;
constexpr std::uint32_t kPacingPauseMs = 40;
// A full transmit queue is retried every 50 ms, at most 100 times.
constexpr std::uint32_t kQueueFullRetryMs = 50;
constexpr int kQueueFullRetries = 100;
constexpr std::uint32_t kHelloGapMs = 10;
constexpr std::uint32_t kResendSettleMs = 50;
constexpr std::uint32_t kProbeDelayMs = 10;
// A drain after a damaged frame stops even on a line that never falls quiet.
constexpr std::int64_t kLongestDrainMs = 10000;

struct ParameterStep {
  SerialParameter parameter;
  int (*value)(const SerialSettings&);
};

// The order in which the parameters are applied at open and after the handshake.
constexpr std::array<ParameterStep, 11> kParameterOrder = {{
    {SerialParameter::BaudCode, [](const SerialSettings& s) { return int{s.baudCode}; }},
    {SerialParameter::ParityCode, [](const SerialSettings& s) { return int{s.parityCode}; }},
    {SerialParameter::DataBitsCode, [](const SerialSettings& s) { return int{s.dataBitsCode}; }},
    {SerialParameter::StopBitsCode, [](const SerialSettings& s) { return int{s.stopBitsCode}; }},
    {SerialParameter::CtsFlow, [](const SerialSettings& s) { return int{s.ctsFlow}; }},
    {SerialParameter::ModemNormal, [](const SerialSettings& s) { return int{s.modemNormal}; }},
    {SerialParameter::ModemHold, [](const SerialSettings& s) { return int{s.modemHold}; }},
    {SerialParameter::ModemOnClose, [](const SerialSettings& s) { return int{s.modemOnClose}; }},
    {SerialParameter::ModemMask, [](const SerialSettings& s) { return int{s.modemMask}; }},
    {SerialParameter::XonXoffOutput, [](const SerialSettings& s) { return int{s.xonXoffOutput}; }},
    {SerialParameter::XonXoffInput, [](const SerialSettings& s) { return int{s.xonXoffInput}; }},
}};

}  // namespace

LinkLine::~LinkLine() { close(); }

int LinkLine::open(const SerialSettings& settings, TransferDirection direction) {
  // Closing first lets open be called on a line that is already open, which releases its earlier
  // block.
  close();
  failureText_.clear();
  settings_ = settings;
  const bool sending = direction == TransferDirection::Send;
  // Sending gets the large transmit queue and receiving gets the large receive queue; the other
  // queue is small.
  settings_.receiveQueueSize = sending ? kSmallQueue : kLargeQueue;
  settings_.transmitQueueSize = sending ? kLargeQueue : kSmallQueue;
  settings_.ctsFlow = false;
  settings_.modemNormal = kModemDtr;
  settings_.modemHold = kModemDtr;
  settings_.modemOnClose = 0;
  settings_.modemMask = kModemDtr | kModemRts;
  settings_.xonXoffOutput = false;
  settings_.xonXoffInput = false;

  // The block is taken before the port opens but is stored in queueBlock_ only after a successful
  // open, because isOpen and close test that pointer.
  void* block = startup::allocate(kQueueBlockSize);
  if (block == nullptr) return LINK_NO_MEMORY;
  int opened = port_.open(settings_.port, settings_.receiveQueueSize, settings_.transmitQueueSize, settings_.irq,
                          settings_.baseAddress);
  // The settle wait runs whether or not the open succeeded.
  waitTicks(port_, kOpenSettleTicks);
  if (opened != kSerialOk) {
    failureText_ = port_.openFailureText();
    startup::release(block);
    return LINK_PORT_ERROR;
  }
  queueBlock_ = block;
  if (applyParameters() != kSerialOk) {
    failureText_ = port_.openFailureText();
    if (failureText_.empty()) failureText_ = "the serial port does not take the line settings.";
    // Here close is used rather than a bare release, because the port is open and queueBlock_ is
    // already set.
    close();
    return LINK_PORT_ERROR;
  }
  port_.discardReceiveQueue();

  // A peer that loops RTS back to CTS follows RTS; any other gets paced.
  std::uint8_t before = port_.readModemStatus();
  port_.setParameter(SerialParameter::ModemNormal, kModemDtr | kModemRts);
  delayMs(port_, kProbeDelayMs);
  std::uint8_t after = port_.readModemStatus();
  port_.setParameter(SerialParameter::ModemNormal, kModemDtr);
  // If raising RTS changed the CTS bit, the peer follows RTS and pacing stays off; an unchanged
  // CTS turns pacing on.
  pacing_ = ((before ^ after) & kModemStatusCts) == 0;
  pacedCount_ = 0;
  return 0;
}

int LinkLine::applyParameters() {
  for (const ParameterStep& step : kParameterOrder) {
    // The first parameter the port refuses stops the list, and its result is returned; the
    // parameters after it are not applied.
    if (int result = port_.setParameter(step.parameter, step.value(settings_)); result != kSerialOk) return result;
  }
  return kSerialOk;
}

void LinkLine::switchOnXonXoff() {
  settings_.xonXoffOutput = true;
  settings_.xonXoffInput = true;
  applyParameters();
}

void LinkLine::close() {
  if (queueBlock_ == nullptr) return;
  waitTransmitDrained(port_, kDrainTimeoutTicks);
  port_.close();
  startup::release(queueBlock_);
  queueBlock_ = nullptr;
}

void LinkLine::pacePause() {
  waitTransmitDrained(port_, kDrainTimeoutTicks);
  delayMs(port_, kPacingPauseMs);
  pacedCount_ = 0;
}

int LinkLine::linkSendByte(std::uint8_t byte) {
  if (pacing_) {
    // The count runs 1 to 17 over the first 17 bytes. The 18th call finds 17 > 16, drains and
    // pauses, and restarts the count at 1.
    if (pacedCount_ > kPacedBurst) pacePause();
    ++pacedCount_;
  }
  int result = port_.sendByte(byte);
  // A queue that stays full gets 100 retries 50 ms apart, about five seconds, before the send
  // fails.
  for (int retry = 0; result == kSerialQueueFull && retry < kQueueFullRetries; ++retry) {
    delayMs(port_, kQueueFullRetryMs);
    result = port_.sendByte(byte);
  }
  // Any other port result, or a queue still full after the retries, becomes LINK_SEND_ERROR.
  return result == kSerialOk ? 0 : LINK_SEND_ERROR;
}

int LinkLine::sendBytes(std::string_view bytes) {
  for (char c : bytes) {
    if (int result = linkSendByte(static_cast<std::uint8_t>(c)); result != 0) return result;
  }
  return 0;
}

int LinkLine::sendHello() {
  // Room for both bytes in the current burst, so that no pause splits them.
  if (pacing_ && pacedCount_ >= kPacedBurst) pacePause();
  if (int result = linkSendByte(LINK_HELLO_CR); result != 0) return result;
  waitTransmitDrained(port_, kDrainTimeoutTicks);
  delayMs(port_, kHelloGapMs);
  return linkSendByte(LINK_HELLO_LF);
}

int LinkLine::restartAfterResend() {
  // Bytes still queued from the interrupted send are dropped, so the hello goes out next.
  port_.discardTransmitQueue();
  int result = sendHello();
  waitTransmitDrained(port_, kDrainTimeoutTicks);
  delayMs(port_, kResendSettleMs);
  return result;
}

int LinkLine::linkPollByte(int ms) {
  // The deadline is fixed once, so repeated wake-ups without data do not extend the total wait.
  const std::int64_t deadline = platform::clock().monotonicMs() + ms;
  for (;;) {
    std::uint8_t status = 0;
    int pending = port_.receivePending(status);
    if (pending > 0) {
      std::uint8_t byte = 0;
      int remaining = 0;
      // A failed read falls through to the deadline check and a new wait.
      if (port_.readByte(byte, remaining, status) == kSerialOk) return byte;
    }
    std::int64_t left = deadline - platform::clock().monotonicMs();
    // A negative pending count ends the poll at once. With ms of 0 the queue is checked once and
    // no wait is made.
    if (pending < 0 || left <= 0) return -1;
    port_.waitFor(LineEvent::Input, static_cast<int>(left));
  }
}

bool LinkLine::drainUntilQuiet(int quietMs) {
  bool abandoned = false;
  const std::int64_t giveUp = platform::clock().monotonicMs() + kLongestDrainMs;
  // The first wait lets the rest of a damaged frame arrive. After it, linkPollByte(0) takes what
  // is queued and each later poll waits up to quietMs. The loop ends at the first gap of quietMs
  // or once kLongestDrainMs has passed.
  delayMs(port_, static_cast<std::uint32_t>(quietMs));
  for (int byte = linkPollByte(0); ; byte = linkPollByte(quietMs)) {
    if (byte < 0 || platform::clock().monotonicMs() >= giveUp) break;
    // Once set, abandoned stays set, and reading goes on so the line is emptied.
    if (byte == LINK_ABORT || byte == LINK_ERROR) abandoned = true;
  }
  return abandoned;
}

}  // namespace mivora::link
