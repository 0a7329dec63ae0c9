#pragma once
// Code page 437 and the terminal's character set.  The screen holds code page
// 437 bytes; the terminal shows Unicode (or the locale's own single-byte set),
// and typed characters come back the other way.
#include <array>
#include <cstdint>
#include <string>

namespace mivora::platform {

// The Unicode character each code page 437 byte shows as, with the display
// glyphs for 0x01-0x1F and 0x7F (0x00 shows as a blank).
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The code page 437 byte for a typed character, or -1 when it has none.  Only
// printable bytes are produced (0x20-0x7E, 0x80-0xFF): the glyphs of the
// control positions cannot be typed.
int cp437FromUnicode(char32_t c);

// Appends the UTF-8 form of c.
void appendUtf8(std::string& out, char32_t c);

// How each of the 256 cells' characters is written to the terminal.
using GlyphTable = std::array<std::string, 256>;

// UTF-8 glyphs for every byte.
GlyphTable utf8Glyphs();
// Glyphs for a terminal that cannot show Unicode: box, shade and arrow
// characters become ASCII look-alikes, other characters go through encode
// (which returns "" when the terminal's character set has no form for a
// Unicode character), accented letters fall back to their base letters and
// anything left becomes "?".
GlyphTable narrowGlyphs(std::string (*encode)(char32_t));

// The ASCII look-alike of a code page 437 byte, or 0 when it has none.
char asciiLookAlike(std::uint8_t ch);

}  // namespace mivora::platform
