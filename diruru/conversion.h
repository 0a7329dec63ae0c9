#pragma once
// Export and import between a data file and an outside format, shared by
// the export and import commands and by the questions diruru asks when it
// runs without arguments.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mivora::diruru {

struct ExportRequest {
  std::string dataFile;
  std::string format;
  std::optional<std::string> typeName;
  std::optional<std::string> output;  // none: standard output
};

// Asked before anything is written, with what will be written; false stops.
using Confirmation = std::function<bool(const std::string& preview)>;

// The exit status.
int exportRecords(const ExportRequest& request, const Confirmation& confirm = {});

struct ImportRequest {
  std::string dataFile;
  std::string format;
  std::optional<std::string> typeName;
  std::vector<std::string> inputs;
  bool dryRun = false;
  // Save also what the model loses (lines skipped, reminder kinds made plain).
  bool force = false;
};

// Prints the report (one line per record) on standard output; then, unless
// it is a dry run or confirm says no, saves the data file.  The exit status.
int importRecords(const ImportRequest& request, const Confirmation& confirm = {});

}  // namespace mivora::diruru
