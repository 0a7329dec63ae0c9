#pragma once
// Disk faults for tests: failures injected into the program's file layer, a
// small file system that really fills up or turns read-only, and a step run
// as a user whom a read-only folder stops (root writes anywhere).
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_io.h"

namespace mivora::testing {

class ScopedFileFault {
 public:
  explicit ScopedFileFault(const platform::FileFault& fault) { platform::injectFileFault(fault); }
  ~ScopedFileFault() { platform::clearFileFault(); }
  ScopedFileFault(const ScopedFileFault&) = delete;
  ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

// A tmpfs of a few kilobytes mounted on folder, where this process may mount
// one; mounted() tells.  Unmounted (lazily) when the object goes.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, std::size_t bytes) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }

  // Takes every free byte with a file of its own, as other programs would.
  void fill() const {
    int fd = ::open((folder_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char block[512] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    while (::write(fd, block, 1) > 0) {
    }
    ::close(fd);
  }

  // The drive becomes write protected: every write fails with EROFS, for
  // root as well.
  bool makeReadOnly() const {
    return mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Runs body as a user who is stopped by folders without write permission:
// this process unless it is root, else a child that has given up root.
// Answers body's result, or kNoUnprivilegedUser when no such user could be
// had.
inline constexpr int kNoUnprivilegedUser = -1000;
inline int runWithoutWriteRights(const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0 || geteuid() == 0) _exit(255);
    _exit(body() & 0xFF);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
    return kNoUnprivilegedUser;
  return WEXITSTATUS(status);
}

}  // namespace mivora::testing
