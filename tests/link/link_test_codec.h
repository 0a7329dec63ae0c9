#pragma once
// Test stand-ins for the record side of the link: records as plain texts
// that travel as text frames only, categories by a small table, and a
// producer/consumer over vectors.  They let the step machines be tested
// without the device record encoding.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "link/frame.h"
#include "link/record_callbacks.h"

namespace mivora::link::testing {

struct WireRecord {
  int kind = 0;
  std::string text;
  bool marked = false;
  bool operator==(const WireRecord&) const = default;
};

inline constexpr std::pair<int, std::uint16_t> kTestCategories[] = {
    {0, 0x9000}, {1, 0xC000}, {2, 0xA000}, {3, 0xB000}, {4, 0x8000}, {5, 0x9100}, {6, 0xC100}, {7, 0xB100}, {8, 0xA100}};

class PlainCodec final : public DeviceCodec {
 public:
  std::uint16_t categoryCode(int wireKind) const override {
    for (auto [kind, code] : kTestCategories) {
      if (kind == wireKind) return code;
    }
    return 0;
  }

  // One text frame per call: at most 128 characters, ending early after a
  // TAB (sent as LF) or CR.
  bool buildFrames(OutgoingRecord& record, std::string& frames) override {
    std::string piece;
    const std::string& text = record.text;
    while (record.cursor < text.size() && piece.size() < 128) {
      char c = text[record.cursor++];
      if (c == '\t' || c == '\r') {
        piece += c == '\t' ? '\n' : '\r';
        break;
      }
      piece += c;
    }
    if (piece.size() == 128 && record.cursor < text.size() && (text[record.cursor] == '\t' || text[record.cursor] == '\r')) {
      piece += text[record.cursor++] == '\t' ? '\n' : '\r';
    }
    if (!piece.empty()) {
      appendFrame(frames, FRAME_DATA, static_cast<std::uint16_t>(kAddressTextBase + record.textBytesSent), piece);
      record.textBytesSent += piece.size();
    }
    if (record.cursor < text.size()) return true;
    frames += endOfRecordFrame(record.attributeFlag);
    return false;
  }

  void resetRecordBuilder() override {
    text_.clear();
    ++resets;
  }

  int addReceivedFrame(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) override {
    if (type == FRAME_CATEGORY) {
      text_.clear();
      kind_ = kNoCategory;
      if (data.size() < 2) return kFrameUnknownCategory;
      std::uint16_t code = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
      for (auto [kind, known] : kTestCategories) {
        if (known == code) kind_ = kind;
      }
      return kind_ == kNoCategory ? kFrameUnknownCategory : kFrameKnownCategory;
    }
    if (type == FRAME_DATA && kind_ != kNoCategory) {
      (void)address;
      for (std::uint8_t b : data) text_ += b == '\n' ? '\t' : static_cast<char>(b);
    }
    return type == FRAME_END_OF_RECORD ? kFrameRecordComplete : kFrameTaken;
  }

  const std::string& recordText() const override { return text_; }
  int currentKind() const override { return kind_; }

  int resets = 0;

 private:
  std::string text_;
  int kind_ = kNoCategory;
};

// Sends records in the order given; a "$" makes it pass over the rest of
// the refused kind.  Received records are kept in order.
class ListRecords final : public RecordCallbacks {
 public:
  explicit ListRecords(std::vector<WireRecord> toSend = {}) : toSend_(std::move(toSend)) {}

  int produceRecord(OutgoingRecord& record, std::uint8_t lastReply) override {
    if (lastReply == LINK_SKIP && next_ > 0) {
      int refused = toSend_[next_ - 1].kind;
      while (next_ < toSend_.size() && toSend_[next_].kind == refused) ++next_;
    }
    if (next_ >= toSend_.size()) return kNothingLeft;
    const WireRecord& r = toSend_[next_++];
    record.text = r.text;
    record.attributeFlag = r.marked;
    record.wireKind = r.kind;
    record.byteSize = static_cast<std::uint32_t>(r.text.size());
    ++produced;
    return kRecordProduced;
  }

  int consumeRecord(const std::string& text, bool attributeFlag, int frameResult) override {
    (void)frameResult;
    if (refuseStore) return 1;
    received.push_back({kind_, text, attributeFlag});
    return 0;
  }

  int beginCategory(int wireKind) override {
    categoriesBegun.push_back(wireKind);
    if (wireKind == kReceptionEnded) return kCategoryAccepted;
    kind_ = wireKind;
    for (int refused : refuseKinds) {
      if (refused == wireKind) return refusalAnswer;
    }
    return kCategoryAccepted;
  }

  std::vector<WireRecord> received;
  std::vector<int> categoriesBegun;
  std::vector<int> refuseKinds;
  int refusalAnswer = kCategoryIncompatible;
  bool refuseStore = false;
  int produced = 0;

 private:
  std::vector<WireRecord> toSend_;
  std::size_t next_ = 0;
  int kind_ = kNoCategory;
};

}  // namespace mivora::link::testing
