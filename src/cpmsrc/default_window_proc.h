#pragma once
// The procedure of CLASS_WINDOW, in which every class ends: template
// children, focus routing, mouse forwarding and the default drag, and all
// keyboard navigation (tab order, groups, mnemonics, accelerators, menu keys,
// Esc and Enter, help and the special keys).
#include <cstdint>
#include <string_view>

#include "cpmsrc/rud_types.h"

namespace mivora::rud {

MResult defWindowProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);

// The revision text the version box shows.
std::string_view windowSystemRevision();

}  // namespace mivora::rud
