#pragma once
// The viewer's window on a file: a fixed number of blocks, block b of the
// file in slot b mod n, refilled around the place being shown whenever that
// place comes near the edge of what is held.  Blocks are asked for through a
// request function (the viewer sends MSG_VIEW_READBLOCK to its source) and
// arrive through store().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace mivora::rud::viewer {

using Offset = std::int64_t;

inline constexpr int kForward = 1;
inline constexpr int kBackward = -1;

class BlockCache {
 public:
  // Asks for the block at offset; answers the number of bytes delivered
  // (through store, before it returns), -1 when the read failed.
  using Request = std::function<std::int64_t(Offset offset)>;
  // Called when a refill starts and when it ends (the title shows it).
  using BusyListener = std::function<void(bool busy)>;

  BlockCache() = default;
  BlockCache(std::vector<std::uint8_t*> slots, std::size_t blockSize);

  void setRequest(Request request) { request_ = std::move(request); }
  void setBusyListener(BusyListener listener) { busyListener_ = std::move(listener); }

  // The size the source reported; every block held is forgotten.
  void setSize(Offset size);
  Offset size() const { return size_; }
  std::size_t blockSize() const { return blockSize_; }
  int slotCount() const { return static_cast<int>(slots_.size()); }
  std::int64_t firstBlock() const { return first_; }
  bool busy() const { return busy_; }
  // Blocks asked for since the start (tests and benchmarks read it).
  std::int64_t requests() const { return requests_; }

  // MSG_VIEW_BLOCK: the block at offset (a multiple of the block size).
  void store(const std::uint8_t* data, Offset offset);

  // Before the place at offset is shown: refills when its block is not
  // held with a block to spare on either side (at the ends of the file
  // there is nothing to spare).  direction is the movement that led there.
  void prepareToShow(Offset offset, int direction);

  // The bytes held from offset to the end of its block (never past the end
  // of the file), refilling when the block is not held; empty beyond the
  // end or when the block cannot be read.
  std::span<const std::uint8_t> bytesFrom(Offset offset, int direction);
  // The bytes held from the start of offset's block up to offset
  // (exclusive), for scanning backwards.
  std::span<const std::uint8_t> bytesBefore(Offset offset, int direction);
  // One byte, -1 beyond the end.
  int byteAt(Offset offset, int direction);

 private:
  bool held(std::int64_t block) const;
  std::int64_t lastBlock() const;
  const std::uint8_t* ensure(std::int64_t block, int direction);
  void refill(std::int64_t block, int direction);

  std::vector<std::uint8_t*> slots_;
  std::vector<std::int64_t> tags_;  // the block each slot holds, -1 none
  std::size_t blockSize_ = 0;
  Offset size_ = 0;
  std::int64_t first_ = 0;
  int lastDirection_ = kForward;
  bool busy_ = false;
  std::int64_t requests_ = 0;
  Request request_;
  BusyListener busyListener_;
};

}  // namespace mivora::rud::viewer
