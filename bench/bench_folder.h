#pragma once
// A temporary folder for a benchmark program that cleans up after itself.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace mivora::bench {

// A folder of its own under the temporary directory; the files named
// through it are removed with it.
class BenchFolder {
 public:
  BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/mivora-bench-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    for (const std::string& name : made_) std::remove(name.c_str());
    rmdir(path_.c_str());
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) {
    std::string path = path_ + "/" + name;
    made_.push_back(path);
    return path;
  }

 private:
  std::string path_;
  std::vector<std::string> made_;
};

}  // namespace mivora::bench
