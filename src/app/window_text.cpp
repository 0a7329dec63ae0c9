/*
 * Moves text in and out of entry fields by message: the queried text comes back as a buffer that
 * is copied into a std::string and then handed to startup::release, and a null answer gives no
 * value.
 */
#include "app/window_text.h"

#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "startup/memory.h"

namespace mivora::app {

std::optional<std::string> queryEntryText(rud::WindowHandle entry) {
  auto* typed = reinterpret_cast<char*>(rud::sendMessage(entry, rud::MSG_EDIT_QUERYTEXT, 0, 0));
  if (typed == nullptr) return std::nullopt;
  std::string text(typed);
  startup::release(typed);
  return text;
}

std::string entryText(rud::WindowHandle entry) { return queryEntryText(entry).value_or(std::string()); }

// The EditText points into text, so the pointer is only good while sendMessage runs.
void setEntryText(rud::WindowHandle entry, const std::string& text) {
  const rud::EditText edit{0, text.c_str()};
  rud::sendMessage(entry, rud::MSG_EDIT_SETTEXT, reinterpret_cast<rud::MParam>(&edit), 0);
}

}  // namespace mivora::app
