#pragma once
// Where LPT1-LPT3 print on Linux: the environment variables MIVORA_LPT1 ...
// MIVORA_LPT3 name a device path, or after "|" a command that receives the
// text on its standard input.  Without a setting LPT1 is the print spooler
// ("|lp", or "|lpr" when lp is missing); LPT2 and LPT3 are not set.
#include <string>

namespace mivora::platform {

// The destination of port (1..3); empty when there is none.
std::string printerDestination(int port);

}  // namespace mivora::platform
