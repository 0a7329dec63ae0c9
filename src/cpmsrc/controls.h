#pragma once
// The standard controls: static text, push button, check box and radio
// button, entry field, list box, vertical scroll bar and status line.  Each
// is a window class whose procedure ends in the default window procedure;
// dialogs create them from template items (createParam 0), application
// windows create them directly.  Their styles, messages and notifications
// are below.
#include <cstdint>
#include <optional>
#include <string_view>

#include "cpmsrc/rud_types.h"

namespace mivora::rud {

// Puts the control procedures into the class table (static text, push
// button, check box, entry field, list box, scroll bar, status line).  Call
// after the window system has started; the class table starts without them.
void installControlClasses();

MResult staticTextProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
MResult pushButtonProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
MResult checkBoxProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
MResult entryFieldProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
MResult listBoxProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
MResult scrollBarProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
MResult statusLineProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);

// Class styles (low 16 bits unless noted).
// Static text: the drawTextBlock styles of screen_draw.h.
inline constexpr std::uint32_t SS_CENTRE = 0x0100;
inline constexpr std::uint32_t SS_RIGHT = 0x0200;
inline constexpr std::uint32_t SS_HOTKEYS = 0x1000;
inline constexpr std::uint32_t SS_CHARSONLY = 0x2000;  // the dialog's colours stay
inline constexpr std::uint32_t SS_WORDWRAP = 0x4000;
// Push button.
inline constexpr std::uint32_t BS_OPAQUE = 0x0001;
inline constexpr std::uint32_t BS_PRESSED = 0x0002;     // state
inline constexpr std::uint32_t BS_EMPHASISED = 0x0010;  // state: double arrows
inline constexpr std::uint32_t BS_FOCUSED = 0x0020;     // state
inline constexpr std::uint32_t BS_DEFAULT = 0x0400;     // Enter presses it
// Check box and radio button.
inline constexpr std::uint32_t CBS_CHECKED = 0x0002;
inline constexpr std::uint32_t CBS_RADIO = 0x0020;
// Entry field.
inline constexpr std::uint32_t ES_FOCUSED = 0x0001;  // state
inline constexpr std::uint32_t ES_FIXED = 0x0002;    // a longer text is cut, the buffer never grows
inline constexpr std::uint32_t ES_PASSWORD = 0x0004;
inline constexpr std::uint32_t ES_KEEPENTER = 0x20000000;  // Enter is not passed on
// List box.
inline constexpr std::uint32_t LS_MULTIPLE = 0x0001;
inline constexpr std::uint32_t LS_VIEWONLY = 0x0002;  // no current-item bar, arrows scroll
inline constexpr std::uint32_t LS_OWNERITEMS = 0x0004;
inline constexpr std::uint32_t LS_FOCUSED = 0x0008;   // state
inline constexpr std::uint32_t LS_TITLE = 0x0010;     // the text in the top border, items one row lower
inline constexpr std::uint32_t LS_CURRENTWHENFOCUSED = 0x0020;
inline constexpr std::uint32_t LS_TWOCOLUMNS = 0x0040;
inline constexpr std::uint32_t LS_KEEPENTER = 0x20000000;

// Control messages.  (MSG_ENABLE 4 and MSG_SHOW 5 are in messages.h.)
enum ControlMessage : MessageId {
  // mp1 1 gives the push button the emphasis, 0 takes it; mp2 1 repaints.
  MSG_BUTTON_EMPHASIS = 67,
  MSG_STATUS_REFRESH = 81,
  MSG_BUTTON_CLICK = 288,
  MSG_BUTTON_QUERYCHECK = 292,
  MSG_BUTTON_SETCHECK = 293,     // mp1 1 check, 0 uncheck
  MSG_EDIT_SETSEL = 322,         // mp1 (first, last), zero-based, last included
  MSG_EDIT_SETLIMIT = 323,       // mp1 capacity
  MSG_EDIT_QUERYTEXT = 325,      // copy from startup::allocate; the caller releases it
  MSG_EDIT_CLEAR = 326,
  MSG_EDIT_SETTEXT = 327,        // mp1 pointer to an EditText
  MSG_LIST_QUERYCOUNT = 352,
  MSG_LIST_INSERT = 353,         // mp1 (position, n), mp2 pointer to n text pointers
  MSG_LIST_DELETE = 355,         // mp1 index
  MSG_LIST_SELECT = 356,         // mp1 index, mp2 1 select / 0 deselect
  MSG_LIST_QUERYSEL = 357,       // mp1 start index, mp2 0 forward / 1 backward
  MSG_LIST_QUERYTEXT = 360,      // mp1 (index, buffer size), mp2 buffer
  MSG_LIST_DELETEALL = 366,
  MSG_LIST_SETCURRENT = 367,     // mp1 index
  MSG_LIST_SORT = 369,           // mp1 (order, first index), mp2 (column offset, maximum characters)
  MSG_LIST_QUERYFLAGS = 370,     // mp1 index
  MSG_LIST_SETFLAGS = 371,       // mp1 makeIndexPair(index, bits), mp2 1 set / 0 clear
  MSG_LIST_QUERYSELCOUNT = 372,
  MSG_LIST_QUERYCURRENT = 373,
  MSG_LIST_SETCOMPARE = 374,     // mp1 ListCompare
  MSG_LIST_SETSTORAGE = 375,     // mp1 (rows, text length), mp2 storage or 0
  MSG_LIST_FILL = 376,           // mp1 makeIndexPair(first index, count), mp2 pointer to count text pointers
  MSG_LIST_QUERYVISIBLE = 377,   // makeIndexPair(first visible, last visible)
  MSG_LIST_STORAGESIZE = 384,    // mp1 (rows, text length)
  MSG_LIST_SETCOUNT = 385,       // mp1 count
  MSG_SCROLL_SETPOS = 417,       // mp1 (count, position), mp2 1 repaint now / 0 with the next update
  MSG_LIST_SETMARK = 512,        // mp1 index, mp2 1 / 0
};

// Notification codes (MSG_CONTROL mp1 high word).
enum ControlNotification : int {
  BN_CLICKED = 1,     // mp2 0, or the new state of a check box
  EN_ENTER = 3,
  EN_CHANGE = 4,
  LN_SELECT = 1,      // mp2 makeIndexPair(index, selected flag)
  LN_CURSOR = 4,      // mp2 current index
  LN_ENTER = 5,       // mp2 current index
  LN_NEEDITEMS = 6,   // posted; mp2 makeIndexPair(first index, count), the count negative when moving up
};

// MSG_VSCROLL codes (mp2 high word).  The position (mp2 low word) is the
// thumb's row in the track, 0 at its top; mp1 high word is the track length.
enum ScrollCode : int {
  SB_LINEUP = 1,
  SB_LINEDOWN = 2,
  SB_PAGEUP = 3,
  SB_PAGEDOWN = 4,
  SB_THUMBPOSITION = 6,
};

// List box orders for MSG_LIST_SORT; any other order sorts ascending.
inline constexpr int LIST_SORT_DESCENDING = -3;
inline constexpr int LIST_SORT_OWNER = -4;

// List item flags.
inline constexpr std::uint8_t LIF_SELECTED = 0x01;
inline constexpr std::uint8_t LIF_MARKED = 0x04;

// The id of a list box's own scroll bar.
inline constexpr std::int16_t ID_LIST_SCROLLBAR = 500;

// The owner's comparison for LIST_SORT_OWNER: both texts already advanced
// by the column offset, and the most characters to look at.
using ListCompare = int (*)(const char* a, const char* b, int maxLength);

// What MSG_EDIT_SETTEXT points to: the length byte is not used, the text is
// measured up to its NUL.
struct EditText {
  std::uint8_t length = 0;
  const char* text = nullptr;
};

// The default push button among the children of window: from its first
// child whose class derives from CLASS_BUTTON, the first window in sibling
// order with BS_DEFAULT; 0 if none.
WindowHandle queryDefaultButton(WindowHandle window);

// Status line texts: an own text (at most 80 characters) or a string-table
// text; both repaint.  queryStatusText answers only an own text,
// queryStatusId only a string id (else nothing / 0).
void setStatusText(WindowHandle hwnd, std::string_view text);
void setStatusId(WindowHandle hwnd, int stringId);
std::optional<std::string_view> queryStatusText(WindowHandle hwnd);
int queryStatusId(WindowHandle hwnd);

}  // namespace mivora::rud
