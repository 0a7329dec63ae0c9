// diruru transmit and receive: the Disk File Transfer from the command line.
// The records of a data file go to the organizer, or the organizer's records
// into a new data file, over the serial line of the connection options; the
// progress shows on a terminal, the message the progress dialog would end
// with on standard error.  Ctrl+C cancels as the Cancel button does.
#include <cstdio>
#include <string>

#include "commands.h"
#include "cpmsrc/string_ids.h"
#include "link/device_codec.h"
#include "link/disk_file_callbacks.h"
#include "link/link_session.h"
#include "link/transfer_progress.h"
#include "person_text.h"
#include "platform/interrupt_request.h"
#include "platform/serial_device_path.h"
#include "platform/serial_termios.h"
#include "startup/errors.h"
#include "store/model_table.h"
#include "store_files.h"
#include "transfer_display.h"
#include "transfer_line.h"

namespace mivora::diruru {

namespace {

constexpr int kStandardError = 2;

// The device of the line, with the COM port it stands for when it came from
// the connection options: "/dev/ttyS0 (COM1)".
std::string portName(const TransferLine& line) {
  if (!line.devicePath.empty()) return line.devicePath;
  return platform::serialDevicePath(line.settings.port) + " (COM" + std::to_string(line.settings.port) + ")";
}

// ": the reason." of a failure text "<device>: the reason.".
std::string reasonOf(const TransferLine& line, const std::string& failure) {
  const std::string device = line.devicePath.empty() ? platform::serialDevicePath(line.settings.port) : line.devicePath;
  if (failure.starts_with(device + ":")) return failure.substr(device.size());
  return ": " + failure;
}

// Runs the link to its end with callbacks over the line; Ctrl+C (or SIGTERM,
// SIGHUP) cancels.
link::LinkResult runLink(link::TransferState& state, link::RecordCallbacks& callbacks, link::DeviceRecordCodec& codec,
                         const TransferLine& line, std::uint32_t recordsTotal,
                         const platform::InterruptRequest& interrupt) {
  platform::TermiosSerialPort port;
  if (!line.devicePath.empty()) port.setDevicePath(line.devicePath);
  link::LinkSession session(port);
  link::TransferProgress progress(session, state, rud::STR_ALL_RECORDS);
  // Without --port the device is the options' choice, which the command line
  // does not show: say where the organizer is awaited before waiting.
  if (line.devicePath.empty()) {
    std::fprintf(stderr, "Waiting for the organizer on %s...\n", messageText(portName(line)).c_str());
    std::fflush(stderr);
  }
  progress.start(line.settings, callbacks, codec);
  progress.setRecordsTotal(recordsTotal);
  TransferDisplay display(platform::isTerminal(kStandardError), state.transmit);
  link::LinkResult result = link::runTransfer(
      progress, [&interrupt] { return interrupt.requested(); },
      [&display](const link::TransferProgress& p) { display.update(p); });
  display.finish();
  if (result == link::LINK_PORT_ERROR) {
    // The dialog's text sends the user to the options; the device, the
    // reason and the flag that names another say more here.
    startup::takePending(true);
    std::string text = "cannot open the serial port " + portName(line) + reasonOf(line, progress.portFailureText());
    if (line.devicePath.empty()) text += "\nName the organizer's device with --port DEVICE.";
    std::fprintf(stderr, "diruru: %s\n", messageText(text).c_str());
  } else if (result == link::LINK_NO_RESPONSE) {
    // The link's message speaks of the cable; say which device stayed silent
    // and, when the options chose it, how to name another.
    reportPending();
    std::string text = "no answer from the organizer on " + portName(line) + ".";
    if (line.devicePath.empty()) text += "\nName the organizer's device with --port DEVICE.";
    std::fprintf(stderr, "diruru: %s\n", messageText(text).c_str());
  } else if (std::string lost = progress.lostLineText(); !lost.empty() && result != link::LINK_DONE) {
    // The device went away: which one, and why, after the link's message.
    reportPending();
    std::fprintf(stderr, "%s\n", messageText(lost).c_str());
  }
  return result;
}

// The exit status of a transfer that ran: a pending error is a file's (the
// link's own failures end with kExitLink); a warning leaves the status 0.
int statusAfterDone() {
  int pending = startup::takePending(false);
  reportPending();
  return pending >= startup::kFirstError ? kExitFile : kExitOk;
}

// A reception that did not end well leaves no file behind (an existing one
// as it was); "the data may be incomplete" alone would suggest otherwise.
void reportNotWritten(const std::string& path) { std::fprintf(stderr, "%s was not written.\n", path.c_str()); }

}  // namespace

int runTransmit(const Invocation& invocation) {
  TransferLine line;
  std::string problem;
  if (!chooseTransferLine(invocation, line, problem)) return usageError(problem);
  const std::string& path = invocation.files[0];
  link::TransferState state;
  state.transmit = true;
  link::DiskFileSendCallbacks callbacks(state, store::selectedModelIndex());
  if (!callbacks.open(path)) {
    if (callbacks.notDataFile()) startup::setPending(rud::ERR_NOT_A_DATA_FILE, path);
    reportPending();
    return kExitFile;
  }
  link::DeviceRecordCodec codec;
  // Counted as the transfer counts them: repeats go as their occurrences,
  // so the file's own record count would fill the bar too early.
  long toSend = callbacks.recordsToSend();
  platform::InterruptRequest interrupt;
  link::LinkResult result =
      runLink(state, callbacks, codec, line, toSend > 0 ? static_cast<std::uint32_t>(toSend) : 0, interrupt);
  if (result == link::LINK_DONE) return statusAfterDone();
  if (callbacks.readFailed()) {
    // The file, not the line, ended the transfer: its message is the one to see.
    startup::takePending(true);
    startup::setPending(callbacks.readFailureMessage(), callbacks.readFailureText());
    reportPending();
    return kExitFile;
  }
  if (result != link::LINK_PORT_ERROR) reportPending();
  return kExitLink;
}

int runReceive(const Invocation& invocation) {
  TransferLine line;
  std::string problem;
  if (!chooseTransferLine(invocation, line, problem)) return usageError(problem);
  const std::string& path = invocation.files[0];
  link::TransferState state;
  state.transmit = false;
  link::DeviceRecordCodec codec;
  link::DiskFileReceiveCallbacks callbacks(state, codec, store::selectedModelIndex());
  // From before the file is made: a signal that ends the program must not
  // leave its temporary file behind.
  platform::InterruptRequest interrupt;
  // The file is made first, so that the organizer does not send for nothing.
  if (!callbacks.create(path, invocation.comment.value_or(std::string()))) {
    reportPending();
    return kExitFile;
  }
  link::LinkResult result = runLink(state, callbacks, codec, line, 0, interrupt);
  if (result == link::LINK_DONE) {
    if (!callbacks.finish(true)) {
      reportPending();
      reportNotWritten(path);
      return kExitFile;
    }
    return statusAfterDone();
  }
  callbacks.finish(false);
  if (result != link::LINK_PORT_ERROR) reportPending();
  reportNotWritten(path);
  return callbacks.writeFailed() ? kExitFile : kExitLink;
}

}  // namespace mivora::diruru
