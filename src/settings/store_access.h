#pragma once
// What the settings need from the record store, as hooks the store fills in
// at start-up, so that the option code does not depend on the store:
// the user names of the free fields (Telephone fields 3-8, Business Card
// fields 9-14, kept in options 28-39) and the Business Card sort order
// (option 48).  Until the store installs its hooks, a stand-in keeps what it
// was told: the names "Free1".."Free6" and Employer first.
#include <functional>
#include <string>
#include <string_view>

namespace mivora::settings {

inline constexpr int kTelephoneType = 0x000;
inline constexpr int kBusinessCardType = 0x100;
// The free fields each type names through options.
inline constexpr int kTelephoneFirstFreeField = 3;   // fields 3-8, options 28-33
inline constexpr int kBusinessCardFirstFreeField = 9;  // fields 9-14, options 34-39
inline constexpr int kFreeFieldCount = 6;

// Business Card sort-key fields (type op 43).
inline constexpr int kCardSortEmployer = 0;
inline constexpr int kCardSortName = 1;

struct StoreAccess {
  // getFieldInfo: the name of field of the record type (typeCode as above).
  std::function<std::string(int typeCode, int field)> fieldName;
  // setFieldInfo: renames field of the record type.
  std::function<void(int typeCode, int field, std::string_view name)> setFieldName;
  // Type op 43 with argument 2: the first sort-key field of Business Cards.
  std::function<int()> cardSortField;
  // Type op 43 otherwise: move field to the front of the sort keys.
  std::function<void(int field)> setCardSortField;
};

// Installs the store's hooks; hooks left empty keep the stand-in's.
void setStoreAccess(StoreAccess access);
// The hooks in use (never empty).
const StoreAccess& storeAccess();
// Back to the stand-in with its initial values (tests).
void resetStoreAccess();

}  // namespace mivora::settings
