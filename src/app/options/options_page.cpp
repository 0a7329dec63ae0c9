/*
 * Runs every options dialog through one dialog procedure that forwards its messages to an
 * OptionsPage, and adds helpers that read and set the dialog's controls by item id. runOptionsPage
 * passes the page's address as the creation parameter. On create, the procedure stores that
 * address in the window record and then calls load. After that it sends OK to accept, closes on
 * Cancel, passes other control notices to control, maps help to the page's help topic and calls
 * closing on destroy. The page is held only by pointer, so it must stay alive while the dialog
 * runs.
 */
#include "app/options/options_page.h"

#include <algorithm>
#include <cctype>

#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "startup/memory.h"

namespace mivora::app::options {

namespace {

OptionsPage* pageOf(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<OptionsPage*>(w->instanceData);
}

rud::MResult optionsPageProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      // The pointer is stored before the default handling so pageOf can find it; load runs
      // afterwards, once the items exist.
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      if (OptionsPage* page = pageOf(hwnd); page != nullptr) page->load(hwnd);
      return r;
    }
    case rud::MSG_CONTROL: {
      OptionsPage* page = pageOf(hwnd);
      const std::int16_t id = rud::lowSigned(mp1);
      if (page == nullptr) return rud::defDialogProc(hwnd, msg, mp1, mp2);
      // OK dismisses the dialog only when accept returns true. Either way the notice is consumed,
      // so defDialogProc never sees OK.
      if (id == rud::DID_OK) {
        if (page->accept(hwnd)) rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      // Cancel closes without calling accept, so no option is written.
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      if (page->control(hwnd, id, rud::highSigned(mp1))) return 1;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_HELP:
      if (OptionsPage* page = pageOf(hwnd); page != nullptr) rud::showHelpContext(page->help());
      return 1;
    case rud::MSG_DESTROY:
      if (OptionsPage* page = pageOf(hwnd); page != nullptr) page->closing(hwnd);
      // closing runs before the pointer is cleared, and from then on pageOf returns null for any
      // later message.
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int runOptionsPage(rud::WindowHandle owner, std::int16_t templateId, OptionsPage& page) {
  return rud::dialogBox(rud::kDesktop, owner, optionsPageProc, 0, templateId, reinterpret_cast<rud::MParam>(&page));
}

std::string entryText(rud::WindowHandle dialog, std::int16_t id) {
  return app::entryText(rud::windowFromId(dialog, id));
}

void setEntryText(rud::WindowHandle dialog, std::int16_t id, std::string_view text, std::size_t limit) {
  const rud::WindowHandle entry = rud::windowFromId(dialog, id);
  // The limit is set on the entry before the text, and the text itself is also cut to the limit;
  // for example, limit 2 and "a.m." shows "a.".
  rud::sendMessage(entry, rud::MSG_EDIT_SETLIMIT, static_cast<rud::MParam>(limit), 0);
  app::setEntryText(entry, std::string(text.substr(0, limit)));
}

bool isChecked(rud::WindowHandle dialog, std::int16_t id) {
  return rud::sendMessage(rud::windowFromId(dialog, id), rud::MSG_BUTTON_QUERYCHECK, 0, 0) != 0;
}

void setChecked(rud::WindowHandle dialog, std::int16_t id, bool on) {
  rud::sendMessage(rud::windowFromId(dialog, id), rud::MSG_BUTTON_SETCHECK, on ? 1 : 0, 0);
}

void enableItem(rud::WindowHandle dialog, std::int16_t id, bool on) {
  rud::sendMessage(rud::windowFromId(dialog, id), rud::MSG_ENABLE, on ? 1 : 0, 0);
}

bool isEnabled(rud::WindowHandle dialog, std::int16_t id) {
  const rud::WindowRecord* w = rud::windowRecord(rud::windowFromId(dialog, id));
  // An item whose window record is missing counts as disabled.
  return w != nullptr && (w->style & rud::WS_DISABLED) == 0;
}

int checkedIndex(rud::WindowHandle dialog, std::span<const std::int16_t> ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // If several ids are checked, the first in ids wins.
    if (isChecked(dialog, ids[i])) return static_cast<int>(i);
  }
  return -1;
}

void focusItem(rud::WindowHandle dialog, std::int16_t id) { rud::setFocus(rud::windowFromId(dialog, id)); }

void showError(rud::WindowHandle dialog, std::string_view text) {
  rud::messageBox(rud::kDesktop, dialog, text, rud::getString(rud::STR_ERROR), 1, rud::MB_HAND | rud::MB_OK);
}

// The "~" hotkey marks are stripped so the label reads as it appears on screen, for example
// "~Lines" becomes "Lines". The label is then formatted with low and high into the range message.
void refuseValue(rud::WindowHandle dialog, std::string_view label, int low, int high, std::int16_t entry) {
  std::string plain;
  for (char c : label) {
    if (c != '~') plain += c;
  }
  const std::string lowText = std::to_string(low);
  const std::string highText = std::to_string(high);
  const std::string text = rud::formatString(rud::getString(rud::ERR_VALUE_RANGE), {plain, lowText, highText});
  showError(dialog, text);
  focusItem(dialog, entry);
}

int parseNumber(std::string_view text, int low, int high) {
  const auto blank = [](char c) { return c == ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // Text longer than five characters is refused before parsing, so the value is at most 99999 and
  // cannot overflow int.
  if (text.empty() || text.size() > 5) return -1;
  int value = 0;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return -1;
    value = value * 10 + (c - '0');
  }
  // Only digits pass, so a result is never negative and -1 cannot be mistaken for a value. For
  // example, " 12 " with 1..66 gives 12, while "12a" or "99" gives -1.
  return value < low || value > high ? -1 : value;
}

int numberFromEntry(rud::WindowHandle dialog, std::int16_t entry, std::string_view label, int low, int high) {
  const int value = parseNumber(entryText(dialog, entry), low, high);
  // The error box and the focus change happen here, so callers only need to return false on -1.
  if (value < 0) refuseValue(dialog, label, low, high, entry);
  return value;
}

}  // namespace mivora::app::options
