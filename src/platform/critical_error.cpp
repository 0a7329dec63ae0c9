/*
 * Maps errno values to DOS critical-error codes through a fixed table and keeps one process-wide
 * recorded code. The note functions set that code, peek reads it, and take reads it and resets it
 * to CRIT_NONE.
 */
#include "platform/critical_error.h"

#include <cerrno>

namespace mivora::platform {

namespace {

struct ErrnoMapping {
  int err;
  CriticalCode code;
};

constexpr ErrnoMapping kErrnoMappings[] = {
    {EROFS, CRIT_WRITE_PROTECTED},
    {ENOSPC, CRIT_WRITE_FAULT},
    {EDQUOT, CRIT_WRITE_FAULT},  // a full quota is a full disk to the user
    {EIO, CRIT_GENERAL_FAILURE},
    {ENXIO, CRIT_NOT_READY},
    {ENODEV, CRIT_NOT_READY},
    {ENOMEDIUM, CRIT_NOT_READY},
    {EMEDIUMTYPE, CRIT_UNKNOWN_MEDIA},
};

CriticalCode recorded = CRIT_NONE;

}  // namespace

CriticalCode criticalCodeForErrno(int err) {
  for (const ErrnoMapping& m : kErrnoMappings) {
    if (m.err == err) return m.code;
  }
  return CRIT_NONE;
}

void noteErrno(int err) {
  CriticalCode code = criticalCodeForErrno(err);
  // An errno with no table entry leaves an earlier recorded code in place rather than clearing it.
  if (code != CRIT_NONE) recorded = code;
}

void noteCriticalError(CriticalCode code) { recorded = code; }

CriticalCode peekCriticalError() { return recorded; }

CriticalCode takeCriticalError() {
  CriticalCode code = recorded;
  recorded = CRIT_NONE;
  return code;
}

}  // namespace mivora::platform
