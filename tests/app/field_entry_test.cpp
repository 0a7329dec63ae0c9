// The field entry class: a date typed over its mask inside an entry field.
#include "app/field_entry.h"

#include "app_fixture.h"
#include "cpmsrc/control_entry.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/windows.h"
#include "settings/options.h"

namespace mivora::app::test {
namespace {

constexpr std::int16_t kEntryId = 379;
// Key codes carry the scan code in the high byte and the character in the low byte: Backspace is
// scan 0x0E with 0x08, Del is scan 0x53 with no character.
constexpr std::uint16_t kBackspace = 0x0E08;
constexpr std::uint16_t kDel = 0x5300;

class FieldEntryTest : public AppFixture {
 protected:
  // Makes a visible entry on the main client, turns it into a date field and focuses it; EXPECT
  // lets a failed create or attach show without ending the test.
  rud::WindowHandle makeEntry() {
    const rud::WindowHandle e = rud::createWindow(appState().mainClient, rud::CLASS_ENTRY, kEntryId,
                                                  rud::WS_VISIBLE | rud::WS_TABSTOP, "", rud::makeRect(2, 2, 11, 0), 0,
                                                  rud::kInsertLast, 0);
    EXPECT_NE(e, rud::kNoWindow);
    EXPECT_TRUE(attachFieldEntry(e));
    rud::setFocus(e);
    return e;
  }
  static void key(rud::WindowHandle e, std::uint16_t code) { rud::sendMessage(e, rud::MSG_CHAR, 0, code); }
  static void type(rud::WindowHandle e, std::string_view keys) {
    // The cast to uint8_t keeps a char above 0x7F from sign-extending into the high byte, where it
    // would read as a scan code.
    for (char c : keys) key(e, static_cast<std::uint8_t>(c));
  }
  static std::string shown(rud::WindowHandle e) { return rud::control::entryFieldView(e)->text; }
  static int cursor(rud::WindowHandle e) { return rud::control::entryFieldView(e)->cursor; }
};

TEST_F(FieldEntryTest, TypesDigitsOverTheDateOrdersMask) {
  settings::optSet(settings::OPT_DATE_FORMAT, 2);
  settings::optSet(settings::OPT_DATE_SEPARATOR, '.');
  const rud::WindowHandle e = makeEntry();
  EXPECT_EQ(shown(e), "dd.mm.yyyy");
  type(e, "3112");
  EXPECT_EQ(shown(e), "31.12.yyyy");
  // After "3112" the digits fill places 0-1 and 3-4, and the cursor steps over the separator at 5
  // to the first year digit at 6.
  EXPECT_EQ(cursor(e), 6);
  type(e, "a1999");
  EXPECT_EQ(shown(e), "31.12.1999") << "letters are refused";
  std::string stored;
  EXPECT_EQ(fieldEntryDate(e, stored), FieldEntryValue::Valid);
  EXPECT_EQ(stored, "1999-12-31");
}

TEST_F(FieldEntryTest, BackspaceStepsBackAndDelBlanks) {
  const rud::WindowHandle e = makeEntry();
  setFieldEntryDate(e, "2024-02-29");
  EXPECT_EQ(shown(e), "02/29/2024");
  // Place 3 is the day's first digit, so Backspace goes to the nearest digit before it and skips
  // the '/' at 2.
  rud::control::setEntryCursor(e, 3);
  key(e, kBackspace);
  EXPECT_EQ(cursor(e), 1) << "over the separator to the month's last digit";
  EXPECT_EQ(shown(e), "02/29/2024") << "Backspace only moves over a mask";
  // Del blanks the digit under the cursor back to its placeholder letter; with other digits still
  // typed, the field is Invalid, not Empty.
  key(e, kDel);
  EXPECT_EQ(shown(e), "0m/29/2024");
  std::string stored;
  EXPECT_EQ(fieldEntryDate(e, stored), FieldEntryValue::Invalid);
  type(e, "2");
  rud::control::setEntryCursor(e, 3);
  type(e, "30");
  EXPECT_EQ(shown(e), "02/30/2024");
  EXPECT_EQ(fieldEntryDate(e, stored), FieldEntryValue::Invalid) << "there is no 30 February";
  setFieldEntryDate(e, "");
  EXPECT_EQ(shown(e), "mm/dd/yyyy");
  EXPECT_EQ(fieldEntryDate(e, stored), FieldEntryValue::Empty);
}

}  // namespace
}  // namespace mivora::app::test
