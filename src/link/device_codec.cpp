/*
 * Adapts RecordAssembler and the frame encoder to the DeviceCodec interface. Outgoing records are
 * cut into frame groups by nextFrameGroup and written with appendFrame. Received frames are routed
 * by their type to the assembler. After kFrameRecordComplete, the caller reads the assembler's
 * text and category.
 */
#include "link/device_codec.h"

#include <string_view>
#include <vector>

#include "link/device_categories.h"
#include "link/encode_frames.h"
#include "link/frame.h"

namespace mivora::link {

namespace {

constexpr std::size_t kCategoryCodeBytes = 2;

}  // namespace

std::uint16_t DeviceRecordCodec::categoryCode(int wireKind) const {
  const DeviceCategory* category = categoryOfKind(static_cast<std::uint8_t>(wireKind));
  // A kind with no category gives 0.
  return category != nullptr ? category->code : 0;
}

bool DeviceRecordCodec::buildFrames(OutgoingRecord& record, std::string& frames) {
  std::vector<FieldFrame> group;
  // One call writes one group, and more tells the caller whether the record has further groups to
  // send.
  bool more = nextFrameGroup(record, group);
  for (const FieldFrame& frame : group) {
    // Every frame that is not a data frame is written as an end-of-record frame.
    std::uint8_t type = frame.kind == FieldFrame::Kind::Data ? FRAME_DATA : FRAME_END_OF_RECORD;
    appendFrame(frames, type, frame.address, std::string_view(frame.data));
  }
  return more;
}

void DeviceRecordCodec::resetRecordBuilder() { assembler_.resetRecord(); }

int DeviceRecordCodec::addReceivedFrame(std::uint8_t type, std::uint16_t address,
                                        std::span<const std::uint8_t> data) {
  std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  switch (type) {
    case FRAME_CATEGORY: {
      // A category frame too short for its two-byte code still resets the assembler. The code 0
      // matches no category, so no category is current afterwards.
      if (data.size() < kCategoryCodeBytes) {
        assembler_.beginCategory(0);
        return kFrameUnknownCategory;
      }
      // The code is big-endian: bytes B0 00 give 0xB000, the appointment category.
      auto code = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
      return assembler_.beginCategory(code) ? kFrameKnownCategory : kFrameUnknownCategory;
    }
    case FRAME_END_OF_RECORD:
      assembler_.endRecord(address);
      // A completed record is answered even after an unknown category, and the callbacks then
      // check the kind themselves.
      return kFrameRecordComplete;
    case FRAME_DATA:
      assembler_.addData(address, bytes);
      return kFrameTaken;
    default:
      return kFrameTaken;  // frames of other types carry nothing for a record
  }
}

const std::string& DeviceRecordCodec::recordText() const { return assembler_.text(); }

int DeviceRecordCodec::currentKind() const {
  const DeviceCategory* category = assembler_.category();
  return category != nullptr ? category->kind : kNoCategory;
}

void DeviceRecordCodec::resetTransfer() { assembler_.resetTransfer(); }

}  // namespace mivora::link
