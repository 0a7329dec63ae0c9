/*
 * Reads and writes the free-file format: a header line carrying the long name and a marked flag,
 * followed by the text. FreeFileWriter writes to a replacement file that takes its place only at
 * close. FreeFileReader opens a file, reads past the header, then hands out the text as editor
 * text or as raw bytes. writeBytes and readBytes both turn CR LF into LF, while readText turns
 * every line end into a lone CR.
 */
#include <cerrno>
#include <cstdio>
#include <string>

#include "strings/string_ids.h"
#include "files/free_file.h"
#include "files/free_file_errors.h"
#include "format/char_tables.h"
#include "platform/paths.h"
#include "startup/errors.h"

namespace mivora::files {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';

bool isBlank(char c) { return c == ' ' || c == kTab; }

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

const std::string& directoryOrCurrent(const std::string& directory) {
  return directory.empty() ? freeFileDirectory() : directory;
}

}  // namespace

// The long name runs from the first non-blank after kNameLabel to kMarkedLabel when that comes
// later, else to the line end. It is cut at the first CR or LF, limited to kLongNameLimit, and
// stripped of trailing blanks. Marked needs Y or y as the first non-blank after its label. Without
// a name label found stays false, though marked may still be set.
FreeFileHeader parseHeaderLine(std::string_view line) {
  FreeFileHeader header;
  std::size_t marked = line.find(kMarkedLabel);
  if (marked != std::string_view::npos) {
    std::size_t at = skipBlanks(line, marked + kMarkedLabel.size());
    header.marked = at < line.size() && (line[at] == 'Y' || line[at] == 'y');
  }
  std::size_t name = line.find(kNameLabel);
  if (name == std::string_view::npos) return header;
  header.found = true;
  std::size_t start = skipBlanks(line, name + kNameLabel.size());
  std::size_t end = marked != std::string_view::npos && marked >= start ? marked : line.size();
  std::string text(line.substr(start, end - start));
  std::size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd != std::string::npos) text.erase(lineEnd);
  if (text.size() > kLongNameLimit) text.resize(kLongNameLimit);
  while (!text.empty() && isBlank(text.back())) text.pop_back();
  for (char& c : text) {
    if (c == kTab) c = ' ';
  }
  format::blankUnprintable(text);
  header.longName = std::move(text);
  return header;
}

// The long name sits between the two labels so that parseHeaderLine reads it back; the space
// before kMarkedLabel is trimmed again on reading.
std::string headerLine(std::string_view longName, bool marked) {
  std::string_view name = longName.substr(0, kLongNameLimit);
  std::string line;
  line.reserve(kNameLabel.size() + name.size() + kMarkedLabel.size() + 5);
  line.append(kNameLabel).append(" ").append(name).append(" ");
  line.append(kMarkedLabel).append(" ").append(marked ? "Y" : "N").append("\n");
  return line;
}

// ---- FreeFileWriter ----

int FreeFileWriter::create(std::string_view longName, std::string_view dosName, bool marked, bool replace,
                           const std::string& directory) {
  // Any file still open from an earlier create is dropped first.
  abandon();
  const std::string& folder = directoryOrCurrent(directory);
  if (!ensureFreeFileDirectory(folder)) return FREE_ERROR;
  std::string name;
  // The name is derived from the long name and made unique in the folder, taken as given when
  // replacing, or else a numbered variant of the given name when that name exists.
  if (dosName.empty()) {
    name = dosNameFor(longName, folder);
  } else if (!isPlainFileName(dosName)) {
    startup::setPending(strings::ERR_FILE_OPEN, folder + std::string(dosName));
    return FREE_ERROR;
  } else if (replace) {
    name = dosName;
  } else {
    name = uniqueDosName(dosName, [&folder](std::string_view n) {
      return platform::pathExists(folder + std::string(n));
    });
  }
  if (name.empty()) return FREE_NAME_EXHAUSTED;
  dosName_ = name;
  path_ = folder + name;
  replacement_ = platform::ReplacementFile::create(path_);
  if (!replacement_.file().isOpen()) {
    noteFileFailure(replacement_.lastErrno(), path_, strings::ERR_FILE_OPEN);
    return FREE_ERROR;
  }
  // A CR held back from an earlier file must not leak into this one.
  pendingCr_ = false;
  if (!put(headerLine(longName, marked))) {
    noteFileFailure(replacement_.file().lastErrno(), path_, strings::ERR_FILE_ACCESS);
    abandon();
    return FREE_ERROR;
  }
  return FREE_OK;
}

bool FreeFileWriter::put(std::string_view bytes) { return replacement_.file().write(bytes); }

bool FreeFileWriter::writeText(std::string_view text) {
  std::string converted(text);
  for (char& c : converted) {
    // Editor text ends lines with CR; the file stores LF.
    if (c == kCr) c = kLf;
  }
  return put(converted);
}

// A CR is held back until the next byte shows whether it starts a CR LF pair, even across calls:
// "a\r\nb\rc" is written as "a\nb\rc".
bool FreeFileWriter::writeBytes(std::string_view bytes) {
  std::string converted;
  converted.reserve(bytes.size() + 1);
  for (char c : bytes) {
    if (pendingCr_ && c != kLf) converted.push_back(kCr);
    pendingCr_ = c == kCr;
    if (!pendingCr_) converted.push_back(c);
  }
  return put(converted);
}

bool FreeFileWriter::close() {
  if (!replacement_.file().isOpen()) return false;
  // A CR still held at the end of the input is written before committing.
  if (pendingCr_) {
    pendingCr_ = false;
    put(std::string_view(&kCr, 1));
  }
  if (!replacement_.commit()) {
    noteFileFailure(replacement_.lastErrno(), path_, strings::ERR_FILE_ACCESS);
    return false;
  }
  return true;
}

void FreeFileWriter::abandon() {
  replacement_ = platform::ReplacementFile();
  pendingCr_ = false;
}

// ---- FreeFileReader ----

int FreeFileReader::open(std::string_view dosName, const std::string& directory) {
  close();
  const std::string& folder = directoryOrCurrent(directory);
  path_ = folder + std::string(dosName);
  longName_ = dosName;
  marked_ = false;
  // The name must be a single path part and the path a regular file; otherwise the result is
  // FREE_MISSING.
  if (!isPlainFileName(dosName) || !platform::isRegularFile(path_)) {
    startup::setPending(strings::ERR_FILE_OPEN, path_);
    return FREE_MISSING;
  }
  file_ = platform::File::open(path_, "rb");
  if (!file_.isOpen()) {
    noteFileFailure(file_.lastErrno(), path_, strings::ERR_FILE_OPEN);
    return FREE_ERROR;
  }
  std::string line;
  if (!file_.readLine(line, kHeaderLineLimit)) {
    if (file_.error()) {
      noteFileFailure(file_.lastErrno(), path_, strings::ERR_FILE_ACCESS);
      close();
      return FREE_ERROR;
    }
    return FREE_NO_HEADER;  // an empty file
  }
  FreeFileHeader header = parseHeaderLine(line);
  if (!header.found) {
    // A first line without a name label is text, so reading restarts at byte 0 and the long name
    // stays the DOS name.
    if (!file_.seek(0, SEEK_SET)) {
      noteFileFailure(file_.lastErrno(), path_, strings::ERR_FILE_ACCESS);
      close();
      return FREE_ERROR;
    }
    return FREE_NO_HEADER;
  }
  // The text begins on the next line, also after an over-long header line.
  while (line.back() != kLf && file_.readLine(line, kHeaderLineLimit)) {
  }
  if (file_.error()) {
    noteFileFailure(file_.lastErrno(), path_, strings::ERR_FILE_ACCESS);
    close();
    return FREE_ERROR;
  }
  // An empty long name in the header leaves the DOS name as the long name.
  if (!header.longName.empty()) longName_ = header.longName;
  marked_ = header.marked;
  return FREE_OK;
}

int FreeFileReader::nextByte() {
  unsigned char c = 0;
  return file_.read(&c, 1) == 1 ? c : -1;
}

// size counts output characters. LF, CR LF and a lone CR each become one CR, and tabs become
// spaces; after a CR the next byte is read and stepped back over unless it is LF.
std::string FreeFileReader::readText(std::size_t size) {
  std::string text;
  while (text.size() < size) {
    int c = nextByte();
    if (c < 0) break;
    if (c == kCr) {
      int next = nextByte();
      if (next >= 0 && next != kLf) file_.seek(-1, SEEK_CUR);
    } else if (c == kLf) {
      c = kCr;
    } else if (c == kTab) {
      c = ' ';
    }
    text.push_back(static_cast<char>(c));
  }
  format::blankUnprintable(text);
  return text;
}

// Only CR LF is joined, into LF; a lone CR and a lone LF pass through unchanged.
std::string FreeFileReader::readBytes(std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) {
    int c = nextByte();
    if (c < 0) break;
    if (c == kCr) {
      int next = nextByte();
      if (next == kLf) {
        c = kLf;
      } else if (next >= 0) {
        file_.seek(-1, SEEK_CUR);
      }
    }
    bytes.push_back(static_cast<char>(c));
  }
  return bytes;
}

// Peeks one byte and steps back, so the read position is unchanged.
bool FreeFileReader::atEnd() {
  if (!file_.isOpen()) return true;
  int c = nextByte();
  if (c < 0) return true;
  file_.seek(-1, SEEK_CUR);
  return false;
}

long FreeFileReader::position() { return file_.tell(); }

bool FreeFileReader::seek(long position) { return file_.seek(position, SEEK_SET); }

void FreeFileReader::close() {
  if (file_.isOpen()) file_.close();
  file_ = platform::File();
}

}  // namespace mivora::files
