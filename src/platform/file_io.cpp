/*
 * Implements File, an owner of one stdio stream that keeps its own sticky error flag and last
 * errno beside the stream's indicator. It also implements ReplacementFile, which writes a hidden
 * temporary file beside the target, then flushes, syncs and closes it and renames it over the
 * target. Every failure hands its errno to noteErrno for the critical-error record. One test
 * fault, held in a function-local static, is checked by open, write, create, prepare and commit at
 * the step it names.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/critical_error.h"

namespace mivora::platform {

namespace {

struct ArmedFault {
  bool armed = false;
  FileFault fault{FileStep::Write, 0};
  std::size_t written = 0;  // bytes written since the fault was armed
};

// One shared instance, created on first use, so injectFileFault reaches every file.
ArmedFault& armedFault() {
  static ArmedFault instance;
  return instance;
}

// The errno an armed fault gives step; 0 when the step may go ahead.
int faultAt(FileStep step) {
  const ArmedFault& a = armedFault();
  return a.armed && a.fault.step == step ? a.fault.err : 0;
}

// How many of size bytes a write may put on the disk before the armed fault.
std::size_t writableBytes(std::size_t size) {
  ArmedFault& a = armedFault();
  if (!a.armed || a.fault.step != FileStep::Write) return size;
  // Example: with afterBytes 100, writes of 60 bytes go as follows: the first gets 60, the second
  // gets 40 and fails, and every later one gets 0.
  std::size_t room = a.written < a.fault.afterBytes ? a.fault.afterBytes - a.written : 0;
  std::size_t n = size < room ? size : room;
  a.written += n;
  return n;
}

bool opensForWriting(const char* mode) {
  std::string_view m(mode);
  // Any mode with w, a or +, so "r+" too, counts as writing and can meet a Create fault.
  return m.find_first_of("wa+") != std::string_view::npos;
}

}  // namespace

void injectFileFault(const FileFault& fault) { armedFault() = ArmedFault{true, fault, 0}; }

void clearFileFault() { armedFault() = ArmedFault{}; }

File::~File() {
  if (stream_ != nullptr) std::fclose(stream_);
}

// The source's stream is nulled so that its destructor does not close the stream now owned here.
File::File(File&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      opened_(other.opened_),
      errorFlag_(other.errorFlag_),
      lastErrno_(other.lastErrno_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = std::exchange(other.stream_, nullptr);
    opened_ = other.opened_;
    errorFlag_ = other.errorFlag_;
    lastErrno_ = other.lastErrno_;
  }
  return *this;
}

void File::failed(int err) {
  // The flag stays set until clearError, so one failure in a series of calls still shows in
  // error() afterwards.
  errorFlag_ = true;
  lastErrno_ = err;
  noteErrno(err);
}

File File::open(const std::string& path, const char* mode) {
  File file;
  // "e": the descriptor must not leak into programs Mivora starts.
  std::string fullMode = std::string(mode) + "e";
  errno = 0;
  if (int err = opensForWriting(mode) ? faultAt(FileStep::Create) : 0; err != 0) {
    file.lastErrno_ = err;
    noteErrno(err);
    return file;
  }
  file.stream_ = std::fopen(path.c_str(), fullMode.c_str());
  if (file.stream_ == nullptr) {
    file.lastErrno_ = errno;
    noteErrno(errno);
  }
  file.opened_ = file.stream_ != nullptr;
  return file;
}

std::size_t File::read(void* buffer, std::size_t size) {
  if (stream_ == nullptr || size == 0) return 0;
  errno = 0;
  std::size_t n = std::fread(buffer, 1, size, stream_);
  // A short count alone may just mean the end of the file; only ferror marks a failure.
  if (n < size && std::ferror(stream_)) failed(errno);
  return n;
}

std::size_t File::write(const void* data, std::size_t size) {
  if (stream_ == nullptr || size == 0) return 0;
  errno = 0;
  std::size_t allowed = writableBytes(size);
  std::size_t n = allowed == 0 ? 0 : std::fwrite(data, 1, allowed, stream_);
  // A short fwrite is a real failure with its own errno; a complete write of a cut-down size is
  // the armed Write fault.
  if (n < allowed) {
    failed(errno);
  } else if (allowed < size) {
    failed(faultAt(FileStep::Write));
  }
  return n;
}

bool File::readLine(std::string& line, std::size_t maxChars) {
  line.clear();
  if (stream_ == nullptr) return false;
  errno = 0;
  while (line.size() < maxChars) {
    int c = std::fgetc(stream_);
    if (c == EOF) {
      // A last line without a line feed still returns true; a read error returns false even when
      // characters were already read.
      if (std::ferror(stream_)) failed(errno);
      return !line.empty() && !std::ferror(stream_);
    }
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return true;
}

bool File::seek(long offset, int whence) {
  if (stream_ == nullptr) return false;
  errno = 0;
  if (std::fseek(stream_, offset, whence) != 0) {
    failed(errno);
    return false;
  }
  return true;
}

long File::tell() {
  if (stream_ == nullptr) return -1;
  errno = 0;
  long pos = std::ftell(stream_);
  if (pos < 0) failed(errno);
  return pos;
}

bool File::flush() {
  if (stream_ == nullptr) return false;
  errno = 0;
  if (std::fflush(stream_) != 0) {
    failed(errno);
    return false;
  }
  return true;
}

bool File::error() const { return errorFlag_ || (stream_ != nullptr && std::ferror(stream_)); }

void File::clearError() {
  errorFlag_ = false;
  if (stream_ != nullptr) std::clearerr(stream_);
}

bool File::atEnd() const { return stream_ == nullptr || std::feof(stream_); }

bool File::close() {
  if (stream_ == nullptr) return false;
  // A write error the stream already holds makes close report failure even when fclose itself
  // succeeds.
  bool hadError = std::ferror(stream_) != 0;
  errno = 0;
  // stream_ is nulled before fclose, so the File counts as closed whether or not fclose succeeds.
  int rc = std::fclose(std::exchange(stream_, nullptr));
  if (rc != 0) {
    failed(errno);
    return false;
  }
  return !hadError;
}

namespace {

// Where a write to path really lands: the file a symbolic link points at.
std::string resolveTarget(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st {};
  // realpath follows the whole chain of links; a dangling link fails there, and the link path
  // itself is returned.
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved) != nullptr) {
    return resolved;
  }
  return path;
}

// The permissions a new version should have: those of the file it replaces,
// or what a newly created file would get.
mode_t permissionsFor(const std::string& target) {
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // umask can only be read by setting it, so it is set and put back at once; with a mask of 022
  // the result is 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacementFile::~ReplacementFile() { discard(); }

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : file_(std::move(other.file_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, std::string())),
      prepared_(std::exchange(other.prepared_, false)),
      lastErrno_(other.lastErrno_) {}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, std::string());
    prepared_ = std::exchange(other.prepared_, false);
    lastErrno_ = other.lastErrno_;
  }
  return *this;
}

void ReplacementFile::discard() {
  file_ = File();
  prepared_ = false;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

ReplacementFile ReplacementFile::create(const std::string& path, bool replaceReadOnly) {
  ReplacementFile r;
  r.target_ = resolveTarget(path);
  if (!replaceReadOnly && isReadOnlyFile(r.target_)) {
    r.lastErrno_ = EACCES;
    return r;
  }
  // A hidden name beside the target: folder scans (free files, file dialogs)
  // pass over it, also when a crash leaves it behind.
  const std::size_t nameStart = r.target_.rfind('/') + 1;
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name:
  // "a.txt" becomes ".a.txt.XXXXXX".
  std::string pattern = r.target_.substr(0, nameStart) + "." + r.target_.substr(nameStart) + ".XXXXXX";
  int fd = -1;
  if (int err = faultAt(FileStep::Create); err != 0)
    errno = err;
  else
    fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    r.lastErrno_ = errno;
    noteErrno(errno);
    return r;
  }
  r.temporary_ = pattern;
  // mkostemp creates the file for its owner only; the target's permissions are copied so that the
  // renamed file keeps them.
  fchmod(fd, permissionsFor(r.target_));
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    r.lastErrno_ = errno;
    ::close(fd);
    r.discard();
    return r;
  }
  r.file_ = File::adopt(stream);
  return r;
}

bool ReplacementFile::prepare() {
  // After a commit temporary_ is empty, so a second prepare, and with it a second commit, returns
  // false.
  if (prepared_) return !temporary_.empty();
  if (!file_.isOpen() || temporary_.empty()) return false;
  bool ok = !file_.error() && file_.flush();
  // fsync before the rename puts the data on disk first, so a crash cannot leave the target name
  // on a file whose contents were never written.
  if (ok && (faultAt(FileStep::Sync) != 0 || fsync(fileno(file_.stream())) != 0)) {
    if (int err = faultAt(FileStep::Sync); err != 0) errno = err;
    lastErrno_ = errno;
    noteErrno(errno);
    ok = false;
  }
  // Close runs even after an earlier failure so that the stream is released; lastErrno_ keeps the
  // errno of the first failure.
  if (!file_.close()) {
    if (ok) lastErrno_ = file_.lastErrno();
    ok = false;
  }
  if (!ok) {
    if (lastErrno_ == 0) lastErrno_ = file_.lastErrno();
    discard();
    return false;
  }
  prepared_ = true;
  return true;
}

bool ReplacementFile::commit() {
  if (!prepare()) return false;
  // The temporary file lies in the target's folder, so rename stays within one file system and
  // replaces the target in one step.
  if (faultAt(FileStep::Rename) != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    if (int err = faultAt(FileStep::Rename); err != 0) errno = err;
    lastErrno_ = errno;
    noteErrno(errno);
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

bool isReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace mivora::platform
