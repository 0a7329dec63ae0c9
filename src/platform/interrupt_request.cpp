/*
 * Installs noteInterrupt for each signal in kSignals and keeps the old dispositions in previous_
 * at matching indices, so the destructor can restore them. requested() reads the flag the handler
 * sets.
 */
#include "platform/interrupt_request.h"

#include <unistd.h>

#include <iterator>

namespace mivora::platform {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void noteInterrupt(int) { interrupted = 1; }

}  // namespace

InterruptRequest::InterruptRequest() {
  // Cleared so that a signal from an earlier instance does not count.
  interrupted = 0;
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

InterruptRequest::~InterruptRequest() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

bool InterruptRequest::requested() const { return interrupted != 0; }

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace mivora::platform
