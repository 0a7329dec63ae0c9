/*
 * Converts between the code page 437 bytes the screen holds and what the terminal shows or sends.
 * kCp437ToUnicode is the single source for both directions: utf8Glyphs encodes each entry as
 * UTF-8, and narrowGlyphs swaps in the locale's encoding or ASCII look-alikes from kLookAlikes.
 * cp437FromUnicode searches a sorted reverse copy built lazily from the same table, then a short
 * list of typed aliases. Look-alikes and glyph tables are indexed directly by cell byte.
 */
#include "platform/terminal_charset.h"

#include <algorithm>
#include <utility>

namespace mivora::platform {

// Indexed by code page 437 byte; every other table in this file derives from it, and 0x00 holds a
// blank.
const std::array<char32_t, 256> kCp437ToUnicode = {
    // 0x00-0x1F: the PC's display glyphs for the control positions.
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20-0x7F: ASCII, with the house glyph for 0x7F.
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80-0xFF
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

namespace {

// Characters that keyboards and input methods produce for a code page 437
// character under another name (Greek letters versus their symbol twins).
constexpr std::pair<char32_t, std::uint8_t> kTypedAliases[] = {
    {U'β', 0xE1},  // sharp s doubles as beta
    {U'μ', 0xE6},  // Greek mu for the micro sign
    {U'Ω', 0xEA},  // ohm sign
    {U'∑', 0xE4},  // n-ary sum
    {U'∈', 0xEE},  // element of
};

// One printable byte together with the Unicode character it shows as.
struct ReverseEntry {
  char32_t unicode;
  std::uint8_t cp437;
};

// Printable bytes sorted by Unicode value, for typed characters.
const std::array<ReverseEntry, 223>& reverseTable() {
  // Built on first use and kept; C++ runs this static's initialisation once even when several
  // threads call at the same time.
  static const auto table = [] {
    // 223 entries: the 224 bytes 0x20-0xFF less 0x7F, so the loop fills every slot exactly.
    std::array<ReverseEntry, 223> t{};
    std::size_t n = 0;
    for (int b = 0x20; b <= 0xFF; ++b) {
      // 0x7F's house glyph is a control position's display glyph, which cannot be typed.
      if (b == 0x7F) continue;
      t[n++] = {kCp437ToUnicode[b], static_cast<std::uint8_t>(b)};
    }
    // Sorted by Unicode value so that cp437FromUnicode can binary-search it.
    std::sort(t.begin(), t.end(), [](const ReverseEntry& a, const ReverseEntry& b) { return a.unicode < b.unicode; });
    return t;
  }();
  return table;
}

// ASCII look-alikes, by code page 437 byte.
struct LookAlike {
  std::uint8_t ch;
  char ascii;
};
// Searched linearly; bytes absent here, such as 0x91 or 0xE0, have no look-alike and end up as ?
// on a narrow terminal unless encode finds them a form.
constexpr LookAlike kLookAlikes[] = {
    {0x01, 'o'}, {0x02, 'o'}, {0x03, '*'}, {0x04, '*'}, {0x05, '*'}, {0x06, '*'}, {0x07, 'o'}, {0x08, 'o'},
    {0x09, 'o'}, {0x0A, 'o'}, {0x0B, '*'}, {0x0C, '*'}, {0x0D, '*'}, {0x0E, '*'}, {0x0F, '*'}, {0x10, '>'},
    {0x11, '<'}, {0x12, '|'}, {0x13, '!'}, {0x14, 'P'}, {0x15, 'S'}, {0x16, '-'}, {0x17, '|'}, {0x18, '^'},
    {0x19, 'v'}, {0x1A, '>'}, {0x1B, '<'}, {0x1C, 'L'}, {0x1D, '-'}, {0x1E, '^'}, {0x1F, 'v'}, {0x7F, '^'},
    // Accented letters keep their base letters.
    {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'}, {0x87, 'c'},
    {0x88, 'e'}, {0x89, 'e'}, {0x8A, 'e'}, {0x8B, 'i'}, {0x8C, 'i'}, {0x8D, 'i'}, {0x8E, 'A'}, {0x8F, 'A'},
    {0x90, 'E'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'}, {0x96, 'u'}, {0x97, 'u'}, {0x98, 'y'}, {0x99, 'O'},
    {0x9A, 'U'}, {0x9B, 'c'}, {0x9C, 'L'}, {0x9D, 'Y'}, {0x9F, 'f'}, {0xA0, 'a'}, {0xA1, 'i'}, {0xA2, 'o'},
    {0xA3, 'u'}, {0xA4, 'n'}, {0xA5, 'N'}, {0xA6, 'a'}, {0xA7, 'o'}, {0xA8, '?'}, {0xA9, '-'}, {0xAA, '-'},
    {0xAD, '!'}, {0xAE, '<'}, {0xAF, '>'},
    // Shades and blocks.
    {0xB0, ' '}, {0xB1, ':'}, {0xB2, '#'}, {0xDB, '#'}, {0xDC, '_'}, {0xDD, '|'}, {0xDE, '|'}, {0xDF, '-'},
    {0xFE, '#'},
    // Lines: sides, horizontal lines, then corners and junctions.
    {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '='},
    {0xB4, '+'}, {0xB5, '+'}, {0xB6, '+'}, {0xB7, '+'}, {0xB8, '+'}, {0xB9, '+'}, {0xBB, '+'}, {0xBC, '+'},
    {0xBD, '+'}, {0xBE, '+'}, {0xBF, '+'}, {0xC0, '+'}, {0xC1, '+'}, {0xC2, '+'}, {0xC3, '+'}, {0xC5, '+'},
    {0xC6, '+'}, {0xC7, '+'}, {0xC8, '+'}, {0xC9, '+'}, {0xCA, '+'}, {0xCB, '+'}, {0xCC, '+'}, {0xCE, '+'},
    {0xCF, '+'}, {0xD0, '+'}, {0xD1, '+'}, {0xD2, '+'}, {0xD3, '+'}, {0xD4, '+'}, {0xD5, '+'}, {0xD6, '+'},
    {0xD7, '+'}, {0xD8, '+'}, {0xD9, '+'}, {0xDA, '+'},
    // Symbols.
    {0xE1, 'B'}, {0xE6, 'u'}, {0xF0, '='}, {0xF1, '+'}, {0xF2, '>'}, {0xF3, '<'}, {0xF6, '/'}, {0xF7, '~'},
    {0xF8, 'o'}, {0xF9, '.'}, {0xFA, '.'}, {0xFB, 'v'}, {0xFC, 'n'}, {0xFD, '2'}, {0xFF, ' '},
};

// Box, shade and arrow characters always take their look-alike on a narrow
// terminal, even where the locale's set could show them, so the frames stay
// in one style.
bool isDrawingChar(std::uint8_t ch) {
  // 0xB0-0xDF covers the shades, box lines and half blocks; 0xFE is the small square.
  return ch < 0x20 || ch == 0x7F || (ch >= 0xB0 && ch <= 0xDF) || ch == 0xFE;
}

}  // namespace

int cp437FromUnicode(char32_t c) {
  // Printable ASCII maps to itself without a search.
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  const auto& table = reverseTable();
  auto it = std::lower_bound(table.begin(), table.end(), c,
                             [](const ReverseEntry& e, char32_t v) { return e.unicode < v; });
  // For example U+00E9 (é) finds 0x82.
  if (it != table.end() && it->unicode == c) return it->cp437;
  // Aliases are tried only after an exact table match fails.
  for (const auto& [unicode, cp437] : kTypedAliases) {
    if (unicode == c) return cp437;
  }
  return -1;
}

// For example é, U+00E9, takes the two-byte branch: 0xC0|(0xE9>>6) gives 0xC3, then
// 0x80|(0xE9&0x3F) gives 0xA9.
void appendUtf8(std::string& out, char32_t c) {
  auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

char asciiLookAlike(std::uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
  // 0x00 shows as a blank, matching kCp437ToUnicode.
  if (ch == 0x00) return ' ';
  for (const auto& l : kLookAlikes) {
    if (l.ch == ch) return l.ascii;
  }
  // 0 means no look-alike; narrowGlyphs turns it into ?.
  return 0;
}

GlyphTable utf8Glyphs() {
  GlyphTable t;
  // Control positions get their display glyphs too, and 0x00 becomes a space.
  for (int b = 0; b < 256; ++b) appendUtf8(t[b], kCp437ToUnicode[b]);
  return t;
}

GlyphTable narrowGlyphs(std::string (*encode)(char32_t)) {
  GlyphTable t;
  for (int b = 0; b < 256; ++b) {
    const auto ch = static_cast<std::uint8_t>(b);
    const char lookAlike = asciiLookAlike(ch);
    // Only high, non-drawing bytes go through encode; with a Latin-1 locale 0x82 gets that
    // locale's byte for é, while with encode null it falls to its look-alike e.
    if (b >= 0x80 && !isDrawingChar(ch) && encode != nullptr) t[b] = encode(kCp437ToUnicode[b]);
    // Covers encode failing or absent and every byte below 0x80: printable ASCII is its own
    // look-alike, and control positions take theirs.
    if (t[b].empty()) t[b] = std::string(1, lookAlike != 0 ? lookAlike : '?');
  }
  return t;
}

}  // namespace mivora::platform
