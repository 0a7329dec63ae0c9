#include "store/store_memory.h"

#include <cstdlib>
#include <cstring>

namespace mivora::store {

namespace {
int failuresPending = 0;
}

void* allocateMemory(std::size_t size) {
  if (failuresPending > 0) {
    --failuresPending;
    return nullptr;
  }
  return std::malloc(size);
}

void freeMemory(void* block) { std::free(block); }

char* allocateText(std::string_view text) {
  auto* block = static_cast<char*>(allocateMemory(textBlockSize(text.size())));
  if (block == nullptr) return nullptr;
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  return block;
}

void restoreMemoryReserve() {}

void failNextAllocations(int n) { failuresPending = n; }

}  // namespace mivora::store
