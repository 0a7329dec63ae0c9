// The receive step machine: answer the organizer's hello, then read frames,
// acknowledge each category and record, and hand complete records to the
// installed consumer.
#include "link/link_session.h"

namespace mivora::link {

namespace {

constexpr int kMaxHelloPolls = 1200;
constexpr int kHelloPollMs = 100;
constexpr int kMaxReadPolls = 120;
// After a damaged frame the line must stay quiet this long before "ready" again.
constexpr int kQuietMs = 200;

}  // namespace

LinkResult LinkSession::receiveStep(bool cancelRequested, std::uint32_t& byteCounter, bool& finished) {
  finished = false;
  if (receiveState_ == ReceiveState::Reset) {
    receivePolls_ = 0;
    receiveState_ = ReceiveState::Open;
    return LINK_BUSY;
  }
  if (cancelRequested) receiveState_ = ReceiveState::Cancel;
  // A device that went away ends the transfer at once, instead of the
  // time-outs meant for a silent organizer.
  if (line_.isOpen() && line_.lineLost()) return finishReceive(LINK_RECEIVE_ERROR, finished);

  switch (receiveState_) {
    case ReceiveState::Open: {
      skipCategory_ = false;
      int opened = line_.open(settings_, TransferDirection::Receive);
      if (opened != 0) return finishReceive(static_cast<LinkResult>(opened), finished);
      receiveState_ = ReceiveState::AwaitHello;
      return LINK_BUSY;
    }
    case ReceiveState::AwaitHello:
      if (++receivePolls_ > kMaxHelloPolls) return finishReceive(LINK_NO_RESPONSE, finished);
      if (line_.linkPollByte(kHelloPollMs) == LINK_HELLO_CR && line_.linkPollByte(kHelloPollMs) == LINK_HELLO_LF) {
        line_.linkSendByte(LINK_READY);
        line_.switchOnXonXoff();
        receivePolls_ = 0;
        receiveState_ = ReceiveState::StartRecord;
        return LINK_CONNECTED;
      }
      return LINK_BUSY;

    case ReceiveState::StartRecord:
      codec_->resetRecordBuilder();
      reader_.resetRecord();
      receiveState_ = ReceiveState::Read;
      return LINK_BUSY;

    case ReceiveState::Read: {
      if (++receivePolls_ > kMaxReadPolls) return finishReceive(LINK_RECEIVE_ERROR, finished);
      FrameOutcome outcome = reader_.readFrame(line_, *codec_);
      // A frame cut short by the device going away is no damaged frame.
      if (line_.lineLost()) return finishReceive(LINK_RECEIVE_ERROR, finished);
      switch (outcome) {
        case kFrameDamaged:
          line_.linkSendByte(LINK_RESEND);
          if (line_.drainUntilQuiet(kQuietMs)) return finishReceive(LINK_CANCELLED, finished);
          line_.linkSendByte(LINK_READY);
          receivePolls_ = 0;
          receiveState_ = ReceiveState::StartRecord;
          return LINK_BUSY;
        case kFrameAbandoned:
          return finishReceive(LINK_CANCELLED, finished);
        case kFrameUnknownCategory:
          line_.linkSendByte(LINK_SKIP);
          skipCategory_ = true;
          receiveState_ = ReceiveState::StartRecord;
          return LINK_CATEGORY_REFUSED;
        case kFramePeerRestarted:
          receivePolls_ = 0;
          line_.linkSendByte(LINK_READY);
          receiveState_ = ReceiveState::StartRecord;
          return LINK_BUSY;
        case kFrameRecordComplete: {
          const std::string& text = codec_->recordText();
          byteCounter += static_cast<std::uint32_t>(text.size());
          line_.linkSendByte(LINK_ACK);
          // A refused or empty record is dropped, and the builder starts
          // afresh so that its text cannot pile onto the next one.
          receiveState_ = !skipCategory_ && !text.empty() ? ReceiveState::Store : ReceiveState::StartRecord;
          return LINK_BUSY;
        }
        case kFrameKnownCategory:
          receiveState_ = ReceiveState::Category;
          return LINK_BUSY;
        case kFrameEndOfTransmission:
          line_.linkSendByte(LINK_ACK);
          return finishReceive(LINK_DONE, finished);
        case kFrameTimedOut:
        default:
          return LINK_BUSY;
      }
    }
    case ReceiveState::Store:
      if (callbacks_->consumeRecord(codec_->recordText(), reader_.attributeFlag(), kFrameRecordComplete) != 0) {
        return finishReceive(LINK_STORE_ERROR, finished);
      }
      receivePolls_ = 0;
      receiveState_ = ReceiveState::StartRecord;
      return LINK_BUSY;

    case ReceiveState::Category: {
      int answer = callbacks_->beginCategory(codec_->currentKind());
      receiveState_ = ReceiveState::StartRecord;
      if (answer != kCategoryAccepted) {
        line_.linkSendByte(LINK_SKIP);
        skipCategory_ = true;
        return answer == kCategoryIncompatible ? LINK_CATEGORY_REFUSED : LINK_BUSY;
      }
      line_.linkSendByte(LINK_ACK);
      skipCategory_ = false;
      return LINK_BUSY;
    }
    case ReceiveState::Cancel:
      return finishReceive(LINK_CANCELLED, finished);

    case ReceiveState::Reset:
      break;
  }
  return LINK_BUSY;
}

LinkResult LinkSession::finishReceive(LinkResult result, bool& finished) {
  if (line_.isOpen()) {
    if (result != LINK_DONE && result != LINK_PORT_ERROR) line_.linkSendByte(LINK_ABORT);
    line_.close();
  }
  callbacks_->beginCategory(kReceptionEnded);
  finished = true;
  receiveState_ = ReceiveState::Reset;
  return result;
}

}  // namespace mivora::link
