/*
 * Finds the device for COM1-COM4: the port's environment variable first, then the name kept in the
 * user's file, then /dev/ttyS0 to /dev/ttyS3. The file's path lives in one function-local static
 * that setSerialDeviceFile sets. Every lookup reads the file again, and naming a port rewrites the
 * whole file.
 */
#include "platform/serial_device_path.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace mivora::platform {

namespace {

constexpr int kPorts = 4;

// Empty means no file is kept; readNames then gives four empty names.
std::string& deviceFile() {
  static std::string path;
  return path;
}

// Port 2 gives "COM2="; only a line that starts with this key counts.
std::string portKey(int port) { return "COM" + std::to_string(port) + "="; }

std::array<std::string, kPorts> readNames() {
  std::array<std::string, kPorts> names;
  if (deviceFile().empty()) return names;
  std::ifstream in(deviceFile());
  for (std::string line; std::getline(in, line);) {
    // Drops a trailing carriage return so that CRLF line endings give the same names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (int port = 1; port <= kPorts; ++port) {
      const std::string key = portKey(port);
      // A later line for the same port overwrites an earlier one; lines with no key are ignored.
      if (line.rfind(key, 0) == 0) names[static_cast<std::size_t>(port - 1)] = line.substr(key.size());
    }
  }
  return names;
}

}  // namespace

std::string serialDevicePath(int port) {
  if (port < 1 || port > kPorts) return {};
  const std::string variable = "MIVORA_COM" + std::to_string(port);
  if (const char* named = std::getenv(variable.c_str()); named != nullptr && *named != '\0') return named;
  if (std::string named = namedSerialDevice(port); !named.empty()) return named;
  // Port 1 becomes /dev/ttyS0 and port 4 becomes /dev/ttyS3.
  return "/dev/ttyS" + std::to_string(port - 1);
}

void setSerialDeviceFile(const std::string& path) { deviceFile() = path; }

std::string namedSerialDevice(int port) {
  if (port < 1 || port > kPorts) return {};
  return readNames()[static_cast<std::size_t>(port - 1)];
}

bool nameSerialDevice(int port, const std::string& device) {
  if (port < 1 || port > kPorts || deviceFile().empty()) return false;
  // A line break would start another entry.
  if (device.find_first_of("\r\n") != std::string::npos) return false;
  // All four names are read first so that the rewrite keeps the other ports.
  std::array<std::string, kPorts> names = readNames();
  names[static_cast<std::size_t>(port - 1)] = device;
  const std::string temporary = deviceFile() + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (int p = 1; p <= kPorts; ++p) {
      // An empty name writes no line, so that port's name is forgotten.
      if (!names[static_cast<std::size_t>(p - 1)].empty()) out << portKey(p) << names[static_cast<std::size_t>(p - 1)] << "\n";
    }
    if (!out.flush()) return false;
  }
  // The rename swaps the whole file at once, so a reader sees either the old contents or the new.
  return std::rename(temporary.c_str(), deviceFile().c_str()) == 0;
}

}  // namespace mivora::platform
