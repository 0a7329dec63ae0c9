#pragma once
// Free files arriving from the organizer.  The link's record builder hands
// over whole records of the free-file category: a header record (the flag
// byte, a TAB, the long name; the mark as the record's attribute), the
// file's text in pieces, and a record holding only the byte 0x1A that ends
// the file.  Each file goes into the open data file's free-file folder
// under a new DOS name.
#include <string>
#include <string_view>

#include "files/free_file.h"

namespace mivora::files {

inline constexpr char kFreeFileEndRecord = 0x1A;

class FreeFileReceiver {
 public:
  // Takes one received record; false when the file could not be written
  // (the error pending).  Text that comes without a header is dropped.
  bool take(std::string_view record, bool marked);
  // The transfer is over: a file not ended by its 0x1A record is dropped.
  void finish();
  // The number of files written whole so far.
  int filesWritten() const { return filesWritten_; }

 private:
  bool begin(std::string_view longName, bool marked);
  bool end();

  FreeFileWriter writer_;
  std::string longName_;
  int filesWritten_ = 0;
};

}  // namespace mivora::files
