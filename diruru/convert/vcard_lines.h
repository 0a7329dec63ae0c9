#pragma once
// The content lines of vCard files (versions 2.1, 3.0 and 4.0): unfolding,
// property names, parameters and values, quoted-printable and character sets
// of 2.1, text escapes; and writing folded lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::diruru::convert {

struct VcardParameter {
  std::string name;   // upper case; empty for a bare 2.1 type ("FAX")
  std::string value;  // quotes removed
};

struct VcardProperty {
  std::string name;  // upper case, group prefix removed
  std::vector<VcardParameter> parameters;
  std::string value;  // raw: quoted-printable decoded and in UTF-8, escapes kept
};

// Whether the property has the type (TYPE=FAX, TYPE=work,fax, or a bare FAX
// of 2.1), in any letter case.
bool hasType(const VcardProperty& property, std::string_view type);
// The value of a parameter, or "".
std::string parameter(const VcardProperty& property, std::string_view name);

struct VcardCard {
  std::string version;  // "2.1", "3.0", "4.0" or "" when not given
  std::vector<VcardProperty> properties;
};

struct VcardFile {
  std::vector<VcardCard> cards;
  std::vector<std::string> notes;  // what could not be read
};

// Reads every BEGIN:VCARD ... END:VCARD.
VcardFile readVcards(std::string_view input);
// The same, handing each card to onCard as soon as it is read; the answer's
// cards stay empty.
VcardFile readVcards(std::string_view input, const std::function<void(VcardCard&&)>& onCard);

// A text value with its escapes undone (only \; in 2.1).
std::string unescapeText(std::string_view value, std::string_view version);
// A structured value (N, ADR, ORG) split at unescaped semicolons, each part
// unescaped.
std::vector<std::string> splitStructured(std::string_view value, std::string_view version);
// A structured value split at unescaped semicolons, escapes kept (each part
// then goes to splitList).
std::vector<std::string> rawStructuredParts(std::string_view value);
// One escaped part of a structured value split at unescaped commas into its
// values (3.0 and 4.0 give N several additional names that way), each
// unescaped.
std::vector<std::string> splitList(std::string_view part, std::string_view version);

// The escaped form of a text value (3.0): backslash, comma, semicolon and
// line ends.
std::string escapeText(std::string_view text);
// Appends one content line, folded at 75 octets, with CR LF.
void appendContentLine(std::string& out, std::string_view line);

}  // namespace mivora::diruru::convert
