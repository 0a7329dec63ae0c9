#include "app/transfer_dialogs.h"

#include <string>

#include "app/command_hooks.h"
#include "app/file_dialog.h"
#include "app/progress_dialog.h"
#include "app/templates.h"
#include "app/views.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "link/device_codec.h"
#include "link/device_store_callbacks.h"
#include "link/device_transfer.h"
#include "link/link_session.h"
#include "link/transfer_progress.h"
#include "startup/errors.h"
#include "store/engine.h"
#include "store/model_table.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

enum : std::int16_t {
  ID_CHOOSE = 314,
  ID_FUNC_KEY_TWICE = 460,
  ID_FUNCTION_KEY = 461,
  ID_DATA_IN_OUT = 465,
};

constexpr std::uint32_t kHiddenLabelStyle = rud::WS_GROUP;

constexpr rud::DialogRecord kTransmitTemplate[] = {
    templateHeader(17, "Transmit", kDialogFrameStyle, 8, 4, 63, 14, TPL_TRANSMIT),
    templateItem(rud::CLASS_STATIC, "On both the PC and the RN unit:", kLabelStyle, 2, 1, 31, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "1)", kLabelStyle, 3, 2, 2, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "Make sure the cable is connected.", kLabelStyle, 6, 2, 33, 0,
                 rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "On the RN unit:", kLabelStyle, 2, 4, 15, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "2)3)4)5)6)", kLabelStyle, 3, 5, 2, 3, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "Turn the RN unit ON.", kLabelStyle, 6, 5, 20, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, ", and press DATA IN/OUT if needed.", kHiddenLabelStyle, 26, 5, 34, 0,
                 ID_DATA_IN_OUT),
    templateItem(rud::CLASS_STATIC, "Press the FUNC key twice.", kHiddenLabelStyle, 6, 6, 25, 0, ID_FUNC_KEY_TWICE),
    templateItem(rud::CLASS_STATIC, "Press the FUNCTION key.", kHiddenLabelStyle, 6, 6, 23, 0, ID_FUNCTION_KEY),
    templateItem(rud::CLASS_STATIC, "Select DATA COMMUNICATION.", kLabelStyle, 6, 7, 26, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "Select RECEIVE.", kLabelStyle, 6, 8, 15, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "On the PC:", kLabelStyle, 2, 10, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "6)", kLabelStyle, 3, 11, 2, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "Choose OK immediately to begin sending.", kLabelStyle, 6, 11, 39, 0,
                 rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 5, 13, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 19, 13, 10, 0, rud::DID_CANCEL),
    templateItem(rud::CLASS_BUTTON, "C~hoose...", kButtonStyle, 33, 13, 12, 0, ID_CHOOSE),
};

// The Warning box with OK and Cancel the capacity question uses.
constexpr std::uint32_t kQuestionOkCancel = rud::MB_QUESTION | rud::MB_OKCANCEL;

std::string text(int id) { return std::string(rud::getString(id)); }

struct TransferDialog {
  bool transmit = true;
  int kind = kTransferPlain;
};

void setUpTransmit(rud::WindowHandle hwnd, const TransferDialog& d) {
  const int model = store::selectedModelIndex();
  const bool shortWording = store::modelHas(model, store::MODEL_SHORT_KEY_WORDING);
  showControl(rud::windowFromId(hwnd, shortWording ? ID_FUNC_KEY_TWICE : ID_FUNCTION_KEY), true);
  showControl(rud::windowFromId(hwnd, ID_DATA_IN_OUT), store::modelHas(model, store::MODEL_DATA_IN_OUT));
  if (d.kind == kTransferSynchronize || d.kind == kTransferDiskFile)
    showControl(rud::windowFromId(hwnd, ID_CHOOSE), false);
  if (d.kind == kTransferSynchronize) rud::setFrameTitle(rud::queryWindow(hwnd, rud::QW_PARENT), "Synchronize");
}

// OK of the Transmit dialog: false keeps the dialog open.
bool acceptTransmit(rud::WindowHandle hwnd, const TransferDialog& d, link::TransferState& state) {
  state.resetCounters();
  if (d.kind != kTransferPlain) return true;
  switch (link::checkCapacity(state)) {
    case link::CAPACITY_NOTHING_TO_SEND: startup::setAndReport(rud::ERR_NO_DATA_TO_SEND); return false;
    case link::CAPACITY_EXCEEDED:
      return rud::messageBox(rud::kDesktop, hwnd, text(rud::STR_TOO_MUCH_DATA_QUESTION), text(rud::STR_WARNING), 1,
                             kQuestionOkCancel) == rud::DID_OK;
    default: return true;
  }
}

rud::MResult transferDialogProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  auto* d = static_cast<TransferDialog*>(rud::windowRecord(hwnd)->instanceData);
  switch (msg) {
    case rud::MSG_CREATE: {
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      d = reinterpret_cast<TransferDialog*>(mp1);
      if (d == nullptr) return r;
      link::TransferState* state = link::openTransferState();
      if (state == nullptr) return 0;
      state->transmit = d->transmit;
      state->diskFile = d->kind == kTransferDiskFile;
      state->synchronize = d->kind == kTransferSynchronize;
      if (d->transmit) setUpTransmit(hwnd, *d);
      return r;
    }
    case rud::MSG_CONTROL: {
      const std::int16_t id = rud::lowSigned(mp1);
      link::TransferState* state = link::transferState();
      if (id == rud::DID_OK && d != nullptr && state != nullptr) {
        if (acceptTransmit(hwnd, *d, *state)) rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      if (id == ID_CHOOSE) {
        runChooseFunctionsDialog(hwnd, kChooseSeveralTypes | kChooseRecordsOffered);
        rud::setFocus(rud::windowFromId(hwnd, rud::DID_OK));
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        if (d != nullptr && d->kind == kTransferSynchronize && d->transmit) store::selectAll(0x10);
        link::freeTransferState();
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_DESTROY:
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

// One link step per step(): the progress dialog posts a message for each.
class TransferJob final : public ProgressJob {
 public:
  explicit TransferJob(link::TransferProgress& progress) : progress_(progress) {}
  bool step() override { return !progress_.step(); }
  void cancel() override { progress_.requestCancel(); }
  void finish() override {
    // A dialog closed before the machine finished leaves no port open.
    if (!progress_.finished()) link::linkSession().reset();
  }
  std::uint32_t done() const override { return link::transferState()->recordsDone; }
  std::uint32_t total() const override { return 0; }
  std::uint32_t barDone() const override { return progress_.barDone(); }
  std::uint32_t barTotal() const override { return progress_.barTotal(); }

 private:
  link::TransferProgress& progress_;
};

}  // namespace

std::span<const rud::DialogRecord> transferTemplates() { return kTransmitTemplate; }

int runTransmitDialog(rud::WindowHandle owner, int kind) {
  TransferDialog d;
  d.transmit = true;
  d.kind = kind;
  const int result =
      rud::dialogBox(rud::kDesktop, owner, transferDialogProc, 0, TPL_TRANSMIT, reinterpret_cast<rud::MParam>(&d));
  return result == rud::DID_OK ? rud::DID_OK : rud::DID_CANCEL;
}

bool runTransferProgress(rud::WindowHandle owner, int recordsPhrase) {
  link::TransferState* state = link::transferState();
  if (state == nullptr) return false;
  const bool synchronizing = state->synchronize;
  bool clean = false;
  {
    link::DeviceRecordCodec codec;
    link::StoreRecordCallbacks callbacks(*state, codec, store::selectedModelIndex());
    link::TransferProgress progress(link::linkSession(), *state, recordsPhrase);
    startup::takePending(true);
    progress.start(link::serialSettingsFromOptions(), callbacks, codec);
    ProgressTexts texts;
    texts.title = text(state->transmit ? rud::STR_TITLE_TRANSMISSION_PROGRESS : rud::STR_TITLE_RECEIVE_PROGRESS);
    texts.line = progress.statusLine();
    texts.countForm = text(state->transmit ? rud::STR_COUNT_TRANSMITTED : rud::STR_COUNT_RECEIVED);
    texts.stepsPerMessage = 1;
    TransferJob job(progress);
    runProgressDialog(owner, job, texts);
    const int pending = startup::takePending(true);
    if (pending != 0) {
      startup::report(pending);
      if (synchronizing) store::selectAll(0x10);
    } else {
      clean = true;
    }
  }
  if (!synchronizing) link::freeTransferState();
  return clean;
}

void transmitCommand(rud::WindowHandle owner) {
  if (!viewsAgree()) return;
  if (store::totalBytes() == 0) {
    startup::setAndReport(rud::ERR_NO_DATA_TO_SEND);
    return;
  }
  if (runTransmitDialog(owner, kTransferPlain) == rud::DID_OK) {
    store::filterOp(store::FILTER_SUSPEND_ALL);
    const bool selectedOnly = (store::viewMode() & store::VIEW_ONLY_SELECTED) != 0;
    runTransferProgress(owner, selectedOnly ? rud::STR_SELECTED_RECORDS : rud::STR_ALL_RECORDS);
    store::filterOp(store::FILTER_RESUME_ALL);
  }
  link::freeTransferState();
  link::resetTransferChoices();
  refreshAllViews();
}

void installTransferHooks() { commandHooks().transmit = transmitCommand; }

}  // namespace mivora::app
