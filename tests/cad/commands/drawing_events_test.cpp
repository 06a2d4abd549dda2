// The drawing-area handler under Xvfb with the CAD frame (start mode 0):
// commands requested from menus start on a later turn of the event loop,
// keys and buttons go through the X server, recording handlers sit in the
// dispatch table's rows.
#include <gtest/gtest.h>

#include "command_recorder.h"

#include "qm_answers.h"
#include "qm_dim.h"
#include "view_geometry.h"
#include "talvo.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_main_window.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "qm_windows.h"
#include "talvo_commands.h"
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

using namespace command_test;

namespace {

constexpr int kWait = 20000;

// Reads "-?[0-9]+\.[0-9]{3}" followed by `end` at `at`; false otherwise.
bool readDecimal(const std::string& text, std::size_t& at, char end) {
  if (at < text.size() && text[at] == '-') ++at;
  const std::size_t digits = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  if (at == digits || at >= text.size() || text[at] != '.') return false;
  const std::size_t decimals = ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  if (at - decimals != 3 || at >= text.size() || text[at] != end) return false;
  ++at;
  return true;
}

// A history line "[<start>] [label] [Xx Yy Zz] [Cursor:an]".
bool isHistoryLine(const std::string& line, const std::string& start) {
  const std::string head = "[" + start + "] [";
  if (line.rfind(head, 0) != 0) return false;
  std::size_t at = line.find(']', head.size());
  if (at == std::string::npos || line.compare(at, 3, "] [") != 0) return false;
  at += 3;
  if (!readDecimal(line, at, 'x') || line[at++] != ' ' || !readDecimal(line, at, 'y') ||
      line[at++] != ' ' || !readDecimal(line, at, 'z'))
    return false;
  return line.substr(at) == "] [Cursor:an]";
}

class DrawingEvents : public ::testing::Test {
 protected:
  // Events reach the running command through the frame's handler, which the
  // focus of another test's window would reach as well: on an X server of its
  // own.
  const talvo_test::PrivateDisplay ownDisplay_;
  // Command starts give the drawing area the keyboard focus of the display.
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("events"));
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    ASSERT_NE(cadmain_window, 0u);
    // A drawing with entries: commands refused on an empty drawing start.
    const std::string index = talvo_test::workDir() + "/plan.ind";
    talvo_test::writeFile(index, std::string(121, '\0'));
    talvosys.indexHandle = vdisk_fopen(index.c_str(), "r+b", 4096);
    ASSERT_NE(talvosys.indexHandle, nullptr);
    // Plan view in every window; a grid the test's positions lie on.
    const short current = zeichnung.currentWindow >= 1 ? zeichnung.currentWindow : 1;
    for (short w = 1; w <= 4; ++w) {
      zeichnung.currentWindow = w;
      fenster[w].viewNumber = kViewPlan;
      objektmatrix(0, 0, 0);
    }
    zeichnung.currentWindow = current;
    zeichnung.Grid_Steps = 0.5f;
    zeichnung.Flag_UseOrtho = 0;
  }

  std::string historyPath() const {
    return std::string(talvosys.directory[SYSDIR_PROGRAM]) + "/" + getProgrammName() +
           ".cmd_history";
  }
  std::vector<std::string> historyLines() const {
    std::vector<std::string> lines;
    std::istringstream in(talvo_test::readFile(historyPath()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  void send(XEvent event) {
    Display* display = XtDisplay(area_);
    event.xany.display = display;
    event.xany.window = cadmain_window;
    XSendEvent(display, cadmain_window, False, 0, &event);
    XFlush(display);
  }
  void motion(int x, int y) {
    XEvent event{};
    event.type = MotionNotify;
    event.xmotion.x = x;
    event.xmotion.y = y;
    send(event);
  }
  void button(unsigned int number, unsigned int state = 0, int type = ButtonPress, int x = 0,
              int y = 0) {
    XEvent event{};
    event.type = type;
    event.xbutton.button = number;
    event.xbutton.state = state;
    event.xbutton.x = x;
    event.xbutton.y = y;
    send(event);
  }
  void motionWithState(int x, int y, unsigned int state) {
    XEvent event{};
    event.type = MotionNotify;
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = state;
    send(event);
  }
  // Starts the command from the menu and waits for its phase 1.
  void startFromMenu(short command) {
    const std::size_t before = count(command, 1);
    pd_callcommand(area_, reinterpret_cast<XtPointer>(static_cast<long>(command)), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return count(command, 1) == before + 1; }));
  }
  void key(KeySym keysym) {
    XEvent event{};
    event.type = KeyPress;
    event.xkey.keycode = XKeysymToKeycode(XtDisplay(area_), keysym);
    event.xkey.root = DefaultRootWindow(XtDisplay(area_));
    send(event);
  }
  bool pumpUntil(const std::function<bool()>& condition) {
    return talvo_test::pumpUntil(area_, condition, kWait);
  }
  // Sends a motion and waits until the handler has taken it.
  void settleMotion(int x, int y) {
    motion(x, y);
    talvo_test::settle(area_);
  }
  static std::size_t count(short command, short phase) {
    const std::vector<short> phases = phasesOf(command);
    return static_cast<std::size_t>(std::count(phases.begin(), phases.end(), phase));
  }

  Widget area_ = nullptr;
};

TEST_F(DrawingEvents, MenuRequestStartsOnALaterTurnAndButtonThreeEndsIt) {
  RecordingRows rows{198};
  pd_callcommand(area_, reinterpret_cast<XtPointer>(198), nullptr);
  EXPECT_TRUE(calls().empty());  // not inside the menu callback
  ASSERT_TRUE(pumpUntil([] { return count(198, 1) == 1; }));
  const HandlerCall& first = calls().front();
  EXPECT_EQ(first.order, Order::kCollect);
  EXPECT_EQ(first.command, 198);
  EXPECT_EQ(first.phase, 1);
  EXPECT_EQ(commandDispatchState().running, 198);

  button(3);
  ASSERT_TRUE(pumpUntil([] { return global_KommandoModus == 0; }));
  settleMotion(40, 40);
  ASSERT_TRUE(pumpUntil([] { return count(198, 5) == 1; }));
  EXPECT_EQ(count(198, 1), 1u);
  EXPECT_EQ(commandDispatchState().running, 0);

  const std::vector<std::string> lines = historyLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(isHistoryLine(lines[0], "N198")) << lines[0];

  // A new run truncates the file with its first line.
  commandDispatchState().historyFirstWrite = 1;
  pd_callcommand(area_, reinterpret_cast<XtPointer>(198), nullptr);
  ASSERT_TRUE(pumpUntil([] { return count(198, 1) == 2; }));
  EXPECT_EQ(historyLines().size(), 1u);
}

TEST_F(DrawingEvents, TransparentCommandsSuspendAndResumeTheRunningOne) {
  RecordingRows rows{198, 109};
  pd_callcommand(area_, reinterpret_cast<XtPointer>(198), nullptr);
  ASSERT_TRUE(pumpUntil([] { return count(198, 1) == 1; }));
  // 198 at step 3 with two work points and one work line.
  global_times = 3;
  talvosys.pointRangeStart = 1, talvosys.pointRangeEnd = 2;
  talvosys.lineRangeStart = 1, talvosys.lineRangeEnd = 1;
  koor[1] = {1, 2, 3};
  koor[2] = {4, 5, 6};
  linep[1].startPoint = 1, linep[1].endPoint = 2;
  talvosys.currentPoint[0] = 4, talvosys.currentPoint[1] = 5, talvosys.currentPoint[2] = 6;
  // The transparent command uses the work lists for itself.
  command_test::onCall() = [](const HandlerCall& call) {
    if (call.command != 109 || call.phase != 1) return;
    global_times = 1;
    koor[1] = {9, 9, 9};
    linep[1].endPoint = 7;
    talvosys.currentPoint[0] = 9;
  };

  pd_callstackcommand(area_, reinterpret_cast<XtPointer>(109), nullptr);
  settleMotion(10, 10);
  ASSERT_TRUE(pumpUntil([] { return count(109, 1) == 1; }));
  EXPECT_EQ(count(198, 5), 0u);
  EXPECT_TRUE(isHistoryLine(historyLines().back(), "S109")) << historyLines().back();

  global_KommandoModus = 0;  // 109 ends itself
  settleMotion(11, 11);
  ASSERT_TRUE(pumpUntil([] { return count(109, 5) == 1; }));
  EXPECT_EQ(commandDispatchState().running, 198);
  EXPECT_EQ(global_KommandoModus, 198);
  EXPECT_EQ(global_KommandoStapel, 0);
  EXPECT_EQ(count(198, 1), 1u);
  EXPECT_EQ(count(198, 5), 0u);
  EXPECT_EQ(global_times, 3);
  EXPECT_EQ(koor[1].x, 1.0f);
  EXPECT_EQ(linep[1].endPoint, 2);
  EXPECT_EQ(talvosys.currentPoint[0], 4.0f);

  // 338 requested while 109 runs transparently: 109 ends, 198 comes back.
  pd_callstackcommand(area_, reinterpret_cast<XtPointer>(109), nullptr);
  settleMotion(12, 12);
  ASSERT_TRUE(pumpUntil([] { return count(109, 1) == 2; }));
  pd_callcommand(area_, reinterpret_cast<XtPointer>(55), nullptr);  // ignored
  EXPECT_EQ(global_KommandoModus, 109);
  pd_callstackcommand(area_, reinterpret_cast<XtPointer>(338), nullptr);
  settleMotion(13, 13);
  ASSERT_TRUE(pumpUntil([] { return count(109, 5) == 2; }));
  // 338 acts on the next step and ends on the one after it.
  settleMotion(14, 14);
  settleMotion(15, 15);
  ASSERT_TRUE(pumpUntil([] { return commandDispatchState().running == 198; }));
  EXPECT_EQ(global_KommandoModus, 198);
  EXPECT_EQ(count(198, 1), 1u);
  EXPECT_EQ(count(198, 5), 0u);
  EXPECT_TRUE(isHistoryLine(historyLines().back(), "S338")) << historyLines().back();
}

// The two prompt fields as the user sees them: label texts and colours.
struct PromptFields {
  std::string first, second;
  Pixel firstBackground = 0, firstForeground = 0;
  bool operator==(const PromptFields&) const = default;
};

PromptFields promptFields() {
  PromptFields shown;
  shown.first = talvo_test::labelText(sh_textanzeigefeld1);
  shown.second = talvo_test::labelText(sh_textanzeigefeld2);
  XtVaGetValues(sh_textanzeigefeld1, XmNbackground, &shown.firstBackground, XmNforeground,
                &shown.firstForeground, nullptr);
  return shown;
}

TEST_F(DrawingEvents, ResumedCommandShowsItsPromptsAgain) {
  RecordingRows rows{198, 109};
  ASSERT_NE(sh_textanzeigefeld1, nullptr);
  ASSERT_NE(sh_textanzeigefeld2, nullptr);
  startFromMenu(198);
  qm_Info(4, "", "\\[Bestimmen Sie den VON-Punkt.\\]Linie");
  const PromptFields before = promptFields();
  ASSERT_EQ(before.first, "Bestimmen Sie den VON-Punkt.");
  ASSERT_EQ(before.second, "Linie");
  // The transparent command shows prompts of its own, in other colours.
  command_test::onCall() = [](const HandlerCall& call) {
    if (call.command == 109 && call.phase == 1) qm_Info(1, "", "\\[\\]Auswahl");
  };
  pd_callstackcommand(area_, reinterpret_cast<XtPointer>(109), nullptr);
  settleMotion(10, 10);
  ASSERT_TRUE(pumpUntil([] { return count(109, 1) == 1; }));
  const PromptFields during = promptFields();
  ASSERT_EQ(during.first, "");
  ASSERT_EQ(during.second, "Auswahl");
  ASSERT_NE(during.firstBackground, before.firstBackground);

  global_KommandoModus = 0;  // 109 ends itself
  settleMotion(11, 11);
  ASSERT_TRUE(pumpUntil([] { return commandDispatchState().running == 198; }));
  EXPECT_EQ(promptFields(), before);
}

TEST_F(DrawingEvents, RestoreWithoutASavedPromptReportsStapelfehler) {
  // A save while the first prompt field is missing keeps no label of it.
  qm_Info(4, "", "\\[Bestimmen Sie den VON-Punkt.\\]Linie");
  Widget first = sh_textanzeigefeld1;
  ASSERT_NE(first, nullptr);
  sh_textanzeigefeld1 = nullptr;
  pushpopcadinfo(0);
  sh_textanzeigefeld1 = first;
  qm_Info(1, "", "\\[Anderer Schritt\\]Auswahl");
  qm_ClearAnswers();
  qm_QueueAnswer(-1);  // closes the error window
  testing::internal::CaptureStderr();
  pushpopcadinfo(1);
  const std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(qm_TakeQueuedAnswer(nullptr)) << "the error window was shown";
  EXPECT_NE(reported.find("Stapelfehler"), std::string::npos) << reported;
  EXPECT_NE(reported.find("pushpopcadinfo"), std::string::npos) << reported;
  // The saved values are set all the same: the second field's text comes
  // back, the first keeps its text.
  EXPECT_EQ(talvo_test::labelText(sh_textanzeigefeld2), "Linie");
  EXPECT_EQ(talvo_test::labelText(sh_textanzeigefeld1), "Anderer Schritt");
}

TEST_F(DrawingEvents, CommandRefusedInPhaseOneIsNeitherRecordedNorRepeated) {
  RecordingRows rows{198, 109};
  startFromMenu(198);
  button(3);
  ASSERT_TRUE(pumpUntil([] { return count(198, 5) == 1; }));
  const std::vector<std::string> lines = historyLines();
  ASSERT_FALSE(lines.empty());
  ASSERT_TRUE(isHistoryLine(lines.back(), "N198")) << lines.back();
  ASSERT_EQ(MerkeLetztenBefehl, 198);

  // Phase 1 of 109 returns 0: the dispatch takes the request back.
  command_test::startResult() = 0;
  startFromMenu(109);
  ASSERT_TRUE(pumpUntil([] { return count(109, 5) == 1; }));
  EXPECT_EQ(historyLines(), lines);
  EXPECT_EQ(commandDispatchState().recent[0], 198);
  EXPECT_EQ(MerkeLetztenBefehl, 198);

  // Escape repeats the last command that started.
  command_test::startResult() = 1;
  key(XK_Escape);
  ASSERT_TRUE(pumpUntil([] { return count(198, 1) == 2; }));
  EXPECT_EQ(count(109, 1), 1u);
}

TEST_F(DrawingEvents, ShiftWithButtonThreeRequestsTheTransparentCursorCommand) {
  RecordingRows rows{198};
  pd_callcommand(area_, reinterpret_cast<XtPointer>(198), nullptr);
  ASSERT_TRUE(pumpUntil([] { return count(198, 1) == 1; }));
  qm_ForceShiftState(1);
  button(3);
  ASSERT_TRUE(pumpUntil([this] {
    return historyLines().size() == 2 &&
           historyLines().back().rfind("[S338]", 0) == 0;
  }));
  qm_ForceShiftState(-1);
  // 338 acts on the next step and ends on the one after it.
  settleMotion(20, 20);
  settleMotion(21, 21);
  ASSERT_TRUE(pumpUntil([] { return commandDispatchState().running == 198; }));
  EXPECT_EQ(count(198, 5), 0u);
  EXPECT_EQ(count(198, 1), 1u);
}

TEST_F(DrawingEvents, RecentListKeysTabAndTypedText) {
  RecordingRows rows{52, 53};
  CommandDispatchState& s = commandDispatchState();
  std::fill(s.recent, s.recent + kRecentCommandSlots, 0);
  s.recent[0] = 53, s.recent[1] = 52;
  s.recentIndex = 0;
  std::vector<short> started;
  command_test::onCall() = [&started](const HandlerCall& call) {
    if (call.phase == 1) started.push_back(call.command);
  };
  key(XK_Up);
  ASSERT_TRUE(pumpUntil([&] { return started.size() == 1; }));
  key(XK_Up);
  ASSERT_TRUE(pumpUntil([&] { return started.size() == 2; }));
  key(XK_Up);  // 52 again: already running, no new start
  talvo_test::settle(area_);
  EXPECT_EQ(global_KommandoModus, 52);
  key(XK_Down);
  ASSERT_TRUE(pumpUntil([&] { return started.size() == 3; }));
  EXPECT_EQ(started, (std::vector<short>{53, 52, 53}));

  const std::uint8_t dialogs = Modul_DialogFlag;
  key(XK_Tab);
  ASSERT_TRUE(pumpUntil([&] { return Modul_DialogFlag != dialogs; }));

  // A typed start character opens the editor; cancelled, no point is given.
  const std::size_t before = calls().size();
  qm_QueueAnswer(0);
  key(XK_5);
  ASSERT_TRUE(pumpUntil([] { return !qm_TakeQueuedAnswer(nullptr); }));
  talvo_test::settle(area_);
  for (std::size_t i = before; i < calls().size(); ++i) EXPECT_EQ(calls()[i].pointFlag, 0);
  EXPECT_EQ(global_KommandoModus, 53);
}

TEST_F(DrawingEvents, CoordinateFieldFollowsTheCursor) {
  WindowRecord& w = fenster[zeichnung.currentWindow >= 1 ? zeichnung.currentWindow : 1];
  w.scale = 2.0f;
  w.offsetX = w.offsetY = 0.0f;
  global_KommandoModus = 0;
  motion(3, talvosys.drawingHeight - 4);
  ASSERT_TRUE(pumpUntil([] {
    return talvo_test::labelText(sh_koordinatenanzeigefeld) ==
           "   1.5000X    2.0000Y    0.0000Z";
  })) << talvo_test::labelText(sh_koordinatenanzeigefeld);
  EXPECT_EQ(talvosys.cursorScreenY, 4);
}

TEST_F(DrawingEvents, EventsForOtherWindowsOrBeforeTheLoopAreDropped) {
  RecordingRows rows{198};
  global_KommandoModus = 198;
  XEvent event{};
  event.type = MotionNotify;
  event.xany.display = XtDisplay(area_);
  event.xany.window = cadmain_window + 1;
  DrawingArea_CB(area_, nullptr, &event, nullptr);
  EXPECT_EQ(EnableNormalCallBacks, 1);
  EXPECT_TRUE(calls().empty());

  event.xany.window = cadmain_window;
  global_talvostatus = 0;
  DrawingArea_CB(area_, nullptr, &event, nullptr);
  EXPECT_TRUE(calls().empty());
  global_talvostatus = 1;
  DrawingArea_CB(area_, nullptr, &event, nullptr);
  EXPECT_EQ(phasesOf(198), (std::vector<short>{1}));
  EXPECT_EQ(EnableNormalCallBacks, 1);
}

TEST_F(DrawingEvents, ButtonsGivePointsAndTypedDistancesPlaceThem) {
  RecordingRows rows{198};
  WindowRecord& w = fenster[zeichnung.currentWindow >= 1 ? zeichnung.currentWindow : 1];
  w.scale = 1.0f;
  w.offsetX = w.offsetY = 0.0f;
  zeichnung.LeftButtonCatchModellLines = 0;
  startFromMenu(198);
  settleMotion(30, talvosys.drawingHeight - 40);  // cursor (30, 40, 0)

  calls().clear();
  button(2);
  ASSERT_TRUE(pumpUntil([] { return !calls().empty(); }));
  EXPECT_EQ(calls().back().phase, 3);
  EXPECT_EQ(calls().back().pointFlag, 1);
  EXPECT_EQ(calls().back().x, 30.0f);

  // A typed distance of 5 from the last taken point (0, 0, 0) towards the
  // cursor (30, 40, 0) gives (3, 4, 0) and is used up.
  talvosys.currentPoint[0] = talvosys.currentPoint[1] = talvosys.currentPoint[2] = 0;
  modul_distanz_sng = 5.0f;
  calls().clear();
  button(1);
  ASSERT_TRUE(pumpUntil([] { return !calls().empty(); }));
  EXPECT_FLOAT_EQ(calls().back().x, 3.0f);
  EXPECT_FLOAT_EQ(calls().back().y, 4.0f);
  EXPECT_EQ(calls().back().pointFlag, 1);
  EXPECT_EQ(modul_distanz_sng, 0.0f);

  // NEXTPOINT replaces the cursor once, with point flag -1.
  NEXTPOINT = 1;
  NEXTPOINT_x = 7, NEXTPOINT_y = 8, NEXTPOINT_z = 9;
  calls().clear();
  settleMotion(31, 31);
  ASSERT_TRUE(pumpUntil([] { return !calls().empty(); }));
  EXPECT_EQ(calls().back().pointFlag, -1);
  EXPECT_EQ(calls().back().z, 9.0f);
  EXPECT_EQ(NEXTPOINT, 0);

  // Ctrl + button 3 drops the last chain point instead of cancelling.
  button(3, ControlMask);
  settleMotion(32, 32);
  EXPECT_EQ(global_KommandoModus, 198);
  EXPECT_EQ(count(198, 5), 0u);
}

// A step that ends its command (the plot, once its region was asked for
// and written) ends it at once, its output and file chooser with it: the
// question of the step took the button's release, and no other event need
// come before the user moves the pointer again.
TEST_F(DrawingEvents, AStepThatEndsItsCommandEndsItWithoutAnotherEvent) {
  RecordingRows rows{198};
  startFromMenu(198);
  talvo_test::settle(area_);  // the wake-up's steps
  ASSERT_EQ(count(198, 5), 0u);
  command_test::onCall() = [](const HandlerCall& call) {
    if (call.phase == 3 && call.pointFlag == kPointGiven) global_KommandoModus = 0;
  };
  button(1);  // the press alone
  ASSERT_TRUE(pumpUntil([] { return count(198, 5) == 1; }))
      << "waited for the end of the command its step ended, without another event";
  EXPECT_EQ(commandDispatchState().running, 0);
  EXPECT_EQ(count(198, 1), 1u);
  settleMotion(20, 20);
  EXPECT_EQ(count(198, 5), 1u) << "ended once";
}

// The point button (2) catches lines; where none is near, its point lies
// on the grid as the other button's does, in plan.
TEST_F(DrawingEvents, ThePointButtonAwayFromLinesGivesAGridPoint) {
  RecordingRows rows{198};
  WindowRecord& w = fenster[zeichnung.currentWindow >= 1 ? zeichnung.currentWindow : 1];
  w.scale = 10.0f;
  w.offsetX = w.offsetY = 0.0f;
  zeichnung.LeftButtonCatchModellLines = 0;
  startFromMenu(198);
  struct Case {
    unsigned int button;
    int x, y;           // pixels: model (x / 10, y / 10)
    float gridX, gridY;  // on the grid of 0.5
  };
  for (const Case& c : {Case{2, 33, 42, 3.5f, 4.0f}, Case{1, 33, 42, 3.5f, 4.0f},
                        Case{2, 71, 18, 7.0f, 2.0f}}) {
    SCOPED_TRACE(c.button);
    settleMotion(c.x, talvosys.drawingHeight - c.y);
    calls().clear();
    button(c.button);
    ASSERT_TRUE(pumpUntil([] { return !calls().empty() && calls().back().pointFlag == 1; }));
    EXPECT_FLOAT_EQ(calls().back().x, c.gridX);
    EXPECT_FLOAT_EQ(calls().back().y, c.gridY);
  }
}

// Letters typed as coordinates are refused in the status line; the running
// command's prompt comes back there, the command runs on.
TEST_F(DrawingEvents, AfterRefusedTypedTextThePromptComesBack) {
  RecordingRows rows{84};
  startFromMenu(84);
  global_times = 3;
  showStepPrompt(area_, 84);
  const PromptFields before = promptFields();
  ASSERT_NE(before.second.find("weiteren Punkt der Horizontalbemaßung"), std::string::npos)
      << before.second;
  qm_QueueAnswer(-1);  // the editor, confirmed with "abc"
  qm_QueueTextAnswer("abc");
  qm_QueueAnswer(0);  // the key that closes the refusal
  key(XK_a);
  // A motion after the key: once the handler has it, the key was taken.
  calls().clear();
  motion(57, 57);
  ASSERT_TRUE(pumpUntil([] { return !calls().empty(); }));
  EXPECT_FALSE(qm_TakeQueuedAnswer(nullptr)) << "the editor and the refusal took their answers";
  EXPECT_EQ(promptFields().second, before.second);
  EXPECT_EQ(commandDispatchState().running, 84);
  EXPECT_EQ(count(84, 5), 0u);
}

// Escape ends the running command as button 3 does; without a command it
// starts the last one again.
TEST_F(DrawingEvents, EscapeEndsTheRunningCommandAndThenRepeatsIt) {
  RecordingRows rows{84};
  startFromMenu(84);
  key(XK_Escape);
  ASSERT_TRUE(pumpUntil([] { return count(84, 5) == 1; }));
  EXPECT_EQ(commandDispatchState().running, 0);
  EXPECT_EQ(count(84, 1), 1u);
  key(XK_Escape);
  ASSERT_TRUE(pumpUntil([] { return count(84, 1) == 2; }));
  EXPECT_EQ(commandDispatchState().running, 84);
}

TEST_F(DrawingEvents, OneStepCommandsGiveWayWithoutAHistoryLine) {
  RecordingRows rows{77, 55};
  startFromMenu(77);
  const std::size_t lines = historyLines().size();
  startFromMenu(55);
  EXPECT_EQ(count(77, 5), 1u);
  EXPECT_EQ(historyLines().size(), lines);
  EXPECT_EQ(commandDispatchState().running, 55);
  EXPECT_EQ(commandDispatchState().recent[0], 55);
  EXPECT_EQ(MerkeLetztenBefehl, 55);

  // Escape requests the last command again: after button 3 ended 55.
  button(3);
  ASSERT_TRUE(pumpUntil([] { return count(55, 5) == 1; }));
  key(XK_Escape);
  ASSERT_TRUE(pumpUntil([] { return count(55, 1) == 2; }));
}

TEST_F(DrawingEvents, ShortClickWithoutCommandOpensTheHistoryMenu) {
  global_KommandoModus = 0;
  settleMotion(5, 5);
  button(1, 0, ButtonPress, 50, 50);
  button(1, 0, ButtonRelease, 51, 51);  // diagonal: a press on empty space
  talvo_test::settle(area_);
  EXPECT_EQ(commandDispatchState().historyShown, 0);
  EXPECT_EQ(global_KommandoModus, 0);
  button(1, 0, ButtonPress, 50, 50);
  button(1, 0, ButtonRelease, 52, 50);
  ASSERT_TRUE(pumpUntil([] { return commandDispatchState().historyShown == 1; }));
  settleMotion(6, 6);
  EXPECT_EQ(commandDispatchState().historyShown, 0);
}

TEST_F(DrawingEvents, ShiftAndCtrlDragTheViewAndGiveNoPoints) {
  RecordingRows rows{198};
  startFromMenu(198);
  calls().clear();
  motionWithState(100, 100, ShiftMask | ControlMask | Button1Mask);
  motionWithState(110, 100, ShiftMask | ControlMask | Button1Mask);
  button(2, ShiftMask | ControlMask);
  ASSERT_TRUE(pumpUntil([] {
    return commandDispatchState().modeText.rfind("Dynamischer Modus", 0) == 0;
  }));
  talvo_test::settle(area_);
  for (const HandlerCall& call : calls()) EXPECT_EQ(call.pointFlag, 0);
  EXPECT_EQ(talvosys.singleWindow, 0);
  EXPECT_EQ(commandDispatchState().modeText.rfind("Dynamischer Modus", 0), 0u)
      << commandDispatchState().modeText;
}

TEST_F(DrawingEvents, ShiftCtrlButtonsTurnPanAndZoomTheCurrentWindow) {
  RecordingRows rows{198};
  startFromMenu(198);
  WindowRecord& w = fenster[dim1(&fenster_ad, zeichnung.currentWindow)];
  constexpr unsigned int kHeld = ShiftMask | ControlMask;
  const float turn = w.turn;
  // Each motion handled before the next (motions in the queue are merged).
  const auto drag = [this](int x, int y, unsigned int state) {
    motionWithState(x, y, state);
    talvo_test::settle(area_);
  };
  drag(100, 100, kHeld | Button1Mask);
  drag(110, 100, kHeld | Button1Mask);
  ASSERT_TRUE(pumpUntil([&w] { return w.viewNumber == kViewOntoPlane; }));
  EXPECT_NEAR(w.turn, functionincdec_sng(turn, -10), 1e-5);

  // A new button anchors the drag anew: only the second motion pans.
  const float offsetX = w.offsetX;
  drag(110, 100, kHeld | Button2Mask);
  drag(120, 100, kHeld | Button2Mask);
  ASSERT_TRUE(pumpUntil([&w, offsetX] { return w.offsetX != offsetX; }));
  EXPECT_NEAR(w.offsetX, offsetX + 0.025f * static_cast<float>(w.width), 1e-2);

  w.scale = 10;
  const float scale = w.scale;
  drag(120, 100, kHeld | Button3Mask);
  drag(120, 110, kHeld | Button3Mask);
  ASSERT_TRUE(pumpUntil([&w, scale] { return w.scale != scale; }));
  EXPECT_NEAR(w.scale, scale * 0.8f, 1e-3 * scale);
}

}  // namespace
