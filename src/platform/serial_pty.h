#pragma once
// A pseudo-terminal pair standing in for a serial cable: Mivora opens the
// slave by name as its serial device; the organizer simulator (or a test)
// talks on the master.  The pair keeps its own slave descriptor open, or the
// master would see EIO every time Mivora closes the port.
#include <cstdint>
#include <string>
#include <string_view>

namespace mivora::platform {

class SerialPtyPair {
 public:
  SerialPtyPair();
  ~SerialPtyPair();
  SerialPtyPair(const SerialPtyPair&) = delete;
  SerialPtyPair& operator=(const SerialPtyPair&) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  // Why the pair could not be made; empty when ok().
  const std::string& failure() const { return failure_; }
  // The device path Mivora opens.
  const std::string& slavePath() const { return slavePath_; }
  int master() const { return master_; }

  // Writes bytes to the cable, waiting (in poll) while the pty is full;
  // false when the line is gone.
  bool write(std::string_view bytes) const;
  // One byte from the cable within timeoutMs (0: only what is there);
  // -1 when none came, -2 when the line is gone.
  int readByte(int timeoutMs);
  // Bytes already read from the cable but not yet taken.
  bool hasBufferedInput() const { return start_ != end_; }

  // A symbolic link at linkPath naming the slave, removed with the pair.
  bool linkSlaveAt(const std::string& linkPath);

  // Lets go of the pair's own slave descriptor and waits, at most timeoutMs,
  // until the other user of the slave (Mivora) has closed it too, dropping
  // what it still sends.  Closing the master before that would hang the line
  // up and throw away bytes Mivora has not read yet.  True when it closed.
  bool awaitPeerClose(int timeoutMs);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::string failure_;
  std::string linkPath_;
  std::uint8_t buffer_[512] = {};
  int start_ = 0;
  int end_ = 0;
};

}  // namespace mivora::platform
