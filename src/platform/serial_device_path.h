#pragma once
// Where COM1-COM4 are on Linux: the environment variables MIVORA_COM1 ...
// MIVORA_COM4 name the devices (a USB adapter, a /dev/serial/by-id path);
// else the devices the user named, kept in a small text file beside the
// settings file ("COM2=/dev/ttyUSB0" lines; the settings file keeps its own
// format); else COM1-COM4 are /dev/ttyS0 ... /dev/ttyS3.
#include <string>
#include <string_view>

namespace mivora::platform {

inline constexpr std::string_view kSerialDeviceFileName = "mivora.ports";

// The device path of COM port (1..4); empty for any other number.
std::string serialDevicePath(int port);

// The file that keeps the user's device names ("" : none is kept).
void setSerialDeviceFile(const std::string& path);
// The device the user named for port, "" when none.
std::string namedSerialDevice(int port);
// Names port's device (empty: the name is forgotten); false when the file
// could not be written.
bool nameSerialDevice(int port, const std::string& device);

}  // namespace mivora::platform
