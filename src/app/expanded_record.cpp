// The expanded view's record: loading it into the editor, the indicators
// that follow it, and the commit that writes it back with its questions.
#include <algorithm>
#include <string>

#include "app/expanded_view_internal.h"
#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/record_edit.h"
#include "app/views.h"
#include "app/window_text.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "format/date_text.h"
#include "format/text_compare.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "store/model_table.h"
#include "store/record_fields.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::expanded {

namespace {

// OK/Cancel with a question mark; Yes/No/Cancel likewise.
constexpr std::uint32_t kAbandonStyle = rud::MB_QUESTION | rud::MB_OKCANCEL;
// Duplicate question: Yes saves anyway, No keeps the stored record, and Cancel stays in the edit.
constexpr std::uint32_t kDuplicateStyle = rud::MB_QUESTION | rud::MB_YESNOCANCEL;
// The editor shows Sched's first five fields; the repeat fields are the view's.
constexpr int kScheduleShownFields = 5;
// Room a repeating appointment's repeat fields take in the record.
constexpr int kRepeatFieldsRoom = 17;
// Bits of the stored flags set again on a saved record: all the store lets
// us change but the past mark, which the store keeps itself.
constexpr std::uint16_t kFlagsKeptOnSave = store::REC_CHANGEABLE & ~store::REC_PAST;

// Validation results of the record types.
enum Validation : int {
  // Values commitRecord compares with store::validateRecord's result; any other value, VALID
  // included, goes on to the save.
  VALID = 0,
  // fields[0] names the required field that is empty.
  VALID_REQUIRED_EMPTY = 2,
  // The record holds nothing; commitRecord deletes the stored one.
  VALID_EMPTY = 3,
  // fields[0] and fields[1] name the two fields that are out of order.
  VALID_FIELD_ORDER = 4,
  // OK saves anyway; Cancel stays in the edit.
  VALID_IN_PAST = 5,
};

rud::MParam ptr(const void* p) { return reinterpret_cast<rud::MParam>(p); }

std::string fieldName(int field) {
  std::string name;
  store::getFieldName(static_cast<std::uint16_t>(field), name);
  return name;
}

// OK abandons the edit, Cancel stays: the question follows the message.
bool askAbandon(rud::WindowHandle view, const std::string& message) {
  // The abandon question follows the message in the same box; only OK returns true.
  const std::string text = message + std::string(rud::getString(rud::STR_ABANDON_EDIT_QUESTION));
  return rud::messageBox(rud::kDesktop, view, text, rud::getString(rud::STR_WARNING), 1, kAbandonStyle) == rud::DID_OK;
}

// The first n fields of a record text.
std::string firstFields(const std::string& text, int n) {
  // For example, "a\tb\tc" with n = 2 passes tabs at 1 and 3 (pos 4) and returns "a\tb". A text
  // with fewer fields is returned whole.
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = text.find('\t', pos);
    if (pos == std::string::npos) return text;
    ++pos;
  }
  return text.substr(0, pos - 1);
}

// The field number counts from 0. For example, field 1 of "a\tb\tc" is "b". The last field runs to
// the end, and a field past the last is empty.
std::string fieldOf(const std::string& text, int field) {
  std::size_t start = 0;
  for (int i = 0; i < field; ++i) {
    start = text.find('\t', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  const std::size_t end = text.find('\t', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool isSched(const ViewData& data) { return data.function == rud::FN_SCHED; }
// Repeating means a Sched record with its own repeat block.
bool isRepeating(const ViewData& data) { return isSched(data) && (data.recordFlags & store::REC_OWN_BLOCK) != 0; }

// Time fields per record type: three for Sched, one for To Do, none for the others.
int timeFieldsOf(const ViewData& data) {
  if (data.function == rud::FN_SCHED) return 3;
  if (data.function == rud::FN_TO_DO) return 1;
  return 0;
}

// Each time field may grow by perTime characters when displayed: 2 in 24-hour format, or 2 minus
// the shorter am/pm text in 12-hour format ("AM"/"PM" gives 0). Plain repeats need 17 more. For
// example, a Sched plain repeat in 24-hour format with capacity 400 gets 400 - 6 - 17 = 377, and
// the result never goes below 0.
std::uint16_t sizeLimitFor(const ViewData& data, std::uint16_t first) {
  const format::DisplayFormat f = format::currentDisplayFormat();
  int perTime = 2;
  if (f.timeFormat == format::kTime12Hour) {
    perTime = 2 - static_cast<int>(std::min(f.amText.size(), f.pmText.size()));
  }
  int limit = first - perTime * timeFieldsOf(data);
  if (isSched(data) && data.repeatType > kRepeatNone && data.repeatType <= kLastPlainRepeat) {
    limit -= kRepeatFieldsRoom;
  }
  return static_cast<std::uint16_t>(std::max(0, limit));
}

// Selects the model's line-width column. Sched kinds after Term (the reminders) use the reminder
// column.
store::WidthColumn widthColumnOf(const ViewData& data) {
  switch (data.function) {
    case rud::FN_BUSCARD: return store::WIDTH_BUSINESS_CARD;
    case rud::FN_MEMO: return store::WIDTH_MEMO;
    case rud::FN_TO_DO: return store::WIDTH_TO_DO;
    case rud::FN_SCHED: return data.repeatType > kRepeatTerm ? store::WIDTH_REMINDER : store::WIDTH_SCHEDULE;
    default: return store::WIDTH_TEXT;
  }
}

// Flags are cleared first, so each reload sets only the current kind's flags. A repeating record's
// date is read-only; kinds that repeat by themselves also dash fields 1 to 2, or 1 to 3 for Term.
// To Do's date and time are always read-only.
void setFieldFlags(rud::WindowHandle editor, const ViewData& data) {
  editorClearFieldFlags(editor);
  if (isSched(data)) {
    if (isRepeating(data)) editorSetFieldFlags(editor, store::SCHED_DATE, FIELD_READ_ONLY);
    if (repeatsByItself(data.repeatType)) {
      const int last = data.repeatType == kRepeatTerm ? 3 : 2;
      for (int field = 1; field <= last; ++field) editorSetFieldFlags(editor, field, FIELD_READ_ONLY | FIELD_DASHED);
    }
  } else if (data.function == rud::FN_TO_DO) {
    editorSetFieldFlags(editor, store::TODO_DATE, FIELD_READ_ONLY);
    editorSetFieldFlags(editor, store::TODO_TIME, FIELD_READ_ONLY);
  }
  // The width depends on the selected model, the record type's column and the large-character and
  // message-display options.
  editorSetWidth(editor, store::editorLineWidth(store::selectedModelIndex(), widthColumnOf(data),
                                                settings::optGet(settings::OPT_LARGE_CHARS) != 0,
                                                settings::optGet(settings::OPT_MESSAGE_DISPLAY) != 0));
}

// The line named by mode, from the current one.
std::string lineForMode(const ViewData& data, const std::string* line, int mode) {
  // A given line overrides the current one. LOAD_NEW gives the null line, LOAD_FIRST gives the
  // store's first record (or the null line when there is none), and LOAD_POSITION gives, for Sched
  // only, the first record on or after the view's position. Any other mode keeps the line.
  std::string result = line != nullptr ? *line : data.currentLine;
  switch (mode) {
    case LOAD_NEW: return store::nullLine();
    case LOAD_FIRST:
      result = store::nullLine();
      if (store::nextRecord(result) != store::ST_OK) result = store::nullLine();
      return result;
    case LOAD_POSITION:
      if (!isSched(data) || store::lineOnOrAfter(result, data.position) != store::ST_OK) result = store::nullLine();
      return result;
    default: return result;
  }
}

// Sched's repeat fields 5 to 8 after the editor's five fields.
std::string repeatFieldsText(const ViewData& data) {
  // The text starts with a tab so it joins the editor's five fields. For None, both dates stay
  // empty, leaving "\t\ta\t\t" plus the city and a tab. commitRecord strips the trailing tabs
  // before saving.
  const bool repeats = data.repeatType != kRepeatNone;
  std::string text = "\t";
  if (repeats) text += format::formatIsoDate(data.repeatEnd);
  text += '\t';
  text += data.repeatType;
  text += '\t';
  if (repeats) text += format::formatIsoDate(data.repeatStart);
  text += '\t';
  text += data.alarmCity;
  text += '\t';
  return text;
}

// The record the view stands on is only an empty placeholder (as Ins in a
// list makes it): nothing of the user's is lost when it goes.
bool storedRecordIsEmpty(const std::string& line) {
  // The null line stands for no record, so it is never an empty placeholder.
  if (line == store::nullLine()) return false;
  std::string stored = line;
  std::string text;
  if (store::getRecord(stored, &text) != store::ST_OK) return false;
  // Only tabs and carriage returns means every field is empty.
  return text.find_first_not_of("\t\r") == std::string::npos;
}

// Clears every pending change so the same edit is not committed twice.
void afterSave(rud::WindowHandle view, ViewData& data) {
  storePosition(data);
  editorMarkSaved(stateOf(view)->editor);
  data.repeatChanged = false;
  // Other views show the store: they follow the change.
  for (rud::WindowHandle other : appState().viewSlots) {
    // Posted, not sent, so the other views refresh after this commit returns.
    if (other != rud::kNoWindow && other != view) rud::postMessage(other, APP_REFRESH, 0, 0);
  }
}

// The edit is given up: the store keeps what it had, but an empty record
// the view stood on (Ins in a list makes one) is not left behind.
bool abandonEdit(rud::WindowHandle view) {
  // Marking the editor saved keeps a later commit from asking again; the result is always true so
  // the caller can leave.
  ViewData& data = *dataOf(view);
  editorMarkSaved(stateOf(view)->editor);
  data.repeatChanged = false;
  if (storedRecordIsEmpty(data.currentLine)) {
    store::deleteRecord(data.currentLine);
    data.currentLine = store::nullLine();
  }
  return true;
}

// A commit that cannot be carried out: the user hears why and may give the
// edit up, so that the view can always be left.
bool failedSave(rud::WindowHandle view, int status) {
  // Only a memory shortage has its own message; every other status is reported as unknown, with
  // its number in the text.
  const int message = status == store::ST_NO_MEMORY ? rud::ERR_NOT_ENOUGH_MEMORY : rud::ERR_UNKNOWN;
  const std::string text = startup::formatReport(message, std::to_string(status));
  if (askAbandon(view, text)) return abandonEdit(view);
  return false;
}

void setStoredFlags(const std::string& line, std::uint16_t flags) {
  // Only the changeable bits minus the past mark are written again; with none of them set, the
  // store is not called.
  const std::uint16_t kept = flags & kFlagsKeptOnSave;
  if (kept != 0) store::setRecordFlags(line, kept, kept);
}

int saveText(ViewData& data, const std::string& text, bool acceptDuplicates) {
  // Works on a copy so that a failed update leaves currentLine as it was.
  std::string line = data.currentLine;
  const bool before = store::acceptDuplicates();
  // Duplicates are allowed just for this update, and the policy is reset to 0 only when it was not
  // already accepting them.
  if (acceptDuplicates) store::setInsertPolicy(1);
  int status = store::updateRecord(line, text);
  if (acceptDuplicates && !before) store::setInsertPolicy(0);
  // A remark status counts as saved. The flags are written and then read back, so recordFlags
  // shows what the store holds, including the past mark it sets itself.
  if (status == store::ST_OK || status == store::ST_REMARK) {
    data.currentLine = line;
    setStoredFlags(line, data.recordFlags);
    store::getRecordFlags(line, data.recordFlags);
  }
  return status;
}

}  // namespace

// Store calls act on the selected record type, so each entry point selects the view's type before
// using them.
void selectViewType(const ViewData& data) { store::selectType(typeOfFunction(data.function)); }

void storePosition(ViewData& data) {
  // Only a stored Sched record has a date, which becomes the view's position for LOAD_POSITION.
  if (!isSched(data) || data.currentLine == store::nullLine()) return;
  selectViewType(data);
  store::dateOfRecord(data.currentLine, data.position);
}

void readRepeatFields(ViewData& data, const std::string& text) {
  const std::string type = fieldOf(text, store::SCHED_REPEAT_CODE);
  // The first character of the repeat code is the kind. An empty code, or a letter outside
  // kRepeatNone to 'o', means None.
  data.repeatType = type.empty() ? kRepeatNone : type[0];
  if (data.repeatType < kRepeatNone || data.repeatType > 'o') data.repeatType = kRepeatNone;
  // Term Data on a model without it is shown as 'b' (Daily).
  if (data.repeatType == kRepeatTerm && !store::modelHas(store::selectedModelIndex(), store::MODEL_TERM_DATA)) {
    data.repeatType = 'b';
  }
  const std::string start = fieldOf(text, store::SCHED_REPEAT_START);
  const std::string end = fieldOf(text, store::SCHED_REPEAT_END);
  // A single appointment's range is its day; a repeat without dates runs
  // from the first to the last day the program knows.
  const bool repeats = data.repeatType != kRepeatNone;
  const format::Date date = format::parseIsoDate(fieldOf(text, store::SCHED_DATE));
  data.repeatStart = !start.empty() ? format::parseIsoDate(start) : repeats ? format::kFirstUserDate : date;
  data.repeatEnd = !end.empty() ? format::parseIsoDate(end) : repeats ? format::kLastUserDate : date;
  const std::string city = fieldOf(text, store::SCHED_ALARM_CITY);
  // Only a four-character code replaces the "0000" that loadRecord set.
  if (city.size() == 4) data.alarmCity = city;
}

void enableControl(rud::WindowHandle view, std::int16_t id, bool enabled) {
  const rud::WindowHandle control = rud::windowFromId(view, id);
  const rud::WindowRecord* w = rud::windowRecord(control);
  // A missing control is skipped, and MSG_ENABLE is sent only when the state would change.
  if (w == nullptr || ((w->style & rud::WS_DISABLED) == 0) == enabled) return;
  rud::sendMessage(control, rud::MSG_ENABLE, enabled ? 1 : 0, 0);
}

// The editor's title gets the repeating and marked prefixes before the record name. City is
// disabled for kinds that repeat by themselves, Repeat is disabled for a marked repeating record
// and outside Sched, and Mark is disabled for plain repeats.
void updateIndicators(rud::WindowHandle view) {
  ViewState* s = stateOf(view);
  ViewData* data = dataOf(view);
  if (s == nullptr || data == nullptr) return;
  const bool marked = (data->recordFlags & store::REC_MARKED) != 0;
  s->editorTitle.clear();
  if (isRepeating(*data)) s->editorTitle += rud::getString(rud::STR_REPEATING_PREFIX);
  if (marked) s->editorTitle += rud::getString(rud::STR_MARKED_PREFIX);
  s->editorTitle += data->listHeading;
  if (s->editor != rud::kNoWindow) setShownText(s->editor, s->editorTitle);
  const bool plainRepeat = isRepeating(*data) && !repeatsByItself(data->repeatType);
  if (isSched(*data)) {
    enableControl(view, ID_EXPANDED_CITY, !repeatsByItself(data->repeatType));
    enableControl(view, ID_EXPANDED_REPEAT, !(marked && isRepeating(*data)));
  } else {
    enableControl(view, ID_EXPANDED_REPEAT, false);
  }
  enableControl(view, ID_EXPANDED_MARK, !plainRepeat);
}

// Rebuilds the editor's fields from the type's field names, only Sched's first five for Sched,
// stopping at the first name the store cannot give. It then finds the line for the mode, resets
// the record state and reads the record.
void loadRecord(rud::WindowHandle view, const std::string* line, int mode) {
  ViewState* s = stateOf(view);
  ViewData* data = dataOf(view);
  if (s == nullptr || data == nullptr) return;
  selectViewType(*data);
  store::getTypeAttribute(store::ATTR_RECORD_NAME, data->listHeading);
  data->alarmCity = "0000";
  editorClearFields(s->editor);
  const int shown = isSched(*data) ? kScheduleShownFields : store::fieldCount();
  for (int field = 0; field < shown; ++field) {
    std::string name;
    if (store::getFieldName(static_cast<std::uint16_t>(field), name) != store::ST_OK) break;
    editorAddField(s->editor, name);
  }

  data->currentLine = lineForMode(*data, line, mode);
  std::string text;
  data->recordFlags = 0;
  data->repeatType = kRepeatNone;
  data->repeatChanged = false;
  if (data->currentLine != store::nullLine()) {
    std::string stored = data->currentLine;
    // getRecord may change the line it is given, so the updated copy becomes the current line.
    if (store::getRecord(stored, &text) == store::ST_OK) {
      data->currentLine = stored;
      store::getRecordFlags(stored, data->recordFlags);
      if (isSched(*data)) {
        storePosition(*data);
        readRepeatFields(*data, text);
      }
    } else {
      // The record went away under the view: it shows a new one.
      data->currentLine = store::nullLine();
      text.clear();
    }
  }
  // A new Sched record shows only the view's position as its date, with a one-day range.
  if (data->currentLine == store::nullLine() && isSched(*data)) {
    text = format::formatIsoDate(data->position);
    data->repeatStart = data->repeatEnd = data->position;
  }
  reloadEditorText(view, text);
}

// Sched text is cut to the editor's five fields. The size limit comes from the store's capacity,
// and the field flags are set before the text.
void reloadEditorText(rud::WindowHandle view, const std::string& stored) {
  ViewState* s = stateOf(view);
  ViewData* data = dataOf(view);
  if (s == nullptr || data == nullptr) return;
  selectViewType(*data);
  const std::string text = isSched(*data) ? firstFields(stored, kScheduleShownFields) : stored;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  store::getCapacity(first, second);
  s->sizeLimit = sizeLimitFor(*data, first);
  s->secondCapacity = second;
  setFieldFlags(s->editor, *data);
  editorSetText(s->editor, text, second, s->sizeLimit);
  updateIndicators(view);
  // Undo starts disabled after every reload.
  enableControl(view, ID_EXPANDED_UNDO, false);
}

// True lets the view move on; false keeps the user in the edit.
bool commitRecord(rud::WindowHandle view) {
  ViewState* s = stateOf(view);
  ViewData* data = dataOf(view);
  if (s == nullptr || data == nullptr || s->editor == rud::kNoWindow) return true;
  selectViewType(*data);
  std::string text;
  if (!editorChanged(s->editor)) {
    // With the editor unchanged, Sched is still written when its repeat or city changed.
    bool mustCheck = isSched(*data) && data->repeatChanged;
    if (data->function == rud::FN_TO_DO || data->function == rud::FN_MEMO) {
      // An empty record (Ins in the list makes one) goes when it stays empty.
      std::string stored = data->currentLine;
      std::string storedText;
      // For To Do and Memo, a stored text shorter than the field count (three empty fields stored
      // as "\t\t" is 2 < 3) goes through validation, which deletes it as empty.
      mustCheck = data->currentLine != store::nullLine() && store::getRecord(stored, &storedText) == store::ST_OK &&
                  storedText.size() < store::fieldCount();
    }
    if (!mustCheck) return true;
  }

  // The user may give the edit up or stay here while the text is taken.
  const int length = editorGetText(s->editor, text, false);
  if (length == ED_GET_ABANDON) return abandonEdit(view);
  if (length == ED_GET_STAY) return false;
  selectViewType(*data);
  // The editor's five fields are joined by the view's repeat fields before validation.
  if (isSched(*data)) text = firstFields(text, kScheduleShownFields) + repeatFieldsText(*data);
  format::trimFieldEnds(text);

  // Receives the field numbers named in the validation messages.
  std::uint16_t fields[2] = {0, 0};
  switch (store::validateRecord(text, fields)) {
    case VALID_REQUIRED_EMPTY:
      if (askAbandon(view, rud::formatString(rud::getString(rud::STR_FIELD_REQUIRES_DATA), {fieldName(fields[0])}))) {
        return abandonEdit(view);
      }
      return false;
    case VALID_FIELD_ORDER:
      if (askAbandon(view, rud::formatString(rud::getString(rud::ERR_FIELD_ORDER),
                                             {fieldName(fields[0]), fieldName(fields[1])}))) {
        return abandonEdit(view);
      }
      return false;
    case VALID_IN_PAST: {
      const std::string question = rud::formatString(rud::getString(rud::STR_FIELD_IN_PAST), {fieldName(fields[0])});
      if (rud::messageBox(rud::kDesktop, view, question, rud::getString(rud::STR_WARNING), 1, kAbandonStyle) !=
          rud::DID_OK) {
        return false;
      }
      break;
    }
    case VALID_EMPTY:
      // The empty record is deleted, and the view moves to the null line as saved.
      if (data->currentLine != store::nullLine()) store::deleteRecord(data->currentLine);
      data->currentLine = store::nullLine();
      afterSave(view, *data);
      return true;
    default: break;
  }

  while (!text.empty() && text.back() == '\t') text.pop_back();
  // The first attempt refuses duplicates, so the user is asked.
  int status = saveText(*data, text, false);
  if (status == store::ST_DUPLICATE) {
    const int answer = rud::messageBox(rud::kDesktop, view, rud::getString(rud::STR_DUPLICATE_SAVE_ANYWAY),
                                       rud::getString(rud::STR_WARNING), 1, kDuplicateStyle);
    // No abandons the edit and still refreshes the views, since the stored record stays as it was.
    if (answer == rud::DID_NO) {
      // The stored record stays as it was (a repeating appointment with all
      // its occurrences).
      abandonEdit(view);
      afterSave(view, *data);
      return true;
    }
    if (answer != rud::DID_YES) return false;
    // Yes saves again, this time accepting the duplicate.
    status = saveText(*data, text, true);
  }
  // Any other failure offers to abandon, so the view can always be left.
  if (status != store::ST_OK && status != store::ST_REMARK) return failedSave(view, status);
  afterSave(view, *data);
  return true;
}

// --- the editor's messages ---

void editorClearFields(rud::WindowHandle editor) { rud::sendMessage(editor, ED_CLEAR_FIELDS, 0, 0); }

void editorAddField(rud::WindowHandle editor, const std::string& name) {
  rud::sendMessage(editor, ED_ADD_FIELD, ptr(name.c_str()), 0);
}

void editorSetText(rud::WindowHandle editor, const std::string& stored, std::uint16_t secondCapacity,
                   std::uint16_t sizeLimit) {
  // The second capacity and the size limit are packed into one parameter.
  rud::sendMessage(editor, ED_SET_TEXT, ptr(stored.c_str()), rud::makePair(secondCapacity, sizeLimit));
}

int editorGetText(rud::WindowHandle editor, std::string& stored, bool strict) {
  // Without an editor, the caller is told to stay, and nothing is sent.
  if (editor == rud::kNoWindow) return ED_GET_STAY;
  return static_cast<int>(
      rud::sendMessage(editor, ED_GET_TEXT, ptr(&stored), rud::makePair(strict ? ED_GET_STRICT : ED_GET_OFFER_ABANDON, 0)));
}

bool editorChanged(rud::WindowHandle editor) { return rud::sendMessage(editor, ED_QUERY_CHANGED, 0, 0) != 0; }
void editorMarkSaved(rud::WindowHandle editor) { rud::sendMessage(editor, ED_MARK_SAVED, 0, 0); }
bool editorHasSelection(rud::WindowHandle editor) { return rud::sendMessage(editor, ED_QUERY_SELECTION, 0, 0) != 0; }
void editorEnter(rud::WindowHandle editor, int mode) { rud::sendMessage(editor, ED_ENTER, mode, 0); }

void editorSetFieldFlags(rud::WindowHandle editor, int field, std::uint16_t flags) {
  rud::sendMessage(editor, ED_SET_FIELD_FLAGS, rud::makePair(field, flags), 0);
}

void editorClearFieldFlags(rud::WindowHandle editor) { rud::sendMessage(editor, ED_CLEAR_FIELD_FLAGS, 0, 0); }
void editorSetWidth(rud::WindowHandle editor, int width) { rud::sendMessage(editor, ED_SET_WIDTH, width, 0); }

bool editorFind(rud::WindowHandle editor, const std::string& text, bool caseSensitive, bool fromStart) {
  // Both options are bits of one value; neither set means a case-blind search from the cursor.
  const int options = (caseSensitive ? ED_FIND_CASE : 0) | (fromStart ? ED_FIND_FROM_START : 0);
  return rud::sendMessage(editor, ED_FIND_TEXT, ptr(text.c_str()), options) != 0;
}

std::string editorSelection(rud::WindowHandle editor) {
  char buffer[kClipboardSize] = {};
  // Asks the editor for its selection directly, so the shared clipboard is left as it is.
  const rud::MResult length = rud::sendMessage(editor, ED_COPY, ptr(buffer), rud::makePair(0, 1));
  if (length <= 0) return {};
  // Zero or negative lengths give empty text, and the copy is cut at kClipboardSize - 1
  // characters.
  return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), kClipboardSize - 1));
}

}  // namespace mivora::app::expanded
