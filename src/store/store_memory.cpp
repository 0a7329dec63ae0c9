/*
 * Hands the store's allocations to the program's startup allocator, so a failed request, or
 * memoryExhausted, enters its low-memory state; text copies are rounded up to whole 18-byte units.
 */
#include "store/store_memory.h"

#include <cstring>

#include "startup/memory.h"

namespace mivora::store {

void* allocateMemory(std::size_t size) { return startup::allocate(size); }

void freeMemory(void* block) { startup::release(block); }

void memoryExhausted() { startup::lowMemory(true); }

char* allocateText(std::string_view text) {
  // The block holds at least one byte more than the text, which is what leaves room for the
  // terminating NUL written below.
  auto* block = static_cast<char*>(allocateMemory(textBlockSize(text.size())));
  if (block == nullptr) return nullptr;
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  return block;
}

void restoreMemoryReserve() { startup::recoverMemory(); }

}  // namespace mivora::store
