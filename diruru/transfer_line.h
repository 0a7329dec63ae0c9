#pragma once
// The serial line of a command-line transfer: the connection options, with
// what the command line gives in their place (--port, --baud, --parity,
// --data-bits).
#include <string>

#include "arguments.h"
#include "link/serial_port.h"

namespace mivora::diruru {

struct TransferLine {
  link::SerialSettings settings;
  std::string devicePath;  // --port; empty: the COM port of the options
};

// False with problem set for a value the line cannot take.
bool chooseTransferLine(const Invocation& invocation, TransferLine& line, std::string& problem);

}  // namespace mivora::diruru
