#pragma once
// What every options dialog shares: one dialog procedure that reads the
// options into the controls when the dialog opens and writes them back on
// OK, and small helpers for the controls they use.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/rud_types.h"

namespace mivora::app::options {

class OptionsPage {
 public:
  explicit OptionsPage(std::string_view help) : help_(help) {}
  virtual ~OptionsPage() = default;
  OptionsPage(const OptionsPage&) = delete;
  OptionsPage& operator=(const OptionsPage&) = delete;

  // The controls show the options (the dialog's items exist by then).
  virtual void load(rud::WindowHandle dialog) = 0;
  // OK: checks and stores; false keeps the dialog open (the user was told why).
  virtual bool accept(rud::WindowHandle dialog) = 0;
  // Any other control's notice; true when it was handled here.
  virtual bool control(rud::WindowHandle, std::int16_t /*id*/, int /*notice*/) { return false; }
  // The dialog is going away.
  virtual void closing(rud::WindowHandle) {}
  std::string_view help() const { return help_; }

 private:
  std::string_view help_;
};

// Runs the dialog of the template with page; the dialog's result (DID_OK
// after OK, DID_CANCEL after Cancel).
int runOptionsPage(rud::WindowHandle owner, std::int16_t templateId, OptionsPage& page);

// Control helpers, by the item's id in dialog.
std::string entryText(rud::WindowHandle dialog, std::int16_t id);
// The text is copied by the entry.
void setEntryText(rud::WindowHandle dialog, std::int16_t id, std::string_view text, std::size_t limit);
bool isChecked(rud::WindowHandle dialog, std::int16_t id);
void setChecked(rud::WindowHandle dialog, std::int16_t id, bool on);
void enableItem(rud::WindowHandle dialog, std::int16_t id, bool on);
bool isEnabled(rud::WindowHandle dialog, std::int16_t id);
// The first of ids that is checked, as its index; -1 when none is.
int checkedIndex(rud::WindowHandle dialog, std::span<const std::int16_t> ids);
void focusItem(rud::WindowHandle dialog, std::int16_t id);

// String 127 about the label's text (its "~" left out), low..high; the
// focus goes to the entry.
void refuseValue(rud::WindowHandle dialog, std::string_view label, int low, int high, std::int16_t entry);
// An error box with text.
void showError(rud::WindowHandle dialog, std::string_view text);
// A number typed into an entry: digits only (blanks around them ignored) and
// within low..high; -1 otherwise.
int parseNumber(std::string_view text, int low, int high);
// The number in the entry, or -1 after refusing it (refuseValue with label).
int numberFromEntry(rud::WindowHandle dialog, std::int16_t entry, std::string_view label, int low, int high);

}  // namespace mivora::app::options
