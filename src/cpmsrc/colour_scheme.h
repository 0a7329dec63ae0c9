#pragma once
// Colour schemes: every colour of the window system is one of 37 attribute
// bytes, each serving one role; a scheme is a complete set of them.  Eleven
// schemes are built in and a twelfth is made at random.
#include <array>
#include <cstdint>

#include "cpmsrc/screen.h"

namespace mivora::rud {

// The roles, by their index in the attribute table.
enum ColourRole : int {
  ROLE_FRAME_INTERIOR = 0,
  ROLE_UNUSED_1 = 1,
  ROLE_UNUSED_2 = 2,
  ROLE_LIST_CURRENT_MARKED = 3,  // marked or selected item that is current
  ROLE_FRAME_ACTIVE_BORDER = 4,
  ROLE_FRAME_INACTIVE_BORDER = 5,  // also the frame controls
  ROLE_MENU = 6,                   // also the pull-down box and the status line
  ROLE_MENU_HOT = 7,
  ROLE_MENU_DISABLED = 8,
  ROLE_MENU_HIGHLIGHT = 9,
  ROLE_LIST = 10,  // normal item and unfocused border
  ROLE_LIST_CURRENT = 11,
  ROLE_LIST_MARKED = 12,  // marked item; focused border
  ROLE_DIALOG_INTERIOR = 13,
  ROLE_UNUSED_14 = 14,
  ROLE_VIEWER_TEXT = 15,
  ROLE_DIALOG_ACTIVE_BORDER = 16,
  ROLE_DIALOG_INACTIVE_BORDER = 17,
  ROLE_BUTTON = 18,
  ROLE_BUTTON_HOT = 19,
  ROLE_BUTTON_FOCUSED = 20,
  ROLE_BUTTON_FOCUSED_HOT = 21,
  ROLE_BUTTON_PRESSED = 22,
  ROLE_BUTTON_DISABLED = 23,
  ROLE_CHECKBOX = 24,
  ROLE_CHECKBOX_HOT = 25,
  ROLE_CHECKBOX_DISABLED = 26,
  ROLE_DESKTOP = 27,
  ROLE_ENTRY = 28,
  ROLE_ENTRY_FOCUSED = 29,
  ROLE_ENTRY_SELECTION = 30,
  ROLE_SCROLLBAR = 31,
  ROLE_STATIC = 32,  // foreground and background nibbles
  ROLE_ALERT_INTERIOR = 33,
  ROLE_UNUSED_34 = 34,
  ROLE_ALERT_BORDER = 35,
  ROLE_SHADOW = 36,
};

// The schemes, by index; their names are strings 41..52.
enum ColourSchemeIndex : int {
  SCHEME_MONOCHROME = 0,
  SCHEME_BLACK_WHITE_LCD = 1,
  SCHEME_STANDARD_COLOR = 2,
  SCHEME_MEADOW_SUNRISE = 3,
  SCHEME_BRIGHT = 4,
  SCHEME_FORMAL = 5,
  SCHEME_RED = 6,
  SCHEME_WHITE = 7,
  SCHEME_GREY = 8,
  SCHEME_TINKERS_FAVORITE = 9,
  SCHEME_WAY_UGLY = 10,
  SCHEME_TOTALLY_RANDOM = 11,
};
inline constexpr int kBuiltInSchemeCount = 11;
inline constexpr int kSchemeCount = 12;

using Attributes = std::array<std::uint8_t, kColourRoleCount>;

// The attributes of a built-in scheme (0..10); an index outside gives the
// standard colours.
const Attributes& colourSchemeAttributes(int index);
// The string id of a scheme's name (0..11).
int colourSchemeName(int index);

// The attribute of a role in the scheme in use.
std::uint8_t roleAttribute(ColourRole role);

// 0..10: the text cursor shape for the display (block for the monochrome
// scheme, else the shape found at start), the scheme's attributes, every
// window repainted, the index remembered.  11: a random scheme.  Other
// values change nothing.
void applyColourScheme(int index);

// The retrace option ("Adjust for Display Flicker").
void setFlickerAdjustment(bool on);
bool queryFlickerAdjustment();

// Seeds the random scheme's generator (the window system seeds it from the
// clock at start; tests seed it to get a known colouring).
void seedColourRandom(std::uint32_t seed);

}  // namespace mivora::rud
