#include "platform/serial_device_path.h"

#include <cstdlib>

namespace mivora::platform {

std::string serialDevicePath(int port) {
  if (port < 1 || port > 4) return {};
  const std::string variable = "MIVORA_COM" + std::to_string(port);
  if (const char* named = std::getenv(variable.c_str()); named != nullptr && *named != '\0') return named;
  return "/dev/ttyS" + std::to_string(port - 1);
}

}  // namespace mivora::platform
