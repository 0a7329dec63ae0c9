#pragma once
// Running another program in the foreground of the terminal and waiting for
// it: how a program name is found, how a command text becomes its words
// (never through a shell), and the run itself with the terminal handed to
// the child and taken back.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::platform {

// Error numbers of a failed start, as the program's messages know them.
inline constexpr int kRunNotFound = 2;
inline constexpr int kRunArgumentsTooLong = 7;
inline constexpr int kRunNotExecutable = 8;
inline constexpr int kRunNoMemory = 12;
inline constexpr int kRunInvalid = 22;

// Splits text into words at blanks; "..." and '...' keep blanks inside a
// word.  Nothing else is special: no variables, no globbing, no escapes.
std::vector<std::string> splitWords(std::string_view text);

// The file a program name stands for.  A name whose last component has a
// dot must be a file as it stands; otherwise the name as it stands (when
// executable), then with ".com", ".exe" and ".bat".  A name without "/" is
// looked for in each PATH folder, then in ownFolder, never in the current
// folder unless PATH lists it.  Nothing when not found.
std::optional<std::string> findProgram(const std::string& name, const std::string& ownFolder);

// The words that run file with arguments: a script (".bat", or a "#!" line)
// runs through its interpreter with the script's path as its own argument:
// the "#!" line's interpreter, else COMSPEC, else SHELL, else /bin/sh.
std::vector<std::string> commandFor(const std::string& file, const std::vector<std::string>& arguments);

struct RunResult {
  int error = 0;       // 0 when the program ran, else one of kRun...
  int exitStatus = 0;  // its exit status (128 + signal when killed)
};

// Runs words[0] (a path) with the rest as its arguments, in its own process
// group that becomes the terminal's foreground group, so that Ctrl+C and
// Ctrl+Z reach only it; waits for it to end and takes the terminal back.
// When the child stops (Ctrl+Z), this process stops with it, and continues
// it when continued itself.  The caller has given the terminal back to its
// normal mode first.
RunResult runInForeground(const std::vector<std::string>& words);

// A file's modification time and size, to notice that another program
// changed it; nothing when it cannot be read.
struct FileStamp {
  long long seconds = 0;
  long long nanoseconds = 0;
  long long size = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::optional<FileStamp> fileStamp(const std::string& path);

}  // namespace mivora::platform
