#pragma once
// Device errors in the form of the DOS critical-error codes.  Every file
// operation of platform/ notes the errno of a failure here; the error layer
// (startup/errors.h, checkFileError) turns a recorded code into a message, so
// the user sees "The disk is write protected." rather than a bare failure.
#include <cstdint>

namespace mivora::platform {

enum CriticalCode : std::uint8_t {
  CRIT_WRITE_PROTECTED = 0,
  CRIT_UNKNOWN_UNIT = 1,
  CRIT_NOT_READY = 2,
  CRIT_DATA_ERROR = 4,
  CRIT_SEEK_ERROR = 6,
  CRIT_UNKNOWN_MEDIA = 7,
  CRIT_SECTOR_NOT_FOUND = 8,
  CRIT_OUT_OF_PAPER = 9,
  CRIT_WRITE_FAULT = 10,
  CRIT_READ_FAULT = 11,
  CRIT_GENERAL_FAILURE = 12,
  CRIT_DISK_CHANGE = 15,
  CRIT_NONE = 255,
};

// The critical code an errno stands for; CRIT_NONE for errors that are not
// device problems (a missing file, a denied permission, ...).
CriticalCode criticalCodeForErrno(int err);

// Records the critical code of err, if it has one (the last one wins, as with
// the DOS handler).
void noteErrno(int err);
// Records a code directly (the printer reports "out of paper" this way).
void noteCriticalError(CriticalCode code);
// The recorded code, CRIT_NONE when there is none; taking it clears it.
CriticalCode peekCriticalError();
CriticalCode takeCriticalError();

}  // namespace mivora::platform
