#pragma once
// What the expanded view's files share: the view's own state, the talk with
// its record editor, loading and committing a record, and the two dialogs.
#include <cstdint>
#include <string>

#include "app/expanded_view.h"
#include "app/record_edit.h"
#include "app/record_text.h"
#include "app/view_data.h"
#include "cpmsrc/rud_types.h"
#include "store/engine.h"

namespace mivora::app::expanded {

// The view's own state besides its ViewData.
struct ViewState {
  rud::WindowHandle editor = rud::kNoWindow;
  std::string editorTitle;  // the editor shows this text; it must outlive the showing
  // The size limits given to the editor with the record.
  std::uint16_t sizeLimit = 0;
  std::uint16_t secondCapacity = 0;
};

ViewState* stateOf(rud::WindowHandle view);
ViewData* dataOf(rud::WindowHandle view);

// --- the record editor, through its messages ---
void editorClearFields(rud::WindowHandle editor);
void editorAddField(rud::WindowHandle editor, const std::string& name);
void editorSetText(rud::WindowHandle editor, const std::string& stored, std::uint16_t secondCapacity,
                   std::uint16_t sizeLimit);
// The editor's text in storage form; strict reports an invalid field only.
// The length, or ED_GET_ABANDON / ED_GET_STAY.
int editorGetText(rud::WindowHandle editor, std::string& stored, bool strict);
bool editorChanged(rud::WindowHandle editor);
void editorMarkSaved(rud::WindowHandle editor);
bool editorHasSelection(rud::WindowHandle editor);
void editorEnter(rud::WindowHandle editor, int mode);
void editorSetFieldFlags(rud::WindowHandle editor, int field, std::uint16_t flags);
void editorClearFieldFlags(rud::WindowHandle editor);
void editorSetWidth(rud::WindowHandle editor, int width);
// Selects the next match of text (from the start of the record when
// fromStart); true when one was found.
bool editorFind(rud::WindowHandle editor, const std::string& text, bool caseSensitive, bool fromStart);
// The selection's text, the cursor staying where it is.
std::string editorSelection(rud::WindowHandle editor);

// --- records ---
// Runs action with the view's record type selected.
void selectViewType(const ViewData& data);
// Loads the record of line (null: keep the current one) by mode.
void loadRecord(rud::WindowHandle view, const std::string* line, int mode);
// Gives the editor a record text (storage form) with the limits and field
// flags of the record the view's block describes.
void reloadEditorText(rud::WindowHandle view, const std::string& stored);
// Writes the edited record back; false when the user stays in the record.
bool commitRecord(rud::WindowHandle view);
// The indicators: the editor's title and the buttons that depend on the record.
void updateIndicators(rud::WindowHandle view);
void enableControl(rud::WindowHandle view, std::int16_t id, bool enabled);
// Keeps the schedule position of the record shown in the view's block.
void storePosition(ViewData& data);

// Schedule repeat types stored in a record's field 6.
inline constexpr char kRepeatNone = 'a';
inline constexpr char kLastPlainRepeat = 'h';
inline constexpr char kRepeatTerm = 'i';
inline bool repeatsByItself(char type) { return type > kLastPlainRepeat; }
// The record text's schedule repeat fields and alarm city, into the block.
void readRepeatFields(ViewData& data, const std::string& text);

// --- dialogs ---
// The Repeat Appointment dialog and what follows its OK.
void runRepeatDialog(rud::WindowHandle view);
// The Choose Alarm City dialog; true when a city was chosen (code in the block).
bool runCityDialog(rud::WindowHandle view);

}  // namespace mivora::app::expanded
