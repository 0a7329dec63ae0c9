// End to end: the Transfer menu of mivora in tmux, with the organizer
// simulator on a pseudo-terminal that MIVORA_COM1 names.  Ctrl+T sends the
// sample file's records as "diruru transmit" sends the file; Ctrl+R into an
// empty store and Save As give the file "diruru receive" makes of the same
// organizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux_server.h"

namespace mivora {
namespace {

using testing::contains;
using testing::programDir;
using testing::runCommand;

// The records of an organizer's line file, each with its category, in order:
// the store sends some kinds newest first, a data file in its own order.
std::vector<std::string> recordsOf(const std::string& lineFile) {
  std::vector<std::string> records;
  std::string category;
  std::size_t at = 0;
  while (at < lineFile.size()) {
    std::size_t end = lineFile.find('\n', at);
    if (end == std::string::npos) end = lineFile.size();
    const std::string line = lineFile.substr(at, end - at);
    at = end + 1;
    if (line.starts_with("category")) {
      category = line;
    } else if (line.starts_with("record")) {
      records.push_back(category + "\n" + line);
    } else if (!records.empty()) {
      records.back() += "\n" + line;
    }
  }
  std::sort(records.begin(), records.end());
  return records;
}

class TransferInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (runCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(testing::copySampleData(dir_)) << "MIVORA_SOURCE_DIR names the source tree";
  }

  // mivora on file (none: an empty store) with COM1 at the organizer's
  // device; the model question answered with N.
  void start(const std::string& file) {
    const std::string script = dir_.write(
        "run.sh", "cd '" + dir_.path() + "'\nexport TERM=xterm-256color LC_ALL=C.UTF-8 HOME='" + dir_.path() +
                      "' MIVORA_COM1='" + dir_.file("organizer") + "'\n'" + programDir() + "/mivora' -n " + file +
                      "\n");
    tmux_.tmux("new-session -d -x 100 -y 30 'sh " + script + "' \\; set-option remain-on-exit on");
    ASSERT_TRUE(tmux_.waitForText("Select RN Unit Model")) << tmux_.screen();
    keys("n");
    keys("Enter");
    ASSERT_TRUE(tmux_.waitForGone("Select RN Unit Model")) << tmux_.screen();
  }

  // rnsim playing the organizer on link (a name in the test folder) with
  // words; its exit status and messages once it ends.
  std::future<std::string> organizer(const std::string& link, const std::string& words) {
    std::filesystem::remove(dir_.file(link));
    auto ended = std::async(std::launch::async, [this, link, words] {
      return runCommand("cd '" + dir_.path() + "' && '" + programDir() + "/rnsim' " + words +
                        " --baud 0 --wait 60 --link " + link + " 2>&1; echo status=$?");
    });
    tmux_.waitFor([&] { return std::filesystem::exists(dir_.file(link)); });
    return ended;
  }

  std::string diruru(const std::string& words) {
    return runCommand("cd '" + dir_.path() + "' && '" + programDir() + "/diruru' " + words + " 2>&1; echo status=$?");
  }

  // A transfer of the sample's size at the PC's pacing on a line without
  // modem signals takes longer than one wait.
  bool waitLongForGone(const std::string& text) const {
    for (int i = 0; i < 6; ++i)
      if (tmux_.waitForGone(text)) return true;
    return false;
  }

  void keys(const std::string& k) const { tmux_.tmux("send-keys " + k); }
  void text(const std::string& t) const { tmux_.tmux("send-keys -l '" + t + "'"); }

  testing::TempDir dir_;
  testing::TmuxServer tmux_;
};

TEST_F(TransferInTmux, TransmitSendsWhatDiruruSendsOfTheSameFile) {
  auto fromMivora = organizer("organizer", "receive --out fromMivora.txt");
  ASSERT_NO_FATAL_FAILURE(start("sample.DXA"));
  ASSERT_TRUE(tmux_.waitForText(dir_.file("sample.DXA"))) << tmux_.screen();
  keys("C-t");
  ASSERT_TRUE(tmux_.waitForText("Choose OK immediately to begin sending.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForText("Transmission Progress")) << tmux_.screen();
  ASSERT_TRUE(waitLongForGone("Transmission Progress")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "canceled")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "not responding")) << tmux_.screen();
  EXPECT_TRUE(contains(fromMivora.get(), "status=0"));

  auto fromDiruru = organizer("organizer2", "receive --out fromDiruru.txt");
  EXPECT_TRUE(contains(diruru("transmit sample.DXA --model N --port organizer2"), "status=0"));
  EXPECT_TRUE(contains(fromDiruru.get(), "status=0"));
  const std::string sent = dir_.read("fromMivora.txt");
  EXPECT_TRUE(contains(sent, "category")) << sent;
  EXPECT_EQ(recordsOf(sent), recordsOf(dir_.read("fromDiruru.txt")));

  // Still running: the menu answers.
  keys("C-t");
  ASSERT_TRUE(tmux_.waitForText("Choose OK immediately to begin sending.")) << tmux_.screen();
  keys("Escape");
  ASSERT_TRUE(tmux_.waitForGone("Choose OK immediately to begin sending.")) << tmux_.screen();
}

TEST_F(TransferInTmux, ReceiveIntoAnEmptyStoreGivesWhatDiruruReceives) {
  auto sending = organizer("organizer", "send --data sample.DXA --model 11");
  ASSERT_NO_FATAL_FAILURE(start(""));
  keys("C-r");
  ASSERT_TRUE(tmux_.waitForText("Merge with Memory")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForText("Receive Progress")) << tmux_.screen();
  ASSERT_TRUE(waitLongForGone("Receive Progress")) << tmux_.screen();
  EXPECT_TRUE(contains(sending.get(), "status=0"));
  EXPECT_FALSE(contains(tmux_.screen(), "canceled")) << tmux_.screen();

  keys("C-s");
  ASSERT_TRUE(tmux_.waitForText("Save As")) << tmux_.screen();
  keys("End");
  for (int i = 0; i < 3; ++i) keys("BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
  text("fromMivora");
  keys("Enter");
  ASSERT_TRUE(tmux_.waitFor([&] { return std::filesystem::exists(dir_.file("fromMivora.DXA")); })) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForText(dir_.file("fromMivora.DXA"))) << tmux_.screen();

  auto again = organizer("organizer2", "send --data sample.DXA --model 11");
  EXPECT_TRUE(contains(diruru("receive fromDiruru.DXA --model N --port organizer2"), "status=0"));
  EXPECT_TRUE(contains(again.get(), "status=0"));
  const std::string listed = diruru("list fromMivora.DXA --model N");
  EXPECT_TRUE(contains(listed, "Abernathy, Clara")) << listed;
  EXPECT_TRUE(contains(listed, "Put out the recycling bins")) << listed;
  EXPECT_EQ(listed, diruru("list fromDiruru.DXA --model N"));
}

}  // namespace
}  // namespace mivora
