#include "cpmsrc/viewer/viewer_cache.h"

#include <algorithm>
#include <cstring>

namespace mivora::rud::viewer {

BlockCache::BlockCache(std::vector<std::uint8_t*> slots, std::size_t blockSize)
    : slots_(std::move(slots)), tags_(slots_.size(), -1), blockSize_(blockSize) {}

void BlockCache::setSize(Offset size) {
  size_ = std::max<Offset>(0, size);
  std::fill(tags_.begin(), tags_.end(), -1);
  first_ = 0;
}

std::int64_t BlockCache::lastBlock() const {
  return size_ == 0 ? -1 : (size_ - 1) / static_cast<Offset>(blockSize_);
}

bool BlockCache::held(std::int64_t block) const {
  if (slots_.empty() || block < 0) return false;
  return tags_[static_cast<std::size_t>(block % slotCount())] == block;
}

void BlockCache::store(const std::uint8_t* data, Offset offset) {
  if (slots_.empty() || data == nullptr || offset < 0) return;
  const std::int64_t block = offset / static_cast<Offset>(blockSize_);
  const auto slot = static_cast<std::size_t>(block % slotCount());
  std::memcpy(slots_[slot], data, blockSize_);
  tags_[slot] = block;
}

void BlockCache::refill(std::int64_t block, int direction) {
  const int n = slotCount();
  // Keep going the same way: the block near the start of the cache when
  // moving forward, near its end when moving back, so that the next blocks
  // in that direction come with it; after a turn, centre on the block.
  std::int64_t first = 0;
  if (direction == lastDirection_) {
    first = direction == kForward ? block - 1 : block - n + 2;
  } else {
    first = block - n / 2;
  }
  first = std::clamp<std::int64_t>(first, 0, std::max<std::int64_t>(0, lastBlock() - n + 1));
  lastDirection_ = direction;
  first_ = first;
  busy_ = true;
  if (busyListener_) busyListener_(true);
  std::int64_t firstRead = -1;
  for (std::int64_t b = first; b < first + n && b <= lastBlock(); ++b) {
    if (held(b)) continue;  // a block already held is not read again
    if (firstRead < 0) firstRead = b;
    tags_[static_cast<std::size_t>(b % n)] = -1;
    const Offset offset = b * static_cast<Offset>(blockSize_);
    const Offset expected = std::min<Offset>(static_cast<Offset>(blockSize_), size_ - offset);
    ++requests_;
    const std::int64_t got = request_ ? request_(offset) : -1;
    if (got < expected) {
      // The file is shorter than it was (or cannot be read past here): it
      // now ends where the data ended, and what was held from before may
      // no longer be what the file holds, so only this refill's blocks stay.
      if (got <= 0) tags_[static_cast<std::size_t>(b % n)] = -1;
      size_ = offset + std::max<std::int64_t>(0, got);
      for (std::int64_t& tag : tags_) {
        if (tag < firstRead || tag > b) tag = -1;
      }
      break;
    }
  }
  busy_ = false;
  if (busyListener_) busyListener_(false);
}

const std::uint8_t* BlockCache::ensure(std::int64_t block, int direction) {
  if (block < 0 || block > lastBlock() || busy_) return held(block) ? slots_[static_cast<std::size_t>(block % slotCount())] : nullptr;
  if (!held(block)) refill(block, direction);
  if (!held(block) || block > lastBlock()) return nullptr;
  return slots_[static_cast<std::size_t>(block % slotCount())];
}

void BlockCache::prepareToShow(Offset offset, int direction) {
  if (size_ == 0 || slots_.empty()) return;
  const std::int64_t last = lastBlock();
  const std::int64_t block = std::min(offset / static_cast<Offset>(blockSize_), last);
  const int n = slotCount();
  const bool spareBefore = block == 0 || (block > first_ && held(block - 1));
  const bool spareAfter = block == last || (block < first_ + n - 1 && held(block + 1));
  if (held(block) && spareBefore && spareAfter) return;
  refill(block, direction);
}

std::span<const std::uint8_t> BlockCache::bytesFrom(Offset offset, int direction) {
  if (offset < 0 || offset >= size_) return {};
  const auto bs = static_cast<Offset>(blockSize_);
  const std::uint8_t* data = ensure(offset / bs, direction);
  if (data == nullptr || offset >= size_) return {};
  const Offset inBlock = offset % bs;
  const Offset blockEnd = std::min(size_, offset - inBlock + bs);
  return {data + inBlock, static_cast<std::size_t>(blockEnd - offset)};
}

std::span<const std::uint8_t> BlockCache::bytesBefore(Offset offset, int direction) {
  if (offset <= 0) return {};
  offset = std::min(offset, size_);
  const auto bs = static_cast<Offset>(blockSize_);
  const Offset lastByte = offset - 1;
  const std::uint8_t* data = ensure(lastByte / bs, direction);
  if (data == nullptr) return {};
  offset = std::min(offset, size_);
  if (offset <= lastByte - lastByte % bs) return {};
  return {data, static_cast<std::size_t>(offset - (lastByte - lastByte % bs))};
}

int BlockCache::byteAt(Offset offset, int direction) {
  const std::span<const std::uint8_t> bytes = bytesFrom(offset, direction);
  return bytes.empty() ? -1 : bytes[0];
}

}  // namespace mivora::rud::viewer
