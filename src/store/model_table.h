#pragma once
// The organizer models: memory, the record functions and repeat kinds each
// one has, its fastest line speed and the wording of its key instructions.
// The organizer link, the options dialogs, the record editor and the
// schedule's repeat rules all read the model from here.
#include <cstdint>
#include <string_view>

namespace mivora::store {

// Rows of the table, indexed by the model option (0..15).  Indexes 5, 7 and 8
// have no model in the dialogs.
inline constexpr int kModelCount = 16;

// Attribute numbers by which other code asks whether a model has a capability.
enum ModelAttribute : int {
  MODEL_TERM_DATA = 1,       // multi-day appointments; also repeat kind i
  MODEL_REMINDER_KINDS = 2,  // the repeat-code string (non-empty = has some)
  MODEL_BUSINESS_CARDS = 3,
  MODEL_FASTEST_BAUD = 4,  // baud option value: 1 = 4800, 2 = 9600
  MODEL_DATA_IN_OUT = 5,   // transfer dialogs add ", and press DATA IN/OUT if needed."
  MODEL_FLAG_6 = 6,
  MODEL_TO_DO = 7,
  MODEL_FREE_FILES = 8,
  MODEL_SPREADSHEET = 9,
  MODEL_ALARM_CITIES = 10,
  MODEL_LARGE_CHARACTERS = 11,
  MODEL_MESSAGE_DISPLAY = 12,
  MODEL_SHORT_KEY_WORDING = 13,  // "Press the FUNC key twice." and the like
  MODEL_FORWARD_SCHEDULE = 14,   // schedule records are sent first to last
};

inline constexpr int kFirstModelFlag = 5;
inline constexpr int kModelFlagCount = 10;  // flags 5..14

enum BaudIndex : std::uint8_t { BAUD_2400 = 0, BAUD_4800 = 1, BAUD_9600 = 2 };

struct RnModel {
  std::string_view name;   // "RN-110"; empty for the rows without a model
  char key;                // letter in the model dialog; 0 for the rows without a model
  std::uint32_t capacity;  // bytes of organizer memory
  std::uint16_t multiDay;
  std::string_view repeatCodes;  // reminder kinds the model repeats by itself
  std::uint16_t businessCards;
  std::uint8_t widthClass;               // row group of the editor's line-width table
  std::uint8_t fastestBaud;              // BaudIndex
  std::uint16_t flags[kModelFlagCount];  // attributes 5..14

  bool offered() const { return key != 0; }
};

// The row of model index (clamped into 0..15).
const RnModel& rnModel(int index);
// The row of the model selected in the options (option 21).
const RnModel& selectedModel();
int selectedModelIndex();

// The value of attribute (ModelAttribute) for a model: 0 when it lacks it.
// Attribute 2 answers 1 when the model repeats any reminder kind itself, 4 the
// fastest baud index.
std::uint16_t modelAttribute(int index, int attribute);
inline bool modelHas(int index, int attribute) { return modelAttribute(index, attribute) != 0; }

// Whether the model keeps repeat kind code ('a'..'o') as a repeat of its own.
bool modelRepeatsNatively(int index, char code);

// The model's index for a dialog letter ('A'..'N'); -1 when there is none.
int modelIndexForKey(char key);

// Kinds of record line widths in the record editor.
enum WidthColumn : int {
  WIDTH_TEXT = 0,  // Telephone and the others
  WIDTH_BUSINESS_CARD = 1,
  WIDTH_MEMO = 2,
  WIDTH_SCHEDULE = 3,
  WIDTH_REMINDER = 4,  // a schedule record of a repeat kind after 'i'
  WIDTH_TO_DO = 5,
};
// Characters per line the organizer shows for a kind of record, given the
// large-character (option 53) and message-display (option 54) settings.
std::uint8_t editorLineWidth(int modelIndex, WidthColumn column, bool largeCharacters, bool messageDisplay);

}  // namespace mivora::store
