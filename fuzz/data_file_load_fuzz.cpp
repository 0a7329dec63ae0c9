// Opening and merging a data file into the record store, then saving it,
// against any file.  Nothing read may be lost or changed on the way: a
// file saved from what was opened opens again with every record stored, and
// saves again byte for byte the same.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "files/data_file_store.h"
#include "platform/clock.h"
#include "scratch_file.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/store_api.h"

namespace {

using namespace mivora;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void freshStore() {
  settings::resetOptions();
  startup::resetErrors();
  startup::resetMemory();
  store::resetStore();
}

// Saves the store to path and opens that file into a fresh store: every
// record written must be stored again.  Answers the saved bytes.
std::string saveAndReopen(const fuzz::ScratchFile& file, const std::string& description) {
  files::SaveResult saved = files::saveDataFile(file.path(), description);
  fuzz::check(saved.saved, "the store could not be saved");
  std::string bytes = contentOf(file.path());
  freshStore();
  files::LoadResult reopened = files::loadDataFile(file.path());
  fuzz::check(reopened.opened, "a saved file did not open");
  fuzz::check(reopened.read == saved.written, "a saved file read back another number of records");
  fuzz::check(reopened.stored == reopened.read && reopened.refused == 0 && reopened.skipped == 0,
              "a record of a saved file was not stored again");
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every run sees the same "today", so old records are old every time.
  static platform::FakeClock fixedClock;
  static const platform::ScopedClock useFixedClock(fixedClock);
  static const fuzz::ScratchFile input("input.DXA");
  static const fuzz::ScratchFile first("first.DXA");
  static const fuzz::ScratchFile second("second.DXA");
  input.write(data, size);
  freshStore();

  files::LoadResult opened = files::loadDataFile(input.path());
  if (!opened.opened) return 0;
  fuzz::check(opened.stored + opened.refused <= opened.read, "more records were counted than read");
  // Merging the same file again adds nothing but Calendar marks.
  files::LoadOptions merge;
  merge.merge = true;
  files::LoadResult merged = files::loadDataFile(input.path(), merge);
  fuzz::check(merged.opened, "a file that opened did not open for merging");

  std::string firstBytes = saveAndReopen(first, opened.description);
  std::string secondBytes = saveAndReopen(second, opened.description);
  fuzz::checkSame(firstBytes, secondBytes, "a saved file opened and saved again changed");
  freshStore();
  return 0;
}
