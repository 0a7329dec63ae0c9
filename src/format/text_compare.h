#pragma once
// Comparing and searching texts through a collation table, so that sorting,
// finding and duplicate checks all agree on what counts as the same letter.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "format/char_tables.h"

namespace mivora::format {

// collateChar(a) - collateChar(b), both as unsigned bytes.
int compareChars(unsigned char a, unsigned char b, int table);

// Compares at most n characters, walking while a has not ended (the end of a
// view or a NUL counts as its end; b reads as NUL past its end).  The result is
// compareChars of the pair where the walk stopped: the first pair that differs,
// the n-th pair, or a's end against b's character there.  0 when n is 0.
int compareText(std::string_view a, std::string_view b, std::size_t n, int table);

// Where pattern first occurs in text when both are read through the table.
// An empty pattern is found at 0.
std::optional<std::size_t> findText(std::string_view text, std::string_view pattern, int table);

// Removes every run of carriage returns that ends a field: the CRs right before
// a TAB or at the end of the text.  CRs inside a field stay.
void trimFieldEnds(std::string& text);

}  // namespace mivora::format
