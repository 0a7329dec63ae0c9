// The program's numbered texts.  Index = string id.
#include <array>
#include <string_view>

#include "cpmsrc/strings.h"

namespace mivora::rud {

namespace {

// Pairs a string id with its text; the ids are sparse, so each entry names its own slot instead of
// relying on its position.
struct Entry {
  int id;
  std::string_view text;
};

// Only ids that have a text appear here; every id in between stays an empty view in the table, so
// getString(81) returns an empty view because 81 has no entry.
constexpr Entry kEntries[] = {
    {78, "Warning"},
    {79, "Error"},
    {80, "The initialization file %s will not be saved."},
    {84, "The operation was canceled.  The data may be incomplete."},
    {87, "The help file %s could not be found.  The program will operate with no help available."},
    {88, "%s was located but could not be loaded.  The program will operate with no help available."},
    {93, "The RN unit's COM port is being used by a mouse.  It has been changed to another COM port."},
    {94, "There is now enough memory to restore memory-intensive operations."},
    {102, "The file %s was not a valid initialization file.  Default values will be used for all option settings."},
    {103, "Option settings stored in %s were beyond normal values.  They have been reset to default values."},
    {104, "There was an error while accessing %s."},
    {105, "The file %s could not be opened."},
    {106, "Can't find start-up file:  %s"},
    {107, "Drive for start-up file:  %s, was not available."},
    {108, "%s is not a valid file name for a start-up file."},
    {109, "%s is not a valid start-up file."},
    {135, "Current operation restricted or cancelled due to lack of memory. All memory-intensive operations temporarily "
          "disabled.  Saving your data would be a good idea."},
    {147, "The specified directory or subdirectory does not exist."},
    {148, "The disk is write protected.\n\nYou may not put new data onto this disk."},
    {154, "The specified disk drive does not exist in this system.\n\nYou need to choose a drive which does exist."},
    {161, "Attempt to start another program failed.\n\nError: %s\n\nProgram: '%s'"},
    {162, "Printer out of paper."},
    {163, "There was an error writing to the disk.\n\n%s"},
    {164, "There was an error reading from the disk.\n\n%s"},
    {165, "General disk error."},
    {166, "General hardware error."},
    {173, "An unknown error has occurred.  Please contact customer support and refer to this error code: %d."},
};

// Each entry's text is stored at index id, so every id must lie below kStringCount; when two
// entries share an id, the later one overwrites the earlier.
constexpr std::array<std::string_view, kStringCount> buildTable() {
  std::array<std::string_view, kStringCount> table{};
  for (const Entry& e : kEntries) table[static_cast<std::size_t>(e.id)] = e.text;
  return table;
}

// Built during compilation, so a lookup is only a bounds check and an index, with no start-up
// work.
constexpr std::array<std::string_view, kStringCount> kTable = buildTable();

}  // namespace

// An id that is out of range and an id without an entry both return an empty view, and the caller
// cannot tell them apart; the views point at string literals and stay valid for the whole run.
std::string_view getString(int id) {
  if (id < 0 || id >= kStringCount) return {};
  return kTable[static_cast<std::size_t>(id)];
}

}  // namespace mivora::rud
