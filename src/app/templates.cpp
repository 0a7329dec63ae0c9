/*
 * Builds the one dialog template table the dialog manager searches by joining every window's
 * template span and adding an end record, then hands it over with setDialogTemplateTable;
 * removeTemplates() withdraws it.
 */
#include "app/templates.h"

#include <vector>

namespace mivora::app {

namespace {

// A function-local static, so the storage passed to setDialogTemplateTable outlives
// installTemplates until the next install refills it.
std::vector<rud::DialogRecord>& joinedTable() {
  static std::vector<rud::DialogRecord> table;
  return table;
}

}  // namespace

void installTemplates() {
  std::vector<rud::DialogRecord>& table = joinedTable();
  table.clear();
  for (std::span<const rud::DialogRecord> part :
       {mainWindowTemplate(), summaryViewTemplate(), calendarViewTemplates(), expandedViewTemplate(), expandedDialogTemplates(),
        modelDialogTemplates(), aboutTemplate(), progressTemplate(), fileInformationTemplate(), searchDialogTemplates(),
        fileDialogTemplate(), renameTemplate(), freeFileNameTemplate(),
        chooseFunctionsTemplate(), transferTemplates(), printTemplates(), optionsDialogTemplates()}) {
    table.insert(table.end(), part.begin(), part.end());
  }
  // data() carries no length, so this end record terminates the table.
  rud::DialogRecord end;
  end.id = rud::kTemplateTableEnd;
  table.push_back(end);
  rud::setDialogTemplateTable(table.data());
}

void removeTemplates() { rud::setDialogTemplateTable(nullptr); }

}  // namespace mivora::app
