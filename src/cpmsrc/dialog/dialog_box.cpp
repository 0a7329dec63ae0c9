// Modal dialogs: a frame and a client of a class made for the dialog
// procedure, run in a nested loop until the procedure dismisses it.
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/fatal_error.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

namespace {

constexpr std::uint16_t kAltAlone = 0x3800;
constexpr std::uint16_t kCtrlF6 = 0x6300;

// The client of the dialog dismissed last.  Cleared whenever a dialog starts,
// so that a later dialog whose client gets the same (reused) handle can
// still be dismissed.
WindowHandle gLastDismissed = kNoWindow;

bool ownerIsWindow(WindowHandle owner) { return owner != kNoWindow && owner != kDesktop; }

}  // namespace

int dialogBox(WindowHandle parent, WindowHandle owner, WindowProc proc, int /*reserved*/, std::int16_t templateId,
              MParam createParam) {
  const MessageHook hook = setMessageHook(nullptr);
  WindowRecord* ownerRecord = ownerIsWindow(owner) ? windowRecord(owner) : nullptr;
  if (ownerRecord != nullptr) {
    if ((ownerRecord->style & WS_DIALOGOWNER) != 0) {
      setMessageHook(hook);
      return kOwnerBusy;
    }
    ownerRecord->style |= WS_DIALOGOWNER;
  }
  const auto releaseOwner = [&] {
    if (WindowRecord* w = ownerIsWindow(owner) ? windowRecord(owner) : nullptr) w->style &= ~WS_DIALOGOWNER;
  };

  // An open pull-down holds the focus and is the modal window: what is
  // restored afterwards is taken once the menu has given them back.  The
  // menu closes now: a dialog is never the press a menu waits for.
  closeMenusAtOnce();
  // Repaint where the pull-down was now: once the dialog is the modal
  // window, screen updates reach only the dialog, and that area would keep
  // the closed menu's picture until something else repainted it.
  updateScreen();
  const WindowHandle savedFocus = queryFocus();
  const WindowHandle savedClient = queryActiveClient();
  const WindowHandle savedModal = queryModalWindow();

  const DialogRecord* header = findDialogTemplate(templateId);
  if (header == nullptr) {
    fatalError(FE_CREATE_FAILED);
    releaseOwner();
    setMessageHook(hook);
    return kDialogNotBuilt;
  }
  const std::uint16_t dialogClass = registerClass(CLASS_WINDOW, proc);
  if (dialogClass == 0) {
    releaseOwner();
    setMessageHook(hook);
    return kDialogNotBuilt;
  }
  gLastDismissed = kNoWindow;
  WindowHandle client = kNoWindow;
  const std::string_view title = header->text != nullptr ? std::string_view(header->text, header->textLength) : "";
  const WindowHandle frame =
      createFrameWindow(parent, dialogClass, header->style, title,
                        makeRect(header->x, header->y, header->xExtent, header->yExtent),
                        static_cast<std::uint16_t>(templateId), &client, createParam);
  if (frame == kNoWindow) {
    unregisterClass(dialogClass);
    releaseOwner();
    setMessageHook(hook);
    return kDialogNotBuilt;
  }

  const WindowHandle savedCapture = queryCapture();
  setCapture(frame);
  if ((header->style & FS_MODAL) != 0) setModalWindow(frame);

  const int result = runModalLoop(hook);
  // The loop put back the hook it found (none); the caller's own loop, a
  // dialog or viewer of its own, keeps its hook after a nested dialog.
  setMessageHook(hook);

  setActiveClient(savedClient);
  setCapture(savedCapture);
  setFocus(savedFocus);
  destroyWindow(frame);
  unregisterClass(dialogClass);
  setModalWindow(kNoWindow);
  // Repaint where the frame was before a dialog below becomes the modal
  // window again: updates would then reach only inside that dialog, and a
  // frame wider than it would leave its edges on the screen.
  updateScreen();
  setModalWindow(savedModal);
  releaseOwner();
  return result;
}

int dismissDialog(WindowHandle dialog, int result) {
  if (dialog == gLastDismissed) return 0;
  gLastDismissed = dialog;
  // Keys typed while the dialog was closing (a pressed button flashes for
  // two ticks) belong to what comes after it.
  postAheadOfInput(kDesktop, MSG_QUIT, static_cast<MParam>(static_cast<std::uint16_t>(result)), 0);
  return 1;
}

MResult defDialogProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CHAR:
      // No menu and no frame switching inside a dialog.
      if (lowWord(mp2) == kAltAlone || lowWord(mp2) == kCtrlF6) return 0;
      return defWindowProc(hwnd, msg, mp1, mp2);
    case MSG_COMMAND: dismissDialog(hwnd, lowSigned(mp1)); return 1;
    default: return defWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::rud
