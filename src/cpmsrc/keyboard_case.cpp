// The code page 437 case tables.
#include "cpmsrc/keyboard_case.h"

#include <array>
#include <utility>

namespace mivora::rud {

namespace {

// Upper-case forms of the characters from 0x80 up that have one.
constexpr std::pair<std::uint8_t, std::uint8_t> kUpperAbove7F[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 'A'},  {0x84, 0x8E}, {0x85, 'A'},  {0x86, 0x8F}, {0x87, 0x80},
    {0x88, 'E'},  {0x89, 'E'},  {0x8A, 'E'},  {0x8B, 'I'},  {0x8C, 'I'},  {0x8D, 'I'},  {0x91, 0x92},
    {0x93, 'O'},  {0x94, 0x99}, {0x95, 'O'},  {0x96, 'U'},  {0x97, 'U'},  {0xA0, 'A'},  {0xA1, 'I'},
    {0xA2, 'O'},  {0xA3, 'U'},  {0xA4, 0xA5},
};

// Letters that have both forms in the code page: lower, upper.
constexpr std::pair<std::uint8_t, std::uint8_t> kBothForms[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
};

using Table = std::array<std::uint8_t, 256>;

// Starts from the identity, then maps 'a'-'z' to 'A'-'Z', then lets each pair of kUpperAbove7F
// overwrite its byte. For example, 0x81 becomes 0x9A and 0x83 becomes 'A'.
constexpr Table makeUpper() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 'A');
  for (const auto& [from, to] : kUpperAbove7F) t[from] = to;
  return t;
}

// Only the pairs in kBothForms are reversed, so the lower-case form is not always the byte that
// was upper-cased. For example, 0x8E gives 0x84, but 'A' gives 'a', so
// lowerCaseChar(upperCaseChar(0x83)) is 'a', not 0x83.
constexpr Table makeLower() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 'a');
  for (const auto& [lower, upper] : kBothForms) t[upper] = lower;
  return t;
}

// Both tables are filled at compile time, so no lookup waits on set-up.
constexpr Table kUpper = makeUpper();
constexpr Table kLower = makeLower();

}  // namespace

// A uint8_t index runs from 0 to 255, so it always falls inside the 256-entry table.
std::uint8_t upperCaseChar(std::uint8_t c) { return kUpper[c]; }
std::uint8_t lowerCaseChar(std::uint8_t c) { return kLower[c]; }

}  // namespace mivora::rud
