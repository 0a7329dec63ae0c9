#pragma once
// A headless window system with the control classes installed and a parent
// window that records what its controls report, hands typed keys to the
// focus (as a dialog's client does) and can answer LN_NEEDITEMS.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/window_system.h"
#include "support/rud_harness.h"

namespace mivora::rud::controltest {

// One MSG_CONTROL or MSG_VSCROLL the parent received.
struct Report {
  MessageId msg = 0;
  int id = 0;
  int code = 0;
  MParam data = 0;
  int track = 0;  // MSG_VSCROLL: the track length
  friend bool operator==(const Report&, const Report&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Report& r) {
  return out << "{msg " << r.msg << ", id " << r.id << ", code " << r.code << ", data 0x" << std::hex << r.data
             << std::dec << ", track " << r.track << "}";
}

inline Report control(int id, int code, MParam data) { return Report{MSG_CONTROL, id, code, data}; }

// A key that reached the default window procedure (a control passed it on).
struct PassedKey {
  WindowHandle hwnd = kNoWindow;
  std::uint16_t code = 0;
  friend bool operator==(const PassedKey&, const PassedKey&) = default;
};

struct Recorder {
  std::vector<Report> reports;
  std::vector<PassedKey> passedKeys;
  // Both of the above in the order they happened: "control <id> <code>",
  // "key <code>".
  std::vector<std::string> sequence;
  // Called for each LN_NEEDITEMS with the list, the first index and the count.
  std::function<void(WindowHandle list, int first, int count)> needItems;
  // Called for each MSG_CONTROL after it was noted.
  std::function<void(const Report&)> onReport;

  // The reports with code `code` from control `id`.
  std::vector<Report> of(int id, int code) const {
    std::vector<Report> out;
    for (const Report& r : reports) {
      if (r.msg == MSG_CONTROL && r.id == id && r.code == code) out.push_back(r);
    }
    return out;
  }
};

Recorder& recorder();

class ControlTest : public ::testing::Test {
 protected:
  ControlTest();
  ~ControlTest() override;

  WindowHandle make(std::uint16_t classId, std::int16_t id, std::uint32_t style, std::string_view text, int x, int y,
                    int xExtent, int yExtent) {
    return createWindow(parent, classId, id, style, text, Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                                              static_cast<std::int16_t>(xExtent),
                                                              static_cast<std::int16_t>(yExtent)},
                        0, kInsertLast, 0);
  }

  // Types keys (with shift flags) and lets the loop run.
  void type(std::initializer_list<std::uint16_t> keys, std::uint8_t shift = 0) {
    for (std::uint16_t k : keys) ui.key(k, shift);
    ui.runUntilIdle();
  }
  void typeText(std::string_view text) {
    for (char c : text) ui.key(static_cast<std::uint16_t>(static_cast<std::uint8_t>(c)));
    ui.runUntilIdle();
  }

  std::uint8_t attrAt(int x, int y) { return ui.console().cellAt(x, y).attr; }
  static std::uint8_t role(ColourRole r) { return roleAttribute(r); }

  testing::RudHarness ui;
  WindowHandle parent = kNoWindow;
  std::vector<std::string> log;
};

// Key codes used across the tests.
inline constexpr std::uint16_t kEnter = 0x1C0D;
inline constexpr std::uint16_t kSpace = 0x3920;
inline constexpr std::uint16_t kEsc = 0x011B;
inline constexpr std::uint16_t kTab = 0x0F09;
inline constexpr std::uint16_t kBackspace = 0x0E08;
inline constexpr std::uint16_t kCtrlBackspace = 0x0E7F;
inline constexpr std::uint16_t kHome = 0x4700;
inline constexpr std::uint16_t kUp = 0x4800;
inline constexpr std::uint16_t kPgUp = 0x4900;
inline constexpr std::uint16_t kLeft = 0x4B00;
inline constexpr std::uint16_t kRight = 0x4D00;
inline constexpr std::uint16_t kEnd = 0x4F00;
inline constexpr std::uint16_t kDown = 0x5000;
inline constexpr std::uint16_t kPgDn = 0x5100;
inline constexpr std::uint16_t kDel = 0x5300;
inline constexpr std::uint16_t kCtrlLeft = 0x7300;
inline constexpr std::uint16_t kCtrlRight = 0x7400;
inline constexpr std::uint16_t kCtrlEnd = 0x7500;
inline constexpr std::uint16_t kCtrlHome = 0x7700;
inline constexpr std::uint8_t kShift = 0x08;
inline constexpr std::uint8_t kCtrl = 0x10;
inline constexpr std::uint8_t kAlt = 0x20;

// The Alt form of a letter key: character 0, the key's scan code.
std::uint16_t altLetter(char letter);

}  // namespace mivora::rud::controltest
