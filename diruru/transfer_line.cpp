/*
 * Builds the serial settings for a command-line transfer. It starts from the connection options,
 * lets --port, --baud, --parity and --data-bits replace them, and then holds the rate to the
 * selected model's fastest. Each word table maps the accepted values to their link codes. choose
 * looks a given word up in one table and leaves the option's code as it was when the word is
 * absent.
 */
#include "transfer_line.h"

#include <array>
#include <cctype>
#include <string_view>

#include "link/transfer_progress.h"
#include "store/model_table.h"

namespace mivora::diruru {

namespace {

struct Choice {
  std::string_view word;
  std::uint8_t code;
};
// The list runs slowest to fastest. chooseTransferLine indexes it with the model's fastestBaud and
// adds that index to kBaudCode2400, so the codes are taken to rise by one per entry.
constexpr std::array<Choice, 3> kBauds = {{
    {"2400", link::kBaudCode2400},
    {"4800", link::kBaudCode4800},
    {"9600", link::kBaudCode9600},
}};
constexpr std::array<Choice, 3> kParities = {{
    {"none", link::kParityNone},
    {"odd", link::kParityOdd},
    {"even", link::kParityEven},
}};
constexpr std::array<Choice, 2> kDataBits = {{
    {"7", link::kDataBitsCode7},
    {"8", link::kDataBitsCode8},
}};

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The lookup ignores letter case. With no match, problem lists the table's words, for kParities
// "--parity takes none, odd or even": the first word gets no separator, the last " or ", the
// others ", ".
template <std::size_t N>
bool choose(const std::array<Choice, N>& choices, const std::optional<std::string>& given, std::uint8_t& code,
            std::string_view option, std::string& problem) {
  if (!given) return true;
  for (const Choice& choice : choices) {
    if (!sameLetters(choice.word, *given)) continue;
    code = choice.code;
    return true;
  }
  problem = std::string(option) + " takes ";
  for (std::size_t i = 0; i < N; ++i) problem += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(choices[i].word);
  return false;
}

}  // namespace

bool chooseTransferLine(const Invocation& invocation, TransferLine& line, std::string& problem) {
  line.settings = link::serialSettingsFromOptions();
  if (invocation.port) {
    // An empty --port is refused here; an absent one leaves devicePath empty, which means the
    // options' COM port.
    if (invocation.port->empty()) {
      problem = "--port needs a device";
      return false;
    }
    line.devicePath = *invocation.port;
  }
  if (!choose(kBauds, invocation.baud, line.settings.baudCode, "--baud", problem)) return false;
  if (!choose(kParities, invocation.parity, line.settings.parityCode, "--parity", problem)) return false;
  if (!choose(kDataBits, invocation.dataBits, line.settings.dataBitsCode, "--data-bits", problem)) return false;
  // No rate above the model's fastest, as the options dialog offers none.
  const store::RnModel& model = store::selectedModel();
  // Any baud code up to this one is accepted. With fastestBaud 1 the ceiling is kBaudCode2400 + 1,
  // and the error below names kBauds[1].
  auto fastest = static_cast<std::uint8_t>(link::kBaudCode2400 + model.fastestBaud);
  if (line.settings.baudCode <= fastest) return true;
  // A rate too fast that came from the options is lowered quietly; only one given with --baud is
  // an error.
  if (!invocation.baud) {
    line.settings.baudCode = fastest;
    return true;
  }
  problem = "the " + std::string(model.name) + " links at " + std::string(kBauds[model.fastestBaud].word) +
            " baud at most";
  return false;
}

}  // namespace mivora::diruru
