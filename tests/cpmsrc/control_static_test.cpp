/*
 * Checks the static text and status line controls: tests create them with make, let
 * ui.runUntilIdle paint, then compare screen text, colour roles, focus and what the status queries
 * return. A static passes focus and keys on to its parent, and the status line shows either its
 * own text or a string by id, with the queries telling which one is set.
 */
#include <string>

#include "control_test_support.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"

namespace mivora::rud::controltest {
namespace {

class StaticText : public ControlTest {};

TEST_F(StaticText, DrawsItsTextAsABlockInTheStaticColour) {
  // An x extent of 9 gives ten columns, 2..11: the wrapped text breaks at a space, and right
  // alignment puts the five letters of right in columns 7..11.
  make(CLASS_STATIC, -1, WS_VISIBLE | SS_WORDWRAP, "one two three", 2, 2, 9, 2);
  make(CLASS_STATIC, -1, WS_VISIBLE | SS_RIGHT, "right", 2, 6, 9, 0);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(2, 2, {"one two", "three"}));
  EXPECT_TRUE(ui.screenShows(7, 6, {"right"})) << "ending in the last column";
  EXPECT_EQ(attrAt(2, 2), role(ROLE_STATIC));
}

TEST_F(StaticText, CharactersOnlyKeepTheColoursBelow) {
  // SS_CHARSONLY writes only characters, so the cells keep the desktop colour beneath.
  make(CLASS_STATIC, -1, WS_VISIBLE | SS_CHARSONLY, "kept", 2, 2, 9, 0);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(2, 2, {"kept"}));
  EXPECT_EQ(attrAt(2, 2), role(ROLE_DESKTOP));
}

TEST_F(StaticText, FocusAndKeysGoToTheParent) {
  const WindowHandle label = make(CLASS_STATIC, -1, WS_VISIBLE, "~Name:", 2, 2, 9, 0);
  const WindowHandle field = make(CLASS_ENTRY, 5, WS_VISIBLE, "", 12, 2, 10, 0);
  // Setting the focus on the label, or clicking it, leaves the focus with the parent.
  setFocus(label);
  EXPECT_EQ(queryFocus(), parent) << "the label never keeps the focus";
  ui.click(3, 2);
  ui.runUntilIdle();
  EXPECT_EQ(queryFocus(), parent);

  setFocus(field);
  // The label forwards MSG_CHAR to its parent, which hands it to the focused field.
  sendMessage(label, MSG_CHAR, 0, 'z');
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(12, 2, {"[z"})) << "the parent handed the key to the focus";
}

class StatusLine : public ControlTest {
 protected:
  StatusLine() {
    // The line spans row 24, columns 0..79.
    line = make(CLASS_STATUSLINE, ID_STATUSLINE, WS_VISIBLE, "", 0, 24, 79, 0);
    ui.runUntilIdle();
  }
  WindowHandle line = kNoWindow;
};

TEST_F(StatusLine, OwnTextOrStringTextAndWhatEachQueryAnswers) {
  // The tilde marks a hot character: it is not drawn, the text starts after one space, and the s
  // it precedes lands in column 11 with the hot colour. The query returns the text with its tilde,
  // and an own text reads as id 0.
  setStatusText(line, "3 records ~selected");
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(0, 24, {" 3 records selected  "}));
  EXPECT_EQ(attrAt(0, 24), role(ROLE_MENU));
  EXPECT_EQ(attrAt(11, 24), role(ROLE_MENU_HOT));
  EXPECT_EQ(queryStatusText(line), std::optional<std::string_view>("3 records ~selected"));
  EXPECT_EQ(queryStatusId(line), 0);

  // Setting an id replaces the own text, so the text query then gives nullopt.
  setStatusId(line, STR_MEMORY_ERROR);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(0, 24, {" Memory Error!       "}));
  EXPECT_EQ(queryStatusText(line), std::nullopt);
  EXPECT_EQ(queryStatusId(line), STR_MEMORY_ERROR);
}

TEST_F(StatusLine, OwnTextKeepsEightyCharactersAndStaysInTheRow) {
  // Up to 80 characters are stored, but the row has 80 columns and the first holds the leading
  // space, so 79 show.
  setStatusText(line, std::string(100, 'w'));
  ui.runUntilIdle();
  EXPECT_EQ(queryStatusText(line)->size(), 80u);
  EXPECT_EQ(ui.row(24), " " + std::string(79, 'w'));
}

TEST_F(StatusLine, OtherWindowsHaveNoStatusText) {
  // Windows other than a status line answer nullopt and 0, and setting text on them has no effect.
  EXPECT_EQ(queryStatusText(parent), std::nullopt);
  EXPECT_EQ(queryStatusId(parent), 0);
  setStatusText(parent, "ignored");
  EXPECT_EQ(queryStatusText(parent), std::nullopt);
}

}  // namespace
}  // namespace mivora::rud::controltest
