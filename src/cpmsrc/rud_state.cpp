/*
 * Holds the single RudState instance and resets it to default values.
 */
#include "cpmsrc/rud_state.h"

namespace mivora::rud::detail {

namespace {
RudState theState;
}  // namespace

RudState& state() { return theState; }

void resetState() { theState = RudState{}; }

}  // namespace mivora::rud::detail
