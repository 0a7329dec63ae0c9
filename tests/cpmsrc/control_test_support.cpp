/*
 * Backs the ControlTest fixture with a parent window and a replacement default procedure that both
 * write into one shared Recorder. The parent's procedure logs every MSG_CONTROL and MSG_VSCROLL it
 * gets, and passes mouse and character messages on to the child control they belong to. The
 * constructor resets the recorder, installs the control classes and swaps in the logging default
 * procedure before it creates the parent and makes it the active client. The destructor destroys
 * every top-level window before clearing the recorder again.
 */
#include "control_test_support.h"

#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "platform/console.h"
#include "platform/terminal_keys.h"

namespace mivora::rud::controltest {

namespace {

// Reached by both procedures and handed out by recorder(). It is reset at each fixture's start and
// end, so it holds only the current test's events.
Recorder theRecorder;

MResult parentProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CONTROL: {
      // mp1 packs the control's id in its low half and the notification code in its high half; mp2
      // is kept whole as the data.
      const Report r{msg, lowSigned(mp1), highSigned(mp1), mp2};
      theRecorder.reports.push_back(r);
      theRecorder.sequence.push_back("control " + std::to_string(r.id) + " " + std::to_string(r.code));
      if (theRecorder.onReport) theRecorder.onReport(r);
      // The list is found by id among the parent's children, and mp2 carries the first index and
      // the count as a pair.
      if (r.code == LN_NEEDITEMS && theRecorder.needItems) {
        theRecorder.needItems(windowFromId(hwnd, static_cast<std::int16_t>(r.id)), pairIndex(mp2), pairCount(mp2));
      }
      return 1;
    }
    case MSG_VSCROLL:
      // For scroll reports the code comes from mp2's high half, while mp1's high half is kept as
      // the track length.
      theRecorder.reports.push_back(Report{msg, lowSigned(mp1), highSigned(mp2), mp2, highSigned(mp1)});
      return 1;
    case MSG_MOUSEMOVE:
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1UP:
    case MSG_BUTTON1DBLCLK: {
      // As a dialog holding the capture: the mouse goes on to the control under it.
      const Rect& r = windowRecord(hwnd)->rect;
      // mp1 is relative to the parent, so the parent's origin is added to get a screen point. The
      // target then gets that point less its own origin, e.g. screen x 5 over a control at x 3
      // arrives as x 2.
      const Point p{static_cast<std::int16_t>(r.x + lowSigned(mp1)), static_cast<std::int16_t>(r.y + highSigned(mp1))};
      const WindowHandle target = windowFromPoint(p);
      // Only a window strictly inside the parent receives the message, so it can never loop back
      // to the parent.
      if (target == kNoWindow || target == hwnd || !isDescendant(hwnd, target)) return 0;
      const Rect& t = windowRecord(target)->rect;
      return sendMessage(target, msg, makePair(p.x - t.x, p.y - t.y), mp2);
    }
    case MSG_CHAR:
      // As a dialog's client: keys go on to the focus.
      if (queryFocus() != kNoWindow && queryFocus() != hwnd) return sendMessage(queryFocus(), msg, mp1, mp2);
      return 0;
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

// The default procedure, noting each key a control passed on.
MResult recordingDefaultProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CHAR) {
    theRecorder.passedKeys.push_back(PassedKey{hwnd, lowWord(mp2)});
    theRecorder.sequence.push_back("key " + std::to_string(lowWord(mp2)));
  }
  return defWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

Recorder& recorder() { return theRecorder; }

ControlTest::ControlTest() {
  theRecorder = Recorder{};
  installControlClasses();
  // Replaces CLASS_WINDOW's procedure so that each key a control passes on lands in passedKeys and
  // sequence.
  setClassEntry(CLASS_WINDOW, CLASS_ROOT, recordingDefaultProc);
  const std::uint16_t parentClass = registerClass(CLASS_WINDOW, parentProc);
  // The parent spans columns 0..79 and rows 0..24, starting at the screen's origin.
  parent = createWindow(kDesktop, parentClass, 1, WS_VISIBLE, "", Rect{0, 0, 79, 24}, 0, kInsertLast, 0);
  setActiveClient(parent);
  // Lets the creation and activation messages settle before a test types anything.
  ui.runUntilIdle();
}

ControlTest::~ControlTest() {
  // The controls' own state is freed on MSG_DESTROY; the window system's end
  // leaves windows standing.
  while (const WindowHandle top = queryWindow(kDesktop, QW_FIRSTCHILD)) destroyWindow(top);
  theRecorder = Recorder{};
}

// The letter is cast through an unsigned byte so that characters above 127 don't sign-extend.
std::uint16_t altLetter(char letter) { return platform::biosCharKey(static_cast<std::uint8_t>(letter), platform::kAltFlag).code; }

}  // namespace mivora::rud::controltest
