/*
 * Maps the model option to a row of a constant table and answers capability questions from that
 * row. Attributes 1 to 4 read named columns, 5 to 14 read the flags array, and any other number
 * gives 0. Indexes are clamped, so an out-of-range option reads the nearest end row.
 * editorLineWidth picks a width-table row from the model's width class, moving the wide class to
 * other rows for large characters and message display, and picks a column from the record kind.
 */
#include "store/model_table.h"

#include <algorithm>

#include "settings/options.h"

namespace mivora::store {

namespace {

// Short names keep each table row on one line.
constexpr std::uint16_t Y = 1;
constexpr std::uint16_t N = 0;

// Flags 5..14: DATA IN/OUT phrase, 6, To Do, Free File, spreadsheet, alarm
// cities, large characters, message display, short key wording, forward order.

// One row per model option value.
constexpr RnModel kModels[kModelCount] = {
    {"RN-110", 'A', 28854, N, "jkl", N, 0, BAUD_4800, {N, N, N, N, N, N, N, N, Y, N}},
    {"RN-210", 'D', 28854, N, "jkl", N, 0, BAUD_4800, {N, N, N, N, N, N, N, N, Y, N}},
    {"RN-220", 'E', 61622, N, "jkl", N, 0, BAUD_4800, {N, N, N, N, N, N, N, N, Y, N}},
    {"RN-310", 'F', 29324, N, "", Y, 1, BAUD_9600, {Y, N, N, N, N, N, N, N, N, N}},
    {"RN-320", 'G', 62092, N, "", Y, 1, BAUD_9600, {Y, N, N, N, N, N, N, N, N, N}},
    {"", 0, 56006, Y, "", Y, 1, BAUD_9600, {Y, N, N, N, N, N, N, N, N, N}},
    {"RN-410", 'H', 62992, N, "", Y, 1, BAUD_9600, {Y, N, N, N, N, N, N, N, N, N}},
    {"", 0, 56006, Y, "", Y, 1, BAUD_9600, {Y, N, N, N, N, N, N, N, N, N}},
    {"", 0, 56006, Y, "", Y, 1, BAUD_9600, {Y, N, N, N, N, N, N, N, N, N}},
    {"RN-530", 'L', 56006, Y, "", Y, 1, BAUD_9600, {Y, N, N, N, N, N, N, N, N, N}},
    {"RN-X1", 'M', 83854, Y, "jklmno", Y, 2, BAUD_9600, {N, N, Y, Y, Y, Y, Y, Y, N, Y}},
    {"RN-X2", 'N', 214926, Y, "jklmno", Y, 2, BAUD_9600, {N, N, Y, Y, Y, Y, Y, Y, N, Y}},
    {"RN-420", 'I', 56006, Y, "", Y, 1, BAUD_9600, {N, N, N, N, N, N, N, N, N, N}},
    {"RN-510", 'J', 56006, Y, "", Y, 1, BAUD_9600, {N, N, N, N, N, N, N, N, N, N}},
    {"RN-520", 'K', 56006, Y, "", Y, 1, BAUD_9600, {N, N, N, N, N, N, N, N, N, N}},
    {"RN-120", 'B', 61622, N, "jkl", N, 0, BAUD_4800, {N, N, N, N, N, N, N, N, Y, N}},
};

// Characters per line, by row (width class, adjusted for class 2) and column.
constexpr std::uint8_t kLineWidths[6][6] = {
    {16, 16, 16, 10, 16, 16}, {32, 32, 32, 26, 32, 32}, {40, 40, 40, 26, 26, 37},
    {30, 30, 30, 19, 19, 27}, {27, 27, 40, 26, 26, 37}, {17, 17, 30, 19, 19, 27},
};
constexpr int kWideClass = 2;
constexpr int kLargeCharacterRow = 3;
constexpr int kMessageDisplayRows = 2;

}  // namespace

// Example: index -3 reads row 0 and index 20 reads row 15.
const RnModel& rnModel(int index) { return kModels[std::clamp(index, 0, kModelCount - 1)]; }

// The same clamp applies to the stored option, so a bad option value still yields a real row.
int selectedModelIndex() { return std::clamp<int>(settings::optGet(settings::OPT_MODEL), 0, kModelCount - 1); }

const RnModel& selectedModel() { return rnModel(selectedModelIndex()); }

std::uint16_t modelAttribute(int index, int attribute) {
  const RnModel& model = rnModel(index);
  switch (attribute) {
    case MODEL_TERM_DATA:
      return model.multiDay;
    case MODEL_REMINDER_KINDS:
      // Any non-empty repeat-code string answers 1, whatever codes it lists.
      return model.repeatCodes.empty() ? 0 : 1;
    case MODEL_BUSINESS_CARDS:
      return model.businessCards;
    case MODEL_FASTEST_BAUD:
      return model.fastestBaud;
    default:
      // Example: attribute 7 reads flags[2], attribute 14 reads flags[9].
      if (attribute >= kFirstModelFlag && attribute < kFirstModelFlag + kModelFlagCount)
        return model.flags[attribute - kFirstModelFlag];
      return 0;
  }
}

bool modelRepeatsNatively(int index, char code) {
  const RnModel& model = rnModel(index);
  // Code 'i' depends on multiDay, not on the repeat-code string.
  if (code == 'i') return model.multiDay != 0;
  // Other codes must lie in 'i'..'o' and appear in the model's string, so codes before 'i' always
  // answer false.
  return code >= 'i' && code <= 'o' && model.repeatCodes.find(code) != std::string_view::npos;
}

int modelIndexForKey(char key) {
  for (int i = 0; i < kModelCount; ++i)
    if (kModels[i].key == key) return i;
  return -1;
}

std::uint8_t editorLineWidth(int modelIndex, WidthColumn column, bool largeCharacters, bool messageDisplay) {
  int row = rnModel(modelIndex).widthClass;
  // Only the wide class is moved: large characters go to row 3, message display adds 2, so both
  // give row 5 and message display alone gives row 4.
  if (row == kWideClass) {
    if (largeCharacters) row = kLargeCharacterRow;
    if (messageDisplay) row += kMessageDisplayRows;
  }
  // Out-of-range columns are clamped to the first or last column.
  return kLineWidths[row][std::clamp(static_cast<int>(column), 0, 5)];
}

}  // namespace mivora::store
