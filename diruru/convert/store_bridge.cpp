/*
 * Connects the converters with the record store. storeRecords walks the chosen types with filters
 * suspended and definitions shown, while a StoreState puts the user's type and view mode back
 * afterwards. ImportTarget first learns every stored record under a duplicate key (Calendar
 * records instead by month and marked-day mask). apply then checks, validates and stores each
 * imported record, deciding the report's words before storing, and learns each stored record so
 * later imports are compared with it too. Calendar merging is switched on for the target's
 * lifetime.
 */
#include "convert/store_bridge.h"

#include <cstdio>
#include <cstdlib>

#include "convert/record_text.h"
#include "convert/text_codec.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "files/data_file.h"
#include "store/record_types.h"
#include "store/schedule_repeat.h"
#include "store/store_api.h"

namespace mivora::diruru::convert {

namespace {

constexpr std::size_t kLabelLimit = 60;
// Pushed before every key field so neighbouring fields cannot run together: "ab","c" and "a","bc"
// give different keys.
constexpr char kKeySeparator = '\x1F';
constexpr std::size_t kMonthLength = 7;  // YYYY-MM
constexpr int kHexBase = 16;

// Validation results of the store (the editor's messages follow them).
constexpr int kValidOk = 0;
constexpr int kValidRequired = 2;
constexpr int kValidNothing = 3;
constexpr int kValidOrder = 4;
constexpr int kValidPast = 5;  // a question in the editor, no obstacle here

// The text up to the first CR, or all of it when there is none.
std::string firstLine(std::string_view text) { return std::string(text.substr(0, text.find('\r'))); }

// Missing fields read as empty; a negative index becomes a huge size_t and also reads as empty.
std::string field(const std::vector<std::string>& fields, int index) {
  return static_cast<std::size_t>(index) < fields.size() ? fields[static_cast<std::size_t>(index)] : std::string();
}

// A 65-character text becomes its first 60 characters plus "...", 63 in all.
std::string cut(std::string text) {
  if (text.size() > kLabelLimit) text = text.substr(0, kLabelLimit) + "...";
  return text;
}

// Keeps the current type and view mode of the store while work walks it.
class StoreState {
 public:
  // Restored in the destructor, so every return of the caller, early ones included, leaves the
  // store on the user's type and view mode.
  StoreState() : type_(store::currentTypeCode()), viewMode_(store::viewMode()) {}
  ~StoreState() {
    store::setViewMode(viewMode_);
    store::selectType(type_);
  }
  StoreState(const StoreState&) = delete;
  StoreState& operator=(const StoreState&) = delete;

 private:
  std::uint16_t type_;
  std::uint16_t viewMode_;
};

std::string fieldName(std::uint16_t type, int index) { return storeFieldName(type, index); }

// out holds the field indexes the store's validation named: the first for a required field, both
// for a wrong order.
std::string validationWords(std::uint16_t type, int result, const std::uint16_t out[2]) {
  switch (result) {
    case kValidRequired:
      return rud::formatString(rud::getString(rud::STR_FIELD_REQUIRES_DATA), {fieldName(type, out[0])});
    case kValidNothing:
      return "nothing in it to store";
    case kValidOrder:
      return rud::formatString(rud::getString(rud::ERR_FIELD_ORDER), {fieldName(type, out[0]), fieldName(type, out[1])});
    default:
      return "not a valid record";
  }
}

// Text that is not hex parses as 0, and values wider than 32 bits are cut by the cast.
std::uint32_t maskOf(std::string_view hex) { return static_cast<std::uint32_t>(std::strtoul(std::string(hex).c_str(), nullptr, kHexBase)); }

}  // namespace

std::vector<StoreRecord> storeRecords(std::span<const std::uint16_t> types) {
  StoreState state;
  std::vector<StoreRecord> records;
  // Suspended so the user's filter does not limit what is taken; resumed after the loop.
  store::filterOp(store::FILTER_SUSPEND_ALL);
  store::setViewMode(store::VIEW_DEFINITIONS);
  for (std::uint16_t type : types) {
    // Types the store cannot select are left out without a note.
    if (store::selectType(type) != store::ST_OK) continue;
    // Starting from the null line, nextRecord yields the type's records in store order until it
    // reports anything but ST_OK.
    std::string line = store::nullLine();
    std::string text;
    while (store::nextRecord(line, &text) == store::ST_OK) {
      // The split and join give a definition its Rpt. Start Date as Date and also drop trailing
      // empty fields.
      if (type == store::TYPE_SCHEDULE) {
        std::vector<std::string> fields = splitText(text);
        fillRepeatDate(fields);
        text = joinFields(fields);
      }
      records.push_back({type, text});
    }
  }
  store::filterOp(store::FILTER_RESUME_ALL);
  return records;
}

std::string recordLabel(const StoreRecord& record) {
  std::vector<std::string> fields = splitText(record.text);
  std::string label;
  switch (record.type) {
    case store::TYPE_BUSINESS_CARD:
      label = firstLine(field(fields, store::CARD_NAME));
      if (!field(fields, store::CARD_EMPLOYER).empty())
        label += (label.empty() ? "" : ", ") + firstLine(field(fields, store::CARD_EMPLOYER));
      break;
    case store::TYPE_SCHEDULE: {
      label = field(fields, store::SCHED_DATE);
      if (!field(fields, store::SCHED_START).empty()) label += " " + field(fields, store::SCHED_START);
      label += " " + firstLine(field(fields, store::SCHED_DESCRIPTION));
      break;
    }
    case store::TYPE_CALENDAR:
      // Only the YYYY-MM part of the month field.
      label = field(fields, store::CAL_MONTH).substr(0, kMonthLength);
      break;
    default:
      label = firstLine(field(fields, 0));
      break;
  }
  // The label is cut to the limit while still code page 437, then converted to UTF-8.
  if (label.empty()) label = "(empty)";
  return std::string(typeNameOf(record.type)) + " \"" + utf8FromCp437(cut(label)) + "\"";
}

std::string checkRecord(StoreRecord& record) {
  std::vector<std::string> fields = splitText(record.text);
  int count = fieldCountOf(record.type);
  // fieldCountOf gives 0 only for a type the store does not know.
  if (count == 0) return "no such record type";
  // Fields beyond the type's count are dropped before joining.
  if (fields.size() > static_cast<std::size_t>(count)) fields.resize(static_cast<std::size_t>(count));
  if (record.type == store::TYPE_SCHEDULE) fillRepeatDate(fields);
  record.text = joinFields(fields);
  // Measured after normalising, so dropped trailing fields and CRs do not count against the limit.
  if (record.text.size() > files::kMaxRecordText)
    return "longer than the " + std::to_string(files::kMaxRecordText) + " characters a record can hold";
  return {};
}

ImportTarget::ImportTarget() {
  for (const StoreRecord& record : storeRecords(std::array<std::uint16_t, 7>{
           store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
           store::TYPE_CALENDAR, store::TYPE_TODO, store::TYPE_FREE_FILE}))
    learn(record);
  // Switched on only after the stored records are learnt.
  store::setCalendarMerge(true);
}

// Merging is switched off again when the target goes away.
ImportTarget::~ImportTarget() { store::setCalendarMerge(false); }

std::string ImportTarget::duplicateKey(const StoreRecord& record) const {
  // The key starts with the type's high byte, so the same field values in different types give
  // different keys as long as those bytes differ.
  std::string key(1, static_cast<char>(record.type >> 8));
  store::TypeId id{};
  // For an unknown type the key is that byte alone.
  if (!store::typeIdOf(record.type, id)) return key;
  const store::TypeInfo& info = store::typeInfo(id);
  // A type without key fields is compared by its whole text.
  if (info.duplicateKey.empty()) return key + record.text;
  std::vector<std::string> fields = splitText(record.text);
  // A repeating appointment is stored without its Date.
  bool definition = false;
  if (record.type == store::TYPE_SCHEDULE) {
    std::string code = field(fields, store::SCHED_REPEAT_CODE);
    definition = !code.empty() && store::isRepeating(code[0]);
  }
  for (std::uint8_t index : info.duplicateKey) {
    key.push_back(kKeySeparator);
    // A definition still gets the separator for Date, so the positions of the later key fields
    // stay aligned.
    if (!(definition && index == store::SCHED_DATE)) key += field(fields, index);
  }
  return key;
}

void ImportTarget::learn(const StoreRecord& record) {
  if (record.type == store::TYPE_CALENDAR) {
    std::vector<std::string> fields = splitText(record.text);
    // Marks are OR-ed into the month's mask, so a month seen twice collects the days of both.
    months_[field(fields, store::CAL_MONTH).substr(0, kMonthLength)] |= maskOf(field(fields, store::CAL_MASK));
    return;
  }
  learn(record, duplicateKey(record));
}

// The first record of a key is kept for the report; its label is made only
// when a twin follows.
void ImportTarget::learn(const StoreRecord& record, std::string key) {
  // try_emplace keeps the first record of a key; later twins never replace it.
  auto [place, added] = firsts_.try_emplace(std::move(key));
  if (added) place->second = record;
}

Applied ImportTarget::apply(const ImportedRecord& imported) {
  if (!imported.skipped.empty()) return {Outcome::Skipped, "skipped: " + imported.skipped};
  StoreRecord record = imported.record;
  if (std::string problem = checkRecord(record); !problem.empty()) return {Outcome::Skipped, "skipped: " + problem};
  // Selecting the type below changes the store's current type; this puts it back when apply
  // returns.
  StoreState state;
  if (store::selectType(record.type) != store::ST_OK)
    return {Outcome::Skipped, "skipped: the organizer model has no " + std::string(typeNameOf(record.type)) + " records"};
  std::uint16_t out[2] = {0, 0};
  int valid = store::validateRecord(record.text, out);
  // kValidPast is accepted: it is only a question in the editor.
  if (valid != kValidOk && valid != kValidPast) return {Outcome::Skipped, "skipped: " + validationWords(record.type, valid, out)};

  // What the report says is decided before storing, against the records
  // there and those imported before.
  Applied applied{Outcome::Added, "add"};
  std::string key;
  // Duplicate when every imported mark is known: known 0b0110 and imported 0b0010 give 0b0110 &
  // 0b0010 == 0b0010, a duplicate; imported 0b1010 gives 0b0010 != 0b1010, an add joined with the
  // month. A mask of 0 for a known month is always a duplicate.
  if (record.type == store::TYPE_CALENDAR) {
    std::vector<std::string> fields = splitText(record.text);
    std::string month = field(fields, store::CAL_MONTH).substr(0, kMonthLength);
    std::uint32_t mask = maskOf(field(fields, store::CAL_MASK));
    auto known = months_.find(month);
    if (known != months_.end() && (known->second & mask) == mask)
      applied = {Outcome::Duplicate, "duplicate of " + recordLabel(record)};
    else if (known != months_.end())
      applied.words = "add (marked days joined with the month's)";
  } else if (key = duplicateKey(record); firsts_.find(key) != firsts_.end()) {
    // The label names the first record stored under that key.
    applied = {Outcome::Duplicate, "duplicate of " + recordLabel(firsts_.find(key)->second)};
  }

  // A record judged a duplicate is stored anyway, with the report saying it is a duplicate.
  std::string line = store::nullLine();
  int status = store::updateRecord(line, record.text);
  if (status == store::ST_NO_MEMORY) return {Outcome::Skipped, "skipped: out of memory"};
  // ST_REMARK counts as stored; any other status is reported as refused as a duplicate.
  if (status != store::ST_OK && status != store::ST_REMARK)
    return {Outcome::Skipped, "skipped: refused as a duplicate"};
  // Learnt only after the store took the record, so a refused record never becomes the first of a
  // key.
  if (record.type == store::TYPE_CALENDAR)
    learn(record);
  else
    learn(record, std::move(key));
  return applied;
}

}  // namespace mivora::diruru::convert
