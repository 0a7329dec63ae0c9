// Helpers shared by the control procedures.
#include "cpmsrc/control_common.h"

#include <algorithm>
#include <vector>

#include "cpmsrc/key_letters.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/windows.h"
#include "platform/clock.h"

namespace mivora::rud::control {

WindowRecord& record(WindowHandle hwnd) { return detail::state().windows[hwnd]; }

bool hasStyle(WindowHandle hwnd, std::uint32_t bits) {
  const WindowRecord* w = windowRecord(hwnd);
  return w != nullptr && (w->style & bits) != 0;
}

bool changeStyle(WindowHandle hwnd, std::uint32_t bits, bool on) {
  WindowRecord* w = windowRecord(hwnd);
  if (w == nullptr) return false;
  const std::uint32_t before = w->style;
  w->style = on ? (before | bits) : (before & ~bits);
  return w->style != before;
}

MResult notifyParent(WindowHandle hwnd, int code, MParam data) {
  const WindowRecord& w = record(hwnd);
  return sendMessage(w.parent, MSG_CONTROL, makePair(w.id, code), data);
}

void postToParent(WindowHandle hwnd, int code, MParam data) {
  const WindowRecord& w = record(hwnd);
  postMessage(w.parent, MSG_CONTROL, makePair(w.id, code), data);
}

void invalidate(WindowHandle hwnd) { postMessage(hwnd, MSG_PAINT, 0, 0); }

void invalidatePart(const Rect& screenRect) { invalidateRect(screenRect); }

MResult enableControl(WindowHandle hwnd, bool enable) {
  if (changeStyle(hwnd, WS_DISABLED, !enable)) invalidate(hwnd);
  return 1;
}

MResult showControl(WindowHandle hwnd, bool show) {
  // The area is marked before and after, so that hiding uncovers what lies
  // below and showing paints the control.
  invalidate(hwnd);
  changeStyle(hwnd, WS_VISIBLE, show);
  invalidate(hwnd);
  return 1;
}

std::uint8_t upperCase(std::uint8_t ch) {
  // mnemonicOf applies the code page's upper case to the letter after '~'.
  const char marked[2] = {'~', static_cast<char>(ch)};
  const std::int16_t upper = mnemonicOf(std::string_view(marked, 2));
  return upper < 0 ? ch : static_cast<std::uint8_t>(upper);
}

std::uint8_t mnemonicLetter(MParam mp1, MParam mp2) {
  const std::uint8_t ch = keyChar(mp2);
  if ((shiftFlags(mp1) & KF_ALT) != 0 && ch == 0) return altKeyLetter(keyCode(mp2));
  return ch == 0 ? 0 : upperCase(ch);
}

bool isOwnMnemonic(WindowHandle hwnd, MParam mp1, MParam mp2) {
  const std::int16_t mnemonic = record(hwnd).mnemonic;
  if (mnemonic < 0) return false;
  const std::uint8_t letter = mnemonicLetter(mp1, mp2);
  return letter != 0 && letter == static_cast<std::uint8_t>(mnemonic);
}

namespace {

// Who holds the capture for a pressed button, and who held it before.  Only
// one window holds the capture at a time.
struct CaptureHold {
  WindowHandle holder = kNoWindow;
  WindowHandle previous = kNoWindow;
};
CaptureHold theHold;

}  // namespace

void holdCapture(WindowHandle hwnd) {
  const WindowHandle before = queryCapture();
  if (before == hwnd) return;
  theHold = {hwnd, before};
  setCapture(hwnd);
}

bool releaseCapture(WindowHandle hwnd) {
  if (queryCapture() != hwnd) return false;
  const WindowHandle previous = theHold.holder == hwnd ? theHold.previous : kNoWindow;
  theHold = {};
  setCapture(previous != kNoWindow && isWindowInUse(previous) ? previous : kNoWindow);
  return true;
}

Point mousePoint(MParam mp1) { return Point{lowSigned(mp1), highSigned(mp1)}; }

bool pointInWindow(WindowHandle hwnd, Point relative) { return pointInSize(record(hwnd).rect, relative); }

void waitTicks(std::uint32_t ticks) {
  const std::uint32_t start = platform::clock().ticks();
  for (int rounds = 0; rounds < 1000; ++rounds) {
    const std::uint32_t passed = platform::clock().ticks() - start;
    if (passed >= ticks) return;
    // Up to the start of the tick that ends the wait, and one millisecond on.
    const std::int64_t dueMs = platform::ticksToMs(start + ticks);
    const std::int64_t waitMs = std::max<std::int64_t>(1, dueMs - platform::clock().monotonicMs() + 1);
    // With a paste still waiting for room the queue is full: the flash is
    // cut short rather than spun out.
    if (!detail::collectInput(waitMs)) return;
  }
}

std::string_view windowText(WindowHandle hwnd) { return record(hwnd).textView(); }

// Both walk the text the way drawHotText draws it: a '~' is not drawn and
// makes the next character hot.
int shownLength(std::string_view text) {
  int shown = 0;
  bool hot = false;
  for (const char c : text) {
    if (c == '~' && !hot) {
      hot = true;
      continue;
    }
    ++shown;
    hot = false;
  }
  return shown;
}

int hotLetterColumn(std::string_view text) {
  int shown = 0;
  bool hot = false;
  for (const char c : text) {
    if (c == '~' && !hot) {
      hot = true;
      continue;
    }
    if (hot) return shown;
    ++shown;
  }
  return -1;
}

}  // namespace mivora::rud::control
