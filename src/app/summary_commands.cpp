/*
 * Carries out the summary view's record commands against the store: deleting the selected records
 * after a confirmation, finding a request's next match and opening it in the expanded view,
 * reordering business cards, and passing free-file work to the files module through callbacks
 * bound to the view. Deletion and finding first select the view's record type in the store.
 * Deletion and resorting end with rebuildSummaryList, which the summary view defines, choosing the
 * line the list stands on afterwards.
 */
#include "app/summary_commands.h"

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/expanded_view.h"
#include "app/record_edit.h"
#include "app/command_hooks.h"
#include "app/file_commands.h"
#include "app/search_dialogs.h"
#include "app/views.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/windows.h"
#include "cpmsrc/strings.h"
#include "files/free_file_commands.h"
#include "startup/errors.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

constexpr std::uint32_t kDeleteQuestionStyle = rud::MB_FIGURE | rud::MB_OKCANCEL;

// Picks the singular or plural string by count: 1 gives STR_RECORD, 5 gives STR_RECORDS with 5
// formatted in.
std::string recordsText(std::uint32_t count) {
  return rud::formatString(rud::getString(count == 1 ? rud::STR_RECORD : rud::STR_RECORDS), {std::to_string(count)});
}

// The schedule adds a note on selected repeat definitions: one string for exactly one, a counted
// string for more, then a further note whenever there is any; free files add their own note
// instead.
std::string deleteQuestion(const ViewData& data, std::uint32_t count) {
  std::string question = rud::formatString(rud::getString(rud::STR_DELETE_DATA_QUESTION), {recordsText(count)});
  if (data.function == rud::FN_SCHED) {
    const std::uint32_t repeats = store::countDefinitions(store::COUNT_SELECTED);
    if (repeats == 1) question += rud::getString(rud::STR_DELETE_ONE_REPEAT);
    if (repeats > 1) {
      question += rud::formatString(rud::getString(rud::STR_DELETE_REPEATS), {std::to_string(repeats)});
    }
    if (repeats > 0) question += rud::getString(rud::STR_DELETE_REPEATS_NOTE);
  } else if (data.function == rud::FN_FREEFILE) {
    question += rud::getString(rud::STR_FREE_FILE_DELETE_NOTE);
  }
  return question;
}

bool isSelected(const std::string& line) {
  std::uint16_t flags = 0;
  // A record whose flags cannot be read counts as not selected.
  return store::getRecordFlags(line, flags) == store::ST_OK && (flags & store::REC_SELECTED) != 0;
}

// The nearest record at or above line that is not selected (null: none).
std::string nearestUnselectedAbove(std::string line) {
  // Walks upward while the record is selected; running off the top gives the null line.
  while (line != store::nullLine() && isSelected(line)) {
    if (store::prevRecord(line) != store::ST_OK) return store::nullLine();
  }
  return line;
}

}  // namespace

void deleteSelectedRecords(rud::WindowHandle view, ViewData& data) {
  store::selectType(typeOfFunction(data.function));
  // Only records both selected and passing the filter are counted; with none, no question is
  // asked.
  const std::uint32_t count = store::countRecords(store::COUNT_PASSING_FILTER | store::COUNT_SELECTED);
  if (count == 0) return;
  const std::string question = deleteQuestion(data, count);
  if (rud::messageBox(rud::kDesktop, view, question, rud::getString(rud::STR_WARNING), 1, kDeleteQuestionStyle) !=
      rud::DID_OK) {
    return;
  }
  store::selectType(typeOfFunction(data.function));
  // Where the list stands afterwards: the schedule keeps the current record's date in
  // data.position; other functions take the nearest unselected record at or above the current one,
  // since selected records are about to go.
  std::string standOn = currentSummaryLine(view, data);
  if (data.function == rud::FN_SCHED) {
    store::dateOfRecord(standOn, data.position);
  } else {
    standOn = nearestUnselectedAbove(standOn);
  }

  // With only selected records in view, nextRecord from kept walks over just those still to
  // delete; the earlier mode is restored after the loop.
  const std::uint16_t mode = store::viewMode();
  store::setViewMode(store::VIEW_ONLY_SELECTED);
  std::string kept = store::nullLine();
  for (;;) {
    // Each pass starts after the last record that could not be deleted (from the top while kept is
    // the null line), since a deleted record's line no longer leads anywhere.
    std::string line = kept;
    if (store::nextRecord(line) != store::ST_OK) break;
    if (data.function == rud::FN_FREEFILE && !files::deleteFreeFileOf(line)) {
      // The file is still on disk, so its record stays; the user hears why now.
      startup::report(startup::takePending(true));
      kept = line;
      continue;
    }
    // A record the store will not delete becomes the new start, so the next pass steps over it
    // instead of trying it again.
    if (store::deleteRecord(line) != store::ST_OK) kept = line;
  }
  store::setViewMode(mode);
  const bool schedule = data.function == rud::FN_SCHED;
  // The schedule rebuilds from its stored date (a null pointer); others stand on standOn unless no
  // unselected record was found.
  rebuildSummaryList(view, data, schedule || standOn == store::nullLine() ? nullptr : &standOn);
}

void findInSummary(rud::WindowHandle view, ViewData& data, store::SearchSpec& request, bool again) {
  store::selectType(typeOfFunction(data.function));
  // A first find searches from the top, Find Again from the list's current record.
  std::string line = again ? currentSummaryLine(view, data) : store::nullLine();
  if (!findNextRecord(line, request, again)) return;
  rud::setFocus(view);
  // The expanded view shows the record and finds the text inside it.
  const rud::WindowHandle expanded = openExpandedView(data.function, line, LOAD_LINE, ID_RECORD_EDITOR);
  if (expanded != rud::kNoWindow) {
    // The request goes to the expanded view as APP_FIND_AGAIN, so the search continues inside the
    // record just opened.
    rud::sendMessage(expanded, APP_FIND_AGAIN, reinterpret_cast<rud::MParam>(&request), 0);
  }
}

void sortBusinessCards(rud::WindowHandle view, ViewData& data, std::uint16_t key) {
  // Nothing happens when the key is already the first sort key.
  if (store::businessCardFirstSortKey() == key) return;
  store::setBusinessCardFirstSortKey(key);
  // Resorting runs with the business-card type selected, then the previously selected type is
  // restored before the list rebuild.
  const std::uint16_t previous = store::currentTypeCode();
  store::selectType(store::TYPE_BUSINESS_CARD);
  store::resortRecords();
  store::selectType(previous);
  rebuildSummaryList(view, data, nullptr);
}

namespace {

// Binds each files-module callback to this view; editing may start only when viewsAgree is true
// and askSaveChanges answers nonzero.
files::FreeFileCommandHooks freeFileHooks(rud::WindowHandle view) {
  files::FreeFileCommandHooks hooks;
  hooks.prepareToEdit = [view] { return viewsAgree() && askSaveChanges(view) != 0; };
  hooks.askLongName = [view](std::string_view initial) { return commandHooks().askFreeFileName(view, initial); };
  hooks.chooseFile = [view](std::string_view title, std::string_view pattern) {
    return commandHooks().chooseFile(view, title, pattern);
  };
  hooks.runEditor = [](const std::string& path) { commandHooks().runFreeFileEditor(path); };
  return hooks;
}

}  // namespace

void editFreeFileFromSummary(rud::WindowHandle view, ViewData& data, bool newRecord) {
  // A new record passes an empty line instead of the current one.
  files::editFreeFile(newRecord ? std::string() : currentSummaryLine(view, data), freeFileHooks(view));
}

void exportFreeFileFromSummary(rud::WindowHandle view, ViewData& data) {
  files::exportFreeFileCommand(currentSummaryLine(view, data), freeFileHooks(view));
}

void importFreeFileFromSummary(rud::WindowHandle view, ViewData& /*data*/) {
  files::importFreeFileCommand(freeFileHooks(view));
}

}  // namespace mivora::app
