#pragma once
// Data files written and read back around the disk-file record callbacks:
// records produced from a file, fed as frames into a receiving side, and the
// lines of the file a reception wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "link/device_fixture.h"
#include "link/disk_file_callbacks.h"
#include "support/temp_dir.h"

namespace mivora::link::testing {

struct FileLine {
  std::uint8_t type = 0;
  std::uint8_t attributes = 0;
  std::string text;
};

class DiskFileTest : public DeviceStoreTest {
 protected:
  // Writes a data file of lines; answers its path.
  std::string writeDataFile(const std::string& name, const std::vector<FileLine>& lines) {
    std::string path = dir_.file(name);
    auto file = files::DataFile::create(path, "test");
    EXPECT_NE(file, nullptr);
    if (!file) return path;
    for (const FileLine& line : lines) file->writeRecordLine(line.text, line.type, line.attributes);
    EXPECT_TRUE(file->close());
    return path;
  }

  // What the disk-file producer sends from path, replying with reply.
  std::vector<SentRecord> sendFromFile(const std::string& path, const ReplyFor& reply = {},
                                       TransferState* stateOut = nullptr) {
    TransferState state;
    DiskFileSendCallbacks callbacks(state, model_);
    EXPECT_TRUE(callbacks.open(path)) << path;
    std::vector<SentRecord> sent;
    std::uint8_t lastReply = LINK_ACK;
    while (true) {
      SentRecord next;
      next.answer = callbacks.produceRecord(next.record, lastReply);
      if (next.answer != kRecordProduced && next.answer != kFreeFileHeaderProduced) break;
      sent.push_back(next);
      lastReply = reply ? reply(next) : LINK_ACK;
      if (sent.size() > 10000) {
        ADD_FAILURE() << "the producer does not end";
        break;
      }
    }
    if (stateOut != nullptr) *stateOut = state;
    return sent;
  }

  // Feeds records into a new data file at path; keep decides how it ends.
  // Answers the first non-zero consumeRecord answer, or 0.
  int receiveIntoFile(const std::vector<SentRecord>& records, const std::string& path, bool keep = true,
                      TransferState* stateOut = nullptr) {
    TransferState state;
    DeviceRecordCodec codec;
    DiskFileReceiveCallbacks callbacks(state, codec, model_);
    EXPECT_TRUE(callbacks.create(path, "received"));
    int answer = feedRecords(records, codec, callbacks);
    EXPECT_EQ(callbacks.finish(keep && answer == 0), keep && answer == 0);
    if (stateOut != nullptr) *stateOut = state;
    return answer;
  }

  // The record lines of a data file as "TT AA text", in file order.
  std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    auto file = files::DataFile::open(path);
    if (!file) return lines;
    files::RecordLine line;
    while (file->readRecordLine(line) != files::LINE_END) {
      char head[8];
      std::snprintf(head, sizeof head, "%02X %02X ", line.typeNumber, line.attributes);
      lines.push_back(head + line.text);
    }
    return lines;
  }

  static std::vector<std::string> sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  // The (kind, text, mark) of each record sent, sorted, for comparing two producers.
  static std::vector<std::string> sentSummary(const std::vector<SentRecord>& records) {
    std::vector<std::string> out;
    for (const SentRecord& r : records)
      out.push_back(std::to_string(r.kind()) + (r.record.attributeFlag ? " M " : " - ") + r.text());
    return sorted(out);
  }

  ::mivora::testing::TempDir dir_;
};

// Record types and the mark as data file lines write them.
inline constexpr std::uint8_t kPhone = 0x00, kCard = 0x01, kMemo = 0x02, kSchedule = 0x03, kCalendar = 0x04,
                              kToDo = 0x06, kFreeFile = 0x07;
inline constexpr std::uint8_t kMarked = 0x01;

// A Schedule record's text from its fields.
inline std::string appointment(std::string_view date, std::string_view start, std::string_view alarm,
                               std::string_view description, std::string_view end = "", std::string_view code = "a",
                               std::string_view repeatStart = "", std::string_view city = "0000") {
  return store::testing::fields({date, start, "", alarm, description, end, code, repeatStart, city});
}

}  // namespace mivora::link::testing
