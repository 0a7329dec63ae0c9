#include "platform/terminal_keys.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "platform/console.h"

namespace mivora::platform {

namespace {

// One key's codes: alone, with Shift, with Ctrl, with Alt.
struct KeyCodes {
  std::uint16_t plain, shift, ctrl, alt;
};

// In NamedKey order.  The Ctrl forms of Tab, Up, Down, Ins and Del are the
// keyboard handler's own codes.
constexpr KeyCodes kNamedKeys[] = {
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},                  // Enter
    {0x011B, 0x011B, 0x011B, 0x0100},                  // Escape
    {0x0F09, 0x0F00, kCtrlTabCode, 0xA500},            // Tab
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},                  // Backspace
    {0x3B00, 0x5400, 0x5E00, 0x6800},                  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},                  // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},                  // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},                  // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},                  // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},                  // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},                  // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},                  // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},                  // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},                  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},                  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},                  // F12
    {0x4800, 0x4800, kCtrlUpCode, 0x9800},             // Up
    {0x5000, 0x5000, kCtrlDownCode, 0xA000},           // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},                  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},                  // Right
    {0x4700, 0x4700, 0x7700, 0x9700},                  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},                  // End
    {0x4900, 0x4900, 0x8400, 0x9900},                  // PageUp
    {0x5100, 0x5100, 0x7600, 0xA100},                  // PageDown
    {0x5200, 0x5200, kCtrlInsCode, 0xA200},            // Insert
    {0x5300, 0x5300, kCtrlDelCode, 0xA300},            // Delete
};

// One key of the US keyboard's typing area: its scan code, its two
// characters and its Ctrl character (0: none).
struct TypingKey {
  std::uint8_t scan;
  char lower, upper, ctrlChar;
};

constexpr TypingKey kTypingKeys[] = {
    {0x02, '1', '!', 0},    {0x03, '2', '@', 0},    {0x04, '3', '#', 0},    {0x05, '4', '$', 0},
    {0x06, '5', '%', 0},    {0x07, '6', '^', 0x1E}, {0x08, '7', '&', 0},    {0x09, '8', '*', 0},
    {0x0A, '9', '(', 0},    {0x0B, '0', ')', 0},    {0x0C, '-', '_', 0x1F}, {0x0D, '=', '+', 0},
    {0x10, 'q', 'Q', 0x11}, {0x11, 'w', 'W', 0x17}, {0x12, 'e', 'E', 0x05}, {0x13, 'r', 'R', 0x12},
    {0x14, 't', 'T', 0x14}, {0x15, 'y', 'Y', 0x19}, {0x16, 'u', 'U', 0x15}, {0x17, 'i', 'I', 0x09},
    {0x18, 'o', 'O', 0x0F}, {0x19, 'p', 'P', 0x10}, {0x1A, '[', '{', 0x1B}, {0x1B, ']', '}', 0x1D},
    {0x1E, 'a', 'A', 0x01}, {0x1F, 's', 'S', 0x13}, {0x20, 'd', 'D', 0x04}, {0x21, 'f', 'F', 0x06},
    {0x22, 'g', 'G', 0x07}, {0x23, 'h', 'H', 0x08}, {0x24, 'j', 'J', 0x0A}, {0x25, 'k', 'K', 0x0B},
    {0x26, 'l', 'L', 0x0C}, {0x27, ';', ':', 0},    {0x28, '\'', '"', 0},   {0x29, '`', '~', 0},
    {0x2B, '\\', '|', 0x1C}, {0x2C, 'z', 'Z', 0x1A}, {0x2D, 'x', 'X', 0x18}, {0x2E, 'c', 'C', 0x03},
    {0x2F, 'v', 'V', 0x16}, {0x30, 'b', 'B', 0x02}, {0x31, 'n', 'N', 0x0E}, {0x32, 'm', 'M', 0x0D},
    {0x33, ',', '<', 0},    {0x34, '.', '>', 0},    {0x35, '/', '?', 0},    {0x39, ' ', ' ', 0},
};

// The Alt codes of the digit row are not scan << 8: the BIOS gives 0x78-0x83.
constexpr std::uint8_t kAltDigitRowScan[] = {0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81, 0x82, 0x83};

std::uint16_t code(std::uint8_t scan, std::uint8_t ch) { return static_cast<std::uint16_t>(scan << 8 | ch); }

// Each character's key in kTypingKeys (-1: none), and whether it is the
// key's shifted character; looked up for every character typed.
struct TypingKeyIndex {
  std::array<std::int8_t, 256> key{};
  std::array<bool, 256> upper{};
};

constexpr TypingKeyIndex makeTypingKeyIndex() {
  TypingKeyIndex index;
  index.key.fill(-1);
  // From the last key to the first, so that the first key holding a
  // character wins, and a key's own lower character before its upper one.
  for (int i = static_cast<int>(std::size(kTypingKeys)) - 1; i >= 0; --i) {
    const TypingKey& k = kTypingKeys[i];
    auto upperChar = static_cast<std::uint8_t>(k.upper);
    auto lowerChar = static_cast<std::uint8_t>(k.lower);
    index.key[upperChar] = static_cast<std::int8_t>(i);
    index.upper[upperChar] = upperChar != ' ';
    index.key[lowerChar] = static_cast<std::int8_t>(i);
    index.upper[lowerChar] = false;
  }
  return index;
}

constexpr TypingKeyIndex kTypingKeyIndex = makeTypingKeyIndex();

const TypingKey* typingKeyFor(std::uint8_t ch, bool& upper) {
  const int key = kTypingKeyIndex.key[ch];
  if (key < 0) return nullptr;
  upper = kTypingKeyIndex.upper[ch];
  return &kTypingKeys[key];
}

}  // namespace

BiosKey biosNamedKey(NamedKey key, std::uint8_t shift) {
  const KeyCodes& k = kNamedKeys[static_cast<int>(key)];
  if (shift & kAltFlag) return {k.alt, shift};
  if (shift & kCtrlFlag) return {k.ctrl, shift};
  if (shift & kShiftFlag) return {k.shift, shift};
  return {k.plain, shift};
}

BiosKey biosCharKey(std::uint8_t ch, std::uint8_t shift) {
  bool upper = false;
  const TypingKey* k = typingKeyFor(ch, upper);
  if (k == nullptr) return {ch, shift};  // no key of its own: the character alone
  if (upper) shift |= kShiftFlag;
  if (shift & kAltFlag) {
    if (k->scan == 0x39) return {code(0x39, ' '), shift};
    if (k->scan <= 0x0D) return {code(kAltDigitRowScan[k->scan - 0x02], 0), shift};
    return {code(k->scan, 0), shift};
  }
  if (shift & kCtrlFlag) {
    if (k->scan == 0x03) return {code(0x03, 0), shift};  // Ctrl+2 gives NUL
    if (k->scan == 0x39) return {code(0x39, ' '), shift};
    return {k->ctrlChar != 0 ? code(k->scan, static_cast<std::uint8_t>(k->ctrlChar)) : std::uint16_t{0}, shift};
  }
  return {code(k->scan, ch), shift};
}

BiosKey biosControlKey(std::uint8_t byte, std::uint8_t shift) {
  switch (byte) {
    case 0x08:
    case 0x7F:
      return biosNamedKey(NamedKey::Backspace, shift);
    case 0x09:
      return biosNamedKey(NamedKey::Tab, shift);
    case 0x0D:
      return biosNamedKey(NamedKey::Enter, shift);
    case 0x1B:
      return biosNamedKey(NamedKey::Escape, shift);
    case 0x00:
      return biosCharKey(' ', shift | kCtrlFlag);
    default:
      break;
  }
  // The other control characters are Ctrl with the key whose Ctrl character
  // they are.
  for (const auto& k : kTypingKeys) {
    if (static_cast<std::uint8_t>(k.ctrlChar) == byte) {
      return biosCharKey(static_cast<std::uint8_t>(k.lower), shift | kCtrlFlag);
    }
  }
  return {};
}

}  // namespace mivora::platform
