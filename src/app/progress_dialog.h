#pragma once
// The progress dialog that keeps the program alive during long work: it
// drives a job a few steps per message it posts to itself, shows the bar
// and the count, and passes Cancel on to the job.
#include <cstdint>
#include <string>

#include "cpmsrc/rud_types.h"

namespace mivora::app {

class ProgressJob {
 public:
  virtual ~ProgressJob() = default;
  // Does one piece of work; false when there is no more.
  virtual bool step() = 0;
  // Asks the job to stop at its next step.
  virtual void cancel() = 0;
  // Ends the job (runs once, after the last step).
  virtual void finish() = 0;
  // Units done so far, and the units in all (0 when not known).
  virtual std::uint32_t done() const = 0;
  virtual std::uint32_t total() const = 0;
  // What the bar shows, when it counts something else than the count line
  // (a transfer counts records but fills its bar with bytes).
  virtual std::uint32_t barDone() const { return done(); }
  virtual std::uint32_t barTotal() const { return total(); }
  // A status line that changes while the job runs; empty keeps the first.
  virtual std::string statusLine() const { return {}; }
};

struct ProgressTexts {
  std::string title;      // in the frame's top border
  std::string line;       // the status line: what is being done
  std::string countForm;  // "read:  %d", filled with done()
  // The transfer form: its own scale and label (empty: the percent ones),
  // and one step per message so that each link step is its own message.
  std::string scale;
  std::string percentLabel;
  int stepsPerMessage = 512;
};

// Runs job to its end in the modal progress dialog; DID_OK when it ran to its
// end, DID_CANCEL when the user cancelled (the job then stopped and finished).
int runProgressDialog(rud::WindowHandle owner, ProgressJob& job, const ProgressTexts& texts);

// The filled part of the bar: done of total in 49 cells, never past the end;
// an unknown total shows nothing until the end.
int progressBarCells(std::uint32_t done, std::uint32_t total);
inline constexpr int kProgressBarCells = 49;

}  // namespace mivora::app
