#pragma once
// Letter case in code page 437, for mnemonics, menu hot keys and case-blind
// searches of the window system.  Accented lower-case letters without an
// upper-case form in the code page go to their plain capital.
#include <cstdint>

namespace mivora::rud {

// The upper-case form of c; every byte without one maps to itself.
std::uint8_t upperCaseChar(std::uint8_t c);
// The lower-case form of c, for the letters that have both forms.
std::uint8_t lowerCaseChar(std::uint8_t c);

}  // namespace mivora::rud
