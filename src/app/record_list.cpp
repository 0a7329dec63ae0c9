/*
 * Adds type-ahead search to the summary view's list box, on top of its superclass.
 * MSG_CLASSCHANGED allocates a TypeAhead, stores it in the window record's userData and creates a
 * static child that shows the typed text; MSG_DESTROY frees it. Each MSG_CHAR goes to typeAheadKey
 * first, which edits the text, calls search to make the first matching record current through the
 * store, and refreshes the static. Keys it does not take fall through to the superclass.
 * clearTypeAhead lets the view empty the text from outside.
 */
#include "app/record_list.h"

#include <string>

#include "app/views.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/keyboard_case.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

// "?" on the slash key goes to the list as it is.
constexpr std::uint16_t kQuestionMarkKey = 0x353F;
constexpr std::uint8_t kNotPrintable = 0xFF;
// The type-ahead's place: column 2 of the list's top row.
constexpr int kTypeAheadColumn = 2;

struct TypeAhead {
  std::string text;  // the static shows this text
  rud::WindowHandle shown = rud::kNoWindow;
};

// Null when the window has no record.
TypeAhead* typeAheadOf(rud::WindowHandle list) {
  const rud::WindowRecord* w = rud::windowRecord(list);
  return w == nullptr ? nullptr : reinterpret_cast<TypeAhead*>(w->userData);
}

void show(TypeAhead& t) { setShownText(t.shown, t.text); }

// The first record whose main fields start with the text (letter case and
// accents aside) becomes current; false when there is none.
bool search(rud::WindowHandle list, const TypeAhead& t) {
  // An empty text moves the current row to 0 and counts as found, so backspacing to nothing goes
  // back to the top.
  if (t.text.empty()) {
    rud::sendMessage(list, rud::MSG_LIST_SETCURRENT, 0, 0);
    return true;
  }
  const ViewData* data = viewDataOf(rud::queryWindow(list, rud::QW_PARENT));
  if (data == nullptr) return false;
  // The store's selected type is shared state. The search switches to the view's type and puts the
  // previous one back before returning, whether or not a record was found.
  const std::uint16_t previous = store::currentTypeCode();
  store::selectType(typeOfFunction(data->function));
  store::SearchSpec request;
  request.options = store::SEARCH_IGNORE_CASE | store::SEARCH_PREFIX | store::SEARCH_MAIN_FIELDS;
  request.text = t.text;
  std::string line = store::nullLine();
  const bool found = store::findRecord(line, request) == store::ST_OK;
  store::selectType(previous);
  // The number findRecord leaves in the request becomes the list's current row; the line it fills
  // is not used here.
  if (found) rud::sendMessage(list, rud::MSG_LIST_SETCURRENT, static_cast<rud::MParam>(request.number), 0);
  return found;
}

// True when the key was the type-ahead's; false passes it to the list.
bool typeAheadKey(rud::WindowHandle list, TypeAhead& t, std::uint16_t key) {
  // Escape and space both empty the text. Escape is consumed, while space returns false so the
  // list still gets it.
  if (key == rud::KEY_ESC || key == rud::KEY_SPACE) {
    t.text.clear();
    show(t);
    return key == rud::KEY_ESC;
  }
  if (key == rud::KEY_BACKSPACE) {
    if (!t.text.empty()) t.text.pop_back();
    // The search result is not checked: a shorter prefix is taken as it is, and an emptied text
    // goes to row 0.
    search(list, t);
    show(t);
    return true;
  }
  if (key == kQuestionMarkKey) return false;
  const auto ch = static_cast<std::uint8_t>(key & 0xFF);
  // Control characters, DEL and kNotPrintable go to the list untouched.
  if (ch < 0x20 || ch == 0x7F || ch == kNotPrintable) return false;
  // Once 15 characters are typed, further characters beep and are consumed.
  if (t.text.size() >= kTypeAheadLimit) {
    rud::beep();
    return true;
  }
  // A character that leaves no match is removed again with a beep, so the text keeps matching some
  // record. For example, "SM" matches, typing q tries "SMQ", finds nothing and falls back to "SM".
  t.text += static_cast<char>(rud::upperCaseChar(ch));
  if (!search(list, t)) {
    rud::beep();
    t.text.pop_back();
  }
  show(t);
  return true;
}

void create(rud::WindowHandle list) {
  auto* t = new TypeAhead;
  rud::windowRecord(list)->userData = reinterpret_cast<std::intptr_t>(t);
  // The static is kTypeAheadLimit columns wide at column 2 of row 0, in the list's top border.
  t->shown = rud::createWindow(list, rud::CLASS_STATIC, ID_TYPE_AHEAD, rud::WS_VISIBLE, "",
                               rud::makeRect(kTypeAheadColumn, 0, static_cast<int>(kTypeAheadLimit), 0), 0,
                               rud::kInsertLast, 0);
}

void destroy(rud::WindowHandle list) {
  rud::WindowRecord* w = rud::windowRecord(list);
  delete reinterpret_cast<TypeAhead*>(w->userData);
  // Zeroed so that a later typeAheadOf does not reach the freed object.
  w->userData = 0;
}

}  // namespace

void clearTypeAhead(rud::WindowHandle list) {
  if (TypeAhead* t = typeAheadOf(list)) {
    t->text.clear();
    show(*t);
  }
}

rud::MResult recordListProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CLASSCHANGED:
      create(hwnd);
      return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
    case rud::MSG_DESTROY:
      destroy(hwnd);
      return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
    case rud::MSG_CHAR:
      // Returns 1 only for a key the type-ahead consumed.
      if (TypeAhead* t = typeAheadOf(hwnd); t != nullptr && typeAheadKey(hwnd, *t, rud::lowWord(mp2))) return 1;
      return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
    case rud::MSG_BUTTON1DBLCLK:
      // The double click first counts as a click on the row it hit.
      rud::callSuperclassProc(hwnd, rud::MSG_BUTTON1DOWN, mp1, mp2);
      rud::callSuperclassProc(hwnd, rud::MSG_BUTTON1UP, mp1, mp2);
      // After the synthesized click, the double click itself goes to the superclass.
      return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
    default: return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::app
