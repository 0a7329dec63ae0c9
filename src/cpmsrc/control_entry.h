#pragma once
// The entry field's own state: its text buffer with the cursor, the
// selection and the visible part, and the edits the keys make.  The window
// procedure (control_entry.cpp) owns one per field.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cpmsrc/rud_types.h"

namespace mivora::rud::control {

// Capacity of a field that does not fix its size, unless its first text is
// longer.
inline constexpr int kEntryDefaultCapacity = 125;

class EntryText {
 public:
  EntryText() = default;
  ~EntryText();
  EntryText(const EntryText&) = delete;
  EntryText& operator=(const EntryText&) = delete;

  // width: visible cells; fixed: a longer text is cut and the buffer never
  // grows.  False when the buffer cannot be had.
  bool init(std::string_view text, int width, bool fixed);

  std::string_view text() const { return std::string_view(buffer_, static_cast<std::size_t>(length_)); }
  int length() const { return length_; }
  int capacity() const { return capacity_; }
  int cursor() const { return cursor_; }
  int firstVisible() const { return first_; }
  int width() const { return width_; }
  bool hasSelection() const { return anchor_ >= 0 && anchor_ != cursor_; }
  // [selectionStart, selectionEnd); -1 for both without a selection.
  int selectionStart() const;
  int selectionEnd() const;
  bool selected(int position) const;

  // Cursor moves; with extend the selection runs from where it was anchored
  // (the cursor before the first extending move) to the new place.
  void moveTo(int position, bool extend);
  int wordLeft() const;
  int wordRight() const;
  void selectAll();
  // first..last, zero-based, last included.
  void select(int first, int last);
  void dropSelection() { anchor_ = -1; }

  // Edits; each answers whether the text changed.
  bool typeChar(char ch);
  bool backspace();
  bool deleteForward();
  bool clear();

  // Replaces the text (see MSG_EDIT_SETTEXT); false, with nothing changed,
  // when a longer buffer cannot be had.
  bool setText(std::string_view text);
  // Empties the field with a new capacity (a fixed field keeps its own);
  // false, with nothing changed, when a longer buffer cannot be had.
  bool setLimit(int capacity);

 private:
  bool resize(int capacity);
  void removeRange(int start, int end);
  void keepCursorVisible();

  char* buffer_ = nullptr;  // capacity + 2 bytes, the text NUL-terminated
  int capacity_ = 0;
  int length_ = 0;
  int width_ = 0;
  int first_ = 0;
  int cursor_ = 0;   // 0-based: the cell the next character goes into
  int anchor_ = -1;  // the selection's fixed end; -1 without a selection
  bool fixed_ = false;
};

// What a field holds, for tests and for callers that look without editing.
struct EntryFieldView {
  std::string text;
  int cursor = 0;
  int selectionStart = -1;
  int selectionEnd = -1;
  int firstVisible = 0;
  int capacity = 0;
};
std::optional<EntryFieldView> entryFieldView(WindowHandle hwnd);
// Puts the cursor of an entry field (or a class derived from it) at
// position without a selection, for subclasses that type over a mask.
bool setEntryCursor(WindowHandle hwnd, int position);

}  // namespace mivora::rud::control
