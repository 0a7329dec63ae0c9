// "Connection Options": the serial port and its line settings, and "COM
// Port Hardware Settings" for the port's address and interrupt.
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "app/options/options_dialogs.h"
#include "app/options/options_page.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "platform/serial_device_path.h"
#include "settings/options.h"
#include "store/model_table.h"

namespace mivora::app::options {

namespace {

enum : std::int16_t {
  ID_COM1 = 216,
  ID_COM2 = 217,
  ID_COM3 = 218,
  ID_COM4 = 219,
  ID_BAUD_2400 = 420,
  ID_BAUD_4800 = 421,
  ID_BAUD_9600 = 422,
  ID_PARITY_NONE = 395,
  ID_PARITY_ODD = 396,
  ID_PARITY_EVEN = 397,
  ID_7_BITS = 393,
  ID_8_BITS = 394,
  ID_ADJUSTMENTS = 743,
  ID_DEVICE = 748,
  ID_DEVICE_NAME = 749,
  ID_DEVICE_LABEL = 747,
  // The device each port stands for on this system.
  ID_FIRST_DEVICE = 750,

  ID_HW_DEFAULTS = 391,
  ID_HW_ADDRESS = 735,
  ID_IRQ2 = 736,
  ID_IRQ3 = 737,
  ID_IRQ4 = 738,
  ID_IRQ5 = 739,
  ID_IRQ7 = 741,
  ID_HW_PORT = 742,
};

constexpr int kPorts = 4;
// In every radio group, the first button also carries WS_GROUP and WS_TABSTOP, so Tab enters each
// group once.
constexpr std::uint32_t kRadio = rud::WS_VISIBLE | rud::CBS_RADIO;
constexpr std::uint32_t kFirstRadio = kRadio | rud::WS_GROUP | rud::WS_TABSTOP;

constexpr rud::DialogRecord kConnectionTemplate[] = {
    templateHeader(24, "Connection Options", kDialogFrameStyle, 7, 3, 65, 15, TPL_CONNECTION_OPTIONS),
    templateItem(rud::CLASS_STATIC, "Serial Port:", kLabelStyle, 3, 2, 12, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "COM~1", kFirstRadio, 4, 3, 8, 0, ID_COM1),
    templateItem(rud::CLASS_CHECKBOX, "COM~2", kRadio, 4, 4, 8, 0, ID_COM2),
    templateItem(rud::CLASS_CHECKBOX, "COM~3", kRadio, 4, 5, 8, 0, ID_COM3),
    templateItem(rud::CLASS_CHECKBOX, "COM~4", kRadio, 4, 6, 8, 0, ID_COM4),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 14, 3, 28, 0, ID_FIRST_DEVICE),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 14, 4, 28, 0, ID_FIRST_DEVICE + 1),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 14, 5, 28, 0, ID_FIRST_DEVICE + 2),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 14, 6, 28, 0, ID_FIRST_DEVICE + 3),
    templateItem(rud::CLASS_STATIC, "Baud Rate:", kLabelStyle, 45, 2, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~9600 BPS", kFirstRadio, 46, 3, 12, 0, ID_BAUD_9600),
    templateItem(rud::CLASS_CHECKBOX, "4800 ~BPS", kRadio, 46, 4, 12, 0, ID_BAUD_4800),
    templateItem(rud::CLASS_CHECKBOX, "2400 B~PS", kRadio, 46, 5, 12, 0, ID_BAUD_2400),
    templateItem(rud::CLASS_STATIC, "Parity:", kLabelStyle, 3, 8, 7, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~None", kFirstRadio, 4, 9, 9, 0, ID_PARITY_NONE),
    templateItem(rud::CLASS_CHECKBOX, "O~dd", kRadio, 4, 10, 9, 0, ID_PARITY_ODD),
    templateItem(rud::CLASS_CHECKBOX, "~Even", kRadio, 4, 11, 9, 0, ID_PARITY_EVEN),
    templateItem(rud::CLASS_STATIC, "Data Bits:", kLabelStyle, 22, 8, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~7 Bits", kFirstRadio, 23, 9, 10, 0, ID_7_BITS),
    templateItem(rud::CLASS_CHECKBOX, "~8 Bits", kRadio, 23, 10, 10, 0, ID_8_BITS),
    templateItem(rud::CLASS_BUTTON, "Port ~Adjustments...", kFirstButtonStyle, 40, 9, 21, 0, ID_ADJUSTMENTS),
    templateItem(rud::CLASS_BUTTON, "De~vice...", kFirstButtonStyle, 40, 11, 21, 0, ID_DEVICE),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 10, 13, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 38, 13, 11, 0, rud::DID_CANCEL),
};
// Keeps the header's item count equal to the number of items that follow it; adding an item
// without raising the count fails to compile.
static_assert(kConnectionTemplate[0].count == std::size(kConnectionTemplate) - 1);

constexpr rud::DialogRecord kHardwareTemplate[] = {
    templateHeader(13, "COM Port Hardware Settings", kDialogFrameStyle, 16, 5, 46, 13, TPL_COM_PORT_HARDWARE),
    templateItem(rud::CLASS_STATIC, "Serial Port: COM", kLabelStyle, 3, 2, 16, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 19, 2, 1, 0, ID_HW_PORT),
    templateItem(rud::CLASS_STATIC, "I/O Address:", kLabelStyle, 3, 4, 12, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::ES_FIXED, 16, 4, 6, 0,
                 ID_HW_ADDRESS),
    templateItem(rud::CLASS_STATIC, "Interrupt:", kLabelStyle, 3, 6, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "IRQ~2", kFirstRadio, 4, 7, 8, 0, ID_IRQ2),
    templateItem(rud::CLASS_CHECKBOX, "IRQ~3", kRadio, 4, 8, 8, 0, ID_IRQ3),
    templateItem(rud::CLASS_CHECKBOX, "IRQ~4", kRadio, 4, 9, 8, 0, ID_IRQ4),
    templateItem(rud::CLASS_CHECKBOX, "IRQ~5", kRadio, 16, 7, 8, 0, ID_IRQ5),
    templateItem(rud::CLASS_CHECKBOX, "IRQ~7", kRadio, 16, 8, 8, 0, ID_IRQ7),
    templateItem(rud::CLASS_BUTTON, "~Defaults", kFirstButtonStyle, 30, 7, 12, 0, ID_HW_DEFAULTS),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 6, 11, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 26, 11, 11, 0, rud::DID_CANCEL),
};
static_assert(kHardwareTemplate[0].count == std::size(kHardwareTemplate) - 1);

// The device a port stands for, named by the user.
constexpr rud::DialogRecord kDeviceTemplate[] = {
    templateHeader(4, "Serial Device", kDialogFrameStyle, 14, 7, 52, 8, TPL_SERIAL_DEVICE),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 3, 2, 44, 0, ID_DEVICE_LABEL),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP, 3, 3, 45, 0, ID_DEVICE_NAME),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 10, 6, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 29, 6, 11, 0, rud::DID_CANCEL),
};
static_assert(kDeviceTemplate[0].count == std::size(kDeviceTemplate) - 1);
// The character limit given to the device name entry.
constexpr std::size_t kDeviceNameLimit = 200;

// Index i is COM i+1, which matches the port option, counted from 1, less one.
constexpr std::array<std::int16_t, kPorts> kPortButtons{ID_COM1, ID_COM2, ID_COM3, ID_COM4};
// By option value: 0 = 2400, 1 = 4800, 2 = 9600.
constexpr std::array<std::int16_t, 3> kBaudButtons{ID_BAUD_2400, ID_BAUD_4800, ID_BAUD_9600};
// Index 0 is none, 1 odd and 2 even, matching the parity option's value.
constexpr std::array<std::int16_t, 3> kParityButtons{ID_PARITY_NONE, ID_PARITY_ODD, ID_PARITY_EVEN};
// Index 0 is 7 bits and 1 is 8 bits, matching the data bits option's value.
constexpr std::array<std::int16_t, 2> kBitsButtons{ID_7_BITS, ID_8_BITS};
constexpr std::array<std::int16_t, 5> kIrqButtons{ID_IRQ2, ID_IRQ3, ID_IRQ4, ID_IRQ5, ID_IRQ7};
// Subtracting this from an IRQ button's id gives its interrupt number: 737 - 734 = 3, 741 - 734 =
// 7.
constexpr std::int16_t kIrqOfButton = 734;
constexpr std::size_t kAddressDigits = 4;

// Returns the position of the checked button in ids, or otherwise when none in the group is
// checked.
int checkedValue(rud::WindowHandle dialog, std::span<const std::int16_t> ids, int otherwise) {
  const int index = checkedIndex(dialog, ids);
  return index < 0 ? otherwise : index;
}

// Values outside ids check nothing. For example, a stored port of 0 gives -1, and no port is shown
// as checked.
void checkValue(rud::WindowHandle dialog, std::span<const std::int16_t> ids, int value) {
  if (value >= 0 && static_cast<std::size_t>(value) < ids.size()) setChecked(dialog, ids[static_cast<std::size_t>(value)], true);
}

// ---- COM Port Hardware Settings -----------------------------------------------

class HardwarePage : public OptionsPage {
 public:
  // port_ is read from the stored port option when the page is built, which is why ConnectionPage
  // sets that option just before running this dialog.
  HardwarePage() : OptionsPage("DH_OPT_COMM_HW"), port_(std::to_string(settings::optGet(settings::OPT_COM_PORT))) {}

  void load(rud::WindowHandle dialog) override {
    setShownText(rud::windowFromId(dialog, ID_HW_PORT), port_);
    show(dialog, false);
  }

  // An empty entry stores address 0. The entry holds at most four hex digits, so the value fits
  // the 16-bit option. The interrupt is stored only when one of its buttons is checked.
  bool accept(rud::WindowHandle dialog) override {
    const std::string typed = entryText(dialog, ID_HW_ADDRESS);
    const unsigned long address = typed.empty() ? 0 : std::stoul(typed, nullptr, 16);
    settings::optSet(settings::OPT_PORT_ADDRESS, static_cast<std::uint16_t>(address));
    const int irq = checkedIndex(dialog, kIrqButtons);
    if (irq >= 0) settings::optSet(settings::OPT_PORT_IRQ, static_cast<std::uint16_t>(kIrqButtons[irq] - kIrqOfButton));
    return true;
  }

  // Defaults only shows the default values; nothing is stored until accept. While filtering_ is
  // set, the EN_CHANGE caused by the page's own text updates is ignored, so keepHexDigits does not
  // run again on its own output.
  bool control(rud::WindowHandle dialog, std::int16_t id, int notice) override {
    if (id == ID_HW_DEFAULTS) {
      show(dialog, true);
      return true;
    }
    if (id == ID_HW_ADDRESS && notice == rud::EN_CHANGE && !filtering_) {
      keepHexDigits(dialog);
      return true;
    }
    return false;
  }

 private:
  void show(rud::WindowHandle dialog, bool defaults) {
    char text[8];
    // Always four upper-case hex digits: a value of 0x1A shows as 001A.
    std::snprintf(text, sizeof text, "%04X", settings::optGet(settings::OPT_PORT_ADDRESS, defaults));
    filtering_ = true;
    setEntryText(dialog, ID_HW_ADDRESS, text, kAddressDigits);
    filtering_ = false;
    const std::uint16_t irq = settings::optGet(settings::OPT_PORT_IRQ, defaults);
    // Each IRQ button is checked only if its number equals the option's value, so the other
    // buttons are cleared.
    for (std::int16_t button : kIrqButtons) setChecked(dialog, button, button - kIrqOfButton == irq);
  }

  // The address is hexadecimal: letters are taken in upper case, anything
  // else sounds the speaker and is left out.
  void keepHexDigits(rud::WindowHandle dialog) {
    const std::string typed = entryText(dialog, ID_HW_ADDRESS);
    std::string kept;
    bool refused = false;
    for (char c : typed) {
      // Example: typing 3f8g keeps 3F8 and beeps once for the g; typing 3f8 keeps 3F8 without a
      // beep, but the text is still replaced.
      if (std::isxdigit(static_cast<unsigned char>(c)) != 0) {
        kept += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      } else {
        refused = true;
      }
    }
    // Text that needs no change returns here. This also ends the round of EN_CHANGE that the
    // replacement below raises.
    if (kept == typed) return;
    if (refused) rud::beep();
    filtering_ = true;
    const rud::WindowHandle entry = rud::windowFromId(dialog, ID_HW_ADDRESS);
    const rud::EditText edit{0, kept.c_str()};
    rud::sendMessage(entry, rud::MSG_EDIT_SETTEXT, reinterpret_cast<rud::MParam>(&edit), 0);
    const auto end = static_cast<int>(kept.size());
    // The caret is placed after the last digit kept, so typing carries on at the end.
    rud::sendMessage(entry, rud::MSG_EDIT_SETSEL, rud::makePair(end, end), 0);
    filtering_ = false;
  }

  std::string port_;
  bool filtering_ = false;
};

// ---- Serial Device ----------------------------------------------------------------

// An empty entry forgets the name: the port goes back to its usual device.
class DevicePage : public OptionsPage {
 public:
  // port_ counts from 1, as in the COM port option, and the label shows that number.
  explicit DevicePage(int port)
      : OptionsPage("DH_OPT_COMM"), port_(port), label_("Device for COM" + std::to_string(port) + ":") {}

  void load(rud::WindowHandle dialog) override {
    setShownText(rud::windowFromId(dialog, ID_DEVICE_LABEL), label_);
    setEntryText(dialog, ID_DEVICE_NAME, platform::serialDevicePath(port_), kDeviceNameLimit);
  }

  bool accept(rud::WindowHandle dialog) override {
    std::string device = entryText(dialog, ID_DEVICE_NAME);
    while (!device.empty() && device.back() == ' ') device.pop_back();
    // Accepting the shown path unchanged, while no name is stored for the port, stores nothing, so
    // the port keeps following its usual device.
    if (device == platform::serialDevicePath(port_) && platform::namedSerialDevice(port_).empty()) return true;
    // When the name cannot be kept, the page shows the error and returns false instead of closing.
    if (!platform::nameSerialDevice(port_, device)) {
      showError(dialog, "The device name could not be kept beside the settings file.");
      return false;
    }
    return true;
  }

 private:
  int port_;
  std::string label_;
};

// ---- Connection Options ---------------------------------------------------------

class ConnectionPage : public OptionsPage {
 public:
  ConnectionPage() : OptionsPage("DH_OPT_COMM") {}

  void load(rud::WindowHandle dialog) override {
    using namespace settings;
    showDevices(dialog);
    checkValue(dialog, kPortButtons, optGet(OPT_COM_PORT) - 1);
    // Baud buttons whose value lies above the model's fastest are disabled, and the stored rate is
    // capped for display. Example: with fastest 1, 9600 is disabled and a stored 2 shows as 4800.
    const int fastest = store::modelAttribute(store::selectedModelIndex(), store::MODEL_FASTEST_BAUD);
    for (int value = fastest + 1; value < static_cast<int>(kBaudButtons.size()); ++value) {
      enableItem(dialog, kBaudButtons[static_cast<std::size_t>(value)], false);
    }
    checkValue(dialog, kBaudButtons, std::min<int>(optGet(OPT_BAUD), fastest));
    checkValue(dialog, kParityButtons, optGet(OPT_PARITY));
    checkValue(dialog, kBitsButtons, optGet(OPT_DATA_BITS));
  }

  bool accept(rud::WindowHandle dialog) override {
    using namespace settings;
    // With no port checked, COM1 is stored. The other groups keep their stored value when none of
    // their buttons is checked.
    optSet(OPT_COM_PORT, static_cast<std::uint16_t>(checkedValue(dialog, kPortButtons, 0) + 1));
    optSet(OPT_BAUD, static_cast<std::uint16_t>(checkedValue(dialog, kBaudButtons, optGet(OPT_BAUD))));
    optSet(OPT_PARITY, static_cast<std::uint16_t>(checkedValue(dialog, kParityButtons, optGet(OPT_PARITY))));
    optSet(OPT_DATA_BITS, static_cast<std::uint16_t>(checkedValue(dialog, kBitsButtons, optGet(OPT_DATA_BITS))));
    return true;
  }

  bool control(rud::WindowHandle dialog, std::int16_t id, int) override {
    if (id == ID_DEVICE) {
      // The device page is built for the port checked in the dialog, not the stored one; the
      // device labels are refreshed only when it ends with OK.
      DevicePage page(checkedValue(dialog, kPortButtons, 0) + 1);
      if (runOptionsPage(dialog, TPL_SERIAL_DEVICE, page) == rud::DID_OK) showDevices(dialog);
      return true;
    }
    if (id != ID_ADJUSTMENTS) return false;
    // The hardware settings are those of the port chosen here, which is not
    // yet the stored one.
    const std::uint16_t stored = settings::optGet(settings::OPT_COM_PORT);
    // The checked port is stored just long enough for HardwarePage to read it when it is built,
    // then the stored port is put back, so the port choice itself is kept only if this dialog is
    // accepted.
    settings::optSet(settings::OPT_COM_PORT, static_cast<std::uint16_t>(checkedValue(dialog, kPortButtons, 0) + 1));
    runComPortHardwareDialog(dialog);
    settings::optSet(settings::OPT_COM_PORT, stored);
    return true;
  }

 private:
  // Builds each label as the port's device path in parentheses; devices_ keeps these strings for
  // as long as the page exists.
  void showDevices(rud::WindowHandle dialog) {
    for (int port = 1; port <= kPorts; ++port) {
      devices_[static_cast<std::size_t>(port - 1)] = "(" + platform::serialDevicePath(port) + ")";
      setShownText(rud::windowFromId(dialog, static_cast<std::int16_t>(ID_FIRST_DEVICE + port - 1)),
                   devices_[static_cast<std::size_t>(port - 1)]);
    }
  }

  std::array<std::string, kPorts> devices_;
};

}  // namespace

std::span<const rud::DialogRecord> connectionTemplates() { return kConnectionTemplate; }
std::span<const rud::DialogRecord> comPortHardwareTemplate() { return kHardwareTemplate; }
std::span<const rud::DialogRecord> serialDeviceTemplate() { return kDeviceTemplate; }

// Returns the result of runOptionsPage for the hardware page.
int runComPortHardwareDialog(rud::WindowHandle owner) {
  HardwarePage page;
  return runOptionsPage(owner, TPL_COM_PORT_HARDWARE, page);
}

int runConnectionOptionsDialog(rud::WindowHandle owner) {
  ConnectionPage page;
  return runOptionsPage(owner, TPL_CONNECTION_OPTIONS, page);
}

}  // namespace mivora::app::options
