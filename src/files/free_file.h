#pragma once
// Free files: the organizer's free-form text documents.  On the PC each one
// is a text file in a folder that belongs to the open data file (the data
// file's name with ".FRF" in place of its extension); the Free File records
// of the store mirror that folder and are rebuilt by scanning it.
//
// A free file's first line is its header, "Name: <long name> Marked: Y|N";
// the rest is its text.  On disk lines end with LF (CR LF is read too); in
// memory and on the organizer line breaks are CR.  A file without a header is
// accepted: its own name serves as the long name and all of it is text.
//
// Errors go to the pending-error slot (startup/errors.h) and are reported by
// the command that started the work.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace mivora::files {

inline constexpr std::string_view kFreeFileExtension = ".FRF";
// The folder's name when the data file has no name yet.
inline constexpr std::string_view kUntitledFreeFileBase = "MIV__TMP";
inline constexpr std::string_view kDefaultDosName = "FREEFILE.TXT";
inline constexpr std::string_view kNameLabel = "Name:";
inline constexpr std::string_view kMarkedLabel = "Marked:";

inline constexpr std::size_t kLongNameLimit = 39;
inline constexpr std::size_t kDosBaseLimit = 8;
inline constexpr std::size_t kDosExtensionLimit = 3;
inline constexpr std::size_t kDosNameLimit = kDosBaseLimit + 1 + kDosExtensionLimit;
inline constexpr std::size_t kHeaderLineLimit = 79;
// Counter values tried after the plain name before giving up.
inline constexpr int kUniqueNameTries = 32766;
inline constexpr std::size_t kCopyBlockSize = 512;

// Results of createFreeFile / openFreeFile.
enum FreeFileStatus : int {
  FREE_OK = 1,
  FREE_NAME_EXHAUSTED = 2,
  FREE_NO_HEADER = 3,  // opened; the long name is the file's own name
  FREE_ERROR = 5,
  FREE_MISSING = 6,
};

// ---- The folder ----------------------------------------------------------

// The free-file folder of dataFile, with a trailing "/": its extension
// replaced by ".FRF" (a lower-case folder of that name copied from DOS media
// is used when it exists).  An empty name stands for the current folder's
// "MIV__TMP.FRF/".
std::string freeFileDirectoryFor(const std::string& dataFile);

// The folder of the open data file: built on first use and again after
// useFreeFileDirectoryOf names another data file.
const std::string& freeFileDirectory();
// The open data file is now dataFile ("" when it has no name).
void useFreeFileDirectoryOf(const std::string& dataFile);
// The data file named last ("" when it has no name).
const std::string& freeFileDataFile();
// Forgets the folder (new store, exit); the next use builds it again.
void resetFreeFileState();

// Creates directory when it is missing.  Errors: 160 (cannot be made, or the
// path is too long), 136 (read-only file system).
bool ensureFreeFileDirectory(const std::string& directory);

// Whether dataFile has free-file data (its folder exists).
bool hasFreeFileData(const std::string& dataFile);

// ---- Names ---------------------------------------------------------------

// The DOS 8.3 name a long name gives, before it is made unique.
std::string dosNameFromLongName(std::string_view longName);
// name, or name with a counter at the end of its base part (REPORT0.TXT,
// REPORT1.TXT, ... LONGNA10.TXT) when taken() says the name is in use.
// Empty after kUniqueNameTries counters, with 159 pending.
std::string uniqueDosName(std::string_view name, const std::function<bool(std::string_view)>& taken);
// A name for longName that no file in directory has (letter case ignored,
// as DOS names are).  Empty with 159 pending when none is found.
std::string dosNameFor(std::string_view longName, const std::string& directory);
// name in upper case: DOS names compared as DOS compares them.
std::string dosNameKey(std::string_view name);
// Whether name can stand for a file inside a folder (no folder separators,
// not "." or ".."): names from data files are checked before use.
bool isPlainFileName(std::string_view name);

// ---- The header ----------------------------------------------------------

struct FreeFileHeader {
  bool found = false;  // the line holds "Name:"
  std::string longName;
  bool marked = false;
};
// Reads a first line as the header rule has it.
FreeFileHeader parseHeaderLine(std::string_view line);
// "Name: <long name> Marked: Y|N" and a line feed; the name cut to 39 characters.
std::string headerLine(std::string_view longName, bool marked);

// ---- Writing and reading one free file ------------------------------------

// A free file being written.  The file appears under its name only when
// close() succeeds; a writer dropped before that leaves nothing behind (and
// an existing file that was to be replaced stays as it was).
class FreeFileWriter {
 public:
  // createFreeFile: the header line is written and the file stays open for
  // the text.  An empty dosName takes the name dosNameFor gives; a dosName
  // that is taken is made unique unless replace is set.  FREE_OK,
  // FREE_NAME_EXHAUSTED or FREE_ERROR.  directory defaults to freeFileDirectory().
  int create(std::string_view longName, std::string_view dosName, bool marked, bool replace,
             const std::string& directory = {});
  // writeFreeText: text whose line breaks are CR; they become LF.
  bool writeText(std::string_view text);
  // Bytes as they are, only CR LF becoming LF (a copied text file).
  bool writeBytes(std::string_view bytes);
  // Puts the file in place; false with the error pending.
  bool close();
  // Drops the partly written file.
  void abandon();

  bool isOpen() { return replacement_.file().isOpen(); }
  const std::string& dosName() const { return dosName_; }
  const std::string& path() const { return path_; }

 private:
  bool put(std::string_view bytes);

  platform::ReplacementFile replacement_;
  std::string dosName_;
  std::string path_;
  bool pendingCr_ = false;
};

// A free file being read.
class FreeFileReader {
 public:
  // openFreeFile: reads the header and stands after it.  FREE_OK,
  // FREE_NO_HEADER (long name = DOS name, positioned at the start),
  // FREE_ERROR, FREE_MISSING (105 pending).
  int open(std::string_view dosName, const std::string& directory = {});
  // readFreeText: up to size characters of text, line ends (LF or CR LF)
  // as CR, TABs as blanks, characters the organizer cannot show as blanks.
  // Fewer at the end; check error() after a short read.
  std::string readText(std::size_t size);
  // Up to size bytes as they are, only CR LF becoming LF (export).
  std::string readBytes(std::size_t size);
  bool atEnd();
  bool error() const { return file_.error(); }
  // Where the next read starts, and going back there (a block sent again).
  long position();
  bool seek(long position);
  void close();

  const std::string& longName() const { return longName_; }
  bool marked() const { return marked_; }
  const std::string& path() const { return path_; }

 private:
  int nextByte();

  platform::File file_;
  std::string longName_;
  std::string path_;
  bool marked_ = false;
};

// ---- The store's Free File records ---------------------------------------

// Rebuilds the Free File records from the folder (models with free files
// only): one record per file, "long name TAB DOS name TAB size TAB date",
// marked files with attribute bit 0x0001.  Reports pending errors, then
// calls the refresh hook.  False when the folder could not be read whole.
bool scanFreeFiles();
// Called at the end of a scan: the active view rebuilds its list.
void setFreeFileRefreshHook(std::function<void()> hook);

// Whether a Free File record has longName as its long name (first 39
// characters, letter case and accents ignored): the Free File Name dialog
// asks before it makes a second one.
bool freeFileLongNameTaken(std::string_view longName);

// The next DOS name in the folder (restart begins again); nothing at the end.
std::optional<std::string> nextFreeFile(bool restart);

// ---- Operations on files ---------------------------------------------------

// Makes a free file named longName holding a copy of source's text; the
// partly written file is dropped on any error.  The new DOS name on success.
std::optional<std::string> importFreeFile(const std::string& source, std::string_view longName);
// Writes the free file's text (without the header) to destination, replacing
// it only once written whole.  137 when the disk is full.
bool exportFreeFile(std::string_view dosName, const std::string& destination);
// Removes one free file; a file that is already gone counts as removed.
// 104 with the path on failure.
bool deleteFreeFile(std::string_view dosName);

// Copies every free file of from into to (made when missing); names already
// in to are made unique.  Moving removes each copied file (122 on failure)
// and then the emptied folder (104).
bool copyFreeFiles(const std::string& from, const std::string& to, bool move);
// Removes dataFile's free files and their folder.
bool deleteFreeFiles(const std::string& dataFile);
// Carries oldDataFile's free files over to newDataFile: a rename of the
// folder when both lie in the same folder, a move otherwise.
bool renameFreeFiles(const std::string& oldDataFile, const std::string& newDataFile);

// ---- Free files of merged records ------------------------------------------

// A merged data file's free files stay in its own folder until the store is
// saved: the store's Free File record, known by its DOS name (unique among
// the records, letter case ignored), remembers the file it stands for.
void noteFreeFileSource(std::string_view dosName, const std::string& path);
// The file the record named dosName stands for: the noted one, else the file
// of that name in the open data file's folder.
std::string freeFileSourceOf(std::string_view dosName);
void forgetFreeFileSource(std::string_view dosName);
// Every record again stands for the open folder's file of its name (a store
// read anew, or saved whole).
void forgetFreeFileSources();
// The noted records: DOS name in upper case -> the file's path.
const std::map<std::string, std::string>& freeFileSources();

// Merge's free files (models with free files): a record for each file in
// dataFile's folder, which its data-file lines only mirror.  A DOS name that
// a record or a file of the open folder already has is made unique; the
// record remembers its file (noteFreeFileSource).  False with the error
// pending when the folder could not be read whole.
bool mergeFreeFiles(const std::string& dataFile);

// Saving a data file carries each Free File record's file into its free-file
// folder.  The files are staged beside their places as the records are
// written and put in place only after the data file is, so that a save that
// fails leaves the folder as it was.  A record's file keeps its name unless
// another file in the folder has it; then the record is written, and after
// the save stored, with a unique name.
class FreeFileStaging {
 public:
  explicit FreeFileStaging(const std::string& targetDataFile);
  // Drops what was staged and the folder when staging made it.
  ~FreeFileStaging();
  FreeFileStaging(const FreeFileStaging&) = delete;
  FreeFileStaging& operator=(const FreeFileStaging&) = delete;

  // Chooses the target names of the store's Free File records; call with the
  // save's view in place.
  void plan();
  // Stages the file of one record; recordText gets the target name.  False
  // with the error pending.
  bool stage(std::string& recordText);
  // Puts the staged files in place, gives the records their new names and
  // forgets where they came from.  False (104 pending) when a file could not
  // be put in place.
  bool commit();

 private:
  struct Planned {
    std::string source;  // the file the record stands for
    std::string target;  // its name in the target folder
    bool inPlace = false;
  };
  struct Renamed {
    std::string from;
    std::string to;
  };

  std::string targetDirectory_;
  std::map<std::string, Planned> plan_;  // by DOS name in upper case
  std::vector<platform::ReplacementFile> staged_;
  std::vector<std::string> stagedPaths_;
  std::vector<Renamed> renamed_;
  std::vector<std::string> written_;
  bool madeDirectory_ = false;
  bool committed_ = false;
};

// Saving under a new name: the free file dosName is copied from the open data
// file's folder into toDataFile's (made when missing), replacing a file of
// that name there.  Nothing is done when both folders are the same.  False
// (with the error pending) makes the save fail.
bool copyFreeFileForSave(std::string_view dosName, const std::string& toDataFile);

}  // namespace mivora::files
