// Window classes: one procedure each, derived from others by passing what they
// do not handle to their superclass.  Ids 0..19 are fixed, 20..44 are taken at
// run time (a modal dialog takes one for its dialog procedure).
#include <array>

#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/fatal_error.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/window_table.h"

namespace mivora::rud {

using detail::state;

namespace {

// Procedure for the desktop and root rows. The root row names itself as its superclass, so a
// superclass call that reaches the root keeps landing here and ends with 0.
MResult answerZero(WindowHandle, MessageId, MParam, MParam) { return 0; }

struct StaticClass {
  std::uint16_t id;
  std::uint16_t superclass;
  WindowProc proc;
};

// The classes present at start.  Frames, controls and menus install their
// procedures over these rows when their parts start.
constexpr std::array<StaticClass, 17> kStaticClasses{{
    {CLASS_DESKTOP, CLASS_WINDOW, answerZero},
    {CLASS_FRAME, CLASS_WINDOW, nullptr},
    {CLASS_ROOT, CLASS_ROOT, answerZero},
    {CLASS_BUTTON, CLASS_WINDOW, nullptr},
    {CLASS_WINDOW, CLASS_ROOT, defWindowProc},
    {CLASS_STATIC, CLASS_WINDOW, nullptr},
    {CLASS_ENTRY, CLASS_WINDOW, nullptr},
    {CLASS_LISTBOX, CLASS_WINDOW, nullptr},
    {CLASS_CHECKBOX, CLASS_WINDOW, nullptr},
    {CLASS_SCROLLBAR, CLASS_WINDOW, nullptr},
    {CLASS_CLOSEBOX, CLASS_WINDOW, nullptr},
    {CLASS_HELPBOX, CLASS_WINDOW, nullptr},
    {CLASS_TITLE, CLASS_WINDOW, nullptr},
    {CLASS_FRAMECONTROL, CLASS_WINDOW, nullptr},
    {CLASS_MENUBAR, CLASS_WINDOW, nullptr},
    {CLASS_STATUSLINE, CLASS_WINDOW, nullptr},
    {CLASS_PULLDOWN, CLASS_WINDOW, nullptr},
}};

}  // namespace

// Filling with empty entries first clears every dynamic row, so registerClass finds them all free.
// Execution starts at the root, the top of every chain.
void initClassTable() {
  auto& s = state();
  s.classes.fill(ClassEntry{});
  for (const StaticClass& row : kStaticClasses) s.classes[row.id] = {row.superclass, row.proc};
  s.classesInUse = 0;
  s.classesHighWater = 0;
  s.classNowExecuting = CLASS_ROOT;
}

// Scans only ids from kFirstDynamicClass upward. Static rows whose procedure is still null are
// therefore never handed out, even though they look free.
std::uint16_t registerClass(std::uint16_t superclass, WindowProc proc) {
  auto& s = state();
  for (std::uint16_t id = kFirstDynamicClass; id < kClassCount; ++id) {
    // A row counts as taken only by its non-null procedure. Registering with a null procedure
    // leaves the id free to be returned again.
    if (s.classes[id].proc != nullptr) continue;
    s.classes[id] = {superclass, proc};
    // Taking the final id raises FE_LAST_CLASS_TAKEN after the row is written, so the table never
    // fills completely without a fatal error.
    if (id == kClassCount - 1) fatalError(FE_LAST_CLASS_TAKEN);
    ++s.classesInUse;
    if (s.classesInUse > s.classesHighWater) s.classesHighWater = s.classesInUse;
    return id;
  }
  // This is reached only when every dynamic id holds a procedure. The 0 after it is returned only
  // if fatalError comes back.
  fatalError(FE_NO_FREE_CLASS);
  return 0;
}

void unregisterClass(std::uint16_t classId) {
  auto& s = state();
  if (classId >= kClassCount) {
    fatalError(FE_BAD_CLASS_ID);
    return;
  }
  // The count drops only for a dynamic id that was in use. Clearing a static row, or one already
  // free, leaves classesInUse alone.
  if (classId >= kFirstDynamicClass && s.classes[classId].proc != nullptr) --s.classesInUse;
  s.classes[classId] = ClassEntry{};
}

// Returns the procedure the row held before, so a caller can keep it and chain to it. The use
// count is not touched.
WindowProc setClassEntry(std::uint16_t classId, std::uint16_t superclass, WindowProc proc) {
  auto& s = state();
  if (classId >= kClassCount) {
    fatalError(FE_BAD_CLASS_ID);
    return nullptr;
  }
  const WindowProc previous = s.classes[classId].proc;
  s.classes[classId] = {superclass, proc};
  return previous;
}

const ClassEntry* classEntry(std::uint16_t classId) {
  if (classId >= kClassCount) {
    fatalError(FE_BAD_CLASS_ID);
    return nullptr;
  }
  return &state().classes[classId];
}

int classesInUse() { return state().classesInUse; }
int classesHighWater() { return state().classesHighWater; }

// Example: a button against CLASS_ROOT goes BUTTON, then WINDOW, then ROOT. The equality test
// comes before the root test, so asking for the root itself gives true.
bool isClassDerived(std::uint16_t classId, std::uint16_t base) {
  // The chain is walked at most once around the table, so a loop made by a
  // bad registration cannot hang the program.
  std::uint16_t c = classId;
  for (int steps = 0; steps <= kClassCount; ++steps) {
    if (c == base) return true;
    if (c == CLASS_ROOT || c >= kClassCount) return false;
    c = state().classes[c].superclass;
  }
  return false;
}

// Returns 0 on success and 1 on failure. The new class must name the window's current class as its
// superclass, so a window moves down one level at a time.
int subclassWindow(WindowHandle hwnd, std::uint16_t newClass) {
  WindowRecord* w = windowRecord(hwnd);
  const ClassEntry* entry = classEntry(newClass);
  if (w == nullptr || entry == nullptr || entry->superclass != w->classId) return 1;
  w->classId = newClass;
  sendMessage(hwnd, MSG_CLASSCHANGED, 0, 0);
  return 0;
}

// Runs the superclass of the class now executing and makes that superclass current for the call.
// Nested superclass calls therefore climb one level each. The old value is restored afterwards.
MResult callSuperclassProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  auto& s = state();
  const std::uint16_t current = s.classNowExecuting;
  if (current >= kClassCount) return 0;
  const std::uint16_t super = s.classes[current].superclass;
  // An empty superclass row answers 0 instead of being called.
  if (super >= kClassCount) return 0;
  s.classNowExecuting = super;
  const WindowProc proc = s.classes[super].proc;
  const MResult result = proc != nullptr ? proc(hwnd, msg, mp1, mp2) : 0;
  s.classNowExecuting = current;
  return result;
}

std::uint16_t classNowExecuting() { return state().classNowExecuting; }

}  // namespace mivora::rud
