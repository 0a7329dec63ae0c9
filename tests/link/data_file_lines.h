#pragma once
// The record lines of a data file in a form tests compare: type number,
// attribute byte and text, sorted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "files/data_file.h"

namespace mivora::link::testing {

inline std::vector<std::string> recordLines(const std::string& path) {
  std::vector<std::string> lines;
  std::unique_ptr<files::DataFile> file = files::DataFile::open(path);
  EXPECT_NE(file, nullptr) << path;
  if (!file) return lines;
  files::RecordLine line;
  for (int status = file->readRecordLine(line); status != files::LINE_END; status = file->readRecordLine(line)) {
    if (status != files::LINE_RECORD) continue;
    lines.push_back(std::to_string(line.typeNumber) + "/" + std::to_string(line.attributes) + " " + line.text);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The lines of the given types.
inline std::vector<std::string> linesOfTypes(const std::vector<std::string>& lines, std::initializer_list<int> types) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    for (int type : types) {
      if (line.rfind(std::to_string(type) + "/", 0) == 0) kept.push_back(line);
    }
  }
  return kept;
}

// The types whose records an organizer keeps exactly as the PC has them:
// telephone, business card, memo, calendar.  Schedule records take the
// organizer's forms (an open repeat end becomes 2099-12-31, a reminder it
// repeats itself keeps no start time and starts in 1901), a to-do not done
// keeps no date, and a free file gets a new DOS name and date.
inline constexpr std::initializer_list<int> kKeptAsTheyAre = {0, 1, 2, 4};

// The sample data file of the repository.
inline std::string sampleDataFile() {
  const char* source = std::getenv("MIVORA_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/data/sample.DXA";
}

}  // namespace mivora::link::testing
