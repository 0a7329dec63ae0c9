#pragma once
// File viewer tests: files in a temporary folder, viewFile run on a script
// of keys and mouse events, and what the screen showed each time the loop
// took a key (the state after the keys before it).  The viewer fills the
// screen: its text rows are screen rows 1..22, columns 1..77.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/viewer/viewer.h"
#include "cpmsrc/window_system.h"
#include "platform/terminal_keys.h"
#include "startup/memory.h"
#include "support/rud_harness.h"
#include "support/temp_dir.h"

namespace mivora::rud::viewertest {

inline constexpr int kTextRows = 22;
inline constexpr int kTextWidth = 77;
inline constexpr int kTextColumn = 1;
inline constexpr int kFirstTextRow = 1;

// Keys as the keyboard reports them.
inline constexpr std::uint16_t kEsc = 0x011B;
inline constexpr std::uint16_t kEnter = 0x1C0D;
inline constexpr std::uint16_t kUp = 0x4800;
inline constexpr std::uint16_t kDown = 0x5000;
inline constexpr std::uint16_t kPgUp = 0x4900;
inline constexpr std::uint16_t kPgDn = 0x5100;
inline constexpr std::uint16_t kHome = 0x4700;
inline constexpr std::uint16_t kEnd = 0x4F00;
inline constexpr std::uint16_t kLeft = 0x4B00;
inline constexpr std::uint16_t kRight = 0x4D00;
inline constexpr std::uint16_t kF1 = 0x3B00;
inline constexpr std::uint16_t kSlash = 0x352F;
inline constexpr std::uint16_t kCtrlS = 0x1F13;
inline constexpr std::uint16_t kTab = 0x0F09;
// Longer than a push button's flash (2 ticks), so that a key is not taken by the
// dialog a click is about to end.
inline constexpr std::int64_t kKeyPaceMs = 200;

// The screen when the loop took a key: every row, and the beeps so far.
struct Shot {
  std::vector<std::string> rows;
  int beeps = 0;
  // Text row i (0 = the first), the shown columns only, trailing blanks cut.
  std::string textRow(int i) const {
    std::string r = rows[static_cast<std::size_t>(kFirstTextRow + i)].substr(kTextColumn, kTextWidth);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }
  std::vector<std::string> textRows(int count) const {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(textRow(i));
    return out;
  }
};

class ViewerTest : public ::testing::Test {
 protected:
  ViewerTest() {
    current() = this;
    viewerSearchPattern().clear();
    startup::resetMemory();
    setShowHelpHook([](std::string_view context) { current()->helpShown.emplace_back(context); });
  }
  ~ViewerTest() override {
    setShowHelpHook(nullptr);
    setMessageHook(nullptr);
    startup::resetMemory();
    current() = nullptr;
  }

  static ViewerTest*& current() {
    static ViewerTest* test = nullptr;
    return test;
  }

  // Shots are taken at every key the loop takes; onKey (when set) runs
  // right after, with the number of the key (0 = the first).
  static void takeShot(const QueuedMessage& m) {
    ViewerTest* t = current();
    if (t == nullptr || m.msg != MSG_CHAR) return;
    Shot shot;
    for (int y = 0; y < 25; ++y) shot.rows.push_back(t->ui.row(y));
    shot.beeps = t->ui.console().beepCount();
    t->shots.push_back(shot);
    if (t->onKey) t->onKey(static_cast<int>(t->shots.size()) - 1);
  }

  // Keys come one at a time, a little apart, so that the screen is brought
  // up to date before each is taken.
  void key(std::uint16_t k) { ui.key(k, k == kCtrlS ? KF_CTRL : 0, kKeyPaceMs); }
  void type(std::string_view text) {
    for (char c : text) {
      const platform::BiosKey k = platform::biosCharKey(static_cast<std::uint8_t>(c), 0);
      ui.console().pushKey(k.code, k.shift, kKeyPaceMs);
    }
  }

  // Views path with the keys (then Esc to end), returning viewFile's result.
  int view(const std::string& path, const std::vector<std::uint16_t>& keys) {
    for (std::uint16_t k : keys) key(k);
    key(kEsc);
    return viewScripted(path);
  }
  // Views path with whatever the test scripted itself.
  int viewScripted(const std::string& path) {
    shots.clear();
    setMessageHook(takeShot);
    const int result = viewFile(path);
    setMessageHook(nullptr);
    return result;
  }

  // The screen after all keys but the final Esc.
  const Shot& last() const { return shots.at(shots.size() - 1); }

  testing::RudHarness ui;
  testing::TempDir dir;
  std::vector<Shot> shots;
  std::vector<std::string> helpShown;
  std::function<void(int)> onKey;
};

// n lines "line 1" .. "line n", each ended by eol.
inline std::string numberedLines(int n, std::string_view eol = "\n") {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    text += "line " + std::to_string(i);
    text += eol;
  }
  return text;
}

}  // namespace mivora::rud::viewertest
