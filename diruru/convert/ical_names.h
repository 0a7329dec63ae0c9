#pragma once
// The extension properties that carry what iCalendar has no place for, so
// that an exported file comes back as the same records.
namespace mivora::diruru::convert {

inline constexpr const char* kPropRepeat = "X-MIVORA-REPEAT";          // the repeat code letter
inline constexpr const char* kPropRepeatStart = "X-MIVORA-REPEAT-START";  // a single appointment's unused repeat fields
inline constexpr const char* kPropRepeatEnd = "X-MIVORA-REPEAT-END";
inline constexpr const char* kPropStop = "X-MIVORA-STOP";              // a Stop without a Start
inline constexpr const char* kPropAlarmCity = "X-MIVORA-ALARM-CITY";   // four hexadecimal digits
inline constexpr const char* kPropHighlight = "X-MIVORA-HIGHLIGHT";    // a marked calendar day
inline constexpr const char* kPropToDoDate = "X-MIVORA-DATE";          // a To Do's Date and Time as stored
inline constexpr const char* kPropToDoTime = "X-MIVORA-TIME";
inline constexpr const char* kPropToDoDone = "X-MIVORA-DONE";  // a done mark other than "*"
inline constexpr const char* kTrue = "TRUE";

inline constexpr const char* kProductId = "-//Mivora//diruru//EN";
inline constexpr const char* kHighlightSummary = "Marked day";
inline constexpr const char* kUidDomain = "@mivora.diruru";

}  // namespace mivora::diruru::convert
