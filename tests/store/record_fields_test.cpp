#include "store/record_fields.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mivora::store {
namespace {

// The fields as a plain walk over the text finds them.
std::vector<std::string_view> fieldsByWalk(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t at = 0;; ++at) {
    if (at == text.size() || text[at] == kFieldSeparator) {
      fields.push_back(text.substr(start, at - start));
      if (at == text.size() || static_cast<int>(fields.size()) == kMaxFields) break;
      start = at + 1;
    }
  }
  return fields;
}

void expectSplitAsWalked(std::string_view text) {
  Fields fields = splitFields(text);
  std::vector<std::string_view> expected = fieldsByWalk(text);
  ASSERT_EQ(fields.count, static_cast<int>(expected.size())) << text;
  for (int i = 0; i < fields.count; ++i) {
    EXPECT_EQ(fields[i].data(), expected[i].data()) << "field " << i << " of " << text;
    EXPECT_EQ(fields[i].size(), expected[i].size()) << "field " << i << " of " << text;
  }
  for (int i = fields.count; i < kMaxFields; ++i) EXPECT_TRUE(fields[i].empty());
}

// TABs are found a word at a time: the cases put them at word ends, in
// runs longer than a word, past the last kept field, and next to bytes that
// differ from a TAB in one bit.
TEST(SplitFields, CutsAtEveryTabAsAWalkDoes) {
  const std::vector<std::string> texts = {
      "",
      "\t",
      "one field",
      "2026-06-15\t07:00\t08:00\t\tTalk\t\t\t\t0000",
      "1234567\t1234567\t",
      "12345678\t",
      std::string(20, '\t'),
      std::string(kMaxFields - 1, '\t') + "last field kept whole",
      std::string(kMaxFields, '\t') + "ignored\tand this",
      "\x08\x0B\x01\x89\t\x88\x09\x19",
      std::string("a\0b\tc\0", 6),
  };
  for (const std::string& text : texts) expectSplitAsWalked(text);

  std::mt19937 random(3);
  const char alphabet[] = {'\t', '\t', '\t', 'a', ' ', '\r', '\0', '\x89', '\x08', '\x0B'};
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 70, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    expectSplitAsWalked(text);
  }
}

}  // namespace
}  // namespace mivora::store
