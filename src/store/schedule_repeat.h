#pragma once
// Repeat kinds of Schedule appointments and the rule that finds the next day
// each kind occurs on.
#include <string_view>

#include "format/date.h"
#include "store/record_fields.h"

namespace mivora::store {

enum RepeatKind : char {
  REPEAT_NONE = 'a',
  REPEAT_DAILY = 'b',
  REPEAT_WEEKLY = 'c',
  REPEAT_BIWEEKLY = 'd',
  REPEAT_MONTHLY_BY_DATE = 'e',
  REPEAT_MONTHLY_BY_DAY = 'f',
  REPEAT_YEARLY_BY_DATE = 'g',
  REPEAT_YEARLY_BY_DAY = 'h',
  REPEAT_TERM = 'i',
  REPEAT_DAILY_REMINDER = 'j',
  REPEAT_MONTHLY_REMINDER_BY_DATE = 'k',
  REPEAT_YEARLY_REMINDER_BY_DATE = 'l',
  REPEAT_WEEKLY_REMINDER = 'm',
  REPEAT_MONTHLY_REMINDER_BY_DAY = 'n',
  REPEAT_YEARLY_REMINDER_BY_DAY = 'o',
};

// The first reminder kind: kinds from here on an organizer can repeat itself.
inline constexpr char kFirstReminderKind = REPEAT_TERM;

// The repeat code of a Schedule text: the first character of field 6, 'a'
// when the field is empty.
char repeatCode(const Fields& fields);
// Codes outside b..o (a damaged text) count as a single appointment.
inline bool isRepeating(char code) { return code >= REPEAT_DAILY && code <= REPEAT_YEARLY_REMINDER_BY_DAY; }
inline bool isReminderKind(char code) { return code >= kFirstReminderKind && code <= REPEAT_YEARLY_REMINDER_BY_DAY; }

// The kind a reminder kind becomes on a model that cannot repeat it itself.
char plainKindFor(char reminder);

// The first day on or after d on which an appointment of this kind, started
// on s, occurs.  A kind that does not repeat occurs on s only; after s the
// answer lies beyond every date the program uses.
format::Date nextOccurrence(char kind, format::Date d, format::Date s);
// The days from one occurrence of a kind to the next when they are always
// the same (daily, weekly, every two weeks); 0 for the kinds that follow
// the calendar.
int fixedPeriod(char kind);

}  // namespace mivora::store
