#include "store_files.h"

#include <cctype>

#include "cpmsrc/string_ids.h"
#include "files/data_file_store.h"
#include "startup/errors.h"
#include "store/record_types.h"

namespace mivora::diruru {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

int reportPending() { return startup::report(startup::takePending(true)); }

bool readDataFile(const std::string& path, bool merge, std::string* description) {
  files::LoadOptions options;
  options.merge = merge;
  files::LoadResult result = files::loadDataFile(path, options);
  if (!result.opened && startup::takePending(false) == 0) startup::setPending(rud::ERR_NOT_A_DATA_FILE, path);
  reportPending();
  if (description != nullptr) *description = result.description;
  return result.opened && !result.cancelled;
}

std::optional<std::uint16_t> typeCodeByName(std::string_view name) {
  for (store::TypeId id : store::kInitialActiveTypes) {
    const store::TypeInfo& info = store::typeInfo(id);
    if (sameLetters(info.typeName, name)) return info.code;
  }
  return std::nullopt;
}

}  // namespace mivora::diruru
