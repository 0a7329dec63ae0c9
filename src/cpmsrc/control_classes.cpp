// The control classes' procedures in the class table.
#include "cpmsrc/controls.h"
#include "cpmsrc/window_table.h"

namespace mivora::rud {

namespace {

struct ControlClass {
  std::uint16_t id;
  WindowProc proc;
};

// The seven control classes that take their procedures here.
constexpr ControlClass kControlClasses[] = {
    {CLASS_BUTTON, pushButtonProc},   {CLASS_STATIC, staticTextProc},  {CLASS_ENTRY, entryFieldProc},
    {CLASS_LISTBOX, listBoxProc},     {CLASS_CHECKBOX, checkBoxProc},  {CLASS_SCROLLBAR, scrollBarProc},
    {CLASS_STATUSLINE, statusLineProc},
};

}  // namespace

// Each listed row gets CLASS_WINDOW as its superclass, so unhandled messages fall through to that
// class. Rows not listed keep what the class table gave them.
void installControlClasses() {
  for (const ControlClass& c : kControlClasses) setClassEntry(c.id, CLASS_WINDOW, c.proc);
}

}  // namespace mivora::rud
