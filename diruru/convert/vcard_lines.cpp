/*
 * Reads vCard text into cards of properties, and escapes and folds the content lines written out.
 * readVcards cuts the input into physical lines and joins folded and quoted-printable
 * continuations into logical lines. It splits each logical line at its first unquoted colon and
 * parses the head into an upper-case name and parameters, and decodeValue turns each value into
 * UTF-8. A card goes to the callback at END:VCARD, at the next BEGIN:VCARD, or at the end of the
 * input. A card's version decides how continuation blanks, commas and backslashes are read.
 */
#include "convert/vcard_lines.h"

#include <cctype>
#include <optional>
#include <utility>

#include "convert/text_codec.h"

namespace mivora::diruru::convert {

namespace {

// Content lines are folded so that no physical line passes 75 bytes; continuation lines begin with
// a space, so each one carries 74 bytes of content.
constexpr std::size_t kFoldWidth = 75;
constexpr char kCr = '\r';
constexpr char kLf = '\n';

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool sameLetters(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The physical lines of the input, without their line ends.
std::vector<std::string_view> physicalLines(std::string_view input) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(input.substr(start));
      break;
    }
    lines.push_back(input.substr(start, end - start));
    // A CR LF pair ends one line, and a lone CR or LF each end a line, so "a\r\n\r\nb" gives "a",
    // "" and "b".
    start = end + ((input[end] == kCr && end + 1 < input.size() && input[end + 1] == kLf) ? 2 : 1);
  }
  return lines;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string decodeQuotedPrintable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only "=" followed by two hex digits is decoded, so "=3D" gives "="; any other "=" is kept as
    // it stands.
    if (text[i] == '=' && i + 2 < text.size()) {
      int high = hexValue(text[i + 1]);
      int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Splits "NAME;PARAM=x;PARAM="y:z":value" at the first colon outside quotes.
bool splitLine(std::string_view line, std::string_view& head, std::string_view& value) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Each double quote toggles the state, so a colon inside a quoted parameter value such as
    // TYPE="a:b" does not end the head.
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      head = line.substr(0, i);
      value = line.substr(i + 1);
      return true;
    }
  }
  return false;
}

std::vector<std::string_view> splitHead(std::string_view head) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  // Running i up to head.size() closes the last part, so even an empty head gives one part, which
  // parseHead's parts.front() relies on.
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i == head.size() || (head[i] == ';' && !quoted)) {
      parts.push_back(head.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

VcardProperty parseHead(std::string_view head) {
  VcardProperty property;
  std::vector<std::string_view> parts = splitHead(head);
  std::string_view name = parts.front();
  // A group prefix such as "item1.TEL" is dropped: only the text after the last dot names the
  // property.
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  property.name = upper(name);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    VcardParameter parameter;
    std::size_t equals = part.find('=');
    std::string_view value = part;
    // A parameter without "=", the 2.1 form such as ";CELL", keeps an empty name and its whole
    // text as the value, which hasType reads as a type.
    if (equals != std::string_view::npos) {
      parameter.name = upper(part.substr(0, equals));
      value = part.substr(equals + 1);
    }
    // Only one pair of enclosing quotes is removed; a list such as TYPE=WORK,FAX stays one value,
    // which hasType splits.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    parameter.value = std::string(value);
    property.parameters.push_back(std::move(parameter));
  }
  return property;
}

// The value as UTF-8: quoted-printable decoded, a 2.1 character set applied.
std::string decodeValue(const VcardProperty& property, std::string_view raw, std::vector<std::string>& notes) {
  std::string bytes(raw);
  std::string encoding = upper(parameter(property, "ENCODING"));
  // 2.1 may also name the encoding as a bare parameter, which hasType matches.
  bool quotedPrintable = encoding == "QUOTED-PRINTABLE" || hasType(property, "QUOTED-PRINTABLE");
  if (quotedPrintable) bytes = decodeQuotedPrintable(bytes);
  std::string charset = upper(parameter(property, "CHARSET"));
  // A value with no charset, or declaring UTF-8 or US-ASCII, that is not well-formed UTF-8 is read
  // as Windows-1252.
  if (charset.empty() || charset == "UTF-8" || charset == "US-ASCII") {
    // Older programs wrote their own code page without saying so.
    if (!isUtf8(bytes)) return utf8FromLatin1(bytes, true);
    return bytes;
  }
  if (charset == "ISO-8859-1" || charset == "LATIN1" || charset == "ISO-8859-15")
    return utf8FromLatin1(bytes, false);
  if (charset == "WINDOWS-1252" || charset == "CP1252") return utf8FromLatin1(bytes, true);
  // Each property with an unknown character set adds its own note, and its bytes pass through as
  // they stand.
  notes.push_back("character set " + charset + " is not known; " + property.name + " read as UTF-8");
  return bytes;
}

}  // namespace

bool hasType(const VcardProperty& property, std::string_view type) {
  for (const VcardParameter& p : property.parameters) {
    // Comparison ignores letter case; TYPE values are split at commas, so TYPE=WORK,FAX matches
    // "fax".
    if (p.name.empty() && sameLetters(p.value, type)) return true;
    if (p.name != "TYPE") continue;
    std::string_view values = p.value;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= values.size(); ++i) {
      if (i == values.size() || values[i] == ',') {
        if (sameLetters(values.substr(start, i - start), type)) return true;
        start = i + 1;
      }
    }
  }
  return false;
}

std::string parameter(const VcardProperty& property, std::string_view name) {
  // Parameter names must match exactly, so callers pass the upper-case names parseHead stores; an
  // absent parameter and an empty one both give "".
  for (const VcardParameter& p : property.parameters)
    if (p.name == name) return p.value;
  return {};
}

VcardFile readVcards(std::string_view input) {
  std::vector<VcardCard> cards;
  VcardFile file = readVcards(input, [&cards](VcardCard&& card) { cards.push_back(std::move(card)); });
  file.cards = std::move(cards);
  return file;
}

VcardFile readVcards(std::string_view input, const std::function<void(VcardCard&&)>& onCard) {
  VcardFile file;
  // A byte-order mark would hide the first BEGIN:VCARD, and its card with it.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (input.substr(0, kByteOrderMark.size()) == kByteOrderMark) input.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines = physicalLines(input);
  std::optional<VcardCard> card;  // the card being read
  std::size_t i = 0;
  while (i < lines.size()) {
    std::string logical(lines[i]);
    ++i;
    // Quoted-printable soft line breaks go on in the next line as it stands.
    bool quotedPrintable = upper(logical.substr(0, logical.find(':'))).find("QUOTED-PRINTABLE") != std::string::npos;
    // Soft breaks and blank-led folds may follow each other within one logical line; the first
    // line that is neither ends it.
    while (i < lines.size()) {
      if (quotedPrintable && !logical.empty() && logical.back() == '=') {
        logical.pop_back();
        logical += lines[i];
        ++i;
        continue;
      }
      if (!lines[i].empty() && isBlank(lines[i].front())) {
        // 2.1 folds before the blank and keeps it; 3.0 and 4.0 drop one.
        std::string_view rest = lines[i];
        // Outside a card, or in a card whose VERSION is not exactly "2.1", one leading blank is
        // dropped.
        if (!card || card->version != "2.1") rest.remove_prefix(1);
        logical += rest;
        ++i;
        continue;
      }
      break;
    }
    if (logical.empty()) continue;
    std::string_view head;
    std::string_view raw;
    if (!splitLine(logical, head, raw)) continue;  // base64 lines of 2.1, stray text
    VcardProperty property = parseHead(head);
    if (property.name == "BEGIN" && sameLetters(raw, "VCARD")) {
      // A BEGIN:VCARD inside an open card hands over the open card as it stands and starts a new
      // one.
      if (card) onCard(std::move(*card));
      card.emplace();
      continue;
    }
    // Properties outside a card are ignored.
    if (!card) continue;
    if (property.name == "END" && sameLetters(raw, "VCARD")) {
      onCard(std::move(*card));
      card.reset();
      continue;
    }
    // VERSION is stored raw, not as a property, so "2.1" checks elsewhere see exactly what the
    // card wrote.
    if (property.name == "VERSION") {
      card->version = std::string(raw);
      continue;
    }
    property.value = decodeValue(property, raw, file.notes);
    card->properties.push_back(std::move(property));
  }
  // A card still open at the end of the input is delivered anyway, with a note.
  if (card) {
    file.notes.push_back("the last card has no END:VCARD");
    onCard(std::move(*card));
  }
  return file;
}

std::string unescapeText(std::string_view value, std::string_view version) {
  std::string out;
  // In 2.1 only "\;" is an escape; in 3.0 and 4.0 "\,", "\;" and "\\" give the character, "\n" or
  // "\N" a line feed, and any other backslash stays with the character after it.
  bool old = version == "2.1";
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      char next = value[i + 1];
      if (next == ';' || (!old && (next == ',' || next == '\\'))) {
        out.push_back(next);
        ++i;
        continue;
      }
      if (!old && (next == 'n' || next == 'N')) {
        out.push_back(kLf);
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

namespace {

// The pieces of value between the separators, a backslash escaping the
// character after it; the pieces as they stand.
std::vector<std::string_view> splitAtUnescaped(std::string_view value, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    // A backslash skips the character after it, so an escaped separator never splits; the pieces
    // keep their backslashes.
    if (i < value.size() && value[i] == '\\') {
      ++i;
      continue;
    }
    // "a;;b" gives "a", "" and "b"; an empty value gives one empty piece.
    if (i == value.size() || value[i] == separator) {
      pieces.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

std::vector<std::string> unescapedPieces(std::string_view value, char separator, std::string_view version) {
  std::vector<std::string> out;
  for (std::string_view piece : splitAtUnescaped(value, separator)) out.push_back(unescapeText(piece, version));
  return out;
}

}  // namespace

std::vector<std::string> splitStructured(std::string_view value, std::string_view version) {
  return unescapedPieces(value, ';', version);
}

std::vector<std::string> splitList(std::string_view part, std::string_view version) {
  // 2.1 knows no lists: a comma there is text.
  if (version == "2.1") return {unescapeText(part, version)};
  return unescapedPieces(part, ',', version);
}

std::vector<std::string> rawStructuredParts(std::string_view value) {
  std::vector<std::string> parts;
  // The parts keep their escapes, so a caller can split a part at commas before unescaping it.
  for (std::string_view piece : splitAtUnescaped(value, ';')) parts.emplace_back(piece);
  return parts;
}

std::string escapeText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Backslash, comma and semicolon are escaped; CR LF, a lone CR and a lone LF each become "\n",
    // so "a\r\nb" gives "a\nb" with a literal backslash.
    if (c == '\\' || c == ',' || c == ';') {
      out.push_back('\\');
      out.push_back(c);
    } else if (c == kCr || c == kLf) {
      out += "\\n";
      if (c == kCr && i + 1 < text.size() && text[i + 1] == kLf) ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void appendContentLine(std::string& out, std::string_view line) {
  std::size_t width = kFoldWidth;
  // The first physical line takes up to 75 bytes and each continuation 74, since it begins with
  // the space that marks it.
  while (line.size() > width) {
    // Never inside a UTF-8 sequence.
    std::size_t cut = width;
    while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    width = kFoldWidth - 1;
  }
  out.append(line);
  out += "\r\n";
}

}  // namespace mivora::diruru::convert
