#include <gtest/gtest.h>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/screen.h"
#include "dialog_test_support.h"

namespace mivora::rud {
namespace {

using namespace dialogtest;

int gInserted = 0;
MParam gMadeCurrent = -1;

// A list that takes every insert and says its current item is 5.
MResult listStandIn(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_LIST_INSERT) return gInserted++;
  if (msg == MSG_LIST_SETCURRENT) gMadeCurrent = mp1;
  if (msg == MSG_LIST_QUERYCURRENT) return 5;
  return defWindowProc(hwnd, msg, mp1, mp2);
}

TEST(ColourSetDialog, ListsTheSchemesAppliesTheChosenOneAndEndsWithDone) {
  DialogFixture f;
  setClassEntry(CLASS_LISTBOX, CLASS_WINDOW, listStandIn);
  gInserted = 0;
  gMadeCurrent = -1;
  applyColourScheme(2);
  f.ui.key(kEnter);  // Change, the default button
  f.ui.key(kEsc);    // Done
  EXPECT_EQ(colourSetDialog(kDesktop, kDesktop), DID_CANCEL);
  EXPECT_EQ(gInserted, 12);
  EXPECT_EQ(gMadeCurrent, 2) << "the scheme in use is the current item";
  EXPECT_EQ(screen().colourScheme, 5);
}

}  // namespace
}  // namespace mivora::rud
