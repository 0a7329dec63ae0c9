#pragma once
// A fresh store, default options, an empty error slot and a fixed "today"
// (Monday 15 June 2026, 09:30) for every test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/engine.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::store::testing {

// Fields joined with TABs.
inline std::string fields(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view* part = parts.begin(); part != parts.end(); ++part) {
    if (part != parts.begin()) text += '\t';
    text.append(*part);
  }
  return text;
}

// The summary part of a line (without 0x0E and the handle).
inline std::string summaryOf(const std::string& line) { return line.substr(0, line.rfind('\x0E')); }

inline bool isNullLine(const std::string& line) { return line == nullLine(); }

using startup::failNextAllocations;

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() : scopedClock_(clock_) {
    settings::resetOptions();
    startup::resetErrors();
    startup::resetMemory();
    resetStore();
  }
  ~StoreTest() override {
    resetStore();
    startup::resetMemory();
    settings::resetOptions();
    startup::resetErrors();
  }

  // Adds a record to the current type; the line names it (null when refused).
  std::string add(const std::string& text, int* status = nullptr) {
    std::string line = nullLine();
    int result = updateRecord(line, text);
    if (status != nullptr) *status = result;
    return line;
  }

  // The texts of the visible records of the current type, first to last.
  std::vector<std::string> visibleTexts() {
    std::vector<std::string> texts;
    std::string line = nullLine();
    std::string text;
    while (nextRecord(line, &text) == ST_OK) texts.push_back(text);
    return texts;
  }

  std::uint16_t flagsOf(const std::string& line) {
    std::uint16_t flags = 0;
    getRecordFlags(line, flags);
    return flags;
  }

  platform::FakeClock clock_{{2026, 6, 15, 9, 30, 0, true}};

 private:
  platform::ScopedClock scopedClock_;
};

}  // namespace mivora::store::testing
