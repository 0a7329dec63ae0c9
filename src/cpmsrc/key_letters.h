#pragma once
// The letters of the keys by their scan codes, for keys that come without a
// character (Alt+letter) and for the hot keys of menu texts.  The table is the
// string table's key letters, "1234567890QWERTYUIOPASDFGHJKLZXCVBNM;", read
// by keyboard row: the rows sit apart among the scan codes, so "scan code
// minus 2" would read every letter after P wrongly.
#include <array>
#include <cstdint>
#include <string_view>

namespace mivora::rud {

inline constexpr std::string_view kKeyLetters = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM;";

// Where each run of letters sits among the scan codes.
struct KeyLetterRun {
  std::uint8_t firstScan;
  std::uint8_t firstLetter;  // index into kKeyLetters
  std::uint8_t count;
};
inline constexpr std::array<KeyLetterRun, 6> kKeyLetterRuns{{
    {0x02, 0, 10},   // 1..0
    {0x10, 10, 10},  // Q..P
    {0x1E, 20, 9},   // A..L
    {0x27, 36, 1},   // ;
    {0x2C, 29, 7},   // Z..M
    {0x78, 0, 10},   // Alt+1..Alt+0 as the keyboard reports them
}};

// The letter of a scan code, 0 if none.
constexpr std::uint8_t letterOfScan(std::uint8_t scan) {
  for (const KeyLetterRun& run : kKeyLetterRuns) {
    if (scan >= run.firstScan && scan < run.firstScan + run.count) {
      return static_cast<std::uint8_t>(kKeyLetters[run.firstLetter + (scan - run.firstScan)]);
    }
  }
  return 0;
}

// The scan code of a letter (either case), 0 if no key has it.
constexpr std::uint8_t scanOfLetter(std::uint8_t letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<std::uint8_t>(letter - 'a' + 'A');
  for (const KeyLetterRun& run : kKeyLetterRuns) {
    for (std::uint8_t i = 0; i < run.count; ++i) {
      if (static_cast<std::uint8_t>(kKeyLetters[run.firstLetter + i]) == letter) {
        return static_cast<std::uint8_t>(run.firstScan + i);
      }
    }
  }
  return 0;
}

// The letter a key code stands for when typed with Alt (from its scan
// code), 0 if none.
constexpr std::uint8_t altKeyLetter(std::uint16_t keyCode) { return letterOfScan(static_cast<std::uint8_t>(keyCode >> 8)); }

}  // namespace mivora::rud
