// Plain text: memos one after another, and free files, each under its long
// name, with an empty line between records.
#include <algorithm>

#include "convert/format_entries.h"
#include "convert/record_text.h"
#include "convert/text_codec.h"
#include "store/record_types.h"

namespace mivora::diruru::convert {

namespace {

// Puts an empty line before every record but the first; endLine leaves each earlier record ending
// in a line feed, so one more line feed makes the blank line.
void separate(std::string& out) {
  if (!out.empty()) out += "\n";
}

// Ends a record's last line when its text did not end in a line feed; an empty memo adds nothing
// after the blank line separate gave it.
void endLine(std::string& out) {
  if (!out.empty() && out.back() != '\n') out += "\n";
}

}  // namespace

ExportResult exportText(const ExportSource& source) {
  ExportResult result;
  std::string& out = result.output;
  // Records of any type other than memo and free file add nothing to the output.
  for (const StoreRecord& record : source.records) {
    std::vector<std::string> fields = splitText(record.text);
    if (record.type == store::TYPE_MEMO) {
      separate(out);
      out += utf8FromCp437(fields[0]);
      endLine(out);
    } else if (record.type == store::TYPE_FREE_FILE) {
      std::string longName = utf8FromCp437(fields[store::FILE_LONG_NAME]);
      // A record whose text has no DOS name field gets an empty name, and so no lookup of its
      // text.
      std::string dosName = fields.size() > store::FILE_DOS_NAME ? fields[store::FILE_DOS_NAME] : std::string();
      std::optional<std::string> text;
      if (source.freeFileText && !dosName.empty()) text = source.freeFileText(dosName);
      // A free file whose text cannot be read, or that has no text reader to ask, is left out of
      // the output, and only the note reports it.
      if (!text) {
        result.notes.push_back("free file \"" + longName + "\": its text could not be read");
        continue;
      }
      separate(out);
      // The underline has one "=" per byte of the code page 437 name, and at least one when the
      // name is empty.
      out += longName + "\n" + std::string(std::max<std::size_t>(1, fields[store::FILE_LONG_NAME].size()), '=') + "\n";
      out += utf8FromCp437(*text);
      endLine(out);
    }
  }
  return result;
}

}  // namespace mivora::diruru::convert
