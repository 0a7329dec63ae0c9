// diruru copy: read a file as Open does, merge others as Merge does, save as
// Save does.
#include <cstdio>
#include <string>

#include "commands.h"
#include "files/data_file_store.h"
#include "startup/errors.h"
#include "store_files.h"

namespace mivora::diruru {

int runCopy(const Invocation& invocation) {
  const std::string& input = invocation.files[0];
  const std::string& output = invocation.files[1];
  std::string description;
  files::LoadResult loaded;
  if (!readDataFile(input, false, &description, &loaded)) return kExitFile;
  bool losing = reportLosses(input, loaded);
  for (const std::string& merge : invocation.merges) {
    if (!readDataFile(merge, true, nullptr, &loaded)) return kExitFile;
    losing = reportLosses(merge, loaded) || losing;
  }
  // What was left out would be missing from the copy without a word.
  if (losing && !invocation.force) {
    std::fprintf(stderr, "diruru: %s not written: it would lack what is said above (--force writes it anyway)\n",
                 output.c_str());
    return kExitFile;
  }
  // Each Free File record's file comes along from the folder of the file the
  // record was read from.
  files::SaveResult saved = files::saveDataFile(output, description, files::programSaveOptions(output));
  reportPending();
  return saved.saved ? kExitOk : kExitFile;
}

}  // namespace mivora::diruru
