// The record editor's label column: each field's name, right-aligned and
// followed by a colon, on the first line of its field, and a vertical line
// between the column and the text.  It reads the lines from its editor,
// which repaints it whenever they move.
#include <algorithm>

#include "app/record_edit.h"
#include "app/record_text.h"
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::app {

namespace {

constexpr std::size_t kLabelWidth = 13;
constexpr char kColumnLine = static_cast<char>(0xB3);

void paintLabels(rud::WindowHandle hwnd) {
  const rud::WindowRecord& w = *rud::windowRecord(hwnd);
  const rud::WindowHandle editor = w.parent;
  const RecordText* text = editorText(editor);
  const std::uint8_t attr = rud::roleAttribute(rud::ROLE_LIST);
  const int width = w.rect.xExtent + 1;
  const int rows = w.rect.yExtent + 1;
  const int first = editorFirstLine(editor);
  for (int i = 0; i < rows; ++i) {
    std::string row(static_cast<std::size_t>(width), ' ');
    row.back() = kColumnLine;
    const int index = first + i;
    if (text != nullptr && index < static_cast<int>(text->lines().size())) {
      const EditLine& line = text->lines()[static_cast<std::size_t>(index)];
      if (line.first && line.field < text->fieldCount()) {
        std::string name = text->label(line.field);
        if (!name.empty() && name.back() == ':') name.pop_back();  // the column gives the colon
        name = name.substr(0, kLabelWidth);
        const std::string shown = std::string(kLabelWidth - name.size(), ' ') + name + ':';
        std::copy(shown.begin(), shown.end(), row.begin());
      }
    }
    rud::drawText(w.rect.x, w.rect.y + i, row, attr, false);
  }
}

}  // namespace

rud::MResult fieldListProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_PAINT: paintLabels(hwnd); return 0;
    // A click on a label is a click on the editor.
    case rud::MSG_BUTTON1DOWN: rud::setFocus(rud::queryWindow(hwnd, rud::QW_PARENT)); return 1;
    default: return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::app
