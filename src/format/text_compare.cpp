#include "format/text_compare.h"

#include <algorithm>

namespace mivora::format {

namespace {
constexpr char kTab = '\t';
constexpr char kCarriageReturn = '\r';
}  // namespace

int compareChars(unsigned char a, unsigned char b, int table) {
  return static_cast<int>(collateChar(a, table)) - static_cast<int>(collateChar(b, table));
}

int compareText(std::string_view a, std::string_view b, std::size_t n, int table) {
  if (n == 0) return 0;
  for (std::size_t i = 0;; ++i) {
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    int difference = compareChars(ca, cb, table);
    if (difference != 0 || ca == 0 || i + 1 == n) return difference;
  }
}

std::optional<std::size_t> findText(std::string_view text, std::string_view pattern, int table) {
  // Compared in place rather than through copies, so that texts of any length
  // are searched whole.
  auto same = [table](char x, char y) {
    return collateChar(static_cast<unsigned char>(x), table) == collateChar(static_cast<unsigned char>(y), table);
  };
  auto found = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), same);
  if (found == text.end() && !pattern.empty()) return std::nullopt;
  return static_cast<std::size_t>(found - text.begin());
}

void trimFieldEnds(std::string& text) {
  // Everything before the first CR stays as it is (most texts have none).
  std::size_t out = text.find(kCarriageReturn);
  if (out == std::string::npos) return;
  std::size_t pendingCrs = 0;  // CRs read but not yet known to lie inside a field
  for (char ch : std::string_view(text).substr(out)) {
    if (ch == kCarriageReturn) {
      ++pendingCrs;
      continue;
    }
    if (ch != kTab) {
      for (; pendingCrs > 0; --pendingCrs) text[out++] = kCarriageReturn;
    }
    pendingCrs = 0;
    text[out++] = ch;
  }
  text.resize(out);
}

}  // namespace mivora::format
