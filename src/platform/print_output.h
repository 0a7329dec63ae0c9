#pragma once
// An open print destination: a file or device path written directly, or a
// spooler command ("|command") that receives the text on its standard input.
// A spooler runs in a session of its own with its output thrown away, so
// nothing it says reaches the text screen and it cannot take the terminal;
// a spooler that stops reading makes the write fail, never kills Mivora.
// A device (a printer port, a FIFO) is written without blocking: one that
// is offline or takes nothing fails the print after the time-out instead of
// holding Mivora, and one with no reader at all fails at once.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace mivora::platform {

class PrintOutput {
 public:
  PrintOutput() = default;
  ~PrintOutput();
  PrintOutput(PrintOutput&& other) noexcept;
  PrintOutput& operator=(PrintOutput&& other) noexcept;
  PrintOutput(const PrintOutput&) = delete;
  PrintOutput& operator=(const PrintOutput&) = delete;

  // destination: a path (created or truncated), or "|" and a command run by
  // /bin/sh.  isOpen() is false on failure, the reason in lastErrno().
  // timeoutMs: how long a spooler or device may refuse its input, or a
  // spooler take to end once its input has ended.
  static PrintOutput open(const std::string& destination, int timeoutMs = kTimeoutMs);

  bool isOpen() const { return file_.isOpen() || fd_ >= 0; }
  // False when the destination did not take every byte (the errno is noted
  // as a possible device error).
  bool write(std::string_view bytes);
  // Ends the output and, for a spooler, waits for it: false when the data
  // could not be written or the spooler did not end with exit status 0.
  // A spooler that ends with 0 has printed, whatever it read.
  bool close();
  int lastErrno() const { return lastErrno_; }

  // How long a spooler or device may refuse its input, or a spooler take to
  // end once its input has ended, before it counts as not responding.
  static constexpr int kTimeoutMs = 30000;

 private:
  bool openDevice(const std::string& path);
  bool writeWithTimeout(std::string_view bytes);
  bool waitForSpooler();
  void release();

  File file_;
  int fd_ = -1;  // the write end of the spooler's standard input, or the device
  pid_t child_ = -1;  // the spooler; -1 for a device
  int timeoutMs_ = kTimeoutMs;
  int lastErrno_ = 0;
};

}  // namespace mivora::platform
