#pragma once
// The summary view: one summary line per record of a record function in a
// list that fetches its lines from the store as it scrolls.
#include "cpmsrc/rud_types.h"

namespace mivora::app {

rud::MResult summaryViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);

// Control ids of the summary view.
enum SummaryControl : std::int16_t {
  ID_SUMMARY_EXPAND = 511,
  ID_SUMMARY_FILTER = 512,
  ID_SUMMARY_LIST = 513,
  ID_SUMMARY_STATUS = 514,
  ID_SUMMARY_SORT_LABEL = 515,
  ID_SUMMARY_SORT_NAME = 516,
  ID_SUMMARY_SORT_EMPLOYER = 517,
  ID_SUMMARY_EXPORT = 518,
  ID_SUMMARY_IMPORT = 519,
};

}  // namespace mivora::app
