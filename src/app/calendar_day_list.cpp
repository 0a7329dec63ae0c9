/*
 * Fills and drives the one-month view's day list from the store. Every store access runs inside a
 * DayListing scope. That scope switches the store to the Schedule type, the selected day, the
 * short summary layout and no filter, and restores the earlier type, mode and filter when it ends.
 * The list asks for lines as it scrolls and reports selections; notice() passes these to fetch()
 * and selectFrom(), which walk the store from a line index. dateChanged() rebuilds the whole list,
 * and each change to the selection re-evaluates the Delete Record menu item for the active view.
 */
#include "app/calendar_day_list.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/calendar_view.h"
#include "app/views.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

// Rows of items in the list (its title row takes the rest) and a line:
// the short summary, 0x0E and the handle.
constexpr int kDayListRows = 12;
// With 12 rows, kCachedLines is 36; MSG_LIST_SETSTORAGE asks for 36 lines of 51 characters each.
constexpr int kDayLineLength = 51;
constexpr int kCachedLines = 3 * kDayListRows;
constexpr std::uint16_t kShortLayout = 1;
constexpr std::uint16_t kNormalLayout = 0;

// While it lives, Schedule lists only the day's appointments, in the short
// layout and unfiltered; afterwards everything is as it was.
class DayListing {
 public:
  // The type and view mode are saved before the type switch. The filter flag read afterwards
  // therefore belongs to Schedule, and only Schedule's filter is turned off.
  explicit DayListing(format::Date day) : previousType_(store::currentTypeCode()), mode_(store::viewMode()) {
    store::selectType(store::TYPE_SCHEDULE);
    store::getTypeAttribute(store::ATTR_FILTER_ON, filtered_);
    if (filtered_ != 0) store::filterOp(store::FILTER_OFF);
    store::setTypeValue(day);
    store::setViewMode(store::VIEW_SELECTED_DAY);
    store::setSummaryLayout(kShortLayout);
  }
  // Undoes the constructor in reverse order, turning the filter back on only if it was on, then
  // reselecting the earlier type.
  ~DayListing() {
    store::setSummaryLayout(kNormalLayout);
    store::setViewMode(mode_);
    if (filtered_ != 0) store::filterOp(store::FILTER_ON);
    store::selectType(previousType_);
  }
  // A copy would run the destructor twice and restore the store state twice.
  DayListing(const DayListing&) = delete;
  DayListing& operator=(const DayListing&) = delete;

 private:
  std::uint16_t previousType_;
  std::uint16_t mode_;
  std::uint16_t filtered_ = 0;
};

// A record whose flags cannot be read is treated as having none, so it counts as unselected.
std::uint16_t flagsOf(const std::string& line) {
  std::uint16_t flags = 0;
  return store::getRecordFlags(line, flags) == store::ST_OK ? flags : 0;
}

bool isSelected(const std::string& line) { return (flagsOf(line) & store::REC_SELECTED) != 0; }

// The first selected appointment of the listed day after line, or the null line.
std::string nextSelected(std::string line) {
  // Called with the null line, the walk starts at the day's first appointment; anySelected and
  // deleteQuestion use it that way.
  while (store::nextRecord(line) == store::ST_OK) {
    if (isSelected(line)) return line;
  }
  return store::nullLine();
}

std::string recordsText(std::uint32_t count) {
  // STR_RECORD is used for exactly one record; STR_RECORDS is used for every other count, zero
  // included.
  return rud::formatString(rud::getString(count == 1 ? rud::STR_RECORD : rud::STR_RECORDS), {std::to_string(count)});
}

// repeats: how many of them are days of repeating appointments.  Counted on
// the day itself: appointments selected on other days stay, so they are not
// named in the question.
std::string questionFor(std::uint32_t count, std::uint32_t repeats) {
  // For example, count 3 with repeats 2 gives the question for 3 records, then STR_DELETE_REPEATS
  // with 2, then the note. Repeats 1 uses the one-repeat sentence instead, and repeats 0 adds
  // nothing.
  std::string question = rud::formatString(rud::getString(rud::STR_DELETE_DATA_QUESTION), {recordsText(count)});
  if (repeats == 1) question += rud::getString(rud::STR_DELETE_ONE_REPEAT);
  if (repeats > 1) question += rud::formatString(rud::getString(rud::STR_DELETE_REPEATS), {std::to_string(repeats)});
  if (repeats > 0) question += rud::getString(rud::STR_DELETE_REPEATS_NOTE);
  return question;
}

std::string dayTitle(format::Date d) {
  // Weekday and month names are string ids offset from Sunday and from January, so month 1 maps to
  // STR_MONTH_JANUARY itself.
  return std::string(rud::getString(rud::STR_WEEKDAY_SUNDAY + format::dayOfWeek(d))) + ", " +
         std::string(rud::getString(rud::STR_MONTH_JANUARY + d.month - 1)) + " " + std::to_string(d.day) + ", " +
         std::to_string(d.year);
}

}  // namespace

// The list is looked up by id on every call rather than stored. Once attach() destroys it, every
// member sees kNoWindow and returns early.
rud::WindowHandle DayList::list() const { return rud::windowFromId(view_, ID_CAL_DAY_LIST); }

// A list that cannot get its line storage is destroyed, so the view then runs without a day list.
void DayList::attach(rud::WindowHandle view) {
  view_ = view;
  const rud::WindowHandle l = list();
  if (l == rud::kNoWindow) return;
  // Each list keeps its own lines, as the summary lists do.
  if (rud::sendMessage(l, rud::MSG_LIST_SETSTORAGE, rud::makePair(kCachedLines, kDayLineLength), 0) == 0) {
    rud::destroyWindow(l);
  }
}

void DayList::dateChanged(format::Date date) {
  date_ = date;
  const rud::WindowHandle l = list();
  if (l == rud::kNoWindow) return;
  title_ = dayTitle(date);
  setShownText(l, title_);
  // The list is emptied and then told the day's visible count, taken under a DayListing, before
  // the first fetch.
  rud::sendMessage(l, rud::MSG_LIST_DELETEALL, 0, 0);
  std::uint32_t count = 0;
  {
    DayListing listing(date_);
    count = store::countRecords(store::COUNT_VISIBLE);
  }
  rud::sendMessage(l, rud::MSG_LIST_SETCOUNT, static_cast<rud::MParam>(count), 0);
  fetch(0, std::min(kCachedLines, static_cast<int>(count)));
  // The current line is set only when the day has an appointment.
  if (count > 0) rud::sendMessage(l, rud::MSG_LIST_SETCURRENT, 0, 0);
  updateDeleteCommand();
}

// Lines first .. first + |count| - 1, fetched upwards when count is negative
// (the list scrolls up), handed to the list with their selection marks.
void DayList::fetch(int first, int count) {
  const rud::WindowHandle l = list();
  const int n = std::abs(count);
  if (l == rud::kNoWindow || n == 0 || first < 0) return;
  std::vector<std::string> lines;
  std::vector<bool> selected;
  {
    DayListing listing(date_);
    const bool down = count > 0;
    std::string line;
    if (store::getLineAt(line, static_cast<std::uint32_t>(down ? first : first + n - 1)) != store::ST_OK) return;
    for (int k = 0; k < n; ++k) {
      lines.push_back(line);
      selected.push_back(isSelected(line));
      // The walk stops early when the store runs out, and it never steps past the last wanted
      // line.
      if (k + 1 < n && (down ? store::nextRecord(line) : store::prevRecord(line)) != store::ST_OK) break;
    }
    if (!down) {
      // Lines and selection marks are both reversed into ascending order, so each mark stays
      // paired with its line.
      std::reverse(lines.begin(), lines.end());
      std::vector<bool> reversed(selected.rbegin(), selected.rend());
      selected.swap(reversed);
    }
  }
  const int start = count > 0 ? first : first + n - static_cast<int>(lines.size());
  std::vector<const char*> texts;
  texts.reserve(lines.size());
  // The pointers refer into lines, which outlives the MSG_LIST_FILL send below.
  for (const std::string& t : lines) texts.push_back(t.c_str());
  rud::sendMessage(l, rud::MSG_LIST_FILL, rud::makeIndexPair(start, static_cast<int>(texts.size())),
                   reinterpret_cast<rud::MParam>(texts.data()));
  // The fill comes first; afterwards only the selected lines get LIF_SELECTED, and unselected
  // lines keep whatever state the fill gave them.
  for (std::size_t k = 0; k < selected.size(); ++k) {
    if (selected[k]) {
      rud::sendMessage(l, rud::MSG_LIST_SETFLAGS, rud::makeIndexPair(start + static_cast<int>(k), rud::LIF_SELECTED),
                       1);
    }
  }
}

void DayList::notice(int code, rud::MParam data) {
  // Notification codes other than these two are ignored.
  if (code == rud::LN_NEEDITEMS) fetch(rud::pairIndex(data), rud::pairCount(data));
  if (code == rud::LN_SELECT) selectFrom(rud::pairIndex(data), rud::pairCount(data));
}

// From index on, |count| appointments (at least one) are selected or deselected.
void DayList::selectFrom(int index, int count) {
  // At least one line is always touched. A positive count selects; zero or a negative count
  // deselects. Either way the walk goes downward from index, so count -3 deselects index through
  // index + 2.
  const int n = std::max(1, std::abs(count));
  const std::uint16_t value = count > 0 ? store::REC_SELECTED : 0;
  {
    DayListing listing(date_);
    std::string line;
    if (store::getLineAt(line, static_cast<std::uint32_t>(index)) == store::ST_OK) {
      for (int k = 0; k < n; ++k) {
        store::setRecordFlags(line, store::REC_SELECTED, value);
        if (k + 1 < n && store::nextRecord(line) != store::ST_OK) break;
      }
    }
  }
  // The menu is updated after the listing scope ends, with the store already restored.
  updateDeleteCommand();
}

void DayList::reload() {
  const rud::WindowHandle l = list();
  if (l == rud::kNoWindow) return;
  // The reply packs the first and last visible indexes. If last is below first, nothing is
  // fetched.
  const rud::MParam visible = rud::sendMessage(l, rud::MSG_LIST_QUERYVISIBLE, 0, 0);
  const int first = rud::pairIndex(visible);
  const int last = rud::pairCount(visible);
  if (last >= first) fetch(first, last - first + 1);
}

std::string DayList::currentLine() const {
  const rud::WindowHandle l = list();
  std::string line = store::nullLine();
  // A missing or empty list returns the null line without touching the store.
  if (l == rud::kNoWindow || rud::sendMessage(l, rud::MSG_LIST_QUERYCOUNT, 0, 0) <= 0) return line;
  const rud::MParam current = rud::sendMessage(l, rud::MSG_LIST_QUERYCURRENT, 0, 0);
  DayListing listing(date_);
  // The list's current index is turned into a store line under the day listing; an index that
  // cannot be read gives the null line.
  if (store::getLineAt(line, static_cast<std::uint32_t>(current)) != store::ST_OK) line = store::nullLine();
  return line;
}

bool DayList::anySelected() const {
  if (list() == rud::kNoWindow) return false;
  DayListing listing(date_);
  return nextSelected(store::nullLine()) != store::nullLine();
}

void DayList::selectAll(bool select) {
  if (list() == rud::kNoWindow) return;
  {
    DayListing listing(date_);
    std::string line = store::nullLine();
    // Every appointment of the day is marked in the store, not only the lines that have been
    // fetched.
    while (store::nextRecord(line) == store::ST_OK) {
      store::setRecordFlags(line, store::REC_SELECTED, select ? store::REC_SELECTED : 0);
    }
  }
  // The marks of the lines on show follow the store.
  const rud::WindowHandle l = list();
  // Each list line's mark is then set directly and the list repainted, with no refetch from the
  // store.
  const int count = static_cast<int>(rud::sendMessage(l, rud::MSG_LIST_QUERYCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    rud::sendMessage(l, rud::MSG_LIST_SETFLAGS, rud::makeIndexPair(i, rud::LIF_SELECTED), select ? 1 : 0);
  }
  rud::invalidateWindowTree(l);
  updateDeleteCommand();
}

std::string DayList::deleteQuestion() const {
  if (list() == rud::kNoWindow) return {};
  std::uint32_t count = 0;
  std::uint32_t repeats = 0;
  DayListing listing(date_);
  for (std::string line = nextSelected(store::nullLine()); line != store::nullLine(); line = nextSelected(line)) {
    ++count;
    // An appointment with REC_OWN_BLOCK set counts as a repeat in the question.
    if ((flagsOf(line) & store::REC_OWN_BLOCK) != 0) ++repeats;
  }
  // An empty string tells deleteFromDayList that nothing is selected, so no question is asked.
  return count == 0 ? std::string() : questionFor(count, repeats);
}

void DayList::deleteSelected() {
  {
    // Deleting a repeating appointment takes its other days with it, so the
    // day is searched afresh after each deletion.
    DayListing listing(date_);
    // Each pass restarts from the null line. The loop ends when no selected appointment remains or
    // when a deletion fails, so a record that cannot be deleted cannot make it loop forever.
    for (;;) {
      std::string line = nextSelected(store::nullLine());
      if (line == store::nullLine() || store::deleteRecord(line) != store::ST_OK) break;
    }
  }
  // The list is rebuilt after the listing scope ends; dateChanged opens its own scope.
  dateChanged(date_);
}

void DayList::updateDeleteCommand() const {
  // The menu belongs to the view in front.
  if (activeView() != view_) return;
  const rud::WindowHandle bar = rud::windowFromId(rud::kDesktop, rud::ID_MENU);
  rud::sendMessage(bar, rud::MSG_MENU_SETATTR, rud::makePair(rud::CMD_DELETE_RECORD, 1),
                   rud::makePair(rud::MA_DISABLED, anySelected() ? 0 : rud::MA_DISABLED));
}

}  // namespace mivora::app
