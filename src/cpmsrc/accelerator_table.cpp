// The accelerator tables, one array of 8-byte entries: each table is a header
// {count, 0, 0, -1} followed by its entries, and is named by the index of its
// header.  Entry 0 is an empty table.  Every table holds the file, transfer
// and function keys; they differ in the record commands they add.
#include <array>
#include <initializer_list>

#include "cpmsrc/menus.h"

namespace mivora::rud {

namespace {

// Scan codes << 8 of the keys in the tables.
constexpr std::uint16_t SC_A = 0x1E00;
constexpr std::uint16_t SC_D = 0x2000;
constexpr std::uint16_t SC_E = 0x1200;
constexpr std::uint16_t SC_F = 0x2100;
constexpr std::uint16_t SC_M = 0x3200;
constexpr std::uint16_t SC_N = 0x3100;
constexpr std::uint16_t SC_O = 0x1800;
constexpr std::uint16_t SC_P = 0x1900;
constexpr std::uint16_t SC_R = 0x1300;
constexpr std::uint16_t SC_S = 0x1F00;
constexpr std::uint16_t SC_T = 0x1400;
constexpr std::uint16_t SC_X = 0x2D00;
constexpr std::uint16_t SC_Y = 0x1500;
constexpr std::uint16_t SC_F2 = 0x3C00;
constexpr std::uint16_t SC_F3 = 0x3D00;
constexpr std::uint16_t SC_F4 = 0x3E00;
constexpr std::uint16_t SC_F5 = 0x3F00;
constexpr std::uint16_t SC_F6 = 0x4000;
constexpr std::uint16_t SC_F7 = 0x4100;
constexpr std::uint16_t SC_F8 = 0x4200;
constexpr std::uint16_t SC_F9 = 0x4300;
constexpr std::uint16_t SC_F10 = 0x4400;
constexpr std::uint16_t SC_DEL = 0x5300;
// Ctrl+F4 has a scan code of its own.
constexpr std::uint16_t SC_CTRL_F4 = 0x6100;
// Closes the view that has the focus.
constexpr CommandId CMD_CLOSE_VIEW = 105;

constexpr AcceleratorEntry header(std::uint16_t count) { return {count, 0, 0, -1}; }
constexpr AcceleratorEntry ctrl(std::uint16_t key, CommandId command) { return {0, AK_CTRL, key, command}; }
constexpr AcceleratorEntry plain(std::uint16_t key, CommandId command) { return {0, AK_NONE, key, command}; }

// The keys every table has, first in each table.
constexpr std::array<AcceleratorEntry, 16> kCommonKeys{{
    ctrl(SC_S, CMD_FILE_SAVE), ctrl(SC_O, CMD_FILE_OPEN), ctrl(SC_P, CMD_FILE_PRINT), ctrl(SC_X, CMD_FILE_EXIT),
    ctrl(SC_T, CMD_TRANSMIT),  ctrl(SC_R, CMD_RECEIVE),   ctrl(SC_Y, CMD_SYNCHRONIZE), plain(SC_F2, FN_TO_DO),
    plain(SC_F3, FN_PHONE),    plain(SC_F4, FN_BUSCARD),  plain(SC_F5, FN_MEMO),       plain(SC_F6, FN_SCHED),
    plain(SC_F7, FN_CALENDAR), plain(SC_F8, FN_FREEFILE), plain(SC_F9, FN_SPREADSHEET), plain(SC_F10, CMD_F10),
}};

constexpr std::array<AcceleratorEntry, 107> kAccelerators = [] {
  std::array<AcceleratorEntry, 107> t{};
  std::size_t n = 0;
  auto table = [&](std::initializer_list<AcceleratorEntry> added) {
    t[n++] = header(static_cast<std::uint16_t>(kCommonKeys.size() + added.size()));
    for (const AcceleratorEntry& e : kCommonKeys) t[n++] = e;
    for (const AcceleratorEntry& e : added) t[n++] = e;
  };
  t[n++] = header(0);
  // 1: the expanded view.
  table({plain(SC_DEL, CMD_EDIT_CLEAR), ctrl(SC_M, CMD_EDIT_SELECT_MODE), ctrl(SC_N, CMD_NEW_RECORD),
         ctrl(SC_E, CMD_EDIT_RECORD), ctrl(SC_D, CMD_DELETE_RECORD), ctrl(SC_F, CMD_FIND), ctrl(SC_A, CMD_FIND_AGAIN),
         ctrl(SC_CTRL_F4, CMD_CLOSE_VIEW)});
  // 26: the summary view.
  table({ctrl(SC_N, CMD_NEW_RECORD), ctrl(SC_E, CMD_EDIT_RECORD), ctrl(SC_D, CMD_DELETE_RECORD), ctrl(SC_F, CMD_FIND),
         ctrl(SC_A, CMD_FIND_AGAIN), ctrl(SC_CTRL_F4, CMD_CLOSE_VIEW)});
  // 49: the main window.
  table({});
  // 66: the one-month view.
  table({ctrl(SC_N, CMD_NEW_RECORD), ctrl(SC_E, CMD_EDIT_RECORD), ctrl(SC_D, CMD_DELETE_RECORD),
         ctrl(SC_CTRL_F4, CMD_CLOSE_VIEW)});
  // 87: the two-month view.
  table({ctrl(SC_N, CMD_NEW_RECORD), ctrl(SC_E, CMD_EDIT_RECORD), ctrl(SC_CTRL_F4, CMD_CLOSE_VIEW)});
  return t;
}();

constexpr bool isHeader(const AcceleratorEntry& e) { return e.command == -1 && e.key == 0; }

// The tables must follow one another without gaps.
constexpr bool tablesChain() {
  std::size_t i = 0;
  while (i < kAccelerators.size()) {
    if (!isHeader(kAccelerators[i])) return false;
    i += 1 + kAccelerators[i].count;
  }
  return i == kAccelerators.size();
}
static_assert(tablesChain());
static_assert(kAccelerators[1].count == 24 && kAccelerators[26].count == 22 && kAccelerators[49].count == 16 &&
              kAccelerators[66].count == 20 && kAccelerators[87].count == 19);

}  // namespace

std::span<const AcceleratorEntry> acceleratorTable(int index) {
  if (index <= 0 || static_cast<std::size_t>(index) >= kAccelerators.size()) return {};
  const AcceleratorEntry& h = kAccelerators[static_cast<std::size_t>(index)];
  if (!isHeader(h) || static_cast<std::size_t>(index) + h.count >= kAccelerators.size()) return {};
  return std::span<const AcceleratorEntry>(kAccelerators).subspan(static_cast<std::size_t>(index) + 1, h.count);
}

bool anyAcceleratorFor(std::uint16_t scanCode, std::uint16_t shiftFlags) {
  for (std::size_t i = 1; i < kAccelerators.size(); i += 1 + kAccelerators[i].count) {
    if (acceleratorCommand(static_cast<int>(i), scanCode, shiftFlags) != 0) return true;
  }
  return false;
}

}  // namespace mivora::rud
