/*
 * Implements the test folder helpers. TempDir makes a unique folder with mkdtemp and removes it
 * with all its content when destroyed, and its file, write and read work on names inside it.
 * copySampleData copies the sample files from the tree named by MIVORA_SOURCE_DIR. Two guards put
 * back the current directory and an environment variable when they go.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mivora::testing {

bool copySampleData(const TempDir& dir, const std::string& name) {
  const char* source = std::getenv("MIVORA_SOURCE_DIR");
  if (source == nullptr) return false;
  const std::string data = std::string(source) + "/data/";
  std::error_code error;
  // The error_code overloads make a missing or uncopyable source give false instead of throwing.
  std::filesystem::copy(data + "sample.DXA", dir.file(name + ".DXA"), error);
  if (error) return false;
  // recursive because the .FRF entry is a folder with files in it.
  std::filesystem::copy(data + "sample.FRF", dir.file(name + ".FRF"), std::filesystem::copy_options::recursive, error);
  return !error;
}

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/mivora-test-XXXXXX";
  // mkdtemp replaces the trailing XXXXXX inside base itself, so path_ takes the finished name only
  // after it succeeds.
  if (mkdtemp(base.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = base;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Folders a test made read-only must be writable again to be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
  std::string p = file(name);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string TempDir::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& path)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(path);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing if the old directory has meanwhile
  // gone.
  std::filesystem::current_path(previous_, ec);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
  // hadValue_ tells a variable that was unset from one set to an empty value, so the destructor
  // can restore either exactly.
  if (const char* old = std::getenv(name_.c_str())) {
    hadValue_ = true;
    previous_ = old;
  }
  if (value != nullptr) {
    setenv(name_.c_str(), value, 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadValue_) {
    setenv(name_.c_str(), previous_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace mivora::testing
