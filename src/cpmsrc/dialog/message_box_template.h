#pragma once
// The window system's own templates; the message box's records are filled
// in by messageBox before each use.
#include "cpmsrc/dialog/dialog.h"

namespace mivora::rud::detail {

// Item indexes inside the message-box template (after the header).
enum MessageBoxItem : int {
  MBI_ICON = 1,
  MBI_TEXT = 2,
  MBI_OK = 3,
  MBI_YES = 4,
  MBI_ABORT = 5,
  MBI_ENTER = 6,
  MBI_RETRY = 7,
  MBI_NO = 8,
  MBI_IGNORE = 9,
  MBI_CANCEL = 10,
};

// Controls of the colour-set dialog.
inline constexpr std::int16_t kColourListId = -48;
inline constexpr std::int16_t kFlickerBoxId = -60;

// The pattern's entry field in the file viewer's search dialog.
inline constexpr std::int16_t kSearchPatternEntry = -55;

// The whole table, ending in kTemplateTableEnd; the message box comes first.
DialogRecord* windowSystemTemplates();

}  // namespace mivora::rud::detail
