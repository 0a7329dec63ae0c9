/*
 * Forwards fatal-error codes to the single hook kept in the shared window-system state; with no
 * hook set, a report does nothing.
 */
#include "cpmsrc/fatal_error.h"

#include "cpmsrc/rud_state.h"

namespace mivora::rud {

void fatalError(std::int32_t code) {
  if (FatalErrorHook hook = detail::state().fatalHook) hook(code);
}

FatalErrorHook setFatalErrorHook(FatalErrorHook hook) {
  FatalErrorHook previous = detail::state().fatalHook;
  detail::state().fatalHook = hook;
  return previous;
}

}  // namespace mivora::rud
