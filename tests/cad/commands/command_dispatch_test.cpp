// The command dispatch table, the one-step list, the step prompts, the
// recent-command list and the mode text, with recording handlers put into
// the table's rows.
#include <gtest/gtest.h>

#include "command_recorder.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_trace.h"
#include "talvo_test.h"


#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace command_test;

namespace {

// Drives the dispatch with the real table: a test puts recorders into the rows it names, runs the
// phases through start, step and end, then compares what calls() and phasesOf() hold with the
// global command number. The active command, the catch flag, the dialog flag and the index handle
// are process-wide, so they are put back before each test, and an index file opened by a test is
// closed after it.
class CommandDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    global_KommandoModus = 0;
    global_disableCursorCatch = 0;
    Modul_DialogFlag = 1;
    // A distance other than zero changes the prompt texts, so it must not leak from one test into
    // the next.
    modul_distanz_sng = 0.0f;
  }
  void TearDown() override {
    // The handle is closed only if it is still set; a test that closes the file itself must
    // therefore null the handle, or the file would be closed twice here.
    if (talvosys.indexHandle != nullptr) vdisk_fclose(talvosys.indexHandle);
    talvosys.indexHandle = nullptr;
  }

  // An index file of `bytes` bytes as the drawing's index.
  void useIndexOf(long bytes) {
    // The bytes are all zero, since only the length of the index differs between the tests.
    const std::string path = talvo_test::workDir() + "/plan.ind";
    talvo_test::writeFile(path, std::string(static_cast<std::size_t>(bytes), '\0'));
    talvosys.indexHandle = vdisk_fopen(path.c_str(), "r+b", 4096);
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_NE(talvosys.indexHandle, nullptr);
  }

  // The three phases as the state machine calls them.
  static void start(short command) {
    // The number has to stand before phase 1 runs, because the tests read the outcome from the
    // same variable: unchanged means the command goes on, 0 means it has ended, another number
    // means it chained to a new command.
    global_KommandoModus = command;
    initmaincommand(nullptr, command, 1, 2, 3, 0);
  }
  // Each phase passes coordinates of its own (1 to 3, 4 to 6, 7 to 9), and only the step passes 1
  // as the last argument, so a recorded call shows which phase it came from.
  static void step(short command) { domaincommand(nullptr, command, 4, 5, 6, 1); }
  static void end(short command) { releasemaincommand(nullptr, command, 7, 8, 9, 0); }
};

TEST_F(CommandDispatch, HandlersGetTheirOwnArgumentOrderInEveryPhase) {
  struct Case {
    short command;
    Order order;
  };
  // One command for each of the three argument orders a handler can have.
  const Case cases[] = {{198, Order::kCollect}, {402, Order::kWall}, {55, Order::kCommon}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Declared inside the loop so that each command has its own recording; the size of 3 below
    // would fail if calls of the previous case were still counted.
    RecordingRows rows{c.command};
    start(c.command);
    step(c.command);
    end(c.command);
    // Fatal, because the lines below index the calls 0 to 2.
    ASSERT_EQ(calls().size(), 3u);
    const HandlerCall& first = calls()[0];
    EXPECT_EQ(first.order, c.order);
    EXPECT_EQ(first.command, c.command);
    EXPECT_EQ((std::vector<float>{first.x, first.y, first.z}), (std::vector<float>{1, 2, 3}));
    // Start, step and end reach the handler as the phase numbers 1, 3 and 5.
    EXPECT_EQ(phasesOf(c.command), (std::vector<short>{1, 3, 5}));
    EXPECT_EQ(calls()[1].pointFlag, 1);
    EXPECT_EQ(calls()[2].z, 9.0f);
  }
}

TEST_F(CommandDispatch, CatchingIsSwitchedOffForTheCommandsThatPick) {
  // The start raises the flag and the end must lower it, otherwise catching would stay off for the
  // next command.
  RecordingRows rows{72};
  start(72);
  EXPECT_EQ(global_disableCursorCatch, 1);
  end(72);
  EXPECT_EQ(global_disableCursorCatch, 0);
}

TEST_F(CommandDispatch, CommandsRefusedOnAnEmptyDrawingCallNoHandler) {
  RecordingRows rows{109, 280};
  // With an index of 55 bytes the start is refused: the number falls back to 0 and the recorder in
  // the row is never reached.
  useIndexOf(55);
  start(109);
  EXPECT_EQ(global_KommandoModus, 0);
  EXPECT_TRUE(calls().empty());
  // Closed and nulled by hand, because the next useIndexOf overwrites the handle.
  vdisk_fclose(talvosys.indexHandle);
  talvosys.indexHandle = nullptr;

  // At 57 + 64 = 121 bytes the drawing counts as filled, so the command stays active and gets its
  // phase 1.
  useIndexOf(57 + 64);
  start(280);
  EXPECT_EQ(global_KommandoModus, 280);
  EXPECT_EQ(phasesOf(280), (std::vector<short>{1}));
}

TEST_F(CommandDispatch, RoomAttributeChainsToTheFloorAttribute) {
  RecordingRows rows{40};
  start(40);
  // The end leaves 38 as the active command instead of 0, which is how one command hands over to
  // another.
  end(40);
  EXPECT_EQ(global_KommandoModus, 38);
}

TEST_F(CommandDispatch, PhaseOneResultEndsTheCommandUnlessTheRowIgnoresIt) {
  RecordingRows rows{50, 402, 52, 439};
  // The recorders now return 0 from phase 1, which ends a command unless its row ignores the
  // result; 50, 402 and 439 ignore it, 52 does not.
  command_test::startResult() = 0;
  for (short command : {50, 402, 439}) {
    start(command);
    EXPECT_EQ(global_KommandoModus, command);
  }
  start(52);
  EXPECT_EQ(global_KommandoModus, 0);
}

TEST_F(CommandDispatch, SweepStepRunsTheSelectionAfterTheSweep) {
  // The row's own pointers are checked first, since RecordingRows replaces them afterwards.
  CommandRow* row = commandRowOf(328);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->handler, &new_sweep);
  EXPECT_EQ(row->secondStep, &new_selectentityorgroup);
  RecordingRows rows{328};
  step(328);
  ASSERT_EQ(calls().size(), 2u);
  // Both handlers work on the same point: the second call gets the coordinates and the point flag
  // of the first.
  EXPECT_EQ(calls()[1].x, calls()[0].x);
  EXPECT_EQ(calls()[1].pointFlag, calls()[0].pointFlag);
}

// The backups the stand-in was asked for since the mark, by mode.
std::vector<int> backupsSince(std::size_t mark) {
  std::vector<int> modes;
  const std::string trace = talvo_test::traceSince(mark);
  const std::string key = "doautobackup: Modus ";
  // Searching on from at + 1 finds the next entry, and atoi stops at the first character that is
  // not part of the number, so "Modus -1" followed by more text gives -1.
  for (std::size_t at = trace.find(key); at != std::string::npos; at = trace.find(key, at + 1))
    modes.push_back(std::atoi(trace.c_str() + at + key.size()));
  return modes;
}

TEST_F(CommandDispatch, UndoRedoAndNumbersWithoutHandlerCallNothing) {
  RecordingRows rows{275, 335};
  // Taken before the start, so that a backup made in phase 1 would be counted too.
  std::size_t mark = talvo_test::traceMark();
  start(275);
  EXPECT_EQ(global_KommandoModus, 275);  // nothing in phase 1
  EXPECT_TRUE(backupsSince(mark).empty());
  step(275);
  EXPECT_EQ(global_KommandoModus, 0);  // one step forward through the backups, then ends
  EXPECT_EQ(backupsSince(mark), (std::vector<int>{2}));
  mark = talvo_test::traceMark();
  start(335);
  step(335);
  // 335 makes its one backup call with mode -1, the counterpart of mode 2 for 275; the single
  // entry also shows that the start made none.
  EXPECT_EQ(backupsSince(mark), (std::vector<int>{-1}));
  // Numbers without a handler stay active through start and step, and the three phases together
  // ask for exactly one backup, of mode 0.
  for (short command : {500, 264}) {
    SCOPED_TRACE(command);
    mark = talvo_test::traceMark();
    start(command);
    step(command);
    EXPECT_EQ(global_KommandoModus, command);
    end(command);
    EXPECT_EQ(backupsSince(mark), (std::vector<int>{0}));
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(CommandDispatch, HelpLinesEndWhenTheirStepReturnsZero) {
  RecordingRows rows{146};
  // Set directly instead of through start(), so that only the result of the step can change the
  // number.
  global_KommandoModus = 146;
  step(146);  // the recorder returns 1
  EXPECT_EQ(global_KommandoModus, 146);
  CommandRow* row = commandRowOf(146);
  // The lambda captures nothing, so it converts to the plain function pointer the row holds; its
  // parameters must follow the common order.
  row->handler = [](Widget, short, short, float, float, float, short) -> short { return 0; };
  step(146);
  EXPECT_EQ(global_KommandoModus, 0);
}

TEST_F(CommandDispatch, OneStepCommands) {
  // The numbers lie on both sides of the borders: 16 is one-step and 17 is not, 432 is and 433 is
  // not, 453 is while 452 and 454 are not. A negative number gives 0 as well.
  for (short command : {0, 38, 77, 453, 10, 16, 414, 432})
    EXPECT_EQ(isCommandEinzelgaenger(command), 1) << command;
  for (short command : {19, 40, 452, 17, 433, -1, 454})
    EXPECT_EQ(isCommandEinzelgaenger(command), 0) << command;
}

TEST_F(CommandDispatch, DialogMarksAreSetWithoutTheDialogFlagAndClearedAtTheEnd) {
  RecordingRows rows{52, 260};
  Modul_DialogFlag = 0;
  // With the dialog flag at 0, starting 52 marks dialog 29 as open, and its end takes the mark
  // back.
  start(52);
  EXPECT_EQ(dialflag[29].open, 1);
  end(52);
  EXPECT_EQ(dialflag[29].open, 0);
  start(260);
  end(260);
  EXPECT_EQ(dialflag[16].open, 1);  // the two marks of 260 stay
  EXPECT_EQ(dialflag[14].open, 1);
}

TEST(CommandHistory, AnUnopenableFileSkipsTheLine) {
  const std::string folder = talvo_test::tempRoot() + "/history";
  std::snprintf(talvosys.directory[SYSDIR_PROGRAM], sizeof talvosys.directory[0], "%s",
                folder.c_str());
  const std::string path = folder + "/" + getProgrammName() + ".cmd_history";
  std::filesystem::create_directories(path);  // a folder where the file should be
  // The first write clears this mark even though the file can't be opened, so the later calls
  // append rather than begin the file anew.
  commandDispatchState().historyFirstWrite = 1;
  _writecmdhistory(198, "N", "Linie", 1, 2, 3, 1);
  EXPECT_EQ(commandDispatchState().historyFirstWrite, 0);
  // remove() deletes a folder only when it is empty, which holds here because the failed write
  // left nothing in it.
  std::filesystem::remove(path);
  _writecmdhistory(55, "S", "Kreis", -1.5f, 0, 0.25f, 0);  // appends from now on
  _writecmdhistory(56, "N", "", 0, 0, 0, 1);
  // The line of command 198 is lost for good. Coordinates have three decimals, an empty label
  // leaves empty brackets, and the last argument chooses "aus" for 0 and "an" for 1.
  EXPECT_EQ(talvo_test::readFile(path),
            "[S55] [Kreis] [-1.500x 0.000y 0.250z] [Cursor:aus]\n"
            "[N56] [] [0.000x 0.000y 0.000z] [Cursor:an]\n");
}

// --- Prompts ---------------------------------------------------------------

class PromptTexts : public CommandDispatch {
 protected:
  static std::string label() {
    const char* text = GetCmdLabelFromPulldownItems(nullptr, global_KommandoModus, 1);
    // A null label becomes an empty string, because a std::string must not be built from a null
    // pointer.
    return text != nullptr ? text : "";
  }
  static std::string prompt(short step, short command) {
    return functiongetpointtext_str(nullptr, step, command);
  }
};

TEST_F(PromptTexts, StepTextsWithTheRequestedCommandsLabel) {
  // The label comes from the active command, not from the command passed to prompt(), so all the
  // cases below share the label of 55.
  global_KommandoModus = 55;
  const std::string l = "\\[" + label() + "\\]";
  struct Case {
    short step, command;
    const char* text;
  };
  // A text can carry the step number (step 4 of 9) or give a late step the text of step 0 (step 5
  // of 435). Where a step has no text, as with step 3 of 45, only the label in brackets is left.
  const Case cases[] = {
      {2, 55, "Bestimmen Sie den Kreisradius."},
      {4, 9, "Bestimmen Sie den 4. Punkt."},
      {0, 435, "Bestimmen Sie einen auszurichtenden Text."},
      {1, 435, "Bestimmen Sie den Bezugspunkt."},
      {5, 435, "Bestimmen Sie einen auszurichtenden Text."},
      {3, 45, ""},
      {3, 198, "Bestimmen Sie den 3. Punkt der Linie."},
      {4, 53, "Bestimmen Sie die Aufschlagrichtung."},
      {7, 57, "Bestimmen Sie den dritten ZU-Punkt."},
      {1, 372, ""},
      {3, 199, "Bestimmen Sie den Schnittpunkt."},
      // The chain commands say how a chain ends at the step they stay in.
      {2, 84, "Bestimmen Sie den Anfangspunkt der Horizontalbemaßung. "},
      {3, 84, "Bestimmen Sie einen weiteren Punkt der Horizontalbemaßung. "
              "Ende mit der rechten Maustaste oder Esc."},
      {3, 89, "Bestimmen Sie einen weiteren Punkt der Vertikalbemaßung. "
              "Ende mit der rechten Maustaste oder Esc."},
      {3, 90, "Bestimmen Sie einen weiteren Punkt der Höhenbemaßung. "
              "Ende mit der rechten Maustaste oder Esc."},
      {5, 83, "Bestimmen Sie einen weiteren Punkt der freien Bemaßung. "
              "Ende mit der rechten Maustaste oder Esc."},
      {7, 74, "Bestimmen Sie einen weiteren Punkt der freien dreidimensionalen Bemaßung. "
              "Ende mit der rechten Maustaste oder Esc."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(prompt(c.step, c.command), l + c.text) << c.step << " " << c.command;
  const std::string dimension = prompt(1, 74);
  // The ending is 17 bytes long although it has 16 characters, since the ß takes two bytes in
  // UTF-8.
  EXPECT_EQ(dimension.substr(dimension.size() - 17), "Bemaßungsebene. ");
}

TEST_F(PromptTexts, DistanceArticleAndSettingsChooseTheText) {
  global_KommandoModus = 414;
  const std::string l = "\\[" + label() + "\\]";
  std::snprintf(Global_MassCalcItem, sizeof Global_MassCalcItem, "4711");
  EXPECT_EQ(prompt(1, 414), l + "Bestimmen Sie den Eintrag, der die Länge 4711 erhalten soll.");

  // A distance set beforehand replaces the usual text of step 3 by one that asks for a direction
  // and prints the length with six decimals.
  modul_distanz_sng = 2.5f;
  EXPECT_EQ(prompt(3, 55),
            l + "Bestimmen Sie die Richtung, in die die Länge 2.500000 angelegt werden soll.");
  modul_distanz_sng = 0.0f;

  zeichnung.Area_UmfeldAuto = 1;
  EXPECT_EQ(prompt(2, 40),
            l + "Zeigen Sie in die Umgebung, die die Flächenberechnung erhalten soll.");
  zeichnung.Area_UmfeldAuto = 0;
  EXPECT_EQ(prompt(2, 40), l + "Bestimmen Sie die Fläche, die die Flächenberechnung erhalten soll.");

  // With a plot scale set, step 1 asks for a position instead of the first corner of the selection
  // box; step 2 keeps its box text.
  zeichnung.Plot_ScaleSize = 100;
  EXPECT_EQ(prompt(1, 251), l + "Bestimmen Sie die Postposition.");
  EXPECT_EQ(prompt(2, 251), l + "Bestimmen Sie den zweiten Punkt der Auswahlbox.");
  zeichnung.Plot_ScaleSize = 0;
  EXPECT_EQ(prompt(1, 251), l + "Bestimmen Sie den ersten Punkt der Auswahlbox.");
}

// --- Recent list and mode text ---------------------------------------------

TEST(RecentCommands, PushKeepsTheEightNewestWithoutReordering) {
  short recent[kRecentCommandSlots] = {};
  global_KommandoStapel = 0;
  // 52 and then 53 give {53, 52}. The second 52 is already in the list and changes nothing there,
  // but it is still remembered as the last command.
  for (short command : {52, 53, 52}) pushmaincommand(nullptr, command, recent);
  EXPECT_EQ((std::vector<short>(recent, recent + 4)), (std::vector<short>{53, 52, 0, 0}));
  EXPECT_EQ(MerkeLetztenBefehl, 52);

  pushmaincommand(nullptr, 38, recent);  // one-step: not pushed
  EXPECT_EQ(recent[0], 53);
  // While this flag is set, a push leaves the list as it is; 55 would otherwise stand in front.
  global_KommandoStapel = 1;
  pushmaincommand(nullptr, 55, recent);
  global_KommandoStapel = 0;
  EXPECT_EQ(recent[0], 53);

  // A command only in slot 8 comes to the front; the old copy drops out.
  const short full[kRecentCommandSlots] = {60, 61, 65, 66, 67, 68, 69, 70, 55, 0};
  // 55 stands only at index 8, behind the eight newest, so it counts as new: 60 to 70 move back by
  // one and 70 overwrites the old 55.
  std::copy(full, full + kRecentCommandSlots, recent);
  pushmaincommand(nullptr, 55, recent);
  EXPECT_EQ((std::vector<short>(recent, recent + 9)),
            (std::vector<short>{55, 60, 61, 65, 66, 67, 68, 69, 70}));
}

TEST(ModeText, CatchOrthoDialogAndDynamicMode) {
  CommandDispatchState& s = commandDispatchState();
  global_disableCursorCatch = 0;
  Modul_IsGroup = 0;
  Modul_DialogFlag = 1;
  zeichnung.Flag_UseOrtho = 1;
  // 0.5 radians are 28.65 degrees; the text shows 28, so the fraction is cut off and not rounded.
  zeichnung.orthoBaseAngle = 0.5f;
  struct Case {
    std::uint8_t shift, ctrl, group;
    const char* text;
    std::uint8_t catchOff;
  };
  // Ctrl alone inverts the orthogonal mode, which is on here, so its part disappears. Shift alone
  // switches catching off and leaves the blank before "Dialog"; both keys together give the
  // dynamic mode, also without catching.
  const Case cases[] = {
      {0, 0, 0, "Fangen Orthogonal:28° Dialog", 0},
      {0, 1, 0, "Fangen Dialog", 0},
      {1, 1, 0, "Dynamischer Modus Dialog", 1},
      {1, 0, 0, " Dialog", 1},
      {0, 0, 1, "GruppeFangen Orthogonal:28° Dialog", 0},
  };
  for (const Case& c : cases) {
    s.shift = c.shift;
    s.ctrl = c.ctrl;
    Modul_IsGroup = c.group;
    _updateinfofeld();
    EXPECT_EQ(s.modeText, c.text);
    EXPECT_EQ(s.catchOff, c.catchOff) << c.text;
  }
  // The keys and the group flag live in global state and would otherwise change the mode text for
  // whatever runs next.
  s.shift = s.ctrl = 0;
  Modul_IsGroup = 0;
}

}  // namespace
