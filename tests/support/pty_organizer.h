#pragma once
// The organizer simulator as the tests run it over a pseudo-terminal: at the
// line's own speed and with waits long enough for a loaded machine.
#include "organizer_sim.h"

namespace mivora::testing {

// options with the role given and the test line settings.
inline rnsim::SimOptions ptyOrganizer(rnsim::OrganizerRole role, rnsim::SimOptions options = {}) {
  options.role = role;
  options.baud = 0;
  options.startWaitMs = 5000;
  options.replyTimeoutMs = 5000;
  return options;
}

// The organizer's side of a transfer the PC sends (true) or receives.
inline rnsim::OrganizerRole roleFacing(bool pcSends) {
  return pcSends ? rnsim::OrganizerRole::Receive : rnsim::OrganizerRole::Send;
}

}  // namespace mivora::testing
