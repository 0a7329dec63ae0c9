// diruru copy: read a file as Open does, merge others as Merge does, save as
// Save does.
#include <string>
#include <vector>

#include "commands.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "store/model_table.h"
#include "store_files.h"

namespace mivora::diruru {

namespace {

constexpr char kTab = '\t';

std::string dosNameOf(const std::string& freeFileRecord) {
  std::size_t start = freeFileRecord.find(kTab);
  if (start == std::string::npos) return {};
  ++start;
  std::size_t end = freeFileRecord.find(kTab, start);
  return freeFileRecord.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Hands each Free File record's file on to the output's folder, from the
// folder of whichever input file holds it.  A record whose file is in none
// of them is written without one, as the data file alone is what was asked
// to be copied.
files::SaveOptions freeFileCopying(const std::vector<std::string>& inputs, const std::string& output) {
  files::SaveOptions options;
  if (!store::modelHas(store::selectedModelIndex(), store::MODEL_FREE_FILES)) return options;
  options.copyFreeFile = [inputs, output](const std::string& record) {
    std::string dosName = dosNameOf(record);
    if (dosName.empty()) return true;
    for (const std::string& input : inputs) {
      if (!platform::isRegularFile(files::freeFileDirectoryFor(input) + dosName)) continue;
      files::useFreeFileDirectoryOf(input);
      return files::copyFreeFileForSave(dosName, output);
    }
    return true;
  };
  return options;
}

}  // namespace

int runCopy(const Invocation& invocation) {
  const std::string& input = invocation.files[0];
  const std::string& output = invocation.files[1];
  std::string description;
  if (!readDataFile(input, false, &description)) return kExitFile;
  for (const std::string& merge : invocation.merges) {
    if (!readDataFile(merge, true)) return kExitFile;
  }
  std::vector<std::string> inputs{input};
  inputs.insert(inputs.end(), invocation.merges.begin(), invocation.merges.end());
  files::SaveResult saved = files::saveDataFile(output, description, freeFileCopying(inputs, output));
  reportPending();
  return saved.saved ? kExitOk : kExitFile;
}

}  // namespace mivora::diruru
