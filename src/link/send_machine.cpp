// The send step machine: hello until the organizer is ready, then per
// category one category frame and per record its frames, each answered.
#include "link/frame.h"
#include "link/link_session.h"

namespace mivora::link {

namespace {

// Each hello is followed by up to two 100 ms polls for READY, so 50 attempts give the organizer
// about ten seconds of listening.
constexpr int kMaxHelloAttempts = 50;
constexpr int kReadyPollMs = 100;
constexpr int kReadyPolls = 2;
constexpr int kAckPollMs = 100;
// 1800 unanswered polls of 100 ms, about three minutes, end the wait for a record's answer.
constexpr int kMaxAckPolls = 1800;
// categorySends_ is reset only when the category changes, so category frames resent after a RESEND
// to a record or to the category frame count toward these three.
constexpr int kMaxCategorySends = 3;
constexpr int kCategoryAckPollMs = 50;
constexpr int kCategoryAckPolls = 2;

}  // namespace

void LinkSession::resendAfterQuestion() {
  line_.restartAfterResend();
}

// Does one step per call and returns LINK_BUSY while the transfer goes on; finished turns true
// only through finishSend. The call that finds Reset only clears the counters, so the port opens
// on the next call.
LinkResult LinkSession::sendStep(bool cancelRequested, std::uint32_t& byteCounter, bool& finished) {
  finished = false;
  if (sendState_ == SendState::Reset) {
    helloAttempts_ = 0;
    sendPolls_ = 0;
    categorySends_ = 0;
    sendState_ = SendState::Open;
    return LINK_BUSY;
  }
  // The lost-line check below runs before the switch, so a lost line ends with LINK_SEND_ERROR
  // even when a cancel was asked.
  if (cancelRequested) sendState_ = SendState::Cancel;
  // A device that went away ends the transfer at once, instead of the
  // time-outs meant for a silent organizer.
  if (line_.isOpen() && line_.lineLost()) return finishSend(LINK_SEND_ERROR, finished);

  switch (sendState_) {
    case SendState::Open: {
      lastReply_ = 0;
      int opened = line_.open(settings_, TransferDirection::Send);
      if (opened != 0) return finishSend(static_cast<LinkResult>(opened), finished);
      sendState_ = SendState::Hello;
      return LINK_BUSY;
    }
    case SendState::Hello:
      // helloAttempts_ is cleared only on Reset, so it counts every hello of the connection phase.
      if (++helloAttempts_ > kMaxHelloAttempts) return finishSend(LINK_NO_RESPONSE, finished);
      if (line_.sendHello() != 0) return finishSend(LINK_SEND_ERROR, finished);
      sendPolls_ = 0;
      sendState_ = SendState::AwaitReady;
      return LINK_BUSY;

    case SendState::AwaitReady:
      ++sendPolls_;
      if (line_.linkPollByte(kReadyPollMs) == LINK_READY) {
        line_.switchOnXonXoff();
        sendState_ = SendState::Produce;
      } else if (sendPolls_ >= kReadyPolls) {
        sendState_ = SendState::Hello;
      }
      return LINK_BUSY;

    case SendState::Produce: {
      // lastReply_ carries ACK, SKIP or RESEND from the organizer to the producer; any result
      // other than the three known ones ends the send.
      int produced = callbacks_->produceRecord(record_, lastReply_);
      if (produced == kNothingLeft) return finishSend(LINK_DONE, finished);
      if (produced != kRecordProduced && produced != kFreeFileHeaderProduced) {
        return finishSend(LINK_SEND_ERROR, finished);
      }
      record_.freeFileHeader = produced == kFreeFileHeaderProduced;
      // A category frame goes out only when the wire kind changes: two records of one kind in a
      // row share one category frame.
      if (record_.wireKind == currentCategory_) {
        sendState_ = SendState::StartRecord;
      } else {
        currentCategory_ = record_.wireKind;
        categorySends_ = 0;
        sendState_ = SendState::SendCategory;
      }
      return LINK_BUSY;
    }
    case SendState::StartRecord:
      sendPolls_ = 0;
      // Rewinding makes every send, first or repeated, start at the record's first text byte.
      record_.rewind();
      sendState_ = SendState::SendFrames;
      return LINK_BUSY;

    case SendState::SendFrames: {
      // buildFrames appends, so the buffer is emptied first; one frame group is sent per step, and
      // the wait for an answer starts only after the group holding the end-of-record frame.
      frames_.clear();
      bool more = codec_->buildFrames(record_, frames_);
      if (line_.sendBytes(frames_) != 0) return finishSend(LINK_SEND_ERROR, finished);
      if (!more) sendState_ = SendState::AwaitAck;
      return LINK_BUSY;
    }
    case SendState::AwaitAck: {
      ++sendPolls_;
      int reply = line_.linkPollByte(kAckPollMs);
      switch (reply) {
        case LINK_ACK:
          lastReply_ = LINK_ACK;
          // Progress grows only when the organizer acknowledged, by the record's byteSize.
          byteCounter += record_.byteSize;
          sendState_ = SendState::Produce;
          return LINK_BUSY;
        case LINK_ABORT:
          lastReply_ = LINK_ABORT;
          return finishSend(LINK_CANCELLED, finished);
        case LINK_ERROR:
          lastReply_ = LINK_ERROR;
          return finishSend(LINK_SEND_ERROR, finished);
        case LINK_RESEND:
          lastReply_ = LINK_RESEND;
          resendAfterQuestion();
          // A free file goes again from its header, which the producer
          // gives next; other records after their category frame.
          if (currentCategory_ == kFreeFileKind) {
            // Clearing the category makes the next produced record differ from it, so that record
            // goes with a category frame.
            currentCategory_ = kNoCategory;
            sendState_ = SendState::Produce;
          } else {
            sendState_ = SendState::SendCategory;
          }
          return LINK_BUSY;
        default:
          if (sendPolls_ > kMaxAckPolls) return finishSend(LINK_SEND_ERROR, finished);
          return LINK_BUSY;
      }
    }
    case SendState::SendCategory:
      if (++categorySends_ > kMaxCategorySends) return finishSend(LINK_SEND_ERROR, finished);
      if (line_.sendBytes(categoryFrame(codec_->categoryCode(currentCategory_))) != 0) {
        return finishSend(LINK_SEND_ERROR, finished);
      }
      sendPolls_ = 0;
      sendState_ = SendState::AwaitCategoryAck;
      return LINK_BUSY;

    case SendState::AwaitCategoryAck: {
      ++sendPolls_;
      int reply = line_.linkPollByte(kCategoryAckPollMs);
      switch (reply) {
        case LINK_ACK:
          lastReply_ = LINK_ACK;
          sendState_ = SendState::StartRecord;
          return LINK_BUSY;
        case LINK_SKIP:
          // The producer learns of the refusal from the last reply.
          lastReply_ = LINK_SKIP;
          sendState_ = SendState::Produce;
          // The step reports the refusal to the caller while the transfer goes on with the
          // producer.
          return LINK_CATEGORY_REFUSED;
        case LINK_RESEND:
          lastReply_ = LINK_RESEND;
          resendAfterQuestion();
          sendState_ = SendState::SendCategory;
          return LINK_BUSY;
        // An organizer that gives up here is heard, as it is after a record.
        case LINK_ABORT:
          lastReply_ = LINK_ABORT;
          return finishSend(LINK_CANCELLED, finished);
        case LINK_ERROR:
          lastReply_ = LINK_ERROR;
          return finishSend(LINK_SEND_ERROR, finished);
        default:
          // No answer within two polls counts as accepted.
          if (sendPolls_ >= kCategoryAckPolls) sendState_ = SendState::StartRecord;
          return LINK_BUSY;
      }
    }
    case SendState::Cancel:
      return finishSend(LINK_CANCELLED, finished);

    case SendState::Reset:
      break;
  }
  return LINK_BUSY;
}

// LINK_DONE sends the end-of-transmission frame, while send errors and cancels first drop the
// queued bytes so that ERROR or ABORT does not wait behind them. Setting Reset makes the next
// sendStep start a new transfer.
LinkResult LinkSession::finishSend(LinkResult result, bool& finished) {
  if (line_.isOpen()) {
    switch (result) {
      case LINK_DONE:
        line_.sendBytes(endOfTransmissionFrame());
        break;
      case LINK_SEND_ERROR:
        port_.discardTransmitQueue();
        line_.linkSendByte(LINK_ERROR);
        break;
      case LINK_CANCELLED:
        port_.discardTransmitQueue();
        line_.linkSendByte(LINK_ABORT);
        break;
      default:
        break;
    }
    line_.close();
  }
  finished = true;
  sendState_ = SendState::Reset;
  return result;
}

}  // namespace mivora::link
