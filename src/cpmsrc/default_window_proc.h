#pragma once
// The procedure of CLASS_WINDOW, in which every class ends.
#include "cpmsrc/rud_types.h"

namespace mivora::rud {

MResult defWindowProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);

}  // namespace mivora::rud
