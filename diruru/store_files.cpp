/*
 * Loads data files into the store for the command-line commands and turns the file layer's pending
 * messages and load counts into text on standard error. readDataFile loads the file and reports
 * what is pending. Only on a plain open that succeeds does it point the free-file directory at the
 * file's folder and rescan it. reportLosses works from the LoadResult such a load hands back, and
 * typeCodeByName maps a name typed by the user to a type code.
 */
#include "store_files.h"

#include <cctype>
#include <cstdio>

#include "cpmsrc/string_ids.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "startup/errors.h"
#include "store/record_types.h"

namespace mivora::diruru {

namespace {

// Strings of different lengths never match; otherwise each byte is compared after tolower.
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

void warn(const std::string& text) { std::fprintf(stderr, "diruru: %s\n", text.c_str()); }

}  // namespace

int reportPending() { return startup::report(startup::takePending(true)); }

bool readDataFile(const std::string& path, bool merge, std::string* description, files::LoadResult* loaded) {
  files::LoadOptions options;
  options.merge = merge;
  files::LoadResult result = files::loadDataFile(path, options);
  // A failed open that left no message of its own gets ERR_NOT_A_DATA_FILE for path, so the report
  // below still has something to say.
  if (!result.opened && startup::takePending(false) == 0) startup::setPending(rud::ERR_NOT_A_DATA_FILE, path);
  reportPending();
  // description and loaded are filled even when the load failed; a cancelled load is then treated
  // as a failure.
  if (description != nullptr) *description = result.description;
  if (loaded != nullptr) *loaded = result;
  if (!result.opened || result.cancelled) return false;
  if (!merge) {
    // The folder is what the file's free files are; its lines only mirror it.
    files::useFreeFileDirectoryOf(path);
    files::scanFreeFiles();
  }
  return true;
}

bool reportLosses(const std::string& path, const files::LoadResult& result) {
  auto count = [](std::uint32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // skipped holds both too-long lines and records of missing types, so subtracting tooLong leaves
  // the latter: with skipped 5 and tooLong 2, three records of missing types are reported.
  std::uint32_t ofMissingTypes = result.skipped - result.tooLong;
  if (result.tooLong > 0)
    warn(path + ": " + count(result.tooLong, "line", "lines") + " too long for a data file skipped");
  if (ofMissingTypes > 0)
    warn(path + ": " + count(ofMissingTypes, "record", "records") + " of a type this model does not have skipped");
  if (result.replaced > 0)
    warn(path + ": " + count(result.replaced, "reminder kind", "reminder kinds") +
         " this model cannot repeat itself made plain");
  return result.skipped > 0 || result.replaced > 0;
}

std::optional<std::uint16_t> typeCodeByName(std::string_view name) {
  // Only types in kInitialActiveTypes can match, and the first name that matches wins.
  for (store::TypeId id : store::kInitialActiveTypes) {
    const store::TypeInfo& info = store::typeInfo(id);
    if (sameLetters(info.typeName, name)) return info.code;
  }
  return std::nullopt;
}

}  // namespace mivora::diruru
