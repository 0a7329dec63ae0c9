#pragma once
// The two search dialogs every view uses: Filter (the criteria of the
// current record type) and Find Text (the program's one find request), and
// the views' search for that request.
#include <string>

#include "cpmsrc/rud_types.h"
#include "store/engine.h"

namespace mivora::app {

// Runs the Filter dialog for the current record type.  The active view is
// sent APP_REFRESH after OK, Compound and Unfilter.
int runFilterDialog(rud::WindowHandle owner);
// Runs the Find Text dialog; after OK with a text, posts APP_FIND_NEXT with
// the request to the active view.
int runFindDialog(rud::WindowHandle owner);
// Find Again: the stored request again (4099), or the Find Text dialog when
// nothing was searched for yet.
void findAgain(rud::WindowHandle owner);

// The next record of the selected type that the request finds after line
// (the null line: from the first record), into line.  Find Again (again)
// goes round to the first record after the last.  When none is found, that
// is reported and the answer is false.
bool findNextRecord(std::string& line, const store::SearchSpec& request, bool again);

}  // namespace mivora::app
