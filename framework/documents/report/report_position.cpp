// The current report line, page-break requests and the break keys of the
// report levels: key sources point at a column's break buffer or at a
// text of the caller; the stored keys hold the first 128 bytes seen last.
#include "qm_report.h"

#include "qm_fields.h"
#include "qm_sqlmeta.h"
#include "report_spool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Placeholder for a key that has seen no value yet. Even an empty source text differs from it, so
// a newly bound key counts as changed at its first comparison.
constexpr char kNoBreakKey[] = "-null-";
constexpr float kForcedLine = 9999.0f;

bool validLevel(short level) { return level >= 0 && level < kReportLevels; }
bool validKey(short key) { return key >= 0 && key < kReportBreakKeys; }

// Both the fixed slot limit and the copy's own column count are checked before indexing. The slot
// itself may still hold null, so callers test the result.
ColumnRecord* viewColumn(ViewRecord* view, short table, short column) {
  if (table < 0 || table >= kTableSlots || view->tables[table] == nullptr) return nullptr;
  TableRecord* copy = view->tables[table];
  if (column < 0 || column >= kColumnSlots || column >= copy->columnCount) return nullptr;
  return copy->columns[column];
}

}  // namespace

namespace qm_report {

// Writes exactly kBreakKeySize bytes: a source "AB" gives two letters and zeros for the rest, so
// nothing of a longer earlier key survives. A source that fills the whole size leaves no NUL among
// them, hence comparisons must be bounded as in breakKeyDiffers.
void storeBreakKey(ReportState& report, int level, int key) {
  const char* source = report.breakKeySources[level][key];
  if (source == nullptr) return;
  char* stored = report.storedBreakKeys[level][key];
  const std::size_t length = strnlen(source, kBreakKeySize);
  std::memcpy(stored, source, length);
  std::memset(stored + length, 0, kBreakKeySize - length);
}

}  // namespace qm_report

// Only the pending line is set; qmRp_GetVerticalPosition reads the current line and does not show
// the new value by this call alone.
void qmRp_SetVerticalPosition(float line, ViewRecord* view) {
  if (view != nullptr) view->report.pendingLine = line;
}

float qmRp_GetVerticalPosition(ViewRecord* view) {
  return view != nullptr ? view->report.line : 0.0f;
}

void qmRp_SetLinespacing(int mode, ViewRecord* view) {
  if (view != nullptr) view->report.lineSpacing = static_cast<std::int16_t>(mode);
}

void qmRp_OneLineForward(Widget, ViewRecord* view) {
  if (view != nullptr) view->report.line += qm_report::lineStep(view->report);
}

void qmRp_OneLineBack(Widget, ViewRecord* view) {
  if (view == nullptr) return;
  const float step = qm_report::lineStep(view->report);
  if (view->report.line >= step) view->report.line -= step;
}

void qmRp_OneLittleOffsetForward(Widget, ViewRecord* view) {
  if (view != nullptr) view->report.line += 0.25f;
}

// The last printed line is process-wide, not kept per view. It is not cleared here, so a second
// call steps back again.
void IgnoreLastEmptyString(Widget parent, ViewRecord* view) {
  if (qmRp_process.lastPrintedLine[0] == '\0') qmRp_OneLineBack(parent, view);
}

void qmRp_ResetPagebreak(Widget, ViewRecord* view, XtPointer) {
  if (view != nullptr) view->report.line = 0.0f;
}

void qmRp_ForcePagebreak(Widget, ViewRecord* view, XtPointer) {
  if (view != nullptr) view->report.line = kForcedLine;
}

void qmRp_WidowRows(Widget, ViewRecord* view, short rows) {
  if (view == nullptr) return;
  if (view->report.line + static_cast<float>(rows) > view->report.linesPerPage)
    view->report.line = kForcedLine;
}

short qmRp_GetActualPage(ViewRecord* view) {
  return view != nullptr ? static_cast<short>(view->report.completedPages + 1) : 1;
}

int isSeitenumbruch(ViewRecord* view) {
  // The comparison is strict: a line equal to linesPerPage still belongs to the page.
  return view != nullptr && view->report.line > view->report.linesPerPage ? 1 : 0;
}

bool TopPageWasPrinted(ViewRecord* view, short level) {
  return view != nullptr && validLevel(level) && view->report.headerOpen[level] != 0;
}

bool TopSectionWasPrinted(ViewRecord* view, short level) { return TopPageWasPrinted(view, level); }

void qmRp_SetBreaks(Widget, short level, short key, short table, short column, ViewRecord* view) {
  if (view == nullptr || !validLevel(level) || !validKey(key)) return;
  ColumnRecord* record = viewColumn(view, table, column);
  if (record == nullptr) return;
  if (record->breakValue == nullptr) {
    // Keys compare their first kBreakKeySize bytes, which the trigger copies
    // however the value size grows later.
    record->breakValue = static_cast<char*>(std::calloc(
        std::max<std::size_t>(static_cast<std::size_t>(record->bufferSize), kBreakKeySize) + 1,
        1));
    // Without a buffer the key keeps its former source and stored value.
    if (record->breakValue == nullptr) return;
  }
  view->report.breakKeySources[level][key] = record->breakValue;
  qm_field::fillTerminated(view->report.storedBreakKeys[level][key], kNoBreakKey);
}

// The pointer is kept, not the text, so the caller's text must stay valid until the key is bound
// anew or reset. The stored value is left alone, which lets a new pointer be compared with the
// last value seen. A null source unbinds the key.
void qmRp_CheckDynamicBreak(Widget, short level, short key, const char* source, ViewRecord* view) {
  if (view == nullptr || !validLevel(level) || !validKey(key)) return;
  view->report.breakKeySources[level][key] = source;
}

// Asking consumes the change: differing keys are stored at once, so a second call with the same
// values returns false.
bool isPageBreak(ViewRecord* view, short level) {
  if (view == nullptr || !validLevel(level)) return false;
  ReportState& report = view->report;
  if (!qm_report::levelHasSlots(report, level)) return false;
  bool changed = false;
  // No early exit at the first difference; a second changed key left unstored would report another
  // break at the next call.
  for (int key = 0; key < kReportBreakKeys; ++key) {
    if (!qm_report::breakKeyDiffers(report, level, key)) continue;
    qm_report::storeBreakKey(report, level, key);
    changed = true;
  }
  return changed;
}

// Unlike isPageBreak this stores nothing, so the answer repeats until the keys are stored. An
// isPageBreak call on one of the levels beforehand can take its difference away.
bool isSectionBreak(ViewRecord* view, short level) {
  if (view == nullptr || !validLevel(level)) return false;
  const ReportState& report = view->report;
  if (!qm_report::levelHasSlots(report, level)) return true;
  if (level <= 8) return false;
  // A change in an outer level breaks the inner ones too: level 11 looks at the keys of 11, 10 and
  // 9.
  for (short outer = level; outer >= 9; --outer)
    for (int key = 0; key < kReportBreakKeys; ++key)
      if (qm_report::breakKeyDiffers(report, outer, key)) return true;
  return false;
}

void qmRp_Reset(Widget, ViewRecord* view) {
  if (view != nullptr) {
    ReportState& report = view->report;
    for (int level = 0; level < kReportLevels; ++level) {
      for (int key = 0; key < kReportBreakKeys; ++key) {
        // Only the binding is dropped; the break buffer stays with its column and is reused by
        // qmRp_SetBreaks.
        report.breakKeySources[level][key] = nullptr;
        qm_field::fillTerminated(report.storedBreakKeys[level][key], kNoBreakKey);
      }
      for (ViewRoutine& slot : report.slots[level]) slot = nullptr;
      report.headerOpen[level] = 0;
    }
    report.bodySlots[0] = report.bodySlots[1] = nullptr;
    report.pageSlotRunning = report.sectionSlotRunning = 0;
  }
  // This counter belongs to the process, so it is cleared even without a view.
  qmRp_process.pagecheckNesting = 0;
}

// The buffer is replaced only when the column's size has changed; the former value is then lost
// and the new buffer starts empty.
void NewFormerValueCalloc(ViewRecord* view, short table, short column) {
  if (view == nullptr) return;
  ColumnRecord* record = viewColumn(view, table, column);
  if (record == nullptr || record->previousSize == record->bufferSize) return;
  std::free(record->previousValue);
  record->previousSize = record->bufferSize;
  // At least 128 bytes: a size of 40 gives 128, a size of 200 gives 201 with the NUL.
  const std::size_t size =
      std::max<std::size_t>(128, static_cast<std::size_t>(record->bufferSize) + 1);
  record->previousValue = static_cast<char*>(std::calloc(size, 1));
  // After a failed allocation the recorded size must not match the column's, or the next call
  // would return early and leave the pointer null.
  if (record->previousValue == nullptr) record->previousSize = -1;
}
