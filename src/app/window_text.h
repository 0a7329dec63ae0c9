#pragma once
// Changing what a control shows: the window system keeps the new text or
// visibility but repaints only what is marked, so these mark the control too.
#include <optional>
#include <string>
#include <string_view>

#include "cpmsrc/rud_types.h"
#include "cpmsrc/windows.h"

namespace mivora::app {

// The text is not copied: it must live as long as the control shows it.
inline void setShownText(rud::WindowHandle control, std::string_view text) {
  rud::setWindowText(control, text);
  rud::invalidateWindowTree(control);
}

inline void showControl(rud::WindowHandle control, bool show) {
  rud::showWindowTree(control, show);
  rud::invalidateWindowTree(control);
}

// An entry field's text; nothing when no memory was left for its copy.
std::optional<std::string> queryEntryText(rud::WindowHandle entry);
// The same, "" when it cannot be fetched; and setting it.
std::string entryText(rud::WindowHandle entry);
void setEntryText(rud::WindowHandle entry, const std::string& text);

}  // namespace mivora::app
