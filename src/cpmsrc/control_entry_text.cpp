// The entry field's text: a buffer of its capacity, the cursor, the selection
// and the part that shows.  The window procedure turns keys, clicks and
// messages into these edits.
#include <algorithm>
#include <cstring>

#include "cpmsrc/control_entry.h"
#include "startup/memory.h"

namespace mivora::rud::control {

// Keeps an entry field's text in one NUL-terminated buffer from startup::reallocate, two bytes
// longer than the capacity. Beside the text it holds a cursor, an anchor whose span to the cursor
// is the selection, and the first visible position. init must run first: it sizes the buffer from
// the width for a fixed field, or from the default capacity otherwise. Moves and edits keep the
// cursor within 0..length and call keepCursorVisible, while clear and setText reset the view to 0.
// setText may grow a growable buffer; setLimit grows or shrinks it and always empties the text.
EntryText::~EntryText() { startup::release(buffer_); }

bool EntryText::init(std::string_view text, int width, bool fixed) {
  width_ = std::max(0, width);
  fixed_ = fixed;
  // A fixed field holds one character less than it shows, so that the
  // cursor always fits behind the last one.
  const int wanted = fixed ? std::max(0, width_ - 1)
                           : std::max(kEntryDefaultCapacity, static_cast<int>(text.size()));
  // Because of the two spare bytes, the NUL at length fits even when the text fills the capacity.
  if (!resize(wanted)) return false;
  // Only a fixed field can cut the first text; otherwise the capacity is at least text.size().
  length_ = std::min(capacity_, static_cast<int>(text.size()));
  if (length_ > 0) std::memcpy(buffer_, text.data(), static_cast<std::size_t>(length_));
  buffer_[length_] = '\0';
  return true;
}

bool EntryText::resize(int capacity) {
  void* grown = startup::reallocate(buffer_, static_cast<std::size_t>(capacity) + 2);
  // On failure buffer_ and capacity_ are left as they were.
  if (grown == nullptr) return false;
  buffer_ = static_cast<char*>(grown);
  capacity_ = capacity;
  return true;
}

int EntryText::selectionStart() const { return hasSelection() ? std::min(anchor_, cursor_) : -1; }
int EntryText::selectionEnd() const { return hasSelection() ? std::max(anchor_, cursor_) : -1; }

bool EntryText::selected(int position) const {
  return hasSelection() && position >= selectionStart() && position < selectionEnd();
}

void EntryText::keepCursorVisible() {
  if (cursor_ < first_) first_ = cursor_;
  // For example, width 10, first 0 and cursor 12 make first 12 - 10 + 1 = 3, so 3..12 show with
  // the cursor in the last cell.
  if (width_ > 0 && cursor_ > first_ + width_ - 1) first_ = cursor_ - width_ + 1;
  first_ = std::max(0, first_);
}

void EntryText::moveTo(int position, bool extend) {
  const int to = std::clamp(position, 0, length_);
  if (extend) {
    // The anchor is set only on the first extending move, so a run of Shift moves all extend from
    // the same place.
    if (anchor_ < 0) anchor_ = cursor_;
  } else {
    anchor_ = -1;
  }
  cursor_ = to;
  keepCursorVisible();
}

// Words are runs of characters other than the blank.
int EntryText::wordRight() const {
  // From inside a word this goes to its end and then over the blanks: in "ab  cd", cursor 0 gives
  // 4.
  int p = cursor_;
  while (p < length_ && buffer_[p] != ' ') ++p;
  while (p < length_ && buffer_[p] == ' ') ++p;
  return p;
}

int EntryText::wordLeft() const {
  // From "ab  cd" with cursor 4, it goes back over the blanks to 2, then over "ab" to 0.
  int p = cursor_;
  while (p > 0 && buffer_[p - 1] == ' ') --p;
  while (p > 0 && buffer_[p - 1] != ' ') --p;
  return p;
}

void EntryText::selectAll() {
  // An empty text leaves no selection.
  anchor_ = length_ > 0 ? 0 : -1;
  cursor_ = length_;
  keepCursorVisible();
}

void EntryText::select(int first, int last) {
  if (first > last) std::swap(first, last);
  anchor_ = std::clamp(first, 0, length_);
  // last is included, so the cursor goes one past it and the end clamps to length.
  cursor_ = std::clamp(last + 1, 0, length_);
  keepCursorVisible();
}

void EntryText::removeRange(int start, int end) {
  // Shifts the bytes from end to length down to start, then terminates the text again.
  std::memmove(buffer_ + start, buffer_ + end, static_cast<std::size_t>(length_ - end));
  length_ -= end - start;
  buffer_[length_] = '\0';
  cursor_ = start;
  anchor_ = -1;
  keepCursorVisible();
}

bool EntryText::typeChar(char ch) {
  bool changed = false;
  if (hasSelection()) {
    removeRange(selectionStart(), selectionEnd());
    changed = true;
  }
  anchor_ = -1;
  // A full field drops the typed character; only a selection that was removed counts as a change.
  if (length_ < capacity_) {
    std::memmove(buffer_ + cursor_ + 1, buffer_ + cursor_, static_cast<std::size_t>(length_ - cursor_));
    buffer_[cursor_] = ch;
    ++length_;
    buffer_[length_] = '\0';
    ++cursor_;
    changed = true;
  }
  keepCursorVisible();
  return changed;
}

bool EntryText::backspace() {
  anchor_ = -1;
  if (cursor_ == 0) return false;
  removeRange(cursor_ - 1, cursor_);
  return true;
}

bool EntryText::deleteForward() {
  if (hasSelection()) {
    removeRange(selectionStart(), selectionEnd());
    return true;
  }
  anchor_ = -1;
  if (cursor_ >= length_) return false;
  removeRange(cursor_, cursor_ + 1);
  return true;
}

bool EntryText::clear() {
  const bool changed = length_ > 0;
  length_ = 0;
  buffer_[0] = '\0';
  cursor_ = 0;
  first_ = 0;
  anchor_ = -1;
  return changed;
}

bool EntryText::setText(std::string_view text) {
  int n = static_cast<int>(text.size());
  // A fixed field cuts the text to its capacity; a growable one gets a buffer of exactly n
  // characters.
  if (n > capacity_) {
    if (fixed_) {
      n = capacity_;
    } else if (!resize(n)) {
      return false;
    }
  }
  const bool hadSelection = hasSelection();
  if (n > 0) std::memcpy(buffer_, text.data(), static_cast<std::size_t>(n));
  length_ = n;
  buffer_[length_] = '\0';
  first_ = 0;
  cursor_ = 0;
  // With a selection before, the new text ends up wholly selected (anchor n, cursor 0); otherwise
  // it has none.
  anchor_ = hadSelection && n > 0 ? n : -1;
  return true;
}

bool EntryText::setLimit(int capacity) {
  const int wanted = std::max(0, capacity);
  if (wanted > capacity_) {
    // A fixed field never grows: a larger limit is ignored and the old capacity stays.
    if (!fixed_ && !resize(wanted)) return false;
  } else if (wanted < capacity_) {
    // Giving memory back cannot fail in a way that matters: on failure the
    // larger buffer simply stays.
    if (!resize(wanted)) capacity_ = wanted;
  }
  clear();
  return true;
}

}  // namespace mivora::rud::control
