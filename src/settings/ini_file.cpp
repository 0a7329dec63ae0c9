/*
 * Loads and saves the option image kept in the initialization file. Reading first resets the
 * current image to the defaults, then reads the fixed-size header, checks its end-of-file mark and
 * two version bytes, and reads as much body as the header's length option gives before
 * range-checking it. The rows of free field names live in the record store as well as in the
 * options: they are copied into the options before reading and back to the store once a header is
 * accepted. Saving first takes the card sort field back from the store, then writes header and
 * body to a replacement file and commits it only after both writes succeed. Messages are left
 * pending with the path rather than shown.
 */
#include "settings/ini_file.h"

#include <cerrno>
#include <cstring>
#include <span>

#include "cpmsrc/string_ids.h"
#include "platform/file_io.h"
#include "settings/option_layout.h"
#include "settings/option_ranges.h"
#include "settings/options.h"
#include "settings/store_access.h"
#include "startup/errors.h"

namespace mivora::settings {

namespace {

// These header offsets are the same bytes as options 1, 2 and 6 in the layout table (50, 51 and
// 55).
constexpr std::size_t kEofMarkOffset = 50;
constexpr std::size_t kVersionOffset = 51;
constexpr std::size_t kBodyLengthOffset = 55;

// One row of free field names: its first option, the store's record type and the store's first
// free field number; kFreeFieldCount consecutive options map to consecutive fields.
struct FreeFieldRow {
  int firstOption;
  int typeCode;
  int firstField;
};
constexpr FreeFieldRow kFreeFieldRows[] = {
    {OPT_PHONE_FREE1, kTelephoneType, kTelephoneFirstFreeField},
    {OPT_CARD_FREE1, kBusinessCardType, kBusinessCardFirstFreeField},
};

void copyFieldNamesIntoOptions() {
  const StoreAccess& store = storeAccess();
  for (const FreeFieldRow& row : kFreeFieldRows) {
    for (int i = 0; i < kFreeFieldCount; ++i) {
      optSetText(row.firstOption + i, store.fieldName(row.typeCode, row.firstField + i));
    }
  }
}

void copyOptionsIntoFieldNames() {
  const StoreAccess& store = storeAccess();
  for (const FreeFieldRow& row : kFreeFieldRows) {
    for (int i = 0; i < kFreeFieldCount; ++i) {
      store.setFieldName(row.typeCode, row.firstField + i, optGetText(row.firstOption + i));
    }
  }
}

// Only the end-of-file mark and the two version bytes must match; the signature text and the other
// header bytes are accepted as read.
bool headerValid(const std::array<std::uint8_t, kImageSize>& image) {
  const auto& defaults = defaultImage();
  return image[kEofMarkOffset] == defaults[kEofMarkOffset] && image[kVersionOffset] == defaults[kVersionOffset] &&
         image[kVersionOffset + 1] == defaults[kVersionOffset + 1];
}

// The body was never read, so restoring the header makes the whole image the default image again.
void restoreDefaultHeader() {
  std::memcpy(currentImage().data(), defaultImage().data(), kHeaderSize);
}

}  // namespace

IniLoad readOptions(const std::string& path) {
  auto& image = currentImage();
  // Resetting before any read means every failure path leaves usable values, and a short body
  // leaves its unread tail at the defaults.
  image = defaultImage();
  copyFieldNamesIntoOptions();
  // copyFieldNamesIntoOptions goes through optSetText, which marks the store changed; clearing the
  // flag afterwards keeps a plain load from forcing a save.
  setOptionsChanged(false);

  platform::File file = platform::File::open(path, "rb");
  if (!file.isOpen()) {
    // A missing file is the normal first start: no message.
    if (file.lastErrno() == ENOENT || file.lastErrno() == ENOTDIR) return IniLoad::Missing;
    startup::checkFileError(&file, path);
    return IniLoad::NotRead;
  }

  std::size_t got = file.read(image.data(), kHeaderSize);
  bool streamError = startup::checkFileError(&file, path);
  if (got < kHeaderSize || streamError || !headerValid(image)) {
    startup::setPending(rud::ERR_INI_INVALID, path);
    restoreDefaultHeader();
    // Marked changed so that the next save replaces the rejected file with a valid header.
    setOptionsChanged(true);
    return IniLoad::NotRead;
  }

  IniLoad result = IniLoad::Loaded;
  // The length comes from the header just read; a longer body is cut to kBodySize, and a shorter
  // one leaves the remaining bytes at their defaults.
  std::size_t bodyLength = std::min<std::size_t>(optGet(OPT_BODY_LENGTH), kBodySize);
  file.read(image.data() + kHeaderSize, bodyLength);
  // A read error still falls through to the range check, so whatever bytes arrived are validated
  // while the result stays NotRead.
  if (startup::checkFileError(&file, path)) result = IniLoad::NotRead;

  if (checkRanges(std::span<std::uint8_t, kBodySize>(image.data() + kHeaderSize, kBodySize))) {
    startup::setPending(rud::ERR_INI_OUT_OF_RANGE, path);
    setOptionsChanged(true);
    // An earlier NotRead takes precedence over ValuesReset.
    if (result == IniLoad::Loaded) result = IniLoad::ValuesReset;
  }
  // The header now describes this program's body.
  image[kBodyLengthOffset] = kBodySize & 0xFF;
  // Low byte then high, the same order putWord uses, so the next save writes a length that matches
  // the body it writes.
  image[kBodyLengthOffset + 1] = kBodySize >> 8;

  copyOptionsIntoFieldNames();
  storeAccess().setCardSortField(optGet(OPT_CARD_SORT));
  file.close();
  return result;
}

bool saveOptions(const std::string& path) {
  int sortField = storeAccess().cardSortField();
  // A sort change made in the store becomes an option change through optSet, which sets the
  // changed flag, so it alone can cause a save.
  if (sortField != optGet(OPT_CARD_SORT)) optSet(OPT_CARD_SORT, static_cast<std::uint16_t>(sortField));
  if (!optionsChanged()) return false;

  platform::ReplacementFile replacement = platform::ReplacementFile::create(path);
  platform::File& file = replacement.file();
  if (!file.isOpen()) {
    if (platform::isReadOnlyFile(path))
      startup::setPending(rud::ERR_FILE_READ_ONLY, path);
    else
      startup::checkFileError(nullptr, path);
    // True reports failure; the changed flag stays set, so a later save tries again.
    return true;
  }
  const auto& image = currentImage();
  file.write(image.data(), kHeaderSize);
  if (startup::checkFileError(&file, path)) return true;
  file.write(image.data() + kHeaderSize, kBodySize);
  if (startup::checkFileError(&file, path)) return true;
  if (!replacement.commit()) {
    startup::checkFileError(nullptr, path);
    return true;
  }
  // The flag is cleared only after a successful commit.
  setOptionsChanged(false);
  return false;
}

}  // namespace mivora::settings
