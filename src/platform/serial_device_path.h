#pragma once
// Where COM1-COM4 are on Linux: the environment variables MIVORA_COM1 ...
// MIVORA_COM4 name the devices (a USB adapter, a /dev/serial/by-id path);
// without them COM1-COM4 are /dev/ttyS0 ... /dev/ttyS3.
#include <string>

namespace mivora::platform {

// The device path of COM port (1..4); empty for any other number.
std::string serialDevicePath(int port);

}  // namespace mivora::platform
