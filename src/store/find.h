#pragma once
// findRecord: the next record, in list order, one of whose fields holds a text.
#include <string>

#include "store/engine.h"
#include "store/type_descriptor.h"

namespace mivora::store {

int findRecord(TypeDescriptor& type, std::string* line, SearchSpec* search);

}  // namespace mivora::store
