/*
 * Reads and writes one data file. Writing starts in create, which opens a replacement file beside
 * the target and writes the header with a zero count whose offset it remembers. writeRecordLine
 * then appends escaped lines, and close overwrites the six count digits and commits the
 * replacement. Reading starts in openForReading, which reads the header through a LineReader and
 * keeps the first non-header line pending for readRecordLine. Failures become the startup module's
 * pending errors, named after the path when opening, reading the header or closing, and after the
 * disk drive for record lines.
 */
#include "files/data_file.h"

#include <cstdio>

#include "strings/string_ids.h"
#include "strings/strings.h"
#include "files/data_file_line_reader.h"
#include "files/free_file_errors.h"
#include "startup/errors.h"

namespace mivora::files {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEmptyCount = "000000";
constexpr std::size_t kCountDigits = 6;
constexpr std::size_t kCountPrefixLength = 2;  // "@ "
// A header line holds this many characters before its line feed.
constexpr std::size_t kHeaderContentLimit = kDataHeaderLineLimit - 1;
// Type and attribute pairs after the record mark.
constexpr std::size_t kTypeOffset = 1;
constexpr std::size_t kAttributeOffset = 3;
constexpr std::size_t kTextOffset = 5;

std::string_view diskDriveName() { return strings::getString(strings::STR_THE_DISK_DRIVE); }

// The description as one header line can carry it.
std::string headerDescription(std::string_view description) {
  // Only the text before the first CR or LF is kept, then at most 80 characters, so the
  // description cannot spill into another header line.
  std::size_t lineBreak = description.find_first_of("\r\n");
  if (lineBreak != std::string_view::npos) description = description.substr(0, lineBreak);
  return std::string(description.substr(0, kMaxDescription));
}

bool isHeaderMark(char c) {
  return c == kSignatureMark || c == kProgramMark || c == kDescriptionMark || c == kCountMark;
}

// The decimal number after "@ " (digits up to the first other character).
long parseCount(std::string_view line) {
  // Starts after the '@'. Digits are added only while the value is below 9999990, which bounds it
  // however many digits follow. "@ 000042" gives 42, and "@ " alone gives 0.
  std::size_t i = 1;
  while (i < line.size() && line[i] == ' ') ++i;
  long value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    if (value < kMaxCountLine * 10) value = value * 10 + (line[i] - '0');
  }
  return value;
}

std::string countDigits(long count) {
  // Clamps to 999999 and fills six digits from the right, leaving leading zeros: 42 becomes
  // "000042". The fixed width means overwriting the count in close never shifts later bytes.
  long value = count < kMaxCountLine ? count : kMaxCountLine;
  std::string digits(kCountDigits, '0');
  for (std::size_t i = kCountDigits; i > 0 && value > 0; --i, value /= 10)
    digits[i - 1] = static_cast<char>('0' + value % 10);
  return digits;
}

}  // namespace

DataFile::DataFile(std::string path, DataFileMode mode) : path_(std::move(path)), mode_(mode) {}

DataFile::~DataFile() {
  // A writer dropped without close is abandoned, so the target stays as it was.
  if (!closed_ && mode_ == DataFileMode::Write) abandon();
}

bool DataFile::failed(platform::File& file, std::string_view name) { return startup::checkFileError(&file, name); }

std::unique_ptr<DataFile> DataFile::create(const std::string& path, std::string_view description,
                                           bool replaceReadOnly) {
  std::unique_ptr<DataFile> data(new DataFile(path, DataFileMode::Write));
  data->output_ = platform::ReplacementFile::create(path, replaceReadOnly);
  if (!data->output_.file().isOpen()) {
    // A read-only target is reported as such only when the user did not agree to replace it.
    if (!replaceReadOnly && platform::isReadOnlyFile(path)) {
      startup::setPending(strings::ERR_FILE_READ_ONLY, path);
      return nullptr;
    }
    // The temporary file beside the target could not be made: to the user
    // that is the target that cannot be opened.
    platform::File none;
    startup::checkFileError(&none, path);
    return nullptr;
  }
  // On a header failure the object is destroyed unclosed, and the destructor abandons the
  // replacement.
  if (!data->writeHeader(description)) return nullptr;
  // count_ starts at -1, the read-mode value for a missing count line; writing counts from zero.
  data->count_ = 0;
  return data;
}

std::unique_ptr<DataFile> DataFile::open(const std::string& path, std::string* description) {
  return openForReading(path, DataFileMode::Read, description);
}

std::unique_ptr<DataFile> DataFile::openForReading(const std::string& path, DataFileMode mode,
                                                   std::string* description) {
  std::unique_ptr<DataFile> data(new DataFile(path, mode));
  data->input_ = platform::File::open(path, "rb");
  if (data->failed(data->input_, path)) return nullptr;
  // The reader holds a reference to input_, a member of this same object, so it can read only
  // while this DataFile lives.
  data->reader_ = std::make_unique<LineReader>(data->input_);
  if (!data->readHeader(description)) return nullptr;
  // The header check needs nothing past the header, so the file is closed at once.
  if (mode == DataFileMode::Check) data->close();
  return data;
}

bool checkDataFile(const std::string& path, std::string* description) {
  return DataFile::openForReading(path, DataFileMode::Check, description) != nullptr;
}

bool DataFile::writeHeader(std::string_view description) {
  std::string header;
  header.append(kDataFileSignature).append(kLineEnd);
  header.append(kDataFileProgramLine).append(kLineEnd);
  header.push_back(kDescriptionMark);
  header.append(headerDescription(description));
  header.append(kLineEnd);
  header.push_back(kCountMark);
  header.push_back(' ');
  // This is the offset just after "@ ". With an empty description it is 27 + 21 + 3 + 2 = 53, and
  // close() overwrites the bytes there with the real count.
  countPosition_ = static_cast<long>(header.size());
  header.append(kEmptyCount).append(kLineEnd);
  platform::File& file = output_.file();
  file.write(header);
  return !failed(file, path_);
}

bool DataFile::readHeader(std::string* description) {
  std::string line;
  LineRead read = reader_->next(line, kHeaderContentLimit);
  if (failed(input_, path_)) return false;
  // A cut first line, one with no line feed or one that differs from the signature fails with no
  // pending message.
  if (read != LineRead::Line || !reader_->hadLineEnd() || line != kDataFileSignature) return false;
  for (;;) {
    // Read with the record limit: the line that ends the header is the first
    // record line.
    read = reader_->next(line, kMaxRecordLine);
    if (failed(input_, path_)) return false;
    if (read == LineRead::End) return true;
    // Any line without a header mark ends the header. The reader cannot go back, so the line is
    // kept with its too-long flag for readRecordLine to return first.
    if (line.empty() || !isHeaderMark(line.front())) {
      pending_ = std::move(line);
      pendingTooLong_ = read == LineRead::TooLong;
      hasPending_ = true;
      return true;
    }
    // Header lines are cut to 99 characters. When there are several "@" lines the last count wins,
    // and "#" and "!" lines after the first are passed over.
    if (line.size() > kHeaderContentLimit) line.resize(kHeaderContentLimit);
    if (line.front() == kDescriptionMark) {
      if (description != nullptr) *description = line.substr(1, kMaxDescription);
      // A check stops at the description, so an "@" line after it is never read.
      if (mode_ == DataFileMode::Check) return true;
    } else if (line.front() == kCountMark) {
      count_ = parseCount(line);
    }
  }
}

int DataFile::readRecordLine(RecordLine& record) {
  if (closed_ || mode_ != DataFileMode::Read) return LINE_END;
  std::string& line = scratch_;
  for (;;) {
    LineRead read;
    if (hasPending_) {
      line = std::move(pending_);
      read = pendingTooLong_ ? LineRead::TooLong : LineRead::Line;
      hasPending_ = false;
    } else {
      read = reader_->next(line, kMaxRecordLine);
    }
    if (read == LineRead::End) {
      // The reader answers End on a stream error as well, so the stream is checked to tell the two
      // apart.
      if (failed(input_, diskDriveName())) readError_ = true;
      return LINE_END;
    }
    if (line.empty() || line.front() != kRecordMark) continue;
    if (read == LineRead::TooLong) return LINE_TOO_LONG;
    break;
  }
  // A line too short for the pair, or with non-hexadecimal type digits, gets 0xFF; bad attribute
  // digits read as 0. For ":0A01Hello", type is 0x0A, attributes 0x01 and the text "Hello".
  int type = line.size() > kTypeOffset + 1 ? parseHexPair(line[kTypeOffset], line[kTypeOffset + 1]) : -1;
  int attributes =
      line.size() > kAttributeOffset + 1 ? parseHexPair(line[kAttributeOffset], line[kAttributeOffset + 1]) : -1;
  record.typeNumber = type < 0 ? kUnreadableTypeNumber : static_cast<std::uint8_t>(type);
  record.attributes = attributes < 0 ? 0 : static_cast<std::uint8_t>(attributes);
  std::string_view escaped =
      line.size() > kTextOffset ? std::string_view(line).substr(kTextOffset) : std::string_view();
  record.text = unescapeRecordText(escaped);
  // The line limit bounds only the escaped text, and each escape turns three characters into one,
  // so the unescaped length is checked against 448 on its own.
  if (record.text.size() > kMaxRecordText) return LINE_TOO_LONG;
  return LINE_RECORD;
}

int DataFile::writeRecordLine(std::string_view text, std::uint8_t typeNumber, std::uint8_t attributes) {
  ++count_;
  if (closed_ || mode_ != DataFileMode::Write) return LINE_WRITE_FAILED;
  std::string& line = scratch_;
  line.clear();
  line.push_back(kRecordMark);
  appendHexPair(line, typeNumber);
  appendHexPair(line, attributes);
  // The text is copied only when trimming would change it; otherwise it is escaped straight from
  // the caller's view.
  if (needsTrimming(text)) {
    std::string trimmed(text);
    trimRecordText(trimmed);
    appendEscapedRecordText(line, trimmed);
  } else {
    appendEscapedRecordText(line, text);
  }
  line.append(kLineEnd);
  // The lines are not flushed one by one: the file takes the target's place
  // only once it is complete, and close() flushes and syncs it then.
  platform::File& file = output_.file();
  file.write(line);
  if (failed(file, diskDriveName())) return LINE_WRITE_FAILED;
  return LINE_RECORD;
}

bool DataFile::close() {
  // A second close answers true for reading, and for writing only when the commit happened, so it
  // answers false after abandon or a failed close.
  if (closed_) return mode_ != DataFileMode::Write || committed_;
  closed_ = true;
  if (mode_ != DataFileMode::Write) {
    input_.close();
    return true;
  }
  platform::File& file = output_.file();
  // When the seek fails nothing is written, and failed() then reports the stream's error.
  if (file.seek(countPosition_, SEEK_SET)) file.write(countDigits(count_));
  if (failed(file, path_)) {
    // Replacing output_ drops the temporary file, so the target is left as it was.
    output_ = platform::ReplacementFile();
    return false;
  }
  if (!output_.commit()) {
    // The file was written but could not take the target's place (the sync
    // or the rename failed, the folder may be gone): an error while
    // accessing the file, or the device error behind it.
    noteFileFailure(output_.lastErrno(), path_, strings::ERR_FILE_ACCESS);
    return false;
  }
  committed_ = true;
  return true;
}

void DataFile::abandon() {
  if (mode_ != DataFileMode::Write) return;
  // Marking the file closed keeps the destructor from abandoning it a second time and makes a
  // later close answer false.
  closed_ = true;
  output_ = platform::ReplacementFile();
}

}  // namespace mivora::files
