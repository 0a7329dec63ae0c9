#include "store/record_fields.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mivora::store {

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;

// The high bit of every byte of word that is a TAB, and no other bit (the
// sum of a byte's low seven bits and 0x7F never carries into the next byte).
std::uint64_t tabBits(std::uint64_t word) {
  std::uint64_t x = word ^ (kEveryByte * static_cast<unsigned char>(kFieldSeparator));
  return ~(((x & kLowBits) + kLowBits) | x | kLowBits);
}

std::uint64_t loadWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

}  // namespace

Fields splitFields(std::string_view text) {
  Fields fields;
  fields.text = text;
  // A text's TABs are found a word at a time and noted first, then cut at:
  // records have many short fields, and a test per character mispredicts at
  // the end of every field.  A word rarely holds more than four TABs; those
  // four are noted without a test each.
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  constexpr int kUnrolled = 4;
  std::uint32_t tabs[kMaxFields + kUnrolled + kWord];
  int found = 0;
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t base = 0;
  for (; base + kWord <= size && found < kMaxFields; base += kWord) {
    std::uint64_t bits = tabBits(loadWord(data + base));
    if (bits == 0) continue;
    // The marks stand one to a byte: a multiplication adds them up in the
    // top byte (without a population count instruction on every machine).
    int count = static_cast<int>(((bits >> 7) * kEveryByte) >> 56);
    for (int k = 0; k < kUnrolled; ++k) {
      // Past the last TAB the bit searched for is the top one: a slot
      // written beyond count is never read.
      tabs[found + k] = static_cast<std::uint32_t>(base + std::countr_zero(bits | (1ULL << 63)) / 8);
      bits &= bits - 1;
    }
    for (int k = kUnrolled; k < count; ++k) {
      tabs[found + k] = static_cast<std::uint32_t>(base + std::countr_zero(bits) / 8);
      bits &= bits - 1;
    }
    found += count;
  }
  for (; base < size && found < kMaxFields; ++base)
    if (data[base] == kFieldSeparator) tabs[found++] = static_cast<std::uint32_t>(base);

  // The fields end at the TABs; whatever follows the last kept field's TAB
  // is ignored.
  std::size_t start = 0;
  int cuts = std::min(found, kMaxFields);
  for (int i = 0; i < cuts; ++i) {
    fields.field[i] = std::string_view(data + start, tabs[i] - start);
    start = tabs[i] + 1;
  }
  fields.count = cuts;
  if (cuts < kMaxFields) fields.field[fields.count++] = std::string_view(data + start, size - start);
  return fields;
}

std::uint32_t hexValue(std::string_view text) {
  constexpr std::size_t kMaxDigits = 8;
  std::uint32_t value = 0;
  for (char c : text.substr(0, kMaxDigits)) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
    if (digit < 0) break;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::string_view firstLine(std::string_view field) { return field.substr(0, field.find(kLineBreak)); }

}  // namespace mivora::store
