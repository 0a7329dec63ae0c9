#include "link/synchronize.h"

#include <array>
#include <string_view>

#include "files/free_file.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::link {

namespace {

constexpr std::uint16_t kRefuseDuplicates = 0;
constexpr std::uint16_t kAcceptDuplicates = store::POLICY_ACCEPT_DUPLICATES;
constexpr std::uint16_t kClearWholeSelection = 0x10;

// A line of one of the two notes and when it shows.
enum class Shown : std::uint8_t {
  Always,
  ShortWording,        // the model's short-wording flag
  LongWordingDataInOut,  // short wording off, DATA IN/OUT flag on
  LongWordingPlain,    // both off
  LongWording,         // short wording off
  NothingSent,
  MayDiffer,
  FreeFiles,
};
struct NoteLine {
  std::string_view text;
  Shown shown;
};

constexpr std::array<NoteLine, 9> kHighlightNote = {{
    {"To make your synchronized calendar highlights appear on the", Shown::Always},
    {"RN unit, first clear the unit's existing highlights:", Shown::Always},
    {"1) Press the CALENDAR button.", Shown::Always},
    {"2) Press the FUNC key twice.", Shown::ShortWording},
    {"2) Press DATA IN/OUT if needed, and press FUNCTION.", Shown::LongWordingDataInOut},
    {"2) Press FUNCTION.", Shown::LongWordingPlain},
    {"3) Select MULTIPLE MONTH HIGHLIGHT CLEAR.", Shown::LongWording},
    {"3) Select ALL DELETE.", Shown::ShortWording},
    {"4) Enter a month beyond your highlights, such as 2099/12.", Shown::Always},
}};

constexpr std::array<NoteLine, 4> kCompletionNote = {{
    {"The Synchronize procedure is now complete.", Shown::Always},
    {"No data needs to be sent back to the RN unit.", Shown::NothingSent},
    {"If you did not delete data in the RN unit where instructed,there may still be discrepencies in the data.",
     Shown::MayDiffer},
    {"Note:  Free File data is never synchronized.", Shown::FreeFiles},
}};

struct NoteFacts {
  bool shortWording = false;
  bool dataInOut = false;
  bool nothingSent = false;
  bool mayDiffer = false;
  bool freeFiles = false;
};

bool isShown(Shown shown, const NoteFacts& facts) {
  switch (shown) {
    case Shown::Always:
      return true;
    case Shown::ShortWording:
      return facts.shortWording;
    case Shown::LongWordingDataInOut:
      return !facts.shortWording && facts.dataInOut;
    case Shown::LongWordingPlain:
      return !facts.shortWording && !facts.dataInOut;
    case Shown::LongWording:
      return !facts.shortWording;
    case Shown::NothingSent:
      return facts.nothingSent;
    case Shown::MayDiffer:
      return facts.mayDiffer;
    case Shown::FreeFiles:
      return facts.freeFiles;
  }
  return false;
}

template <std::size_t N>
std::vector<std::string> linesShown(const std::array<NoteLine, N>& note, const NoteFacts& facts) {
  std::vector<std::string> lines;
  for (const NoteLine& line : note)
    if (isShown(line.shown, facts)) lines.emplace_back(line.text);
  return lines;
}

// Selects every record of type, or clears the selection of type.
void selectWholeType(std::uint16_t type, bool selected) {
  std::uint16_t current = store::currentTypeCode();
  if (store::selectType(type) == store::ST_OK)
    store::selectAll(static_cast<std::uint16_t>(store::SELECT_CURRENT_TYPE | (selected ? store::SELECT_SET : 0)));
  store::selectType(current);
}

void restoreInsertPolicy(bool acceptDuplicates) {
  store::setInsertPolicy(acceptDuplicates ? kAcceptDuplicates : kRefuseDuplicates,
                         store::POLICY_TWINS_OFF);
}

}  // namespace

void clearWholeSelection() {
  store::filterOp(store::FILTER_SUSPEND_ALL);
  store::selectAll(kClearWholeSelection);
  store::filterOp(store::FILTER_RESUME_ALL);
}

std::vector<std::string> highlightNoteLines(int model) {
  NoteFacts facts;
  facts.shortWording = store::modelHas(model, store::MODEL_SHORT_KEY_WORDING);
  facts.dataInOut = store::modelHas(model, store::MODEL_DATA_IN_OUT);
  return linesShown(kHighlightNote, facts);
}

std::vector<std::string> completionNoteLines(bool nothingSent, bool mayDiffer, bool freeFiles) {
  NoteFacts facts;
  facts.nothingSent = nothingSent;
  facts.mayDiffer = mayDiffer;
  facts.freeFiles = freeFiles;
  return linesShown(kCompletionNote, facts);
}

void synchronize(const SynchronizeHooks& hooks) {
  TransferState* state = openTransferState();
  if (state == nullptr) return;
  state->mergeMode = true;
  state->synchronize = true;
  state->highlightsChanged = false;
  state->oldDataDeleted = false;
  state->transmit = false;
  bool nothingSent = true;
  int model = store::selectedModelIndex();
  bool freeFiles = store::modelHas(model, store::MODEL_FREE_FILES);

  if (!hooks.receiveDialog(*state)) {
    freeTransferState();
    return;
  }
  state->resetCounters();

  // A received record equal to a selected PC record is refused and clears
  // that record's selection: what stays selected is what the organizer lacks.
  bool acceptDuplicates = store::acceptDuplicates();
  store::setInsertPolicy(kRefuseDuplicates, store::POLICY_TWINS_ON);
  // Every record, also those a filter hides in a view: the organizer may
  // lack them as well.
  store::filterOp(store::FILTER_SUSPEND_ALL);
  store::selectAll(store::SELECT_SET);
  store::filterOp(store::FILTER_RESUME_ALL);
  // Free files are never sent back.
  if (freeFiles) selectWholeType(store::TYPE_FREE_FILE, false);

  state->transmit = false;
  if (!hooks.progressDialog(*state)) {
    // The dialog has shown its message.  Nothing is sent back, and the
    // store takes records as before the procedure again.
    clearWholeSelection();
    restoreInsertPolicy(acceptDuplicates);
  } else {
    if (state->highlightsChanged) {
      hooks.highlightNote(highlightNoteLines(model));
      // Every month goes back once the organizer's highlights are cleared.
      selectWholeType(store::TYPE_CALENDAR, true);
    }
    store::setViewMode(store::VIEW_ONLY_SELECTED);
    restoreInsertPolicy(acceptDuplicates);
    store::filterOp(store::FILTER_SUSPEND_ALL);
    bool lastEndedWithOk = true;
    if (checkCapacity(*state) != CAPACITY_NOTHING_TO_SEND) {
      nothingSent = false;
      state->transmit = true;
      lastEndedWithOk = hooks.transmitDialog(*state);
      if (lastEndedWithOk) {
        state->resetCounters();
        checkCapacity(*state);
        lastEndedWithOk = hooks.progressDialog(*state);
      }
    }
    store::filterOp(store::FILTER_RESUME_ALL);
    store::setViewMode(0);
    if (lastEndedWithOk)
      hooks.completionNote(
          completionNoteLines(nothingSent, state->highlightsChanged || state->oldDataDeleted, freeFiles));
    clearWholeSelection();
  }
  if (freeFiles) files::scanFreeFiles();
  freeTransferState();
}

}  // namespace mivora::link
