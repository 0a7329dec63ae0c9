/*
 * Holds the option store: a default image built from built-in values, a current image through
 * which all reads and writes go, a changed flag and a hook. Values are bytes, little-endian words
 * or NUL-padded texts, placed by optionSlot; the port address and interrupt line resolve against
 * the port number held in the current image. The setters mark the store changed, and optSet also
 * calls the hook for the few options the window system applies at once. The store is a
 * function-local static built on first use, and resetOptions rebuilds it in place.
 */
#include "settings/options.h"

#include <algorithm>
#include <cstring>

#include "settings/option_layout.h"

namespace mivora::settings {

namespace {

using Image = std::array<std::uint8_t, kImageSize>;

void putByte(Image& image, std::size_t offset, std::uint8_t value) { image[offset] = value; }

// Words are stored low byte first.
void putWord(Image& image, std::size_t offset, std::uint16_t value) {
  image[offset] = static_cast<std::uint8_t>(value & 0xFF);
  image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t getWord(const Image& image, std::size_t offset) {
  return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}

// At most size - 1 characters are copied and the rest is zero-filled, so the field always ends in
// NUL; "abcd" in a 3-byte field is stored as "ab" and a NUL.
void putText(Image& image, const OptionSlot& slot, std::string_view text) {
  std::size_t n = std::min(text.size(), slot.size - 1);
  std::memcpy(image.data() + slot.offset, text.data(), n);
  std::memset(image.data() + slot.offset + n, 0, slot.size - n);
}

std::string getText(const Image& image, const OptionSlot& slot) {
  const char* start = reinterpret_cast<const char*>(image.data() + slot.offset);
  // strnlen stops at the field's size, so a field without a NUL still yields at most slot.size
  // characters.
  return std::string(start, strnlen(start, slot.size));
}

struct PortDefault {
  std::uint16_t address;
  std::uint8_t irq;
};
constexpr PortDefault kPortDefaults[4] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}};

Image buildDefaults() {
  // The image starts all zero, so any option not set below defaults to 0 or an empty text.
  Image image{};
  auto set = [&image](int id, std::uint16_t value) {
    OptionSlot slot = optionSlot(id, 0);
    // Ids whose slot is Text or None write nothing through set.
    if (slot.width == OptionWidth::Byte) putByte(image, slot.offset, static_cast<std::uint8_t>(value));
    if (slot.width == OptionWidth::Word) putWord(image, slot.offset, value);
  };
  auto setText = [&image](int id, std::string_view text) { putText(image, optionSlot(id, 0), text); };

  setText(OPT_SIGNATURE, kSignature);
  set(OPT_EOF_MARK, 0x1A);
  set(OPT_VERSION_1, 1);
  set(OPT_VERSION_2, 3);
  set(OPT_HEADER_4, 2);
  set(OPT_HEADER_5, 0x20);
  set(OPT_BODY_LENGTH, kBodySize);
  set(OPT_PRINTER_PORT, 1);
  set(OPT_LABEL_LINES, 6);
  set(OPT_TIME_FORMAT, 0);
  set(OPT_TIME_SEPARATOR, ':');
  setText(OPT_AM_TEXT, "a");
  setText(OPT_PM_TEXT, "p");
  set(OPT_DATE_FORMAT, 1);
  set(OPT_DATE_SEPARATOR, '/');
  set(OPT_CALENDAR_MONTHS, 1);
  set(OPT_OLD_DATA_MONTHS, 2);
  set(OPT_REPEAT_MONTHS, 2);
  set(OPT_MODEL, 3);
  set(OPT_COM_PORT, 1);
  set(OPT_REUSE_VIEWS, 1);
  set(OPT_COLOUR_SCHEME, 1);
  // Both rows of free fields get the same six default names.
  static constexpr std::string_view kFree[] = {"Free1", "Free2", "Free3", "Free4", "Free5", "Free6"};
  for (int i = 0; i < 6; ++i) {
    setText(OPT_PHONE_FREE1 + i, kFree[i]);
    setText(OPT_CARD_FREE1 + i, kFree[i]);
  }
  set(OPT_BAUD, 2);
  // The port options cannot go through set, because port 0 yields an empty slot, so each of the
  // four entries is written directly.
  for (int port = 1; port <= 4; ++port) {
    putWord(image, optionSlot(OPT_PORT_ADDRESS, port).offset, kPortDefaults[port - 1].address);
    putByte(image, optionSlot(OPT_PORT_IRQ, port).offset, kPortDefaults[port - 1].irq);
  }
  set(OPT_MESSAGE_DISPLAY, 1);
  setText(OPT_EDITOR, "MIVEDIT");
  setText(OPT_USER_CITY1, "User City 1");
  setText(OPT_USER_CITY1 + 1, "User City 2");
  setText(OPT_USER_CITY1 + 2, "User City 3");
  setText(OPT_SPREADSHEET, "TABLR");
  return image;
}

struct OptionStore {
  // defaults is declared before current, so it is built first and current starts as a copy of it.
  Image defaults = buildDefaults();
  Image current = defaults;
  bool changed = false;
  OptionHook hook;
};

OptionStore& store() {
  static OptionStore instance;
  return instance;
}

// The options whose change the window system applies at once.
constexpr int kHookedOptions[] = {OPT_DATE_FORMAT, OPT_DATE_SEPARATOR, OPT_COLOUR_SCHEME, OPT_FLICKER};

bool isHooked(int id) {
  for (int hooked : kHookedOptions) {
    if (hooked == id) return true;
  }
  return false;
}

// Options 50 and 51 follow the port chosen in the current image.
int selectedPort() { return store().current[optionSlot(OPT_COM_PORT, 0).offset]; }

// An option's slot; only the port settings depend on the port chosen (the
// store asks for other options once per record it reads).
OptionSlot slotOf(int id) {
  // Only these two ids read the current image to learn the port.
  bool perPort = id == OPT_PORT_ADDRESS || id == OPT_PORT_IRQ;
  return optionSlot(id, perPort ? selectedPort() : 0);
}

}  // namespace

// Port 1 lets the per-port ids resolve to their Word and Byte slots instead of None.
bool isTextOption(int id) { return optionSlot(id, 1).width == OptionWidth::Text; }

std::uint16_t optGet(int id, bool fromDefaults) {
  const Image& image = fromDefaults ? store().defaults : store().current;
  OptionSlot slot = slotOf(id);
  switch (slot.width) {
    case OptionWidth::Byte:
      return image[slot.offset];
    case OptionWidth::Word:
      return getWord(image, slot.offset);
    case OptionWidth::Text:
    // Texts and unknown ids read as 0; optGetText serves the texts.
    case OptionWidth::None:
      break;
  }
  return 0;
}

std::string optGetText(int id, bool fromDefaults) {
  const Image& image = fromDefaults ? store().defaults : store().current;
  OptionSlot slot = slotOf(id);
  return slot.width == OptionWidth::Text ? getText(image, slot) : std::string();
}

std::uint16_t optSet(int id, std::uint16_t value) {
  // An id outside the store returns the value unchanged and leaves the changed flag alone.
  if (id < 0 || id >= kOptionCount) return value;
  OptionStore& s = store();
  // The body length is pinned to kBodySize whatever value is passed.
  if (id == OPT_BODY_LENGTH) value = kBodySize;
  OptionSlot slot = slotOf(id);
  if (slot.width == OptionWidth::Byte) putByte(s.current, slot.offset, static_cast<std::uint8_t>(value));
  if (slot.width == OptionWidth::Word) putWord(s.current, slot.offset, value);
  // Marked changed even when the value is unchanged or the slot is Text or None.
  s.changed = true;
  // The hook gets the value read back from the image, so a byte option set to 0x1234 reaches the
  // hook as 0x34, while the caller gets 0x1234 back.
  if (s.hook && isHooked(id)) s.hook(id, optGet(id));
  return value;
}

void optSetText(int id, std::string_view text) {
  if (id < 0 || id >= kOptionCount) return;
  OptionStore& s = store();
  OptionSlot slot = slotOf(id);
  if (slot.width == OptionWidth::Text) putText(s.current, slot, text);
  // Unlike optSet, this never calls the hook.
  s.changed = true;
}

// Writes through this reference neither set the changed flag nor call the hook; readOptions sets
// the flag itself.
std::array<std::uint8_t, kImageSize>& currentImage() { return store().current; }
const std::array<std::uint8_t, kImageSize>& defaultImage() { return store().defaults; }

bool optionsChanged() { return store().changed; }
void setOptionsChanged(bool changed) { store().changed = changed; }

// Rebuilds the defaults, discards the current values and drops both the changed flag and the hook.
void resetOptions() {
  OptionStore& s = store();
  s.defaults = buildDefaults();
  s.current = s.defaults;
  s.changed = false;
  s.hook = nullptr;
}

void setOptionHook(OptionHook hook) { store().hook = std::move(hook); }

}  // namespace mivora::settings
