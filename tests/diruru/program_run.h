#pragma once
// The built diruru program, run as a script runs it.
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace mivora::diruru::testing {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The folder the build puts the programs in; empty when the tests were not
// started by CTest.
std::string binDir();

// Runs diruru with words in folder cwd (where it looks for "mivora.ini"
// first), with input as its standard input.
ProgramRun runDiruru(const std::vector<std::string>& words, const mivora::testing::TempDir& cwd,
                     const std::string& input = {});

}  // namespace mivora::diruru::testing
