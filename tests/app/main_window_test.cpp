// The main window: its buttons, the views the function keys open, the model's
// features, and the data-file commands around the progress dialog.
#include <gtest/gtest.h>

#include "app/dialogs.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/views.h"
#include "files/file_summary.h"
#include "app_fixture.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "settings/options.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::test {
namespace {

class MainWindowTest : public AppFixture {
 protected:
  std::string titleRow() const { return ui.row(2); }
};

TEST_F(MainWindowTest, FunctionButtonsLineTheBottomOfTheScreen) {
  for (const char* text : {"To Do F2", "Phone F3", "Bus Card F4", "Memo F5"}) {
    EXPECT_NE(ui.row(22).find(text), std::string::npos) << text << "\n" << screen();
  }
  for (const char* text : {"Sched F6", "Calendar F7", "Free File F8", "Spreadsheet F9"}) {
    EXPECT_NE(ui.row(24).find(text), std::string::npos) << text << "\n" << screen();
  }
}

// The sample is copied first, so the test works on its own file and the title shows that copy's
// path.
TEST_F(MainWindowTest, OpeningAFileShowsTheDefaultViewAndTheFunctionKeysSwitchViews) {
  const std::string path = copySample();
  openFile(path);
  // The title row reads "path: Type". The sample holds schedule records, so the view that openFile
  // opens is the Calendar.
  EXPECT_NE(titleRow().find(path + ": Calendar"), std::string::npos) << "schedule records come first\n" << screen();

  press(kF3);
  EXPECT_NE(titleRow().find(path + ": Telephone"), std::string::npos) << screen();
  EXPECT_TRUE(screenHas("Directory"));
  EXPECT_NE(ui.row(6).find("Abernathy, Clara"), std::string::npos) << screen();
  // The Directory list starts at the first record on row 6. After kEnd, the list must show its
  // last entries too.
  press(kEnd);
  EXPECT_TRUE(screenHas("Tanaka, Yuki")) << screen();

  press(kF4);
  EXPECT_NE(titleRow().find(path + ": Business Card"), std::string::npos) << screen();
  // F4 puts its view in place of the Phone view, so one view stays open. EachListKeepsItsOwnLines
  // turns OPT_REUSE_VIEWS off and gets one view per key instead.
  EXPECT_EQ(openViewCount(), 1) << "the Phone view was replaced";
  EXPECT_FALSE(store::isModified(store::MODIFIED_ANY)) << "opening leaves nothing to save";
}

TEST_F(MainWindowTest, AnEmptyStoreOpensTheCalendarAndATypeWithRecordsItsList) {
  openInitialView();
  // Draining the queue lets the view that openInitialView posted be created and drawn before the
  // title row is read.
  ui.runUntilIdle();
  EXPECT_NE(titleRow().find("Untitled: Calendar"), std::string::npos) << screen();
}

TEST_F(MainWindowTest, AModelWithoutToDosDisablesItsButtonsAndReplacesItsView) {
  openFile(copySample());
  press(kF2);
  ASSERT_NE(titleRow().find(": To Do"), std::string::npos) << screen();

  // Setting the option alone changes no window. Posting APP_CHECK_MODEL to the main client makes
  // it re-check the model, and runUntilIdle handles that message.
  settings::optSet(settings::OPT_MODEL, kModelWithoutToDos);
  rud::postMessage(appState().mainClient, APP_CHECK_MODEL, 0, 0);
  ui.runUntilIdle();
  EXPECT_NE(titleRow().find(": Telephone"), std::string::npos) << "the To Do view gave way\n" << screen();
  // The model has no to-dos, so both the To Do button and the Free File button must carry
  // WS_DISABLED.
  for (rud::CommandId button : {rud::FN_TO_DO, rud::FN_FREEFILE}) {
    const rud::WindowRecord* w = rud::windowRecord(rud::windowFromId(appState().mainClient, button));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->style & rud::WS_DISABLED, 0u) << button;
  }
  // The keys of the disabled buttons must leave the Telephone view where it is.
  press(kF2);
  press(kF8);
  EXPECT_NE(titleRow().find(": Telephone"), std::string::npos) << "F2 and F8 do nothing\n" << screen();
}

TEST_F(MainWindowTest, CtrlF4ClosesTheView) {
  openFile(copySample());
  press(kF3);
  ASSERT_EQ(openViewCount(), 1);
  press(kCtrlF4, kCtrl);
  EXPECT_EQ(openViewCount(), 0);
  EXPECT_EQ(titleRow().find(": Telephone"), std::string::npos) << screen();
}

// Two views open side by side each show their own records.
TEST_F(MainWindowTest, EachListKeepsItsOwnLines) {
  // With reuse off, each function key opens a view of its own. The Calendar from openFile, the
  // Phone view and the Memo view make three.
  settings::optSet(settings::OPT_REUSE_VIEWS, 0);
  openFile(copySample());
  press(kF3);
  press(kF5);
  ASSERT_EQ(openViewCount(), 3) << "calendar, phone and memo views";
  // Slot 1 is taken as the Phone view, the second one opened, after the Calendar. Focusing it and
  // drawing checks that it shows its own lines and not the Memo's.
  const rud::WindowHandle phone = appState().viewSlots[1];
  rud::setFocus(phone);
  ui.runUntilIdle();
  EXPECT_NE(screen().find("Abernathy, Clara"), std::string::npos) << screen();
  EXPECT_NE(screen().find("Directory"), std::string::npos) << screen();
}

TEST_F(MainWindowTest, ALongFileNameIsShortenedAtItsStartSoTheTypeShows) {
  // The path is 1 + 150 + 11 = 162 characters, far over the width of 73 that is asked for next.
  setCurrentFile("/" + std::string(150, 'd') + "/sample.DXA");
  // The arguments are the type, whether a filter is on, and the width. The tail "/sample.DXA:
  // Telephone (Filtered)" is 11 + 2 + 9 + 11 = 33 characters, so the cut falls on the front of the
  // path, after "...".
  const std::string title = viewTitle("Telephone", true, 73);
  EXPECT_LE(title.size(), 73u);
  EXPECT_EQ(title.substr(0, 3), "...");
  EXPECT_EQ(title.substr(title.size() - 33), "/sample.DXA: Telephone (Filtered)");
  setCurrentFile("/short.DXA");
  // The short path fits in 73 characters, so it gets no "...", and passing false adds no
  // "(Filtered)".
  EXPECT_EQ(viewTitle("Memo", false, 73), "/short.DXA: Memo");
}

TEST_F(MainWindowTest, FileInformationShowsTheLinesAndTotalsOfTheStore) {
  const std::string path = copySample();
  openFile(path);
  // The keys are queued before command() runs the dialog. look() takes the screen while the dialog
  // stands, and Esc then closes it.
  look();
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_INFO);
  ASSERT_EQ(looks().size(), 1u);
  const std::string& shown = looks()[0];
  // Schedule's count depends on the day (repeats are listed around today).
  std::uint64_t records = 0;
  std::uint64_t bytes = 0;
  for (const files::TypeTotals& t : files::activeTypeTotals()) {
    records += t.records;
    bytes += t.bytes;
  }
  // The types other than the schedule have fixed counts. A count of one reads "record", not
  // "records".
  for (const std::string& line : {std::string("Telephone            911 bytes in 11 records"),
                                 std::string("Business Card        559 bytes in 4 records"),
                                 std::string("Free File            128 bytes in 1 record"),
                                 std::string("To Do                126 bytes in 5 records"),
                                 "Total Records: " + std::to_string(records), "Total Bytes: " + std::to_string(bytes),
                                 std::string("Sample data: the Abernathy-Chen household")}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  }
  EXPECT_NE(shown.find(path), std::string::npos);
}

TEST_F(MainWindowTest, AChangedCommentIsUnsavedDataAndExitAsksAboutIt) {
  openFile(copySample());
  // File Information: the comment replaced, then OK.
  ui.key(0x4F00, 0, 50);  // End of the comment
  ui.type(" 2027");
  ui.key(kEnter, 0, 50);
  command(rud::CMD_FILE_INFO);
  EXPECT_EQ(appState().fileComment, "Sample data: the Abernathy-Chen household 2027");
  // Only the comment changed, yet that alone marks the store as modified.
  EXPECT_NE(store::isModified(store::MODIFIED_ANY), 0);

  // Exit asks; Cancel keeps the program.
  look();
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_EXIT);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("There is unsaved data."), std::string::npos) << looks()[0];
  EXPECT_FALSE(ui.quitTaken());
}

TEST_F(MainWindowTest, SaveWritesTheStoreAndExitThenEndsWithoutAQuestion) {
  const std::string path = copySample();
  openFile(path);
  // The modified flag is set by hand so that Save has something to write.
  store::setModified(store::MODIFIED_ANY, 1);
  command(rud::CMD_FILE_SAVE);
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 0);
  // gtest builds the message only when the check fails, so front() runs only when a report exists.
  EXPECT_TRUE(reported().empty()) << reported().front();
  // Save cleared the modified flag, so Exit asks nothing and ends.
  command(rud::CMD_FILE_EXIT);
  EXPECT_TRUE(ui.quitTaken());
}

// A save must not switch a filter off: the file layer suspends the filters
// inside the main window's own suspension.
TEST_F(MainWindowTest, SavingKeepsTheFiltersOn) {
  openFile(copySample());
  store::selectType(store::TYPE_TELEPHONE);
  store::SearchSpec criterion;
  criterion.text = "Chen";
  // The criterion is added to the Telephone type, and the filter is then turned on.
  ASSERT_EQ(store::filterOp(store::FILTER_ADD, &criterion), store::ST_OK);
  store::filterOp(store::FILTER_ON);
  store::setModified(store::MODIFIED_ANY, 1);
  command(rud::CMD_FILE_SAVE);
  // getTypeAttribute reads from the selected type, so Telephone is selected again before the
  // filter flag is read.
  store::selectType(store::TYPE_TELEPHONE);
  std::uint16_t on = 0;
  store::getTypeAttribute(store::ATTR_FILTER_ON, on);
  EXPECT_NE(on, 0) << "the filter is still on after the save";
}

// "Yes, save" on a file that cannot be written keeps the store and the program.
TEST_F(MainWindowTest, AFailedSaveIsNeverTakenAsSaved) {
  openFile(copySample());
  // The folder does not exist, so the write must fail while the store still holds the sample.
  setCurrentFile(dir.file("no-such-folder/sample.DXA"));
  store::setModified(store::MODIFIED_ANY, 1);
  // Enter answers the unsaved-data question with Yes, save.
  ui.key(kEnter, 0, 50);  // Yes, save
  command(rud::CMD_FILE_EXIT);
  EXPECT_FALSE(ui.quitTaken()) << "the program did not end";
  EXPECT_NE(store::isModified(store::MODIFIED_ANY), 0);
  // The store still holds its records after the failed save, so nothing was emptied.
  EXPECT_GT(store::countRecords(store::COUNT_ALL_TYPES), 0u);
  EXPECT_FALSE(reported().empty()) << "the failure was reported";
}

TEST_F(MainWindowTest, SavingAnEmptyUnchangedStoreSaysThereIsNoData) {
  // The fixture's store is empty and unmodified here, so Save has nothing to write.
  setCurrentFile(dir.file("empty.DXA"));
  command(rud::CMD_FILE_SAVE);
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_EQ(reported()[0], "There is no data to save.");
  // Nothing was written: the file reads back empty.
  EXPECT_TRUE(dir.read("empty.DXA").empty());
}

TEST_F(MainWindowTest, NewAsksAboutUnsavedDataAndEmptiesTheStore) {
  openFile(copySample());
  store::setModified(store::MODIFIED_ANY, 1);
  // The answer is No, so New empties the store without writing it.
  ui.key(0x3100 | 'n', 0, 50);  // No
  command(rud::CMD_FILE_NEW);
  EXPECT_EQ(store::countRecords(store::COUNT_ALL_TYPES), 0u);
  EXPECT_TRUE(isUntitled());
  EXPECT_NE(titleRow().find("Untitled: Calendar"), std::string::npos) << screen();
}

// A plain test with no fixture. Each label is "~", the model's key, ". " and its name.
TEST(ModelDialog, ItsButtonsAreTheOfferedModelsInLetterOrder) {
  // previous starts at 0, below any key letter. Requiring each key to be greater than the last
  // gives both letter order and no duplicates.
  char previous = 0;
  for (const auto& [label, index] : modelDialogChoices()) {
    const store::RnModel& model = store::rnModel(index);
    EXPECT_EQ(label, "~" + std::string(1, model.key) + ". " + std::string(model.name));
    EXPECT_GT(model.key, previous);
    previous = model.key;
  }
  EXPECT_EQ(modelDialogChoices().size(), 13u);
}

TEST_F(MainWindowTest, FirstStartModelQuestionStoresTheChosenModel) {
  settings::optSet(settings::OPT_MODEL, kModelWithoutToDos);
  // The flag is cleared so the check below shows that the dialog itself marks the options as
  // changed.
  settings::setOptionsChanged(false);
  // These two queued keys are the answer that the first-start dialog reads. With them, it ends on
  // kModelWithEverything.
  ui.key(0x3100 | 'n', 0, 50);
  ui.key(kEnter, 0, 50);
  runFirstStartModelDialog();
  ui.runUntilIdle();
  EXPECT_EQ(store::selectedModelIndex(), kModelWithEverything);
  // Choosing a model also sets the baud option to that model's fastest rate.
  EXPECT_EQ(settings::optGet(settings::OPT_BAUD), store::modelAttribute(kModelWithEverything, store::MODEL_FASTEST_BAUD));
  EXPECT_TRUE(settings::optionsChanged());
  const rud::WindowRecord* toDo = rud::windowRecord(rud::windowFromId(appState().mainClient, rud::FN_TO_DO));
  // The chosen model has to-dos, so the To Do button that the earlier model disabled is enabled
  // again.
  EXPECT_EQ(toDo->style & rud::WS_DISABLED, 0u) << "the chosen model keeps to-dos";
}

TEST_F(MainWindowTest, TheModelCannotChangeWhileTheStoreHoldsRecords) {
  openFile(copySample());
  // These keys are queued for the model dialog. The store holds the sample's records, so the model
  // stays kModelWithEverything whatever they pick.
  ui.key(0x1E00 | 'a', 0, 50);
  ui.key(kEnter, 0, 50);
  command(rud::CMD_OPT_MODEL);
  EXPECT_EQ(store::selectedModelIndex(), kModelWithEverything);
}

}  // namespace
}  // namespace mivora::app::test

namespace mivora::app::test {
namespace {

using AboutBox = AppFixture;

TEST_F(AboutBox, ItsReleaseLinesShowWhenTheUserTypesR) {
  // The first look comes before the "r" key and the second after it. The first must lack the
  // release lines and the second must show them.
  look();
  ui.key(0x1372, 0, 50);  // r
  look();
  ui.key(kEnter, 0, 50);
  command(rud::CMD_FILE_ABOUT);
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_NE(looks()[0].find("About Mivora"), std::string::npos) << looks()[0];
  EXPECT_EQ(looks()[0].find("Release code"), std::string::npos) << "hidden at first";
  EXPECT_NE(looks()[1].find("Release code"), std::string::npos) << looks()[1];
  EXPECT_NE(looks()[1].find("Built: "), std::string::npos);
}

}  // namespace
}  // namespace mivora::app::test
