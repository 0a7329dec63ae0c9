// Status line: one row in the menu colours holding either a text of its
// own or a text of the string table, with '~' hot letters.
#include <algorithm>
#include <new>
#include <string>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/control_common.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using namespace control;

namespace {

constexpr std::size_t kStatusTextMax = 80;

enum class StatusKind { OwnText = 0, StringId = 1 };

// Each status line window owns one StatusLine as its instanceData, from MSG_CREATE to MSG_DESTROY;
// kind decides which of the two query functions answers.
struct StatusLine {
  StatusKind kind = StatusKind::OwnText;
  int stringId = 0;
  std::string text;
};

// Gives null for a handle not in use, for a class not derived from CLASS_STATUSLINE, and for a
// line whose MSG_CREATE allocation failed, so every caller checks before use.
StatusLine* statusOf(WindowHandle hwnd) {
  const WindowRecord* w = windowRecord(hwnd);
  if (w == nullptr || !isWindowInUse(hwnd) || !isClassDerived(w->classId, CLASS_STATUSLINE)) return nullptr;
  return static_cast<StatusLine*>(w->instanceData);
}

// Cuts the text to kStatusTextMax characters: a 100-character text keeps its first 80, a
// 20-character one is kept whole.
void storeText(StatusLine& s, std::string_view text) {
  s.text.assign(text.substr(0, std::min(text.size(), kStatusTextMax)));
}

// The row is cleared across xExtent + 1 columns first, so a shorter new text leaves nothing of the
// old one.
void paintStatus(WindowHandle hwnd, const StatusLine& s) {
  const Rect& r = record(hwnd).rect;
  const std::uint8_t attr = roleAttribute(ROLE_MENU);
  clearLine(r.x, r.y, r.xExtent + 1, attr);
  std::string_view text = s.text;
  // The text starts in column 1 and stays inside the row.
  while (!text.empty() && shownLength(text) > r.xExtent) text.remove_suffix(1);
  drawHotText(r.x + 1, r.y, text, attr, roleAttribute(ROLE_MENU_HOT), false);
}

}  // namespace

void setStatusText(WindowHandle hwnd, std::string_view text) {
  StatusLine* s = statusOf(hwnd);
  if (s == nullptr) return;
  s->kind = StatusKind::OwnText;
  s->stringId = 0;
  storeText(*s, text);
  invalidate(hwnd);
}

// The table text is copied into the line now, cut to 80 characters like an own text.
void setStatusId(WindowHandle hwnd, int stringId) {
  StatusLine* s = statusOf(hwnd);
  if (s == nullptr) return;
  s->kind = StatusKind::StringId;
  s->stringId = stringId;
  storeText(*s, getString(stringId));
  invalidate(hwnd);
}

// The view points into the line's own string and stays valid only until the next set call or the
// window's destruction.
std::optional<std::string_view> queryStatusText(WindowHandle hwnd) {
  const StatusLine* s = statusOf(hwnd);
  if (s == nullptr || s->kind != StatusKind::OwnText) return std::nullopt;
  return std::string_view(s->text);
}

int queryStatusId(WindowHandle hwnd) {
  const StatusLine* s = statusOf(hwnd);
  return s != nullptr && s->kind == StatusKind::StringId ? s->stringId : 0;
}

MResult statusLineProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CREATE: {
      // With nothrow a failed allocation leaves instanceData null, so creation still goes on, but
      // the line paints nothing and ignores set calls.
      auto* s = new (std::nothrow) StatusLine;
      if (s != nullptr) storeText(*s, record(hwnd).textView());
      record(hwnd).instanceData = s;
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    }
    case MSG_DESTROY:
      // delete of a null pointer does nothing, which covers a failed allocation; clearing
      // instanceData keeps statusOf from reaching freed memory.
      delete statusOf(hwnd);
      record(hwnd).instanceData = nullptr;
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    case MSG_PAINT:
      if (const StatusLine* s = statusOf(hwnd)) paintStatus(hwnd, *s);
      return 0;
    // Only marks the line for repainting: the stored text is not read again from the string table.
    case MSG_STATUS_REFRESH: invalidate(hwnd); return 1;
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::rud
