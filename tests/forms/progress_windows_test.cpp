// The progress display and the process window on a real Motif top level:
// the animation's frames against the done/total ratio, the unmapping at the
// end, and the process window's title, bold line and skipped repeats.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using talvo_test::isViewable;

// Drives the progress display and the process window through their numbered steps and reads the
// result from the widgets. The windows find their parent through the global qmWidget_MainForm, so
// SetUp sets it and waits until the top level is on the screen before a test calls them. The
// windows outlive a single step: a later start reuses what the first one made, which is why the
// order of the calls within a test matters.
class ProgressWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    top_ = talvo_test::openFrameTopLevel("talvo", 500, 400);
    qmWidget_MainForm = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, XmNwidth, 500,
                                                XmNheight, 400, nullptr);
    ASSERT_TRUE(talvo_test::pumpUntil(
        top_, [&] { return isViewable(top_); }, 10000));
    ctrace(4, "ProgressWindows");
  }
  // The form belongs to this test's top level, so the global pointer must not carry it into the
  // next test.
  void TearDown() override { qmWidget_MainForm = nullptr; }

  Widget top_ = nullptr;
};

// Frames are told apart by their pixmap identifiers, not by their pictures. The preset value stays
// if the label reports no pixmap.
Pixmap shownFrame(Widget icon) {
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP;
  XtVaGetValues(icon, XmNlabelPixmap, &pixmap, nullptr);
  return pixmap;
}

// The display is made once per process: every case runs in this one test.
TEST_F(ProgressWindows, TheHourglassFollowsTheTenthsOfTheTotal) {
  // Updates and the end before any start do nothing.
  qmVw_DisplayProcedure(nullptr, "", 100, 50, 3);
  qmVw_DisplayProcedure(nullptr, "", 0, 0, 5);
  // The icon is made by a start, so a lone update and a lone end must have left the form without
  // one.
  EXPECT_EQ(XtNameToWidget(qmWidget_MainForm, "*Timer_Icon"), nullptr);

  // The last argument chooses the step: 1 starts with a text, 3 updates with the done part of the
  // total, 5 ends. The texts passed with the updates are empty and leave the label alone.
  qmVw_DisplayProcedure(nullptr, "Berechnung", 100, 0, 1);
  Widget icon = XtNameToWidget(qmWidget_MainForm, "*Timer_Icon");
  Widget text = XtNameToWidget(qmWidget_MainForm, "*Timer_Label");
  // Searched without an asterisk, so the frame has to be a direct child of the main form, while
  // icon and text may lie at any depth.
  Widget frame = XtNameToWidget(qmWidget_MainForm, "display_frame");
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(talvo_test::labelText(text), "Berechnung");
  EXPECT_TRUE(talvo_test::pumpUntil(
      top_, [&] { return isViewable(frame); }, 5000));

  // Each tenth shows the next of the nine frames, all different.
  std::vector<Pixmap> frames;
  // With a total of 100, the values 0, 10 up to 80 give one sample for each of the nine frames.
  // The samples are the reference for the checks that follow.
  for (std::uint32_t done = 0; done <= 80; done += 10) {
    qmVw_DisplayProcedure(nullptr, "", 100, done, 3);
    frames.push_back(shownFrame(icon));
  }
  for (std::size_t a = 0; a < frames.size(); ++a)
    for (std::size_t b = a + 1; b < frames.size(); ++b) EXPECT_NE(frames[a], frames[b]) << a << b;

  qmVw_DisplayProcedure(nullptr, "Nochmal", 100, 0, 1);
  EXPECT_EQ(shownFrame(icon), frames[0]) << "a start shows the first frame";
  EXPECT_EQ(talvo_test::labelText(text), "Nochmal");
  // The frame is the number of full tenths, held at the last frame: 9 of 100 is still frame 0, 10
  // is frame 1, 89 is frame 8, and 90 would be frame 9 but stays at 8.
  const struct {
    std::uint32_t done;
    std::size_t frame;
  } steps[] = {{0, 0}, {9, 0}, {10, 1}, {85, 8}, {89, 8}, {90, 8}, {100, 8}};
  for (const auto& step : steps) {
    qmVw_DisplayProcedure(nullptr, "", 100, step.done, 3);
    EXPECT_EQ(shownFrame(icon), frames[step.frame]) << "done " << step.done;
  }

  // A total of 0 keeps the first frame.
  qmVw_DisplayProcedure(nullptr, "Leer", 0, 0, 1);
  // With a total of 0 there is no ratio to form, so even 5000 done must neither divide by it nor
  // move the animation on.
  for (std::uint32_t done : {0u, 1u, 5000u}) qmVw_DisplayProcedure(nullptr, "", 0, done, 3);
  EXPECT_EQ(shownFrame(icon), frames[0]);

  qmVw_DisplayProcedure(nullptr, "", 0, 0, 5);
  EXPECT_TRUE(talvo_test::pumpUntil(
      top_, [&] { return !isViewable(frame); }, 5000));
}

// Looks through the table of views for the one whose shell contains the label "qum_label". Free
// slots and views without a shell are passed over first, as the widget search needs a shell. Null
// means the process window has not been made yet.
ViewRecord* processView() {
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->shell != nullptr &&
        XtNameToWidget(view->shell, "*qum_label") != nullptr)
      return view;
  return nullptr;
}

// The title belongs to the shell and is not freed; the result is a copy that stays valid when the
// title changes later.
std::string shellTitle(Widget shell) {
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  return title != nullptr ? title : "";
}

// Plants a marker behind the window's back. If the marker survives an update, the window skipped
// the drawing; if it is gone, the line was drawn. The label keeps its own copy of the string, so
// this one is freed.
void setLabel(Widget label, const char* text) {
  XmString string = XmStringCreateLocalized(const_cast<char*>(text));
  XtVaSetValues(label, XmNlabelString, string, nullptr);
  XmStringFree(string);
}

// One sequence of starts (1), updates (3) and an end (5), in which each check depends on the calls
// before it: the window remembers its last line and whether its title was already set by an
// update.
TEST_F(ProgressWindows, TheProcessWindowShowsEachNewLineInBold) {
  ASSERT_TRUE(qmVw_DispProcess(nullptr, 1, "Mandantenpflege", ""));
  ViewRecord* view = processView();
  ASSERT_NE(view, nullptr);
  Widget label = XtNameToWidget(view->shell, "*qum_label");
  EXPECT_TRUE(isViewable(view->shell));
  EXPECT_EQ(shellTitle(view->shell), "Mandantenpflege");

  qmVw_DispProcess(nullptr, 3, "Konten", "Schritt 1");
  std::vector<std::string> tags;
  EXPECT_EQ(talvo_test::labelText(label, &tags), "Schritt 1");
  // labelText also collects the font tags of the text; a single bold tag means that the whole line
  // is drawn in one font.
  EXPECT_EQ(tags, std::vector<std::string>{qm_GetBoldFont()});
  EXPECT_EQ(shellTitle(view->shell), "Konten") << "the first update sets the title";

  // The same line again is not drawn again; a new one is, and after a new
  // start the same line is drawn once more.
  setLabel(label, "x");
  // Carries a new title with the old line. Neither takes effect: the marker stays, and so does the
  // title "Konten".
  qmVw_DispProcess(nullptr, 3, "Anders", "Schritt 1");
  EXPECT_EQ(talvo_test::labelText(label), "x");
  EXPECT_EQ(shellTitle(view->shell), "Konten") << "later updates keep the title";
  qmVw_DispProcess(nullptr, 3, "", "Schritt 2");
  EXPECT_EQ(talvo_test::labelText(label), "Schritt 2");
  setLabel(label, "x");
  qmVw_DispProcess(nullptr, 1, "", "");
  EXPECT_EQ(shellTitle(view->shell), "Konten") << "an empty title keeps the old one";
  qmVw_DispProcess(nullptr, 3, "", "Schritt 2");
  EXPECT_EQ(talvo_test::labelText(label), "Schritt 2");

  // The end hides the window but keeps its view and shell, so processView still finds the same
  // record for a next start.
  qmVw_DispProcess(nullptr, 5, "", "");
  EXPECT_FALSE(isViewable(view->shell));
  EXPECT_EQ(processView(), view) << "the window is made once";
}

}  // namespace

namespace {

// Values given are taken as they are; an empty one is typed in the editor.
TEST(ValuePrompts, EmptyValuesAreAskedFor) {
  // A given value is returned without the factor: "2.5" with factor 100 stays 2.5. The factor
  // applies to typed input alone.
  EXPECT_DOUBLE_EQ(getfreevalue(nullptr, "2.5", 100.0F, "Wert", ""), 2.5);
  EXPECT_STREQ(getfreestring(nullptr, "Wand", "Name", ""), "Wand");
  // A prompt uses two queued answers, the button and then the text, so they are queued in pairs.
  // Typed 2.5 times 100 gives 250.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("2.5");
  EXPECT_DOUBLE_EQ(getfreevalue(nullptr, "", 100.0F, "Wert", ""), 250.0);
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("2.5");
  EXPECT_DOUBLE_EQ(getfreevalue(nullptr, "", 0.0F, "Wert", ""), 2.5) << "factor 0: as typed";
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("2,5");
  EXPECT_DOUBLE_EQ(getfreevalue(nullptr, "", 100.0F, "Wert", ""), 250.0) << "decimal comma";
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("Decke");
  EXPECT_STREQ(getfreestring(nullptr, "", "Name", ""), "Decke");
  // An answer left over would mean that one of the prompts never appeared.
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
}

}  // namespace

namespace {

// Adds text files and the display window to the fixture above. The window is found again through
// its title in the table of views, and its content is read back from the text widget kept in
// callerWidget.
class DisplayWindow : public ProgressWindows {
 protected:
  void SetUp() override {
    // Runs first, because it makes the top level and the main form that the display window needs.
    ProgressWindows::SetUp();
    talvosys.VirtuellerSpeicher_Klein = 4096;  // the page length of the settings
    missing_ = std::filesystem::absolute("fehlt.txt").string();
  }
  std::string missing_;
  // A missing file is reported by the opener and by the window.
  static void queueErrorAnswers() {
    for (int i = 0; i < 2; ++i) qm_QueueAnswer(-1);
  }
  // Lines end in carriage return and newline. The lengths expected by the tests leave both out, so
  // the window must drop the carriage return.
  std::string writeFile(const char* name, const std::vector<std::string>& lines) {
    const std::string path = std::filesystem::absolute(name).string();
    std::FILE* file = std::fopen(path.c_str(), "w");
    for (const std::string& line : lines) std::fprintf(file, "%s\r\n", line.c_str());
    std::fclose(file);
    return path;
  }
  // Goes by the title "Anzeige" and returns the first match, or null as long as no such window was
  // made.
  static ViewRecord* displayView() {
    for (ViewRecord* view : CBP)
      if (view != nullptr && view->shell != nullptr && std::string(view->title) == "Anzeige")
        return view;
    return nullptr;
  }
  // Cuts the text at its newlines. What follows the last newline is not returned: "a\nb\nc" gives
  // "a" and "b". The string from the text widget is a copy, freed once it is held in a
  // std::string.
  static std::vector<std::string> shownLines(ViewRecord* view) {
    char* text = XmTextGetString(view->callerWidget);
    std::vector<std::string> lines;
    std::string all = text;
    XtFree(text);
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(all.substr(start, end - start));
    return lines;
  }
};

// The calls build on each other: a missing file gives null while no window exists, and the
// existing shell once there is one. Files shown later reuse that shell.
TEST_F(DisplayWindow, LongLinesArriveInPiecesAndTheTextEndsAtItsLimit) {
  queueErrorAnswers();
  EXPECT_EQ(qmVw_DisplayFileContents(nullptr, missing_.c_str()), nullptr) << "no window yet";
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");

  const std::string path = writeFile("zeilen.txt", {std::string(300, 'a'), std::string(300, 'b')});
  Widget shell = qmVw_DisplayFileContents(nullptr, path.c_str());
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = displayView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(talvo_test::pumpUntil(
      top_, [&] { return isViewable(shell); }, 5000));
  std::vector<std::size_t> lengths;
  for (const std::string& line : shownLines(view)) lengths.push_back(line.size());
  // A line of 300 characters arrives as 253 and 47, and each piece is shown as a line of its own.
  EXPECT_EQ(lengths, (std::vector<std::size_t>{253, 47, 253, 47}));
  queueErrorAnswers();
  EXPECT_EQ(qmVw_DisplayFileContents(nullptr, missing_.c_str()), shell) << "the last window";
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");

  // 1400 lines of 250 characters and a newline are 351400 bytes, more than the limit of 327423.
  // 327423 / 251 is 1304 in whole numbers, so 1306 lines are expected, the last being the end
  // line.
  const std::string big =
      writeFile("gross.txt", std::vector<std::string>(1400, std::string(250, 'x')));
  EXPECT_EQ(qmVw_DisplayFileContents(nullptr, big.c_str()), shell) << "one window for all";
  const std::vector<std::string> lines = shownLines(view);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Ende der Anzeige");
  EXPECT_EQ(lines.size(), 327423u / 251 + 2) << "lines up to the limit, then the end line";
}

// The print button copies the shown text into the view's exchangeText and offers it to the report
// through valuePointer. Both are compared, since the printing reads the text from the view and not
// from the window.
TEST_F(DisplayWindow, AusdruckHandsTheShownTextToThePrinting) {
  Widget shell = qmVw_DisplayTextstring(top_, "Zeile 1\nZeile 2");
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(LastWidget, shell);
  ViewRecord* view = displayView();
  ASSERT_NE(view, nullptr);
  Widget print = view->buttons[0].widget;
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(talvo_test::labelText(print), "Ausdruck");
  const std::size_t mark = talvo_test::traceMark();
  // The print asks for the form background first; closing the question
  // prints nothing (the print itself is tested with the report engine).
  qm_QueueAnswer(27);
  XtCallCallbacks(print, XmNactivateCallback, nullptr);
  ASSERT_NE(view->exchangeText, nullptr);
  EXPECT_STREQ(view->exchangeText, "Zeile 1\nZeile 2");
  EXPECT_STREQ(view->report.valuePointer, "Zeile 1\nZeile 2");
  EXPECT_NE(talvo_test::traceSince(mark).find(
                "Wünschen Sie zusätzlich die Ausgabe eines Formularhintergrundes?"),
            std::string::npos);
  EXPECT_TRUE(isViewable(shell)) << "printing keeps the window open";
}

TEST_F(DisplayWindow, F1AsksForHelpAndEscapeCloses) {
  Widget shell = qmVw_DisplayTextstring(top_, "Zeile");
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = displayView();
  ASSERT_NE(view, nullptr);
  // Key events are sent only once the window is on the screen, so that a failure further down
  // points at the key handling and not at a window that is still coming up.
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(shell); }, 5000))
      << "the window was not shown";
  EXPECT_EQ(talvo_test::labelText(view->buttons[2].widget), "Abbruch");
  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(-1);  // a message the help may show
  talvo_test::sendKeyEvent(view->buttons[0].widget, XK_F1);
  EXPECT_TRUE(talvo_test::pumpUntil(
      top_, [&] { return talvo_test::traceSince(mark).find("HelpView_CB") != std::string::npos; },
      5000))
      << "F1 did not reach the help";
  // If the help showed no message, the queued answer is still there and would reply to some later
  // question.
  qm_ClearAnswers();
  talvo_test::sendKeyEvent(view->buttons[0].widget, XK_Escape);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return !isViewable(shell); }, 5000))
      << "Escape did not close the window";
}

}  // namespace
