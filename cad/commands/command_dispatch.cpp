// The command dispatch: the walk of the command table that the families
// add their rows to. A command's row names its kind, its handler and what
// runs around the handler in phase 1 (backup, refusal on an empty drawing,
// parameter dialogs, cursor catching) and phase 5. The state machine of
// drawing_events.cpp calls the three phase functions. Each phase is one
// step: kept whole, or undone whole when a disk had no room for it.
#include "command_dispatch.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "entity_writers.h"
#include "layer_dialogs.h"
#include "parameter_dialogs.h"
#include "surface_writers.h"
#include "value_dialogs.h"
#include "drawing_records.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"

#include <X11/Xlib.h>

#include <bitset>
#include <span>
#include <vector>

Widget ProzeduralMainShell = nullptr;
Widget BitmapMainShell = nullptr;
Widget BumpMainShell = nullptr;
Widget ElementMainShell = nullptr;
Widget WallMainShell = nullptr;

namespace {

using Step = CommandStep;

std::vector<std::span<CommandRow>>& families() {
  static std::vector<std::span<CommandRow>> added;
  return added;
}

constexpr int kCommandCount = kLastDispatchedCommand + 1;

// The row by command number; null = no row. Made on first use, anew after
// a family was added.
std::vector<CommandRow*>& rowIndex() {
  static std::vector<CommandRow*> byCommand;
  if (byCommand.empty()) {
    byCommand.assign(kCommandCount, nullptr);
    for (std::span<CommandRow> family : families())
      for (CommandRow& row : family)
        for (short n : row.commands)
          if (n >= 0 && n < kCommandCount) byCommand[static_cast<std::size_t>(n)] = &row;
  }
  return byCommand;
}

bool inDispatchRange(short command) {
  return command >= kFirstDispatchedCommand && command <= kLastDispatchedCommand;
}

// The row the three phases act on: none out of the range, for a number of
// no row and for an inert one.
const CommandRow* dispatchedRow(short command) {
  if (!inDispatchRange(command)) return nullptr;
  const CommandRow* row = commandRowOf(command);
  return row == nullptr || row->kind == CommandRow::kInert ? nullptr : row;
}

// The row's handler in its own argument order; 0 when the row has none.
int callHandler(const CommandRow& row, Widget widget, short command, short phase, float x,
                float y, float z, short pointFlag) {
  if (row.collect != nullptr)
    return static_cast<unsigned char>(row.collect(widget, phase, command, x, y, z, pointFlag));
  if (row.wall != nullptr) return row.wall(widget, phase, x, y, z, command, pointFlag);
  if (row.handler != nullptr) return row.handler(widget, command, phase, x, y, z, pointFlag);
  return 0;
}

void unmapWindowOf(Widget shell) {
  if (shell != nullptr && XtIsRealized(shell)) XUnmapWindow(XtDisplay(shell), XtWindow(shell));
}

// A step other than the handler call.
void runStep(const Step& step, Widget widget, short command, int handlerResult) {
  switch (step.kind) {
    case Step::kDialog:
      if (Modul_DialogFlag != 0) dialflag[step.slot].shell = step.dialog(qmWidget_TopLevel);
      dialflag[step.slot].open = 1;
      break;
    case Step::kCatchOff: global_disableCursorCatch = 1; break;
    case Step::kCatchOn: global_disableCursorCatch = 0; break;
    case Step::kUnmapShell: unmapWindowOf(*step.shell); break;
    case Step::kHide:
      hideShell(dialflag[step.slot].shell);
      dialflag[step.slot].open = 0;
      break;
    case Step::kHideKeepMark: hideShell(dialflag[step.slot].shell); break;
    case Step::kHideShell: hideShell(*step.shell); break;
    case Step::kShowShell: showShell(*step.shell); break;
    case Step::kChain: global_KommandoModus = step.slot; break;
    case Step::kStoreCollected: {
      const CommandRow* row = commandRowOf(command);
      if (handlerResult != 0 && row != nullptr && row->store != nullptr) row->store(widget, command);
      break;
    }
    case Step::kNone:
    case Step::kHandler:
      break;
  }
}

// One phase as a step of the page-buffered files' journal. A phase that a
// disk refused room (an entity refused a number, a file refused room to
// grow) is undone whole, so that the drawing, its display list and the
// picture are as before the command: its new entities count as not saved
// in the phase's one message (declared after its RefusedEntitiesReport),
// the picture is drawn anew, and the command ends. Nothing shown during a
// doomed step tells of its own refused writes (qm_Error).
class StepJournal {
 public:
  explicit StepJournal(Widget widget)
      : widget_(widget),
        index_(talvosys.indexHandle),
        data_(talvosys.dataHandle),
        targetIndex_(talvosys.targetIndexHandle),
        targetData_(talvosys.targetDataHandle),
        lengths_{talvosys.indexLength, talvosys.dataLength, talvosys.targetIndexLength,
                 talvosys.targetDataLength},
        header_(ih),
        entries_(talvosys.displayEntryCount),
        edges_(talvosys.surfaceEdgeLength),
        counters_(displaylist),
        listHeader_(picindexheader),
        modified_(zeichnung.drawingModified),
        firstNew_(targetIndex_ != nullptr ? functiongetnextfreezindexrecord_lng() : 0) {
    vdisk_journal_begin();
  }
  ~StepJournal() {
    // A step that changed to another drawing (undo, a drawing loaded) keeps
    // what it did: its display list no longer belongs to the files before.
    if (!vdisk_journal_doomed() || !sameFiles()) {
      vdisk_journal_end(false);
      return;
    }
    noteAddedEntities();
    vdisk_journal_end(true);
    restore();
    global_KommandoModus = 0;
    qmCAD_ShowDisplayList(widget_, 1);
  }
  StepJournal(const StepJournal&) = delete;
  StepJournal& operator=(const StepJournal&) = delete;

 private:
  bool sameFiles() const {
    return talvosys.indexHandle == index_ && talvosys.dataHandle == data_ &&
           talvosys.targetIndexHandle == targetIndex_ && talvosys.targetDataHandle == targetData_;
  }
  // The entities the step added to the target drawing are not saved either.
  void noteAddedEntities() const {
    if (targetIndex_ != nullptr) {
      const IndexRecord current = cadindex;
      const long last = functiongetnextfreezindexrecord_lng() - 1;
      for (long n = firstNew_; n <= last; ++n)
        if (functionreadzindex_short(n) != 0) noteRefusedEntity(cadindex.geometryKind);
      cadindex = current;
    }
    noteUndoneStep(vdisk_room_refused_path());
  }
  void restore() const {
    talvosys.indexLength = lengths_[0];
    talvosys.dataLength = lengths_[1];
    talvosys.targetIndexLength = lengths_[2];
    talvosys.targetDataLength = lengths_[3];
    ih = header_;
    talvosys.displayEntryCount = entries_;
    talvosys.surfaceEdgeLength = edges_;
    displaylist = counters_;
    picindexheader = listHeader_;
    zeichnung.drawingModified = modified_;
    forgetDisplayListRuns();
  }

  Widget widget_;
  std::FILE* index_;
  std::FILE* data_;
  std::FILE* targetIndex_;
  std::FILE* targetData_;
  std::int32_t lengths_[4];
  IndexHeader header_;
  std::int32_t entries_;
  std::int32_t edges_;
  DisplayListCounters counters_;
  DisplayListHeader listHeader_;
  decltype(zeichnung.drawingModified) modified_;
  long firstNew_;
};

// The parameter boxes the command's start opened go with the command,
// whatever its row's end steps are; the marks stay as those steps set them.
void closeStartedBoxes(const CommandRow& row) {
  for (const Step& step : row.start)
    if (step.kind == Step::kDialog) hideShell(dialflag[step.slot].shell);
}

}  // namespace

bool addCommandRows(std::span<CommandRow> rows) {
  families().push_back(rows);
  rowIndex().clear();
  return true;
}

std::span<const std::span<CommandRow>> commandTable() { return families(); }

CommandRow* commandRowOf(short command) {
  if (command < 0 || command >= kCommandCount) return nullptr;
  return rowIndex()[static_cast<std::size_t>(command)];
}

bool isInertCommand(short command) {
  const CommandRow* row = commandRowOf(command);
  return row != nullptr && row->kind == CommandRow::kInert;
}

int isCommandEinzelgaenger(short command) {
  const CommandRow* row = commandRowOf(command);
  return row != nullptr && row->givesWay ? 1 : 0;
}

void dropLastCollectedPoint(Widget widget, short command, float x, float y, float z) {
  // Every point chain has the one collector as its handler.
  for (std::span<CommandRow> family : families())
    for (const CommandRow& row : family)
      if (row.collect != nullptr) {
        row.collect(widget, kPhaseDropPoint, command, x, y, z, kPointMotion);
        return;
      }
}

int initmaincommand(Widget widget, short command, float x, float y, float z, short pointFlag) {
  const RefusedEntitiesReport refused(widget);
  const StepJournal step(widget);
  if (command == cmd::Redo || command == cmd::Undo) return 0;
  if (command == cmd::RestoreJob) {
    const CommandRow* row = commandRowOf(command);
    if (callHandler(*row, widget, command, kPhaseStart, x, y, z, pointFlag) == 0)
      global_KommandoModus = 0;
    return 0;
  }
  doautobackup(widget, 0);
  const CommandRow* row = dispatchedRow(command);
  if (row == nullptr) return 0;
  if (row->kind == CommandRow::kOneStep) {
    if (new_1command(widget, command, kPhaseStart, x, y, z, pointFlag) == 0)
      global_KommandoModus = 0;
    return 0;
  }
  for (const Step& step : row->start) runStep(step, widget, command, 0);
  if (row->needsEntries && qm_ModelDataEmpty(widget, talvosys.indexHandle) != 0) {
    global_KommandoModus = 0;
    return 0;
  }
  const int result = callHandler(*row, widget, command, kPhaseStart, x, y, z, pointFlag);
  if (!row->startResultIgnored && result == 0) global_KommandoModus = 0;
  qmCAD_RedrawAroundErased(widget);
  return result;
}

int domaincommand(Widget widget, short command, float x, float y, float z, short pointFlag) {
  const RefusedEntitiesReport refused(widget);
  const StepJournal step(widget);
  const CommandRow* row = dispatchedRow(command);
  if (row == nullptr) return 0;
  if (command == cmd::Redo || command == cmd::Undo) {
    doautobackup(widget, command == cmd::Redo ? 2 : -1);
    global_KommandoModus = 0;
    return 0;
  }
  int result = 0;
  if (row->kind == CommandRow::kOneStep) {
    result = new_1command(widget, command, kPhaseStep, x, y, z, pointFlag);
  } else {
    result = callHandler(*row, widget, command, kPhaseStep, x, y, z, pointFlag);
    if (row->secondStep != nullptr)
      result = row->secondStep(widget, command, kPhaseStep, x, y, z, pointFlag);
    if (row->helpLine && result == 0) global_KommandoModus = 0;
  }
  // What a step erased and drew anew leaves no gap in the entries beside it.
  qmCAD_RedrawAroundErased(widget);
  return result;
}

int releasemaincommand(Widget widget, short command, float x, float y, float z,
                       short pointFlag) {
  const RefusedEntitiesReport refused(widget);
  const StepJournal step(widget);
  if (const CommandRow* row = dispatchedRow(command); row != nullptr) {
    if (row->kind == CommandRow::kOneStep) {
      new_1command(widget, command, kPhaseEnd, x, y, z, pointFlag);
    } else if (row->end[0].kind == Step::kNone) {
      callHandler(*row, widget, command, kPhaseEnd, x, y, z, pointFlag);
    } else {
      int result = 0;
      for (const Step& step : row->end) {
        if (step.kind == Step::kHandler)
          result = callHandler(*row, widget, command, kPhaseEnd, x, y, z, pointFlag);
        else
          runStep(step, widget, command, result);
      }
    }
    if (row != nullptr) closeStartedBoxes(*row);
  }
  qmCAD_RedrawAroundErased(widget);
  LayerDialog_Refresh(widget, nullptr, 0);
  Modul_IsGroup = functioncheck4group_short() != 0 ? 1 : 0;
  return Modul_IsGroup;
}

void hideShell(Widget shell) {
  if (shell == nullptr || zeichnung.Dynamic_Dialogs == 0) return;
  unmapWindowOf(shell);
}

void showShell(Widget shell) {
  if (shell == nullptr || zeichnung.Dynamic_Dialogs == 0 || !XtIsRealized(shell)) return;
  XMapRaised(XtDisplay(shell), XtWindow(shell));
}

void doshoweditdialog(Widget shell, unsigned char open, int show) {
  if (open == 0) return;
  if (show != 0)
    showShell(shell);
  else
    hideShell(shell);
}

void showeditdialogs(int show) {
  doshoweditdialog(dialflag[1].shell, dialflag[1].open, show);
  for (int entry = 18; entry <= 35; ++entry)
    doshoweditdialog(dialflag[entry].shell, dialflag[entry].open, show);
}
