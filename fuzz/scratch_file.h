#pragma once
// The readers under test take a path, so each input is written to one file
// the target keeps for the whole run (in /dev/shm where there is one, so the
// disk is not worn) and removes at exit.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace mivora::fuzz {

class ScratchFile {
 public:
  explicit ScratchFile(std::string_view name) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::string pattern = std::string(base) + "/mivora-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    folder_ = pattern;
    path_ = folder_ + "/" + std::string(name);
  }
  ~ScratchFile() {
    unlink(path_.c_str());
    rmdir(folder_.c_str());
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }

  // Replaces the file's content with bytes.
  void write(const std::uint8_t* data, std::size_t size) const { write(std::string_view(reinterpret_cast<const char*>(data), size)); }
  void write(std::string_view bytes) const {
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::perror(path_.c_str());
      std::abort();
    }
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        std::perror(path_.c_str());
        std::abort();
      }
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }

 private:
  std::string folder_;
  std::string path_;
};

// A finding that is not a crash: the target stops the run with the message,
// and libFuzzer keeps the input that led to it.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
inline void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

}  // namespace mivora::fuzz
