#pragma once
// Cutting a record text into the frames that carry it to the organizer: the
// special fields of its category each in a frame of its own at its field
// address, then the rest of the text in pieces, then the end-of-record frame
// whose address carries the organizer's mark.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::link {

// One frame of a record as the link sends it (the link adds count, type and
// checksum when it writes the frame out).
struct FieldFrame {
  enum class Kind : std::uint8_t { Data, EndOfRecord };
  Kind kind = Kind::Data;
  std::uint16_t address = 0;
  std::string data;

  friend bool operator==(const FieldFrame&, const FieldFrame&) = default;
};

// Characters of a text frame; the TAB or CR that ends a piece early is added
// after them, so a frame holds at most one more byte.
inline constexpr std::size_t kTextFrameCharacters = 128;

enum class RecordForm : std::uint8_t {
  Fields,          // a record text, special fields first by its category
  FreeFileHeader,  // flag byte TAB long name: two special frames
};

class FrameEncoder {
 public:
  // Starts a record of wire kind with the organizer's mark and its text.
  void start(std::uint8_t kind, bool marked, std::string_view text, RecordForm form = RecordForm::Fields);
  // Back to the start of the record, to send it again.
  void rewind();
  // Appends the next group of frames: on the first call the special fields
  // and a first text piece, then one text piece per call.  The group that
  // ends the text also holds the end-of-record frame and answers false; true
  // means more remains (call again).
  bool nextGroup(std::vector<FieldFrame>& frames);

 private:
  void addSpecialFields(std::vector<FieldFrame>& frames);
  std::string_view takeField();
  void addTextPiece(std::vector<FieldFrame>& frames);

  std::uint8_t kind_ = 0;
  bool marked_ = false;
  RecordForm form_ = RecordForm::Fields;
  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t textSent_ = 0;
  bool started_ = false;
};

// Every frame of one record, in the order they go out.
std::vector<FieldFrame> encodeRecord(std::uint8_t kind, bool marked, std::string_view text,
                                     RecordForm form = RecordForm::Fields);

}  // namespace mivora::link
