#pragma once
// Where the store takes its memory from: the program's allocation wrappers.
// Every node, record text and filter text goes through here, so that a failed
// allocation enters the low-memory state and the store can answer "no memory"
// before it changes anything.
#include <cstddef>
#include <string_view>

namespace mivora::store {

// Record and filter texts are kept in blocks of whole 18-byte units.
inline constexpr std::size_t kTextUnit = 18;
constexpr std::size_t textBlockSize(std::size_t length) { return (length + 1 + kTextUnit - 1) / kTextUnit * kTextUnit; }

// nullptr when memory is short (the low-memory state has been entered).
void* allocateMemory(std::size_t size);
void freeMemory(void* block);

// Memory the store keeps outside these blocks (its tables) ran out: enters
// the low-memory state as a failed allocation does.
void memoryExhausted();

// A NUL-terminated copy of text in a block of textBlockSize(text.size()).
char* allocateText(std::string_view text);

// After every record was freed: leave the low-memory state when memory allows.
void restoreMemoryReserve();

}  // namespace mivora::store
