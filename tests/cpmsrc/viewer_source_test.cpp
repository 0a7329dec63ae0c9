// The viewer logic behind a source that is not a file: it asks for blocks
// only when the place shown comes near the edge of what it holds, and it
// refuses to start with fewer than five blocks.
#include <cstring>
#include <string>
#include <vector>

#include "cpmsrc/controls.h"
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
  int fileCount = 1;
  int closes = 0;                       // MSG_VIEW_CLOSE
  int nextFiles = 0;                    // MSG_VIEW_NEXTFILE
  std::vector<std::string> titles;      // the top row while each block was read
  testing::RudHarness* ui = nullptr;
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
      param.fileCount = s.fileCount;
      return viewerProc(hwnd, msg, reinterpret_cast<MParam>(&param), 0);
    }
    case MSG_VIEW_READBLOCK: {
      const auto offset = static_cast<std::size_t>(mp1);
      s.requested.push_back(static_cast<std::int64_t>(offset));
      s.titles.push_back(s.ui->row(0));
      const std::size_t got = std::min(kViewerBlockSize, s.text.size() - offset);
      std::memcpy(s.transfer.data(), s.text.data() + offset, got);
      sendMessage(hwnd, MSG_VIEW_BLOCK, reinterpret_cast<MParam>(s.transfer.data()), mp1);
      return static_cast<MResult>(got);
    }
    case MSG_NOTIFY_PARENT: s.notified.push_back(mp1); return 1;
    case MSG_VIEW_CLOSE: ++s.closes; return 1;
    case MSG_VIEW_NEXTFILE: ++s.nextFiles; return 1;
    default: return viewerProc(hwnd, msg, mp1, mp2);
  }
}

class ViewerSource : public ViewerTest {
 protected:
  // Builds a full-screen viewer over the text with blocks carved from a
  // buffer of `blocks` blocks; the client's handle, or 0.
  WindowHandle open(int blocks, const std::string& text) {
    source.text = text;
    source.ui = &ui;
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

TEST_F(ViewerSource, TheTitleSaysReadingWhileBlocksAreRead) {
  open(20, numberedLines(50));
  ASSERT_FALSE(source.titles.empty());
  EXPECT_NE(source.titles[0].find("\xB9Reading File...\xCC"), std::string::npos) << source.titles[0];
  EXPECT_NE(ui.row(0).find("\xB9memory\xCC"), std::string::npos) << ui.row(0);
}

TEST_F(ViewerSource, NextCountsTheFilesDownAndAsksTheOwner) {
  source.fileCount = 3;
  open(20, numberedLines(50));
  EXPECT_NE(ui.row(0).find("Files left :    2"), std::string::npos) << ui.row(0);
  const WindowHandle next = windowFromId(client, kViewerNextId);
  const WindowHandle search = windowFromId(client, kViewerSearchId);
  ASSERT_NE(next, kNoWindow);
  EXPECT_EQ(queryFocus(), next) << "the first button has the focus";
  sendMessage(client, MSG_CONTROL, makePair(kViewerNextId, BN_CLICKED), 0);
  ui.runUntilIdle();
  EXPECT_EQ(source.closes, 1);
  EXPECT_EQ(source.nextFiles, 1);
  EXPECT_NE(ui.row(0).find("Files left :    1"), std::string::npos) << ui.row(0);
  EXPECT_EQ(windowRecord(next)->style & WS_DISABLED, 0u);
  sendMessage(client, MSG_CONTROL, makePair(kViewerNextId, BN_CLICKED), 0);
  ui.runUntilIdle();
  EXPECT_EQ(source.nextFiles, 2);
  EXPECT_NE(windowRecord(next)->style & WS_DISABLED, 0u) << "no file left after this one";
  EXPECT_EQ(queryFocus(), search);
  EXPECT_EQ(ui.row(0).find("Files left"), std::string::npos);
}

TEST_F(ViewerSource, OneFileHasNoNextButton) {
  open(20, numberedLines(50));
  EXPECT_EQ(windowFromId(client, kViewerNextId), kNoWindow);
  EXPECT_EQ(queryFocus(), windowFromId(client, kViewerSearchId));
}

TEST_F(ViewerSource, AnOwnerCanSwitchHelpOff) {
  open(20, numberedLines(50));
  sendMessage(client, MSG_CHAR, 0, kF1);
  sendMessage(client, MSG_VIEW_NOHELP, 0, 0);
  sendMessage(client, MSG_CHAR, 0, kF1);
  sendMessage(client, MSG_HELP, 0, 0);
  EXPECT_EQ(helpShown, (std::vector<std::string>{"CPMFILEV"}));
}

}  // namespace
}  // namespace mivora::rud::viewertest
