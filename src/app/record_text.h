#pragma once
// The record editor's text: one buffer holding the whole record in display
// form (fields separated by TAB, lines by CR), the field labels, kinds and
// flags, the cursor and the selection, insert or overwrite, the size limits,
// the one-level undo and the lines the text takes at the editor's width.
// The record edit window (record_edit.cpp) turns keys and messages into
// these edits and paints the result; nothing here knows a window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/field_masks.h"
#include "format/date_text.h"

namespace mivora::app {

inline constexpr int kMaxEditFields = 15;
// Field flags.
inline constexpr std::uint16_t FIELD_READ_ONLY = 0x0001;
inline constexpr std::uint16_t FIELD_DASHED = 0x0002;  // shows the dashed pattern, stores nothing
inline constexpr int kDefaultLineWidth = 32;
inline constexpr char kFieldSeparator = '\t';
inline constexpr char kLineBreak = '\r';

enum class Edit {
  Unchanged,   // nothing to do (a separator is never deleted, for one)
  Changed,
  Refused,     // not allowed here: the speaker sounds
  RecordFull,  // the record would grow beyond its limits
  WrongField,  // a paste outside a plain text field
};

// One line on the screen: text[start, end) of field `field`; first says the
// line is its field's first (the label stands beside it).
struct EditLine {
  int start = 0;
  int end = 0;
  int field = 0;
  bool first = false;
};

class RecordText {
 public:
  // Fields.
  void clearFields();
  bool addField(std::string_view label, EditFieldKind kind);
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const std::string& label(int field) const { return fields_[static_cast<std::size_t>(field)].label; }
  EditFieldKind kind(int field) const { return fields_[static_cast<std::size_t>(field)].mask.kind; }
  std::uint16_t flags(int field) const;
  void setFieldFlags(int field, std::uint16_t flags);
  void clearFieldFlags();
  const FieldMask& mask(int field) const { return fields_[static_cast<std::size_t>(field)].mask; }

  // Loading: the stored record in display form, by the options given (the
  // masks follow them from now on).  A limit of 0 leaves the record unlimited.
  void load(std::string_view stored, const format::DisplayFormat& format, int sizeLimit, int absoluteMaximum);
  const format::DisplayFormat& displayFormat() const { return format_; }
  // The stored form of field `field`; false when it holds no usable value.
  bool storedField(int field, std::string& out) const;
  // The stored form of the record (fields joined by TAB); on an unusable
  // field false with its index in badField.
  bool storedText(std::string& out, int& badField) const;
  // True when the field holds a usable value or its untouched placeholder.
  bool fieldUsable(int field) const;
  // True when no field holds anything of the user's.
  bool isEmpty() const;

  const std::string& text() const { return text_; }
  std::string fieldText(int field) const;
  int fieldStart(int field) const;
  int fieldEnd(int field) const;  // the offset of its separator, or the text's end
  int fieldAt(int offset) const;
  int sizeLimit() const { return limit_; }
  int absoluteMaximum() const { return maximum_; }

  // Cursor and selection.
  int cursor() const { return cursor_; }
  bool hasSelection() const { return anchor_ >= 0 && anchor_ != cursor_; }
  int selectionStart() const { return hasSelection() ? std::min(anchor_, cursor_) : cursor_; }
  int selectionEnd() const { return hasSelection() ? std::max(anchor_, cursor_) : cursor_; }
  bool selectMode() const { return selectMode_; }
  void setSelectMode(bool on);
  // Moves the cursor; extend (or selection mode) grows the selection from
  // where it started, any other move ends it (and selection mode).
  void moveTo(int offset, bool extend);
  void selectAll();
  void select(int start, int end);
  void deselect();
  std::string selectedText(bool keepSeparators) const;

  bool insertMode() const { return insert_; }
  void toggleInsert() { insert_ = !insert_; }

  // Movement targets.
  int lineOf(int offset) const;
  int columnOf(int offset) const { return offset - lines()[static_cast<std::size_t>(lineOf(offset))].start; }
  int offsetAt(int line, int column) const;
  int lineStartOf(int offset) const { return lines()[static_cast<std::size_t>(lineOf(offset))].start; }
  int lineEndOf(int offset) const { return lines()[static_cast<std::size_t>(lineOf(offset))].end; }
  int wordLeft(int offset) const;
  int wordRight(int offset) const;

  // Edits at the cursor.
  Edit typeChar(char ch);
  Edit enter();
  Edit backspace();
  Edit deleteForward();
  // Deletes the selection: the fields' text goes, their separators stay.
  Edit deleteSelection();
  // Text mode: into a plain text field, each TAB becoming a line break.
  Edit pasteText(std::string_view text);
  // Whole-record mode: the text, padded to the field count, replaces everything.
  Edit pasteRecord(std::string_view text);
  bool undo();
  bool modified() const { return modified_; }
  bool undoAvailable() const { return undoAvailable_; }
  void markSaved();
  // Selects the first match at or after from; false when there is none.
  bool find(std::string_view pattern, int table, int from);

  // Layout.
  void setWidth(int width);
  int width() const { return width_; }
  const std::vector<EditLine>& lines() const;

 private:
  struct Field {
    std::string label;
    FieldMask mask;
    std::uint16_t flags = 0;
  };
  bool fits(int newLength, int cursorAfter) const;
  void remember();
  void replace(int start, int end, std::string_view with);
  void changedText();
  Edit typeIntoField(int field, char ch);
  Edit toggleCheck(int field);
  void setFieldText(int field, const std::string& text);
  std::string displayOf(int field, std::string_view stored) const;
  bool readOnly(int field) const { return (flags(field) & FIELD_READ_ONLY) != 0; }

  std::vector<Field> fields_;
  format::DisplayFormat format_;
  std::string text_;
  std::string previous_;
  int cursor_ = 0;
  int anchor_ = -1;
  bool selectMode_ = false;
  bool insert_ = true;
  bool modified_ = false;
  bool undoAvailable_ = false;
  int limit_ = 0;
  int maximum_ = 0;
  int width_ = kDefaultLineWidth;
  mutable std::vector<EditLine> lines_;
  mutable bool layoutValid_ = false;
};

}  // namespace mivora::app
