#pragma once
// Record texts as lists of owned fields, for the conversions that rebuild
// texts field by field.
#include <string>
#include <string_view>
#include <vector>

namespace mivora::link {

// Every TAB-separated field of text (an empty text is one empty field).
std::vector<std::string> splitText(std::string_view text);
// Fields [first, last) joined by TABs; missing fields count as empty.
std::string joinFields(const std::vector<std::string>& fields, std::size_t first, std::size_t last);
// Field i, or empty beyond the last one.
std::string_view fieldAt(const std::vector<std::string>& fields, std::size_t i);

}  // namespace mivora::link
