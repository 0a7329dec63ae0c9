/*
 * Holds a record being edited as one display string, with kFieldSeparator between fields; each
 * field has a label, a mask built from its kind and the display format, and flags. load turns the
 * stored form into display form field by field, and storedText turns it back, failing on a date or
 * time that does not convert. Each edit checks size with fits, saves a one-step undo copy in
 * previous_ through remember, then changes text_; replace and changedText set modified_ and
 * invalidate the wrapped-line cache, which lines() rebuilds lazily. Fields must be added before
 * load, because load keeps only as many pieces as there are fields.
 */
#include "app/record_text.h"

#include <algorithm>

#include "format/date.h"
#include "format/text_compare.h"

namespace mivora::app {

namespace {

constexpr char kCheckMark = '*';
constexpr char kBlank = ' ';
constexpr char kDefaultDigit = '1';

// Space, line break and separator all count as word boundaries for wordLeft and wordRight.
bool isBlank(char c) { return c == ' ' || c == kLineBreak || c == kFieldSeparator; }

// With n separators there are n+1 pieces: "a\tb\t" gives "a", "b", "". An empty text gives one
// empty piece.
std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = text.find(kFieldSeparator, start);
    if (tab == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, tab - start));
    start = tab + 1;
  }
}

}  // namespace

// Fields.

void RecordText::clearFields() {
  // The limits, width, display format and insert mode are left as they were.
  fields_.clear();
  text_.clear();
  previous_.clear();
  cursor_ = 0;
  anchor_ = -1;
  selectMode_ = false;
  modified_ = false;
  undoAvailable_ = false;
  layoutValid_ = false;
}

bool RecordText::addField(std::string_view label, EditFieldKind kind) {
  // Past kMaxEditFields the field is refused.
  if (fieldCount() >= kMaxEditFields) return false;
  Field f;
  f.label = label;
  f.mask = maskFor(kind, format_);
  fields_.push_back(std::move(f));
  // The text always holds one separator fewer than there are fields.
  if (fields_.size() > 1) text_ += kFieldSeparator;
  // previous_ follows the text so that an undo swap cannot bring back a different field count.
  previous_ = text_;
  layoutValid_ = false;
  return true;
}

std::uint16_t RecordText::flags(int field) const {
  if (field < 0 || field >= fieldCount()) return 0;
  return fields_[static_cast<std::size_t>(field)].flags;
}

void RecordText::setFieldFlags(int field, std::uint16_t flags) {
  if (field < 0 || field >= fieldCount()) return;
  Field& f = fields_[static_cast<std::size_t>(field)];
  // The pattern is written only when the dashed flag is newly set; setting it again leaves the
  // field's text alone.
  const bool dashedNow = (flags & FIELD_DASHED) != 0 && (f.flags & FIELD_DASHED) == 0;
  f.flags = flags;
  if (dashedNow && !f.mask.dashed.empty()) {
    // The pattern is the field's look, not an edit of the user's.
    const bool wasModified = modified_;
    setFieldText(field, f.mask.dashed);
    // setFieldText went through replace and set modified_, which is put back here.
    modified_ = wasModified;
    previous_ = text_;
    // The pattern may be shorter than the old field, so the cursor is clamped.
    cursor_ = std::min(cursor_, static_cast<int>(text_.size()));
  }
}

void RecordText::clearFieldFlags() {
  // Clearing the flags does not restore a field that was filled with its dashed pattern.
  for (Field& f : fields_) f.flags = 0;
}

// Loading and the stored form.

std::string RecordText::displayOf(int field, std::string_view stored) const {
  // Pieces beyond the labelled fields are shown exactly as stored.
  if (field >= fieldCount()) return std::string(stored);
  const FieldMask& m = mask(field);
  switch (m.kind) {
    case KIND_TIME:
    case KIND_DATE:
      if ((flags(field) & FIELD_DASHED) != 0) return m.dashed;
      return storedToDisplay(stored, m, format_);
    // A digit field shows the first stored character, or '1' when empty: "37" shows "3".
    case KIND_DIGIT: return stored.empty() ? std::string(1, kDefaultDigit) : std::string(stored.substr(0, 1));
    // Any stored text shows as the check mark; an empty field shows a blank.
    case KIND_CHECK: return std::string(1, stored.empty() ? kBlank : kCheckMark);
    case KIND_TEXT: break;
  }
  return std::string(stored);
}

void RecordText::load(std::string_view stored, const format::DisplayFormat& format, int sizeLimit,
                      int absoluteMaximum) {
  format_ = format;
  // Masks are rebuilt because the display format can differ from one load to the next.
  for (Field& f : fields_) f.mask = maskFor(f.mask.kind, format_);
  const std::vector<std::string_view> pieces = splitFields(stored);
  // Fields beyond the labels are the caller's to keep (the schedule's repeat block).
  const int n = fieldCount() > 0 ? fieldCount() : static_cast<int>(pieces.size());
  text_.clear();
  for (int i = 0; i < n; ++i) {
    if (i > 0) text_ += kFieldSeparator;
    // Missing pieces load as empty. With 3 fields and stored "a\tb", the third field gets
    // displayOf(2, "").
    text_ += displayOf(i, i < static_cast<int>(pieces.size()) ? pieces[static_cast<std::size_t>(i)] : std::string_view{});
  }
  previous_ = text_;
  limit_ = sizeLimit;
  // maximum_ is never below the soft limit.
  maximum_ = std::max(absoluteMaximum, sizeLimit);
  cursor_ = 0;
  anchor_ = -1;
  selectMode_ = false;
  insert_ = true;
  modified_ = false;
  undoAvailable_ = false;
  layoutValid_ = false;
}

bool RecordText::storedField(int field, std::string& out) const {
  out.clear();
  const std::string shown = fieldText(field);
  if (field >= fieldCount()) {
    out = shown;
    return true;
  }
  const FieldMask& m = mask(field);
  switch (m.kind) {
    case KIND_TIME:
    case KIND_DATE:
      // A dashed date or time is stored empty.
      if ((flags(field) & FIELD_DASHED) != 0) return true;
      // The only case that can fail: a display date or time the mask cannot turn into its stored
      // form.
      return displayToStored(shown, m, format_, out);
    case KIND_CHECK:
      if (!shown.empty() && shown[0] == kCheckMark) out = std::string(1, kCheckMark);
      return true;
    case KIND_DIGIT:
      // A blank digit is stored empty; any other digit is stored as its single character.
      if (!shown.empty() && shown[0] != kBlank) out = shown.substr(0, 1);
      return true;
    case KIND_TEXT: break;
  }
  out = shown;
  return true;
}

bool RecordText::storedText(std::string& out, int& badField) const {
  out.clear();
  badField = -1;
  // Stops at the first field that does not convert, reporting its index in badField; out then
  // holds only the fields before it.
  const int n = std::max(1, fieldCount());
  std::string one;
  for (int i = 0; i < n; ++i) {
    if (!storedField(i, one)) {
      badField = i;
      return false;
    }
    if (i > 0) out += kFieldSeparator;
    out += one;
  }
  return true;
}

bool RecordText::fieldUsable(int field) const {
  std::string ignored;
  return storedField(field, ignored);
}

// A field counts as empty if it is an untouched date or time, an unchecked box, a blank or default
// '1' digit, or empty text. A freshly loaded empty record therefore reads as empty.
bool RecordText::isEmpty() const {
  for (int i = 0; i < std::max(1, fieldCount()); ++i) {
    const std::string shown = fieldText(i);
    const EditFieldKind k = i < fieldCount() ? kind(i) : KIND_TEXT;
    switch (k) {
      case KIND_TIME:
      case KIND_DATE:
        if (!isUntouched(shown, mask(i))) return false;
        break;
      case KIND_CHECK:
        if (!shown.empty() && shown[0] == kCheckMark) return false;
        break;
      case KIND_DIGIT:
        if (!shown.empty() && shown[0] != kBlank && shown[0] != kDefaultDigit) return false;
        break;
      case KIND_TEXT:
        if (!shown.empty()) return false;
        break;
    }
  }
  return true;
}

// Fields in the buffer.

int RecordText::fieldStart(int field) const {
  // Asking for a field past the last separator gives the text's length.
  int start = 0;
  for (int f = 0; f < field; ++f) {
    const std::size_t tab = text_.find(kFieldSeparator, static_cast<std::size_t>(start));
    if (tab == std::string::npos) return static_cast<int>(text_.size());
    start = static_cast<int>(tab) + 1;
  }
  return start;
}

int RecordText::fieldEnd(int field) const {
  const std::size_t tab = text_.find(kFieldSeparator, static_cast<std::size_t>(fieldStart(field)));
  return tab == std::string::npos ? static_cast<int>(text_.size()) : static_cast<int>(tab);
}

int RecordText::fieldAt(int offset) const {
  // The field index is the number of separators before the offset, so an offset on a separator
  // belongs to the field before it. In "ab\tc", offset 2 is field 0 and offset 3 is field 1.
  const auto end = text_.begin() + std::clamp(offset, 0, static_cast<int>(text_.size()));
  return static_cast<int>(std::count(text_.begin(), end, kFieldSeparator));
}

std::string RecordText::fieldText(int field) const {
  const int start = fieldStart(field);
  return text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(fieldEnd(field) - start));
}

void RecordText::setFieldText(int field, const std::string& text) {
  replace(fieldStart(field), fieldEnd(field), text);
}

// Cursor and selection.

void RecordText::setSelectMode(bool on) {
  selectMode_ = on;
  // Turning select mode on anchors a new selection at the cursor; an existing anchor is kept.
  if (on && anchor_ < 0) anchor_ = cursor_;
}

void RecordText::moveTo(int offset, bool extend) {
  const int to = std::clamp(offset, 0, static_cast<int>(text_.size()));
  // Extending, or select mode, keeps the anchor or sets one at the old cursor. A plain move drops
  // the selection and select mode.
  if (extend || selectMode_) {
    if (anchor_ < 0) anchor_ = cursor_;
  } else {
    deselect();
  }
  cursor_ = to;
}

void RecordText::selectAll() { select(0, static_cast<int>(text_.size())); }

void RecordText::select(int start, int end) {
  const int n = static_cast<int>(text_.size());
  // The anchor is the start and the cursor the end, so select can leave the cursor before the
  // anchor.
  anchor_ = std::clamp(start, 0, n);
  cursor_ = std::clamp(end, 0, n);
}

void RecordText::deselect() {
  anchor_ = -1;
  selectMode_ = false;
}

std::string RecordText::selectedText(bool keepSeparators) const {
  std::string out = text_.substr(static_cast<std::size_t>(selectionStart()),
                                 static_cast<std::size_t>(selectionEnd() - selectionStart()));
  // Without separators, field boundaries come out as line breaks.
  if (!keepSeparators) std::replace(out.begin(), out.end(), kFieldSeparator, kLineBreak);
  return out;
}

// Layout.

void RecordText::setWidth(int width) {
  // A width below 1 is raised to 1, which keeps the wrapping loop moving.
  width_ = std::max(1, width);
  layoutValid_ = false;
}

const std::vector<EditLine>& RecordText::lines() const {
  // The cache stays valid until changedText, addField, load, clearFields or setWidth clears
  // layoutValid_.
  if (layoutValid_) return lines_;
  lines_.clear();
  int field = 0;
  int start = 0;
  bool first = true;
  const int n = static_cast<int>(text_.size());
  for (int i = 0; i <= n; ++i) {
    if (i < n && text_[static_cast<std::size_t>(i)] != kFieldSeparator && text_[static_cast<std::size_t>(i)] != kLineBreak) {
      continue;
    }
    // A line longer than the width breaks after its last blank that fits.
    int s = start;
    // A segment with no space inside the width is cut hard at the width. At width 5, "ab cdefgh"
    // gives [0,3) "ab ", then [3,8) "cdefg", then [8,9) "h".
    while (i - s > width_) {
      int brk = s + width_;
      for (int j = s + width_; j > s; --j) {
        if (text_[static_cast<std::size_t>(j - 1)] == ' ') {
          brk = j;
          break;
        }
      }
      lines_.push_back({s, brk, field, first});
      first = false;
      s = brk;
    }
    // A line's end excludes the separator or line break after it. The loop runs to i == n, so an
    // empty text still yields one empty line.
    lines_.push_back({s, i, field, first});
    first = false;
    // Only a separator moves to the next field and marks its first line; a line break stays in the
    // same field.
    if (i < n && text_[static_cast<std::size_t>(i)] == kFieldSeparator) {
      ++field;
      first = true;
    }
    start = i + 1;
  }
  layoutValid_ = true;
  return lines_;
}

int RecordText::lineOf(int offset) const {
  const std::vector<EditLine>& l = lines();
  const auto it = std::upper_bound(l.begin(), l.end(), offset, [](int o, const EditLine& line) { return o < line.start; });
  // Finds the last line whose start is at or before the offset, so an offset on a wrap boundary
  // belongs to the later line.
  return it == l.begin() ? 0 : static_cast<int>(it - l.begin()) - 1;
}

int RecordText::offsetAt(int line, int column) const {
  const std::vector<EditLine>& l = lines();
  // lines() is never empty, so clamping to size-1 stays in range.
  const int i = std::clamp(line, 0, static_cast<int>(l.size()) - 1);
  const EditLine& at = l[static_cast<std::size_t>(i)];
  int last = at.end;
  // The end of a wrapped line is the next line's start.
  const bool wrapped = i + 1 < static_cast<int>(l.size()) && l[static_cast<std::size_t>(i) + 1].start == at.end;
  // The end is pulled back one so the cursor stays on the wrapped line instead of jumping to the
  // next one.
  if (wrapped && last > at.start) --last;
  return std::min(at.start + std::max(0, column), last);
}

int RecordText::wordLeft(int offset) const {
  // Skips blanks leftward first, then the word, landing on the word's start.
  int o = offset;
  while (o > 0 && isBlank(text_[static_cast<std::size_t>(o - 1)])) --o;
  while (o > 0 && !isBlank(text_[static_cast<std::size_t>(o - 1)])) --o;
  return o;
}

int RecordText::wordRight(int offset) const {
  const int n = static_cast<int>(text_.size());
  int o = offset;
  while (o < n && !isBlank(text_[static_cast<std::size_t>(o)])) ++o;
  while (o < n && isBlank(text_[static_cast<std::size_t>(o)])) ++o;
  return o;
}

// Edits.

bool RecordText::fits(int newLength, int at) const {
  // With neither limit set, every length fits.
  if (limit_ <= 0 && maximum_ <= 0) return true;
  // Nothing may exceed the larger of the two limits, whatever trails.
  if (newLength > std::max(maximum_, limit_)) return false;
  if (newLength <= limit_) return true;
  // Empty fields at the end are not stored, so their separators do not count.
  int trailing = 0;
  // Only separators from at onward are counted, in the text before the edit. With limit 10 and
  // "abcdefgh\t\t", inserting one character at 3 gives 11, minus 2 trailing separators, which is 9
  // and fits.
  for (int i = static_cast<int>(text_.size()) - 1; i >= at && text_[static_cast<std::size_t>(i)] == kFieldSeparator; --i) {
    ++trailing;
  }
  return newLength - trailing <= limit_;
}

// Undo holds just one step: each edit overwrites the previous copy.
void RecordText::remember() {
  previous_ = text_;
  undoAvailable_ = true;
}

void RecordText::replace(int start, int end, std::string_view with) {
  // The cursor is not moved here; each caller sets it.
  text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), with);
  changedText();
}

void RecordText::changedText() {
  modified_ = true;
  layoutValid_ = false;
}

Edit RecordText::typeChar(char ch) {
  if (hasSelection()) {
    // The selection goes first; a refused character leaves it as it was.
    const RecordText before = *this;
    const Edit cleared = deleteSelection();
    if (cleared == Edit::Refused) return cleared;
    // previous_ now holds the text before the deletion. The recursive call overwrites it, so it is
    // restored below and one undo brings back both the selection and the typed character.
    const std::string original = previous_;
    const Edit typed = typeChar(ch);
    // A refused or record-full character undoes the deletion as well.
    if (typed != Edit::Changed && typed != Edit::Unchanged) {
      *this = before;
      return typed;
    }
    if (cleared == Edit::Changed) previous_ = original;
    return cleared == Edit::Changed ? Edit::Changed : typed;
  }
  // Separators belong to the record's shape, never to what is typed.
  if (ch == kFieldSeparator) return Edit::Refused;
  const int f = fieldAt(cursor_);
  // Checked after the separator test, on the field that holds the cursor.
  if (readOnly(f)) return Edit::Refused;
  const EditFieldKind k = f < fieldCount() ? kind(f) : KIND_TEXT;
  switch (k) {
    case KIND_TIME:
    case KIND_DATE: return typeIntoField(f, ch);
    case KIND_DIGIT: {
      // A digit field takes only a blank or 1 to 9, typed at its start. The character replaces the
      // whole field and the cursor stays at the start.
      if (cursor_ != fieldStart(f)) return Edit::Refused;
      if (ch != kBlank && (ch < '1' || ch > '9')) return Edit::Refused;
      remember();
      setFieldText(f, std::string(1, ch));
      cursor_ = fieldStart(f);
      return Edit::Changed;
    }
    case KIND_CHECK:
      // A check field reacts at offset 0 or 1 within it.
      if (cursor_ - fieldStart(f) > 1) return Edit::Refused;
      return toggleCheck(f);
    case KIND_TEXT: break;
  }
  // Overwrite needs overwrite mode, a character inside the field, and that character not being a
  // line break; it keeps the length, so no fits check is made.
  const bool overwrite = !insert_ && cursor_ < fieldEnd(f) && text_[static_cast<std::size_t>(cursor_)] != kLineBreak;
  if (overwrite) {
    remember();
    replace(cursor_, cursor_ + 1, std::string_view(&ch, 1));
  } else {
    // The size check comes before remember, so a full record leaves the undo copy untouched.
    if (!fits(static_cast<int>(text_.size()) + 1, cursor_)) return Edit::RecordFull;
    remember();
    replace(cursor_, cursor_, std::string_view(&ch, 1));
  }
  ++cursor_;
  return Edit::Changed;
}

Edit RecordText::typeIntoField(int field, char ch) {
  std::string shown = fieldText(field);
  const int start = fieldStart(field);
  int local = cursor_ - start;
  // typeIntoMask edits a copy of the field and moves local; false refuses the character.
  if (!typeIntoMask(shown, local, ch, mask(field), format_)) return Edit::Refused;
  // Only growth is checked against the limits; a field that shrinks or keeps its size always fits.
  const int growth = static_cast<int>(shown.size()) - (fieldEnd(field) - start);
  if (growth > 0 && !fits(static_cast<int>(text_.size()) + growth, cursor_)) return Edit::RecordFull;
  if (shown == fieldText(field)) {
    // Even with no text change, the cursor follows where the mask moved it.
    cursor_ = start + local;
    return Edit::Unchanged;
  }
  remember();
  setFieldText(field, shown);
  cursor_ = start + std::min(local, static_cast<int>(shown.size()));
  return Edit::Changed;
}

Edit RecordText::toggleCheck(int field) {
  const int local = cursor_ - fieldStart(field);
  const std::string shown = fieldText(field);
  const bool setting = shown.empty() || shown[0] != kCheckMark;
  // The change is built on a copy, so a record that would grow too large stays exactly as it was.
  RecordText trial = *this;
  trial.setFieldText(field, std::string(1, setting ? kCheckMark : kBlank));
  // Setting the mark stamps the record's date and time; clearing empties them.
  format::Date day;
  format::today(day);
  const std::string now = format::formatCurrentTime();
  for (int f = 0; f < fieldCount(); ++f) {
    const EditFieldKind k = kind(f);
    if (k != KIND_DATE && k != KIND_TIME) continue;
    // Clearing the mark writes each date and time field's placeholder.
    std::string value = mask(f).placeholder;
    if (setting) value = k == KIND_DATE ? format::formatDisplayDate(day, format_) : format::formatDisplayTime(now, format_);
    trial.setFieldText(f, value);
  }
  if (!fits(static_cast<int>(trial.text_.size()), cursor_)) return Edit::RecordFull;
  remember();
  text_ = trial.text_;
  changedText();
  // Earlier date or time fields may have changed length, so the cursor is found again from the
  // field's new start.
  cursor_ = fieldStart(field) + local;
  return Edit::Changed;
}

Edit RecordText::enter() {
  const int f = fieldAt(selectionStart());
  const EditFieldKind k = f < fieldCount() ? kind(f) : KIND_TEXT;
  // In a field that is not text, Enter moves to the start of the next display line. On the last
  // line it does nothing.
  if (k != KIND_TEXT) {
    const int line = lineOf(cursor_);
    if (line + 1 < static_cast<int>(lines().size())) moveTo(lines()[static_cast<std::size_t>(line) + 1].start, false);
    return Edit::Unchanged;
  }
  const bool savedInsert = insert_;
  insert_ = true;  // a line break is always put in, never over a character
  const Edit r = typeChar(kLineBreak);
  insert_ = savedInsert;
  return r;
}

Edit RecordText::backspace() {
  if (hasSelection()) return deleteSelection();
  const int f = fieldAt(cursor_);
  const int start = fieldStart(f);
  if (cursor_ <= start) return Edit::Unchanged;  // a field separator is never deleted
  const EditFieldKind k = f < fieldCount() ? kind(f) : KIND_TEXT;
  if (k == KIND_TIME || k == KIND_DATE) {
    // In a date or time field, backspace moves to the digit before without erasing it.
    const int before = digitBefore(mask(f), cursor_ - start);
    moveTo(start + std::max(0, before), false);
    return Edit::Unchanged;
  }
  // Digit and check fields, and text in overwrite mode, only move the cursor left.
  if (k != KIND_TEXT || !insert_) {
    moveTo(cursor_ - 1, false);
    return Edit::Unchanged;
  }
  // Read-only is checked only here, so cursor moves still happen in read-only fields.
  if (readOnly(f)) return Edit::Refused;
  remember();
  replace(cursor_ - 1, cursor_, {});
  --cursor_;
  return Edit::Changed;
}

Edit RecordText::deleteForward() {
  if (hasSelection()) return deleteSelection();
  const int f = fieldAt(cursor_);
  if (readOnly(f)) return Edit::Refused;
  // At a field's end the next character is its separator, which stays.
  if (cursor_ >= fieldEnd(f)) return Edit::Unchanged;
  const int start = fieldStart(f);
  const EditFieldKind k = f < fieldCount() ? kind(f) : KIND_TEXT;
  switch (k) {
    case KIND_TIME:
    case KIND_DATE: {
      std::string shown = fieldText(f);
      // blankMaskDigit returning false leaves the field as it is.
      if (!blankMaskDigit(shown, cursor_ - start, mask(f))) return Edit::Unchanged;
      remember();
      setFieldText(f, shown);
      return Edit::Changed;
    }
    case KIND_DIGIT:
      // Forward delete blanks a digit field; a field that is already blank stays unchanged.
      if (fieldText(f) == std::string(1, kBlank)) return Edit::Unchanged;
      remember();
      setFieldText(f, std::string(1, kBlank));
      return Edit::Changed;
    case KIND_CHECK: return Edit::Unchanged;
    case KIND_TEXT: break;
  }
  remember();
  replace(cursor_, cursor_ + 1, {});
  return Edit::Changed;
}

Edit RecordText::deleteSelection() {
  if (!hasSelection()) return Edit::Unchanged;
  const int a = selectionStart();
  const int b = selectionEnd();
  std::string after = text_;
  // From the last field back, so that the earlier offsets stay true; each
  // field loses its selected text and keeps its separator.
  for (int f = fieldAt(b); f >= fieldAt(a); --f) {
    const int fs = fieldStart(f);
    const int fe = fieldEnd(f);
    const int lo = std::max(a, fs);
    const int hi = std::min(b, fe);
    // Fields without selected text, and read-only ones, are skipped, so they keep their text.
    if (lo >= hi || readOnly(f)) continue;
    const EditFieldKind k = f < fieldCount() ? kind(f) : KIND_TEXT;
    std::string shown = after.substr(static_cast<std::size_t>(fs), static_cast<std::size_t>(fe - fs));
    switch (k) {
      case KIND_TIME:
      case KIND_DATE:
        // Date and time fields keep their length: each selected position is blanked through the
        // mask.
        for (int i = lo - fs; i < hi - fs; ++i) blankMaskDigit(shown, i, mask(f));
        break;
      case KIND_DIGIT:
      // A digit or check field touched by the selection becomes a single blank.
      case KIND_CHECK: shown = std::string(1, kBlank); break;
      case KIND_TEXT:
        shown.erase(static_cast<std::size_t>(lo - fs), static_cast<std::size_t>(hi - lo));
        break;
    }
    after.replace(static_cast<std::size_t>(fs), static_cast<std::size_t>(fe - fs), shown);
  }
  deselect();
  // The cursor goes to the selection's start even when nothing could be deleted.
  cursor_ = a;
  if (after == text_) return Edit::Unchanged;
  remember();
  text_ = std::move(after);
  changedText();
  return Edit::Changed;
}

Edit RecordText::pasteText(std::string_view text) {
  const int f = fieldAt(selectionStart());
  // The selection must start in a text field; WrongField lets the caller tell this apart from a
  // refusal.
  if ((f < fieldCount() && kind(f) != KIND_TEXT)) return Edit::WrongField;
  if (readOnly(f)) return Edit::Refused;
  std::string copy(text);
  // Separators become line breaks, so pasted text cannot add fields.
  std::replace(copy.begin(), copy.end(), kFieldSeparator, kLineBreak);
  const RecordText before = *this;
  // deleteSelection may call remember. previous_ is then set to the text from before the paste, so
  // one undo restores the selection as well.
  deleteSelection();
  if (!fits(static_cast<int>(text_.size() + copy.size()), cursor_)) {
    *this = before;
    return Edit::RecordFull;
  }
  // An empty paste still counts as Changed when deleting the selection changed the text.
  if (copy.empty()) return text_ == before.text_ ? Edit::Unchanged : Edit::Changed;
  previous_ = before.text_;
  undoAvailable_ = true;
  replace(cursor_, cursor_, copy);
  cursor_ += static_cast<int>(copy.size());
  return Edit::Changed;
}

Edit RecordText::pasteRecord(std::string_view text) {
  std::vector<std::string_view> pieces = splitFields(text);
  const int n = std::max(1, fieldCount());
  // Extra pieces are dropped and missing ones are empty: with 3 fields, "a\tb\tc\td" becomes
  // "a\tb\tc". Pieces go in as they are, without displayOf.
  pieces.resize(static_cast<std::size_t>(n));
  std::string record;
  for (int i = 0; i < n; ++i) {
    if (i > 0) record += kFieldSeparator;
    record += pieces[static_cast<std::size_t>(i)];
  }
  if (!fits(static_cast<int>(record.size()), 0)) return Edit::RecordFull;
  remember();
  text_ = std::move(record);
  changedText();
  deselect();
  cursor_ = 0;
  return Edit::Changed;
}

bool RecordText::undo() {
  if (!undoAvailable_) return false;
  // A swap, so a second undo redoes the change. undoAvailable_ stays set.
  std::swap(text_, previous_);
  deselect();
  cursor_ = std::min(cursor_, static_cast<int>(text_.size()));
  changedText();
  return true;
}

void RecordText::markSaved() {
  modified_ = false;
  // After saving, undo stays available when the saved text differs from the undo copy.
  undoAvailable_ = text_ != previous_;
}

bool RecordText::find(std::string_view pattern, int table, int from) {
  if (pattern.empty()) return false;
  const int start = std::clamp(from, 0, static_cast<int>(text_.size()));
  // table goes to format::findText unchanged. The search covers the text from the clamped start,
  // and a match is selected by offset into text_.
  const auto at = format::findText(std::string_view(text_).substr(static_cast<std::size_t>(start)), pattern, table);
  if (!at) return false;
  const int found = start + static_cast<int>(*at);
  select(found, found + static_cast<int>(pattern.size()));
  return true;
}

}  // namespace mivora::app
