#pragma once
// Files as the program uses them: a stream with an error indicator (what
// checkFileError tests), and a replacement file that takes the place of an
// existing file only once it has been written completely.  Every failing
// operation notes its errno as a possible device error (critical_error.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace mivora::platform {

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // mode as for fopen ("rb", "wb", "r", "a", ...).  A failed open leaves the
  // File closed with openErrno() set.
  static File open(const std::string& path, const char* mode);

  bool isOpen() const { return stream_ != nullptr; }
  // True once opened, also after close: false means "no stream" to checkFileError.
  bool wasOpened() const { return opened_; }
  // errno of the failed open or of the last failed operation; 0 when none failed.
  int lastErrno() const { return lastErrno_; }

  // Reads up to size bytes; fewer at the end of the file or on an error.
  std::size_t read(void* buffer, std::size_t size);
  std::size_t write(const void* data, std::size_t size);
  bool write(std::string_view text) { return write(text.data(), text.size()) == text.size(); }
  // Reads one line of at most maxChars characters, the line feed included
  // when it fits (as fgets does).  False at the end of the file or on an error.
  bool readLine(std::string& line, std::size_t maxChars);
  bool seek(long offset, int whence);
  long tell();
  bool flush();

  // The stream's error indicator: set by a failed read, write, seek or flush.
  bool error() const;
  void clearError();
  bool atEnd() const;

  // Closes the stream; false when closing failed (data not written).
  bool close();

  // The underlying stream, for formatted output.  Errors of its own calls
  // show in error() as well.
  std::FILE* stream() { return stream_; }

 private:
  friend class ReplacementFile;
  static File adopt(std::FILE* stream) {
    File file;
    file.stream_ = stream;
    file.opened_ = stream != nullptr;
    return file;
  }
  void failed(int err);

  std::FILE* stream_ = nullptr;
  bool opened_ = false;
  bool errorFlag_ = false;
  int lastErrno_ = 0;
};

// Writes a new version of a file beside it (a temporary file in the same
// folder) and renames it over the old one on commit, so that a failed write
// leaves the old file whole.  Without commit the temporary file is removed.
// A target that is a symbolic link is replaced where the link points.  A
// read-only target is refused (EACCES) unless the caller was told to replace
// it: renaming over it would otherwise undo its protection silently.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file; file().isOpen() is false on failure (the
  // reason in lastErrno()).
  static ReplacementFile create(const std::string& path, bool replaceReadOnly = false);

  File& file() { return file_; }
  // Flushes, syncs and closes the temporary file without putting it in
  // place, so that several files can be made ready before any of them
  // replaces its target.  False on any failure (the temporary file is gone).
  bool prepare();
  // Prepares (when not yet done) and renames the temporary file over the
  // target.  False on any failure; the target is then unchanged.
  bool commit();
  int lastErrno() const { return lastErrno_; }

 private:
  void discard();

  File file_;
  std::string target_;
  std::string temporary_;
  bool prepared_ = false;
  int lastErrno_ = 0;
};

// Whether path is an existing file marked read-only: no write permission bit
// at all, as the DOS read-only attribute shows on this system.  Read-only file
// systems do not count: they have messages of their own.
bool isReadOnlyFile(const std::string& path);

// Disk faults for tests: the failures a full disk, a write-protected drive or
// a vanished folder cause, at the step where a real disk shows them.  An armed
// fault holds for every file until it is cleared.
enum class FileStep : std::uint8_t {
  Create,  // opening a file for writing, making a replacement file
  Write,   // writes, once afterBytes more bytes have gone through
  Sync,    // the sync before a replacement file takes the target's place
  Rename,  // the replacement file taking the target's place
};
struct FileFault {
  FileStep step;
  int err;                     // the errno the step fails with
  std::size_t afterBytes = 0;  // Write: how many bytes still get written
};
void injectFileFault(const FileFault& fault);
void clearFileFault();

}  // namespace mivora::platform
