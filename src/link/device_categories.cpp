/*
 * Looks up the fixed table of organizer categories, either by wire kind or by category code. A
 * linear scan answers a pointer into the static table, or null when nothing matches. The table is
 * static, so the pointers stay valid for the whole run and callers may keep them.
 */
#include "link/device_categories.h"

#include <array>

namespace mivora::link {

namespace {

constexpr std::size_t kTextLimit = 384;
// Schedule and to-do kinds get the larger limit, and all other kinds keep 384 characters.
constexpr std::size_t kDatedLimit = 448;  // schedule and to-do records

// Every kind and every code appears exactly once, so the first match is the only one. All three
// schedule wire kinds map to the same store type.
constexpr std::array<DeviceCategory, 9> kCategories = {{
    {WIRE_TELEPHONE, CATEGORY_TELEPHONE, store::TYPE_TELEPHONE, kTextLimit},
    {WIRE_BUSINESS_CARD, CATEGORY_BUSINESS_CARD, store::TYPE_BUSINESS_CARD, kTextLimit},
    {WIRE_MEMO, CATEGORY_MEMO, store::TYPE_MEMO, kTextLimit},
    {WIRE_APPOINTMENT, CATEGORY_APPOINTMENT, store::TYPE_SCHEDULE, kDatedLimit},
    {WIRE_DATE_REMINDER, CATEGORY_DATE_REMINDER, store::TYPE_SCHEDULE, kDatedLimit},
    {WIRE_WEEKDAY_REMINDER, CATEGORY_WEEKDAY_REMINDER, store::TYPE_SCHEDULE, kDatedLimit},
    {WIRE_CALENDAR, CATEGORY_CALENDAR, store::TYPE_CALENDAR, kTextLimit},
    {WIRE_TODO, CATEGORY_TODO, store::TYPE_TODO, kDatedLimit},
    {WIRE_FREE_FILE, CATEGORY_FREE_FILE, store::TYPE_FREE_FILE, kTextLimit},
}};

}  // namespace

const DeviceCategory* categoryOfKind(std::uint8_t kind) {
  for (const DeviceCategory& category : kCategories)
    if (category.kind == kind) return &category;
  return nullptr;
}

const DeviceCategory* categoryOfCode(std::uint16_t code) {
  for (const DeviceCategory& category : kCategories)
    if (category.code == code) return &category;
  return nullptr;
}

}  // namespace mivora::link
