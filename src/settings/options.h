#pragma once
// The option store: 60 numbered settings kept as the initialization file's
// byte image (57-byte header, 687-byte body), with a second image of the
// built-in defaults.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mivora::settings {

inline constexpr int kOptionCount = 60;
inline constexpr std::size_t kHeaderSize = 57;
inline constexpr std::size_t kBodySize = 687;
inline constexpr std::size_t kImageSize = kHeaderSize + kBodySize;

enum OptionId : int {
  OPT_SIGNATURE = 0,
  OPT_EOF_MARK = 1,
  OPT_VERSION_1 = 2,
  OPT_VERSION_2 = 3,
  OPT_HEADER_4 = 4,
  OPT_HEADER_5 = 5,
  OPT_BODY_LENGTH = 6,
  OPT_PRINTER_PORT = 7,
  OPT_RESERVED_8 = 8,
  OPT_LABEL_LINES = 9,
  OPT_TIME_FORMAT = 10,
  OPT_TIME_SEPARATOR = 11,
  OPT_AM_TEXT = 12,
  OPT_PM_TEXT = 13,
  OPT_DATE_FORMAT = 14,
  OPT_DATE_SEPARATOR = 15,
  OPT_CALENDAR_MONTHS = 16,
  OPT_MONTH_FORMAT = 17,
  OPT_OLD_DATA_MONTHS = 18,
  OPT_DELETE_OLD_DATA = 19,
  OPT_REPEAT_MONTHS = 20,
  OPT_MODEL = 21,
  OPT_COM_PORT = 22,
  OPT_RESERVED_23 = 23,
  OPT_REUSE_VIEWS = 24,
  OPT_RESERVED_25 = 25,
  OPT_COLOUR_SCHEME = 26,
  OPT_DEFAULT_FILE = 27,
  OPT_PHONE_FREE1 = 28,  // ..33: user names of Telephone fields 3-8
  OPT_CARD_FREE1 = 34,   // ..39: user names of Business Card fields 9-14
  OPT_NONE_40 = 40,
  OPT_NONE_41 = 41,
  OPT_FLICKER = 42,
  OPT_NONE_43 = 43,
  OPT_NONE_44 = 44,
  OPT_DATA_BITS = 45,
  OPT_BAUD = 46,
  OPT_PARITY = 47,
  OPT_CARD_SORT = 48,
  OPT_LABEL_NAME_FORMAT = 49,
  OPT_PORT_ADDRESS = 50,
  OPT_PORT_IRQ = 51,
  OPT_NONE_52 = 52,
  OPT_LARGE_CHARS = 53,
  OPT_MESSAGE_DISPLAY = 54,
  OPT_EDITOR = 55,
  OPT_USER_CITY1 = 56,  // ..58
  OPT_SPREADSHEET = 59,
};

// Byte and 16-bit options answer their value; text options answer 0 (read them
// with optGetText).  fromDefaults reads the default image.
std::uint16_t optGet(int id, bool fromDefaults = false);
std::string optGetText(int id, bool fromDefaults = false);
// Stores a value (low byte for byte options) or a text, marks the options
// changed and runs the side effect hooks.  Ids of 60 and more are ignored.
std::uint16_t optSet(int id, std::uint16_t value);
void optSetText(int id, std::string_view text);

// True for the options kept as text.
bool isTextOption(int id);

// The images as the initialization file holds them.
std::array<std::uint8_t, kImageSize>& currentImage();
const std::array<std::uint8_t, kImageSize>& defaultImage();

bool optionsChanged();
void setOptionsChanged(bool changed);

// Resets to the built-in defaults, clears the changed flag and the hooks (tests).
void resetOptions();

// Side effects of optSet, filled in by the window system: called for id 14
// (date order), 15 (date separator), 26 (colour scheme) and 42 (flicker
// adjustment) only, with the value as stored.
using OptionHook = std::function<void(int id, std::uint16_t value)>;
void setOptionHook(OptionHook hook);

}  // namespace mivora::settings
