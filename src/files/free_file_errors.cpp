/*
 * Turns a failed file operation into one pending message. A recorded or errno-derived device error
 * comes first, then a read-only file refused with EACCES, then the caller's message with path.
 */
#include "files/free_file_errors.h"

#include <cerrno>

#include "strings/string_ids.h"
#include "platform/critical_error.h"
#include "platform/file_io.h"
#include "startup/errors.h"

namespace mivora::files {

void noteFileFailure(int err, const std::string& path, int message) {
  platform::CriticalCode code = platform::takeCriticalError();
  if (code == platform::CRIT_NONE) code = platform::criticalCodeForErrno(err);
  if (code != platform::CRIT_NONE) {
    startup::setPending(startup::criticalErrorMessage(code));
  } else if (err == EACCES && platform::isReadOnlyFile(path)) {
    startup::setPending(strings::ERR_FILE_READ_ONLY, path);
  } else {
    startup::setPending(message, path);
  }
}

}  // namespace mivora::files
