#pragma once
// The application's dialog templates.  Each window or dialog keeps its
// template beside its procedure; installTemplates() joins them into the one
// table the dialog manager searches.
#include <cstdint>
#include <span>
#include <string_view>

#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"

namespace mivora::app {

// Template ids.
enum TemplateId : std::int16_t {
  TPL_MAIN_WINDOW = 1,
  TPL_SUMMARY_VIEW = 4,
  TPL_TWO_MONTH_VIEW = 5,
  TPL_ONE_MONTH_VIEW = 6,
  TPL_EXPANDED_VIEW = 7,
  TPL_REPEAT_APPOINTMENT = 182,
  TPL_FILTER = 183,
  TPL_FIND_TEXT = 195,
  TPL_PRINT_OPTIONS = 200,
  TPL_RN_UNIT_MODEL = 211,
  TPL_DISPLAY_OPTIONS = 230,
  TPL_TIME_DATE_FORMATS = 240,
  TPL_CHOOSE_FUNCTIONS = 252,
  TPL_FILE_OPTIONS = 261,
  TPL_ABOUT = 263,
  TPL_FILE_DIALOG = 289,
  TPL_PROGRESS = 293,
  TPL_RENAME = 300,
  TPL_PRINTING = 307,
  TPL_TRANSMIT = 311,
  TPL_RECEIVE = 312,
  TPL_FILE_INFORMATION = 303,
  TPL_NEW_DATE = 338,
  TPL_FIELD_NAME_EDITOR = 345,
  TPL_CONNECTION_OPTIONS = 398,
  TPL_SELECT_RN_UNIT_MODEL = 436,
  TPL_FREE_FILE_NAME = 437,
  TPL_SYNC_HIGHLIGHT_NOTE = 440,
  TPL_SYNC_COMPLETION_NOTE = 446,
  TPL_UNIT_CONFIGURATION = 530,
  TPL_SCHEDULE_OPTIONS = 540,
  TPL_CHOOSE_ALARM_CITY = 551,
  TPL_USER_CITIES = 554,
  TPL_COM_PORT_HARDWARE = 731,
  TPL_SERIAL_DEVICE = 744,
};

// The frame of a modal dialog, and the usual styles of its items.
inline constexpr std::uint32_t kDialogFrameStyle = rud::WS_VISIBLE | rud::WS_SHADOW | rud::FS_ERASE | rud::FS_BORDER |
                                                   rud::FS_TITLE | rud::FS_CLOSEBOX | rud::FS_MODAL;
inline constexpr std::uint32_t kLabelStyle = rud::WS_VISIBLE | rud::WS_GROUP;
inline constexpr std::uint32_t kButtonStyle = rud::WS_VISIBLE | rud::WS_TABSTOP;
inline constexpr std::uint32_t kFirstButtonStyle = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP;

constexpr std::uint8_t templateTextLength(std::string_view text) {
  return static_cast<std::uint8_t>(text.size() > 255 ? 255 : text.size());
}

// A template's header: count items follow.  Extents count the cells after the first.
constexpr rud::DialogRecord templateHeader(std::int16_t count, std::string_view title, std::uint32_t style, int x,
                                           int y, int xExtent, int yExtent, std::int16_t id) {
  return {count,
          rud::CLASS_FRAME,
          templateTextLength(title),
          title.empty() ? nullptr : title.data(),
          style,
          static_cast<std::int16_t>(x),
          static_cast<std::int16_t>(y),
          static_cast<std::int16_t>(xExtent),
          static_cast<std::int16_t>(yExtent),
          id};
}

// An item, placed relative to the dialog's client.
constexpr rud::DialogRecord templateItem(std::uint16_t classId, std::string_view text, std::uint32_t style, int x,
                                         int y, int xExtent, int yExtent, std::int16_t id) {
  return {0,
          classId,
          templateTextLength(text),
          text.empty() ? nullptr : text.data(),
          style,
          static_cast<std::int16_t>(x),
          static_cast<std::int16_t>(y),
          static_cast<std::int16_t>(xExtent),
          static_cast<std::int16_t>(yExtent),
          id};
}

// The templates, each defined beside its window's procedure.
std::span<const rud::DialogRecord> mainWindowTemplate();
std::span<const rud::DialogRecord> summaryViewTemplate();
std::span<const rud::DialogRecord> calendarViewTemplates();
std::span<const rud::DialogRecord> expandedViewTemplate();
// The expanded view's Repeat Appointment and Choose Alarm City dialogs.
std::span<const rud::DialogRecord> expandedDialogTemplates();
std::span<const rud::DialogRecord> modelDialogTemplates();
std::span<const rud::DialogRecord> aboutTemplate();
std::span<const rud::DialogRecord> progressTemplate();
std::span<const rud::DialogRecord> fileInformationTemplate();
std::span<const rud::DialogRecord> searchDialogTemplates();
std::span<const rud::DialogRecord> fileDialogTemplate();
std::span<const rud::DialogRecord> renameTemplate();
std::span<const rud::DialogRecord> freeFileNameTemplate();
std::span<const rud::DialogRecord> chooseFunctionsTemplate();
std::span<const rud::DialogRecord> transferTemplates();
std::span<const rud::DialogRecord> printTemplates();
// The Options menu's dialogs.
std::span<const rud::DialogRecord> optionsDialogTemplates();

// Installs the joined table as the dialog manager's application table.
void installTemplates();
void removeTemplates();

}  // namespace mivora::app
