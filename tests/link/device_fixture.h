#pragma once
// A store, a model and an organizer that keeps what it is sent: records go
// out through the store-backed callbacks, travel as frame texts, and come
// back through the record builder and the callbacks into the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "link/conversion_fields.h"
#include "link/device_categories.h"
#include "link/device_codec.h"
#include "link/device_store_callbacks.h"
#include "link/device_transfer.h"
#include "link/frame.h"
#include "settings/options.h"
#include "store/store_fixture.h"

namespace mivora::link::testing {

// Model rows.
inline constexpr int kRn110 = 0;   // "jkl", no multi-day, no cards
inline constexpr int kRn310 = 3;   // cards, nothing repeated
inline constexpr int kRn530 = 9;   // cards, multi-day
inline constexpr int kRnX1 = 10;   // everything, forward schedule order
inline constexpr int kRn420 = 12;  // cards, multi-day, no DATA IN/OUT phrase

struct SentRecord {
  int answer = 0;  // kRecordProduced or kFreeFileHeaderProduced
  OutgoingRecord record;

  int kind() const { return record.wireKind; }
  const std::string& text() const { return record.text; }
};

// The organizer's replies to each record produced: "#" unless a test says
// otherwise.
using ReplyFor = std::function<std::uint8_t(const SentRecord&)>;

class DeviceStoreTest : public store::testing::StoreTest {
 protected:
  void useModel(int model) {
    model_ = model;
    settings::optSet(settings::OPT_MODEL, static_cast<std::uint16_t>(model));
  }

  // Adds text to type; marked sets the organizer's mark.
  std::string addTo(std::uint16_t type, const std::string& text, bool marked = false) {
    store::selectType(type);
    std::string line = add(text);
    if (marked) store::setRecordFlags(line, store::REC_MARKED, store::REC_MARKED);
    return line;
  }

  // Everything the store-backed producer sends, replying with reply.
  std::vector<SentRecord> sendAll(const ReplyFor& reply = {}) {
    TransferState state;
    DeviceRecordCodec codec;
    StoreRecordCallbacks callbacks(state, codec, model_);
    std::vector<SentRecord> sent;
    std::uint8_t lastReply = LINK_ACK;
    while (true) {
      SentRecord next;
      next.answer = callbacks.produceRecord(next.record, lastReply);
      if (next.answer == kNothingLeft) break;
      sent.push_back(next);
      lastReply = reply ? reply(next) : LINK_ACK;
      if (sent.size() > 10000) ADD_FAILURE() << "the producer does not end";
      if (sent.size() > 10000) break;
    }
    recordsSent_ = state.recordsDone;
    return sent;
  }

  // Feeds the records to the receiving side as frame texts, a category frame
  // whenever the kind changes.  Answers the first non-zero consumeRecord
  // answer, or 0.
  int receiveAll(const std::vector<SentRecord>& records, TransferState& state) {
    DeviceRecordCodec codec;
    StoreRecordCallbacks callbacks(state, codec, model_);
    return feedRecords(records, codec, callbacks);
  }

  // Feeds records to any receiving callbacks as receiveAll does.
  int feedRecords(const std::vector<SentRecord>& records, DeviceRecordCodec& codec, RecordCallbacks& callbacks) {
    int kind = kNoCategory;
    bool skipping = false;
    for (const SentRecord& sent : records) {
      if (sent.kind() != kind) {
        kind = sent.kind();
        std::uint16_t code = codec.categoryCode(kind);
        std::uint8_t bytes[2] = {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF)};
        EXPECT_EQ(codec.addReceivedFrame(FRAME_CATEGORY, 0, bytes), kFrameKnownCategory);
        skipping = callbacks.beginCategory(kind) != kCategoryAccepted;
        categoryAnswers_.push_back(!skipping);
      }
      std::string frames;
      OutgoingRecord record = sent.record;
      record.rewind();
      while (codec.buildFrames(record, frames)) {
      }
      codec.resetRecordBuilder();
      bool marked = false;
      for (std::size_t at = 0; at < frames.size();) {
        std::size_t next = frames.find(':', at + 1);
        std::string_view text = std::string_view(frames).substr(at, next == std::string::npos ? std::string::npos : next - at);
        std::optional<LinkFrame> frame = decodeFrame(text, kMaxSentFrameCount);
        EXPECT_TRUE(frame.has_value()) << text;
        if (!frame) return -1;
        if (frame->type == FRAME_END_OF_RECORD) marked = frame->address == kAddressMarkedRecord;
        codec.addReceivedFrame(frame->type, frame->address, frame->data);
        at = next == std::string::npos ? frames.size() : next;
      }
      if (skipping || codec.recordText().empty()) continue;
      int answer = callbacks.consumeRecord(codec.recordText(), marked, kFrameRecordComplete);
      if (answer != 0) return answer;
    }
    callbacks.beginCategory(kReceptionEnded);
    return 0;
  }

  // The records of a type as the data file would hold them (repeating
  // appointments by their definitions), each with its mark, in a form that
  // leaves out what carries no information (trailing empty fields, an empty
  // repeat code, an empty alarm city).
  std::vector<std::string> contents(std::uint16_t type) {
    store::selectType(type);
    std::uint16_t mode = store::viewMode();
    if (type == store::TYPE_SCHEDULE) store::setViewMode(mode | store::VIEW_DEFINITIONS);
    std::vector<std::string> texts;
    std::string line = store::nullLine();
    std::string text;
    while (store::nextRecord(line, &text) == store::ST_OK) {
      std::vector<std::string> fields = splitText(text);
      if (type == store::TYPE_SCHEDULE) {
        fields.resize(std::max<std::size_t>(fields.size(), store::SCHED_ALARM_CITY + 1));
        if (fields[store::SCHED_REPEAT_CODE].empty()) fields[store::SCHED_REPEAT_CODE] = "a";
        if (fields[store::SCHED_ALARM_CITY] == "0000") fields[store::SCHED_ALARM_CITY].clear();
      }
      while (fields.size() > 1 && fields.back().empty()) fields.pop_back();
      std::string normal = joinFields(fields, 0, fields.size());
      if (flagsOf(line) & store::REC_MARKED) normal += " [marked]";
      texts.push_back(normal);
    }
    store::setViewMode(mode);
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  int model_ = kRnX1;
  std::uint32_t recordsSent_ = 0;
  std::vector<bool> categoryAnswers_;
};

}  // namespace mivora::link::testing
