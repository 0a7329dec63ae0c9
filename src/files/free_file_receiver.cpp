#include "files/free_file_receiver.h"

#include "format/char_tables.h"

namespace mivora::files {

namespace {

constexpr char kHeaderSeparator = '\t';

}  // namespace

bool FreeFileReceiver::take(std::string_view record, bool marked) {
  if (record.size() == 1 && record[0] == kFreeFileEndRecord) return end();
  std::size_t tab = record.find(kHeaderSeparator);
  // A header is the flag byte (0x01 or 0x02) and a TAB.
  bool header = tab == 1 && static_cast<unsigned char>(record[0]) < 0x20;
  if (header) return begin(record.substr(tab + 1), marked);
  if (!writer_.isOpen()) return true;
  return writer_.writeText(record);
}

bool FreeFileReceiver::begin(std::string_view longName, bool marked) {
  std::string name(longName.substr(0, kLongNameLimit));
  for (char& c : name) {
    if (c == '\t' || c == '\r') c = ' ';
  }
  format::blankUnprintable(name);
  // The organizer sends the header again after a damaged piece of text and
  // goes on from that piece: the file already begun goes on too.
  if (writer_.isOpen() && name == longName_) return true;
  if (writer_.isOpen() && !end()) return false;
  longName_ = name;
  return writer_.create(name, {}, marked, false) == FREE_OK;
}

bool FreeFileReceiver::end() {
  if (!writer_.isOpen()) return true;
  if (!writer_.close()) return false;
  ++filesWritten_;
  return true;
}

void FreeFileReceiver::finish() {
  writer_.abandon();
  longName_.clear();
}

}  // namespace mivora::files
