#pragma once
// Free files arriving from the organizer.  The link's record builder hands
// over whole records of the free-file category: a header record (the flag
// byte, a TAB, the long name; the mark as the record's attribute), the
// file's text in pieces, and a record holding only the byte 0x1A that ends
// the file.  Each file goes into a free-file folder under a new DOS name.
//
// After a damaged piece of text the organizer sends the free-file category
// again, then either the file's header again and the piece, or the piece
// alone: both continue the file being received.  A file cut off (by another
// category, a header of another file, or the end of the reception) is not
// kept, and its name is remembered so that the user can be told.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/free_file.h"

namespace mivora::files {

inline constexpr char kFreeFileEndRecord = 0x1A;
// Stands for a file whose header never arrived, in incompleteFiles().
inline constexpr std::string_view kUnnamedFreeFile = "(without its name)";

class FreeFileReceiver {
 public:
  // Files go into directory ("" for the open data file's folder).
  explicit FreeFileReceiver(std::string directory = {}) : directory_(std::move(directory)) {}
  FreeFileReceiver(const FreeFileReceiver&) = delete;
  FreeFileReceiver& operator=(const FreeFileReceiver&) = delete;

  // With on, a file whose long name and text a file of the folder already
  // has is not kept (the receive's Remove Duplicates).
  void dropDuplicates(bool on) { dropDuplicates_ = on; }

  // Takes one received record; false when the file could not be written
  // (the error pending; the file is dropped).
  bool take(std::string_view record, bool marked);
  // A category frame arrived.  The free-file category again is the
  // organizer's repeat after a damaged piece and keeps the open file; any
  // other category cuts it off.
  void categoryBegins(bool freeFiles);
  // The reception is over: a file not ended by its 0x1A record is dropped,
  // and noted unless noteCutOff is false (the whole reception is thrown away).
  void finish(bool noteCutOff = true);

  // The file the last take() completed, once: its long name, DOS name, path
  // and mark.
  struct Completed {
    std::string longName;
    std::string dosName;
    std::string path;
    bool marked = false;
  };
  std::optional<Completed> takeCompleted();

  // The number of files written whole so far, and of those not kept as
  // duplicates.
  int filesWritten() const { return filesWritten_; }
  int duplicatesDropped() const { return duplicatesDropped_; }
  // The long names of the files that did not arrive whole and were not kept.
  const std::vector<std::string>& incompleteFiles() const { return incomplete_; }
  // Leaves the warning that names them pending and forgets them; false when
  // there are none.
  bool reportIncomplete();

 private:
  bool begin(std::string_view longName, bool marked);
  bool end();
  void cutOff();
  bool folderHoldsSameFile() const;

  std::string directory_;
  FreeFileWriter writer_;
  std::string longName_;
  bool marked_ = false;
  bool strayNoted_ = false;
  int filesWritten_ = 0;
  bool dropDuplicates_ = false;
  // The text written so far as it stands in the file (line ends LF), kept
  // only while duplicates are dropped.
  std::string text_;
  int duplicatesDropped_ = 0;
  std::optional<Completed> completed_;
  std::vector<std::string> incomplete_;
};

}  // namespace mivora::files
