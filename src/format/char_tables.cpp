/*
 * Builds the code page 437 tables at compile time and looks characters up in them. The blank table
 * starts out mapping each character to itself; each listed unprintable range is then set to a
 * blank. The collation tables start out all zero, which means "the character itself". Each
 * accented range is set to its base letter, which the fold-case table also raises to upper case,
 * together with a-z.
 */
#include "format/char_tables.h"

namespace mivora::format {

namespace {

// Both ends are included.
struct CharRange {
  unsigned char first;
  unsigned char last;
};

// Characters the organizer cannot show.  TAB, CR and 0x15 are not among them.
constexpr CharRange kUnprintable[] = {
    {0x01, 0x08}, {0x0A, 0x0C}, {0x0E, 0x14}, {0x16, 0x1F}, {0x7F, 0x7F}, {0x98, 0x98}, {0x9E, 0x9E},
    {0xA9, 0xAA}, {0xB0, 0xB2}, {0xB4, 0xB4}, {0xBF, 0xC5}, {0xD5, 0xD7}, {0xD9, 0xE0}, {0xE2, 0xE5},
    {0xE7, 0xE7}, {0xE9, 0xE9}, {0xEB, 0xEC}, {0xEE, 0xF0}, {0xF2, 0xF4}, {0xF7, 0xF7}, {0xF9, 0xFA},
    {0xFC, 0xFC}, {0xFE, 0xFF},
};

struct Fold {
  unsigned char first;
  unsigned char last;
  char base;  // the base letter, case kept
};

// Accented letters and inverted punctuation folded onto their base character.
constexpr Fold kAccentFolds[] = {
    {0x80, 0x80, 'C'}, {0x81, 0x81, 'u'}, {0x82, 0x82, 'e'}, {0x83, 0x86, 'a'}, {0x87, 0x87, 'c'},
    {0x88, 0x8A, 'e'}, {0x8B, 0x8D, 'i'}, {0x8E, 0x8F, 'A'}, {0x90, 0x90, 'E'}, {0x91, 0x91, 'a'},
    {0x92, 0x92, 'A'}, {0x93, 0x95, 'o'}, {0x96, 0x97, 'u'}, {0x98, 0x98, 'y'}, {0x99, 0x99, 'O'},
    {0x9A, 0x9A, 'U'}, {0xA0, 0xA0, 'a'}, {0xA1, 0xA1, 'i'}, {0xA2, 0xA2, 'o'}, {0xA3, 0xA3, 'u'},
    {0xA4, 0xA4, 'n'}, {0xA5, 0xA5, 'N'}, {0xA8, 0xA8, '?'}, {0xAD, 0xAD, '!'}, {0xB5, 0xB5, 'A'},
    {0xB6, 0xB6, 'I'}, {0xB7, 0xB7, 'O'}, {0xB8, 0xB8, 'U'}, {0xB9, 0xB9, 'A'}, {0xBA, 0xBA, 'E'},
    {0xBB, 0xBB, 'I'}, {0xBC, 0xBC, 'O'}, {0xBD, 0xBD, 'U'}, {0xC6, 0xC6, 'A'}, {0xC7, 0xC7, 'E'},
    {0xC8, 0xC8, 'I'}, {0xC9, 0xC9, 'O'}, {0xCA, 0xCA, 'U'}, {0xCB, 0xCB, 'E'}, {0xCC, 0xCC, 'I'},
    {0xCD, 0xCD, 'A'}, {0xCE, 0xCE, 'a'}, {0xCF, 0xCF, 'O'}, {0xD0, 0xD0, 'o'}, {0xD1, 0xD1, 'I'},
    {0xD2, 0xD2, 'i'}, {0xE1, 0xE1, 's'},
};

// Only ASCII a-z are raised; any other byte, such as a '?' or '!' base, passes through unchanged.
constexpr unsigned char upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

constexpr CharTable buildBlankTable() {
  CharTable table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (CharRange range : kUnprintable)
    for (int c = range.first; c <= range.last; ++c) table[c] = ' ';
  return table;
}

// Example: a fold whose base is 'e' gives 'e' in table 0 and 'E' in table 1. Plain 'b' stays 0 in
// table 0 and becomes 'B' in table 1.
constexpr CharTable buildCollateTable(bool foldCase) {
  CharTable table{};
  for (Fold fold : kAccentFolds) {
    unsigned char base = static_cast<unsigned char>(fold.base);
    for (int c = fold.first; c <= fold.last; ++c) table[c] = foldCase ? upper(base) : base;
  }
  if (foldCase)
    for (int c = 'a'; c <= 'z'; ++c) table[c] = upper(static_cast<unsigned char>(c));
  return table;
}

}  // namespace

// constinit fills both tables during constant initialization, so code running in other files'
// static initializers already sees them complete.
constinit const CharTable blankTable = buildBlankTable();
constinit const CharTable collateTables[2] = {buildCollateTable(false), buildCollateTable(true)};

unsigned char blankChar(unsigned char c) { return blankTable[c]; }

bool blankUnprintable(std::span<char> text) {
  bool changed = false;
  for (char& ch : text) {
    unsigned char mapped = blankTable[static_cast<unsigned char>(ch)];
    if (mapped != static_cast<unsigned char>(ch)) {
      ch = static_cast<char>(mapped);
      changed = true;
    }
  }
  return changed;
}

unsigned char collateChar(unsigned char c, int table) {
  // Any table number other than kCollateKeepCase picks the fold-case table, so no number can index
  // past the array.
  unsigned char entry = collateTables[table == kCollateKeepCase ? 0 : 1][c];
  // A zero entry stands for the character itself: collateChar('b', 0) gives 'b'.
  return entry != 0 ? entry : c;
}

}  // namespace mivora::format
