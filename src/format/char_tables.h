#pragma once
// The code page 437 character tables: which characters the organizer cannot
// show, and how accented letters (and, in table 1, lower-case letters) fold
// onto their base letters for sorting and searching.
#include <array>
#include <cstdint>
#include <span>

namespace mivora::format {

using CharTable = std::array<unsigned char, 256>;

// Collation tables: 0 folds accents and keeps case, 1 folds accents and case.
inline constexpr int kCollateKeepCase = 0;
inline constexpr int kCollateFoldCase = 1;

// Maps every character to itself, or to a blank when the organizer cannot show it.
extern const CharTable blankTable;
// The two collation tables; an entry of 0 stands for the character itself.
extern const CharTable collateTables[2];

// The blankTable entry of c.
unsigned char blankChar(unsigned char c);
// Replaces every character through blankTable; true when one was changed.
bool blankUnprintable(std::span<char> text);

// c through collation table |table| (0 keeps case, any other value folds it).
unsigned char collateChar(unsigned char c, int table);

}  // namespace mivora::format
