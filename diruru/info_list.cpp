// diruru info and list: what a data file holds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "commands.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "person_text.h"
#include "platform/paths.h"
#include "store/engine.h"
#include "store/record_types.h"
#include "store/store_api.h"
#include "store_files.h"

namespace mivora::diruru {

namespace {

constexpr char kHandleMark = 0x0E;
// Byte counts are shown as the File Information dialog's "%ld" can show them;
// a crafted free-file record can claim more.
constexpr std::uint64_t kMaxShownBytes = 2147483647;

void writeLine(const std::string& text) { writePersonLine(stdout, text); }

std::string currentTypeName() {
  std::string name;
  store::getTypeAttribute(store::ATTR_TYPE_NAME, name);
  return name;
}

// "%ld bytes in " and "%d records" in their singular and zero forms, as the
// File Information dialog shows them.
std::string byteText(std::uint64_t bytes) {
  int id = bytes == 0 ? rud::STR_BYTES_IN_NONE : bytes == 1 ? rud::STR_BYTE_IN : rud::STR_BYTES_IN;
  return rud::formatString(rud::getString(id), {std::to_string(std::min(bytes, kMaxShownBytes))});
}

// The current type's bytes.  A Free File record counts its file's size,
// which the record itself states: those are added here in 64 bits, as the
// store's own total would wrap.
std::uint64_t currentTypeBytes() {
  if (store::currentTypeCode() != store::TYPE_FREE_FILE) return store::byteCount(0);
  std::uint64_t total = 0;
  std::string line = store::nullLine();
  while (store::nextRecord(line) == store::ST_OK) {
    std::uint32_t size = 0;
    if (store::getRecordSize(line, size) == store::ST_OK) total += size;
  }
  return total;
}
std::string recordText(std::uint32_t count) {
  int id = count == 0 ? rud::STR_RECORDS_NONE : count == 1 ? rud::STR_RECORD : rud::STR_RECORDS;
  return rud::formatString(rud::getString(id), {std::to_string(count)});
}

// The summary lines of the current type's records, without their handles.
void listCurrentType() {
  std::string line = store::nullLine();
  while (store::nextRecord(line) == store::ST_OK) writeLine(line.substr(0, line.rfind(kHandleMark)));
}

}  // namespace

int runInfo(const Invocation& invocation) {
  const std::string& path = invocation.files.front();
  std::string description;
  if (!readDataFile(path, false, &description)) return kExitFile;
  // The name is the system's own (UTF-8), not a text of the file.
  const std::string name = messageText("File Name: " + platform::absolutePath(path));
  std::fputs((name + "\n").c_str(), stdout);
  writeLine("File Comments: " + description);
  std::uint64_t totalRecords = 0;
  std::uint64_t totalBytes = 0;
  for (int status = store::selectType(0, store::SELECT_FIRST_ACTIVE); status == store::ST_OK;
       status = store::selectType(0, store::SELECT_NEXT_TYPE)) {
    std::uint64_t bytes = currentTypeBytes();
    std::uint32_t records = store::countRecords(0);
    char line[128];
    std::snprintf(line, sizeof line, "%-20s %s%s", currentTypeName().c_str(), byteText(bytes).c_str(),
                  recordText(records).c_str());
    writeLine(line);
    totalRecords += records;
    totalBytes += bytes;
  }
  writeLine("Total Records: " + std::to_string(totalRecords));
  writeLine("Total Bytes: " + std::to_string(std::min(totalBytes, kMaxShownBytes)));
  return kExitOk;
}

int runList(const Invocation& invocation) {
  std::optional<std::uint16_t> type;
  if (invocation.typeName) {
    type = typeCodeByName(*invocation.typeName);
    if (!type) return usageError("no record type is named '" + *invocation.typeName + "'");
  }
  if (!readDataFile(invocation.files.front(), false)) return kExitFile;
  if (type) {
    // A function the model lacks has no records: message 99 said so.
    if (store::selectType(*type) == store::ST_OK) listCurrentType();
    return kExitOk;
  }
  bool first = true;
  for (int status = store::selectType(0, store::SELECT_FIRST_ACTIVE); status == store::ST_OK;
       status = store::selectType(0, store::SELECT_NEXT_TYPE)) {
    if (store::countRecords(store::COUNT_VISIBLE) == 0) continue;
    if (!first) writeLine("");
    first = false;
    writeLine(currentTypeName() + ":");
    listCurrentType();
  }
  return kExitOk;
}

}  // namespace mivora::diruru
