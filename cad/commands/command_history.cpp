// What the command state machine keeps beside the running command: the
// recent-command list, the history file of command starts, and the one
// suspended command that a transparent command interrupts.
#include "command_dispatch.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_main_window.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_work_records.h"
#include "work_ranges.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The two prompt fields as pushpopcadinfo saved them.
struct SavedPromptField {
  Pixel background = 0;
  Pixel foreground = 0;
  // Owned by this record. XmNlabelString read from a Motif label yields a copy that the caller
  // must free, so the string lives here until the next save releases it.
  XmString label = nullptr;
};

// There is a single slot, so a second save before the restore overwrites the first. The ranges say
// which entries of the two vectors are valid to copy back.
struct SuspendedCommand {
  short command = 0;
  short pointFirst = 0, pointLast = 0, lineFirst = 0, lineLast = 0;
  std::vector<ModelPoint> points;  // indices as in koor
  std::vector<WorkLine> lines;     // indices as in linep
  float lastPoint[3] = {};
  std::int16_t rubberBand = 0, cursorX = 0, cursorY = 0;
  short step = 0;
  std::uint8_t catchSwitch = 0;
  SavedPromptField prompts[2];
};

SuspendedCommand suspended;
// True from a suspension until its restore.
bool suspensionPending = false;

Widget promptField(int index) { return index == 0 ? sh_textanzeigefeld1 : sh_textanzeigefeld2; }

}  // namespace

// Expects an array of nine slots, newest first. The search covers slots 0 to 7 only: a command
// found there keeps its place, while one in slot 8 counts as new. With 12 in slot 8, the shift
// overwrites that slot with slot 7 and puts 12 in front, so no duplicate arises.
void pushmaincommand(Widget, short command, short* recent) {
  if (recent == nullptr || isCommandEinzelgaenger(command) != 0 || global_KommandoStapel != 0)
    return;
  bool listed = false;
  for (int slot = 0; slot <= 7; ++slot) listed = listed || recent[slot] == command;
  if (!listed) {
    // Runs from the old end down so that each value is moved before its slot is overwritten.
    for (int slot = 8; slot >= 1; --slot) recent[slot] = recent[slot - 1];
    recent[0] = command;
  }
  // Set for a command that was already listed too, since the list order alone doesn't tell which
  // one ran last.
  MerkeLetztenBefehl = command;
}

namespace {

// Copies one value into the saved state (save) or back.
template <typename T>
void transfer(T& live, T& saved, bool save) {
  if (save)
    saved = live;
  else
    live = saved;
}

// The running command's state into SuspendedCommand (save) or back.
void transferCommandState(short* running, bool save) {
  // The ranges must go before the work arrays. In both directions the copies below take their
  // bounds from the saved fields, which on a save are filled just here.
  transfer(*running, suspended.command, save);
  transfer(talvosys.pointRangeStart, suspended.pointFirst, save);
  transfer(talvosys.pointRangeEnd, suspended.pointLast, save);
  transfer(talvosys.lineRangeStart, suspended.lineFirst, save);
  transfer(talvosys.lineRangeEnd, suspended.lineLast, save);
  copyWorkRange(koor, koor_ad, suspended.points, suspended.pointFirst, suspended.pointLast, save);
  copyWorkRange(linep, linep_ad, suspended.lines, suspended.lineFirst, suspended.lineLast, save);
  for (int i = 0; i < 3; ++i) transfer(talvosys.currentPoint[i], suspended.lastPoint[i], save);
  transfer(talvosys.rubberBandOn, suspended.rubberBand, save);
  transfer(talvosys.cursorScreenX, suspended.cursorX, save);
  transfer(talvosys.cursorScreenY, suspended.cursorY, save);
  transfer(global_times, suspended.step, save);
  transfer(global_disableCursorCatch, suspended.catchSwitch, save);
}

}  // namespace

void _pushpopKommando(int mode, short* running) {
  const bool save = mode == 0;
  if (save) {
    // Fresh copies, sized for entries 1 to the last work point and line.
    const auto size = [](short last) {
      // One extra element keeps the 1-based indices: a last point of 5 gives six elements, 0 to 5.
      // A negative end counts as 0, because its conversion to size_t would ask for a huge vector.
      return static_cast<std::size_t>(std::max<short>(last, 0)) + 1;
    };
    suspended.points.assign(size(talvosys.pointRangeEnd), ModelPoint{});
    suspended.lines.assign(size(talvosys.lineRangeEnd), WorkLine{});
  }
  // The vectors must already have their size on a save. A restore uses them as the save left them.
  transferCommandState(running, save);
  suspensionPending = save;
  pushpopcadinfo(save ? 0 : 1);
}

bool suspendedCommandSaved() { return suspensionPending; }

void pushpopcadinfo(int mode) {
  if (mode == 0) {
    for (int i = 0; i < 2; ++i) {
      SavedPromptField& saved = suspended.prompts[i];
      if (saved.label != nullptr) XmStringFree(saved.label);
      // Cleared before the widget is checked, so a missing prompt field leaves a null label
      // instead of the freed pointer.
      saved = SavedPromptField{};
      Widget field = promptField(i);
      if (field == nullptr) continue;
      XmString label = nullptr;
      XtVaGetValues(field, XmNbackground, &saved.background, XmNforeground, &saved.foreground,
                    XmNlabelString, &label, nullptr);
      saved.label = label;
    }
    return;
  }
  if (suspended.prompts[0].label == nullptr)
    qm_Error(5, "Stapelfehler", "tlv4call-commands", "pushpopcadinfo", __LINE__);
  for (int i = 0; i < 2; ++i) {
    const SavedPromptField& saved = suspended.prompts[i];
    Widget field = promptField(i);
    if (field == nullptr) continue;
    XtVaSetValues(field, XmNbackground, saved.background, XmNforeground, saved.foreground,
                  nullptr);
    // The label widget takes its own copy of the string, so the saved one stays ours and is freed
    // by the next save.
    if (saved.label != nullptr) XtVaSetValues(field, XmNlabelString, saved.label, nullptr);
    // Redraws the field at once instead of waiting for the event loop.
    XmUpdateDisplay(field);
  }
}

// Command 12 with kind "K", label "Linie", the point 1, 2.5, 0 and catching on gives "[K12]
// [Linie] [1.000x 2.500y 0.000z] [Cursor:an]".
void _writecmdhistory(short command, const char* kind, const char* label, float x, float y,
                      float z, int catchOn) {
  CommandDispatchState& state = commandDispatchState();
  const std::string path = std::string(talvosys.directory[SYSDIR_PROGRAM]) + "/" +
                           getProgrammName() + ".cmd_history";
  // The first write of a run truncates the file and later ones append. The flag is cleared even
  // when opening fails, so the next attempt appends.
  const PlainStream file =
      qm_OpenStream(path.c_str(), state.historyFirstWrite != 0 ? "w" : "a");
  state.historyFirstWrite = 0;
  if (!file) return;
  std::fprintf(file.get(), "[%s%d] [%s] [%3.3fx %3.3fy %3.3fz] [Cursor:%s]\n", kind, command,
               qm_field::orEmpty(label), static_cast<double>(x), static_cast<double>(y),
               static_cast<double>(z), catchOn != 0 ? "an" : "aus");
}
