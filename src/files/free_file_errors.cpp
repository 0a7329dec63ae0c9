#include "files/free_file_errors.h"

#include "platform/critical_error.h"
#include "startup/errors.h"

namespace mivora::files {

void noteFileFailure(int err, const std::string& path, int message) {
  platform::CriticalCode code = platform::takeCriticalError();
  if (code == platform::CRIT_NONE) code = platform::criticalCodeForErrno(err);
  if (code != platform::CRIT_NONE) {
    startup::setPending(startup::criticalErrorMessage(code));
  } else {
    startup::setPending(message, path);
  }
}

}  // namespace mivora::files
