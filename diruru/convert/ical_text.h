#pragma once
// Record texts are code page 437 with carriage returns between lines;
// iCalendar texts are UTF-8 with line feeds.
#include <string>
#include <string_view>
#include <vector>

namespace mivora::diruru::convert {

std::string utf8FromRecordText(std::string_view recordText);

// Characters with no printable code page 437 form become "?"; each one (or
// each byte that is not UTF-8) is added to replaced, as the user wrote it.
std::string recordTextFromUtf8(std::string_view utf8, std::vector<std::string>& replaced);

}  // namespace mivora::diruru::convert
