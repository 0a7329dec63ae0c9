// The organizer model dialogs: "Select RN Unit Model" at first start and
// "RN Unit Model" from the Options menu.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/templates.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "settings/options.h"
#include "store/model_table.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

// A radio's id is 400 plus its row in the model table, not its place in the list. For example, B
// is row 15, so its id is 415.
constexpr std::int16_t kFirstModelButton = 400;
constexpr int kOfferedModels = 13;
// The first 7 radios go in the left column at x 6, the rest at x 31, starting from row y 2. For
// example, n = 9 lands at x 31, y 4.
constexpr int kLeftColumnRows = 7;

constexpr std::string_view kNote =
    "To change the model, memory must contain no data.  (Cancel this dialog and use the New command to clear all "
    "records.)";

// The offered models in the order of their letters, with their rows in the
// model table (a test holds the two together).
struct ModelButton {
  std::string_view label;
  int index;
};
// kButtons supplies the labels for radio and the rows for the ids, lookups and modelDialogChoices.
constexpr std::array<ModelButton, kOfferedModels> kButtons{{
    {"~A. RN-110", 0},
    {"~B. RN-120", 15},
    {"~D. RN-210", 1},
    {"~E. RN-220", 2},
    {"~F. RN-310", 3},
    {"~G. RN-320", 4},
    {"~H. RN-410", 6},
    {"~I. RN-420", 12},
    {"~J. RN-510", 13},
    {"~K. RN-520", 14},
    {"~L. RN-530", 9},
    {"~M. RN-X1", 10},
    {"~N. RN-X2", 11},
}};

constexpr rud::DialogRecord radio(int n) {
  const ModelButton& b = kButtons[static_cast<std::size_t>(n)];
  const int x = n < kLeftColumnRows ? 6 : 31;
  const int y = 2 + (n < kLeftColumnRows ? n : n - kLeftColumnRows);
  // Only the first radio starts a group and takes a tab stop, so all 13 radios form one group.
  const std::uint32_t style = rud::WS_VISIBLE | rud::CBS_RADIO | (n == 0 ? rud::WS_GROUP | rud::WS_TABSTOP : 0u);
  return templateItem(rud::CLASS_CHECKBOX, b.label, style, x, y, 16, 0,
                      static_cast<std::int16_t>(kFirstModelButton + b.index));
}

template <std::size_t... I>
constexpr std::array<rud::DialogRecord, sizeof...(I)> radios(std::index_sequence<I...>) {
  // Calls radio(0) to radio(12) at compile time.
  return {radio(static_cast<int>(I))...};
}
constexpr auto kRadios = radios(std::make_index_sequence<kOfferedModels>{});

// Holds both templates in one array. "RN Unit Model" takes 18 records: its header, 13 radios, the
// note pair and two buttons. "Select RN Unit Model" takes 15: its header, 13 radios and OK, with
// no Cancel. That makes 33 = 2 * (13 + 1) + 5.
constexpr std::array<rud::DialogRecord, 2 * (kOfferedModels + 1) + 5> kTemplates = [] {
  std::array<rud::DialogRecord, 2 * (kOfferedModels + 1) + 5> t{};
  std::size_t n = 0;
  t[n++] = templateHeader(kOfferedModels + 4, "RN Unit Model", kDialogFrameStyle, 11, 3, 57, 16, TPL_RN_UNIT_MODEL);
  for (const rud::DialogRecord& r : kRadios) t[n++] = r;
  t[n++] = templateItem(rud::CLASS_STATIC, "Note:", kLabelStyle, 3, 10, 5, 0, rud::DID_UNADDRESSED);
  t[n++] = templateItem(rud::CLASS_STATIC, kNote, kLabelStyle | rud::SS_WORDWRAP, 9, 10, 44, 2, rud::DID_UNADDRESSED);
  t[n++] = templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 13, 14, 11, 0, rud::DID_OK);
  t[n++] = templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 32, 14, 11, 0, rud::DID_CANCEL);
  t[n++] = templateHeader(kOfferedModels + 1, "Select RN Unit Model", kDialogFrameStyle, 11, 4, 57, 12,
                          TPL_SELECT_RN_UNIT_MODEL);
  for (const rud::DialogRecord& r : kRadios) t[n++] = r;
  t[n++] = templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 22, 10, 11, 0, rud::DID_OK);
  return t;
}();

struct ModelDialogState {
  bool firstStart = false;
};

void checkCurrentModel(rud::WindowHandle hwnd) {
  const int current = store::selectedModelIndex();
  rud::sendMessage(rud::windowFromId(hwnd, static_cast<std::int16_t>(kFirstModelButton + current)),
                   rud::MSG_BUTTON_SETCHECK, 1, 0);
}

// With records present, the radios are disabled after the current one is checked, so the model
// stays as it is; first start skips this.
void disableModelButtons(rud::WindowHandle hwnd) {
  for (const ModelButton& b : kButtons) {
    const rud::WindowHandle button = rud::windowFromId(hwnd, static_cast<std::int16_t>(kFirstModelButton + b.index));
    rud::sendMessage(button, rud::MSG_ENABLE, 0, 0);
  }
}

// Returns the row of the first checked radio in kButtons order, or -1 when none is checked. On -1,
// OK stores nothing.
int checkedModel(rud::WindowHandle hwnd) {
  for (const ModelButton& b : kButtons) {
    const rud::WindowHandle button = rud::windowFromId(hwnd, static_cast<std::int16_t>(kFirstModelButton + b.index));
    if (rud::sendMessage(button, rud::MSG_BUTTON_QUERYCHECK, 0, 0) != 0) return b.index;
  }
  return -1;
}

void storeModel(int model) {
  const int before = store::selectedModelIndex();
  // The model option is written in every case. Only a change also sets the baud rate to the
  // model's fastest and posts APP_CHECK_MODEL, so the main window reapplies the features.
  settings::optSet(settings::OPT_MODEL, static_cast<std::uint16_t>(model));
  if (model == before) return;
  settings::optSet(settings::OPT_BAUD, store::modelAttribute(model, store::MODEL_FASTEST_BAUD));
  rud::postMessage(appState().mainClient, APP_CHECK_MODEL, 0, 0);
}

rud::MResult modelDialogProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      const auto* state = reinterpret_cast<const ModelDialogState*>(mp1);
      checkCurrentModel(hwnd);
      if (!state->firstStart && store::countRecords(store::COUNT_ALL_TYPES) > 0) disableModelButtons(hwnd);
      return r;
    }
    case rud::MSG_CONTROL:
      if (rud::lowSigned(mp1) == rud::DID_OK) {
        if (const int model = checkedModel(hwnd); model >= 0) storeModel(model);
        rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      if (rud::lowSigned(mp1) == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    case rud::MSG_HELP:
      // The help context is chosen by which of the two templates this dialog was built from.
      rud::showHelpContext(rud::windowRecord(hwnd)->templateId == TPL_SELECT_RN_UNIT_MODEL ? "DH_OPT_MODEL"
                                                                                             : "DH_OPT_HHLD");
      return 1;
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> modelDialogTemplates() { return kTemplates; }

// Exposes each offered label with its model-table row.
std::vector<std::pair<std::string_view, int>> modelDialogChoices() {
  std::vector<std::pair<std::string_view, int>> choices;
  for (const ModelButton& b : kButtons) choices.emplace_back(b.label, b.index);
  return choices;
}

// firstStart selects the template and is passed to the procedure through mp1.
int runModelDialog(rud::WindowHandle owner, bool firstStart) {
  ModelDialogState state{firstStart};
  return rud::dialogBox(rud::kDesktop, owner, modelDialogProc, 0,
                        firstStart ? TPL_SELECT_RN_UNIT_MODEL : TPL_RN_UNIT_MODEL, reinterpret_cast<rud::MParam>(&state));
}

}  // namespace mivora::app
