// The frame window around every dialog and main window: its border in the
// colours of its kind, the frame controls in the top border (title, close
// box, help box) and the status line, and the active/inactive state that
// follows the focus.
#include <algorithm>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

namespace {

constexpr char kCloseGlyph[] = "\xF0";
constexpr char kHelpGlyph[] = "?";

struct FrameColours {
  ColourRole interior;
  ColourRole activeBorder;
  ColourRole inactiveBorder;
};
constexpr FrameColours kWindowColours{ROLE_FRAME_INTERIOR, ROLE_FRAME_ACTIVE_BORDER, ROLE_FRAME_INACTIVE_BORDER};
constexpr FrameColours kDialogColours{ROLE_DIALOG_INTERIOR, ROLE_DIALOG_ACTIVE_BORDER, ROLE_DIALOG_INACTIVE_BORDER};
constexpr FrameColours kAlertColours{ROLE_ALERT_INTERIOR, ROLE_ALERT_BORDER, ROLE_ALERT_BORDER};

const FrameColours& coloursOf(std::uint32_t style) {
  if ((style & FS_HELPBOX) != 0) return kAlertColours;
  if ((style & FS_CLOSEBOX) != 0) return kDialogColours;
  return kWindowColours;
}

bool hasBorder(std::uint32_t style) { return (style & FS_BORDER) != 0; }
bool isActive(std::uint32_t style) { return (style & (FS_INACTIVE | WS_DISABLED)) == 0; }

Rect interiorOf(const Rect& r) {
  return makeRect(r.x + 1, r.y + 1, std::max(r.xExtent - 2, 0), std::max(r.yExtent - 2, 0));
}

bool touchesEdge(const Rect& frame, const Rect& area) {
  return area.x <= frame.x || area.y <= frame.y || area.x + area.xExtent >= frame.x + frame.xExtent ||
         area.y + area.yExtent >= frame.y + frame.yExtent;
}

// The title control, centred in the top border.
void createTitle(WindowHandle frame, std::string_view title) {
  const Rect r = windowRecord(frame)->rect;
  const int length = static_cast<int>(title.size());
  const int x = (r.xExtent + 1) / 2 - length / 2 - 1;
  createWindow(frame, CLASS_TITLE, ID_TITLE, WS_VISIBLE, title, makeRect(x, 0, length + 1, 0), 0, kInsertLast, 0);
}

// False when the frame's menu bar could not be built.
bool createFrameControls(WindowHandle frame) {
  WindowRecord* f = windowRecord(frame);
  const std::uint32_t style = f->style;
  const Rect r = f->rect;
  const std::string_view title = f->textView();
  constexpr std::uint32_t kShown = WS_VISIBLE;
  if ((style & FS_TITLE) != 0) createTitle(frame, title);
  if ((style & FS_CLOSEBOX) != 0) {
    createWindow(frame, CLASS_CLOSEBOX, ID_CLOSEBOX, kShown, kCloseGlyph, makeRect(1, 0, 2, 0), 0, kInsertLast, 0);
  }
  if ((style & FS_HELPBOX) != 0) {
    createWindow(frame, CLASS_HELPBOX, ID_HELPBOX, kShown, kHelpGlyph, makeRect(r.xExtent - 4, 0, 2, 0), 0,
                 kInsertLast, 0);
  }
  if ((style & FS_STATUSLINE) != 0) {
    const Rect line = hasBorder(style) ? makeRect(1, r.yExtent - 1, r.xExtent - 2, 0) : makeRect(0, r.yExtent, r.xExtent, 0);
    createWindow(frame, CLASS_STATUSLINE, ID_STATUSLINE, kShown, "", line, 0, kInsertLast, 0);
  }
  if ((style & FS_MENU) != 0) {
    const Rect bar = hasBorder(style) ? makeRect(1, 1, r.xExtent - 2, 0) : makeRect(0, 0, r.xExtent, 0);
    if (createMenuBar(frame, bar, f->templateId) == kNoWindow) return false;
  }
  if (isWindowInUse(frame)) windowRecord(frame)->style |= FS_INACTIVE;
  return true;
}

void paintFrame(WindowHandle frame) {
  const WindowRecord* f = windowRecord(frame);
  const std::uint32_t style = f->style;
  const Rect r = f->rect;
  const FrameColours& colours = coloursOf(style);
  Rect area = paintingArea();
  if (isEmptyRect(area)) area = (style & WS_SHADOW) != 0 ? withShadow(r) : r;
  if ((style & FS_ERASE) != 0) {
    const WindowHandle client = windowFromId(frame, ID_CLIENT);
    if (client != kNoWindow && sendMessage(client, MSG_ERASEBACKGROUND, 0, 0) != 0) {
      const Rect blank = intersectRect(interiorOf(r), area);
      if (!isEmptyRect(blank)) fillRect(blank, ' ', roleAttribute(colours.interior));
    }
  }
  // Inside the frame without reaching its edges: the border is still right.
  if (pointInRect(r, Point{area.x, area.y}) && pointInRect(r, Point{static_cast<std::int16_t>(area.x + area.xExtent),
                                                                     static_cast<std::int16_t>(area.y + area.yExtent)}) &&
      !touchesEdge(r, area)) {
    return;
  }
  if (hasBorder(style)) {
    if (isActive(style)) {
      drawBox(r, roleAttribute(colours.activeBorder), kBoxDouble);
    } else {
      drawBox(r, roleAttribute(colours.inactiveBorder), kBoxSingle);
    }
  }
  if ((style & WS_SHADOW) != 0) drawShadow(r);
}

bool isPushButton(WindowHandle h) {
  const WindowRecord* w = windowRecord(h);
  return w != nullptr && isClassDerived(w->classId, CLASS_BUTTON);
}

// Focus moving between controls of different parents, neither a push
// button: the client's default button shows (gaining) or drops (losing) the
// emphasis.
void moveDefaultEmphasis(WindowHandle frame, WindowHandle gaining, WindowHandle losing, bool gain) {
  if (gaining == kNoWindow || losing == kNoWindow) return;
  if (queryWindow(gaining, QW_PARENT) == queryWindow(losing, QW_PARENT)) return;
  if (isPushButton(gaining) || isPushButton(losing)) return;
  const WindowHandle client = windowFromId(frame, ID_CLIENT);
  if (client == kNoWindow) return;
  if (const WindowHandle button = queryDefaultButton(client)) sendMessage(button, MSG_BUTTON_EMPHASIS, gain ? 1 : 0, 1);
}

MResult frameFocus(WindowHandle frame, MParam mp1, MParam mp2) {
  WindowRecord* f = windowRecord(frame);
  const bool gain = mp2 != 0;
  const std::uint32_t before = f->style;
  const WindowHandle gaining = lowWord(mp1);
  const WindowHandle losing = highWord(mp1);
  const WindowHandle client = windowFromId(frame, ID_CLIENT);
  if (gain) {
    f->style &= ~FS_INACTIVE;
    if ((before & FS_INACTIVE) != 0 && client != kNoWindow) sendMessage(client, MSG_ACTIVATE, 0, 0);
  } else if (gaining != frame && !isDescendant(frame, gaining)) {
    // The focus moving between the frame's own controls is told to the
    // frame as a loss too, after the gain: the frame stays active.
    f->style |= FS_INACTIVE;
  }
  if (isWindowInUse(frame) && windowRecord(frame)->style != before) invalidateRect(windowRecord(frame)->rect);
  moveDefaultEmphasis(frame, gaining, losing, gain);
  // The frame itself asked for: its client takes the focus in its place.
  if (gain && gaining == frame && client != kNoWindow) {
    return sendMessage(client, MSG_SETFOCUS, makePair(client, losing), mp2);
  }
  return callSuperclassProc(frame, MSG_SETFOCUS, mp1, mp2);
}

// The frame control being pressed, and the capture it took over.
WindowHandle gPressed = kNoWindow;
WindowHandle gCaptureBeforePress = kNoWindow;

}  // namespace

MResult frameWindowProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CREATE:
      // Not passed on: the template's items belong to the client.  A frame
      // whose menu cannot be built is not made.
      if (!createFrameControls(hwnd)) {
        destroyWindow(hwnd);
        return 0;
      }
      return 1;
    case MSG_COMMAND:
    case MSG_HELP:
    case MSG_CLOSE:
    case MSG_CONTROL:
      return sendMessage(windowFromId(hwnd, ID_CLIENT), msg, mp1, mp2);
    case MSG_SETFOCUS: return frameFocus(hwnd, mp1, mp2);
    case MSG_PAINT: paintFrame(hwnd); return 1;
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

MResult frameControlProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  const WindowRecord* w = windowRecord(hwnd);
  const WindowHandle frame = w->parent;
  switch (msg) {
    case MSG_PAINT: {
      const WindowRecord* f = windowRecord(frame);
      drawCapText(w->rect.x, w->rect.y, w->textView(), isActive(f->style) ? kBoxDouble : kBoxSingle);
      return 1;
    }
    case MSG_BUTTON1DOWN:
      gPressed = hwnd;
      gCaptureBeforePress = queryCapture();
      setCapture(hwnd);
      setFocus(frame);
      return 1;
    case MSG_BUTTON1UP: {
      if (gPressed != hwnd) return 1;
      gPressed = kNoWindow;
      setCapture(gCaptureBeforePress);
      const Point p{lowSigned(mp1), highSigned(mp1)};
      if (!pointInSize(w->rect, p)) return 1;
      if (w->classId == CLASS_CLOSEBOX) sendMessage(frame, MSG_CLOSE, 0, 0);
      if (w->classId == CLASS_HELPBOX) sendMessage(frame, MSG_HELP, 0, 0);
      return 1;
    }
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

void installDialogClasses() {
  setClassEntry(CLASS_FRAME, CLASS_WINDOW, frameWindowProc);
  setClassEntry(CLASS_FRAMECONTROL, CLASS_WINDOW, frameControlProc);
  for (const std::uint16_t c : {CLASS_TITLE, CLASS_CLOSEBOX, CLASS_HELPBOX}) {
    setClassEntry(c, CLASS_WINDOW, frameControlProc);
  }
}

void setFrameTitle(WindowHandle frame, std::string_view title) {
  const WindowRecord* f = windowRecord(frame);
  if (f == nullptr || f->classId != CLASS_FRAME || (f->style & FS_TITLE) == 0) return;
  if (const WindowHandle old = windowFromId(frame, ID_TITLE); old != kNoWindow) destroyWindow(old);
  setWindowText(frame, title);
  createTitle(frame, title);
  // The border under the old title is drawn again.
  const Rect r = windowRecord(frame)->rect;
  invalidateRect(makeRect(r.x, r.y, r.xExtent, 0));
}

WindowHandle createFrameWindow(WindowHandle parent, std::uint16_t clientClass, std::uint32_t style,
                               std::string_view title, const Rect& rect, std::uint16_t templateId,
                               WindowHandle* client, MParam clientCreateParam) {
  const WindowHandle frame = createWindow(parent, CLASS_FRAME, -1, style, title, rect, templateId, kInsertFirst, 0);
  // A frame that could not build its controls has destroyed itself.
  if (frame == kNoWindow || !isWindowInUse(frame)) return kNoWindow;
  const WindowHandle c = createWindow(frame, clientClass, ID_CLIENT, style | WS_GROUP, title,
                                      makeRect(0, 0, rect.xExtent, rect.yExtent), templateId, kInsertLast,
                                      clientCreateParam);
  if (c == kNoWindow) {
    destroyWindow(frame);
    return kNoWindow;
  }
  detail::zPutAbove(c, frame);
  if (client != nullptr) *client = c;
  setFocus(c);
  return frame;
}

}  // namespace mivora::rud
