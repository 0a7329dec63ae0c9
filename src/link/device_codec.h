#pragma once
// The organizer's record encoding as the link's step machines use it:
// category codes, frame groups built from outgoing records, and received
// frames put together into record texts.
#include <cstdint>
#include <span>
#include <string>

#include "link/decode_record.h"
#include "link/record_callbacks.h"

namespace mivora::link {

class DeviceRecordCodec final : public DeviceCodec {
 public:
  std::uint16_t categoryCode(int wireKind) const override;
  bool buildFrames(OutgoingRecord& record, std::string& frames) override;
  void resetRecordBuilder() override;
  int addReceivedFrame(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) override;
  const std::string& recordText() const override;
  int currentKind() const override;

  // A new transfer: no category on the wire yet.
  void resetTransfer();
  // The organizer's mark of the record just completed.
  bool recordMarked() const { return assembler_.marked(); }

 private:
  RecordAssembler assembler_;
};

}  // namespace mivora::link
