#pragma once
// The record views the main window keeps open (at most four, one per slot)
// and the operations that address all of them.
#include <span>
#include <string>
#include <string_view>

#include "app/view_data.h"
#include "cpmsrc/commands.h"
#include "cpmsrc/rud_types.h"

namespace mivora::app {

enum class ViewClass { Summary, Expanded, OneMonth, TwoMonth };

// Sends (send) or posts the message to every open view in slot order; the sum
// of the answers when sent.
rud::MResult broadcastToViews(bool send, rud::MessageId msg, rud::MParam mp1 = 0, rud::MParam mp2 = 0);
// True when every view gave up its pending edit (APP_QUERY_COMMIT answered 0).
bool viewsAgree();
// The view client that holds window (0: the window with the focus), or 0.
rud::WindowHandle activeView(rud::WindowHandle window = rud::kNoWindow);
// Opens (or activates) the view of function in the class; the new view's
// client, 0 when an open view was activated or nothing could be opened.
rud::WindowHandle openView(rud::CommandId function, ViewClass viewClass, bool reuse);
// Filters off for every type; every view rebuilds its list and its title.
void refreshAllViews();
int openViewCount();

// The ViewData of a view client (its create parameter), or null.
ViewData* viewDataOf(rud::WindowHandle client);
// The record type a function shows (Calendar: Schedule); 0xFFFF for Spreadsheet.
std::uint16_t typeOfFunction(rud::CommandId function);
// A view's client was destroyed: its slot becomes free.
void releaseViewSlot(rud::WindowHandle client);
// A view's client is being destroyed: its slot becomes free, and its
// ViewData goes with it unless it is kept for reuse.
void releaseView(rud::WindowHandle client);

// The help context of the views of a function.
struct HelpOfFunction {
  rud::CommandId function;
  const char* context;
};
// F1 in a view: help on a control (mp1 names it) as the main window gives
// it; else the context of the view's function in table, fallback for a
// function the table leaves out.
void showViewHelp(rud::WindowHandle view, rud::CommandId function, rud::MParam mp1,
                  std::span<const HelpOfFunction> table, const char* fallback);

// The title of a view of typeName: the current file's display name, ": ",
// the type's name and, when filtered, " (Filtered)".  A name too long for
// width columns is shortened at its start, so the type always shows.
std::string viewTitle(std::string_view typeName, bool filtered, int width);
// Builds the view's title into its ViewData and shows it in the frame.
void updateViewTitle(rud::WindowHandle client, std::string_view typeName, bool filtered);

}  // namespace mivora::app
