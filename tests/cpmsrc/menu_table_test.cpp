// The static menu and accelerator data: the main menu's pull-downs, their
// widths and hot letters, the menu sets and the keys shown in entry texts
// against the keys the tables really hold.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"

namespace mivora::rud {
namespace {

struct PulldownView {
  const MenuRecord* top;
  std::vector<const MenuRecord*> entries;
};

std::vector<PulldownView> mainMenu() {
  const auto records = menuRecords();
  std::vector<PulldownView> out;
  std::size_t r = kMainMenu + 1;
  for (int i = 0; i < records[kMainMenu].entryCount; ++i) {
    PulldownView v{&records[r], {}};
    for (int e = 1; e <= records[r].entryCount; ++e) v.entries.push_back(&records[r + static_cast<std::size_t>(e)]);
    r += 1 + records[r].entryCount;
    out.push_back(v);
  }
  return out;
}

TEST(MenuTable, MainMenuTopItemsInBarOrder) {
  std::vector<std::pair<std::string, CommandId>> tops;
  for (const PulldownView& v : mainMenu()) tops.emplace_back(std::string(v.top->text), v.top->commandId);
  const std::vector<std::pair<std::string, CommandId>> expected{
      {"~File", 115}, {"~Edit", 113}, {"~Transfer", 144}, {"~Search", 141}, {"~Options", 129}, {"F1=~Help", 121}};
  EXPECT_EQ(tops, expected);
}

// Every entry of a pull-down is padded to the pull-down's width, so the
// highlight bar spans the box and the accelerator names line up.
TEST(MenuTable, EntriesOfAPulldownShareItsWidth) {
  const std::map<CommandId, int> widths{{115, 21}, {113, 22}, {144, 27}, {141, 22}, {129, 19}, {121, 15}};
  for (const PulldownView& v : mainMenu()) {
    for (const MenuRecord* e : v.entries) {
      if (e->isSeparator()) continue;
      EXPECT_EQ(e->textLength, widths.at(v.top->commandId)) << "\"" << e->text << "\"";
    }
  }
}

// Two entries of one pull-down (or two top items) with the same hot letter
// would leave the second out of reach of its letter.
TEST(MenuTable, HotLettersAreUniqueInEachMenu) {
  std::set<std::uint8_t> barLetters;
  for (const PulldownView& v : mainMenu()) {
    EXPECT_TRUE(barLetters.insert(menuHotLetter(v.top->text)).second) << v.top->text;
    std::set<std::uint8_t> letters;
    for (const MenuRecord* e : v.entries) {
      if (e->isSeparator()) continue;
      const std::uint8_t letter = menuHotLetter(e->text);
      EXPECT_NE(letter, 0) << e->text;
      EXPECT_TRUE(letters.insert(letter).second) << e->text;
    }
  }
}

TEST(MenuTable, HotKeyFieldHoldsTheLettersScanCode) {
  struct Case {
    CommandId command;
    std::uint16_t hotKey;
  };
  // N, O, g (Mana~ge), x (E~xit), b (A~bout), T (Transfer's top item).
  const Case cases[] = {{126, 0x3100}, {128, 0x1800}, {122, 0x2200}, {135, 0x2D00}, {100, 0x3000}, {144, 0x1400}};
  for (const Case& c : cases) {
    bool found = false;
    for (const MenuRecord& r : menuRecords()) {
      if (r.commandId != c.command) continue;
      EXPECT_EQ(r.hotKey, c.hotKey) << c.command;
      found = true;
    }
    EXPECT_TRUE(found) << c.command;
  }
}

TEST(MenuTable, SeparatorsAreStoredDisabledWithoutCommand) {
  int separators = 0;
  for (const PulldownView& v : mainMenu()) {
    for (const MenuRecord* e : v.entries) {
      if (!e->isSeparator()) continue;
      ++separators;
      EXPECT_TRUE(e->isDisabled());
      EXPECT_EQ(e->commandId, -1);
    }
  }
  EXPECT_EQ(separators, 5);
}

TEST(MenuTable, OnlyTheTopicEntryIsAHelpEntry) {
  for (const PulldownView& v : mainMenu()) {
    for (const MenuRecord* e : v.entries) {
      EXPECT_EQ((e->kind & MK_HELP) != 0, e->commandId == CMD_HELP_TOPIC) << e->text;
    }
  }
  EXPECT_NE(mainMenu().back().top->kind & MK_HELP, 0);
}

TEST(MenuSets, WindowsFindTheirMenuAndKeys) {
  struct Case {
    int id;
    std::uint16_t menu;
    std::uint16_t accelerators;
    std::size_t keys;
  };
  // Each view's table also has Ctrl+F4, which closes the view.
  const Case cases[] = {{3, kMainMenu, 0, 0}, {1, 0, 49, 16}, {4, 0, 26, 22}, {5, 0, 87, 19},
                        {6, 0, 66, 20},       {7, 0, 1, 24},   {0, 0, 0, 0},   {21, 0, 0, 0}};
  for (const Case& c : cases) {
    const MenuSet* set = menuSet(c.id);
    ASSERT_NE(set, nullptr) << c.id;
    EXPECT_EQ(set->menuIndex, c.menu) << c.id;
    EXPECT_EQ(set->acceleratorIndex, c.accelerators) << c.id;
    EXPECT_EQ(acceleratorTable(set->acceleratorIndex).size(), c.keys) << c.id;
  }
  EXPECT_EQ(menuSet(22), nullptr);
  EXPECT_EQ(menuSet(-2), nullptr);
  EXPECT_TRUE(acceleratorTable(2).empty()) << "an index inside a table is no table";
}

// The key an entry names ("Ctrl+O", "Del") must be the key that carries out
// its command in the table of the window that offers every record command.
TEST(MenuTable, KeysNamedInEntriesAreTheKeysOfTheTables) {
  const std::map<std::string, std::pair<std::uint16_t, std::uint16_t>> keys{
      {"Ctrl+O", {0x1800, KF_CTRL}}, {"Ctrl+S", {0x1F00, KF_CTRL}}, {"Ctrl+P", {0x1900, KF_CTRL}},
      {"Ctrl+X", {0x2D00, KF_CTRL}}, {"Ctrl+M", {0x3200, KF_CTRL}}, {"Ctrl+E", {0x1200, KF_CTRL}},
      {"Ctrl+D", {0x2000, KF_CTRL}}, {"Ctrl+N", {0x3100, KF_CTRL}}, {"Ctrl+T", {0x1400, KF_CTRL}},
      {"Ctrl+R", {0x1300, KF_CTRL}}, {"Ctrl+Y", {0x1500, KF_CTRL}}, {"Ctrl+F", {0x2100, KF_CTRL}},
      {"Ctrl+A", {0x1E00, KF_CTRL}}, {"Del", {0x5300, 0}}};
  int checked = 0;
  for (const PulldownView& v : mainMenu()) {
    for (const MenuRecord* e : v.entries) {
      const std::string text(e->text);
      const std::size_t last = text.find_last_not_of(' ');
      if (last == std::string::npos) continue;
      const std::size_t start = text.find_last_of(' ', last) + 1;
      const auto key = keys.find(text.substr(start, last - start + 1));
      if (key == keys.end()) continue;
      EXPECT_EQ(acceleratorCommand(1, key->second.first, key->second.second), e->commandId) << text;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 14);
}

TEST(MenuLetters, ScanCodeLettersMatchTheStringTable) {
  EXPECT_EQ(getString(STR_SCAN_CODE_LETTERS), "1234567890QWERTYUIOPASDFGHJKLZXCVBNM;");
  struct Case {
    std::uint16_t key;
    std::uint8_t letter;
  };
  const Case cases[] = {
      {0x2100, 'F'}, {0x1000, 'Q'}, {0x2E00, 'C'}, {0x3200, 'M'}, {0x1E00, 'A'}, {0x7800, '1'}, {0x8100, '0'},
      {0x2166, 'F'}, {0x1E61, 'A'}, {0x3920, ' '}, {0x1C0D, 0},   {0x011B, 0},   {0x3B00, 0},   {0x4800, 0},
      {0x180F, 0},   {0x0F09, 0},   {0x3E00, 0},   {0x2784, 0x8E},
  };
  for (const Case& c : cases) EXPECT_EQ(keyLetter(c.key), c.letter) << std::hex << c.key;
}

}  // namespace
}  // namespace mivora::rud
