#pragma once
// The record list of the summary view: the list box with type-ahead search.
// Letters typed into it go into a text of at most 15 characters, shown in
// the list's top border, and the first record whose main fields begin with
// it becomes current.
#include "cpmsrc/rud_types.h"

namespace mivora::app {

rud::MResult recordListProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);
// Empties the type-ahead text (a rebuilt or re-sorted list).
void clearTypeAhead(rud::WindowHandle list);

inline constexpr std::int16_t ID_TYPE_AHEAD = 435;
inline constexpr std::size_t kTypeAheadLimit = 15;

}  // namespace mivora::app
