/*
 * Moves free files between folders and in and out of the free-file format. It covers importing a
 * plain file, exporting one, deleting one or all of them, and carrying a data file's free-file
 * folder along when the data file is copied, renamed or saved elsewhere. Copies are written to a
 * replacement file that is put in the target's place only after all the bytes are written.
 * Failures become a pending message through noteFileFailure or startup::setPending, and the
 * function returns false. FreeFileStaging runs a save in three steps: plan picks target names for
 * all free-file records, stage copies each record's file and rewrites its DOS name, and commit
 * puts the copies in place and brings the stored records into line.
 */
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <set>
#include <string>
#include <utility>

#include "strings/string_ids.h"
#include "files/free_file.h"
#include "files/free_file_errors.h"
#include "platform/critical_error.h"
#include "platform/directory.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "store/model_table.h"
#include "store/store_api.h"

namespace mivora::files {

namespace {

// Trailing slashes are stripped so "a/b/" and "a/b" compare equal; a lone "/" is kept rather than
// becoming empty.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Compares the absolute forms as strings after the slash trimming, so two spellings of one folder
// match when both resolve to the same absolute path.
bool sameDirectory(const std::string& a, const std::string& b) {
  return platform::absolutePath(withoutTrailingSlash(a)) == platform::absolutePath(withoutTrailingSlash(b));
}

// The folder that holds directory; renameFreeFiles uses it to tell whether one rename can move the
// whole folder.
std::string parentOf(const std::string& directory) {
  return platform::directoryPart(platform::absolutePath(withoutTrailingSlash(directory)));
}

// An exceeded quota counts as a full disk, so exportFreeFile shows the same no-space message for
// both.
bool diskFull(int err) { return err == ENOSPC || err == EDQUOT; }

// A byte-for-byte copy of source in a file that is to replace target,
// synced but not yet in place.
bool stageCopy(const std::string& source, const std::string& target, platform::ReplacementFile& out) {
  platform::File in = platform::File::open(source, "rb");
  if (!in.isOpen()) {
    noteFileFailure(in.lastErrno(), source, strings::ERR_FILE_OPEN);
    return false;
  }
  out = platform::ReplacementFile::create(target);
  if (!out.file().isOpen()) {
    noteFileFailure(out.lastErrno(), target, strings::ERR_FILE_OPEN);
    return false;
  }
  char block[kCopyBlockSize];
  // Reads until a zero-length read; a short write ends the loop early, and only a read error is
  // checked right after it.
  while (std::size_t n = in.read(block, sizeof block)) {
    if (out.file().write(block, n) != n) break;
  }
  if (in.error()) {
    noteFileFailure(in.lastErrno(), source, strings::ERR_FILE_ACCESS);
    // Resetting out drops the partial copy, so the caller holds nothing that could later be
    // committed.
    out = platform::ReplacementFile();
    return false;
  }
  // A failure here is reported against target, the file that was to be replaced, not against the
  // source.
  if (!out.prepare()) {
    noteFileFailure(out.lastErrno(), target, strings::ERR_FILE_ACCESS);
    return false;
  }
  return true;
}

// A byte-for-byte copy of source to target; target is replaced only once the
// copy is whole.
bool copyFile(const std::string& source, const std::string& target) {
  platform::ReplacementFile out;
  if (!stageCopy(source, target, out)) return false;
  if (!out.commit()) {
    noteFileFailure(out.lastErrno(), target, strings::ERR_FILE_ACCESS);
    return false;
  }
  return true;
}

constexpr char kFieldSeparator = '\t';

// Where the DOS name (field 1) of a Free File record's text lies; npos start
// when the text has none.
std::pair<std::size_t, std::size_t> dosNameSpan(const std::string& text) {
  // Fields are tab-separated, so the DOS name starts after the first tab: in
  // "Report\tREPORT.TXT\tx" start is 7 and length 10. With no second tab it runs to the end of
  // text.
  std::size_t start = text.find(kFieldSeparator);
  if (start == std::string::npos) return {std::string::npos, 0};
  ++start;
  std::size_t end = text.find(kFieldSeparator, start);
  return {start, (end == std::string::npos ? text.size() : end) - start};
}

std::string dosNameIn(const std::string& text) {
  auto [start, length] = dosNameSpan(text);
  // Text with no tab yields an empty name, which callers treat as having no free file.
  return start == std::string::npos ? std::string() : text.substr(start, length);
}

void setDosName(std::string& text, const std::string& name) {
  auto [start, length] = dosNameSpan(text);
  // Text without a tab is left as it is.
  if (start != std::string::npos) text.replace(start, length, name);
}

// A name for file in directory that no file there has (letter case ignored).
std::string freeNameIn(const std::string& directory, const std::string& name,
                       const std::vector<platform::FileInfo>& present) {
  // Both the disk and the present list are checked; the list also holds names taken earlier in the
  // same copy run.
  return uniqueDosName(name, [&](std::string_view candidate) {
    std::string c(candidate);
    if (platform::pathExists(directory + c)) return true;
    for (const platform::FileInfo& p : present) {
      if (strcasecmp(p.name.c_str(), c.c_str()) == 0) return true;
    }
    return false;
  });
}

}  // namespace

std::optional<std::string> importFreeFile(const std::string& source, std::string_view longName) {
  // Source is opened before anything is created, so an unreadable source leaves no free file
  // behind.
  platform::File in = platform::File::open(source, "rb");
  if (!in.isOpen()) {
    noteFileFailure(in.lastErrno(), source, strings::ERR_FILE_OPEN);
    return std::nullopt;
  }
  FreeFileWriter writer;
  // An empty DOS name lets create derive one from longName that is unique in the current folder.
  // The new file is unmarked and never replaces an existing one.
  if (writer.create(longName, {}, false, false) != FREE_OK) return std::nullopt;
  char block[kCopyBlockSize];
  // A failed write shows when the file is put in place.
  while (std::size_t n = in.read(block, sizeof block)) {
    // writeBytes turns each CR LF pair of the source into a single LF, also when the pair is split
    // across two blocks.
    if (!writer.writeBytes(std::string_view(block, n))) break;
  }
  if (in.error()) {
    noteFileFailure(in.lastErrno(), source, strings::ERR_FILE_ACCESS);
    writer.abandon();
    return std::nullopt;
  }
  if (!writer.close()) return std::nullopt;
  // The caller gets the DOS name create settled on, which may be a numbered variant of the derived
  // name.
  return writer.dosName();
}

bool exportFreeFile(std::string_view dosName, const std::string& destination) {
  FreeFileReader reader;
  int status = reader.open(dosName);
  // A file without a header is still exported; it is then copied from its first byte.
  if (status != FREE_OK && status != FREE_NO_HEADER) return false;
  platform::ReplacementFile out = platform::ReplacementFile::create(destination);
  if (!out.file().isOpen()) {
    noteFileFailure(out.lastErrno(), destination, strings::ERR_FILE_OPEN);
    return false;
  }
  while (true) {
    std::string block = reader.readBytes(kCopyBlockSize);
    // readBytes returns CR LF as LF and comes back short only at the end of the file, so an empty
    // block means everything was read.
    if (block.empty() || !out.file().write(block)) break;
  }
  if (reader.error()) {
    // The failure is reported with EIO against the free file's own path, not against the
    // destination.
    noteFileFailure(EIO, reader.path(), strings::ERR_FILE_ACCESS);
    return false;
  }
  if (!out.commit()) {
    // A full disk or quota becomes the drive-space message with the destination path; any other
    // commit failure goes through noteFileFailure.
    if (diskFull(out.lastErrno())) {
      platform::takeCriticalError();
      startup::setPending(strings::ERR_DRIVE_NO_SPACE, destination);
    } else {
      noteFileFailure(out.lastErrno(), destination, strings::ERR_FILE_ACCESS);
    }
    return false;
  }
  return true;
}

bool deleteFreeFile(std::string_view dosName) {
  std::string path = freeFileDirectory() + std::string(dosName);
  // Names with a slash, "." or ".." are refused before removal, so only a file directly inside the
  // folder can be removed.
  if (!isPlainFileName(dosName)) {
    startup::setPending(strings::ERR_FILE_ACCESS, path);
    return false;
  }
  int err = platform::removeFile(path);
  // A file that is already gone counts as deleted.
  if (err != 0 && err != ENOENT) {
    startup::setPending(strings::ERR_FILE_ACCESS, path);
    return false;
  }
  return true;
}

bool copyFreeFiles(const std::string& from, const std::string& to, bool move) {
  // When both paths name one folder, the call returns true with nothing done.
  if (sameDirectory(from, to)) return true;
  int err = 0;
  auto files = platform::listFiles(from, &err, true);
  if (!files) {
    if (err == ENOENT) return true;  // nothing to carry over
    startup::setPending(strings::ERR_FILE_ACCESS, from);
    return false;
  }
  if (!ensureFreeFileDirectory(to)) return false;
  // present starts as the target's files and grows as files are copied, so two source names that
  // differ only in letter case get distinct targets.
  auto present = platform::listFiles(to, nullptr, true).value_or(std::vector<platform::FileInfo>{});
  bool ok = true;
  for (const platform::FileInfo& file : *files) {
    std::string target = freeNameIn(to, file.name, present);
    // uniqueDosName has already set the no-unique-name message; this file is skipped and the rest
    // are still copied.
    if (target.empty()) {
      ok = false;
      continue;
    }
    std::string source = from + file.name;
    if (!copyFile(source, to + target)) {
      ok = false;
      continue;
    }
    present.push_back({target, file.size, file.modified});
    // With move, a source is removed only after its copy succeeded.
    if (move && platform::removeFile(source) != 0) {
      startup::setPending(strings::ERR_FREE_FILE_DELETE, source);
      ok = false;
    }
  }
  // The source folder is removed only when every file made it across; after any failure it stays
  // with whatever is left in it.
  if (move && ok && platform::removeDirectory(from) != 0) {
    startup::setPending(strings::ERR_FILE_ACCESS, from);
    ok = false;
  }
  return ok;
}

bool deleteFreeFiles(const std::string& dataFile) {
  std::string directory = freeFileDirectoryFor(dataFile);
  int err = 0;
  auto files = platform::listFiles(directory, &err, true);
  if (!files) {
    // A missing folder means the data file had no free files, which counts as success.
    if (err == ENOENT) return true;
    startup::setPending(strings::ERR_FILE_ACCESS, directory);
    return false;
  }
  bool ok = true;
  for (const platform::FileInfo& file : *files) {
    if (platform::removeFile(directory + file.name) != 0) {
      startup::setPending(strings::ERR_FILE_ACCESS, directory + file.name);
      ok = false;
    }
  }
  // The folder is removed only when every file in it was removed.
  if (ok && platform::removeDirectory(directory) != 0) {
    startup::setPending(strings::ERR_FILE_ACCESS, directory);
    ok = false;
  }
  return ok;
}

bool renameFreeFiles(const std::string& oldDataFile, const std::string& newDataFile) {
  std::string from = freeFileDirectoryFor(oldDataFile);
  std::string to = freeFileDirectoryFor(newDataFile);
  // There is nothing to move when the old data file has no free-file folder or both data files
  // share one.
  if (!platform::isDirectory(from) || sameDirectory(from, to)) return true;
  // With the same parent and no existing target, one rename moves the whole folder. Otherwise the
  // files are copied one by one and then removed, which also merges them into an existing target
  // folder.
  if (parentOf(from) == parentOf(to) && !platform::pathExists(withoutTrailingSlash(to))) {
    if (platform::renamePath(from, to) == 0) return true;
    startup::setPending(strings::ERR_FILE_ACCESS, from);
    return false;
  }
  return copyFreeFiles(from, to, true);
}

bool copyFreeFileForSave(std::string_view dosName, const std::string& toDataFile) {
  // from is the folder of the data file in use. The file keeps its DOS name in the new folder,
  // replacing a file of that name there.
  const std::string& from = freeFileDirectory();
  std::string to = freeFileDirectoryFor(toDataFile);
  if (sameDirectory(from, to)) return true;
  if (!isPlainFileName(dosName)) {
    startup::setPending(strings::ERR_FILE_OPEN, from + std::string(dosName));
    return false;
  }
  if (!ensureFreeFileDirectory(to)) return false;
  return copyFile(from + std::string(dosName), to + std::string(dosName));
}

// ---- Staging a save's free files --------------------------------------------

FreeFileStaging::FreeFileStaging(const std::string& targetDataFile)
    : targetDirectory_(freeFileDirectoryFor(targetDataFile)) {}

FreeFileStaging::~FreeFileStaging() {
  staged_.clear();  // drops the files not put in place
  // A folder that stage created is removed again when commit never ran.
  if (madeDirectory_ && !committed_) platform::removeDirectory(targetDirectory_);
}

void FreeFileStaging::plan() {
  // The store's selected record type is switched to free files for the walk and restored
  // afterwards. If the switch fails, nothing is planned and stage chooses each record's name on
  // its own.
  std::uint16_t previous = store::currentTypeCode();
  if (store::selectType(store::TYPE_FREE_FILE) != store::ST_OK) return;
  std::vector<std::pair<std::string, std::string>> moving;  // DOS name, source
  std::set<std::string> used;
  std::string line = store::nullLine();
  std::string text;
  while (store::nextRecord(line, &text) == store::ST_OK) {
    std::string name = dosNameIn(text);
    // Records without a DOS name, or with a path-like one, get no plan entry; stage rejects the
    // path-like ones.
    if (name.empty() || !isPlainFileName(name)) continue;
    std::string source = freeFileSourceOf(name);
    // npos + 1 is 0, so a source with no slash gives an empty folder part.
    std::size_t slash = source.rfind('/') + 1;
    if (sameDirectory(source.substr(0, slash), targetDirectory_)) {
      // Already where it belongs, under the name it has there.
      plan_[dosNameKey(name)] = Planned{source, source.substr(slash), true};
      // The on-disk name is reserved so that no moving file can take it.
      used.insert(dosNameKey(source.substr(slash)));
    } else {
      moving.emplace_back(name, source);
    }
  }
  store::selectType(previous);
  // Files of the folder that no record stands for are not replaced either.
  if (auto present = platform::listFiles(targetDirectory_)) {
    for (const platform::FileInfo& file : *present) used.insert(dosNameKey(file.name));
  }
  // Moving files get names only after every in-place and existing name is reserved. If REPORT.TXT
  // already lies in the target folder, a moving REPORT.TXT becomes REPORT0.TXT, and that name is
  // reserved in turn.
  for (const auto& [name, source] : moving) {
    std::string target = uniqueDosName(name, [&used](std::string_view n) { return used.count(dosNameKey(n)) != 0; });
    // An empty target stays in the plan so that stage can report the missing name.
    if (!target.empty()) used.insert(dosNameKey(target));
    plan_[dosNameKey(name)] = Planned{source, target, false};
  }
}

// Called for each record text about to be saved, after plan. It copies the record's file into the
// target folder and rewrites the DOS name in recordText if the plan renamed it; false leaves a
// pending message.
bool FreeFileStaging::stage(std::string& recordText) {
  std::string name = dosNameIn(recordText);
  // A record without a DOS name has no file to carry.
  if (name.empty()) return true;
  if (!isPlainFileName(name)) {
    startup::setPending(strings::ERR_FILE_OPEN, freeFileDirectory() + name);
    return false;
  }
  auto found = plan_.find(dosNameKey(name));
  if (found == plan_.end()) {
    // Not seen when planning: it keeps its name, which is then checked alone.
    std::string source = freeFileSourceOf(name);
    bool inPlace = sameDirectory(source.substr(0, source.rfind('/') + 1), targetDirectory_);
    std::string target = inPlace ? name
                                 : uniqueDosName(name, [this](std::string_view n) {
                                     return platform::pathExists(targetDirectory_ + std::string(n));
                                   });
    found = plan_.emplace(dosNameKey(name), Planned{source, target, inPlace}).first;
  }
  const Planned& planned = found->second;
  if (planned.target.empty()) {
    startup::setPending(strings::ERR_FREE_FILE_NO_UNIQUE_NAME);
    return false;
  }
  if (!planned.inPlace) {
    // The folder is made on first need and remembered, so the destructor can remove it if the save
    // is not committed.
    if (!platform::isDirectory(targetDirectory_)) {
      if (!ensureFreeFileDirectory(targetDirectory_)) return false;
      madeDirectory_ = true;
    }
    platform::ReplacementFile staged;
    // The copy is staged for its target path and is only put in place at commit.
    if (!stageCopy(planned.source, targetDirectory_ + planned.target, staged)) return false;
    staged_.push_back(std::move(staged));
    stagedPaths_.push_back(targetDirectory_ + planned.target);
  }
  // Renames are remembered so that commit can bring the stored records into line.
  if (planned.target != name) {
    renamed_.push_back({name, planned.target});
    setDosName(recordText, planned.target);
  }
  // Every record's name, copied or already in place, has its noted source dropped at commit.
  written_.push_back(name);
  return true;
}

bool FreeFileStaging::commit() {
  // Set first, so that once commit starts a created folder stays even when some files fail.
  committed_ = true;
  bool whole = true;
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    // A failed file does not stop the others; the result tells whether all of them were put in
    // place.
    if (!staged_[i].commit()) {
      noteFileFailure(staged_[i].lastErrno(), stagedPaths_[i], strings::ERR_FILE_ACCESS);
      whole = false;
    }
  }
  staged_.clear();
  // The records say what the data file now says.  Their lines are gathered
  // first: a record's new name may be the old name of another.
  if (!renamed_.empty() && store::selectType(store::TYPE_FREE_FILE) == store::ST_OK) {
    std::vector<std::pair<std::string, std::string>> updates;  // line, new text
    std::string line = store::nullLine();
    std::string text;
    while (store::nextRecord(line, &text) == store::ST_OK) {
      std::string name = dosNameIn(text);
      for (const Renamed& r : renamed_) {
        if (r.from != name) continue;
        setDosName(text, r.to);
        updates.emplace_back(line, text);
        break;
      }
    }
    // Updates run after the walk, so a record renamed to another record's old name is not matched
    // a second time.
    for (auto& [recordLine, newText] : updates) store::updateRecord(recordLine, newText);
  }
  // With the sources dropped, freeFileSourceOf falls back to the folder of the current data file
  // for these names.
  for (const std::string& name : written_) forgetFreeFileSource(name);
  return whole;
}

}  // namespace mivora::files
