/*
 * Runs the window system without a terminal for tests. The constructor installs a fake clock and a
 * scripted headless console, routes fatal errors into the harness, and clears the keyboard, mouse
 * and exit-question hooks before calling initWindowSystem. Input methods only queue events on the
 * console. runUntilIdle then takes and dispatches messages and repaints until nothing is queued,
 * scripted or left dirty. A file-level pointer lets the static fatal-error hook reach the harness;
 * it follows the harness built last, and any destructor clears it.
 */
#include "support/rud_harness.h"

#include "platform/terminal_keys.h"

namespace mivora::testing {

namespace {

// Read by the static recordFatal, which has no object of its own.
RudHarness* current = nullptr;

// Beyond this many messages without a pause the program is taken to be
// looping, and the test fails instead of hanging.
constexpr int kRunawayLimit = 200000;

// The event code for press and for release, and the held-button mask sent with a press: 1 for
// left, 2 for right, 4 for middle.
struct ButtonBits {
  std::uint8_t down;
  std::uint8_t up;
  std::uint8_t held;
};
constexpr ButtonBits kButtons[] = {{platform::kMouseLeftDown, platform::kMouseLeftUp, 1},
                                   {platform::kMouseRightDown, platform::kMouseRightUp, 2},
                                   {platform::kMouseMiddleDown, platform::kMouseMiddleUp, 4}};

// Button numbers outside 1 to 3 fall back to the left button; for example, 0 and 4 both pick index
// 0.
const ButtonBits& buttonBits(int button) { return kButtons[button >= 1 && button <= 3 ? button - 1 : 0]; }

}  // namespace

RudHarness::RudHarness() : scopedClock_(clock_), console_(&clock_) {
  current = this;
  // Installed before start-up so that fatal errors raised while starting are recorded; the hook it
  // replaces is kept for the destructor.
  previousHook_ = rud::setFatalErrorHook(recordFatal);
  rud::setKeyboardHandler(nullptr);
  rud::setMouseHandler(nullptr);
  rud::setExitQuestionHook(nullptr);
  console_.setStarvedHandler([this] {
    // The script ran out while input was being turned into messages: at the
    // top an empty message lets runUntilIdle see that it is idle.
    if (inTopLoop_) {
      inTopLoop_ = false;
      rud::postMessage(rud::kNoWindow, 0, 0, 0);
      return true;
    }
    // A nested loop waits for input the test did not script: end every loop
    // so the test fails instead of hanging.
    starved_ = true;
    ADD_FAILURE() << "the window system waited for input that was not scripted";
    rud::postMessage(rud::kDesktop, rud::MSG_QUIT, 0, 1);
    return true;
  });
  started_ = rud::initWindowSystem(console_);
  // Set again after start-up, so that recordFatal is the hook in place whatever was installed
  // while the system started.
  rud::setFatalErrorHook(recordFatal);
}

RudHarness::~RudHarness() {
  // The window system is ended before the old hook returns, so errors raised while shutting down
  // are still recorded here.
  rud::termWindowSystem();
  rud::setFatalErrorHook(previousHook_);
  current = nullptr;
}

void RudHarness::recordFatal(std::int32_t code) {
  // The null check drops a report that arrives once no harness exists.
  if (current != nullptr) current->fatalErrors_.push_back(code);
}

void RudHarness::key(std::uint16_t code, std::uint8_t shift, std::int64_t delayMs) {
  console_.pushKey(code, shift, delayMs);
}

void RudHarness::type(std::string_view text) {
  for (char c : text) {
    const platform::BiosKey k = platform::biosCharKey(static_cast<std::uint8_t>(c), 0);
    console_.pushKey(k.code, k.shift);
  }
}

void RudHarness::press(int x, int y, int button, std::int64_t delayMs) {
  const ButtonBits& b = buttonBits(button);
  // A press carries the button's held mask, while a release carries 0.
  console_.pushMouse(x, y, b.down, b.held, delayMs);
}

void RudHarness::release(int x, int y, int button, std::int64_t delayMs) {
  console_.pushMouse(x, y, buttonBits(button).up, 0, delayMs);
}

void RudHarness::click(int x, int y, int button, std::int64_t delayMs) {
  press(x, y, button, delayMs);
  // The release has no delay of its own, so a click is pressed and released at the same scripted
  // moment, delayMs after the previous event.
  release(x, y, button);
}

void RudHarness::move(int x, int y, std::int64_t delayMs) {
  console_.pushMouse(x, y, platform::kMouseMoved, 0, delayMs);
}

void RudHarness::ctrlBreak(std::int64_t delayMs) { console_.pushBreak(delayMs); }
void RudHarness::resize(std::int64_t delayMs) { console_.pushResize(delayMs); }

int RudHarness::runUntilIdle() {
  int dispatched = 0;
  int updates = 0;
  while (!quitTaken_) {
    // With nothing queued and nothing scripted, the screen is repainted. The loop is idle only if
    // that painting posted no message and left no dirty area; otherwise it counts an update and
    // looks again.
    if (!rud::messageWaiting() && console_.pendingInput() == 0) {
      rud::updateScreen();
      if (!rud::messageWaiting() && rud::isEmptyRect(rud::dirtyRect())) break;
      // Once the update count reaches the limit, the loop falls through to the runaway check below
      // instead of spinning.
      if (++updates < kRunawayLimit) continue;
    }
    if (dispatched >= kRunawayLimit || updates >= kRunawayLimit) {
      ADD_FAILURE() << "the window system never became idle";
      break;
    }
    rud::QueuedMessage m;
    // The flag tells the starved handler that this wait is the top loop. If the script runs out
    // here, the handler posts an empty message rather than failing the test.
    inTopLoop_ = true;
    const int taken = rud::getMessage(m);
    inTopLoop_ = false;
    // A result of 0 means MSG_QUIT was taken. quitTaken_ stays set, so later calls return 0 at
    // once without touching the queue.
    if (taken == 0) {
      quitTaken_ = true;
      quitResult_ = rud::lowSigned(m.mp1);
      break;
    }
    // Empty messages, such as the one the starved handler posts, are skipped and not counted as
    // dispatched.
    if (m.msg == 0) continue;
    rud::dispatchMessage(m);
    ++dispatched;
  }
  return dispatched;
}

int RudHarness::advanceTicks(std::uint32_t ticks) {
  // The clock moves first, so timers that fall due within the ticks fire in the run that follows.
  clock_.advanceTicks(ticks);
  return runUntilIdle();
}

::testing::AssertionResult RudHarness::screenShows(int x, int y, std::initializer_list<std::string_view> lines) const {
  int line = 0;
  for (std::string_view expected : lines) {
    // Line i is compared at row y + i over its own length: lines {"ab", "cd"} at (3, 5) read
    // text(3, 5, 2) and then text(3, 6, 2). The first mismatch ends the check.
    const std::string shown = text(x, y + line, static_cast<int>(expected.size()));
    if (shown != expected) {
      return ::testing::AssertionFailure() << "row " << (y + line) << " from column " << x << " shows \"" << shown
                                           << "\", expected \"" << expected << "\"";
    }
    ++line;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace mivora::testing
