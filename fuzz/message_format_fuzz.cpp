// Messages with outside text in them: any string-table text with any
// arguments (file names, field texts, numbers as text).  A conversion never
// takes more than its argument and its padding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cpmsrc/strings.h"
#include "scratch_file.h"
#include "startup/errors.h"

using namespace mivora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const int id = (data[0] | data[1] << 8) % (rud::kStringCount + 2) - 1;  // one past each end too
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  // Arguments are separated by NUL bytes, as they could never hold one.
  std::string_view args[3];
  for (std::string_view& arg : args) {
    std::size_t end = rest.find('\0');
    arg = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  const std::string_view format = rud::getString(id);
  std::string text = rud::formatString(format, {args[0], args[1], args[2]});
  // The table's widths are small: nothing grows beyond the texts put in.
  fuzz::check(text.size() <= format.size() + args[0].size() + args[1].size() + args[2].size() + 256,
              "a message grew far beyond its parts");
  (void)startup::formatReport(id, args[0]);
  return 0;
}
