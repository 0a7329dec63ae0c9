// A key typed into a memo of 440 characters in the record editor, on the
// headless console: the CPU it costs (at most 1 ms) and the bytes a terminal
// writer sends for the screen afterwards (at most 300, "bytes_per_key").
// Keys alternate a letter typed in the middle of the memo, which re-wraps
// the lines after it, and Backspace, which takes it out again.
#include <benchmark/benchmark.h>

#include <string>

#include "app/app_state.h"
#include "app/record_edit.h"
#include "app/record_text.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/windows.h"
#include "headless_program.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace {

using namespace mivora;

constexpr int kModelWithEverything = 11;
constexpr std::uint16_t kBackspace = 0x0E08;
constexpr std::uint16_t kRight = 0x4D00;
constexpr int kMemoLength = 440;
constexpr int kMemoWidth = 40;

// Words of varied length, so that lines break at different places.
std::string memoText() {
  static const char* const words[] = {"call", "the", "printer", "about", "an", "invoice", "for", "March", "and", "ask"};
  std::string text;
  int n = 0;
  while (static_cast<int>(text.size()) < kMemoLength) {
    if (!text.empty()) text += (n % 23 == 0) ? '\r' : ' ';
    text += words[n++ % 10];
  }
  text.resize(kMemoLength);
  return text;
}

// The record editor alone on the desktop, holding the memo, its cursor in
// the middle.
class EditorOnScreen {
 public:
  EditorOnScreen() {
    ownerClass_ = rud::registerClass(rud::CLASS_WINDOW, rud::defWindowProc);
    owner_ = rud::createWindow(rud::kDesktop, ownerClass_, 1, rud::WS_VISIBLE, "", rud::makeRect(0, 1, 79, 19), 0,
                               rud::kInsertLast, 0);
    store::selectType(store::TYPE_MEMO);
    editor = rud::createWindow(owner_, app::appState().classes.recordEdit, app::ID_RECORD_EDITOR,
                               rud::WS_VISIBLE | rud::WS_TABSTOP, "", rud::makeRect(2, 2, 58, 12), 0, rud::kInsertLast, 0);
    rud::sendMessage(editor, app::ED_ADD_FIELD, reinterpret_cast<rud::MParam>("Memo"), 0);
    rud::sendMessage(editor, app::ED_SET_WIDTH, kMemoWidth, 0);
    const std::string text = memoText();
    rud::sendMessage(editor, app::ED_SET_TEXT, reinterpret_cast<rud::MParam>(text.c_str()), rud::makePair(1000, 1000));
    rud::setFocus(editor);
    for (int i = 0; i < kMemoLength / 2; ++i) key(kRight);
    program_.runUntilIdle();
  }
  ~EditorOnScreen() {
    rud::destroyWindow(owner_);
    rud::unregisterClass(ownerClass_);
  }
  EditorOnScreen(const EditorOnScreen&) = delete;
  EditorOnScreen& operator=(const EditorOnScreen&) = delete;

  // A key as the keyboard gives it to the focused editor, and the screen brought up to date.
  void key(std::uint16_t code) {
    rud::sendMessage(editor, rud::MSG_CHAR, rud::makePair(0, code & 0xFF00), code);
    program_.runUntilIdle();
  }
  const platform::ScreenImage& screen() const { return program_.screen(); }

  rud::WindowHandle editor = rud::kNoWindow;

 private:
  bench::HeadlessProgram program_{kModelWithEverything};
  std::uint16_t ownerClass_ = 0;
  rud::WindowHandle owner_ = rud::kNoWindow;
};

void KeyInAMemo(benchmark::State& state) {
  EditorOnScreen program;
  bench::TerminalBytes terminal(program.screen());
  std::int64_t keys = 0;
  for (auto _ : state) {
    program.key(keys % 2 == 0 ? static_cast<std::uint16_t>(0x2D78) : kBackspace);  // "x", then Backspace
    state.PauseTiming();
    if (app::editorText(program.editor)->text().size() != static_cast<std::size_t>(kMemoLength + (keys % 2 == 0 ? 1 : 0))) {
      state.SkipWithError("the key did not reach the memo");
      break;
    }
    terminal.count();
    ++keys;
    state.ResumeTiming();
  }
  terminal.report(state);
  std::string shown;
  for (int x = 0; x < platform::kScreenColumns; ++x) shown += static_cast<char>(program.screen()[7 * platform::kScreenColumns + x].ch);
  state.SetLabel(shown.substr(20, 40));
}
BENCHMARK(KeyInAMemo)->Unit(benchmark::kMicrosecond)->Iterations(4000);

}  // namespace
