#pragma once
// The readers under test take a path, so each input is written to one file
// the target keeps for the whole run (in /dev/shm where there is one, so the
// disk is not worn) and removes at exit.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace mivora::fuzz {

inline constexpr std::string_view kScratchPrefix = "mivora-fuzz-";

// A finding ends the process with abort(), so its scratch folders stay; they
// are removed by the next run once their process is gone.
inline void removeLeftScratchFolders(const std::string& base) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(kScratchPrefix, 0) != 0) continue;
    long pid = std::strtol(name.c_str() + kScratchPrefix.size(), nullptr, 10);
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), error);
  }
}

class ScratchFile {
 public:
  explicit ScratchFile(std::string_view name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp != nullptr ? tmp : "/tmp");
    removeLeftScratchFolders(base);
    std::string pattern = base + "/" + std::string(kScratchPrefix) + std::to_string(getpid()) + "-XXXXXX";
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

// Two texts that must be equal; on a difference, the first differing line of
// each goes with the message.
inline void checkSame(std::string_view a, std::string_view b, const char* what) {
  if (a == b) return;
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  std::size_t lineStart = a.rfind('\n', at == 0 ? 0 : at - 1);
  lineStart = lineStart == std::string_view::npos || at == 0 ? 0 : lineStart + 1;
  auto lineOf = [lineStart](std::string_view text) {
    std::string_view rest = text.substr(std::min(lineStart, text.size()));
    return rest.substr(0, std::min(rest.find('\n'), std::size_t{200}));
  };
  std::string_view lineA = lineOf(a), lineB = lineOf(b);
  std::fprintf(stderr, "first:  %.*s\nsecond: %.*s\n", static_cast<int>(lineA.size()), lineA.data(),
               static_cast<int>(lineB.size()), lineB.data());
  fail(what);
}

}  // namespace mivora::fuzz
