/*
 * Maps option ids to their width, offset and size in the option image. Most ids resolve through a
 * table of fixed slots, reached by a compile-time array from id to table row. The free field names
 * and the user cities are rows of equal text fields whose offsets are computed from the id. The
 * port address and interrupt line pick one of four 3-byte entries by port number. Unknown ids and
 * ports outside 1..4 give an empty slot of width None.
 */
#include "settings/option_layout.h"

#include <array>
#include <cstdint>

#include "settings/options.h"

namespace mivora::settings {

namespace {

// Body offsets below are written from the end of the header.
constexpr std::size_t kBody = kHeaderSize;

struct FixedSlot {
  int id;
  OptionWidth width;
  std::size_t offset;
  std::size_t size;
};

// Options at fixed places; 28-39 and 56-58 are rows of equal fields, 50 and 51
// follow the selected port.
constexpr FixedSlot kFixedSlots[] = {
    {0, OptionWidth::Text, 0, 50},
    {1, OptionWidth::Byte, 50, 1},
    {2, OptionWidth::Byte, 51, 1},
    {3, OptionWidth::Byte, 52, 1},
    {4, OptionWidth::Byte, 53, 1},
    {5, OptionWidth::Byte, 54, 1},
    {6, OptionWidth::Word, 55, 2},
    {7, OptionWidth::Byte, kBody + 0, 1},
    {8, OptionWidth::Byte, kBody + 1, 1},
    {9, OptionWidth::Byte, kBody + 2, 1},
    {10, OptionWidth::Byte, kBody + 3, 1},
    {11, OptionWidth::Byte, kBody + 4, 1},
    {12, OptionWidth::Text, kBody + 5, 3},
    {13, OptionWidth::Text, kBody + 8, 3},
    {14, OptionWidth::Byte, kBody + 11, 1},
    {15, OptionWidth::Byte, kBody + 12, 1},
    {16, OptionWidth::Byte, kBody + 13, 1},
    {17, OptionWidth::Byte, kBody + 14, 1},
    {18, OptionWidth::Byte, kBody + 15, 1},
    {19, OptionWidth::Byte, kBody + 16, 1},
    {20, OptionWidth::Byte, kBody + 17, 1},
    {21, OptionWidth::Byte, kBody + 18, 1},
    {22, OptionWidth::Byte, kBody + 19, 1},
    {23, OptionWidth::Byte, kBody + 20, 1},
    {24, OptionWidth::Byte, kBody + 21, 1},
    {25, OptionWidth::Byte, kBody + 22, 1},
    {26, OptionWidth::Byte, kBody + 23, 1},
    {27, OptionWidth::Text, kBody + 24, 129},
    {42, OptionWidth::Word, kBody + 346, 2},
    {46, OptionWidth::Byte, kBody + 348, 1},
    {47, OptionWidth::Byte, kBody + 349, 1},
    {45, OptionWidth::Byte, kBody + 350, 1},
    {48, OptionWidth::Byte, kBody + 363, 1},
    {49, OptionWidth::Byte, kBody + 364, 1},
    {53, OptionWidth::Word, kBody + 365, 2},
    {54, OptionWidth::Word, kBody + 367, 2},
    {55, OptionWidth::Text, kBody + 369, 129},
    {59, OptionWidth::Text, kBody + 558, 129},
};

// Options are read for every record stored: each id finds its slot directly.
constexpr int kSlotIds = 64;
// Inverse of kFixedSlots: indexed by option id, holding the table row or -1; built at compile
// time, so every listed id must stay below kSlotIds.
constexpr std::array<std::int8_t, kSlotIds> kSlotOfId = [] {
  std::array<std::int8_t, kSlotIds> slots{};
  slots.fill(-1);
  for (std::size_t i = 0; i < std::size(kFixedSlots); ++i) slots[kFixedSlots[i].id] = static_cast<std::int8_t>(i);
  return slots;
}();

}  // namespace

OptionSlot optionSlot(int id, int port) {
  // The whole id range is treated as one run of 16-byte texts from body byte 153; for example
  // OPT_PHONE_FREE1 + 2 sits at body byte 153 + 32 = 185.
  if (id >= OPT_PHONE_FREE1 && id <= OPT_CARD_FREE1 + 5) {
    return {OptionWidth::Text, kBody + 153 + 16 * static_cast<std::size_t>(id - OPT_PHONE_FREE1), 16};
  }
  if (id >= OPT_USER_CITY1 && id <= OPT_USER_CITY1 + 2) {
    // Three 20-byte names from body byte 498; they end at 558, where option 59 starts.
    return {OptionWidth::Text, kBody + 498 + 20 * static_cast<std::size_t>(id - OPT_USER_CITY1), 20};
  }
  if (id == OPT_PORT_ADDRESS || id == OPT_PORT_IRQ) {
    if (port < 1 || port > 4) return {};
    // Port 1's entry starts at body byte 351, just after options 46, 47 and 45 at 348-350; port 2
    // gives 354, with the address word at 354-355 and the interrupt line at 356.
    std::size_t entry = kBody + 348 + 3 * static_cast<std::size_t>(port);
    return id == OPT_PORT_ADDRESS ? OptionSlot{OptionWidth::Word, entry, 2} : OptionSlot{OptionWidth::Byte, entry + 2, 1};
  }
  // Ids outside the array are rejected before it is indexed.
  if (id < 0 || id >= kSlotIds || kSlotOfId[id] < 0) return {};
  const FixedSlot& slot = kFixedSlots[kSlotOfId[id]];
  return {slot.width, slot.offset, slot.size};
}

}  // namespace mivora::settings
