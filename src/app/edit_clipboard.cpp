// The record editors' one clipboard: 449 bytes of text, whether it holds
// text, and the record type it was filled in.  Cut and Copy also hand the
// text to the terminal's clipboard, where the terminal takes it.
#include <array>
#include <cstring>

#include "app/record_edit.h"
#include "app/record_text.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_system.h"
#include "platform/console.h"

namespace mivora::app {

namespace {

constexpr std::uint8_t kHoldsText = 2;

struct Clipboard {
  std::array<char, kClipboardSize> text{};
  std::uint8_t state = 0;
  std::uint16_t typeCode = 0;
};

Clipboard& clipboard() {
  static Clipboard c;
  return c;
}

bool fill(rud::WindowHandle editor, rud::MessageId msg) {
  Clipboard& c = clipboard();
  std::array<char, kClipboardSize> taken{};
  const rud::MResult n = rud::sendMessage(editor, msg, reinterpret_cast<rud::MParam>(taken.data()), ED_KEEP_SEPARATORS);
  if (n <= 0) return false;
  c.text = taken;
  c.state = kHoldsText;
  c.typeCode = editorTypeCode(editor);
  if (platform::Console* console = rud::windowSystemConsole()) console->copyToClipboard(std::string(c.text.data()));
  return true;
}

}  // namespace

bool clipboardCut(rud::WindowHandle editor) { return fill(editor, ED_CUT); }
bool clipboardCopy(rud::WindowHandle editor) { return fill(editor, ED_COPY); }

bool clipboardHasText() { return clipboard().state == kHoldsText; }

void clearClipboard() { clipboard() = Clipboard{}; }

void clipboardPaste(rud::WindowHandle editor) {
  const Clipboard& c = clipboard();
  if (c.state != kHoldsText) return;
  // Paste works on a copy: the editor may change what it is given.
  const std::string copy(c.text.data());
  const RecordText* text = editorText(editor);
  const bool wholeRecord = text != nullptr && c.typeCode == editorTypeCode(editor) && text->isEmpty() &&
                           text->cursor() == 0 && !text->hasSelection();
  rud::sendMessage(editor, ED_PASTE, reinterpret_cast<rud::MParam>(copy.c_str()),
                   wholeRecord ? ED_PASTE_RECORD : ED_PASTE_TEXT);
}

void warnRecordFull(rud::WindowHandle owner, bool& busy) {
  if (busy) return;
  busy = true;
  rud::messageBox(rud::kDesktop, owner, rud::getString(rud::ERR_RECORD_TOO_LARGE), rud::getString(rud::STR_WARNING), 1,
                  rud::MB_EXCLAMATION | rud::MB_OK);
  busy = false;
}

}  // namespace mivora::app
