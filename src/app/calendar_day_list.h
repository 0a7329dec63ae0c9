#pragma once
// The one-month view's day list: the selected day's appointments in the
// schedule's short layout, titled with the day's date.  Lines come from the
// store as the list scrolls, and selecting lines selects the appointments.
#include <string>

#include "cpmsrc/rud_types.h"
#include "format/date.h"

namespace mivora::app {

class DayList {
 public:
  // Gives the view's list (if any) its line storage; a list without it goes.
  void attach(rud::WindowHandle view);
  // The title and the lines of date.
  void dateChanged(format::Date date);
  // A list notification (more lines wanted, lines selected).
  void notice(int code, rud::MParam data);
  // The refetch of the lines on show (the line storage was borrowed).
  void reload();
  // False when the list could not get its line storage and was removed.
  bool present() const { return list() != rud::kNoWindow; }
  // The current line's record; the null line when the day has none.
  std::string currentLine() const;
  bool anySelected() const;
  void selectAll(bool select);
  // The question to ask before deleting the day's selected appointments;
  // empty when none is selected.
  std::string deleteQuestion() const;
  void deleteSelected();

 private:
  rud::WindowHandle list() const;
  void fetch(int first, int count);
  void selectFrom(int index, int count);
  void updateDeleteCommand() const;

  rud::WindowHandle view_ = rud::kNoWindow;
  format::Date date_{};
  std::string title_;  // the list's title shows this text
};

}  // namespace mivora::app
