/*
 * Runs the modal help dialog behind a set of guards and keeps the shared help state in one
 * function-local instance. showHelp refuses nested calls, checks that help is enabled and that its
 * file still exists, and probes for memory. It then records the requested context and holds the
 * showing flag while the dialog runs. The other calls forward to the help file object or read and
 * reset the shared state.
 */
#include "help/help_system.h"

#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"
#include "help/help_dialog.h"
#include "help/help_file.h"
#include "platform/paths.h"
#include "startup/memory.h"

namespace mivora::help {

namespace detail {

HelpState& state() {
  static HelpState s;
  return s;
}

void showNotAvailable() {
  HelpState& s = state();
  // Stops a second message while this one is still up; the flag is cleared afterwards, so later
  // calls show the message again.
  if (s.notAvailableShown) return;
  s.notAvailableShown = true;
  rud::messageBox(rud::kDesktop, rud::kDesktop, rud::getString(rud::STR_HELP_NOT_AVAILABLE), {}, 0,
                  rud::MB_EXCLAMATION | rud::MB_OK);
  s.notAvailableShown = false;
}

}  // namespace detail

namespace {

// The memory test before the dialog: two blocks of this size must be there.
constexpr std::size_t kMemoryProbe = 512;

// True only if two 512-byte blocks could be had at once; both are released before returning.
bool memoryForDialog() {
  void* first = startup::allocate(kMemoryProbe);
  void* second = first != nullptr ? startup::allocate(kMemoryProbe) : nullptr;
  startup::release(second);
  startup::release(first);
  return second != nullptr;
}

}  // namespace

int openHelpFile(const std::string& path) { return helpFile().open(path); }

void closeHelpFile() { helpFile().close(); }

int showHelp(std::string_view context) {
  detail::HelpState& s = detail::state();
  if (s.showing) return kHelpShown;
  // The file is read while the dialog runs: one that vanished since the
  // start leaves nothing to show.
  if (!helpFile().enabled() || !rud::helpEnabled() || !platform::isRegularFile(helpFile().path())) {
    detail::showNotAvailable();
    return kHelpNotAvailable;
  }
  if (!memoryForDialog()) return kHelpLowMemory;

  rud::setHelpTemplateTable(detail::helpTemplates());
  s.requested.assign(context);
  s.showing = true;
  const int result =
      rud::dialogBox(rud::kDesktop, rud::queryFocus(), detail::helpDialogProc, 0, kHelpTemplate, 0);
  s.showing = false;
  // Only a dialog that could not be built counts as a failure.
  return result == rud::kDialogNotBuilt ? kHelpNoDialog : kHelpShown;
}

bool enableHelp(bool flag) { return helpFile().enable(flag); }

bool helpShowing() { return detail::state().showing; }

void setHelpMemoryProvider(HelpMemoryProvider provider) { detail::state().provider = std::move(provider); }

std::size_t lastSelectedTopic() { return detail::state().lastTopic; }

void resetHelpSystem() { detail::state() = detail::HelpState(); }

}  // namespace mivora::help
