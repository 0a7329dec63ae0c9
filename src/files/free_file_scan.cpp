#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "strings/string_ids.h"
#include "files/free_file.h"
#include "format/char_tables.h"
#include "format/text_compare.h"
#include "platform/directory.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/model_table.h"
#include "store/store_api.h"

namespace mivora::files {

namespace {

constexpr char kFieldSeparator = '\t';

struct ScanState {
  std::function<void()> refresh;
  std::vector<std::string> transmitNames;
  std::size_t transmitNext = 0;
};

ScanState& scanState() {
  static ScanState instance;
  return instance;
}

std::string dateText(const platform::LocalDateTime& when) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.year % 10000, when.month % 100, when.day % 100);
  return text;
}

// A name with a TAB or CR would split the record's fields.
bool fitsInRecord(const std::string& name) { return name.find_first_of("\t\r") == std::string::npos; }

std::string recordText(const std::string& longName, const platform::FileInfo& file) {
  std::string text = longName;
  text.push_back(kFieldSeparator);
  text += file.name;
  text.push_back(kFieldSeparator);
  text += std::to_string(file.size);
  text.push_back(kFieldSeparator);
  text += dateText(file.modified);
  return text;
}

// Adds the records of the folder's files; false when something was left out.
bool addFreeFileRecords() {
  const std::string& directory = freeFileDirectory();
  int err = 0;
  auto files = platform::listFiles(directory, &err);
  if (!files) {
    // A data file without free files has no folder: nothing to list.
    if (err == ENOENT) return true;
    startup::setPending(strings::ERR_FILE_ACCESS, directory);
    return false;
  }
  bool whole = true;
  for (const platform::FileInfo& file : *files) {
    if (startup::lowMemory()) {
      startup::setPending(strings::ERR_OPERATION_CANCELED);
      return false;
    }
    if (!fitsInRecord(file.name)) continue;
    FreeFileReader reader;
    int status = reader.open(file.name, directory);
    if (status != FREE_OK && status != FREE_NO_HEADER) {
      whole = false;
      continue;
    }
    reader.close();
    std::string line = store::nullLine();
    int stored = store::updateRecord(line, recordText(reader.longName(), file));
    if (stored == store::ST_NO_MEMORY) {
      startup::setPending(strings::ERR_OPERATION_CANCELED);
      return false;
    }
    if ((stored == store::ST_OK || stored == store::ST_REMARK) && reader.marked()) {
      store::setRecordFlags(line, store::REC_MARKED, store::REC_MARKED);
    }
  }
  return whole;
}

}  // namespace

void setFreeFileRefreshHook(std::function<void()> hook) { scanState().refresh = std::move(hook); }

bool scanFreeFiles() {
  if (!store::modelHas(store::selectedModelIndex(), store::MODEL_FREE_FILES)) return true;
  std::uint16_t previous = store::currentTypeCode();
  store::selectType(store::TYPE_FREE_FILE);
  store::freeRecords(true);
  store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  bool whole = addFreeFileRecords();
  startup::report(startup::takePending(true));
  if (!freeFileDataFile().empty()) store::setModified(store::MODIFIED_TYPE, 0, store::TYPE_FREE_FILE);
  store::setInsertPolicy(0);
  store::selectType(previous);
  if (scanState().refresh) scanState().refresh();
  return whole;
}

bool freeFileLongNameTaken(std::string_view longName) {
  std::uint16_t previous = store::currentTypeCode();
  store::selectType(store::TYPE_FREE_FILE);
  bool taken = false;
  std::string line = store::nullLine();
  std::string text;
  while (!taken && store::nextRecord(line, &text) == store::ST_OK) {
    std::string_view existing(text);
    existing = existing.substr(0, existing.find(kFieldSeparator));
    taken = format::compareText(longName.substr(0, kLongNameLimit), existing.substr(0, kLongNameLimit),
                                kLongNameLimit, format::kCollateFoldCase) == 0;
  }
  store::selectType(previous);
  return taken;
}

std::optional<std::string> nextFreeFile(bool restart) {
  ScanState& s = scanState();
  if (restart) {
    s.transmitNames.clear();
    s.transmitNext = 0;
    if (auto files = platform::listFiles(freeFileDirectory())) {
      for (platform::FileInfo& f : *files) s.transmitNames.push_back(std::move(f.name));
    }
  }
  if (s.transmitNext >= s.transmitNames.size()) return std::nullopt;
  return s.transmitNames[s.transmitNext++];
}

}  // namespace mivora::files
