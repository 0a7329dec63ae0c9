#pragma once
// What a piece of work costs in memory at its peak, measured in a child
// process so that nothing this process already holds (or has freed and
// would reuse unseen) counts.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace mivora::bench {

// VmRSS, VmHWM or another line of /proc/self/status in bytes.
inline long statusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key) {
      long kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
  }
  return 0;
}

// The bytes work adds to the resident memory at its peak; nothing when the
// child could not be made or gave no figure.
inline std::optional<long> peakBytesInChild(const std::function<void()>& work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    const long before = statusBytes("VmRSS:");
    // The high-water mark starts again from what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    work();
    const long extra = statusBytes("VmHWM:") - before;
    const ssize_t written = write(pipeEnds[1], &extra, sizeof extra);
    _exit(written == sizeof extra ? 0 : 1);
  }
  close(pipeEnds[1]);
  long extra = 0;
  const bool got = read(pipeEnds[0], &extra, sizeof extra) == sizeof extra;
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  if (!got) return std::nullopt;
  return extra;
}

}  // namespace mivora::bench
