#pragma once
// Folders as the program needs them: the files a folder holds, making and
// removing folders, renaming and removing files.  Results are errno values
// (0 for success) so that the caller can choose the message; nothing here
// records a device error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace mivora::platform {

struct FileInfo {
  std::string name;          // the name inside its folder
  std::uint64_t size = 0;    // bytes
  LocalDateTime modified;    // local date and time of the last change
};

// The regular files of folder, in name order.  Hidden files (names that
// begin with ".") are left out unless asked for, as a DOS search leaves
// hidden files out; editors keep their swap files that way.  Nothing when
// the folder cannot be read; err receives the reason.
std::optional<std::vector<FileInfo>> listFiles(const std::string& folder, int* err = nullptr,
                                               bool includeHidden = false);

// The subfolders of folder (without "." and ".." and hidden ones), in name
// order; nothing when the folder cannot be read.
std::optional<std::vector<std::string>> listSubdirectories(const std::string& folder, int* err = nullptr);

// Whether name matches a pattern of "*" and "?", letter case ignored (names
// copied from DOS media are often lower case).  "*.*" matches every name, as
// it did on DOS, also one without a period.
bool matchesPattern(std::string_view name, std::string_view pattern);
bool hasWildcards(std::string_view text);

// 0 when files can be made in folder; EROFS for a read-only mount, EACCES
// without permission, or the errno of the failed check.
int folderWriteError(const std::string& folder);

// 0 when the file may be replaced or changed; EROFS for a read-only mount,
// EACCES when it has no write permission bit at all (the read-only
// attribute, which holds for root too) or the user may not write it.
int fileWriteError(const std::string& path);

// The user's home folder (HOME, else the password database), with no
// trailing "/"; "/" when neither tells.
std::string homeDirectory();

// Size and date of one file; nothing when it cannot be examined.
std::optional<FileInfo> fileInfo(const std::string& path);

// Each answers 0 or the errno of the failure.
int makeDirectory(const std::string& path);
int removeDirectory(const std::string& path);
int removeFile(const std::string& path);
// Renames from to to; an existing file to is replaced, an existing folder only when empty.
int renamePath(const std::string& from, const std::string& to);

// path when it is a folder; otherwise a folder beside it whose name differs
// only in letter case (folders copied from DOS media are often lower case).
std::optional<std::string> findDirectoryByLetterCase(const std::string& path);

// The longest path the system accepts.
std::size_t pathLimit();

}  // namespace mivora::platform
