// The Options menu's dialogs: each shows its options, refuses what it cannot
// store, and writes the options back only on OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>

#include "app/options/options_dialogs.h"
#include "app_fixture.h"
#include "cpmsrc/commands.h"
#include "platform/serial_device_path.h"
#include "settings/options.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::test {
namespace {

using namespace settings;

// Key codes queued through ui.key, as the tests use them.
constexpr std::uint16_t kTab = 0x0F09;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kCtrlBackspace = 0x0E7F;
// A pressed button shows itself pressed for a moment first.
constexpr std::int64_t kSettled = 300;
// The common tail of every range message. The tests append the upper bound and "." to it.
constexpr std::string_view kRangeMessageEnd = "must be a value from 1 to ";

class OptionsDialogTest : public AppFixture {
 protected:
  // Cancel, after a look at the dialog as it stands.
  void lookAndCancel() {
    // The look waits kSettled, so the button press that opened the dialog has finished drawing.
    look(kSettled);
    ui.key(kEsc, 0, 50);
  }
  bool lookHas(std::size_t n, std::string_view text) const {
    // n is checked against the count first, so a missing screen gives false instead of an
    // out-of-range read.
    return n < looks().size() && looks()[n].find(text) != std::string::npos;
  }
};

// ---- Time and Date Formats ---------------------------------------------------

TEST(HourIndicators, ArePaddedToOneWidthAndMustTellMorningFromAfternoon) {
  // One pair of typed indicators, whether they may be stored, and the padded text stored for each.
  struct Case {
    const char* am;
    const char* pm;
    bool stored;
    const char* storedAm;
    const char* storedPm;
  };
  // The shorter indicator is padded to the width of the longer: "am"/"p" stores "am" and "p ". An
  // empty or blank one is refused, and so is a pair that is equal after padding, as "x " and "x"
  // are.
  const Case cases[] = {
      {"am", "p", true, "am", "p "},   {"a", "pm", true, "a ", "pm"}, {"a", "p", true, "a", "p"},
      {"", "p", false, "", ""},        {"a", "", false, "", ""},      {"  ", "p", false, "", ""},
      {"x", "x", false, "", ""},       {"x ", "x", false, "", ""},
  };
  for (const Case& c : cases) {
    options::HourIndicators out;
    EXPECT_EQ(options::storableIndicators(c.am, c.pm, out), c.stored) << c.am << "|" << c.pm;
    if (!c.stored) continue;
    EXPECT_EQ(out.am, c.storedAm);
    EXPECT_EQ(out.pm, c.storedPm);
  }
}

TEST_F(OptionsDialogTest, FormatsOkStoresEveryControl) {
  // The keys walk the controls in tab order, setting each one, and Enter at the end is OK.
  ui.key(kDown, 0, 50);  // 24 Hour
  ui.type(" ");
  ui.key(kTab, 0, 50);
  ui.type("d");  // DMY
  ui.key(kTab, 0, 50);
  ui.type("n");  // Mon-Sun
  ui.key(kTab, 0, 50);
  ui.type("am");
  ui.key(kTab, 0, 50);
  ui.type("p");
  ui.key(kTab, 0, 50);
  ui.type(".");
  ui.key(kTab, 0, 50);
  ui.key(0x0E08, 0, 50);  // Backspace: an empty date separator is a blank
  ui.key(kEnter, 0, 50);
  command(rud::CMD_OPT_FORMATS);
  // Each choice is stored as its position in its group: 24 Hour is 1, DMY is 2, Mon-Sun is 1.
  EXPECT_EQ(optGet(OPT_TIME_FORMAT), 1);
  EXPECT_EQ(optGet(OPT_DATE_FORMAT), 2);
  EXPECT_EQ(optGet(OPT_MONTH_FORMAT), 1);
  EXPECT_EQ(optGetText(OPT_AM_TEXT), "am");
  // "p" is padded to "p " to match the two characters of "am".
  EXPECT_EQ(optGetText(OPT_PM_TEXT), "p ");
  EXPECT_EQ(optGet(OPT_TIME_SEPARATOR), '.');
  // The date separator left empty is stored as a blank.
  EXPECT_EQ(optGet(OPT_DATE_SEPARATOR), ' ');
}

TEST_F(OptionsDialogTest, FormatsCancelAndDefaults) {
  optSet(OPT_TIME_FORMAT, 1);
  optSetText(OPT_AM_TEXT, "vm");
  // The flag is cleared so the test can show that Cancel leaves it unset.
  setOptionsChanged(false);
  // Changes, then Cancel: nothing is stored.
  ui.key(kTab, 0, 50);
  ui.type("y");
  lookAndCancel();
  command(rud::CMD_OPT_FORMATS);
  // The dialog opens with the stored options: 24 Hour is chosen and the AM entry holds "vm".
  EXPECT_TRUE(lookHas(0, "(x) 24 Hour")) << looks()[0];
  EXPECT_TRUE(lookHas(0, "[vm")) << looks()[0];
  // optGet with true gives the value the Defaults button loads. The date format was never changed,
  // so it must still equal that value.
  EXPECT_EQ(optGet(OPT_DATE_FORMAT), optGet(OPT_DATE_FORMAT, true));
  EXPECT_FALSE(optionsChanged());

  // Defaults reloads the controls; OK stores them.
  ui.type("e");
  look(kSettled);
  ui.type("o");
  command(rud::CMD_OPT_FORMATS);
  EXPECT_TRUE(lookHas(1, "(x) 12 Hour")) << looks()[1];
  // After OK, every format option equals its default value.
  for (int id : {OPT_TIME_FORMAT, OPT_DATE_FORMAT, OPT_MONTH_FORMAT, OPT_TIME_SEPARATOR, OPT_DATE_SEPARATOR}) {
    EXPECT_EQ(optGet(id), optGet(id, true)) << id;
  }
  EXPECT_EQ(optGetText(OPT_AM_TEXT), optGetText(OPT_AM_TEXT, true));
}

TEST_F(OptionsDialogTest, FormatsRefuseIndicatorsThatCannotTellTheHalvesOfTheDayApart) {
  const std::string am = optGetText(OPT_AM_TEXT);
  // Both indicators the same: refused, the dialog stays, nothing stored.
  ui.key(kTab, 0, 50);
  ui.type("y");
  ui.key(kTab, 0, 50);
  ui.key(kTab, 0, 50);
  ui.type("p");
  ui.key(kEnter, 0, 50);
  look(kSettled);
  // Enter closes the message. The dialog is still open, so lookAndCancel takes its screen and
  // cancels it.
  ui.key(kEnter, 0, 50);  // the message
  lookAndCancel();
  command(rud::CMD_OPT_FORMATS);
  // Two screens: the message, then the dialog still standing after it.
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_TRUE(lookHas(0, "The 12 hour indicators must not be empty")) << looks()[0];
  EXPECT_TRUE(lookHas(1, "Time and Date Formats")) << looks()[1];
  EXPECT_EQ(optGetText(OPT_AM_TEXT), am);
  // Refusing stores nothing at all, not even the DMY choice typed before the indicators.
  EXPECT_EQ(optGet(OPT_DATE_FORMAT), optGet(OPT_DATE_FORMAT, true)) << "nothing stored";
}

// ---- Display Options ---------------------------------------------------------

TEST_F(OptionsDialogTest, DisplayStoresTheCalendarMonths) {
  // The first run stores 2 with OK. The second types 1 and cancels, so 2 stays.
  ui.type("2");
  ui.key(kEnter, 0, 50);
  command(rud::CMD_OPT_DISPLAY);
  EXPECT_EQ(optGet(OPT_CALENDAR_MONTHS), 2);
  ui.type("1");
  ui.key(kEsc, 0, 50);
  command(rud::CMD_OPT_DISPLAY);
  EXPECT_EQ(optGet(OPT_CALENDAR_MONTHS), 2) << "Cancel keeps it";
}

// ---- Print Options -----------------------------------------------------------

TEST_F(OptionsDialogTest, PrintLabelLinesMustBeOneToSixtySix) {
  struct Case {
    const char* typed;
    // -1 marks a value that must be refused.
    int stored;  // -1: refused
  };
  // 0 and 67 lie outside 1..66, "1x" is not a number and empty has no value. 1, 12 and the bound
  // 66 are stored as typed.
  const Case cases[] = {{"0", -1}, {"67", -1}, {"1x", -1}, {"", -1}, {"66", 66}, {"1", 1}, {"12", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The value is reset to 9 in each case, so a refused case can check that it is unchanged.
    optSet(OPT_LABEL_LINES, 9);
    const std::size_t before = looks().size();
    ui.type("3");  // LPT3
    ui.key(kTab, 0, 50);
    // One Backspace clears the single-digit 9 before the case's text is typed.
    ui.key(0x0E08, 0, 50);
    ui.type(c.typed);
    ui.key(kEnter, 0, 50);
    if (c.stored < 0) {
      // A refused value gives the message and then the dialog again: two screens per case.
      look(kSettled);
      ui.key(kEnter, 0, 50);
      lookAndCancel();
    }
    command(rud::CMD_OPT_PRINTING);
    if (c.stored < 0) {
      ASSERT_EQ(looks().size(), before + 2);
      const std::string& box = looks()[before];
      EXPECT_NE(box.find("'Number of Lines on Each Mailing Label:'"), std::string::npos) << box;
      EXPECT_NE(box.find(std::string(kRangeMessageEnd) + "66."), std::string::npos) << box;
      EXPECT_TRUE(lookHas(before + 1, "Print Options"));
      EXPECT_EQ(optGet(OPT_LABEL_LINES), 9);
      // The LPT3 choice is thrown away as well, because a refusal stores no control.
      EXPECT_EQ(optGet(OPT_PRINTER_PORT), 1);
    } else {
      EXPECT_EQ(optGet(OPT_LABEL_LINES), c.stored);
      EXPECT_EQ(optGet(OPT_PRINTER_PORT), 3);
      // The port is put back to 1, so the next refused case can check for it.
      optSet(OPT_PRINTER_PORT, 1);
    }
  }
}

TEST_F(OptionsDialogTest, PrintShowsWhatEachPortPrintsTo) {
  ::setenv("MIVORA_LPT2", "/tmp/labels.prn", 1);
  ::unsetenv("MIVORA_LPT3");
  lookAndCancel();
  command(rud::CMD_OPT_PRINTING);
  ::unsetenv("MIVORA_LPT2");
  EXPECT_TRUE(lookHas(0, "LPT2  (/tmp/labels.prn)")) << looks()[0];
  EXPECT_TRUE(lookHas(0, "LPT3  (not set)")) << looks()[0];
}

TEST_F(OptionsDialogTest, PrintStoresTheNameFormat) {
  ui.type("r");
  ui.key(kEnter, 0, 50);
  command(rud::CMD_OPT_PRINTING);
  EXPECT_EQ(optGet(OPT_LABEL_NAME_FORMAT), 1);
}

// ---- Schedule Data Options -----------------------------------------------------

TEST_F(OptionsDialogTest, ScheduleAcceptsEighteenMonthsAndRefusesNineteenStoringNothing) {
  // Known starting values, so the refusal can be shown to store none of them.
  optSet(OPT_REPEAT_MONTHS, 3);
  optSet(OPT_OLD_DATA_MONTHS, 2);
  optSet(OPT_DELETE_OLD_DATA, 0);
  // The repeat period is valid, the delete period not: nothing is stored.
  ui.key(kCtrlBackspace, 0, 50);
  ui.type("6");
  ui.key(kTab, 0, 50);
  ui.type(" ");
  ui.key(kTab, 0, 50);
  ui.type("19");
  ui.key(kEnter, 0, 50);
  look(kSettled);
  ui.key(kEnter, 0, 50);
  lookAndCancel();
  command(rud::CMD_OPT_SCHEDULE);
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_TRUE(lookHas(0, "'Delete after:'")) << looks()[0];
  EXPECT_TRUE(lookHas(0, std::string(kRangeMessageEnd) + "18.")) << looks()[0];
  EXPECT_TRUE(lookHas(1, "Schedule Data Options"));
  // 6 was a valid repeat period, yet it is not stored, because the whole dialog is refused.
  EXPECT_EQ(optGet(OPT_REPEAT_MONTHS), 3);
  EXPECT_EQ(optGet(OPT_OLD_DATA_MONTHS), 2);
  EXPECT_EQ(optGet(OPT_DELETE_OLD_DATA), 0);

  // A repeat period of 13 is refused too.
  ui.key(kCtrlBackspace, 0, 50);
  ui.type("13");
  ui.key(kEnter, 0, 50);
  look(kSettled);
  ui.key(kEnter, 0, 50);
  // Esc waits kSettled so the dialog has settled before it is cancelled.
  ui.key(kEsc, 0, kSettled);
  command(rud::CMD_OPT_SCHEDULE);
  EXPECT_TRUE(lookHas(2, "'Create Repeat Appointments for:'")) << looks()[2];
  EXPECT_TRUE(lookHas(2, std::string(kRangeMessageEnd) + "12.")) << looks()[2];
  EXPECT_EQ(optGet(OPT_REPEAT_MONTHS), 3);

  // 18 and 12 are stored with the check box.
  openFile(copySample());
  ui.key(kCtrlBackspace, 0, 50);
  ui.type("12");
  ui.key(kTab, 0, 50);
  ui.type(" ");
  ui.key(kTab, 0, 50);
  ui.type("18");
  ui.key(kEnter, 0, 50);
  command(rud::CMD_OPT_SCHEDULE);
  // The two upper bounds, 12 and 18, are accepted, and the space sets the check box to 1.
  EXPECT_EQ(optGet(OPT_REPEAT_MONTHS), 12);
  EXPECT_EQ(optGet(OPT_OLD_DATA_MONTHS), 18);
  EXPECT_EQ(optGet(OPT_DELETE_OLD_DATA), 1);
}

// ---- File Options ------------------------------------------------------------

class FileOptionsTest : public OptionsDialogTest {
 protected:
  // Types name over the entry, then OK.
  void typeName(const std::string& name) {
    // Clears the entry first, then types in chunks of ten with kEnd after each. Enter then presses
    // OK.
    ui.key(kCtrlBackspace, 0, 50);
    // In pieces, each given time to arrive: the keyboard buffer is short.
    for (std::size_t at = 0; at < name.size(); at += 10) {
      ui.type(std::string_view(name).substr(at, 10));
      ui.key(kEnd, 0, 20);
    }
    ui.key(kEnter, 0, 50);
  }
};

TEST_F(FileOptionsTest, ADataFileIsStoredWithItsExtensionAndAnEmptyNameClearsTheOption) {
  const std::string sample = copySample();
  // The name is typed without its last four characters, the extension, and it is stored with that
  // extension back on.
  typeName(sample.substr(0, sample.size() - 4));
  command(rud::CMD_OPT_FILE);
  EXPECT_EQ(optGetText(OPT_DEFAULT_FILE), sample);

  // An empty name stores an empty option.
  typeName("");
  command(rud::CMD_OPT_FILE);
  EXPECT_EQ(optGetText(OPT_DEFAULT_FILE), "");
}

TEST_F(FileOptionsTest, AQuestionableFileIsStoredOnlyWhenTheUserAcceptsIt) {
  struct Case {
    std::string name;
    std::string_view message;
  };
  // A plain text file, so the data-file check finds it invalid.
  std::ofstream(dir.file("notes.txt")) << "not a data file\n";
  const Case cases[] = {
      {dir.file("missing.DXA"), "Can't find start-up file:"},
      {dir.file("notes.txt"), "is not a valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    optSetText(OPT_DEFAULT_FILE, "");
    const std::size_t before = looks().size();
    // No: the dialog stays; Cancel.
    typeName(c.name);
    look(kSettled);
    // "n" answers No, so the dialog stays open, and lookAndCancel takes its screen and cancels.
    ui.type("n");
    lookAndCancel();
    command(rud::CMD_OPT_FILE);
    EXPECT_TRUE(lookHas(before, c.message)) << looks()[before];
    EXPECT_TRUE(lookHas(before, "Use file anyway?"));
    EXPECT_TRUE(lookHas(before + 1, "File Options"));
    EXPECT_EQ(optGetText(OPT_DEFAULT_FILE), "");
    // Yes: stored.
    typeName(c.name);
    // The same name again, this time answered with "y", so it is stored as typed.
    ui.type("y");
    command(rud::CMD_OPT_FILE);
    EXPECT_EQ(optGetText(OPT_DEFAULT_FILE), c.name);
  }
}

TEST_F(FileOptionsTest, ANameTheOptionCannotHoldOrAFolderIsRefused) {
  optSetText(OPT_DEFAULT_FILE, "");
  // 125 characters and ".DXA" is more than the option's 128: never cut.
  const std::string folder = dir.file("");
  const std::string longName = folder + std::string(125 - folder.size(), 'n');
  // A folder name is refused with the same message as the name that is too long.
  std::filesystem::create_directory(dir.file("folder.d"));
  for (const std::string& name : {longName, dir.file("folder.d")}) {
    SCOPED_TRACE(name);
    const std::size_t before = looks().size();
    typeName(name);
    look(kSettled);
    ui.key(kEnter, 0, 50);
    lookAndCancel();
    command(rud::CMD_OPT_FILE);
    EXPECT_TRUE(lookHas(before, "file name for a start-up file.")) << looks()[before];
    EXPECT_TRUE(lookHas(before + 1, "File Options"));
    EXPECT_EQ(optGetText(OPT_DEFAULT_FILE), "");
  }
}

// ---- RN Unit Configuration Options ----------------------------------------------

std::string typeFieldName(std::uint16_t type, std::uint16_t field) {
  const std::uint16_t before = store::currentTypeCode();
  store::selectType(type);
  std::string name;
  store::getFieldName(field, name);
  store::selectType(before);
  return name;
}

TEST_F(OptionsDialogTest, FieldNameEditorNamesTheFreeFieldsOfBothTypes) {
  // The letter opens the free field editor with the Telephone Free1 entry focused. Six Tabs reach
  // the Business Card Free1 entry.
  ui.type("f");  // Free Field...
  ui.key(kCtrlBackspace, 0, 50);
  ui.type("Birthday");
  for (int i = 0; i < 6; ++i) ui.key(kTab, 0, 50);
  ui.type("Spouse");  // Business Card's Free1
  ui.key(kEnter, 0, 50);
  // The configuration dialog is cancelled, but the editor had already stored its names on its own
  // OK.
  ui.key(kEsc, 0, kSettled);  // the configuration: Cancel keeps what the editor stored
  command(rud::CMD_OPT_CONFIG);
  EXPECT_EQ(optGetText(OPT_PHONE_FREE1), "Birthday");
  EXPECT_EQ(optGetText(OPT_CARD_FREE1), "Spouse");
  EXPECT_EQ(optGetText(OPT_PHONE_FREE1 + 1), "Free2");
  // Field 3 of Telephone and field 9 of Business Card carry the Free1 names. Telephone's field 4
  // keeps its default, Free2.
  EXPECT_EQ(typeFieldName(store::TYPE_TELEPHONE, 3), "Birthday");
  EXPECT_EQ(typeFieldName(store::TYPE_BUSINESS_CARD, 9), "Spouse");
  EXPECT_EQ(typeFieldName(store::TYPE_TELEPHONE, 4), "Free2");
}

TEST_F(OptionsDialogTest, UserCitiesHoldAtMostNineteenCharacters) {
  ui.type("a");  // Alarm City...
  ui.key(kCtrlBackspace, 0, 50);
  // 25 characters are typed, and only the first 19 are kept: "Ouagadougou-Nord-Es".
  ui.type("Ouagadougou-Nord-Est-Zone");
  ui.key(kTab, 0, 50);
  ui.type("Lima");
  ui.key(kEnter, 0, 50);
  ui.key(kEsc, 0, kSettled);
  command(rud::CMD_OPT_CONFIG);
  EXPECT_EQ(optGetText(OPT_USER_CITY1), "Ouagadougou-Nord-Es");
  EXPECT_EQ(optGetText(OPT_USER_CITY1 + 1), "Lima");
}

TEST_F(OptionsDialogTest, ConfigurationOffersOnlyWhatTheModelHas) {
  struct Case {
    int model;
    bool everything;
  };
  for (const Case c : {Case{kModelWithEverything, true}, Case{kModelWithoutToDos, false}}) {
    SCOPED_TRACE(c.model);
    optSet(OPT_MODEL, static_cast<std::uint16_t>(c.model));
    // Each case starts from the same known values, so the expected results depend only on the
    // model.
    optSetText(OPT_EDITOR, "vi");
    optSet(OPT_LARGE_CHARS, 0);
    optSet(OPT_MESSAGE_DISPLAY, 0);
    // The check boxes, then the editor (a disabled item takes no focus).
    for (int i = 0; i < (c.everything ? 2 : 1); ++i) ui.key(kTab, 0, 50);
    ui.type(" ");
    ui.key(kTab, 0, 50);
    ui.type(" ");
    ui.key(kTab, 0, 50);
    ui.key(kCtrlBackspace, 0, 50);
    ui.type("nano");
    ui.key(kEnter, 0, 50);
    command(rud::CMD_OPT_CONFIG);
    // On the model without to-dos, the same keys store nothing: both boxes stay 0 and the editor
    // stays "vi".
    EXPECT_EQ(optGet(OPT_LARGE_CHARS), c.everything ? 1 : 0);
    EXPECT_EQ(optGet(OPT_MESSAGE_DISPLAY), c.everything ? 1 : 0);
    EXPECT_EQ(optGetText(OPT_EDITOR), c.everything ? "nano" : "vi") << "a disabled entry is not stored";
  }
}

// ---- Connection Options ------------------------------------------------------

TEST_F(OptionsDialogTest, ConnectionStoresThePortAndItsLineSettings) {
  // Each letter picks its item by key. The stored values are positions: COM3 is 3, 4800 is 1, Even
  // is 2, 7 Bits is 0.
  ui.type("3");  // COM3
  ui.type("b");  // 4800 BPS
  ui.type("e");  // Even
  ui.type("7");  // 7 Bits
  ui.key(kEnter, 0, 50);
  command(rud::CMD_OPT_CONNECTION);
  EXPECT_EQ(optGet(OPT_COM_PORT), 3);
  EXPECT_EQ(optGet(OPT_BAUD), 1);
  EXPECT_EQ(optGet(OPT_PARITY), 2);
  EXPECT_EQ(optGet(OPT_DATA_BITS), 0);
}

TEST_F(OptionsDialogTest, ConnectionOffersNoBaudRateAboveTheModelsFastest) {
  // Model 0 goes up to 4800, so the stored baud of 2 cannot be shown. The dialog selects 4800
  // instead, and OK stores 1.
  optSet(OPT_MODEL, 0);  // RN-110: 4800 at most
  optSet(OPT_BAUD, 2);
  ui.type("9");  // 9600 BPS, disabled
  look(kSettled);
  ui.key(kEnter, 0, 50);
  command(rud::CMD_OPT_CONNECTION);
  EXPECT_TRUE(lookHas(0, "(x) 4800 BPS")) << looks()[0];
  EXPECT_EQ(optGet(OPT_BAUD), 1);
}

TEST_F(OptionsDialogTest, ConnectionShowsTheDeviceOfEachPort) {
  ::setenv("MIVORA_COM2", "/dev/ttyUSB0", 1);
  ::unsetenv("MIVORA_COM3");
  lookAndCancel();
  command(rud::CMD_OPT_CONNECTION);
  ::unsetenv("MIVORA_COM2");
  EXPECT_TRUE(lookHas(0, "COM2  (/dev/ttyUSB0)")) << looks()[0];
  EXPECT_TRUE(lookHas(0, "COM3  (/dev/ttyS2)")) << looks()[0];
}

TEST_F(OptionsDialogTest, TheUserNamesAPortsDeviceKeptBesideTheSettings) {
  ::unsetenv("MIVORA_COM2");
  const std::string kept = dir.file("mivora.ports");
  // The device names are kept in a file in the test folder. Setting "" at the end drops it, and
  // COM2 falls back to its default.
  platform::setSerialDeviceFile(kept);
  ui.type("2");  // COM2
  ui.type("v");  // Device...
  ui.key(kCtrlBackspace, 0, 50);
  ui.type("/dev/ttyUSB0");
  ui.key(kEnter, 0, 50);
  look(kSettled);
  ui.key(kEsc, 0, 50);
  command(rud::CMD_OPT_CONNECTION);
  EXPECT_TRUE(lookHas(0, "COM2  (/dev/ttyUSB0)")) << looks()[0];
  EXPECT_EQ(platform::serialDevicePath(2), "/dev/ttyUSB0");
  std::ifstream in(kept);
  std::string line;
  std::getline(in, line);
  // The file holds one "COMn=device" line per named port.
  EXPECT_EQ(line, "COM2=/dev/ttyUSB0");
  EXPECT_EQ(optGet(OPT_COM_PORT), 1) << "Cancel keeps the port option; the device name stays kept";
  platform::setSerialDeviceFile("");
  EXPECT_EQ(platform::serialDevicePath(2), "/dev/ttyS1");
}

TEST_F(OptionsDialogTest, PortAdjustmentsSetTheChosenPortsAddressAndInterrupt) {
  optSet(OPT_COM_PORT, 1);
  const std::uint16_t com1Address = optGet(OPT_PORT_ADDRESS);
  ui.type("2");  // COM2, not stored yet
  ui.type("a");  // Port Adjustments...
  ui.key(kCtrlBackspace, 0, 50);
  // "g" is not taken, so the entry holds 2F8, shown in upper case.
  ui.type("2f8g");  // g is no hexadecimal digit
  ui.key(kTab, 0, 50);
  ui.type("5");  // IRQ5
  look(kSettled);
  ui.key(kEnter, 0, 50);
  ui.key(kEsc, 0, kSettled);  // the connection dialog: Cancel
  command(rud::CMD_OPT_CONNECTION);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_TRUE(lookHas(0, "Serial Port: COM2")) << looks()[0];
  EXPECT_TRUE(lookHas(0, "[2F8")) << looks()[0];
  // Cancel brings back port 1 with its address unchanged. The adjustments had already been stored
  // for COM2, as selecting COM2 shows.
  EXPECT_EQ(optGet(OPT_COM_PORT), 1) << "the stored port comes back";
  EXPECT_EQ(optGet(OPT_PORT_ADDRESS), com1Address);
  optSet(OPT_COM_PORT, 2);
  EXPECT_EQ(optGet(OPT_PORT_ADDRESS), 0x2F8);
  EXPECT_EQ(optGet(OPT_PORT_IRQ), 5);
}

TEST_F(OptionsDialogTest, PortAdjustmentDefaultsReloadTheBuiltInSettings) {
  optSet(OPT_COM_PORT, 1);
  // Values unlike the built-in ones, so the reload can be seen.
  optSet(OPT_PORT_ADDRESS, 0x123);
  optSet(OPT_PORT_IRQ, 7);
  ui.type("a");
  ui.key(kTab, 0, 50);
  ui.type("d");
  ui.type("o");                     // the hardware settings
  ui.key(0x1800 | 'o', 0, kSettled);  // the connection
  ui.key(kEnter, 0, kSettled);
  command(rud::CMD_OPT_CONNECTION);
  // OK in the adjustments and in the connection dialog stores the built-in address and interrupt.
  EXPECT_EQ(optGet(OPT_PORT_ADDRESS), optGet(OPT_PORT_ADDRESS, true));
  EXPECT_EQ(optGet(OPT_PORT_IRQ), optGet(OPT_PORT_IRQ, true));
}

}  // namespace
}  // namespace mivora::app::test
