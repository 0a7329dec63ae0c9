// The devices COM1-COM4 stand for.
#include "platform/serial_device_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace mivora::platform {
namespace {

// MIVORA_COMn wins, then names kept in the ports file, then the default ttyS device numbered one
// below the COM number.
TEST(SerialDevicePath, EnvironmentThenTheUsersNamesThenTheUsualDevices) {
  testing::TempDir dir;
  ::unsetenv("MIVORA_COM1");
  ::unsetenv("MIVORA_COM3");
  // Both variables are cleared first, so COM3 starts on its default before anything is named.
  setSerialDeviceFile(dir.file("mivora.ports"));
  EXPECT_EQ(serialDevicePath(3), "/dev/ttyS2");
  EXPECT_TRUE(nameSerialDevice(3, "/dev/serial/by-id/usb-FTDI-if00-port0"));
  EXPECT_TRUE(nameSerialDevice(1, "/dev/ttyUSB1"));
  EXPECT_EQ(serialDevicePath(3), "/dev/serial/by-id/usb-FTDI-if00-port0");
  // The file holds one COMn=path line per named port, in port order, even though COM3 was named
  // first.
  EXPECT_EQ(dir.read("mivora.ports"), "COM1=/dev/ttyUSB1\nCOM3=/dev/serial/by-id/usb-FTDI-if00-port0\n");
  ::setenv("MIVORA_COM3", "/dev/ttyACM0", 1);
  EXPECT_EQ(serialDevicePath(3), "/dev/ttyACM0");
  ::unsetenv("MIVORA_COM3");
  // A line break would make a second entry: refused.
  EXPECT_FALSE(nameSerialDevice(1, "/dev/x\nCOM2=/dev/y"));
  EXPECT_EQ(serialDevicePath(2), "/dev/ttyS1");
  // An empty name forgets it.
  EXPECT_TRUE(nameSerialDevice(1, ""));
  EXPECT_EQ(serialDevicePath(1), "/dev/ttyS0");
  EXPECT_FALSE(nameSerialDevice(5, "/dev/x"));
  // With no ports file set, names are neither read nor kept, so COM3 falls back to its default.
  setSerialDeviceFile("");
  EXPECT_EQ(serialDevicePath(3), "/dev/ttyS2");
  EXPECT_FALSE(nameSerialDevice(1, "/dev/x")) << "nowhere to keep it";
}

}  // namespace
}  // namespace mivora::platform
