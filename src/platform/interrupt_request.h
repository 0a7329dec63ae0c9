#pragma once
// Ctrl+C for a program without a screen (a command-line transfer): SIGINT
// only notes the request, so that the work in progress can end cleanly (a
// transfer tells the organizer it was cancelled).  One instance at a time;
// the previous disposition comes back when it goes away.
#include <csignal>

namespace mivora::platform {

class InterruptRequest {
 public:
  InterruptRequest();
  ~InterruptRequest();
  InterruptRequest(const InterruptRequest&) = delete;
  InterruptRequest& operator=(const InterruptRequest&) = delete;

  // True once SIGINT arrived.
  bool requested() const;

 private:
  struct sigaction previous_{};
};

// Whether the descriptor is a terminal (progress is shown only there).
bool isTerminal(int fd);

}  // namespace mivora::platform
