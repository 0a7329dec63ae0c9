// The program's numbered texts.  Index = string id; ids not listed hold no text.
// Texts are code page 437 bytes, written with escapes where they leave ASCII.
#include <array>
#include <string_view>

#include "strings/string_ids.h"
#include "strings/strings.h"

namespace mivora::strings {

namespace {

// One row of the table: a string id paired with the bytes shown for it.
struct Entry {
  // Held as int to match getString's parameter; idsUniqueAndInRange rejects values outside
  // 0..kStringCount-1.
  int id;
  // A view onto a literal, so the table never owns or copies text; its size is the exact byte
  // count, with no terminating zero included.
  std::string_view text;
};

// Rows may come in any order and need not cover every id, and ids left out read back as empty
// views. Texts holding %s, %d, %ld or %2.2s are formats for formatString, and the order of their
// conversions is the order in which callers must pass arguments. Some ids share the same text,
// such as the byte-count and record-count variants, but each id still needs its own row.
constexpr Entry kEntries[] = {
    {STR_MONTH_ABBREV_JAN, "Jan"},
    {STR_MONTH_ABBREV_FEB, "Feb"},
    {STR_MONTH_ABBREV_MAR, "Mar"},
    {STR_MONTH_ABBREV_APR, "Apr"},
    {STR_MONTH_ABBREV_MAY, "May"},
    {STR_MONTH_ABBREV_JUN, "Jun"},
    {STR_MONTH_ABBREV_JUL, "Jul"},
    {STR_MONTH_ABBREV_AUG, "Aug"},
    {STR_MONTH_ABBREV_SEP, "Sep"},
    {STR_MONTH_ABBREV_OCT, "Oct"},
    {STR_MONTH_ABBREV_NOV, "Nov"},
    {STR_MONTH_ABBREV_DEC, "Dec"},
    {STR_DATE_FORMAT_MDY_SLASH, "MM/DD/YY  USA"},
    {STR_DATE_FORMAT_DMY_DOT, "DD.MM.YY  Germany, England, France"},
    {STR_DATE_FORMAT_DMY_SLASH, "DD/MM/YY  Italy, Spain"},
    {STR_DATE_FORMAT_YMD_DASH, "YY-MM-DD  Sweden"},
    {STR_AM_SUFFIX, " am"},
    {STR_PM_SUFFIX, " pm"},
    {STR_TIME_FORMAT_COLON, "HH:MM    USA, UK, Germany, Spain"},
    {STR_TIME_FORMAT_DOT, "HH.MM    Sweden, Italy"},
    {STR_TIME_FORMAT_H, "HHh MM   France"},

    {STR_VIEWER_FILES_LEFT, "Files left : %4d     "},
    {STR_HELP_NOT_AVAILABLE, "Help system not available"},
    {STR_EXIT_QUESTION, "Do you want to exit the program?"},
    {STR_BREAK_CAPTION, " Break "},
    {STR_VIEWER_NEXT, "~Next"},
    {STR_VIEWER_SEARCH, "~Search..."},
    {STR_VIEWER_DONE, "~Done"},
    {STR_ERROR_CAPTION, " Error "},
    {STR_UNABLE_TO_VIEW_FILE, "Unable to view file."},
    {STR_MEMORY_ERROR, "Memory Error!"},
    {STR_UNABLE_TO_OPEN_FILE, "Unable to open file."},
    {STR_FILE_ERROR, "File Error!"},

    {STR_SCHEME_MONOCHROME, "Monochrome"},
    {STR_SCHEME_BLACK_WHITE_LCD, "Black&White/LCD"},
    {STR_SCHEME_STANDARD_COLOR, "Standard Color"},
    {STR_SCHEME_MEADOW_SUNRISE, "Meadow Sunrise"},
    {STR_SCHEME_BRIGHT, "Bright"},
    {STR_SCHEME_FORMAL, "Formal"},
    {STR_SCHEME_RED, "Red"},
    {STR_SCHEME_WHITE, "White"},
    {STR_SCHEME_GREY, "Grey"},
    {STR_SCHEME_TINKERS_FAVORITE, "Tinker's Favorite"},
    {STR_SCHEME_WAY_UGLY, "Way Ugly"},
    {STR_SCHEME_TOTALLY_RANDOM, "Totally Random"},

    {STR_RUD_INTERNAL_ERROR, "RUD Internal Critical Error. (ERR_NUM - %ld)"},
    {STR_HELP_TEXT_NOT_FOUND, "Help text not found"},
    {STR_SCAN_CODE_LETTERS, "1234567890QWERTYUIOPASDFGHJKLZXCVBNM;"},
    {STR_VIEWER_READING_FILE, "Reading File..."},
    {STR_ENTRY_FILL_CHARACTER, "\xFA"},
    {STR_EMPTY, ""},
    {STR_WARNING, "Warning"},
    {STR_ERROR, "Error"},

    {ERR_INI_NOT_SAVED, "The initialization file %s will not be saved."},
    {ERR_NO_MATCH, "No matching text was found."},
    {ERR_NO_MATCH_FILTERED,
     "No matching text was found.  Some items were not included in the search because of the current filter "
     "setting. You may wish to turn the filter off and try the search again."},
    {ERR_RECORD_TOO_LARGE,
     "Your action would cause the record to be too large.  Either remove something from this record or split the "
     "data into two records."},
    {ERR_OPERATION_CANCELED, "The operation was canceled.  The data may be incomplete."},
    {ERR_FILE_NO_DATA, "File contains no data."},
    {ERR_PASTE_PLAIN_TEXT_ONLY, "Pasting may not be done in any field except plain text."},
    {ERR_HELP_FILE_NOT_FOUND,
     "The help file %s could not be found.  The program will operate with no help available."},
    {ERR_HELP_FILE_NOT_LOADED, "%s was located but could not be loaded.  The program will operate with no help available."},
    {ERR_MODEL_INCOMPATIBLE, "This data is not fully compatible with the RN model you have selected. %s"},
    {ERR_RN_DID_NOT_ACCEPT, "The RN unit did not accept all your data. %s"},
    {ERR_FILE_EXISTS_OVERWRITE, "The selected file already exists.\n\nDo you wish to overwrite it?"},
    {ERR_MOUSE_ON_COM_PORT,
     "The RN unit's COM port is being used by a mouse.  It has been changed to another COM port."},
    {ERR_MEMORY_RESTORED, "There is now enough memory to restore memory-intensive operations."},
    {ERR_FILE_NAME_REQUIRED, "A file name is required in this field."},
    {ERR_UNSUPPORTED_TYPE,
     "File contains records of an unsupported type. They will not be saved back to disk.  %s"},
    {ERR_FREE_FILE_INCOMPLETE, "Free File data did not arrive whole and was not kept: %s."},

    {ERR_INI_INVALID,
     "The file %s was not a valid initialization file.  Default values will be used for all option settings."},
    {ERR_INI_OUT_OF_RANGE,
     "Option settings stored in %s were beyond normal values.  They have been reset to default values."},
    {ERR_FILE_ACCESS, "There was an error while accessing %s."},
    {ERR_FILE_OPEN, "The file %s could not be opened."},
    {ERR_STARTUP_FILE_MISSING, "Can't find start-up file:  %s"},
    {ERR_STARTUP_DRIVE_UNAVAILABLE, "Drive for start-up file:  %s, was not available."},
    {ERR_STARTUP_NAME_INVALID, "%s is not a valid file name for a start-up file."},
    {ERR_STARTUP_FILE_INVALID, "%s is not a valid start-up file."},
    {ERR_RN_NOT_RESPONDING, "The RN unit is not responding.\n\nPlease make sure the cable is securely connected."},
    {ERR_TRANSMIT_FAILED, "An error occurred while transmitting."},
    {ERR_RECEIVE_FAILED, "An error occurred while receiving."},
    {ERR_CITY_FILE_MISSING,
     "The City Codes file %s was not found.  Make sure that it is located with the executable."},
    {ERR_CITY_FILE_INVALID,
     "The City Codes file %s is not a valid Mivora City Code file.  Please re-install this file from the install "
     "disk."},
    {ERR_SERIAL_PORT_INIT,
     "Unable to initialize the serial port.\n\nChoose the 'Connection' command ('Options' menu) to check the "
     "selected port and the Port Adjustments settings."},
    {ERR_NO_DATA_TO_SEND, "There is no data to send."},
    {ERR_RESTRICTIONS_NO_DATA, "The restrictions result in no data for the operation.  Please review your choices."},
    {ERR_NO_DATA_TO_SAVE, "There is no data to save."},
    {ERR_PRINT_DEVICE, "The print device is not responding properly.  The process will not continue."},
    {ERR_FILE_COULD_NOT_BE, "File could not be %s."},
    {ERR_FREE_FILE_DELETE, "Could not delete %s"},
    {ERR_NOT_A_DATA_FILE, "%s is not a valid data file."},
    {ERR_VALUE_RANGE, "The value for\n\n'%s'\n\nmust be a value from %d to %d."},
    {ERR_UNUSABLE_FIELD, "Unusable data in '%s' field."},
    {ERR_FIELD_ORDER, "The '%s' must be after the '%s'."},
    {ERR_LOW_MEMORY,
     "Current operation restricted or cancelled due to lack of memory. All memory-intensive operations "
     "temporarily disabled.  Saving your data would be a good idea."},
    {ERR_DRIVE_WRITE_PROTECTED, "%2.2s\n\nDisk is write protected."},
    {ERR_DRIVE_NO_SPACE, "%2.2s\n\nNo disk space available."},
    {ERR_NOT_ENOUGH_MEMORY, "Not enough memory for operation."},
    {ERR_FILE_EXISTS, "The specified file already exists.\n\nYou need to specify a new file which does not exist."},
    {ERR_FILE_READ_ONLY, "The selected file is read-only:  You can't delete or overwrite it."},
    {ERR_FILE_DOES_NOT_EXIST, "The specified file does not exist.\n\nYou need to specify an existing file."},
    {ERR_DIRECTORY_DOES_NOT_EXIST, "The specified directory or subdirectory does not exist."},
    {ERR_WRITE_PROTECTED, "The disk is write protected.\n\nYou may not put new data onto this disk."},
    {ERR_NO_FILES_MATCH, "The file specification did not match any files in the given directory."},
    {ERR_WILDCARDS_NOT_ALLOWED,
     "Wildcard characters (* and ?) are not allowed.\n\nYou must indicate a specific file."},
    {ERR_IS_SUBDIRECTORY, "You have specified a subdirectory.\n\nYou need to specify a file instead."},
    {ERR_PATH_TOO_LONG, "The path is longer than 64 characters."},
    {ERR_DRIVE_NOT_ACTIVE,
     "The specified disk drive is not an active drive.\n\nTry choosing another disk drive."},
    {ERR_DRIVE_DOES_NOT_EXIST,
     "The specified disk drive does not exist in this system.\n\nYou need to choose a drive which does exist."},
    {ERR_IS_DEVICE, "You have specified a device.\n\nYou need to specify a file instead."},
    {ERR_INVALID_FILE_NAME, "This is not a valid DOS filename.\n\nCheck for typing errors."},
    {ERR_DISK_NOT_READABLE,
     "The specified disk is not readable.\n\nThe disk must be preformatted, properly inserted, and the drive door "
     "must be closed."},
    {ERR_FREE_FILE_NO_UNIQUE_NAME, "Could not find a unique name for the Free File.  Last name tried:\n\n%s"},
    {ERR_FREE_FILE_NO_DIRECTORY, "Could not create subdirectory for Free Files.\n\n%s"},
    {ERR_PROGRAM_START_FAILED, "Attempt to start another program failed.\n\nError: %s\n\nProgram: '%s'"},
    {ERR_PRINTER_OUT_OF_PAPER, "Printer out of paper."},
    {ERR_WRITE_FAULT, "There was an error writing to the disk.\n\n%s"},
    {ERR_READ_FAULT, "There was an error reading from the disk.\n\n%s"},
    {ERR_GENERAL_DISK, "General disk error."},
    {ERR_GENERAL_HARDWARE, "General hardware error."},
    {ERR_FREE_FILE_DATA_COULD_NOT_BE, "Free File data could not be %s.  Operation may be incomplete."},
    {ERR_UNKNOWN,
     "An unknown error has occurred.  Please contact customer support and refer to this error code: %d."},

    {STR_USE_FILE_ANYWAY, "\n\nUse file anyway?"},
    {STR_DUPLICATE_SAVE_ANYWAY,
     "This record is a duplicate of one that already exists.  Do you wish to save it anyway?"},
    {STR_DELETE_DATA_QUESTION, "You are about to permanently delete %s of data."},
    {STR_DELETE_RECORD_QUESTION, "You are about to permanently delete this record."},
    {STR_TOO_MUCH_DATA_QUESTION,
     "You are attempting to send more data than the RN unit can store.  Do you want to continue anyway and send as "
     "much data as possible?"},
    {STR_UNSAVED_DATA_QUESTION, "There is unsaved data. Do you wish to save it before proceeding?"},
    {STR_FIELD_REQUIRES_DATA, "The '%s' field requires data, but contains none."},
    {STR_ABANDON_EDIT_QUESTION, "\n\nDo you want to abandon this edit session?"},
    {STR_REALLY_DELETE, "Really delete %s?"},
    {STR_DELETE_ONE_REPEAT, "\n\nThis action will delete a repeating appointment."},
    {STR_DELETE_REPEATS, "\n\nThis action will delete %d separate repeating appointments."},
    {STR_DELETE_REPEATS_NOTE,
     "  Deleting repeat-appointments will remove all occurrences of the appointment, not just the selected "
     "entries."},
    {STR_FIELD_IN_PAST, "This record has its %s field in the past. Save this record anyway?"},
    {STR_DELETE_OLD_RECORDS_QUESTION,
     "This data contains %d %s older than the delete date.  Should old records be deleted?"},
    {STR_FREE_FILE_DATA_QUESTION,
     "There is Free File data associated with this Mivora file name.  Would you like this data to be %s?"},

    {STR_TITLE_SAVE_AS, "Save As"},
    {STR_TITLE_OPEN_FILE, "Open File"},
    {STR_TITLE_MERGE_FILE, "Merge File"},
    {STR_TITLE_MANAGE_FILES, "Manage Files"},
    {STR_BYTES_IN_NONE, "%ld bytes in "},
    {STR_BYTE_IN, "%ld byte in "},
    {STR_BYTES_IN, "%ld bytes in "},
    {STR_RECORDS_NONE, "%d records"},
    {STR_RECORD, "%d record"},
    {STR_RECORDS, "%d records"},
    {STR_UNTITLED, "Untitled"},
    {STR_TITLE_SEPARATOR, ": "},
    {STR_DONE_BUTTON, "~Done"},
    {STR_SELECTED_RECORDS, "selected records."},
    {STR_ALL_RECORDS, "all records."},
    {STR_READING_FILE, "Reading file:  %s"},
    {STR_SAVING_FILE, "Saving file:  %s"},
    {STR_TRANSMITTING, "Transmitting %s"},
    {STR_PRESS_SET_TO_BEGIN, "8) Press SET on the RN unit to begin."},
    {STR_RECEIVING_ALL_RECORDS, "Receiving all records."},
    {STR_MERGING_FILE, "Merging file:  %s"},
    {STR_COUNT_READ, "read:  %d"},
    {STR_COUNT_SAVED, "saved:  %d"},
    {STR_COUNT_PRINTED, "printed:  %d"},
    {STR_COUNT_TRANSMITTED, "transmitted:  %d"},
    {STR_COUNT_RECEIVED, "received:  %d"},
    {STR_COUNT_MERGED, "merged:  %d"},
    {STR_TITLE_TRANSMISSION_PROGRESS, "Transmission Progress"},
    {STR_TITLE_RECEIVE_PROGRESS, "Receive Progress"},
    {STR_TITLE_SAVE_PROGRESS, "Save Progress"},
    {STR_TITLE_READ_PROGRESS, "Read Progress"},
    {STR_TITLE_MERGE_PROGRESS, "Merge Progress"},
    {STR_TITLE_PRINT_PROGRESS, "Print Progress"},
    {STR_SCALE_32K, "0K          8K         16K         24K         32K"},
    {STR_SCALE_64K, "0K         16K         32K         48K         64K"},
    {STR_SCALE_128K, "0K         32K         64K         96K        128K"},
    {STR_SCALE_256K, "0K         64K        128K        192K        256K"},
    {STR_SEPARATOR_LINE, "----------------------------------------------------------------------"},
    {STR_PRINT_SUMMARY_HEADER, "%s Summary"},
    {STR_PRINT_EXPANDED_HEADER, "Expanded %s"},
    {STR_PRINT_ITINERARY_RANGE, "%s itinerary from %s to %s"},
    {STR_PRINT_ITINERARY_DAY, "%s itinerary for %s"},
    {STR_REPEATING_PREFIX, "Repeating "},
    {STR_FORMAT_SUMMARY, "Summary"},
    {STR_FORMAT_EXPANDED, "Expanded"},
    {STR_FORMAT_LABEL, "Label"},
    {STR_FORMAT_ITINERARY, "Itinerary"},
    {STR_BYTES_RECEIVED, "Bytes Received:"},
    {STR_SCALE_PERCENT, "0          25%         50%         75%         100%"},
    {STR_FILTERED_SUFFIX, " (Filtered)"},

    {STR_WEEKDAYS_FROM_MONDAY, " Mo  Tu  We  Th  Fr  Sa "},
    {STR_WEEKDAY_SUNDAY_SHORT, " Su "},
    {STR_MONTH_JANUARY, "January"},
    {STR_MONTH_FEBRUARY, "February"},
    {STR_MONTH_MARCH, "March"},
    {STR_MONTH_APRIL, "April"},
    {STR_MONTH_MAY, "May"},
    {STR_MONTH_JUNE, "June"},
    {STR_MONTH_JULY, "July"},
    {STR_MONTH_AUGUST, "August"},
    {STR_MONTH_SEPTEMBER, "September"},
    {STR_MONTH_OCTOBER, "October"},
    {STR_MONTH_NOVEMBER, "November"},
    {STR_MONTH_DECEMBER, "December"},
    {STR_WEEKDAY_SUNDAY, "Sunday"},
    {STR_WEEKDAY_MONDAY, "Monday"},
    {STR_WEEKDAY_TUESDAY, "Tuesday"},
    {STR_WEEKDAY_WEDNESDAY, "Wednesday"},
    {STR_WEEKDAY_THURSDAY, "Thursday"},
    {STR_WEEKDAY_FRIDAY, "Friday"},
    {STR_WEEKDAY_SATURDAY, "Saturday"},
    {STR_DAY_NUMBERS,
     "  1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16 "
     " 17  18  19  20  21  22  23  24  25  26  27  28  29  30  31 "},
    {STR_ATTEMPTED_YEAR, "The attempted year"},

    {STR_PLACEHOLDER_DATE_MDY, "mm dd yyyy"},
    {STR_PLACEHOLDER_DATE_DMY, "dd mm yyyy"},
    {STR_PLACEHOLDER_DATE_YMD, "yyyy mm dd"},
    {STR_PLACEHOLDER_TIME, "hh mmam"},
    {STR_PLACEHOLDER_TIME_EMPTY, "-- --am"},
    {STR_PLACEHOLDER_DATE_EMPTY, "-- -- ----"},
    {STR_PLACEHOLDER_DATE_EMPTY_YEAR_FIRST, "---- -- --"},

    {STR_CHECK_MODEL, "Make sure the model selected under Options is correct."},
    {STR_FILE_FROM_OTHER_MODEL, "The file was created with a different RN unit.  The data may be incomplete."},
    {STR_THE_DISK_DRIVE, "the disk drive"},

    {STR_CALENDAR, "Calendar"},
    {STR_MARKED_PREFIX, "Marked "},
    {STR_FORMAT_SELECTED_YEAR, "Selected Year"},
    {STR_FREE_FILE_DELETE_NOTE,
     "\n\nThe results of deleting a Free File are immediately saved to disk.  You will not be able to recover this "
     "data."},
    {STR_TITLE_DISK_FILE_TRANSFER, "Disk File Transfer"},
    {STR_DELETED, "deleted"},
    {STR_RENAMED, "renamed"},
    {STR_INFORMATION, "Information"},
    {STR_SPREADSHEET_SEPARATE,
     "The spreadsheet program is separate from Mivora.  It comes with the RN-X1 and RN-X2.\n\nTo use it from within "
     "Mivora you must install it in your path, or type in its full path in the RN-Unit Config Options."},
    {STR_UNABLE_TO_INITIALIZE, "Unable to initialize "},

    {STR_RUN_NOT_FOUND, "No such file or directory."},
    {STR_RUN_NOT_EXECUTABLE, "Not an executable file."},
    {STR_RUN_ARGUMENTS_TOO_LONG, "Argument list too long."},
    {STR_RUN_NO_MEMORY, "Not enough memory for operation."},
    {STR_RUN_INVALID_ARGUMENT, "Invalid argument."},
};

// A compile-time check, quadratic in the number of rows, that every id is in range and none is
// repeated. In buildTable a repeated id would let the later row overwrite the earlier one without
// notice, and an out-of-range id would index past the array.
constexpr bool idsUniqueAndInRange() {
  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    // Negative ids are caught here as well as ids at or beyond kStringCount.
    if (kEntries[i].id < 0 || kEntries[i].id >= kStringCount) return false;
    for (std::size_t j = i + 1; j < std::size(kEntries); ++j) {
      if (kEntries[i].id == kEntries[j].id) return false;
    }
  }
  return true;
}
// The build stops here when an id is listed twice, or when a new id does not fit under
// kStringCount.
static_assert(idsUniqueAndInRange());

// Scatters the rows into an array indexed by id. Slots no row fills stay value-initialized empty
// views, which is what getString then returns for them.
constexpr std::array<std::string_view, kStringCount> buildTable() {
  std::array<std::string_view, kStringCount> table{};
  // The cast never meets a negative id, because the static_assert above rules such ids out.
  for (const Entry& e : kEntries) table[static_cast<std::size_t>(e.id)] = e.text;
  return table;
}

// Built entirely at compile time, so lookups at run time depend on no initialization order and
// only read constant data.
constexpr std::array<std::string_view, kStringCount> kTable = buildTable();

// Each text is length-counted by one byte.
constexpr bool allFitLengthByte() {
  // Every row is measured, and a text of 256 bytes or more stops the build; sizes are byte counts,
  // with each escaped byte counted once.
  for (const Entry& e : kEntries) {
    if (e.text.size() > 255) return false;
  }
  return true;
}
static_assert(allFitLengthByte());

}  // namespace

// The id is checked before indexing, so any int is accepted: -1 or 336 returns an empty view, the
// same as an id without a row. The caller therefore cannot tell an unknown id from a missing text
// by the result alone. The view points at a string literal, so it stays valid for the whole run.
std::string_view getString(int id) {
  if (id < 0 || id >= kStringCount) return {};
  return kTable[static_cast<std::size_t>(id)];
}

}  // namespace mivora::strings
