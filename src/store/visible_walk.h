#pragma once
// Positions among the visible records (getLineAt, getIndexOf, counting).  With
// the ordinary iterators the order index answers at once; Schedule's own
// iterators are walked, from the last position asked for when that is nearer.
#include <cstdint>

#include "store/type_descriptor.h"

namespace mivora::store {

// The n-th visible record (from 0); nullptr when there are fewer.
RecordNode* visibleAt(TypeDescriptor& type, std::uint32_t n);
// The position of a record among the visible ones; false when it is not visible.
bool visibleIndexOf(TypeDescriptor& type, RecordNode* record, std::uint32_t& index);
// The number of visible records that carry every bit of bits.
std::uint32_t countVisible(TypeDescriptor& type, std::uint16_t bits);
// Drops the remembered position (anything may have changed).
void forgetWalkPosition();

}  // namespace mivora::store
