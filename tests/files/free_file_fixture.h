#pragma once
// A data file's place in a temporary folder, a model with free files, and
// clean error, store and free-file state around every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/free_file.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "store/store_api.h"
#include "support/temp_dir.h"

namespace mivora::files {

inline constexpr int kModelWithFreeFiles = 10;  // RN-X1

class FreeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startup::resetErrors();
    settings::resetOptions();
    settings::optSet(settings::OPT_MODEL, kModelWithFreeFiles);
    store::resetStore();
    resetFreeFileState();
    dataFile_ = temp_.file("SALES.DXA");
    useFreeFileDirectoryOf(dataFile_);
  }
  void TearDown() override {
    resetFreeFileState();
    setFreeFileRefreshHook(nullptr);
    store::resetStore();
    settings::resetOptions();
    startup::resetErrors();
  }

  // The folder of the test's data file, and one of its files.
  std::string folder() const { return temp_.file("SALES.FRF") + "/"; }
  std::string inFolder(std::string_view name) const { return folder() + std::string(name); }
  // Writes a file straight into the folder, as a user copying one in would.
  std::string putFile(std::string_view name, std::string_view bytes) const {
    std::filesystem::create_directories(folder());
    return temp_.write("SALES.FRF/" + std::string(name), bytes);
  }
  std::string readFile(std::string_view name) const { return temp_.read("SALES.FRF/" + std::string(name)); }

  // Creates a free file with text (CR line breaks) and returns its DOS name.
  std::string makeFreeFile(std::string_view longName, std::string_view text, bool marked = false) {
    FreeFileWriter writer;
    EXPECT_EQ(writer.create(longName, {}, marked, false), FREE_OK);
    EXPECT_TRUE(writer.writeText(text));
    EXPECT_TRUE(writer.close());
    return writer.dosName();
  }

  testing::TempDir temp_;
  std::string dataFile_;
};

}  // namespace mivora::files
