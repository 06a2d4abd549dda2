// The catalogue import with its chooser "MDI Auswahl" on a display of its
// own, answered in the window as a user would: the chooser goes when the
// catalogue is chosen and is not offered again after the import. The
// screen is read through a second connection, which sees only what
// reached the server.
#include "office_screen.h"

#include "office_exchange.h"
#include "talvo_program.h"

#include "qm_choosers.h"
#include "qm_files.h"
#include "qm_parameters.h"
#include "qm_sql.h"

#include <X11/Xlib.h>
#include <Xm/FileSB.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include <chrono>
#include <string>
#include <vector>

namespace office_test {
namespace {

// The chooser's shell as the server shows it, asked on the second
// connection; "unknown" while it has no window.
std::string mapStateOn(Display* display, Widget shell) {
  if (shell == nullptr || !XtIsRealized(shell)) return "unknown";
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, XtWindow(shell), &attributes) == 0) return "unknown";
  return attributes.map_state == IsViewable ? "shown" : "hidden";
}

// The one file chooser of the program (the view holding a file box).
ViewRecord* chooserView() {
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->fileSelectionBox != nullptr) return view;
  return nullptr;
}

// What the user and the observer of the run do and see.
struct ChooserRun {
  Display* second = nullptr;
  std::string catalogue;
  std::chrono::steady_clock::time_point end;
  int showings = 0;
  std::vector<std::string> statesDuringImport;
  bool timedOut = false;
  XtAppContext context = nullptr;
  XtIntervalId poll = 0;
};
ChooserRun* run = nullptr;

// Types the selection into the box and presses its button.
void answer(Widget box, const std::string& selection, unsigned char button) {
  Widget text = XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT);
  XmTextFieldSetString(text, const_cast<char*>(selection.c_str()));
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(XmFileSelectionBoxGetChild(box, button), XmNactivateCallback, &call);
}

// The user: once the chooser waits on the screen, the catalogue is chosen
// the first time and the chooser cancelled every later time.
Boolean actWhenShown(XtPointer) {
  if (std::chrono::steady_clock::now() > run->end) {
    run->timedOut = true;
    modal_response = kAnswerCancelled;
    return True;
  }
  ViewRecord* view = chooserView();
  if (view == nullptr || modal_response != kAnswerWaiting ||
      mapStateOn(run->second, view->shell) != "shown")
    return False;
  ++run->showings;
  answer(view->fileSelectionBox, run->showings == 1 ? run->catalogue : "",
         run->showings == 1 ? XmDIALOG_OK_BUTTON : XmDIALOG_CANCEL_BUTTON);
  return False;
}

// The user looks again every 10 ms. The next look is set before this one
// acts, so that a loop the answer opens is looked at too.
void lookAgain(XtPointer, XtIntervalId*) {
  run->poll = XtAppAddTimeOut(run->context, 10, lookAgain, nullptr);
  if (actWhenShown(nullptr)) {
    XtRemoveTimeOut(run->poll);
    run->poll = 0;
  }
}

// Every statement of the import: where the chooser is meanwhile.
void noteChooser(const char*, unsigned long) {
  if (ViewRecord* view = chooserView()) run->statesDuringImport.push_back(mapStateOn(run->second, view->shell));
}

class ArticleCatalogueChooser : public OfficeScreenTest {
 protected:
  const talvo_test::PrivateDisplay ownDisplay_;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfficeScreenTest::SetUp());
    ASSERT_EQ(qm_mkdir(talvo_test::workPath("tmpdir").c_str()), 1);
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[0], "%s",
                  talvo_test::workPath("tmpdir").c_str());
    talvosys.VirtuellerSpeicher_Klein = 32000;
    ASSERT_EQ(qm_mkdir(talvo_test::workPath("kataloge").c_str()), 1);
    std::snprintf(zeichnung.workDirectory[WORKDIR_DATA_EXCHANGE],
                  sizeof zeichnung.workDirectory[0], "%s",
                  talvo_test::workPath("kataloge").c_str());
  }
  void TearDown() override {
    qmSql_SetStatementObserver(nullptr);
    run = nullptr;
    OfficeScreenTest::TearDown();
  }
};

TEST_F(ArticleCatalogueChooser, TheChooserGoesWhenTheCatalogueIsChosenAndNoneStaysAfterTheRun) {
  const std::vector<std::string> lines = {
      "MDI Katalog",
      "#BEGIN[OBJECT]3",
      "[POSITIONSNUMMER]1;123456789[END]",
      "[KURZTEXT]1;Mauerwerk Kalksandstein[END]",
      "#END[OBJECT]3",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  ChooserRun state;
  state.catalogue = talvo_test::workPath("kataloge/katalog.mdi");
  talvo_test::writeFile(state.catalogue, text);
  state.second = ownDisplay_.display();
  state.end = std::chrono::steady_clock::now() +
              std::chrono::milliseconds(talvo_test::scaledMilliseconds(60000));
  run = &state;
  qm_ClearAnswers();
  state.context = XtWidgetToApplicationContext(shell_);
  state.poll = XtAppAddTimeOut(state.context, 10, lookAgain, nullptr);
  qmSql_SetStatementObserver(noteChooser);

  EXPECT_EQ(artikel_import_mdi(shell_, nullptr), 1);
  qmSql_SetStatementObserver(nullptr);
  if (state.poll != 0) XtRemoveTimeOut(state.poll);
  state.poll = 0;
  ASSERT_FALSE(state.timedOut) << "the chooser \"MDI Auswahl\" was not shown within a minute";
  EXPECT_EQ(one("select count(*) from artikel where Mandant_Id=1"), "1") << "nothing imported";
  ASSERT_FALSE(state.statesDuringImport.empty()) << "the import sent no statement";
  for (const std::string& seen : state.statesDuringImport)
    EXPECT_NE(seen, "shown") << "the chooser stayed on the screen during the import";
  EXPECT_EQ(state.showings, 1) << "the chooser came back after the import";
  ViewRecord* view = chooserView();
  ASSERT_NE(view, nullptr);
  XFlush(XtDisplay(view->shell));
  EXPECT_NE(mapStateOn(state.second, view->shell), "shown") << "the chooser stays after the run";
}

}  // namespace
}  // namespace office_test
