#pragma once
// Dialogs: the template table, modal dialogs run by dialogBox, the default
// dialog procedure, frame windows with their frame controls, and the
// message box.
#include <cstdint>
#include <string_view>

#include "cpmsrc/rud_types.h"

namespace mivora::rud {

// One record of the template table: a header (count = number of items that
// follow, classId = CLASS_FRAME, screen rect, id = template id) followed by
// its items (count 0, the control's class, rect relative to the client, id =
// control id).  Extents count the cells after the first.  The table ends
// with a record whose id is kTemplateTableEnd.
struct DialogRecord {
  std::int16_t count = 0;
  std::uint16_t classId = 0;
  std::uint8_t textLength = 0;
  const char* text = nullptr;  // null: no text
  std::uint32_t style = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t xExtent = 0;
  std::int16_t yExtent = 0;
  std::int16_t id = 0;
};
inline constexpr std::int16_t kTemplateTableEnd = -66;

// Template ids of the window system's own dialogs.
inline constexpr std::int16_t kMessageBoxTemplate = -2;
inline constexpr std::int16_t kHelpWindowTemplate = -12;
inline constexpr std::int16_t kColourSetTemplate = -47;
inline constexpr std::int16_t kSearchPatternTemplate = -54;

// The application's templates (a table ending in kTemplateTableEnd, kept,
// not copied); lookup searches it before the window system's own.  Returns
// the table installed before.
const DialogRecord* setDialogTemplateTable(const DialogRecord* table);
// The help system's templates (its help window), searched after the window
// system's own; returns the table installed before.
const DialogRecord* setHelpTemplateTable(const DialogRecord* table);
// The header record of the template, or null.
const DialogRecord* findDialogTemplate(std::int16_t templateId);

// Standard push-button ids.
inline constexpr std::int16_t DID_CANCEL = -4;  // also the button Esc presses
inline constexpr std::int16_t DID_OK = -5;
inline constexpr std::int16_t DID_YES = -6;
inline constexpr std::int16_t DID_NO = -7;
inline constexpr std::int16_t DID_ABORT = -8;
inline constexpr std::int16_t DID_RETRY = -9;
inline constexpr std::int16_t DID_IGNORE = -10;
inline constexpr std::int16_t DID_ENTER = -11;
inline constexpr std::int16_t DID_UNADDRESSED = -1;  // labels

// dialogBox results besides the dialog's own.
inline constexpr int kDialogNotBuilt = -3;
inline constexpr int kOwnerBusy = -4;

// Frame styles.
inline constexpr std::uint32_t FS_ERASE = 0x00000001u;
inline constexpr std::uint32_t FS_INACTIVE = 0x00000008u;
inline constexpr std::uint32_t FS_BORDER = 0x00000030u;
inline constexpr std::uint32_t FS_TITLE = 0x00000800u;
inline constexpr std::uint32_t FS_CLOSEBOX = 0x00010000u;
inline constexpr std::uint32_t FS_HELPBOX = 0x00020000u;
inline constexpr std::uint32_t FS_MODAL = 0x00040000u;
inline constexpr std::uint32_t FS_MENU = 0x00100000u;
inline constexpr std::uint32_t FS_STATUSLINE = 0x00400000u;

// Puts the frame and frame-control procedures into the class table (the
// window system's start does this).
void installDialogClasses();
MResult frameWindowProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
MResult frameControlProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);

// The frame (class CLASS_FRAME, first child of parent) and its client
// (clientClass, id ID_CLIENT, covering the frame), which gets the focus.
// The frame's handle, 0 on failure.
WindowHandle createFrameWindow(WindowHandle parent, std::uint16_t clientClass, std::uint32_t style,
                               std::string_view title, const Rect& rect, std::uint16_t templateId,
                               WindowHandle* client, MParam clientCreateParam);

// Shows title centred in the frame's top border in place of the one it had
// (frames made with FS_TITLE).  The text is not copied: it must live as long
// as the frame shows it.
void setFrameTitle(WindowHandle frame, std::string_view title);

// Runs the dialog of templateId modally with proc as the client's procedure.
// The dialog's result; kDialogNotBuilt, or kOwnerBusy when the owner already
// runs a dialog.
int dialogBox(WindowHandle parent, WindowHandle owner, WindowProc proc, int reserved, std::int16_t templateId,
              MParam createParam);
// Ends the dialog whose client is dialog with result.  1; 0 when the same
// dialog was dismissed already.
int dismissDialog(WindowHandle dialog, int result);
MResult defDialogProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);

// Message-box styles: icon (bits 0xF0), buttons (bits 0x0F), default button,
// frame kind.
inline constexpr std::uint32_t MB_NOICON = 0x00;
inline constexpr std::uint32_t MB_QUESTION = 0x10;
inline constexpr std::uint32_t MB_EXCLAMATION = 0x20;
inline constexpr std::uint32_t MB_FIGURE = 0x30;
inline constexpr std::uint32_t MB_HAND = 0x40;
inline constexpr std::uint32_t MB_LOGO = 0x50;
inline constexpr std::uint32_t MB_OK = 0;
inline constexpr std::uint32_t MB_OKCANCEL = 1;
inline constexpr std::uint32_t MB_RETRYCANCEL = 2;
inline constexpr std::uint32_t MB_ABORTRETRYIGNORE = 3;
inline constexpr std::uint32_t MB_YESNO = 4;
inline constexpr std::uint32_t MB_YESNOCANCEL = 5;
inline constexpr std::uint32_t MB_CANCEL = 6;
inline constexpr std::uint32_t MB_ENTER = 7;
inline constexpr std::uint32_t MB_ENTERCANCEL = 8;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x0100;
inline constexpr std::uint32_t MB_DEFBUTTON3 = 0x0200;
inline constexpr std::uint32_t MB_CLOSEBOX = 0x4000;

// Shows text under caption and returns the id of the button pressed.  A
// view without data (std::string_view{}) stands for the default text and
// the caption " Error ".  The texts are not copied.  helpAllowed 0 switches
// help off while the box is shown.
int messageBox(WindowHandle parent, WindowHandle owner, std::string_view text, std::string_view caption,
               int helpAllowed, std::uint32_t style);
// The default text, unscrambled.
std::string_view defaultMessageText();

// "Select Color Set": picks the colour scheme (applied at once with Change)
// and the flicker option.  Returns -4 when closed with Done.
int colourSetDialog(WindowHandle parent, WindowHandle owner);

// Help for the whole window system: off while a message box forbids it.
bool helpEnabled();
bool enableHelp(bool on);  // returns the previous setting

}  // namespace mivora::rud
