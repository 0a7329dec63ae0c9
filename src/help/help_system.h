#pragma once
// Context help: callers name a context ("DH_FILE_OPEN") or none (the list of
// topics) and the help dialog does the rest.  The dialog has two views over
// the same frame: the list of topics (the index) and the text of one topic,
// both lists whose rows the help system supplies from the help file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "cpmsrc/rud_types.h"

namespace mivora::help {

// showHelp results.
inline constexpr int kHelpShown = 0;
inline constexpr int kHelpLowMemory = 3;
inline constexpr int kHelpNotAvailable = 7;
inline constexpr int kHelpNoDialog = 8;

// The help dialog's own messages.
inline constexpr rud::MessageId MSG_HELP_START = 512;  // loads the list of topics
inline constexpr rud::MessageId MSG_HELP_SHOW = 513;   // the requested topic, or the index

// The help dialog's template and controls.
inline constexpr std::int16_t kHelpTemplate = -12;
inline constexpr std::int16_t kHelpBuildingId = -61;
inline constexpr std::int16_t kHelpUnableId = -62;
inline constexpr std::int16_t kHelpCantOpenId = -63;
inline constexpr std::int16_t kHelpLowMemoryId = -64;
inline constexpr std::int16_t kHelpUnknownErrorId = -65;
inline constexpr std::int16_t kHelpTopicListId = -16;
inline constexpr std::int16_t kHelpTextListId = -13;
inline constexpr std::int16_t kHelpIndexButtonId = -14;
inline constexpr std::int16_t kHelpReadButtonId = -17;
inline constexpr std::int16_t kHelpHelpButtonId = -18;
inline constexpr std::int16_t kHelpCancelButtonId = -8;
inline constexpr std::int16_t kHelpDoneButtonId = -4;

// Help on using help, shown by F1 and the Help button inside the dialog.
inline constexpr std::string_view kHelpUsingContext = "DH_HELP_USING";
// Characters of one row of either list.
inline constexpr int kHelpRowLength = 53;

// Reads the help file's header and index (help_file.h results); help becomes
// available and enabled.
int openHelpFile(const std::string& path);
// Help becomes unavailable.
void closeHelpFile();

// Shows the topic of context (empty: the list of topics) in the modal help
// dialog.  kHelpShown also when the dialog is already on the screen.
int showHelp(std::string_view context = {});
// Sets the enabled flag while help is available; returns the availability.
bool enableHelp(bool flag);
// True while the help dialog runs.
bool helpShowing();

// The application's offer of memory for the help lists.  Asked for size
// bytes it returns a block (the whole block it has), or an empty span to
// refuse help; asked for 0 it takes its block back.  A block smaller than
// asked for is given back at once and the help system allocates its own.
using HelpMemoryProvider = std::function<std::span<std::uint8_t>(std::size_t size)>;
void setHelpMemoryProvider(HelpMemoryProvider provider);

// The topic the list of topics makes current when it opens next.
std::size_t lastSelectedTopic();

// Forgets the last selected topic, the provider and the guards (tests).
void resetHelpSystem();

}  // namespace mivora::help
