/*
 * Lets the settings read and rename the free fields of the Telephone and Business Card record
 * types, and read or set the Business Card sort field, all through a StoreAccess of four hooks.
 * StandIn holds six names per type (starting as "Free1" to "Free6") and a sort field, and
 * standInAccess wraps that object in lambdas. setStoreAccess lays the hooks it is given over those
 * lambdas. storeAccess hands out the current set, and resetStoreAccess rebuilds StandIn and its
 * hooks.
 */
#include "settings/store_access.h"

#include <array>

namespace mivora::settings {

namespace {

// Keeps what it is told, in place of the record store.
struct StandIn {
  std::array<std::string, kFreeFieldCount> telephone;
  std::array<std::string, kFreeFieldCount> card;
  int sortField = kCardSortEmployer;

  StandIn() {
    for (int i = 0; i < kFreeFieldCount; ++i) {
      telephone[static_cast<std::size_t>(i)] = card[static_cast<std::size_t>(i)] = "Free" + std::to_string(i + 1);
    }
  }

  // Maps a field to its slot, or nullptr for any other type code or a field outside the six free
  // ones. For example, Business Card field 9 gives card[0], Telephone field 3 gives telephone[0],
  // and Telephone field 9 gives nullptr.
  std::string* name(int typeCode, int field) {
    int first = typeCode == kTelephoneType ? kTelephoneFirstFreeField : kBusinessCardFirstFreeField;
    auto& names = typeCode == kTelephoneType ? telephone : card;
    if ((typeCode != kTelephoneType && typeCode != kBusinessCardType) || field < first ||
        field >= first + kFreeFieldCount) {
      return nullptr;
    }
    return &names[static_cast<std::size_t>(field - first)];
  }
};

struct AccessState {
  StandIn standIn;
  StoreAccess access;
};

AccessState& accessState() {
  static AccessState instance;
  return instance;
}

// The lambdas capture StandIn by reference inside the function-local static, so they remain valid.
// resetStoreAccess assigns a fresh StandIn into that same object, so the captured reference still
// reaches the new values.
StoreAccess standInAccess() {
  StandIn& s = accessState().standIn;
  StoreAccess a;
  a.fieldName = [&s](int typeCode, int field) {
    std::string* n = s.name(typeCode, field);
    return n != nullptr ? *n : std::string();
  };
  a.setFieldName = [&s](int typeCode, int field, std::string_view text) {
    if (std::string* n = s.name(typeCode, field)) n->assign(text);
  };
  a.cardSortField = [&s] { return s.sortField; };
  a.setCardSortField = [&s](int field) { s.sortField = field; };
  return a;
}

}  // namespace

// Starts from the StandIn hooks, so any hook left empty in access keeps its StandIn behaviour and
// the result never holds an empty function.
void setStoreAccess(StoreAccess access) {
  StoreAccess merged = standInAccess();
  if (access.fieldName) merged.fieldName = std::move(access.fieldName);
  if (access.setFieldName) merged.setFieldName = std::move(access.setFieldName);
  if (access.cardSortField) merged.cardSortField = std::move(access.cardSortField);
  if (access.setCardSortField) merged.setCardSortField = std::move(access.setCardSortField);
  accessState().access = std::move(merged);
}

const StoreAccess& storeAccess() {
  AccessState& s = accessState();
  // An empty fieldName shows that no hooks were ever installed; the first call then fills in all
  // four from StandIn.
  if (!s.access.fieldName) s.access = standInAccess();
  return s.access;
}

void resetStoreAccess() {
  AccessState& s = accessState();
  s.standIn = StandIn();
  s.access = standInAccess();
}

}  // namespace mivora::settings
