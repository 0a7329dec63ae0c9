// Receiving into the record store: each record converted back from the
// organizer's form and stored through the store's insertion policy; free
// files written into the data file's free-file folder.
#include <cstdio>
#include <string>

#include "format/date_text.h"
#include "link/device_categories.h"
#include "link/device_store_callbacks.h"
#include "store/model_table.h"
#include "store/record_fields.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::link {

namespace {

constexpr std::uint16_t kRefuseDuplicates = 0;
constexpr std::uint16_t kAcceptDuplicates = store::POLICY_ACCEPT_DUPLICATES;
constexpr int kFreeFileFailed = 1;

}  // namespace

int StoreRecordCallbacks::beginCategory(int wireKind) {
  if (wireKind == kReceptionEnded) {
    // A free file cut off by the end of the reception is not kept in part,
    // and the user is told which.
    fileReceiver_.finish();
    fileReceiver_.reportIncomplete();
    return kCategoryAccepted;
  }
  fileReceiver_.categoryBegins(wireKind == WIRE_FREE_FILE);
  const DeviceCategory* category = categoryOfKind(static_cast<std::uint8_t>(wireKind));
  if (category == nullptr) return kCategoryIncompatible;
  switch (category->kind) {
    case WIRE_BUSINESS_CARD:
      if (!store::modelHas(model_, store::MODEL_BUSINESS_CARDS)) return kCategoryIncompatible;
      break;
    case WIRE_TODO:
      if (!store::modelHas(model_, store::MODEL_TO_DO)) return kCategoryIncompatible;
      break;
    case WIRE_FREE_FILE:
      if (state_.synchronize) return kCategoryRefusedSilently;
      if (!store::modelHas(model_, store::MODEL_FREE_FILES)) return kCategoryIncompatible;
      // Free files are files in a folder, not store records: Remove
      // Duplicates reaches them here.
      fileReceiver_.dropDuplicates(!store::acceptDuplicates());
      break;
    default:
      break;
  }
  if (store::selectType(category->type) != store::ST_OK) return kCategoryIncompatible;
  return kCategoryAccepted;
}

void StoreRecordCallbacks::mergeCalendarMonth(std::string& text) {
  store::Fields fields = store::splitFields(text);
  std::uint32_t received = store::hexValue(fields[store::CAL_MASK]);
  std::string month(fields[store::CAL_MONTH]);
  std::uint32_t existing = store::monthMask(format::parseIsoDate(month));
  if (existing == 0 || existing == received) return;
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(existing | received));
  text = month + '\t' + digits;
  state_.highlightsChanged = true;
}

int StoreRecordCallbacks::storeReceived(const std::string& text, bool attributeFlag, int kind) {
  const DeviceCategory* category = categoryOfKind(static_cast<std::uint8_t>(kind));
  // An occurrence rebuilt into its repeat definition is refused once that
  // definition is stored, whatever the duplicates policy.
  bool refuseDuplicatesOnce = false;
  std::string record = storedFormOfReceived(text, category->kind, &refuseDuplicatesOnce);
  if (store::currentTypeCode() != category->type) store::selectType(category->type);
  if (state_.synchronize) {
    // A record the organizer holds of a selected PC record is that record's
    // twin: it stays out, and the PC record is not sent back.
    if (!twins_) twins_ = std::make_unique<SelectedTwins>(model_);
    if (twins_->takeTwin(record)) {
      ++state_.recordsDone;
      return 0;
    }
  }

  bool accepted = store::acceptDuplicates();
  if (refuseDuplicatesOnce) store::setInsertPolicy(kRefuseDuplicates);
  state_.insertionLine = store::nullLine();
  if (category->kind == WIRE_CALENDAR && state_.mergeMode) mergeCalendarMonth(record);
  int status = store::updateRecord(state_.insertionLine, record);
  if (refuseDuplicatesOnce) store::setInsertPolicy(accepted ? kAcceptDuplicates : kRefuseDuplicates);

  switch (status) {
    case store::ST_REMARK:
      ++state_.oldRecords;
      [[fallthrough]];
    case store::ST_OK:
      store::setRecordFlags(state_.insertionLine, store::REC_MARKED,
                            static_cast<std::uint16_t>(attributeFlag ? store::REC_MARKED : 0));
      ++state_.recordsDone;
      return 0;
    case store::ST_DUPLICATE:
      ++state_.recordsDone;
      return 0;
    default:
      return status;
  }
}

int StoreRecordCallbacks::receiveFreeFile(const std::string& text, bool attributeFlag) {
  const int dropped = fileReceiver_.duplicatesDropped();
  if (!fileReceiver_.take(text, attributeFlag)) return kFreeFileFailed;
  if (fileReceiver_.takeCompleted() || fileReceiver_.duplicatesDropped() != dropped) ++state_.recordsDone;
  return 0;
}

int StoreRecordCallbacks::consumeRecord(const std::string& text, bool attributeFlag, int) {
  int kind = codec_.currentKind();
  if (kind == WIRE_FREE_FILE) return receiveFreeFile(text, attributeFlag);
  if (categoryOfKind(static_cast<std::uint8_t>(kind)) == nullptr) return 0;
  return storeReceived(text, attributeFlag, kind);
}

}  // namespace mivora::link
