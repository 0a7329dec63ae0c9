/*
 * Derives and checks DOS-style 8.3 names for free files. dosNameFromLongName shapes a long name
 * into base and extension, uniqueDosName numbers it until the taken test passes, and dosNameFor
 * combines the two against a folder's files. dosNameKey and isPlainFileName give the case-free key
 * and the single-path-part check used across the free-file code.
 */
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "strings/string_ids.h"
#include "files/free_file.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "startup/errors.h"

namespace mivora::files {

namespace {

// Characters a DOS name cannot hold; the walk passes over them.
constexpr std::string_view kSkippedCharacters = "/\\[]:<>|+=;,\" ?*";

bool skipped(unsigned char c) {
  // Control characters are no part of a DOS name either.
  return c < 0x20 || c == 0x7F || kSkippedCharacters.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

// Skipped characters are dropped. Only the first dot that follows some text is kept, and a dot is
// forced once the base reaches kDosBaseLimit; copying stops when the extension reaches
// kDosExtensionLimit. "..x" keeps no leading dot, "a." loses its trailing dot, and a name made
// only of skipped characters gets kDefaultDosName.
std::string dosNameFromLongName(std::string_view longName) {
  std::string name;
  bool dotPlaced = false;
  std::size_t extension = 0;
  for (char ch : longName) {
    auto c = static_cast<unsigned char>(ch);
    if (skipped(c)) continue;
    if (c == '.') {
      if (!name.empty() && !dotPlaced) {
        name.push_back('.');
        dotPlaced = true;
      }
      continue;
    }
    if (!dotPlaced && name.size() == kDosBaseLimit) {
      name.push_back('.');
      dotPlaced = true;
    }
    name.push_back(ch);
    if (dotPlaced && ++extension == kDosExtensionLimit) break;
  }
  if (!name.empty() && name.back() == '.') name.pop_back();
  if (name.empty()) name = kDefaultDosName;
  return name;
}

// Tries name first, then the base cut to leave room for the counter, plus the extension:
// REPORT.TXT becomes REPORT0.TXT, then REPORT1.TXT. After kUniqueNameTries failures, the last
// candidate goes into the message and the result is empty.
std::string uniqueDosName(std::string_view name, const std::function<bool(std::string_view)>& taken) {
  std::string candidate(name);
  if (!taken(candidate)) return candidate;
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  for (int counter = 0; counter < kUniqueNameTries; ++counter) {
    std::string digits = std::to_string(counter);
    std::size_t keep = std::min(base.size(), kDosBaseLimit - digits.size());
    candidate = std::string(base.substr(0, keep)) + digits + std::string(extension);
    if (!taken(candidate)) return candidate;
  }
  startup::setPending(strings::ERR_FREE_FILE_NO_UNIQUE_NAME, candidate);
  return {};
}

std::string dosNameFor(std::string_view longName, const std::string& directory) {
  std::vector<std::string> present;
  if (auto files = platform::listFiles(directory)) {
    for (platform::FileInfo& f : *files) present.push_back(std::move(f.name));
  }
  // DOS names are the same whatever their letter case.
  auto taken = [&present, &directory](std::string_view candidate) {
    std::string c(candidate);
    if (platform::pathExists(directory + c)) return true;
    return std::any_of(present.begin(), present.end(),
                       [&c](const std::string& p) { return strcasecmp(p.c_str(), c.c_str()) == 0; });
  };
  return uniqueDosName(dosNameFromLongName(longName), taken);
}

// Upper-cases byte by byte, so names that differ only in ASCII letter case share one key.
std::string dosNameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// True only for a single path part: not empty, not "." or "..", with no slash and no NUL.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace mivora::files
