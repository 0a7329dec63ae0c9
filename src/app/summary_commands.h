#pragma once
// What the summary view does with its records beyond showing them: deleting
// the selected ones, finding text, the business-card order and the free-file
// buttons.  Each ends by rebuilding the list where the user expects to stand.
#include <string>

#include "app/view_data.h"
#include "cpmsrc/rud_types.h"
#include "store/engine.h"

namespace mivora::app {

// Rebuilds the view's list standing on line (null: the schedule position or
// the top); defined by the view.
void rebuildSummaryList(rud::WindowHandle view, ViewData& data, const std::string* line);
// The line of the list's current record, or the null line.
std::string currentSummaryLine(rud::WindowHandle view, const ViewData& data);

void deleteSelectedRecords(rud::WindowHandle view, ViewData& data);
// APP_FIND_NEXT (from the first record) and APP_FIND_AGAIN (after the current one).
void findInSummary(rud::WindowHandle view, ViewData& data, store::SearchSpec& request, bool again);
// The "Sort By:" buttons: 1 by name, 0 by employer.
void sortBusinessCards(rud::WindowHandle view, ViewData& data, std::uint16_t key);
// Enter, Expand or New Record on a free file: the editor (newRecord: a new file).
void editFreeFileFromSummary(rud::WindowHandle view, ViewData& data, bool newRecord);
void exportFreeFileFromSummary(rud::WindowHandle view, ViewData& data);
void importFreeFileFromSummary(rud::WindowHandle view, ViewData& data);

}  // namespace mivora::app
