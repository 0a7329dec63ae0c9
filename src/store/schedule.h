#pragma once
// Schedule records and repeating appointments: the Schedule type's methods.
#include "store/type_descriptor.h"

namespace mivora::store {

const TypeMethods& scheduleMethods();

}  // namespace mivora::store
