// Vertical scroll bar: an arrow at each end, a track between them and a
// thumb in the track.  Held on an arrow or the track it repeats its step
// while the button stays down; the thumb is dragged.  It reports to its
// parent with MSG_VSCROLL and hands it every message it has no use for.
#include <algorithm>
#include <new>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/control_common.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using namespace control;

namespace {

constexpr char kArrowUp = 0x18;
constexpr char kArrowDown = 0x19;
constexpr char kTrack = static_cast<char>(0xB1);
constexpr char kThumb = static_cast<char>(0xB2);
// A step held down repeats from this tick of its timer on; released
// earlier, it is sent once.
constexpr int kRepeatFromTick = 4;

struct ScrollBar {
  int thumb = 0;   // row in the track, 0 at its top
  int step = 0;    // the held step's code, 0 none
  int timer = 0;
  int ticks = 0;
  bool dragging = false;
};

ScrollBar* barOf(WindowHandle hwnd) { return instance<ScrollBar>(hwnd); }

// The rows between the two arrows.
int trackRows(WindowHandle hwnd) { return std::max(0, record(hwnd).rect.yExtent - 1); }

void paintBar(WindowHandle hwnd, const ScrollBar& bar) {
  const Rect& r = record(hwnd).rect;
  const std::uint8_t attr = roleAttribute(ROLE_SCROLLBAR);
  for (int row = 0; row <= r.yExtent; ++row) {
    char ch = kTrack;
    if (row == 0) ch = kArrowUp;
    else if (row == r.yExtent) ch = kArrowDown;
    else if (row - 1 == bar.thumb) ch = kThumb;
    drawText(r.x, r.y + row, std::string_view(&ch, 1), attr, false);
  }
}

void report(WindowHandle hwnd, const ScrollBar& bar, int code) {
  const WindowRecord& w = record(hwnd);
  sendMessage(w.parent, MSG_VSCROLL, makePair(w.id, trackRows(hwnd)), makePair(bar.thumb, code));
}

MResult setPosition(WindowHandle hwnd, ScrollBar& bar, MParam mp1, MParam mp2) {
  const int count = lowWord(mp1);
  const int position = highWord(mp1);
  const int track = trackRows(hwnd);
  if (count == 0 || track == 0) return 1;
  const int thumb = std::min(track * position / count, track - 1);
  if (thumb == bar.thumb) return 1;
  bar.thumb = thumb;
  invalidate(hwnd);
  if (mp2 != 0) updateScreen();
  return 1;
}

void stopStep(WindowHandle hwnd, ScrollBar& bar) {
  if (bar.timer != 0) stopTimer(hwnd, bar.timer);
  bar.timer = 0;
  bar.step = 0;
}

MResult press(WindowHandle hwnd, ScrollBar& bar, Point p) {
  const int last = record(hwnd).rect.yExtent;
  const int trackRow = p.y - 1;
  int code = 0;
  if (p.y <= 0) code = SB_LINEUP;
  else if (p.y >= last) code = SB_LINEDOWN;
  else if (trackRow < bar.thumb) code = SB_PAGEUP;
  else if (trackRow > bar.thumb) code = SB_PAGEDOWN;
  holdCapture(hwnd);
  if (code == 0) {
    bar.dragging = true;
    return 1;
  }
  stopStep(hwnd, bar);
  bar.step = code;
  bar.ticks = 0;
  bar.timer = startTimer(hwnd, 1);
  return 1;
}

MResult release(WindowHandle hwnd, ScrollBar& bar) {
  releaseCapture(hwnd);
  if (bar.dragging) {
    bar.dragging = false;
    report(hwnd, bar, SB_THUMBPOSITION);
    return 1;
  }
  if (bar.step == 0) return 1;
  const int step = bar.step;
  const bool repeated = bar.ticks >= kRepeatFromTick;
  stopStep(hwnd, bar);
  if (!repeated) report(hwnd, bar, step);
  return 1;
}

MResult drag(WindowHandle hwnd, ScrollBar& bar, Point p) {
  if (!bar.dragging) return 1;
  const int thumb = std::clamp(p.y - 1, 0, std::max(0, trackRows(hwnd) - 1));
  if (thumb != bar.thumb) {
    bar.thumb = thumb;
    invalidate(hwnd);
  }
  return 1;
}

MResult tick(WindowHandle hwnd, ScrollBar& bar, MParam mp1, MParam mp2) {
  if (bar.timer == 0 || static_cast<int>(mp1) != bar.timer) return callSuperclassProc(hwnd, MSG_TIMER, mp1, mp2);
  ++bar.ticks;
  if (bar.ticks >= kRepeatFromTick) report(hwnd, bar, bar.step);
  return 1;
}

MResult focus(WindowHandle hwnd, MParam mp1, MParam mp2) {
  // The bar never keeps the focus: its parent takes it.
  if (mp2 != 0 && lowWord(mp1) == hwnd) {
    const WindowHandle parent = record(hwnd).parent;
    if (parent == kDesktop) return 0;
    return sendMessage(parent, MSG_SETFOCUS, makePair(parent, highWord(mp1)), 1);
  }
  return callSuperclassProc(hwnd, MSG_SETFOCUS, mp1, mp2);
}

MResult createBar(WindowHandle hwnd) {
  auto* bar = new (std::nothrow) ScrollBar;
  record(hwnd).instanceData = bar;
  return bar != nullptr ? 1 : 0;
}

void destroyBar(WindowHandle hwnd) {
  ScrollBar* bar = barOf(hwnd);
  if (bar == nullptr) return;
  stopStep(hwnd, *bar);
  releaseCapture(hwnd);
  delete bar;
  record(hwnd).instanceData = nullptr;
}

}  // namespace

MResult scrollBarProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CREATE) {
    createBar(hwnd);
    return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  if (msg == MSG_DESTROY) {
    destroyBar(hwnd);
    return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  ScrollBar* bar = barOf(hwnd);
  if (bar == nullptr) return callSuperclassProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case MSG_PAINT: paintBar(hwnd, *bar); return 0;
    case MSG_SETFOCUS: return focus(hwnd, mp1, mp2);
    case MSG_SCROLL_SETPOS: return setPosition(hwnd, *bar, mp1, mp2);
    case MSG_SHOW: return showControl(hwnd, mp1 != 0);
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK: return press(hwnd, *bar, mousePoint(mp1));
    case MSG_MOUSEMOVE: return drag(hwnd, *bar, mousePoint(mp1));
    case MSG_BUTTON1UP: return release(hwnd, *bar);
    case MSG_TIMER: return tick(hwnd, *bar, mp1, mp2);
    default:
      if (isMouseMessage(msg)) return 0;
      return sendMessage(record(hwnd).parent, msg, mp1, mp2);
  }
}

}  // namespace mivora::rud
