/*
 * Stores each written text once, in a fixed table of buckets. bucketOf picks the vector a text
 * belongs to, and insert and contains search only that vector, so equal texts always meet in the
 * same bucket.
 */
#include "link/disk_file_written_texts.h"

#include <algorithm>
#include <cstdint>

namespace mivora::link {

std::size_t WrittenTexts::bucketOf(std::string_view text) {
  std::uint16_t sum = 0;
  // The first character takes no part; the terminating NUL the sum once
  // started from adds nothing.
  for (std::size_t i = text.size(); i-- > 1;)
    sum = static_cast<std::uint16_t>(sum + (static_cast<unsigned char>(text[i]) << (2 * (i % 3))));
  // The sum wraps at 16 bits before the modulo. For example, in "ab" only 'b' counts: 98 shifted
  // left by 2 is 392, and 392 % 97 is 4.
  return sum % kBuckets;
}

bool WrittenTexts::contains(std::string_view text) const {
  const std::vector<std::string>& bucket = buckets_[bucketOf(text)];
  return std::find(bucket.begin(), bucket.end(), text) != bucket.end();
}

bool WrittenTexts::insert(std::string_view text) {
  std::vector<std::string>& bucket = buckets_[bucketOf(text)];
  if (std::find(bucket.begin(), bucket.end(), text) != bucket.end()) return false;
  bucket.emplace_back(text);
  return true;
}

void WrittenTexts::clear() {
  for (std::vector<std::string>& bucket : buckets_) bucket.clear();
}

}  // namespace mivora::link
