/*
 * Checks the model table through its lookup functions, where each test pairs inputs with expected
 * results in a small table of rows. Dialog letters map to table indexes, and those indexes give a
 * name, a capacity and whether the model is offered. Attributes, natively kept repeat codes and
 * editor line widths are looked up by index. The selected model follows the model option, so the
 * options are reset around that test.
 */
#include "store/model_table.h"

#include <gtest/gtest.h>

#include "settings/options.h"

namespace mivora::store {
namespace {

TEST(ModelTable, DialogLettersNameTheirRows) {
  struct Row {
    char key;
    int index;
    const char* name;
    std::uint32_t capacity;
  };
  // Letters do not follow index order: 'B' names index 15 while 'D' names index 1, so each letter
  // is checked against its index and then against the row that index reaches.
  const Row rows[] = {{'A', 0, "RN-110", 28854},  {'B', 15, "RN-120", 61622}, {'D', 1, "RN-210", 28854},
                      {'E', 2, "RN-220", 61622},  {'F', 3, "RN-310", 29324},  {'G', 4, "RN-320", 62092},
                      {'H', 6, "RN-410", 62992},  {'I', 12, "RN-420", 56006}, {'J', 13, "RN-510", 56006},
                      {'K', 14, "RN-520", 56006}, {'L', 9, "RN-530", 56006},  {'M', 10, "RN-X1", 83854},
                      {'N', 11, "RN-X2", 214926}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(modelIndexForKey(row.key), row.index);
    EXPECT_EQ(rnModel(row.index).name, row.name);
    EXPECT_EQ(rnModel(row.index).capacity, row.capacity);
    EXPECT_TRUE(rnModel(row.index).offered());
  }
  // Indexes 5, 7 and 8 have rows but are not offered, and the letter 'C' names no row at all, so
  // the lookup answers -1.
  for (int index : {5, 7, 8}) EXPECT_FALSE(rnModel(index).offered());
  EXPECT_EQ(modelIndexForKey('C'), -1);
}

TEST(ModelTable, CapabilitiesOfBothTables) {
  struct Row {
    int index;
    int attribute;
    std::uint16_t value;
  };
  const Row rows[] = {
      {0, MODEL_TERM_DATA, 0},
      {12, MODEL_TERM_DATA, 1},
      {9, MODEL_TERM_DATA, 1},
      {0, MODEL_BUSINESS_CARDS, 0},
      {3, MODEL_BUSINESS_CARDS, 1},
      {0, MODEL_FASTEST_BAUD, BAUD_4800},
      {3, MODEL_FASTEST_BAUD, BAUD_9600},
      {10, MODEL_TO_DO, 1},
      {3, MODEL_TO_DO, 0},
      {11, MODEL_FREE_FILES, 1},
      {10, MODEL_SPREADSHEET, 1},
      {10, MODEL_ALARM_CITIES, 1},
      {4, MODEL_ALARM_CITIES, 0},
      {11, MODEL_LARGE_CHARACTERS, 1},
      {11, MODEL_MESSAGE_DISPLAY, 1},
      {3, MODEL_DATA_IN_OUT, 1},
      {12, MODEL_DATA_IN_OUT, 0},
      {15, MODEL_SHORT_KEY_WORDING, 1},
      {3, MODEL_SHORT_KEY_WORDING, 0},
      {10, MODEL_FORWARD_SCHEDULE, 1},
      {9, MODEL_FORWARD_SCHEDULE, 0},
      {0, MODEL_REMINDER_KINDS, 1},
      {3, MODEL_REMINDER_KINDS, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "model " << row.index << " attribute " << row.attribute);
    EXPECT_EQ(modelAttribute(row.index, row.attribute), row.value);
  }
}

TEST(ModelTable, RepeatKindsKeptByTheOrganizer) {
  struct Row {
    int index;
    const char* native;
  };
  // Kind i needs term data; j-o come from the repeat-code string.
  const Row rows[] = {{0, "jkl"}, {15, "jkl"}, {3, ""}, {12, "i"}, {9, "i"}, {10, "ijklmno"}, {11, "ijklmno"}};
  for (const Row& row : rows) {
    std::string native;
    // The codes are tried in order from 'a' to 'o', so each expected string lists its codes
    // alphabetically, and an empty string means the model keeps no kind natively.
    for (char code = 'a'; code <= 'o'; ++code)
      if (modelRepeatsNatively(row.index, code)) native += code;
    EXPECT_EQ(native, row.native) << "model " << row.index;
  }
}

TEST(ModelTable, EditorLineWidths) {
  EXPECT_EQ(editorLineWidth(0, WIDTH_SCHEDULE, false, false), 10);
  EXPECT_EQ(editorLineWidth(3, WIDTH_TEXT, true, true), 32);  // only class 2 adjusts
  // At index 10 the first flag narrows the To Do width from 37 to 27.
  EXPECT_EQ(editorLineWidth(10, WIDTH_TO_DO, false, false), 37);
  EXPECT_EQ(editorLineWidth(10, WIDTH_TO_DO, true, false), 27);
  EXPECT_EQ(editorLineWidth(10, WIDTH_MEMO, false, true), 40);
  EXPECT_EQ(editorLineWidth(11, WIDTH_BUSINESS_CARD, true, true), 17);
}

TEST(ModelTable, SelectedModelFollowsTheOption) {
  // Resetting first makes index 3 the default being checked, and resetting again at the end keeps
  // the option from reaching later tests.
  settings::resetOptions();
  EXPECT_EQ(selectedModelIndex(), 3);
  settings::optSet(settings::OPT_MODEL, 10);
  EXPECT_EQ(selectedModel().name, "RN-X1");
  settings::resetOptions();
}

}  // namespace
}  // namespace mivora::store
