// The viewer's search dialog: one entry field holding the pattern all
// viewers share; OK stores what was typed, upper-cased.
#include <string>

#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/dialog/message_box_template.h"
#include "cpmsrc/keyboard_case.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/viewer/viewer.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "startup/memory.h"

namespace mivora::rud {

namespace {

// The template's entry id and the id used here to find the entry are checked at compile time to be
// the same.
static_assert(detail::kSearchPatternEntry == kSearchPatternEntryId);

constexpr std::string_view kFindHelp = "CPMFIND";

// The pattern string findDialog passed, kept in instanceData from MSG_CREATE until MSG_DESTROY;
// null outside that span or for an unknown window.
std::string* patternOf(WindowHandle hwnd) {
  WindowRecord* w = windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<std::string*>(w->instanceData);
}

void fillEntry(WindowHandle entry, const std::string& pattern) {
  // The limit is set before the text, so the field takes no more than kSearchPatternLength
  // characters.
  sendMessage(entry, MSG_EDIT_SETLIMIT, static_cast<MParam>(kSearchPatternLength), 0);
  EditText text{static_cast<std::uint8_t>(pattern.size()), pattern.c_str()};
  sendMessage(entry, MSG_EDIT_SETTEXT, reinterpret_cast<MParam>(&text), 0);
}

// The entry's text, cut to the pattern's length and upper-cased; false when
// it could not be fetched (no memory).
bool takeEntry(WindowHandle entry, std::string& pattern) {
  // The entry hands back a buffer it allocated; it is copied and then released here. Null means
  // the text could not be fetched.
  auto* text = reinterpret_cast<char*>(sendMessage(entry, MSG_EDIT_QUERYTEXT, 0, 0));
  if (text == nullptr) return false;
  std::string taken(text);
  startup::release(text);
  // The text is cut again, so the stored pattern never exceeds kSearchPatternLength.
  if (taken.size() > kSearchPatternLength) taken.resize(kSearchPatternLength);
  for (char& c : taken) c = static_cast<char>(upperCaseChar(static_cast<std::uint8_t>(c)));
  // The caller's pattern changes only on success; a failed fetch leaves the old one in place.
  pattern = taken;
  return true;
}

MResult findDialogProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CREATE:
      // Kept before the items are made: the entry is filled as it is created.
      windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      return defDialogProc(hwnd, msg, mp1, mp2);
    case MSG_CHILDCREATED:
      // MSG_CHILDCREATED comes as each item is made; only the search entry is filled.
      if (static_cast<std::int16_t>(mp1) == kSearchPatternEntryId) {
        if (const std::string* pattern = patternOf(hwnd)) fillEntry(windowFromId(hwnd, kSearchPatternEntryId), *pattern);
      }
      return 1;
    case MSG_CONTROL:
      // A failed fetch turns OK into Cancel, so the caller gets DID_CANCEL with its pattern
      // unchanged.
      if (lowSigned(mp1) == DID_OK) {
        std::string* pattern = patternOf(hwnd);
        const bool taken = pattern != nullptr && takeEntry(windowFromId(hwnd, kSearchPatternEntryId), *pattern);
        dismissDialog(hwnd, taken ? DID_OK : DID_CANCEL);
        return 1;
      }
      if (lowSigned(mp1) == DID_CANCEL) {
        dismissDialog(hwnd, DID_CANCEL);
        return 1;
      }
      return defDialogProc(hwnd, msg, mp1, mp2);
    case MSG_HELP:
      // The message is consumed whether or not help is enabled.
      if (helpEnabled()) showHelpContext(kFindHelp);
      return 1;
    case MSG_DESTROY:
      // Later messages can no longer reach the caller's string once the dialog ends.
      windowRecord(hwnd)->instanceData = nullptr;
      return defDialogProc(hwnd, msg, mp1, mp2);
    default: return defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int findDialog(WindowHandle owner, std::string& pattern) {
  // The caller's string is passed by address and is written while the modal dialog runs. Any
  // result other than DID_OK, including a failure to show the dialog, becomes DID_CANCEL.
  const int result = dialogBox(kDesktop, owner, findDialogProc, 0, kSearchPatternTemplate, reinterpret_cast<MParam>(&pattern));
  return result == DID_OK ? DID_OK : DID_CANCEL;
}

// One pattern for the whole program, made on first use. Every viewer reads and writes this string,
// so a pattern typed in one viewer is offered in the next.
std::string& viewerSearchPattern() {
  static std::string pattern;
  return pattern;
}

}  // namespace mivora::rud
