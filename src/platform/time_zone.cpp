/*
 * Converts between UTC moments and the host's local calendar time with the C library's localtime_r
 * and mktime, translating between tm's years since 1900 and zero-based months and LocalDateTime's
 * plain year and month numbers.
 */
#include "platform/time_zone.h"

namespace mivora::platform {

namespace {
constexpr int kTmYearBase = 1900;
}

LocalDateTime localFromUtc(std::time_t moment) {
  std::tm parts{};
  // localtime_r fails for a moment it cannot express locally; the default-built result is returned
  // then.
  if (localtime_r(&moment, &parts) == nullptr) return {};
  return LocalDateTime{parts.tm_year + kTmYearBase, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                       parts.tm_min,                parts.tm_sec,    true};
}

std::optional<std::time_t> utcFromLocal(const LocalDateTime& local) {
  std::tm parts{};
  parts.tm_year = local.year - kTmYearBase;
  parts.tm_mon = local.month - 1;
  parts.tm_mday = local.day;
  parts.tm_hour = local.hour;
  parts.tm_min = local.minute;
  parts.tm_sec = local.second;
  // An isdst of -1 lets mktime decide from the zone's rules whether daylight saving applies on
  // that date.
  parts.tm_isdst = -1;
  std::time_t moment = std::mktime(&parts);
  if (moment == static_cast<std::time_t>(-1)) return std::nullopt;
  return moment;
}

}  // namespace mivora::platform
