/*
 * Keeps the one TransferState in a lazily made block and holds the checks around a transfer.
 * openTransferState creates the block if needed and clears its insertion line, transferState reads
 * it, and freeTransferState drops it. checkCapacity runs before sending. beginReceive and
 * endReceive bracket a reception, and endReceive restores the refusing insert policy that
 * beginReceive may have relaxed. oldDataCheck runs after a reception.
 */
#include "link/device_transfer.h"

#include <memory>
#include <new>

#include "cpmsrc/strings.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "format/date_text.h"
#include "settings/options.h"
#include "store/model_table.h"
#include "store/old_data.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::link {

namespace {

// The static is created on first use and is reached only through the three functions below.
std::unique_ptr<TransferState>& transferBlock() {
  static std::unique_ptr<TransferState> block;
  return block;
}

constexpr std::uint16_t kRefuseDuplicates = 0;
constexpr std::uint16_t kAcceptDuplicates = store::POLICY_ACCEPT_DUPLICATES;

}  // namespace

void TransferState::resetCounters() {
  recordsDone = 0;
  recordsShown = 0;
  bytesDone = 0;
  oldRecords = 0;
  cancelRequested = false;
  insertionLine = store::nullLine();
}

TransferState* transferState() { return transferBlock().get(); }

TransferState* openTransferState() {
  std::unique_ptr<TransferState>& block = transferBlock();
  // nothrow new leaves the block null when memory is short. An existing block is reused, so only
  // its insertion line is cleared here.
  if (!block) block.reset(new (std::nothrow) TransferState);
  if (block) block->insertionLine = store::nullLine();
  return block.get();
}

void freeTransferState() { transferBlock().reset(); }

int checkCapacity(TransferState& state) {
  state.bytesTotal = store::totalBytes();
  // Example: 5000 bytes against a capacity of 4096 gives CAPACITY_EXCEEDED.
  if (state.bytesTotal > store::selectedModel().capacity) return CAPACITY_EXCEEDED;
  if (state.bytesTotal == 0) return CAPACITY_NOTHING_TO_SEND;
  return CAPACITY_FITS;
}

void beginReceive(TransferState& state, const ReceivePolicy& policy) {
  state.transmit = false;
  state.mergeMode = policy.merge;
  // When receiving, progress counts against the model's whole memory.
  state.bytesTotal = store::selectedModel().capacity;
  if (!policy.merge) {
    store::setModified(store::MODIFIED_ANY, 0);
    store::freeRecords(false);
  }
  // Removing duplicates maps to policy 0, the one that refuses them.
  store::setInsertPolicy(policy.removeDuplicates ? kRefuseDuplicates : kAcceptDuplicates);
}

void endReceive() {
  resetTransferChoices();
  if (store::modelHas(store::selectedModelIndex(), store::MODEL_FREE_FILES)) files::scanFreeFiles();
  store::setInsertPolicy(kRefuseDuplicates);
}

void resetTransferChoices() {
  std::uint16_t current = store::currentTypeCode();
  for (store::TypeId id : store::kInitialActiveTypes) {
    // Types that fail to select are passed over, and the previous type is selected again
    // afterwards.
    if (store::selectType(store::typeInfo(id).code) == store::ST_OK) store::setChosen(0);
  }
  store::selectType(current);
  store::setViewMode(0);
}

format::Date deleteBeforeDate() { return store::oldDataCutOff(); }

void oldDataCheck(TransferState& state, const OldDataPrompts& prompts) {
  // The check stops unless old records arrived and the delete option is on. A missing askYesNo
  // counts as No.
  if (state.oldRecords == 0 || settings::optGet(settings::OPT_DELETE_OLD_DATA) == 0) return;
  if (!prompts.askYesNo || !prompts.askYesNo(files::oldDataQuestion(state.oldRecords))) return;
  std::uint16_t current = store::currentTypeCode();
  for (std::uint16_t type : {store::TYPE_SCHEDULE, store::TYPE_CALENDAR})
    if (store::selectType(type) == store::ST_OK) store::removeOldRecords();
  store::selectType(current);
  state.oldDataDeleted = true;
  if (prompts.warn)
    prompts.warn(rud::formatString(kOldDataOnOrganizerText, {format::formatDisplayDate(deleteBeforeDate(),
                                                                                        format::currentDisplayFormat())}));
}

}  // namespace mivora::link
