#include "settings/option_ranges.h"

#include <cstring>

#include "settings/option_layout.h"

namespace mivora::settings {

namespace {

enum class Check : std::uint8_t {
  Range,          // a byte within lo..hi
  PrintableChar,  // a byte that is a printable character
  PrintableText,  // a 2-character text: its third byte becomes NUL, then every character printable
  Model,          // the organizer model
  PortEntry,      // address and interrupt line of the port option 22 selects
  BaudForModel,   // the baud option lowered to the model's fastest rate
  TerminateText,  // the text field's last byte becomes NUL (never counts as a reset)
};

struct Rule {
  Check check;
  int id;
  int lo = 0;
  int hi = 0;
};

// In the order the values are checked.
constexpr Rule kRules[] = {
    {Check::Range, OPT_PRINTER_PORT, 1, 3},
    {Check::Range, OPT_LABEL_LINES, 1, 66},
    {Check::Range, OPT_TIME_FORMAT, 0, 1},
    {Check::PrintableText, OPT_AM_TEXT},
    {Check::PrintableText, OPT_PM_TEXT},
    {Check::PrintableChar, OPT_TIME_SEPARATOR},
    {Check::Range, OPT_DATE_FORMAT, 1, 3},
    {Check::PrintableChar, OPT_DATE_SEPARATOR},
    {Check::Range, OPT_CALENDAR_MONTHS, 1, 2},
    {Check::Range, OPT_MONTH_FORMAT, 0, 1},
    {Check::Range, OPT_OLD_DATA_MONTHS, 1, 18},
    {Check::Range, OPT_DELETE_OLD_DATA, 0, 1},
    {Check::Range, OPT_REPEAT_MONTHS, 1, 12},
    {Check::Model, OPT_MODEL},
    {Check::Range, OPT_COM_PORT, 1, 4},
    {Check::Range, OPT_BAUD, 0, 2},
    {Check::Range, OPT_PARITY, 0, 2},
    {Check::Range, OPT_DATA_BITS, 0, 1},
    {Check::PortEntry, OPT_PORT_ADDRESS},
    {Check::Range, OPT_RESERVED_23, 0, 1},
    {Check::BaudForModel, OPT_BAUD},
    {Check::Range, OPT_REUSE_VIEWS, 0, 1},
    {Check::Range, OPT_RESERVED_25, 0, 1},
    {Check::Range, OPT_COLOUR_SCHEME, 0, 11},
    {Check::TerminateText, OPT_DEFAULT_FILE},
    {Check::Range, OPT_CARD_SORT, 0, 1},
    {Check::Range, OPT_LABEL_NAME_FORMAT, 0, 1},
    {Check::TerminateText, OPT_EDITOR},
};

// Models without a row of their own are read as the RN-530 (9).
constexpr bool readAsModel9(int model) { return model == 5 || model == 7 || model == 8; }
// The model table has rows 0..15.
constexpr int kHighestModel = 15;

bool isPrintable(std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }

class BodyChecker {
 public:
  explicit BodyChecker(std::span<std::uint8_t, kBodySize> body) : body_(body) {}

  bool apply(const Rule& rule) {
    switch (rule.check) {
      case Check::Range: {
        std::uint8_t& v = byte(rule.id);
        return v < rule.lo || v > rule.hi ? resetByte(rule.id) : false;
      }
      case Check::PrintableChar:
        return isPrintable(byte(rule.id)) ? false : resetByte(rule.id);
      case Check::PrintableText:
        return checkText(rule.id);
      case Check::Model: {
        std::uint8_t& model = byte(rule.id);
        bool reset = model > kHighestModel && resetByte(rule.id);
        if (readAsModel9(model)) model = 9;
        return reset;
      }
      case Check::PortEntry:
        return checkPortEntry();
      case Check::BaudForModel: {
        std::uint8_t& baud = byte(OPT_BAUD);
        std::uint8_t fastest = fastestBaudOf(byte(OPT_MODEL));
        if (baud <= fastest) return false;
        baud = fastest;
        return true;
      }
      case Check::TerminateText: {
        OptionSlot slot = optionSlot(rule.id, 0);
        body_[slot.offset - kHeaderSize + slot.size - 1] = 0;
        return false;
      }
    }
    return false;
  }

 private:
  std::uint8_t& byte(int id) { return body_[optionSlot(id, 0).offset - kHeaderSize]; }

  bool resetByte(int id) {
    std::size_t offset = optionSlot(id, 0).offset;
    body_[offset - kHeaderSize] = defaultImage()[offset];
    return true;
  }

  bool checkText(int id) {
    OptionSlot slot = optionSlot(id, 0);
    std::uint8_t* text = body_.data() + (slot.offset - kHeaderSize);
    text[slot.size - 1] = 0;
    for (std::size_t i = 0; text[i] != 0; ++i) {
      if (!isPrintable(text[i])) {
        std::memcpy(text, defaultImage().data() + slot.offset, slot.size);
        return true;
      }
    }
    return false;
  }

  bool checkPortEntry() {
    int port = byte(OPT_COM_PORT);
    OptionSlot address = optionSlot(OPT_PORT_ADDRESS, port);
    OptionSlot irq = optionSlot(OPT_PORT_IRQ, port);
    if (address.width == OptionWidth::None) return false;
    bool reset = false;
    std::uint8_t& line = body_[irq.offset - kHeaderSize];
    if (line > 7 || line < 2 || line == 6) {
      line = defaultImage()[irq.offset];
      reset = true;
    }
    std::uint8_t* addr = body_.data() + (address.offset - kHeaderSize);
    if (addr[0] == 0 && addr[1] == 0) {
      std::memcpy(addr, defaultImage().data() + address.offset, 2);
      reset = true;
    }
    return reset;
  }

  std::span<std::uint8_t, kBodySize> body_;
};

}  // namespace

std::uint8_t fastestBaudOf(int model) {
  // The RN-110, RN-210, RN-220 and RN-120 talk at 4800 baud at most.
  constexpr int k4800Models[] = {0, 1, 2, 15};
  for (int m : k4800Models) {
    if (m == model) return 1;
  }
  return 2;
}

bool checkRanges(std::span<std::uint8_t, kBodySize> body) {
  BodyChecker checker(body);
  bool anyReset = false;
  for (const Rule& rule : kRules) anyReset = checker.apply(rule) || anyReset;
  return anyReset;
}

}  // namespace mivora::settings
