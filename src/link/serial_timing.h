#pragma once
// Tick-based timing of the serial service: every time-out of the link is
// measured in ticks of the 18.2 Hz day clock, and every wait blocks in the
// port's waitFor (poll(2) or a sleep), never spinning.
#include <cstdint>
#include <functional>

#include "link/serial_port.h"

namespace mivora::link {

// Answers true when the user asked to stop; may be empty.
using CancelCheck = std::function<bool()>;

// The day clock: ticks since midnight, wrapping to 0 at 1573040.
std::uint32_t readTicks();
// now - start, adding one day's ticks once when the clock wrapped at midnight.
std::uint32_t elapsedTicks(std::uint32_t start);
std::uint32_t elapsedTicks(std::uint32_t start, std::uint32_t now);

// Waits until n ticks have elapsed (n below 65536).
void waitTicks(SerialPort& port, std::uint32_t n);
// Waits ms milliseconds.
void delayMs(SerialPort& port, std::uint32_t ms);

struct InputWait {
  int result = kSerialOk;      // 0, kSerialTimeout, kSerialCancelled or a failure
  std::uint8_t status = 0;     // receive status flags seen
};

// Returns 0 once a byte waits or a line-error flag (0xF3) is set (the
// caller inspects status), 13 when cancel answers true, 12 when
// timeoutTicks elapsed; a time-out of 0 or below waits without limit.
InputWait waitForInput(SerialPort& port, int timeoutTicks, const CancelCheck& cancel = {});

// Returns 0 once nothing is queued for transmission.  The time-out counts
// only while the pending count stays unchanged: a slow line that keeps
// sending never times out.  12 on time-out, 13 on cancel, or the failure of
// transmitPending.
int waitTransmitDrained(SerialPort& port, int timeoutTicks, const CancelCheck& cancel = {});

}  // namespace mivora::link
