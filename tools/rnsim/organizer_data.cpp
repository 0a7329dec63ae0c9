/*
 * Reads and writes a line format describing a simulated organizer's contents, and converts record
 * text to and from the data frames that carry it. parseOrganizerData walks the lines, appending
 * each category, each record under the last category and each frame under the last record. Text
 * items go through textFrames, while device and header items go through the link record encoder.
 * formatOrganizerData writes every frame back as a frame line, so parsing the result yields the
 * same frames, and adds a comment with the text deviceText assembles through the link codec.
 * escapeBytes and unescapeBytes provide the byte escaping for both directions.
 */
#include "organizer_data.h"

#include <charconv>
#include <cstdio>

#include "link/device_categories.h"
#include "link/device_codec.h"
#include "link/encode_frames.h"
#include "link/link_protocol.h"

namespace mivora::rnsim {

namespace {

// Text frames use addresses from kTextBase up to, but not including, kTextEnd. kTextPiece is the
// most plain characters one frame holds.
constexpr std::uint16_t kTextBase = 0x8000;
constexpr std::uint16_t kTextEnd = 0x9000;
constexpr std::size_t kTextPiece = 128;

// Accepts one to four hex digits and nothing else; for example, "9000" gives 0x9000, while "0x10"
// fails because parsing stops at 'x'.
bool parseHex16(std::string_view text, std::uint16_t& value) {
  if (text.empty() || text.size() > 4) return false;
  unsigned v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  value = static_cast<std::uint16_t>(v);
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits "word rest": the first word and what follows one blank after it.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line) {
  // Only one blank is skipped, so further blanks stay in rest, which callers trim where needed.
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

std::string hex4(std::uint16_t value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", value);
  return buffer;
}

}  // namespace

std::size_t OrganizerData::recordCount() const {
  std::size_t n = 0;
  for (const OrganizerCategory& c : categories) n += c.records.size();
  return n;
}

// Control bytes, bytes from 0x7F upward and a leading blank become \xHH so that the parser's
// trimming cannot change the value. Tab, LF, CR and backslash get short escapes. For example, a
// blank followed by 'a' comes out as "\x20a".
std::string escapeBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (b < 0x20 || b >= 0x7F || (c == ' ' && out.empty())) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", b);
      out += buffer;
    } else {
      out += c;
    }
  }
  // A trailing blank would be lost to trimming.
  if (!out.empty() && out.back() == ' ') out.replace(out.size() - 1, 1, "\\x20");
  return out;
}

// Fails on a trailing lone backslash, an unknown escape or a \x without two hex digits. On
// failure, bytes keeps the part decoded so far.
bool unescapeBytes(std::string_view text, std::string& bytes) {
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case 't':
        bytes += '\t';
        break;
      case 'n':
        bytes += '\n';
        break;
      case 'r':
        bytes += '\r';
        break;
      case '\\':
        bytes += '\\';
        break;
      case 'x': {
        std::uint16_t value = 0;
        // Both digits must lie inside the text, so "\x4" at the end fails this check.
        if (i + 2 >= text.size() || !parseHex16(text.substr(i + 1, 2), value)) return false;
        bytes += static_cast<char>(value);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// Each frame's address is kTextBase plus the bytes already sent, so the frames are contiguous. For
// example, 200 plain characters give frames at 0x8000 (128 bytes) and 0x8080 (72 bytes). An empty
// text gives no frames.
std::vector<DataFrame> textFrames(std::string_view text) {
  std::vector<DataFrame> frames;
  std::size_t sent = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string piece;
    while (i < text.size() && piece.size() < kTextPiece) {
      char c = text[i++];
      // A TAB (stored as LF) or a CR ends the piece early as its last byte.
      if (c == '\t' || c == '\r') {
        piece += c == '\t' ? '\n' : '\r';
        break;
      }
      piece += c;
    }
    // A separator right after a full piece still belongs to it.
    if (piece.size() == kTextPiece && i < text.size() && (text[i] == '\t' || text[i] == '\r')) {
      piece += text[i] == '\t' ? '\n' : '\r';
      ++i;
    }
    frames.push_back({static_cast<std::uint16_t>(kTextBase + sent), piece});
    sent += piece.size();
  }
  return frames;
}

std::string recordText(const OrganizerRecord& record) {
  std::string text;
  for (const DataFrame& f : record.frames) {
    // Only frames in the text range contribute, and each LF becomes a TAB again.
    if (f.address < kTextBase || f.address >= kTextEnd) continue;
    for (char c : f.bytes) text += c == '\n' ? '\t' : c;
  }
  return text;
}

bool parseOrganizerData(std::string_view text, OrganizerData& data, std::string& error) {
  // Resets data, so after a failed parse it holds only the items read before the bad line.
  data = {};
  int lineNumber = 0;
  while (!text.empty()) {
    // Lines end at LF; a CR before it is removed by trimmed along with blanks and tabs.
    std::size_t end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    // After trimming, only a '#' at the start makes the line a comment.
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return false;
    };
    auto [word, rest] = firstWord(line);
    if (word == "category") {
      std::uint16_t code = 0;
      if (!parseHex16(trimmed(rest), code)) return fail("a category needs a code of four hex digits");
      data.categories.push_back({code, {}});
      continue;
    }
    // Every later item belongs to the last category, and items other than "record" belong to its
    // last record.
    if (data.categories.empty()) return fail("\"" + std::string(word) + "\" before the first category");
    OrganizerCategory& category = data.categories.back();
    if (word == "record") {
      std::string_view how = trimmed(rest);
      if (!how.empty() && how != "marked") return fail("a record is \"record\" or \"record marked\"");
      category.records.push_back({how == "marked", {}});
      continue;
    }
    if (category.records.empty()) return fail("\"" + std::string(word) + "\" before the first record");
    OrganizerRecord& record = category.records.back();
    std::string bytes;
    if (word == "text") {
      if (!unescapeBytes(rest, bytes)) return fail("bad escape in the text");
      // Text items append: the new frames start after the text bytes the record already holds, so
      // several text lines continue one text.
      std::size_t before = 0;
      for (const DataFrame& f : record.frames) {
        if (f.address >= kTextBase && f.address < kTextEnd) before += f.bytes.size();
      }
      for (DataFrame f : textFrames(bytes)) {
        f.address = static_cast<std::uint16_t>(f.address + before);
        record.frames.push_back(std::move(f));
      }
    } else if (word == "device" || word == "header") {
      // Only categories the link layer knows can encode these items. "header" sets freeFileHeader,
      // the record's mark goes into attributeFlag, and only the encoder's data frames are kept.
      const link::DeviceCategory* known = link::categoryOfCode(category.code);
      if (known == nullptr) return fail("category " + hex4(category.code) + " has no record encoding");
      if (!unescapeBytes(rest, bytes)) return fail("bad escape in the record");
      link::OutgoingRecord outgoing;
      outgoing.text = bytes;
      outgoing.wireKind = known->kind;
      outgoing.attributeFlag = record.marked;
      outgoing.freeFileHeader = word == "header";
      for (const link::FieldFrame& f : link::encodeRecord(outgoing)) {
        if (f.kind == link::FieldFrame::Kind::Data) record.frames.push_back({f.address, f.data});
      }
    } else if (word == "frame" || word == "hexframe") {
      auto [address, payload] = firstWord(rest);
      DataFrame frame;
      if (!parseHex16(address, frame.address)) return fail("a frame needs an address of four hex digits");
      if (word == "frame") {
        if (!unescapeBytes(payload, frame.bytes)) return fail("bad escape in the frame");
      } else {
        std::string_view hex = trimmed(payload);
        // Two digits make one byte, parsed pair by pair.
        if (hex.size() % 2 != 0) return fail("odd number of hex digits");
        for (std::size_t i = 0; i < hex.size(); i += 2) {
          std::uint16_t b = 0;
          if (!parseHex16(hex.substr(i, 2), b)) return fail("not a hex byte");
          frame.bytes += static_cast<char>(b);
        }
      }
      record.frames.push_back(std::move(frame));
    } else {
      return fail("unknown item \"" + std::string(word) + "\"");
    }
  }
  return true;
}

std::string deviceText(std::uint16_t code, const OrganizerRecord& record) {
  link::DeviceRecordCodec codec;
  // Feeds the codec the sequence a receiver would see: a category frame with the code high byte
  // first, the data frames, then the end-of-record frame whose address carries the mark. A
  // category the codec does not accept gives an empty text.
  const std::uint8_t codeBytes[] = {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF)};
  if (codec.addReceivedFrame(link::FRAME_CATEGORY, 0, codeBytes) != link::kFrameKnownCategory) return {};
  for (const DataFrame& f : record.frames) {
    codec.addReceivedFrame(link::FRAME_DATA, f.address,
                           std::span(reinterpret_cast<const std::uint8_t*>(f.bytes.data()), f.bytes.size()));
  }
  codec.addReceivedFrame(link::FRAME_END_OF_RECORD, record.marked ? link::kAddressMarkedRecord : 0, {});
  return codec.recordText();
}

std::string formatOrganizerData(const OrganizerData& data) {
  std::string out;
  for (const OrganizerCategory& category : data.categories) {
    out += "category " + hex4(category.code) + "\n";
    // The device comment is written only for categories with an encoding, and parsing skips it as
    // a comment.
    const bool encoded = link::categoryOfCode(category.code) != nullptr;
    for (const OrganizerRecord& record : category.records) {
      out += record.marked ? "record marked\n" : "record\n";
      for (const DataFrame& frame : record.frames) {
        out += "frame " + hex4(frame.address) + " " + escapeBytes(frame.bytes) + "\n";
      }
      if (encoded) out += "# device " + escapeBytes(deviceText(category.code, record)) + "\n";
    }
  }
  return out;
}

}  // namespace mivora::rnsim
