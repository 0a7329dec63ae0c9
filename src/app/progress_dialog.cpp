/*
 * Runs a ProgressJob inside a modal dialog without blocking the message loop. Creation stores a
 * ProgressState passed in as the create parameter; each posted APP_PROGRESS_STEP message then runs
 * a bounded batch of steps, repaints only what changed and posts the next step. Cancel, the close
 * box and Esc only set a flag; the next step message cancels the job, runs one more step and ends
 * the dialog. endDialog lets finish() run once, and runProgressDialog does the whole job without a
 * window when the dialog never ended.
 */
#include "app/progress_dialog.h"

#include <algorithm>

#include "app/app_messages.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "platform/clock.h"

namespace mivora::app {

namespace {

// Control ids of the template's statics; the filled bar has the same place as the empty bar and
// comes after it in the template.
enum : std::int16_t {
  ID_FILLED_BAR = 294,
  ID_BAR = 295,
  ID_STATUS_LINE = 296,
  ID_COUNT = 297,
  ID_SCALE = 432,
  ID_PERCENT_LABEL = 730,
};

constexpr char kFullBlock = '\xDB';
constexpr char kLightShade = '\xB0';
// One message does the texts' steps at most, and stops sooner when this much
// time has gone, so that the screen and Cancel stay alive.
constexpr std::int64_t kMessageBudgetMs = 40;

// Default label texts; ProgressTexts can replace the percent label and the scale at creation.
constexpr std::string_view kPercentLabel = "Percentage Complete:";
constexpr std::string_view kRecordsLabel = "Records";
constexpr std::string_view kEmptyBar =
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0";
constexpr std::string_view kScale = "0          25%         50%         75%         100%";

// The dialog layout: status line, percent label, bar, scale, record count and a default Cancel
// button. progressTemplate() returns it, and dialogBox asks for it by TPL_PROGRESS.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(8, "", kDialogFrameStyle, 11, 6, 57, 12, TPL_PROGRESS),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 3, 2, 51, 0, ID_STATUS_LINE),
    templateItem(rud::CLASS_STATIC, kPercentLabel, kLabelStyle, 3, 4, 20, 0, ID_PERCENT_LABEL),
    templateItem(rud::CLASS_STATIC, kEmptyBar, kLabelStyle, 4, 5, 48, 0, ID_BAR),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 4, 5, 48, 0, ID_FILLED_BAR),
    // As wide as the longest scale, "100%" with its sign.
    templateItem(rud::CLASS_STATIC, kScale, kLabelStyle, 4, 6, static_cast<int>(kScale.size()), 0, ID_SCALE),
    templateItem(rud::CLASS_STATIC, kRecordsLabel, kLabelStyle, 3, 8, 7, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 11, 8, 30, 0, ID_COUNT),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kFirstButtonStyle | rud::BS_DEFAULT, 23, 10, 11, 0, rud::DID_CANCEL),
};

// Lives on runProgressDialog's stack for the whole modal run and reaches the window through its
// instance data. cellsShown -1 and countShown all ones make the first showProgress paint both the
// bar and the count.
struct ProgressState {
  ProgressJob* job = nullptr;
  const ProgressTexts* texts = nullptr;
  // Texts shown by the statics: the windows do not copy them.
  std::string filled;
  std::string count;
  std::string line;
  int cellsShown = -1;
  std::uint32_t countShown = 0xFFFFFFFF;
  // cancelRequested is set by messages and acted on at the next step message; ended keeps finish()
  // and the dismissal from running twice.
  bool cancelRequested = false;
  bool ended = false;
};

// Null once MSG_DESTROY has cleared the instance data, so a step message still queued does
// nothing.
ProgressState* stateOf(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<ProgressState*>(w->instanceData);
}

// The bar and the count, repainted only when they changed.
void showProgress(rud::WindowHandle hwnd, ProgressState& s, bool complete) {
  // complete forces every cell on, so a job whose bar total is unknown (0 cells until then) or too
  // large still ends with a full bar.
  const std::uint32_t done = s.job->done();
  const int cells = complete ? kProgressBarCells : progressBarCells(s.job->barDone(), s.job->barTotal());
  if (cells != s.cellsShown) {
    s.cellsShown = cells;
    s.filled.assign(static_cast<std::size_t>(cells), kFullBlock);
    setShownText(rud::windowFromId(hwnd, ID_FILLED_BAR), s.filled);
  }
  // An empty line from the job leaves the current one, which at first is the texts' line set at
  // creation.
  if (std::string line = s.job->statusLine(); !line.empty() && line != s.line) {
    s.line = std::move(line);
    setShownText(rud::windowFromId(hwnd, ID_STATUS_LINE), s.line);
  }
  // e.g. a countForm of "read:  %d" with 120 done shows "read:  120"; the count is formatted again
  // only when done changed.
  if (done != s.countShown) {
    s.countShown = done;
    s.count = rud::formatString(s.texts->countForm, {std::to_string(done)});
    setShownText(rud::windowFromId(hwnd, ID_COUNT), s.count);
  }
}

// finish() runs before the dismissal, so the job has ended by the time dialogBox returns.
void endDialog(rud::WindowHandle hwnd, ProgressState& s, int result) {
  if (s.ended) return;
  s.ended = true;
  s.job->finish();
  rud::dismissDialog(hwnd, result);
}

void runSteps(rud::WindowHandle hwnd, ProgressState& s) {
  if (s.ended) return;
  // After cancel(), one more step runs so the job can act on the request; the dialog then ends
  // with DID_CANCEL whatever that step returned.
  if (s.cancelRequested) {
    s.job->cancel();
    s.job->step();
    endDialog(hwnd, s, rud::DID_CANCEL);
    return;
  }
  // At most stepsPerMessage steps run, and at least one even when it is zero or negative, stopping
  // early once kMessageBudgetMs has passed; e.g. with 512 allowed and each step taking 1 ms, about
  // 40 run per message.
  const std::int64_t start = platform::clock().monotonicMs();
  bool more = true;
  for (int n = 0; n < std::max(1, s.texts->stepsPerMessage) && more; ++n) {
    more = s.job->step();
    if (platform::clock().monotonicMs() - start >= kMessageBudgetMs) break;
  }
  // !more means the job reported no more work, so the bar is drawn full.
  showProgress(hwnd, s, !more);
  if (!more) {
    endDialog(hwnd, s, rud::DID_OK);
    return;
  }
  // The next step is queued before the screen is brought up to date, so the
  // loop would not paint by itself while work remains.
  rud::updateScreen();
  rud::postMessage(hwnd, APP_PROGRESS_STEP, 0, 0);
}

rud::MResult progressDialogProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      // The state pointer is stored before the default procedure runs, so stateOf already finds it
      // during that processing.
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      if (ProgressState* s = stateOf(hwnd)) {
        // The title goes on the parent frame's border, not on the dialog's own text.
        rud::setFrameTitle(rud::queryWindow(hwnd, rud::QW_PARENT), s->texts->title);
        setShownText(rud::windowFromId(hwnd, ID_STATUS_LINE), s->texts->line);
        if (!s->texts->scale.empty()) setShownText(rud::windowFromId(hwnd, ID_SCALE), s->texts->scale);
        if (!s->texts->percentLabel.empty())
          setShownText(rud::windowFromId(hwnd, ID_PERCENT_LABEL), s->texts->percentLabel);
        // The first paint shows no progress, and the first step is posted rather than run here, so
        // the dialog appears before any work starts.
        showProgress(hwnd, *s, false);
        rud::postMessage(hwnd, APP_PROGRESS_STEP, 0, 0);
      }
      return r;
    }
    case APP_PROGRESS_STEP:
      if (ProgressState* s = stateOf(hwnd)) runSteps(hwnd, *s);
      return 1;
    // Other control notifications go to the default procedure; Cancel falls through to the close
    // handling, so every way out only sets the flag and the dialog ends at the next step.
    case rud::MSG_CONTROL:
      if (rud::lowSigned(mp1) != rud::DID_CANCEL) return rud::defDialogProc(hwnd, msg, mp1, mp2);
      [[fallthrough]];
    case rud::MSG_CLOSE:
      if (ProgressState* s = stateOf(hwnd)) s->cancelRequested = true;
      return 1;
    case rud::MSG_COMMAND:
      // The close box and Esc: the work stops at its next step.
      if (ProgressState* s = stateOf(hwnd)) s->cancelRequested = true;
      return 1;
    case rud::MSG_HELP:
      // Help would stop the work behind a modal window: not while it runs.
      return 1;
    // Clearing the instance data makes any step message still queued find no state.
    case rud::MSG_DESTROY:
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> progressTemplate() { return kTemplate; }

// The product is taken in 64 bits so done times 49 cannot overflow; e.g. 300 of 1000 gives
// 300*49/1000 = 14 cells, and a done past total stops at 49.
int progressBarCells(std::uint32_t done, std::uint32_t total) {
  if (total == 0) return 0;
  const std::uint64_t cells = static_cast<std::uint64_t>(done) * kProgressBarCells / total;
  return static_cast<int>(std::min<std::uint64_t>(cells, kProgressBarCells));
}

// state outlives the modal loop, since dialogBox returns only after the dialog has ended or failed
// to appear.
int runProgressDialog(rud::WindowHandle owner, ProgressJob& job, const ProgressTexts& texts) {
  ProgressState state;
  state.job = &job;
  state.texts = &texts;
  const int result = rud::dialogBox(rud::kDesktop, owner, progressDialogProc, 0, TPL_PROGRESS,
                                    reinterpret_cast<rud::MParam>(&state));
  // If ended is still false after dialogBox returns, the procedure never brought the job to an
  // end, so the whole job runs here with no way to cancel, and finish() is still called once.
  if (!state.ended) {
    // The dialog could not be shown: the work is done without it.
    while (job.step()) {
    }
    job.finish();
    return rud::DID_OK;
  }
  // Any result other than DID_CANCEL is reported as DID_OK.
  return result == rud::DID_CANCEL ? rud::DID_CANCEL : rud::DID_OK;
}

}  // namespace mivora::app
