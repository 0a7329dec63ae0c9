#pragma once
// The per-type record filter: up to four criteria and a set of required flag
// bits; records that pass carry REC_PASSES_FILTER.
#include <cstdint>

#include "store/engine.h"
#include "store/type_descriptor.h"

namespace mivora::store {

// Frees the criterion texts and forgets the criteria and required flags.
void clearCriteria(FilterSettings& filter);
// Recomputes the filter bit of every record of the type.
void reevaluateFilter(TypeDescriptor& type);
// filterOp (op 15) on the current type, or on every type for the sub-ops that
// say so; the result of sub-op 0 is the filter-on flag.
int filterOp(TypeDescriptor& current, std::uint16_t subOp, SearchSpec* search);

}  // namespace mivora::store
