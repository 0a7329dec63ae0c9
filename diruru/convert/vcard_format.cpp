// vCard: Telephone and Business Card records out as vCard 3.0, and cards of
// versions 2.1, 3.0 and 4.0 in.  The name "Last, First" is N's family and
// given name; a Number or Fax of several lines is one TEL each; the address
// is both ADR (with the PO Box of a business card) and LABEL; the telex and
// the six free fields, with the user's names for them, go in X- properties
// so that they come back.
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "convert/format_entries.h"
#include "convert/record_text.h"
#include "convert/text_codec.h"
#include "convert/vcard_lines.h"
#include "store/record_types.h"

namespace mivora::diruru::convert {

namespace {

constexpr std::string_view kNameSeparator = ", ";
constexpr std::string_view kTelexProperty = "X-MIVORA-TELEX";
constexpr std::string_view kFreeProperty = "X-MIVORA-FREE";  // followed by 1-6
constexpr std::string_view kFreeNameParameter = "X-NAME";
constexpr int kFreeFields = 6;
constexpr int kPhoneFirstFree = 3;
constexpr int kCardFirstFree = 9;
constexpr char kCr = '\r';
constexpr std::string_view kTelScheme = "tel:";

enum CardField : int {
  CARD_POSITION = 3,
  CARD_DEPARTMENT = 4,
  CARD_PO_BOX = 5,
  CARD_ADDRESS = 6,
  CARD_TELEX = 7,
  CARD_FAX = 8,
};
constexpr int kPhoneAddress = 2;

// ADR's parts.
enum AddressPart : std::size_t { ADR_PO_BOX, ADR_EXTENDED, ADR_STREET, ADR_LOCALITY, ADR_REGION, ADR_POSTAL, ADR_COUNTRY };
constexpr std::size_t kAddressParts = 7;

// Properties other programs keep what users write in a free field in, with
// the field names (the user's own, letter case ignored) that stand for them.
struct FreeFieldProperty {
  std::string_view property;
  std::array<std::string_view, 4> names;
};
constexpr std::array<FreeFieldProperty, 5> kFreeFieldProperties = {{
    {"EMAIL", {"e-mail", "email", "mail", "e-mail address"}},
    {"URL", {"url", "web", "website", "web site"}},
    {"BDAY", {"birthday", "bday", "birth date", "born"}},
    {"NOTE", {"note", "notes", "remark", "remarks"}},
    {"NICKNAME", {"nickname", "nick", "", ""}},
}};

// The kinds of numbers a record marks with a word after the number, and the
// properties they go out as.
constexpr std::string_view kMobileLabel = " (mobile)";
constexpr std::string_view kFaxLabel = " (fax)";
struct NumberKind {
  std::string_view label;
  std::string_view property;
  std::string_view workProperty;
};
constexpr std::array<NumberKind, 2> kNumberKinds = {{
    {kMobileLabel, "TEL;TYPE=CELL", "TEL;TYPE=WORK,CELL"},
    {kFaxLabel, "TEL;TYPE=FAX", "TEL;TYPE=WORK,FAX"},
}};
constexpr std::string_view kCardFaxProperty = "TEL;TYPE=WORK,FAX";
constexpr std::string_view kCardMobileFaxProperty = "TEL;TYPE=WORK,FAX,CELL";

// One line of a number field as it goes out: the kind its last word marks
// (none: a plain number) and the number without that word.  Only the last
// word counts, so that "555 (fax) (mobile)" is a mobile number whose own text
// ends in "(fax)"; the importer lays lines out by this same reading, so that
// what it stores is written and read back unchanged.
struct NumberLine {
  const NumberKind* kind = nullptr;
  std::string_view number;
  bool fax() const { return kind != nullptr && kind->label == kFaxLabel; }
  bool mobile() const { return kind != nullptr && kind->label == kMobileLabel; }
};

NumberLine readNumberLine(std::string_view line) {
  for (const NumberKind& kind : kNumberKinds)
    if (line.size() > kind.label.size() && line.ends_with(kind.label))
      return {&kind, line.substr(0, line.size() - kind.label.size())};
  return {nullptr, line};
}

// Properties that say nothing a record could keep, and are dropped quietly.
constexpr std::array<std::string_view, 6> kIgnored = {"PRODID", "REV", "UID", "X-ABLABEL", "KIND", "SOURCE"};

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The property a free field's name stands for, or null.
const FreeFieldProperty* propertyForFieldName(std::string_view fieldName) {
  std::string name = folded(fieldName);
  if (name.empty()) return nullptr;
  for (const FreeFieldProperty& known : kFreeFieldProperties)
    for (std::string_view candidate : known.names)
      if (candidate == name) return &known;
  return nullptr;
}

const FreeFieldProperty* freeFieldProperty(std::string_view property) {
  for (const FreeFieldProperty& known : kFreeFieldProperties)
    if (known.property == property) return &known;
  return nullptr;
}

int firstFree(std::uint16_t type) { return type == store::TYPE_BUSINESS_CARD ? kCardFirstFree : kPhoneFirstFree; }

std::string field(const std::vector<std::string>& fields, int index) {
  return static_cast<std::size_t>(index) < fields.size() ? utf8FromCp437(fields[static_cast<std::size_t>(index)])
                                                         : std::string();
}

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string quotedParameter(std::string_view value) {
  std::string clean;
  for (char c : value)
    if (c != '"' && c != '\n' && c != '\r') clean.push_back(c);
  return "\"" + clean + "\"";
}

void put(std::string& out, std::string_view name, std::string_view value) {
  appendContentLine(out, std::string(name) + ":" + std::string(value));
}

// "Smith, Anna" is family Smith, given Anna; a name without ", " is all
// family name (a company, or a name written as it is said).
void putName(std::string& out, const std::string& name) {
  std::string family = name;
  std::string given;
  if (std::size_t comma = name.find(kNameSeparator); comma != std::string::npos && comma > 0) {
    family = name.substr(0, comma);
    given = name.substr(comma + kNameSeparator.size());
  }
  std::string formatted = given.empty() ? family : given + " " + family;
  put(out, "FN", escapeText(formatted));
  put(out, "N", escapeText(family) + ";" + escapeText(given) + ";;;");
}

// A number line with its kind's word after it goes out as that kind.
void putNumbers(std::string& out, std::string_view property, const std::string& numbers, bool work = false) {
  for (const std::string& line : linesOf(numbers)) {
    NumberLine read = readNumberLine(line);
    std::string_view as = read.kind == nullptr ? property : work ? read.kind->workProperty : read.kind->property;
    put(out, as, escapeText(read.number));
  }
}

// Every line of a business card's Fax field is a fax: a mobile word adds
// CELL, a fax word adds nothing, and neither moves the number to the Number
// field when it comes back.
void putCardFaxes(std::string& out, const std::string& faxes) {
  for (const std::string& line : linesOf(faxes)) {
    NumberLine read = readNumberLine(line);
    put(out, read.mobile() ? kCardMobileFaxProperty : kCardFaxProperty, escapeText(read.number));
  }
}

void putAddress(std::string& out, std::string_view property, const std::string& poBox, const std::string& address) {
  if (poBox.empty() && address.empty()) return;
  put(out, property, escapeText(poBox) + ";;" + escapeText(address) + ";;;;");
  if (!address.empty()) put(out, "LABEL" + std::string(property.substr(3)), escapeText(address));
}

void exportRecord(std::string& out, const StoreRecord& record, const FieldNamer& namer) {
  std::vector<std::string> fields = splitText(record.text);
  bool card = record.type == store::TYPE_BUSINESS_CARD;
  out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  putName(out, field(fields, card ? int{store::CARD_NAME} : int{store::PHONE_NAME}));
  if (card) {
    std::string employer = field(fields, store::CARD_EMPLOYER);
    std::string department = field(fields, CARD_DEPARTMENT);
    put(out, "ORG", escapeText(employer) + (department.empty() ? "" : ";" + escapeText(department)));
    if (std::string position = field(fields, CARD_POSITION); !position.empty()) put(out, "TITLE", escapeText(position));
    putNumbers(out, "TEL;TYPE=WORK,VOICE", field(fields, store::CARD_NUMBER), true);
    putCardFaxes(out, field(fields, CARD_FAX));
    putAddress(out, "ADR;TYPE=WORK", field(fields, CARD_PO_BOX), field(fields, CARD_ADDRESS));
    if (std::string telex = field(fields, CARD_TELEX); !telex.empty()) put(out, kTelexProperty, escapeText(telex));
  } else {
    putNumbers(out, "TEL;TYPE=VOICE", field(fields, store::PHONE_NUMBER));
    putAddress(out, "ADR", "", field(fields, kPhoneAddress));
  }
  for (int free = 0; free < kFreeFields; ++free) {
    int index = firstFree(record.type) + free;
    std::string value = field(fields, index);
    if (value.empty()) continue;
    std::string name = utf8FromCp437(namer ? namer(record.type, index) : builtInFieldName(record.type, index));
    put(out,
        std::string(kFreeProperty) + std::to_string(free + 1) + ";" + std::string(kFreeNameParameter) + "=" +
            quotedParameter(name),
        escapeText(value));
    // Other programs see it under their own property too.
    if (const FreeFieldProperty* known = propertyForFieldName(name)) put(out, known->property, escapeText(value));
  }
  out += "END:VCARD\r\n";
}

// ---- Reading -------------------------------------------------------------

std::string joinNonEmpty(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

std::string partOf(const std::vector<std::string>& parts, std::size_t index) {
  return index < parts.size() ? parts[index] : std::string();
}

std::string appendLine(const std::string& text, const std::string& line) {
  if (line.empty()) return text;
  return text.empty() ? line : text + "\n" + line;
}

// The name as the organizer keeps it: "Family, Given Additional" from N,
// else FN.
std::string nameOf(const VcardCard& card) {
  for (const VcardProperty& property : card.properties) {
    if (property.name != "N") continue;
    // Each part may list several values ("Philip,Paul" are two additional
    // names): words of the name, never glued together.
    std::vector<std::string> raw = rawStructuredParts(property.value);
    auto part = [&](std::size_t index, std::string_view separator) {
      return index < raw.size() ? joinNonEmpty(splitList(raw[index], card.version), separator) : std::string();
    };
    std::string family = part(0, " ");
    std::string given = joinNonEmpty({part(3, " "), part(1, " "), part(2, " "), part(4, ", ")}, " ");
    if (!family.empty() && !given.empty()) return family + std::string(kNameSeparator) + given;
    if (!family.empty() || !given.empty()) return family + given;
  }
  for (const VcardProperty& property : card.properties)
    if (property.name == "FN") return unescapeText(property.value, card.version);
  return {};
}

// One line of a TEL value, with the TEL's kind.
struct CardNumber {
  std::string number;
  bool fax = false;
  bool mobile = false;
};

// What one card gives, before it becomes a record text.
struct CardValues {
  std::string name;
  std::string employer;
  std::string department;
  std::string position;
  std::vector<CardNumber> numbers;  // one a line, in the card's order
  std::string poBox;
  std::string address;
  std::string telex;
  std::array<std::string, kFreeFields> free;
  std::vector<std::string> notKept;
  std::vector<std::pair<std::string, std::string>> forFreeFields;  // property, value
};

std::string addressOf(const VcardProperty& property, const VcardCard& card, std::string& poBox,
                      const std::string& label) {
  std::vector<std::string> parts = splitStructured(property.value, card.version);
  parts.resize(kAddressParts);
  poBox = parts[ADR_PO_BOX];
  if (!label.empty()) return label;
  std::string town = joinNonEmpty({parts[ADR_LOCALITY], joinNonEmpty({parts[ADR_REGION], parts[ADR_POSTAL]}, " ")}, ", ");
  return joinNonEmpty({parts[ADR_EXTENDED], parts[ADR_STREET], town, parts[ADR_COUNTRY]}, "\n");
}

bool startsWithTelScheme(std::string_view line) {
  return line.size() >= kTelScheme.size() &&
         std::equal(kTelScheme.begin(), kTelScheme.end(), line.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The numbers of a TEL, one a line as the record keeps them.  4.0 writes
// numbers as "tel:" URIs, and programs write that form in 3.0 cards too,
// without VALUE=uri.  A line break or a TAB becomes what the store makes of
// it here, before the line's last word is read.
void addNumbers(std::vector<CardNumber>& numbers, const VcardProperty& property, const VcardCard& card) {
  std::string value = unescapeText(property.value, card.version);
  std::replace(value.begin(), value.end(), '\t', ' ');
  std::replace(value.begin(), value.end(), kCr, '\n');
  bool fax = hasType(property, "FAX");
  bool mobile = hasType(property, "CELL") || hasType(property, "MOBILE");
  for (std::string line : linesOf(value)) {
    // Every scheme goes, so that no number goes out as one.
    while (startsWithTelScheme(line)) line.erase(0, kTelScheme.size());
    if (!line.empty()) numbers.push_back({std::move(line), fax, mobile});
  }
}

// A fax as a line of a business card's Fax field.  A mobile fax keeps its
// kind as a word after it; a number that itself ends in such a word gets the
// fax word after it, which is what the word is read as going out.
std::string cardFaxLine(const std::string& number, bool mobile) {
  if (mobile) return number + std::string(kMobileLabel);
  return readNumberLine(number).kind != nullptr ? number + std::string(kFaxLabel) : number;
}

// The Number and Fax lines of a record, each where and as it goes out again:
// a line is the kind its last word marks, so a plain number whose own text
// ends in " (fax)" is stored as the fax it will be written as.
struct NumberFields {
  std::string numbers;
  std::string faxes;
};

NumberFields numberFieldsOf(const std::vector<CardNumber>& numbers, bool card) {
  NumberFields fields;
  for (const CardNumber& number : numbers) {
    // A mobile number keeps its kind as a word after it, the one place a
    // record has for it, so that it goes out as a mobile number again.
    std::string line = number.mobile ? number.number + std::string(kMobileLabel) : number.number;
    if (!number.fax) {
      NumberLine read = readNumberLine(line);
      if (!read.fax())
        fields.numbers = appendLine(fields.numbers, line);
      else
        fields.faxes = appendLine(fields.faxes, card ? cardFaxLine(std::string(read.number), false) : line);
    } else {
      fields.faxes =
          appendLine(fields.faxes, card ? cardFaxLine(number.number, number.mobile) : line + std::string(kFaxLabel));
    }
  }
  return fields;
}

CardValues valuesOf(const VcardCard& card) {
  CardValues values;
  values.name = nameOf(card);
  std::string label;
  for (const VcardProperty& property : card.properties)
    if (property.name == "LABEL" && label.empty()) label = unescapeText(property.value, card.version);
  bool addressTaken = false;
  for (const VcardProperty& property : card.properties) {
    const std::string& name = property.name;
    if (name == "N" || name == "FN" || name == "LABEL") continue;
    if (std::find(kIgnored.begin(), kIgnored.end(), name) != kIgnored.end()) continue;
    if (name == "ORG") {
      std::vector<std::string> parts = splitStructured(property.value, card.version);
      values.employer = partOf(parts, 0);
      std::vector<std::string> units(parts.size() > 1 ? parts.begin() + 1 : parts.end(), parts.end());
      values.department = joinNonEmpty(units, ", ");
    } else if (name == "TITLE") {
      values.position = unescapeText(property.value, card.version);
    } else if (name == "TEL") {
      addNumbers(values.numbers, property, card);
    } else if (name == "ADR" && !addressTaken) {
      addressTaken = true;
      std::string adrLabel = parameter(property, "LABEL");
      values.address =
          addressOf(property, card, values.poBox, !adrLabel.empty() ? unescapeText(adrLabel, card.version) : label);
    } else if (name == kTelexProperty) {
      values.telex = unescapeText(property.value, card.version);
    } else if (name.size() == kFreeProperty.size() + 1 && name.compare(0, kFreeProperty.size(), kFreeProperty) == 0 &&
               name.back() >= '1' && name.back() <= '6') {
      values.free[static_cast<std::size_t>(name.back() - '1')] = unescapeText(property.value, card.version);
    } else if (freeFieldProperty(name) != nullptr) {
      values.forFreeFields.emplace_back(name, unescapeText(property.value, card.version));
    } else if (std::find(values.notKept.begin(), values.notKept.end(), name) == values.notKept.end()) {
      values.notKept.push_back(name);
    }
  }
  return values;
}

void addOnce(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// EMAIL, URL and the like go to the free field the user named for them,
// when it is still empty.
void placeInFreeFields(CardValues& values, std::uint16_t type, const FieldNamer& namer) {
  for (const auto& [property, value] : values.forFreeFields) {
    bool placed = false;
    for (int free = 0; free < kFreeFields && !placed; ++free) {
      int index = firstFree(type) + free;
      std::string name = utf8FromCp437(namer ? namer(type, index) : builtInFieldName(type, index));
      const FreeFieldProperty* known = propertyForFieldName(name);
      if (known == nullptr || known->property != property) continue;
      std::string& slot = values.free[static_cast<std::size_t>(free)];
      if (slot.empty()) slot = value;
      placed = slot == value;
    }
    if (!placed) addOnce(values.notKept, property);
  }
}

ImportedRecord recordOf(CardValues values, std::uint16_t type, const FieldNamer& namer) {
  placeInFreeFields(values, type, namer);
  ImportedRecord imported;
  imported.record.type = type;
  bool card = type == store::TYPE_BUSINESS_CARD;
  NumberFields numbers = numberFieldsOf(values.numbers, card);
  std::vector<std::string> outside(static_cast<std::size_t>(fieldCountOf(type)));
  auto set = [&outside](int index, const std::string& value) { outside[static_cast<std::size_t>(index)] = value; };
  std::vector<std::string> lost = values.notKept;
  if (card) {
    set(store::CARD_EMPLOYER, values.employer);
    set(store::CARD_NAME, values.name);
    set(store::CARD_NUMBER, numbers.numbers);
    set(CARD_POSITION, values.position);
    set(CARD_DEPARTMENT, values.department);
    set(CARD_PO_BOX, values.poBox);
    set(CARD_ADDRESS, values.address);
    set(CARD_TELEX, values.telex);
    set(CARD_FAX, numbers.faxes);
  } else {
    set(store::PHONE_NAME, values.name);
    // A telephone entry has one number field: faxes are further lines of
    // it, marked as such so that they go out as faxes again.
    set(store::PHONE_NUMBER, appendLine(numbers.numbers, numbers.faxes));
    std::string address = values.address;
    if (!values.poBox.empty()) address = appendLine("PO Box " + values.poBox, address);
    set(kPhoneAddress, address);
    for (auto [text, property] : {std::pair{values.employer + values.department, "ORG"}, std::pair{values.position, "TITLE"},
                                  std::pair{values.telex, "X-MIVORA-TELEX"}})
      if (!text.empty()) lost.emplace_back(property);
  }
  for (int free = 0; free < kFreeFields; ++free) set(firstFree(type) + free, values.free[static_cast<std::size_t>(free)]);

  Unmapped unmapped;
  std::vector<std::string> fields;
  for (const std::string& value : outside) fields.push_back(cp437FromUtf8(value, unmapped));
  imported.record.text = joinFields(fields);
  if (!lost.empty()) imported.notes.push_back("not kept: " + joinNonEmpty(lost, ", "));
  if (!unmapped.empty()) imported.notes.push_back(unmapped.note());
  return imported;
}

}  // namespace

ExportResult exportVcard(const ExportSource& source) {
  ExportResult result;
  for (const StoreRecord& record : source.records) {
    if (record.type != store::TYPE_TELEPHONE && record.type != store::TYPE_BUSINESS_CARD) continue;
    exportRecord(result.output, record, source.fieldName);
  }
  return result;
}

ImportResult streamVcard(std::string_view input, const ImportContext& context, const RecordSink& sink) {
  ImportResult result;
  bool cardsHeld = !context.hasType || context.hasType(store::TYPE_BUSINESS_CARD);
  std::size_t cards = 0;
  VcardFile file = readVcards(input, [&](VcardCard&& card) {
    ++cards;
    CardValues values = valuesOf(card);
    // A business card cannot be stored without its employer: a card with a
    // title, telex or PO box but no ORG is a telephone entry that reports what
    // it could not keep.
    bool business = !values.employer.empty();
    std::uint16_t type = business && cardsHeld ? store::TYPE_BUSINESS_CARD : store::TYPE_TELEPHONE;
    if (context.typeGiven) type = context.type;
    sink(recordOf(values, type, context.fieldName));
  });
  result.notes = std::move(file.notes);
  if (cards == 0) result.problem = "no vCard in it (BEGIN:VCARD)";
  return result;
}

ImportResult importVcard(std::string_view input, const ImportContext& context) {
  std::vector<ImportedRecord> records;
  ImportResult result =
      streamVcard(input, context, [&records](ImportedRecord&& record) { records.push_back(std::move(record)); });
  if (result.problem.empty()) result.records = std::move(records);
  return result;
}

}  // namespace mivora::diruru::convert
