#include "environment.h"

#include <array>
#include <cctype>
#include <utility>

#include "settings/options.h"
#include "settings/store_access.h"
#include "startup/errors.h"
#include "startup/start_sequence.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::diruru {

namespace {

// The record types a model may lack, and the feature that tells.
struct ModelFeature {
  int attribute;
  std::uint16_t type;
};
constexpr std::array<ModelFeature, 3> kModelFeatures = {{
    {store::MODEL_BUSINESS_CARDS, store::TYPE_BUSINESS_CARD},
    {store::MODEL_FREE_FILES, store::TYPE_FREE_FILE},
    {store::MODEL_TO_DO, store::TYPE_TODO},
}};

void installStoreAccess() {
  settings::StoreAccess access;
  access.fieldName = [](int typeCode, int field) {
    return store::fieldNameOf(static_cast<store::TypeCode>(typeCode), static_cast<std::uint16_t>(field));
  };
  access.setFieldName = [](int typeCode, int field, std::string_view name) {
    store::setFieldNameOf(static_cast<store::TypeCode>(typeCode), static_cast<std::uint16_t>(field), std::string(name));
  };
  access.cardSortField = [] { return static_cast<int>(store::businessCardFirstSortKey()); };
  access.setCardSortField = [](int field) { store::setBusinessCardFirstSortKey(static_cast<std::uint16_t>(field)); };
  settings::setStoreAccess(std::move(access));
}

// As the main window does for the model in the options: the types of
// functions the model lacks take no part.
void applyModelFeatures() {
  int model = store::selectedModelIndex();
  for (const ModelFeature& feature : kModelFeatures) {
    if (!store::modelHas(model, feature.attribute)) store::deactivateType(feature.type);
  }
}

}  // namespace

bool prepareEnvironment(const Invocation& invocation, const std::string& programPath, std::string& problem) {
  int model = -1;
  if (invocation.model) {
    model = store::modelIndexForKey(static_cast<char>(std::toupper(static_cast<unsigned char>(*invocation.model))));
    if (model < 0) {
      problem = std::string("no model has the letter ") + *invocation.model;
      return false;
    }
  }
  startup::installCriticalErrorHandler();
  installStoreAccess();

  startup::StartupState state;
  state.programPath = programPath;
  if (invocation.settingsDir) state.settingsDir = *invocation.settingsDir;
  startup::normaliseSettingsDirectory(state);
  startup::loadInitializationFile(state);
  // A file that cannot be used is said once; the built-in options stand in.
  startup::report(startup::takePending(true));

  if (model >= 0) settings::optSet(settings::OPT_MODEL, static_cast<std::uint16_t>(model));
  applyModelFeatures();
  // Open and Merge keep every record of the files, duplicates too.
  store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  return true;
}

}  // namespace mivora::diruru
