#pragma once
// Between the record store and the converters: the records an export takes,
// and storing imported records under the store's rules (validation,
// duplicates, Calendar months merged), with the report's words for each.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/format.h"

namespace mivora::diruru::convert {

// The records of types that the store has, in store order, as saving lists
// them: repeating appointments by their definitions, each with its Rpt. Start
// Date also as its Date.  Filters do not limit what is taken.
std::vector<StoreRecord> storeRecords(std::span<const std::uint16_t> types);

// How the report names a record (UTF-8, one line).
std::string recordLabel(const StoreRecord& record);

enum class Outcome { Added, Duplicate, Skipped };

struct Applied {
  Outcome outcome = Outcome::Skipped;
  std::string words;  // "add", "duplicate of ...", "skipped: ..."
};

// Stores imported records into the store as Merge does: duplicates are kept
// and marked as such (Remove Duplicates drops them), Calendar months are
// combined with the months there.
class ImportTarget {
 public:
  // Learns the records already in the store.
  ImportTarget();
  ~ImportTarget();
  ImportTarget(const ImportTarget&) = delete;
  ImportTarget& operator=(const ImportTarget&) = delete;

  Applied apply(const ImportedRecord& imported);

 private:
  void learn(const StoreRecord& record);
  void learn(const StoreRecord& record, std::string key);
  std::string duplicateKey(const StoreRecord& record) const;

  std::unordered_map<std::string, StoreRecord> firsts_;  // duplicate key -> the first record of it
  std::map<std::string, std::uint32_t> months_;           // Calendar month -> its marked days
};

// The canonical form of an imported text for its type, as the store reads
// records (empty fields at the end dropped, field ends trimmed), and the
// reason it cannot be stored at all ("" when it can).
std::string checkRecord(StoreRecord& record);

}  // namespace mivora::diruru::convert
