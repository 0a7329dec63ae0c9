#pragma once
// Data files (".DXA"): a short header and one escaped text line per record.
// The same reader and writer serve opening, merging and saving the store
// (data_file_store.h), the header check of the file dialogs and of start-up,
// and the disk-file transfers of the organizer link, which stream records
// between a file and the organizer without the store.
//
// Layout, line by line (every line ends in CR LF on disk; LF alone is read
// as well):
//   # QUILLMORE SOFTWARE DATA      signature, must match exactly
//   ! MIVORA VANTO DEXA            written always, not required on reading
//   ?<description>                 up to 80 characters
//   @ 000042                       the number of record lines
//   :TTAA<escaped text>            one per record: type number, attribute
//                                  byte, text with characters below 0x20
//                                  (except TAB) and backslashes as \XX
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace mivora::files {

inline constexpr std::string_view kDataFileSignature = "# QUILLMORE SOFTWARE DATA";
inline constexpr std::string_view kDataFileProgramLine = "! MIVORA VANTO DEXA";
inline constexpr char kDescriptionMark = '?';
inline constexpr char kCountMark = '@';
inline constexpr char kProgramMark = '!';
inline constexpr char kSignatureMark = '#';
inline constexpr char kRecordMark = ':';
inline constexpr char kEscapeMark = '\\';

inline constexpr std::size_t kMaxDescription = 80;
// Header lines are read up to this many characters (line end included).
inline constexpr std::size_t kDataHeaderLineLimit = 100;
// A record's text: at most 1345 characters escaped, 448 bytes unescaped.
inline constexpr std::size_t kMaxEscapedText = 1345;
inline constexpr std::size_t kMaxRecordText = 448;
// The mark, the type and attribute pairs and the escaped text.
inline constexpr std::size_t kMaxRecordLine = 1 + 2 + 2 + kMaxEscapedText;
// Six digits: the count line holds at most this many.
inline constexpr long kMaxCountLine = 999999;
// The type number of a record line whose type pair is not hexadecimal: no
// record type has it, so such lines are dropped as of an unsupported type.
inline constexpr std::uint8_t kUnreadableTypeNumber = 0xFF;

enum class DataFileMode {
  Read = 1,
  Write = 2,
  Check = 4,  // the header only
};

// Results of readRecordLine and writeRecordLine.
enum RecordLineStatus : int {
  LINE_END = 1,           // end of the file, or a read error (104 pending)
  LINE_WRITE_FAILED = 2,  // 104 pending (or a device error)
  LINE_RECORD = 4,        // a record was read or written
  LINE_TOO_LONG = 5,      // a record line longer than the format allows: skip it
};

struct RecordLine {
  std::uint8_t typeNumber = 0;  // the high byte of the record type's code
  std::uint8_t attributes = 0;  // the low byte of the record's flags
  std::string text;             // unescaped
};

class LineReader;

// One open data file.  Write mode goes to a temporary file beside the target
// that replaces the target only when close() succeeds, so that a failed or
// abandoned save leaves the previous file whole.
class DataFile {
 public:
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Opens path for reading; nullptr on failure.  description (when given)
  // receives the "?" line.  A file that cannot be opened leaves 105 pending
  // (or a device error), a stream error 104, both with path; a first line
  // that is not the signature fails without a message of its own.
  static std::unique_ptr<DataFile> open(const std::string& path, std::string* description = nullptr);
  // Starts writing path with the header; description is cut to 80
  // characters and at a line break.  nullptr (105 or 104 pending) when the
  // file cannot be made; 145 for a read-only target, which is replaced only
  // with replaceReadOnly (the user agreed to overwrite it).
  static std::unique_ptr<DataFile> create(const std::string& path, std::string_view description = {},
                                          bool replaceReadOnly = false);

  // Reads the next record line (lines that do not begin with ':' are passed
  // over).  LINE_TOO_LONG for a line longer than kMaxRecordLine or a text
  // longer than kMaxRecordText unescaped; the whole line is consumed.
  int readRecordLine(RecordLine& record);
  // Writes one record line; the record count goes up either way.  The text
  // is written as reading would store it (trimRecordText), so that a file
  // read back and saved again is the same file.
  int writeRecordLine(std::string_view text, std::uint8_t typeNumber, std::uint8_t attributes);

  // Read mode: the number of the "@" line, -1 when there was none.  Write
  // mode: the record lines written so far.
  long recordCount() const { return count_; }
  // Read mode: the last LINE_END was a read error (its message is pending),
  // not the end of the file.
  bool readError() const { return readError_; }
  DataFileMode mode() const { return mode_; }
  const std::string& path() const { return path_; }

  // Write mode: writes the count line and puts the file in place of the
  // target; false (104 or a device error pending, the target unchanged) when
  // that fails.  Read mode: closes.  Closing again answers as the first time.
  bool close();
  // Write mode: drops what was written; the target stays as it was.
  void abandon();

 private:
  friend bool checkDataFile(const std::string& path, std::string* description);
  DataFile(std::string path, DataFileMode mode);
  static std::unique_ptr<DataFile> openForReading(const std::string& path, DataFileMode mode, std::string* description);
  bool readHeader(std::string* description);
  bool writeHeader(std::string_view description);
  // Turns the stream's error into the pending error with name.
  bool failed(platform::File& file, std::string_view name);

  std::string path_;
  DataFileMode mode_;
  long count_ = -1;
  long countPosition_ = 0;
  bool closed_ = false;
  bool committed_ = false;
  bool readError_ = false;
  platform::File input_;
  std::unique_ptr<LineReader> reader_;
  // The line that ended the header: the first record line.
  bool hasPending_ = false;
  bool pendingTooLong_ = false;
  std::string pending_;
  std::string scratch_;
  platform::ReplacementFile output_;
};

// The header check (of the file dialogs and of start-up): true when path is a
// data file; description (when given) receives its "?" line.  Messages as
// for DataFile::open.
bool checkDataFile(const std::string& path, std::string* description = nullptr);

// Drops the empty fields at the end of a record text and the carriage
// returns at the end of each field, as records are stored when read.
void trimRecordText(std::string& text);
// Whether trimRecordText would change text.
bool needsTrimming(std::string_view text);

// The escaped form of a record text, as it stands after ":TTAA".
std::string escapeRecordText(std::string_view text);
void appendEscapedRecordText(std::string& out, std::string_view text);
// The text an escaped text stands for.  A backslash followed by fewer than
// two characters, or by two that are not hexadecimal digits, stays as it is;
// lower-case digits count as upper-case ones.  The text ends at an escaped NUL.
std::string unescapeRecordText(std::string_view escaped);

// Two hexadecimal digits (either letter case) as a byte; -1 when they are not.
int parseHexPair(char high, char low);
// A byte as two upper-case hexadecimal digits appended to out.
void appendHexPair(std::string& out, std::uint8_t value);

}  // namespace mivora::files
