#pragma once
// Ctrl+C for a program without a screen (a command-line transfer): SIGINT
// only notes the request, so that the work in progress can end cleanly (a
// transfer tells the organizer it was cancelled, a file being written is
// removed).  SIGTERM and SIGHUP, the ways a script or a closed terminal end
// a program, are taken the same way.  One instance at a time; the previous
// dispositions come back when it goes away.
#include <csignal>

namespace mivora::platform {

class InterruptRequest {
 public:
  InterruptRequest();
  ~InterruptRequest();
  InterruptRequest(const InterruptRequest&) = delete;
  InterruptRequest& operator=(const InterruptRequest&) = delete;

  // True once SIGINT, SIGTERM or SIGHUP arrived.
  bool requested() const;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[3]{};
};

// Whether the descriptor is a terminal (progress is shown only there).
bool isTerminal(int fd);

}  // namespace mivora::platform
