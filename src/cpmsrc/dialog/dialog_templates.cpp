// The template table: headers followed by their items, searched from the
// start by template id.  The application's table is searched first, then the
// window system's own dialogs.
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/dialog/message_box_template.h"

namespace mivora::rud {

namespace {

const DialogRecord* applicationTable = nullptr;
const DialogRecord* helpTable = nullptr;

const DialogRecord* findIn(const DialogRecord* table, std::int16_t templateId) {
  if (table == nullptr) return nullptr;
  for (const DialogRecord* r = table; r->id != kTemplateTableEnd; r += r->count + 1) {
    if (r->id == templateId) return r;
    // A header with a negative count would walk backwards for ever.
    if (r->count < 0) return nullptr;
  }
  return nullptr;
}

}  // namespace

const DialogRecord* setDialogTemplateTable(const DialogRecord* table) {
  const DialogRecord* previous = applicationTable;
  applicationTable = table;
  return previous;
}

const DialogRecord* setHelpTemplateTable(const DialogRecord* table) {
  const DialogRecord* previous = helpTable;
  helpTable = table;
  return previous;
}

const DialogRecord* findDialogTemplate(std::int16_t templateId) {
  if (const DialogRecord* r = findIn(applicationTable, templateId)) return r;
  if (const DialogRecord* r = findIn(detail::windowSystemTemplates(), templateId)) return r;
  return findIn(helpTable, templateId);
}

}  // namespace mivora::rud
