#pragma once
// Where each option lives in the option image, and its built-in default.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mivora::settings {

enum class OptionWidth : std::uint8_t { None, Byte, Word, Text };

struct OptionSlot {
  OptionWidth width = OptionWidth::None;
  std::size_t offset = 0;  // from the start of the image (header included)
  std::size_t size = 0;    // bytes; for texts the whole field, NUL included
};

// The program's own 49-character signature, written into every initialization file.
inline constexpr std::string_view kSignature = "Mivora settings file for the Vanto RN organizers.";
static_assert(kSignature.size() == 49);

inline constexpr std::size_t kPortTableOffset = 57 + 351;  // four entries of 3 bytes, COM1..COM4
inline constexpr std::size_t kReservedByteOffset = 57 + 345;

// The slot of option id; for 50 and 51 the entry of port (1..4).
OptionSlot optionSlot(int id, int port);

}  // namespace mivora::settings
