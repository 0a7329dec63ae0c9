#pragma once
// A desktop with the main menu above a frame whose client stands in for the
// main window: the client hands keys to the menus first and turns the rest
// into accelerator commands, as the default procedure does, and records the
// commands, help requests and keys that reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/menus.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_system.h"
#include "support/rud_harness.h"

namespace mivora::rud::test {

struct Event {
  MessageId msg;
  MParam mp1;
  MParam mp2;
};

inline std::vector<Event>& clientEvents() {
  static std::vector<Event> events;
  return events;
}

inline std::vector<std::string>& shownHelp() {
  static std::vector<std::string> contexts;
  return contexts;
}

inline void recordHelp(std::string_view context) { shownHelp().emplace_back(context); }

inline MResult clientProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CHAR:
      if (routeKeyToMenu(hwnd, mp1, mp2)) return 0;
      clientEvents().push_back({msg, mp1, mp2});
      if (const CommandId c = translateAccelerator(hwnd, highWord(mp1)); c != 0) sendMessage(hwnd, MSG_COMMAND, c, 0);
      return 1;
    case MSG_COMMAND: clientEvents().push_back({msg, mp1, mp2}); return 1;
    case MSG_HELP:
      // The application's answer: the help of the command's context.
      clientEvents().push_back({msg, mp1, mp2});
      showCommandHelp(static_cast<CommandId>(mp1));
      return 1;
    case MSG_PAINT:
      fillRect(windowRecord(hwnd)->rect, ' ', 0x07);
      return 1;
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

// Passes commands and help on to its client, as a frame does.
inline MResult frameProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_COMMAND || msg == MSG_HELP) return sendMessage(windowFromId(hwnd, ID_CLIENT), msg, mp1, mp2);
  if (msg == MSG_PAINT) return 1;
  return callSuperclassProc(hwnd, msg, mp1, mp2);
}

class MenuFixture : public ::testing::Test {
 protected:
  mivora::testing::RudHarness ui;
  WindowHandle frame = kNoWindow;
  WindowHandle client = kNoWindow;
  WindowHandle bar = kNoWindow;

  void SetUp() override {
    ASSERT_TRUE(ui.started());
    clientEvents().clear();
    shownHelp().clear();
    setShowHelpHook(recordHelp);
    setClassEntry(CLASS_FRAME, CLASS_WINDOW, frameProc);
    const std::uint16_t clientClass = registerClass(CLASS_WINDOW, clientProc);
    frame = createWindow(kDesktop, CLASS_FRAME, -1, WS_VISIBLE, "", makeRect(0, 22, 79, 2), 1, kInsertLast, 0);
    client = createWindow(frame, clientClass, ID_CLIENT, WS_VISIBLE, "", makeRect(0, 0, 79, 2), 1, kInsertLast, 0);
    setFocus(client);
    bar = setDesktopMenu(kMainMenuSet);
    ASSERT_NE(bar, kNoWindow);
    ui.runUntilIdle();
  }

  void TearDown() override {
    destroyMenuBar(bar);
    destroyWindow(frame);
    setShowHelpHook(nullptr);
  }

  std::vector<MParam> received(MessageId msg) const {
    std::vector<MParam> out;
    for (const Event& e : clientEvents()) {
      if (e.msg == msg) out.push_back(e.mp1);
    }
    return out;
  }
  std::vector<MParam> commands() const { return received(MSG_COMMAND); }
  std::vector<MParam> helpRequests() const { return received(MSG_HELP); }
  std::vector<std::uint16_t> keysAtClient() const {
    std::vector<std::uint16_t> out;
    for (const Event& e : clientEvents()) {
      if (e.msg == MSG_CHAR) out.push_back(lowWord(e.mp2));
    }
    return out;
  }

  // The highlighted top item, -1 when none.
  MResult highlightedTop() const { return sendMessage(bar, MSG_MENU_QUERYSELID, 0, 0); }
  // The top item whose pull-down is showing, 0 when none.
  CommandId openTop() const {
    for (CommandId top : {MENU_FILE, MENU_EDIT, MENU_TRANSFER, MENU_SEARCH, MENU_OPTIONS, MENU_HELP}) {
      const WindowRecord* w = windowRecord(pulldownOf(bar, top));
      if (w != nullptr && (w->style & WS_VISIBLE) != 0) return top;
    }
    return 0;
  }
  // The highlighted entry of a pull-down.
  MResult highlightedEntry(CommandId top) const {
    return sendMessage(pulldownOf(bar, top), MSG_MENU_QUERYSELID, 0, 0);
  }
  int beeps() { return ui.console().beepCount(); }
};

}  // namespace mivora::rud::test
