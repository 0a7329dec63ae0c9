#include "files/free_file_receiver.h"

#include <algorithm>
#include <utility>

#include "platform/directory.h"

#include "strings/string_ids.h"
#include "format/char_tables.h"
#include "startup/errors.h"

namespace mivora::files {

namespace {

constexpr char kHeaderSeparator = '\t';

// A header is the flag byte (0x01 or 0x02), or nothing, and a TAB.
bool isHeader(std::string_view record) {
  std::size_t tab = record.find(kHeaderSeparator);
  return tab == 0 || (tab == 1 && static_cast<unsigned char>(record[0]) < 0x20);
}

std::string cleanLongName(std::string_view longName) {
  std::string name(longName.substr(0, kLongNameLimit));
  for (char& c : name) {
    if (c == '\t' || c == '\r') c = ' ';
  }
  format::blankUnprintable(name);
  return name;
}

}  // namespace

bool FreeFileReceiver::take(std::string_view record, bool marked) {
  completed_.reset();
  if (isHeader(record)) return begin(record.substr(record.find(kHeaderSeparator) + 1), marked);
  if (!writer_.isOpen()) {
    // Text whose header never came: the file it belongs to cannot be made.
    if (!strayNoted_) incomplete_.emplace_back(kUnnamedFreeFile);
    strayNoted_ = true;
    return true;
  }
  if (record.size() == 1 && record[0] == kFreeFileEndRecord) return end();
  if (writer_.writeText(record)) {
    if (dropDuplicates_) {
      text_ += record;
      std::replace(text_.end() - static_cast<std::ptrdiff_t>(record.size()), text_.end(), '\r', '\n');
    }
    return true;
  }
  writer_.abandon();
  incomplete_.push_back(longName_);
  return false;
}

bool FreeFileReceiver::begin(std::string_view longName, bool marked) {
  std::string name = cleanLongName(longName);
  strayNoted_ = false;
  // The header sent again before a piece that was damaged: the file goes on.
  if (writer_.isOpen() && name == longName_) return true;
  cutOff();
  longName_ = name;
  marked_ = marked;
  text_.clear();
  if (writer_.create(name, {}, marked, false, directory_) == FREE_OK) return true;
  incomplete_.push_back(longName_);
  return false;
}

// Whether a file of the folder has the long name and the text of the file
// being received.
bool FreeFileReceiver::folderHoldsSameFile() const {
  const std::string& folder = directory_.empty() ? freeFileDirectory() : directory_;
  auto files = platform::listFiles(folder);
  if (!files) return false;
  for (const platform::FileInfo& file : *files) {
    // A header line and the text: a file of another size is another file.
    if (file.size < text_.size()) continue;
    FreeFileReader reader;
    if (reader.open(file.name, directory_) != FREE_OK || reader.longName() != longName_) continue;
    std::string text;
    while (!reader.atEnd() && !reader.error() && text.size() <= text_.size()) text += reader.readBytes(4096);
    if (!reader.error() && text == text_) return true;
  }
  return false;
}

bool FreeFileReceiver::end() {
  if (dropDuplicates_ && folderHoldsSameFile()) {
    writer_.abandon();
    ++duplicatesDropped_;
    completed_.reset();
    return true;
  }
  if (!writer_.close()) {
    incomplete_.push_back(longName_);
    return false;
  }
  ++filesWritten_;
  completed_ = Completed{longName_, writer_.dosName(), writer_.path(), marked_};
  return true;
}

void FreeFileReceiver::cutOff() {
  if (!writer_.isOpen()) return;
  writer_.abandon();
  incomplete_.push_back(longName_);
}

void FreeFileReceiver::categoryBegins(bool freeFiles) {
  if (!freeFiles) cutOff();
  strayNoted_ = false;
}

void FreeFileReceiver::finish(bool noteCutOff) {
  if (noteCutOff) cutOff();
  writer_.abandon();
  completed_.reset();
}

std::optional<FreeFileReceiver::Completed> FreeFileReceiver::takeCompleted() { return std::exchange(completed_, {}); }

bool FreeFileReceiver::reportIncomplete() {
  if (incomplete_.empty()) return false;
  std::string names;
  for (const std::string& name : incomplete_) {
    if (!names.empty()) names += ", ";
    names += name == kUnnamedFreeFile ? name : "\"" + name + "\"";
  }
  startup::setPending(strings::ERR_FREE_FILE_INCOMPLETE, names);
  incomplete_.clear();
  return true;
}

}  // namespace mivora::files
