// The message box: one template filled in before each use with the text,
// the caption, an icon and a set of buttons, run as a modal dialog that ends
// with the id of the button pressed.
#include <array>
#include <string_view>

#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/dialog/message_box_template.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen_draw.h"

namespace mivora::rud {

namespace {

// FS_MODAL makes dialogBox make the frame the modal window. FS_HELPBOX is only the starting value:
// fillTemplate swaps it for FS_CLOSEBOX on each call when the caller asks for MB_CLOSEBOX.
constexpr std::uint32_t kBoxFrameStyle =
    WS_VISIBLE | WS_SHADOW | FS_ERASE | FS_BORDER | FS_TITLE | FS_MODAL | FS_HELPBOX;

constexpr char kDefaultCaption[] = " Error ";

// Message-box item rows: icon, text, then the buttons by position (first,
// second, third), so that tab order runs left to right.
DialogRecord gTemplates[] = {
    {10, CLASS_FRAME, 7, kDefaultCaption, kBoxFrameStyle, 8, 4, 62, 11, kMessageBoxTemplate},
    {0, CLASS_STATIC, 21, nullptr, WS_VISIBLE | WS_GROUP | SS_CHARSONLY, 2, 2, 7, 2, DID_UNADDRESSED},
    {0, CLASS_STATIC, 0, nullptr, WS_VISIBLE | WS_GROUP | SS_CHARSONLY | SS_WORDWRAP, 11, 2, 49, 7,
     DID_UNADDRESSED},
    {0, CLASS_BUTTON, 3, "~OK", WS_GROUP, 2, 10, 11, 0, DID_OK},
    {0, CLASS_BUTTON, 4, "~Yes", 0, 2, 10, 11, 0, DID_YES},
    {0, CLASS_BUTTON, 6, "~Abort", 0, 2, 10, 11, 0, DID_ABORT},
    {0, CLASS_BUTTON, 6, "~Enter", 0, 2, 10, 11, 0, DID_ENTER},
    {0, CLASS_BUTTON, 6, "~Retry", 0, 22, 10, 11, 0, DID_RETRY},
    {0, CLASS_BUTTON, 3, "~No", 0, 22, 10, 11, 0, DID_NO},
    {0, CLASS_BUTTON, 7, "~Ignore", 0, 45, 10, 11, 0, DID_IGNORE},
    {0, CLASS_BUTTON, 7, "~Cancel", 0, 45, 10, 11, 0, DID_CANCEL},
    // The colour-set dialog.
    {5, CLASS_FRAME, 16, "Select Color Set",
     WS_VISIBLE | WS_SHADOW | FS_ERASE | FS_BORDER | FS_TITLE | FS_CLOSEBOX | FS_MODAL, 25, 2, 36, 20,
     kColourSetTemplate},
    {0, CLASS_LISTBOX, 13, "Color Schemes", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_TITLE, 2, 2, 32, 13,
     detail::kColourListId},
    {0, CLASS_CHECKBOX, 27, "~Adjust for Display Flicker", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 2, 16, 30, 0,
     detail::kFlickerBoxId},
    {0, CLASS_STATIC, 19, "(slows performance)", WS_VISIBLE | WS_GROUP, 6, 17, 19, 0, DID_UNADDRESSED},
    {0, CLASS_BUTTON, 7, "~Change", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 4, 19, 11, 0, DID_OK},
    {0, CLASS_BUTTON, 5, "~Done", WS_VISIBLE | WS_TABSTOP, 21, 19, 11, 0, DID_CANCEL},
    // The file viewer's search-pattern dialog.
    {4, CLASS_FRAME, 6, "Search", WS_VISIBLE | WS_SHADOW | FS_ERASE | FS_BORDER | FS_TITLE | FS_CLOSEBOX | FS_MODAL,
     14, 6, 50, 7, kSearchPatternTemplate},
    {0, CLASS_STATIC, 16, "Search pattern :", WS_VISIBLE | WS_GROUP, 2, 2, 16, 0, DID_UNADDRESSED},
    {0, CLASS_ENTRY, 0, nullptr, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 19, 2, 26, 0, detail::kSearchPatternEntry},
    {0, CLASS_BUTTON, 3, "~OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 10, 5, 11, 0, DID_OK},
    {0, CLASS_BUTTON, 7, "~Cancel", WS_VISIBLE | WS_TABSTOP, 28, 5, 11, 0, DID_CANCEL},
    {0, 0, 0, nullptr, 0, 0, 0, 0, 0, kTemplateTableEnd},
};

// The icons, 3 rows of 7 characters, code page 437.
constexpr std::array<const char*, 6> kIcons{
    "                     ",
    "\x20\xDC\xDF\xDF\xDF\xDC\x20\x20\x20\x20\xDC\xDF\x20\x20\x20\x20\x20\xDC\x20\x20\x20",
    "\x20\x20\x20\xDB\x20\x20\x20\x20\x20\x20\xDB\x20\x20\x20\x20\x20\x20\xDC\x20\x20\x20",
    "\x20\xDF\xDC\xDC\xDF\x20\x20\xDF\xDF\xDB\xDB\xDF\xDF\x20\x20\xDF\x20\x20\xDF\x20\x20",
    "\x20\xDE\xDE\xDE\xDE\xDC\x20\x20\xDE\xDB\xDB\xDB\xDB\x20\x20\x20\xDE\xDB\xDB\x20\x20",
    "\xC9\xCD\xC9\xBB\xC9\xCB\xBB\xC8\xCD\xCE\xBC\xBA\xBA\xBA\x20\x20\xBA\x20\x63\x70\x6D",
};

// One row of the button table: the buttons shown and the default for no
// choice, 0x100 and 0x200 (0: that choice keeps the first).
struct ButtonSet {
  std::array<detail::MessageBoxItem, 3> shown;
  // Entries of shown past count are ignored; they only fill the array.
  int count;
  std::array<int, 3> defaultByChoice;  // index into shown
};
using detail::MBI_ABORT, detail::MBI_CANCEL, detail::MBI_ENTER, detail::MBI_IGNORE, detail::MBI_NO, detail::MBI_OK,
    detail::MBI_RETRY, detail::MBI_YES;
// Indexed by the low four bits of the style, so MB_OK through MB_ENTERCANCEL pick rows 0 to 8 in
// order. For example, MB_YESNOCANCEL (5) shows Yes, No and Cancel.
constexpr std::array<ButtonSet, 9> kButtonSets{{
    {{MBI_OK, MBI_OK, MBI_OK}, 1, {0, 0, 0}},
    {{MBI_OK, MBI_CANCEL, MBI_OK}, 2, {0, 1, 0}},
    {{MBI_RETRY, MBI_CANCEL, MBI_OK}, 2, {0, 1, 0}},
    {{MBI_ABORT, MBI_RETRY, MBI_IGNORE}, 3, {0, 1, 2}},
    {{MBI_YES, MBI_NO, MBI_OK}, 2, {0, 1, 0}},
    {{MBI_YES, MBI_NO, MBI_CANCEL}, 3, {0, 1, 2}},
    {{MBI_CANCEL, MBI_OK, MBI_OK}, 1, {0, 0, 0}},
    {{MBI_ENTER, MBI_OK, MBI_OK}, 1, {0, 0, 0}},
    {{MBI_ENTER, MBI_CANCEL, MBI_OK}, 2, {0, 1, 0}},
}};

// The default text, kept scrambled: each byte was combined by exclusive-or
// with the (plain) byte after it.
constexpr char kPlainDefault[] =
    "Mivora ran into a situation it was not built for. Save your work if you can, then restart Mivora.";
// The length without the terminating null. gDefaultText has no terminator, so every use pairs it
// with this length.
constexpr std::size_t kDefaultLength = sizeof(kPlainDefault) - 1;
// The last byte stays plain; unscrambling starts from it.
constexpr std::array<char, kDefaultLength> scramble(const char* plain) {
  std::array<char, kDefaultLength> out{};
  for (std::size_t i = 0; i < kDefaultLength; ++i) {
    out[i] = i + 1 < kDefaultLength ? static_cast<char>(plain[i] ^ plain[i + 1]) : plain[i];
  }
  return out;
}
std::array<char, kDefaultLength> gDefaultText = scramble(kPlainDefault);
// Set before the loop runs. A second pass would apply the exclusive-or again and scramble the text
// once more.
bool gDefaultUnscrambled = false;

void unscrambleDefault() {
  if (gDefaultUnscrambled) return;
  gDefaultUnscrambled = true;
  // i runs from kDefaultLength-2 down to 0, and each byte is combined with its right neighbour,
  // which is already plain. For example, "ab" is stored as {'a'^'b', 'b'}, and at i=0
  // ('a'^'b')^'b' gives 'a'.
  for (std::size_t i = kDefaultLength - 1; i-- > 0;) gDefaultText[i] = static_cast<char>(gDefaultText[i] ^ gDefaultText[i + 1]);
}

// textLength is one byte, so a longer text is shown cut to its first 255 characters.
std::uint8_t clampLength(std::size_t n) { return static_cast<std::uint8_t>(n > 255 ? 255 : n); }

MResult messageBoxProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    // The pressed button's id, taken from the low word of mp1, becomes the result of dialogBox.
    case MSG_CONTROL: dismissDialog(hwnd, lowSigned(mp1)); return 1;
    // A nonzero answer makes paintFrame blank the frame's interior in the alert colours.
    case MSG_ERASEBACKGROUND: return 1;
    default: return defDialogProc(hwnd, msg, mp1, mp2);
  }
}

// Writes into the shared template table that dialogBox then reads. The text and caption pointers
// are stored, not copied, so they must outlive the dialog.
void fillTemplate(std::string_view text, std::string_view caption, std::uint32_t style) {
  DialogRecord* t = detail::windowSystemTemplates();
  unscrambleDefault();
  // Only a view with null data selects the default text; an empty view with data shows no text.
  const std::string_view body = text.data() != nullptr ? text : std::string_view(gDefaultText.data(), kDefaultLength);
  t[detail::MBI_TEXT].text = body.data();
  t[detail::MBI_TEXT].textLength = clampLength(body.size());
  const std::string_view title = caption.data() != nullptr ? caption : std::string_view(kDefaultCaption);
  t[0].text = title.data();
  t[0].textLength = clampLength(title.size());

  // For example, MB_HAND (0x40) gives index 4. Values 6 to 15 fall back to the blank icon in row
  // 0.
  const std::size_t icon = (style & 0xF0) >> 4;
  t[detail::MBI_ICON].text = kIcons[icon < kIcons.size() ? icon : 0];

  const std::size_t setIndex = style & 0x0F;
  const ButtonSet& set = kButtonSets[setIndex < kButtonSets.size() ? setIndex : 0];
  // For example, MB_YESNO|MB_DEFBUTTON3 selects defaultByChoice[2], which is 0, so Yes stays the
  // default.
  const int choice = (style & MB_DEFBUTTON2) != 0 ? 1 : (style & MB_DEFBUTTON3) != 0 ? 2 : 0;
  int defaultIndex = set.defaultByChoice[static_cast<std::size_t>(choice)];
  if (defaultIndex >= set.count) defaultIndex = 0;
  // Every button starts hidden (no WS_VISIBLE) and disabled; the next loop turns on only the set's
  // own buttons.
  for (int item = detail::MBI_OK; item <= detail::MBI_CANCEL; ++item) {
    // Keep WS_GROUP on the first button row; everything else is decided here.
    t[item].style = (t[item].style & WS_GROUP) | WS_DISABLED;
  }
  for (int i = 0; i < set.count; ++i) {
    DialogRecord& b = t[set.shown[static_cast<std::size_t>(i)]];
    b.style = (b.style & WS_GROUP) | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFAULT : 0);
  }
  // Without a Cancel button Esc must still end the box: Cancel stays
  // hidden but enabled.
  if (setIndex == MB_OK || setIndex == MB_YESNO || setIndex == MB_ENTER) t[detail::MBI_CANCEL].style &= ~WS_DISABLED;

  // A help box also gives the frame the alert colours, and a close box gives it the dialog colours
  // (see coloursOf).
  std::uint32_t frame = t[0].style & ~(FS_CLOSEBOX | FS_HELPBOX);
  frame |= (style & MB_CLOSEBOX) != 0 ? FS_CLOSEBOX : FS_HELPBOX;
  t[0].style = frame;
}

bool gHelpEnabled = true;

}  // namespace

namespace detail {
// The only access to the mutable table: findDialogTemplate searches it, and fillTemplate rewrites
// the message-box rows.
DialogRecord* windowSystemTemplates() { return gTemplates; }
}  // namespace detail

std::string_view defaultMessageText() {
  unscrambleDefault();
  return {gDefaultText.data(), kDefaultLength};
}

bool helpEnabled() { return gHelpEnabled; }
bool enableHelp(bool on) {
  const bool previous = gHelpEnabled;
  gHelpEnabled = on;
  return previous;
}

int messageBox(WindowHandle parent, WindowHandle owner, std::string_view text, std::string_view caption,
               int helpAllowed, std::uint32_t style) {
  // Help is switched off only if it was on, so the restore below never turns on help that the
  // caller had switched off.
  const bool switchedOff = helpAllowed == 0 && helpEnabled();
  if (switchedOff) enableHelp(false);
  fillTemplate(text, caption, style);
  // Returns the pressed button's id, or kDialogNotBuilt or kOwnerBusy when dialogBox could not run
  // the box.
  const int result = dialogBox(parent, owner, messageBoxProc, 0, kMessageBoxTemplate, 0);
  if (switchedOff) enableHelp(true);
  return result;
}

}  // namespace mivora::rud
