#pragma once
// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes away.
#include <string>
#include <string_view>

namespace mivora::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, without a trailing "/".
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string file(std::string_view name) const;

  // Writes bytes to name (replacing it) and returns its path.
  std::string write(std::string_view name, std::string_view bytes) const;
  // The whole content of name; empty when it cannot be read.
  std::string read(std::string_view name) const;

 private:
  std::string path_;
};

// Copies the repository's sample data file and its free-file folder into
// dir as NAME.DXA and NAME.FRF (the source tree from MIVORA_SOURCE_DIR); false
// when the source tree is not known.
bool copySampleData(const TempDir& dir, const std::string& name = "sample");

// Runs with the current directory set to a folder; restores it afterwards.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& path);
  ~ScopedCurrentDirectory();
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::string previous_;
};

// Sets an environment variable (unset when value is null) and restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  bool hadValue_ = false;
  std::string previous_;
};

}  // namespace mivora::testing
