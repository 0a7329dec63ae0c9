// viewFile: the viewer logic in a full-screen frame whose client reads a
// file.  The client's procedure is the file source: it opens the file,
// answers the viewer's block requests, and reports what went wrong; every
// other message goes to the viewer logic.  The source keeps its own state in
// the client's userData (the viewer logic has the instance data).
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/viewer/viewer.h"
#include "cpmsrc/viewer/viewer_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "platform/file_io.h"
#include "startup/memory.h"

namespace mivora::rud {

namespace {

constexpr std::uint32_t kViewerFrameStyle = WS_VISIBLE | WS_SHADOW | FS_BORDER | FS_CLOSEBOX | FS_MODAL;
// Exclamation icon and the Enter button.
constexpr std::uint32_t kFailureBoxStyle = MB_EXCLAMATION | MB_ENTER;
constexpr int kNoMemory = -2;
constexpr int kCannotShow = -1;

struct FileSource {
  platform::File file;
  std::uint8_t* transfer = nullptr;
  bool failed = false;  // a failure was reported; the viewer is ending
};

FileSource* sourceOf(WindowHandle hwnd) {
  WindowRecord* w = windowRecord(hwnd);
  return w == nullptr ? nullptr : reinterpret_cast<FileSource*>(w->userData);
}

void reportFailure(WindowHandle hwnd, int textId, int captionId) {
  if (FileSource* s = sourceOf(hwnd)) {
    if (s->failed) return;
    s->failed = true;
  }
  messageBox(kDesktop, kDesktop, getString(textId), getString(captionId), 1, kFailureBoxStyle);
  viewer::quitViewerLoop(kCannotShow);
}

// The name after the last '/' (or '\', as names from DOS media may have).
std::string_view namePart(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Opens the file for reading and finds its size; false when it cannot be
// read (missing, not allowed, a folder, a device without an end).
bool openFile(FileSource& s, const std::string& path, viewer::Offset& size) {
  s.file = platform::File::open(path, "rb");
  if (!s.file.isOpen()) return false;
  if (!s.file.seek(0, SEEK_END)) return false;
  const long end = s.file.tell();
  if (end < 0 || !s.file.seek(0, SEEK_SET)) return false;
  // A folder opens but cannot be read.
  std::uint8_t probe = 0;
  s.file.read(&probe, end > 0 ? 1 : 0);
  if (s.file.error() || !s.file.seek(0, SEEK_SET)) return false;
  size = end;
  return true;
}

MResult createSource(WindowHandle hwnd, const std::string* path) {
  void* memory = startup::allocate(sizeof(FileSource));
  auto* transfer = static_cast<std::uint8_t*>(memory != nullptr ? startup::allocate(kViewerBlockSize) : nullptr);
  if (memory == nullptr || transfer == nullptr) {
    startup::release(transfer);
    startup::release(memory);
    reportFailure(hwnd, STR_UNABLE_TO_VIEW_FILE, STR_MEMORY_ERROR);
    return 1;
  }
  auto* s = new (memory) FileSource;
  s->transfer = transfer;
  windowRecord(hwnd)->userData = reinterpret_cast<std::intptr_t>(s);
  ViewerCreateParam param;
  param.source = hwnd;
  param.owner = hwnd;
  param.fileCount = 1;
  param.blockSize = kViewerBlockSize;
  viewerProc(hwnd, MSG_CREATE, reinterpret_cast<MParam>(&param), 0);
  if (viewer::viewerOf(hwnd) == nullptr) return 1;  // reported through MSG_NOTIFY_PARENT
  viewer::Offset size = 0;
  const std::string& name = path != nullptr ? *path : std::string();
  if (!openFile(*s, name, size)) {
    s->file.close();
    reportFailure(hwnd, STR_UNABLE_TO_OPEN_FILE, STR_FILE_ERROR);
    return 1;
  }
  const std::string_view title = namePart(name);
  sendMessage(hwnd, MSG_VIEW_OPENED, reinterpret_cast<MParam>(&title), static_cast<MParam>(size));
  return 1;
}

MResult readBlock(WindowHandle hwnd, FileSource& s, viewer::Offset offset) {
  if (!s.file.isOpen() || !s.file.seek(static_cast<long>(offset), SEEK_SET)) return -1;
  const std::size_t got = s.file.read(s.transfer, kViewerBlockSize);
  if (s.file.error()) {
    s.file.clearError();
    return -1;
  }
  std::memset(s.transfer + got, 0, kViewerBlockSize - got);
  sendMessage(hwnd, MSG_VIEW_BLOCK, reinterpret_cast<MParam>(s.transfer), static_cast<MParam>(offset));
  return static_cast<MResult>(got);
}

void destroySource(WindowHandle hwnd) {
  FileSource* s = sourceOf(hwnd);
  if (s == nullptr) return;
  startup::release(s->transfer);
  s->~FileSource();
  startup::release(s);
  windowRecord(hwnd)->userData = 0;
}

MResult fileSourceProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CREATE: return createSource(hwnd, reinterpret_cast<const std::string*>(mp1));
    case MSG_DESTROY: {
      const MResult result = viewerProc(hwnd, msg, mp1, mp2);
      destroySource(hwnd);
      return result;
    }
    case MSG_VIEW_READBLOCK: {
      FileSource* s = sourceOf(hwnd);
      return s == nullptr ? -1 : readBlock(hwnd, *s, static_cast<viewer::Offset>(mp1));
    }
    case MSG_VIEW_CLOSE:
      if (FileSource* s = sourceOf(hwnd)) s->file.close();
      return 1;
    case MSG_NOTIFY_PARENT:
      if (highSigned(mp1) == kNoMemory) {
        reportFailure(hwnd, STR_UNABLE_TO_VIEW_FILE, STR_MEMORY_ERROR);
        return 1;
      }
      return viewerProc(hwnd, msg, mp1, mp2);
    default: return viewerProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int viewFile(std::string_view fileName) {
  const std::string path(fileName);
  const std::uint16_t sourceClass = registerClass(CLASS_WINDOW, fileSourceProc);
  if (sourceClass == 0) return kCannotShow;
  // The loop runs with the hook of the caller's loop; a failure reported
  // while the viewer is made shows its message box under it too.
  const MessageHook hook = setMessageHook(nullptr);
  setMessageHook(hook);
  // Allocations the viewer makes may fail without putting the program into
  // its low-memory state: the viewer copes with fewer blocks.
  const bool armed = startup::lowMemoryArmed();
  startup::setLowMemoryArmed(false);
  const WindowHandle savedFocus = queryFocus();
  const WindowHandle savedClient = queryActiveClient();
  const WindowHandle savedModal = queryModalWindow();
  const WindowHandle savedCapture = queryCapture();
  closeMenus();

  WindowHandle client = kNoWindow;
  const Rect rect = makeRect(0, 0, screen().columns - 2, screen().rows - 2);
  const WindowHandle frame = createFrameWindow(kDesktop, sourceClass, kViewerFrameStyle, path, rect,
                                               static_cast<std::uint16_t>(kViewerClientTemplate), &client,
                                               reinterpret_cast<MParam>(&path));
  int result = kCannotShow;
  if (frame != kNoWindow) {
    setCapture(frame);
    setModalWindow(frame);
    result = runModalLoop(hook);
    setActiveClient(savedClient);
    setCapture(savedCapture);
    setFocus(savedFocus);
    destroyWindow(frame);
  }
  unregisterClass(sourceClass);
  // The viewer covered the whole screen: all of it comes back, also what
  // lies outside a modal dialog the viewer was opened from (a paint pass
  // under a modal window reaches only that window).
  setModalWindow(kNoWindow);
  invalidateScreen();
  updateScreen();
  setModalWindow(savedModal);
  startup::setLowMemoryArmed(armed);
  return result;
}

}  // namespace mivora::rud
