/*
 * Rebuilds and extends the store's free-file records from folders on disk, and hands out the open
 * folder's file names one at a time. scanFreeFiles empties the free-file records, lists the open
 * folder again, then re-adds the files merged in from other folders. mergeFreeFiles adds the files
 * of another data file's folder under DOS names not yet used here, and notes where each one came
 * from. Every record is long name, DOS name, size and date joined by TABs: recordText builds it,
 * and recordNames and freeFileLongNameTaken read it back. Each public function that selects the
 * free-file type selects the previous type again before it returns.
 */
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "strings/string_ids.h"
#include "files/free_file.h"
#include "format/char_tables.h"
#include "format/text_compare.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/model_table.h"
#include "store/store_api.h"

namespace mivora::files {

namespace {

constexpr char kFieldSeparator = '\t';

// State kept between calls: the hook scanFreeFiles runs at its end, and the snapshot of names that
// nextFreeFile walks, with the index of the next name to hand out.
struct ScanState {
  std::function<void()> refresh;
  std::vector<std::string> transmitNames;
  std::size_t transmitNext = 0;
};

// One instance for the whole program, built on first use.
ScanState& scanState() {
  static ScanState instance;
  return instance;
}

std::string dateText(const platform::LocalDateTime& when) {
  char text[16];
  // The modulo cuts each field to its width so the text fits the buffer: a year of 12345 prints as
  // 2345.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.year % 10000, when.month % 100, when.day % 100);
  return text;
}

// A name with a TAB or CR would split the record's fields.
bool fitsInRecord(const std::string& name) { return name.find_first_of("\t\r") == std::string::npos; }

// Example: long name "Notes" for NOTES.TXT of 812 bytes gives "Notes", TAB, "NOTES.TXT", TAB,
// "812", TAB and the date as YYYY-MM-DD.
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

enum class Added { Yes, Unreadable, NoMemory };

// Adds the record of the file directory + file.name, named storeName.
Added addRecordFor(const std::string& directory, const platform::FileInfo& file, const std::string& storeName) {
  // Checked before the file is opened, so low memory stops the whole listing through NoMemory
  // instead of failing on one file.
  if (startup::lowMemory()) return Added::NoMemory;
  FreeFileReader reader;
  int status = reader.open(file.name, directory);
  // A file without a header still gets a record; any other open failure leaves the file out.
  if (status != FREE_OK && status != FREE_NO_HEADER) return Added::Unreadable;
  reader.close();
  // The record carries storeName, not the name on disk, so a merged file is listed under the DOS
  // name this store gave it.
  platform::FileInfo named = file;
  named.name = storeName;
  std::string line = store::nullLine();
  int stored = store::updateRecord(line, recordText(reader.longName(), named));
  if (stored == store::ST_NO_MEMORY) return Added::NoMemory;
  // The mark is set only when the store took the record (OK or REMARK); any result other than no
  // memory still returns Yes.
  if ((stored == store::ST_OK || stored == store::ST_REMARK) && reader.marked()) {
    store::setRecordFlags(line, store::REC_MARKED, store::REC_MARKED);
  }
  return Added::Yes;
}

// Adds the records of directory's files, each under the name storeName gives
// (empty: left out); false when something was left out.  A folder that does
// not exist holds nothing.
bool addFolderRecords(const std::string& directory,
                      const std::function<std::string(const std::string& fileName)>& storeName) {
  int err = 0;
  // err receives the listing's errno, so a missing folder can be told apart from one that cannot
  // be read.
  auto files = platform::listFiles(directory, &err);
  if (!files) {
    // A data file without free files has no folder: nothing to list.
    if (err == ENOENT) return true;
    startup::setPending(strings::ERR_FILE_ACCESS, directory);
    return false;
  }
  bool whole = true;
  for (const platform::FileInfo& file : *files) {
    // A name with a TAB or CR is skipped without clearing whole, so it does not count as left out.
    if (!fitsInRecord(file.name)) continue;
    std::string name = storeName(file.name);
    // storeName returns an empty name when it has none to offer; the file is then left out and the
    // result becomes false.
    if (name.empty()) {
      whole = false;
      continue;
    }
    switch (addRecordFor(directory, file, name)) {
      case Added::Yes:
        break;
      case Added::Unreadable:
        whole = false;
        break;
      // Running out of memory ends the listing at once; the records already added stay in the
      // store.
      case Added::NoMemory:
        startup::setPending(strings::ERR_OPERATION_CANCELED);
        return false;
    }
  }
  return whole;
}

// The DOS names (upper case) of the current type's records.
std::set<std::string> recordNames() {
  std::set<std::string> names;
  std::string line = store::nullLine();
  std::string text;
  while (store::nextRecord(line, &text) == store::ST_OK) {
    // The DOS name is the second field. It runs from after the first TAB to the next TAB; when
    // there is no next TAB, npos minus start still reaches the end.
    std::size_t start = text.find(kFieldSeparator);
    if (start == std::string::npos) continue;
    ++start;
    names.insert(dosNameKey(std::string_view(text).substr(start, text.find(kFieldSeparator, start) - start)));
  }
  return names;
}

// The records of merged files that a scan of the open folder does not list,
// of those still in the store (present: their names before the scan); a
// file now in the open folder under the same name pushes its record to a
// unique name.
bool addMergedRecords(const std::set<std::string>& present) {
  // sources is a local copy, so forgetting and noting sources in the loops below does not disturb
  // the iteration.
  std::map<std::string, std::string> sources = freeFileSources();
  for (auto it = sources.begin(); it != sources.end();) {
    // present holds the names from before freeRecords emptied the store; a source whose name was
    // not among them is dropped for good.
    if (present.count(it->first) != 0) {
      ++it;
      continue;
    }
    // Deleted, or the store was emptied: the record is not to come back.
    forgetFreeFileSource(it->first);
    it = sources.erase(it);
  }
  if (sources.empty()) return true;
  std::set<std::string> inFolder;
  if (auto files = platform::listFiles(freeFileDirectory())) {
    for (const platform::FileInfo& file : *files) inFolder.insert(dosNameKey(file.name));
  }
  // A moved source must avoid every name in this set: the open folder's files and all sources,
  // including those not yet handled.
  std::set<std::string> taken = inFolder;
  for (const auto& [key, path] : sources) taken.insert(key);
  bool whole = true;
  for (const auto& [key, path] : sources) {
    std::optional<platform::FileInfo> info = platform::fileInfo(path);
    if (!info) {
      forgetFreeFileSource(key);
      continue;
    }
    std::string name = key;
    if (inFolder.count(key) != 0) {
      // Example: if the open folder now holds NOTES.TXT and a merged file is also NOTES.TXT, the
      // merged file takes a name outside taken, and its source is noted again under that name.
      name = uniqueDosName(key, [&taken](std::string_view n) { return taken.count(dosNameKey(n)) != 0; });
      if (!name.empty()) {
        taken.insert(dosNameKey(name));
        forgetFreeFileSource(key);
        noteFreeFileSource(name, path);
      }
    }
    if (name.empty()) {
      whole = false;
      continue;
    }
    // The path is split after its last slash. With no slash, rfind gives npos, so slash is 0 and
    // the whole path becomes the name.
    std::size_t slash = path.rfind('/') + 1;
    info->name = path.substr(slash);
    switch (addRecordFor(path.substr(0, slash), *info, name)) {
      case Added::Yes:
        break;
      case Added::Unreadable:
        whole = false;
        break;
      case Added::NoMemory:
        startup::setPending(strings::ERR_OPERATION_CANCELED);
        return false;
    }
  }
  return whole;
}

}  // namespace

void setFreeFileRefreshHook(std::function<void()> hook) { scanState().refresh = std::move(hook); }

bool scanFreeFiles() {
  // A model without free files has nothing to scan, and that counts as success.
  if (!store::modelHas(store::selectedModelIndex(), store::MODEL_FREE_FILES)) return true;
  std::uint16_t previous = store::currentTypeCode();
  store::selectType(store::TYPE_FREE_FILE);
  // This is read before freeRecords empties the type, because addMergedRecords needs it to tell
  // deleted merged records from kept ones.
  std::set<std::string> present = recordNames();
  store::freeRecords(true);
  store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  bool whole = addFolderRecords(freeFileDirectory(), [](const std::string& name) { return name; });
  // addMergedRecords is evaluated first, so merged files are re-added even when the folder listing
  // left something out.
  whole = addMergedRecords(present) && whole;
  startup::report(startup::takePending(true));
  if (!freeFileDataFile().empty()) store::setModified(store::MODIFIED_TYPE, 0, store::TYPE_FREE_FILE);
  store::setInsertPolicy(0);
  store::selectType(previous);
  // The hook runs last, after the previous type is selected again.
  if (scanState().refresh) scanState().refresh();
  return whole;
}

bool mergeFreeFiles(const std::string& dataFile) {
  if (!store::modelHas(store::selectedModelIndex(), store::MODEL_FREE_FILES)) return true;
  std::string from = freeFileDirectoryFor(dataFile);
  // The open file's own folder: its files have their records already.
  if (platform::absolutePath(from) == platform::absolutePath(freeFileDirectory())) return true;
  std::uint16_t previous = store::currentTypeCode();
  store::selectType(store::TYPE_FREE_FILE);
  // taken gathers the names of this store's records, the open folder's files and every noted
  // source, so that uniqueDosName is asked to avoid all of them.
  std::set<std::string> taken = recordNames();
  if (auto files = platform::listFiles(freeFileDirectory(), nullptr, true)) {
    for (const platform::FileInfo& file : *files) taken.insert(dosNameKey(file.name));
  }
  for (const auto& [key, path] : freeFileSources()) taken.insert(key);
  store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  // Unlike scanFreeFiles, this does not empty the store first, and any pending error is left for
  // the caller to report.
  bool whole = addFolderRecords(from, [&](const std::string& fileName) {
    std::string name =
        uniqueDosName(fileName, [&taken](std::string_view n) { return taken.count(dosNameKey(n)) != 0; });
    if (name.empty()) return name;
    // The new name is added to taken at once, so a later file of the same folder is steered away
    // from it.
    taken.insert(dosNameKey(name));
    noteFreeFileSource(name, from + fileName);
    return name;
  });
  store::setInsertPolicy(0);
  store::selectType(previous);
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
    // The long name is the first field. Only its first kLongNameLimit characters are compared,
    // through the fold-case collation, and the loop stops at the first match.
    existing = existing.substr(0, existing.find(kFieldSeparator));
    taken = format::compareText(longName.substr(0, kLongNameLimit), existing.substr(0, kLongNameLimit),
                                kLongNameLimit, format::kCollateFoldCase) == 0;
  }
  store::selectType(previous);
  return taken;
}

std::optional<std::string> nextFreeFile(bool restart) {
  ScanState& s = scanState();
  // restart takes a new snapshot of the open folder. Calls without restart then hand out each name
  // once, in listing order, and give nullopt after the last one or when the listing failed.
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
