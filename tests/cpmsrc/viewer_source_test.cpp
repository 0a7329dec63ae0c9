// The viewer logic behind a source that is not a file: it asks for blocks
// only when the place shown comes near the edge of what it holds, and it
// refuses to start with fewer than five blocks.
#include <cstring>
#include <string>
#include <vector>

#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/window_table.h"
#include "viewer_test_support.h"

namespace mivora::rud::viewertest {
namespace {

// A source serving a text from memory, with blocks carved from a buffer of
// the size the test chooses.
struct MemorySource {
  std::string text;
  std::vector<std::uint8_t> buffer;
  std::vector<std::int64_t> requested;  // offsets asked for
  std::vector<MParam> notified;         // MSG_NOTIFY_PARENT's mp1
  std::vector<std::uint8_t> transfer = std::vector<std::uint8_t>(kViewerBlockSize);
};
MemorySource* gSource = nullptr;

MResult memorySourceProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  MemorySource& s = *gSource;
  switch (msg) {
    case MSG_CREATE: {
      ViewerCreateParam param;
      param.source = hwnd;
      param.owner = hwnd;
      param.buffer = s.buffer.data();
      param.bufferSize = s.buffer.size();
      return viewerProc(hwnd, msg, reinterpret_cast<MParam>(&param), 0);
    }
    case MSG_VIEW_READBLOCK: {
      const auto offset = static_cast<std::size_t>(mp1);
      s.requested.push_back(static_cast<std::int64_t>(offset));
      const std::size_t got = std::min(kViewerBlockSize, s.text.size() - offset);
      std::memcpy(s.transfer.data(), s.text.data() + offset, got);
      sendMessage(hwnd, MSG_VIEW_BLOCK, reinterpret_cast<MParam>(s.transfer.data()), mp1);
      return static_cast<MResult>(got);
    }
    case MSG_NOTIFY_PARENT: s.notified.push_back(mp1); return 1;
    default: return viewerProc(hwnd, msg, mp1, mp2);
  }
}

class ViewerSource : public ViewerTest {
 protected:
  // Builds a full-screen viewer over the text with blocks carved from a
  // buffer of `blocks` blocks; the client's handle, or 0.
  WindowHandle open(int blocks, const std::string& text) {
    source.text = text;
    source.buffer.assign(static_cast<std::size_t>(blocks) * kViewerBlockSize, 0);
    gSource = &source;
    sourceClass = registerClass(CLASS_WINDOW, memorySourceProc);
    frame = createFrameWindow(kDesktop, sourceClass, WS_VISIBLE | FS_BORDER, "memory", makeRect(0, 0, 78, 23), 0,
                              &client, 0);
    const std::string_view title = "memory";
    sendMessage(client, MSG_VIEW_OPENED, reinterpret_cast<MParam>(&title), static_cast<MParam>(text.size()));
    ui.runUntilIdle();
    return client;
  }
  ~ViewerSource() override {
    destroyWindow(frame);
    unregisterClass(sourceClass);
    gSource = nullptr;
  }
  void press(std::uint16_t k) {
    sendMessage(client, MSG_CHAR, 0, k);
    ui.runUntilIdle();
  }

  MemorySource source;
  std::uint16_t sourceClass = 0;
  WindowHandle frame = kNoWindow;
  WindowHandle client = kNoWindow;
};

TEST_F(ViewerSource, FewerThanFiveBlocksAreRefusedAsNoMemory) {
  open(4, numberedLines(10));
  ASSERT_EQ(source.notified.size(), 1u);
  EXPECT_EQ(highSigned(source.notified[0]), -2);
  EXPECT_EQ(lowSigned(source.notified[0]), ID_CLIENT);
  EXPECT_TRUE(source.requested.empty());
}

TEST_F(ViewerSource, FiveBlocksAreEnough) {
  open(5, numberedLines(10));
  EXPECT_TRUE(source.notified.empty());
  EXPECT_TRUE(ui.screenShows(kTextColumn, kFirstTextRow, {"line 1", "line 2"}));
}

TEST_F(ViewerSource, MovingWithinWhatIsHeldReadsNothing) {
  // 20 blocks of lines; the viewer holds 20 blocks at most whatever the
  // size, and reads again only near the edge of what it holds.
  const std::string text = numberedLines(20000);
  open(40, text);
  EXPECT_EQ(source.requested.size(), 20u) << "the first blocks, no more than the cache holds";
  source.requested.clear();
  for (int i = 0; i < 100; ++i) press(kDown);
  for (int i = 0; i < 100; ++i) press(kUp);
  EXPECT_TRUE(source.requested.empty());
  for (int i = 0; i < 200; ++i) press(kPgDn);
  const std::size_t forward = source.requested.size();
  EXPECT_GT(forward, 0u);
  EXPECT_LE(forward, 60u) << "each block about once on the way down";
  EXPECT_TRUE(ui.screenShows(kTextColumn, kFirstTextRow, {"line 4401"}));
}

}  // namespace
}  // namespace mivora::rud::viewertest
