#pragma once
// The texts already written to a data file during a reception, so that the
// occurrences of one repeat, which all resolve to the same definition, are
// written once.  A table of 97 buckets keyed by a sum over the text's bytes.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::link {

class WrittenTexts {
 public:
  static constexpr std::size_t kBuckets = 97;

  // The bucket of text: the 16-bit sum of each byte after the first shifted
  // left by twice its position modulo 3, modulo 97.
  static std::size_t bucketOf(std::string_view text);

  // Notes text as written; false when an identical text was written before.
  bool insert(std::string_view text);
  bool contains(std::string_view text) const;
  void clear();

 private:
  std::array<std::vector<std::string>, kBuckets> buckets_;
};

}  // namespace mivora::link
