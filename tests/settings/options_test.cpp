/*
 * Exercises the option store through optGet and optSet. It covers per-port options that follow the
 * selected COM port, ids that have no storage or lie outside the table, value widths, text slots,
 * and the hook that fires for display options. The fixture resets the options before and after
 * each test, so no test sees another's changes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "settings/options.h"

namespace mivora::settings {
namespace {

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetOptions(); }
  void TearDown() override { resetOptions(); }
};

TEST_F(OptionsTest, PortOptionsFollowTheSelectedPort) {
  // With port 3 selected, the address and IRQ read that port's slot, and optGet with true reads
  // that same port's default instead of the changed value.
  optSet(OPT_COM_PORT, 3);
  EXPECT_EQ(optGet(OPT_PORT_ADDRESS), 0x3E8);
  EXPECT_EQ(optGet(OPT_PORT_IRQ), 4);
  optSet(OPT_PORT_ADDRESS, 0x3E0);
  EXPECT_EQ(optGet(OPT_PORT_ADDRESS), 0x3E0);
  EXPECT_EQ(optGet(OPT_PORT_ADDRESS, true), 0x3E8) << "defaults of the same port";
  optSet(OPT_COM_PORT, 4);
  EXPECT_EQ(optGet(OPT_PORT_ADDRESS), 0x2E8);
  EXPECT_EQ(optGet(OPT_PORT_IRQ), 3);
}

TEST_F(OptionsTest, IdsWithoutStorageReadZeroButMarkTheOptionsChanged) {
  // These ids accept a set and mark the options changed, but they store nothing, so the image
  // stays equal and they read back as 0.
  for (int id : {40, 41, 43, 44, 52}) {
    resetOptions();
    auto before = currentImage();
    optSet(id, 77);
    EXPECT_EQ(optGet(id), 0) << id;
    EXPECT_TRUE(optionsChanged()) << id;
    EXPECT_EQ(currentImage(), before) << id;
  }
}

TEST_F(OptionsTest, IdsBeyondTheTableAreIgnored) {
  auto before = currentImage();
  // Ids 60 and -1 lie outside the table, so nothing is stored and no change is marked.
  optSet(60, 1);
  optSet(-1, 1);
  EXPECT_FALSE(optionsChanged());
  EXPECT_EQ(currentImage(), before);
}

TEST_F(OptionsTest, ValuesKeepTheirWidth) {
  // Label lines keep only the low byte (0x1234 reads back 0x34), flicker keeps all 16 bits, and
  // the body length ignores the set.
  optSet(OPT_LABEL_LINES, 0x1234);
  EXPECT_EQ(optGet(OPT_LABEL_LINES), 0x34);
  optSet(OPT_FLICKER, 0x1234);
  EXPECT_EQ(optGet(OPT_FLICKER), 0x1234);
  optSet(OPT_BODY_LENGTH, 5);
  EXPECT_EQ(optGet(OPT_BODY_LENGTH), kBodySize) << "the body length is always the program's own";
  optSetText(OPT_AM_TEXT, "abc");
  EXPECT_EQ(optGetText(OPT_AM_TEXT), "ab");
  EXPECT_EQ(optGetText(OPT_PHONE_FREE1 + 5), "Free6");
  EXPECT_EQ(optGetText(OPT_USER_CITY1 + 2), "User City 3");
  EXPECT_EQ(optGetText(OPT_SPREADSHEET), "TABLR");
}

TEST_F(OptionsTest, SideEffectsRunForTheDisplayOptionsOnly) {
  std::vector<std::pair<int, int>> calls;
  setOptionHook([&calls](int id, std::uint16_t value) { calls.emplace_back(id, value); });
  optSet(OPT_DATE_FORMAT, 2);
  optSet(OPT_DATE_SEPARATOR, '.');
  optSet(OPT_COLOUR_SCHEME, 0x105);
  optSet(OPT_FLICKER, 1);
  optSet(OPT_MODEL, 9);
  optSet(OPT_TIME_FORMAT, 1);
  // Only date format, date separator, colour scheme and flicker reach the hook, in the order they
  // were set; the colour scheme arrives as its low byte, so 0x105 gives 5.
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{14, 2}, {15, '.'}, {26, 5}, {42, 1}}));
}

}  // namespace
}  // namespace mivora::settings
