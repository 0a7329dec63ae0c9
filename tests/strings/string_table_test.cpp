/*
 * Pins down the string table: its 336 slots, and empty results outside ids 0 to 335. A sample of
 * texts must stand at fixed ids byte for byte, and two generated entries must have their shape.
 * Every error id raised by the start-up, settings and memory code must have a text. Some error ids
 * must keep an order in which the higher number wins.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "strings/string_ids.h"
#include "strings/strings.h"

namespace mivora::strings {
namespace {

TEST(StringTable, HasExactly336Slots) {
  EXPECT_EQ(kStringCount, 336);
  // A real id must give a non-empty text, so the table is known to be filled and not only sized.
  EXPECT_FALSE(getString(STR_SPREADSHEET_SEPARATE).empty());
  // Ids below zero and at or past kStringCount give an empty view rather than failing, so -1 and
  // 336 probe both ends of the valid range.
  EXPECT_TRUE(getString(-1).empty());
  EXPECT_TRUE(getString(336).empty());
}

// An id with the exact bytes getString must return for it.
struct Quoted {
  int id;
  std::string_view text;
};

// A sample across the whole table, byte for byte as the program shows it.
constexpr Quoted kQuoted[] = {
    {0, "Jan"},
    {11, "Dec"},
    {17, " am"},
    {27, "Files left : %4d     "},
    {29, "Do you want to exit the program?"},
    {30, " Break "},
    {41, "Monochrome"},
    {50, "Tinker's Favorite"},
    {52, "Totally Random"},
    {67, "RUD Internal Critical Error. (ERR_NUM - %ld)"},
    {71, "1234567890QWERTYUIOPASDFGHJKLZXCVBNM;"},
    {74, "\xFA"},
    {78, "Warning"},
    {79, "Error"},
    {80, "The initialization file %s will not be saved."},
    {84, "The operation was canceled.  The data may be incomplete."},
    {94, "There is now enough memory to restore memory-intensive operations."},
    {102, "The file %s was not a valid initialization file.  Default values will be used for all option settings."},
    {106, "Can't find start-up file:  %s"},
    {116, "There is no data to send."},
    {118, "There is no data to save."},
    {127, "The value for\n\n'%s'\n\nmust be a value from %d to %d."},
    {135, "Current operation restricted or cancelled due to lack of memory. All memory-intensive operations "
          "temporarily disabled.  Saving your data would be a good idea."},
    {136, "%2.2s\n\nDisk is write protected."},
    {148, "The disk is write protected.\n\nYou may not put new data onto this disk."},
    {165, "General disk error."},
    {173, "An unknown error has occurred.  Please contact customer support and refer to this error code: %d."},
    {181, "\n\nDo you want to abandon this edit session?"},
    {186, "  Deleting repeat-appointments will remove all occurrences of the appointment, not just the selected "
          "entries."},
    {202, "%ld byte in "},
    {207, "Untitled"},
    {208, ": "},
    {211, "all records."},
    {240, "Summary"},
    {243, "Itinerary"},
    {246, " (Filtered)"},
    {251, " Mo  Tu  We  Th  Fr  Sa "},
    {252, " Su "},
    {253, "January"},
    {264, "December"},
    {265, "Sunday"},
    {271, "Saturday"},
    {279, "hh mmam"},
    {282, "---- -- --"},
    {289, "Calendar"},
    {295, "Selected Year"},
    {323, "deleted"},
    {326, "Information"},
    {327, "The spreadsheet program is separate from Mivora.  It comes with the RN-X1 and RN-X2.\n\nTo use it from "
          "within Mivora you must install it in your path, or type in its full path in the RN-Unit Config Options."},
};

TEST(StringTable, QuotedTextsStandAtTheirNumbers) {
  for (const Quoted& q : kQuoted) {
    // The id goes into the message so that a failing entry can be found among the sample.
    EXPECT_EQ(getString(q.id), q.text) << "string " << q.id;
  }
}

TEST(StringTable, GeneratedTextsHaveTheirShape) {
  // The separator is built as 70 hyphens rather than stored as a literal.
  EXPECT_EQ(getString(STR_SEPARATOR_LINE), std::string(70, '-'));
  // The day numbers: 31 cells of 4 columns, each number right-aligned in 3.
  std::string_view days = getString(STR_DAY_NUMBERS);
  // ASSERT rather than EXPECT, so the substr calls below never run past the end of a shorter text:
  // 31 cells of 4 bytes are 124.
  ASSERT_EQ(days.size(), 31u * 4);
  EXPECT_EQ(days.substr(0, 4), "  1 ");
  // Day d starts at byte (d - 1) * 4, so day 10 is at 36 and day 31 is at 120. A one-digit day
  // gets two leading spaces and a two-digit day one.
  EXPECT_EQ(days.substr(9 * 4, 4), " 10 ");
  EXPECT_EQ(days.substr(30 * 4, 4), " 31 ");
}

TEST(StringTable, EveryMessageOfTheErrorRangeThatIsRaisedHasAText) {
  // The messages the start-up, settings and memory code raise.
  for (int id : {ERR_INI_NOT_SAVED, ERR_OPERATION_CANCELED, ERR_HELP_FILE_NOT_FOUND, ERR_HELP_FILE_NOT_LOADED,
                 ERR_MOUSE_ON_COM_PORT, ERR_MEMORY_RESTORED, ERR_INI_INVALID, ERR_INI_OUT_OF_RANGE, ERR_FILE_ACCESS,
                 ERR_FILE_OPEN, ERR_STARTUP_FILE_MISSING, ERR_STARTUP_DRIVE_UNAVAILABLE, ERR_STARTUP_NAME_INVALID,
                 ERR_STARTUP_FILE_INVALID, ERR_LOW_MEMORY, ERR_DIRECTORY_DOES_NOT_EXIST, ERR_WRITE_PROTECTED,
                 ERR_DRIVE_DOES_NOT_EXIST, ERR_PRINTER_OUT_OF_PAPER, ERR_WRITE_FAULT, ERR_READ_FAULT,
                 ERR_GENERAL_DISK, ERR_GENERAL_HARDWARE, ERR_UNKNOWN}) {
    // Only presence is checked here, not wording, so texts may change without breaking this test.
    EXPECT_FALSE(getString(id).empty()) << "string " << id;
  }
}

TEST(StringTable, PrecedenceOfUnnumberedMessagesFollowsTheirMeaning) {
  // A later, higher-numbered message wins the pending slot: printer out of
  // paper must beat the general print-device message, and link failures must
  // beat the "did not accept all your data" warning remembered before them.
  EXPECT_LT(ERR_PRINT_DEVICE, ERR_PRINTER_OUT_OF_PAPER);
  // The ids are compared with the fixed bound 102 rather than with each other, so moving any of
  // them across that bound fails here.
  EXPECT_LT(ERR_RN_DID_NOT_ACCEPT, 102);
  EXPECT_GE(ERR_RN_NOT_RESPONDING, 102);
  EXPECT_GE(ERR_TRANSMIT_FAILED, 102);
  EXPECT_GE(ERR_RECEIVE_FAILED, 102);
  EXPECT_GE(ERR_SERIAL_PORT_INIT, 102);
}

}  // namespace
}  // namespace mivora::strings
