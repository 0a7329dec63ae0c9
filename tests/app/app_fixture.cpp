/*
 * Runs the whole application on a scripted headless window system for tests. SetUp resets each
 * global module (errors, memory, options, store, help, free files), picks the model and starts the
 * application. TearDown stops it and resets those modules again, so each test begins from the same
 * state. A static current_ pointer lets the static keyboard hook reach the live fixture. Key
 * events with the kLook code store the screen in looks_, other events go on to the previously
 * installed handler, and message box texts are collected in reported_.
 */
#include "app_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "app/file_commands.h"
#include "app/views.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/windows.h"
#include "files/free_file.h"
#include "help/help_system.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/store_api.h"

namespace mivora::app::test {

namespace {

// Not a key of the keyboard: the screen is read when it arrives.
constexpr std::uint16_t kLook = 0xFFFF;
// The default gap in milliseconds between scripted moments, used by press and by look when no
// delay is given.
constexpr std::int64_t kLater = 50;

}  // namespace

void AppFixture::SetUp() {
  startup::resetErrors();
  startup::resetMemory();
  settings::resetOptions();
  store::resetStore();
  help::resetHelpSystem();
  files::resetFreeFileState();
  // The model is set after resetOptions, which comes first, and before the application starts.
  settings::optSet(settings::OPT_MODEL, kModelWithEverything);
  ASSERT_TRUE(ui.started());
  current_ = this;
  // The handler that setKeyboardHandler returns is kept so lookingKeyboard can pass every non-look
  // event on to it.
  keyboard_ = rud::setKeyboardHandler(lookingKeyboard);
  startup::setMessageBoxHook([this](const std::string& text, bool) { reported_.push_back(text); });
  rud::setDesktopMenu(rud::kMainMenuSet);
  startup::reserveMemory();
  // kNoWindow here means the application did not start, and the test stops at this assertion.
  ASSERT_NE(startApplication(), rud::kNoWindow);
  ui.runUntilIdle();
}

void AppFixture::TearDown() {
  stopApplication();
  while (const rud::WindowHandle child = rud::queryWindow(rud::kDesktop, rud::QW_FIRSTCHILD)) rud::destroyWindow(child);
  current_ = nullptr;
  startup::setMessageBoxHook(nullptr);
  files::resetFreeFileState();
  store::resetStore();
  settings::resetOptions();
  startup::resetMemory();
  startup::resetErrors();
}

std::string AppFixture::copySample() {
  const char* root = std::getenv("MIVORA_SOURCE_DIR");
  EXPECT_NE(root, nullptr) << "MIVORA_SOURCE_DIR names the source tree";
  // Without the variable the path falls back to ".", while the EXPECT above has already marked the
  // test failed.
  const std::string source = std::string(root != nullptr ? root : ".") + "/data/";
  std::filesystem::copy(source + "sample.DXA", dir.file("sample.DXA"));
  // The free files are copied recursively, so sample.FRF may be a whole directory.
  std::filesystem::copy(source + "sample.FRF", dir.file("sample.FRF"), std::filesystem::copy_options::recursive);
  return dir.file("sample.DXA");
}

void AppFixture::openFile(const std::string& path) {
  setStartupFile(path);
  postOpenCurrentFile();
  ui.runUntilIdle();
}

void AppFixture::command(rud::CommandId id) {
  rud::WindowHandle target = rud::queryActiveClient();
  // With no active client, for example before any view is open, the command goes to the main
  // client window.
  if (target == rud::kNoWindow) target = appState().mainClient;
  rud::postMessage(target, rud::MSG_COMMAND, id, 0);
  ui.runUntilIdle();
}

void AppFixture::press(std::uint16_t key, std::uint8_t shift) {
  ui.key(key, shift, kLater);
  ui.runUntilIdle();
}

// Only queues the moment; the screen is captured later, when the event reaches lookingKeyboard.
void AppFixture::look(std::int64_t delayMs) { ui.key(kLook, 0, delayMs < 0 ? kLater : delayMs); }

std::string AppFixture::screen() const {
  std::string s;
  // Always 25 rows, each ended by a newline, so substring searches can span row ends.
  for (int y = 0; y < 25; ++y) s += ui.row(y) + "\n";
  return s;
}

void AppFixture::lookingKeyboard(const platform::InputEvent& e) {
  // Events that arrive after TearDown has cleared current_ are dropped.
  if (current_ == nullptr) return;
  if (e.kind == platform::InputEvent::Kind::Key && e.key == kLook) {
    rud::updateScreen();
    current_->looks_.push_back(current_->screen());
  } else if (current_->keyboard_ != nullptr) {
    current_->keyboard_(e);
  }
}

}  // namespace mivora::app::test
