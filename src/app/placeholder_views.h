#pragma once
// Procedures of the view and control classes whose windows are still to come.
#include "cpmsrc/rud_types.h"

namespace mivora::app {

rud::MResult placeholderViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);
rud::MResult placeholderControlProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);

}  // namespace mivora::app
