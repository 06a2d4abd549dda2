// Report levels and the trigger: the caller's header, footer and body slots
// run record by record; every output first lets the page check begin a
// page (footers 8 to 1, page eject, headers 1 to 8), a document (a
// page-level key changed) or groups (inner footers first, with the values
// of the group they close).
#include "qm_report.h"

#include "qm_error.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "report_spool.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFirstPageLevel = 1, kLastPageLevel = 8;
constexpr int kFirstSectionLevel = 9, kLastSectionLevel = 16;
constexpr int kNestingLimit = 8;

// Buffers up to this size are copied whole, without looking for the end.
constexpr std::size_t kWholeCopyLimit = 256;

// Copies a value of at most `sourceSize` bytes (all of them readable) into
// a buffer of `size`; the copy ends with a NUL.
void copyColumnValue(char* target, std::size_t size, const char* source, std::size_t sourceSize) {
  if (target == nullptr || size == 0) return;
  std::size_t length = source != nullptr ? std::min(sourceSize, size - 1) : 0;
  if (length > kWholeCopyLimit) length = strnlen(source, length);
  if (length > 0) std::memmove(target, source, length);
  target[length] = '\0';
}

// The same copy, leaving a buffer that holds the value already untouched:
// most columns of a report (the looked-up table copies) keep their value
// from record to record, and an unwritten buffer costs no write-back.
void refreshColumnValue(char* target, std::size_t size, const char* source,
                        std::size_t sourceSize) {
  if (target == nullptr || size == 0) return;
  std::size_t length = source != nullptr ? std::min(sourceSize, size - 1) : 0;
  if (length > kWholeCopyLimit) length = strnlen(source, length);
  if (target[length] == '\0' && (length == 0 || std::memcmp(target, source, length) == 0)) return;
  if (length > 0) std::memmove(target, source, length);
  target[length] = '\0';
}

std::size_t previousBytes(const ColumnRecord& c) {
  return std::max<std::size_t>(128, static_cast<std::size_t>(c.bufferSize) + 1);
}

// The table slots of a view that hold a copy, looked for again only when
// the view or its table array changes (the walks run after every record).
class OccupiedTableSlots {
 public:
  const std::vector<int>& of(const ViewRecord* view) {
    if (view != view_ || std::memcmp(tables_, view->tables, sizeof tables_) != 0) {
      view_ = view;
      std::memcpy(tables_, view->tables, sizeof tables_);
      slots_.clear();
      for (int table = 0; table < kTableSlots; ++table)
        if (tables_[table] != nullptr) slots_.push_back(table);
    }
    return slots_;
  }

 private:
  const ViewRecord* view_ = nullptr;
  TableRecord* tables_[kTableSlots] = {};
  std::vector<int> slots_;
};
OccupiedTableSlots occupiedTableSlots;

// Calls `visit(table, column, record)` for every column of every table
// copy; the visit changes no table slot of the view.
template <typename Visit>
void forEachColumn(ViewRecord* view, Visit visit) {
  for (const int table : occupiedTableSlots.of(view)) {
    TableRecord* copy = view->tables[table];
    for (int column = 0; column < copy->columnCount && column < kColumnSlots; ++column)
      if (copy->columns[column] != nullptr) visit(table, column, *copy->columns[column]);
  }
}

// A previous-value buffer for the column's value size; a new one gets the
// current value.
void ensurePrevious(ViewRecord* view, int table, int column, ColumnRecord& c) {
  if (c.previousValue != nullptr && c.previousSize == c.bufferSize) return;
  NewFormerValueCalloc(view, static_cast<short>(table), static_cast<short>(column));
  copyColumnValue(c.previousValue, previousBytes(c), c.currentValue,
            static_cast<std::size_t>(c.bufferSize));
}

// True when the exchange would leave the column as it is: both values
// hold the same text within the value size and the buffers are in place.
bool sameAsPrevious(const ColumnRecord& c) {
  if (c.currentValue == nullptr || c.loadedValue == nullptr || c.defaultValue == nullptr ||
      c.bufferSize <= 0 || c.previousSize != c.bufferSize)
    return false;
  const std::size_t size = static_cast<std::size_t>(c.bufferSize);
  const std::size_t length = strnlen(c.currentValue, size);
  return length < size && c.previousValue[length] == '\0' &&
         std::memcmp(c.previousValue, c.currentValue, length) == 0;
}

// Exchanges current and previous values of every column.
void exchangeValues(ViewRecord* view) {
  // Kept between calls: a footer allocates nothing once it has run.
  static std::string current;
  forEachColumn(view, [&](int table, int column, ColumnRecord& c) {
    if (c.previousValue == nullptr) return;
    if (sameAsPrevious(c)) return;
    if (c.currentValue != nullptr)
      current.assign(c.currentValue, strnlen(c.currentValue, c.bufferSize));
    else
      current.clear();
    qm_valcpy(view->tables, table, column, c.previousValue);
    ensurePrevious(view, table, column, c);
    copyColumnValue(c.previousValue, previousBytes(c), current.c_str(), current.size());
  });
}

// The columns with a break buffer, listed by the trigger when it visited
// every column before the body. While the view, its table copies and its
// key bindings stay the same, the next trigger fills only these before its
// body (the pass after each body leaves every column with its previous
// value, so nothing else needs the visit).
class BreakColumnList {
 public:
  bool matches(const ViewRecord* view) const {
    return view == view_ && std::memcmp(tables_, view->tables, sizeof tables_) == 0 &&
           std::memcmp(sources_, view->report.breakKeySources, sizeof sources_) == 0;
  }
  // Forgets the list and notes the view's copies and bindings.
  void start(const ViewRecord* view) {
    view_ = view;
    std::memcpy(tables_, view->tables, sizeof tables_);
    std::memcpy(sources_, view->report.breakKeySources, sizeof sources_);
    columns_.clear();
  }
  void add(ColumnRecord* column) { columns_.push_back(column); }
  const std::vector<ColumnRecord*>& columns() const { return columns_; }

 private:
  const ViewRecord* view_ = nullptr;
  TableRecord* tables_[kTableSlots] = {};
  const char* sources_[kReportLevels][kReportBreakKeys] = {};
  std::vector<ColumnRecord*> columns_;
};
BreakColumnList breakColumns;

void resetTextState(ViewRecord* view) {
  if (view->report.spool == nullptr) return;
  qmRp_Fontsize(talvosys.Print_Fontsize, view);
  qmRp_Fonttype("Helvetica", view);
  qmRp_Fontmode(2, view);
  qmRp_SetFontColor(view, "black");
}

// Runs the slot of a level. With `exchanged` a run of footers has
// exchanged the values already: a footer slot leaves them as they are.
void runSlot(Widget parent, ViewRecord* view, int level, int kind, bool section,
             bool exchanged = false) {
  ReportState& r = view->report;
  if (kind == RepProc_End) r.headerOpen[level] = 0;
  if (kind == RepProc_Begin) {
    r.headerOpen[level] = 1;
    if (section)
      for (int key = 0; key < kReportBreakKeys; ++key)
        if (r.breakKeySources[level][key] != nullptr) qm_report::storeBreakKey(r, level, key);
  }
  const ViewRoutine slot = r.slots[level][kind];
  if (slot == nullptr) return;
  std::uint8_t& running = section ? r.sectionSlotRunning : r.pageSlotRunning;
  running = 1;
  resetTextState(view);
  const bool footer = section && kind == RepProc_End && !exchanged;
  if (footer) exchangeValues(view);
  slot(parent, view, nullptr);
  if (footer) exchangeValues(view);
  running = 0;
}

// The footers a section check closes one after another see the values of
// the record before; nothing between them reads a value, so the values are
// exchanged once before the first footer slot and back after the last.
class FooterRun {
 public:
  FooterRun(Widget parent, ViewRecord* view) : parent_(parent), view_(view) {}
  ~FooterRun() { end(); }
  FooterRun(const FooterRun&) = delete;
  FooterRun& operator=(const FooterRun&) = delete;

  void close(int level) {
    if (view_->report.slots[level][RepProc_End] != nullptr && !exchanged_) {
      exchangeValues(view_);
      exchanged_ = true;
    }
    runSlot(parent_, view_, level, RepProc_End, true, exchanged_);
  }
  // Before anything that sees the current record.
  void end() {
    if (!exchanged_) return;
    exchangeValues(view_);
    exchanged_ = false;
  }

 private:
  Widget parent_;
  ViewRecord* view_;
  bool exchanged_ = false;
};

void pageHeaders(Widget parent, ViewRecord* view) {
  for (int level = kFirstPageLevel; level <= kLastPageLevel; ++level)
    printPage(parent, view, static_cast<short>(level), RepProc_Begin);
}

// A level without slots and without bound keys: its header and footer do
// nothing but open and close it.
bool bareLevel(const ReportState& r, int level) {
  if (qm_report::levelHasSlots(r, level)) return false;
  for (int key = 0; key < kReportBreakKeys; ++key)
    if (r.breakKeySources[level][key] != nullptr) return false;
  return true;
}

void sectionHeaders(Widget parent, ViewRecord* view, int from) {
  for (int level = from; level <= kLastSectionLevel; ++level) {
    if (bareLevel(view->report, level))
      view->report.headerOpen[level] = 1;
    else
      printSection(parent, view, static_cast<short>(level), RepProc_Begin);
  }
}

void firstPageStart(Widget parent, ViewRecord* view) {
  printPage(parent, view, 0, RepProc_Begin);
  view->report.firstPagePending = 0;
  pageHeaders(parent, view);
  qmRp_Sectioncheck(parent, view);
}

// Counts one active page check while it lives; a call above the limit is
// reported and not counted.
class NestingGuard {
 public:
  NestingGuard() {
    if (qmRp_process.pagecheckNesting >= kNestingLimit) {
      qm_Error(5, "Fehler im Report, Stapel größer 8. Überprüfen Sie die Sektionen.", "vrn4prnt",
               "qmRp_Pagecheck", __LINE__);
      return;
    }
    ++qmRp_process.pagecheckNesting;
    counted_ = true;
  }
  ~NestingGuard() {
    if (counted_ && qmRp_process.pagecheckNesting > 0) --qmRp_process.pagecheckNesting;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  bool counted_ = false;
};

}  // namespace

void printPage(Widget parent, ViewRecord* view, short level, short kind) {
  if (view == nullptr || level < 0 || level > kLastPageLevel) return;
  runSlot(parent, view, level, kind, false);
}

void printSection(Widget parent, ViewRecord* view, short level, short kind) {
  if (view == nullptr || level < kFirstSectionLevel || level > kLastSectionLevel) return;
  runSlot(parent, view, level, kind, true);
}

int qmRp_Trigger(Widget parent, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  // The part of the value a key compares: the break buffer holds it even
  // after the value size grew.
  const auto fillBreakBuffer = [](ColumnRecord& c) {
    copyColumnValue(c.breakValue, kBreakKeySize + 1, c.currentValue,
                    std::min<std::size_t>(static_cast<std::size_t>(c.bufferSize), kBreakKeySize));
  };
  if (breakColumns.matches(view)) {
    for (ColumnRecord* c : breakColumns.columns()) fillBreakBuffer(*c);
  } else {
    breakColumns.start(view);
    forEachColumn(view, [&](int table, int column, ColumnRecord& c) {
      ensurePrevious(view, table, column, c);
      if (c.breakValue == nullptr) return;
      fillBreakBuffer(c);
      breakColumns.add(&c);
    });
  }
  const ViewRoutine body = view->report.bodySlots[RepProc_Body] != nullptr
                               ? view->report.bodySlots[RepProc_Body]
                               : view->report.bodySlots[0];
  if (body != nullptr)
    body(parent, view, nullptr);
  else
    ctrace(1, "In der Reportroutine ist kein Abschnitt 'RepProc_Body' definiert.");
  forEachColumn(view, [&](int table, int column, ColumnRecord& c) {
    ensurePrevious(view, table, column, c);
    refreshColumnValue(c.previousValue, previousBytes(c), c.currentValue,
                       static_cast<std::size_t>(c.bufferSize));
  });
  return 0;
}

bool qmRp_Pagecheck(Widget parent, ViewRecord* view) {
  if (view == nullptr) return false;
  const NestingGuard nesting;
  ReportState& r = view->report;
  if (r.pageSlotRunning != 0) return false;
  const bool full = r.line > r.linesPerPage;
  // Every page level is compared and stored, so that a record whose keys
  // changed on several page levels ends its document once.
  bool changed = false;
  for (int level = kFirstPageLevel; level <= kLastPageLevel; ++level)
    if (qm_report::levelHasSlots(r, level))  // a level without slots never breaks
      changed = isPageBreak(view, static_cast<short>(level)) || changed;

  if (r.firstPagePending != 0) {
    firstPageStart(parent, view);
    return false;
  }
  if (!full && !changed) {
    qmRp_Sectioncheck(parent, view);
    return false;
  }
  const bool anyOpen = std::any_of(&r.headerOpen[kFirstPageLevel],
                                   &r.headerOpen[kLastPageLevel] + 1,
                                   [](std::uint8_t open) { return open != 0; });
  if (!anyOpen) {
    pageHeaders(parent, view);
    qmRp_Sectioncheck(parent, view);
    return false;
  }
  if (changed) qmRp_Sectioncheck(parent, view);
  for (int level = kLastPageLevel; level >= kFirstPageLevel; --level)
    printPage(parent, view, static_cast<short>(level), RepProc_End);
  if (full) {
    FormFeedPage(parent, view);
    ++r.completedPages;
  } else {
    qmRp_CloseDocument(parent, view, 1);
    r.completedPages = 0;
    if (r.firstPagePending != 0) {
      firstPageStart(parent, view);
      return true;
    }
  }
  pageHeaders(parent, view);
  qmRp_Sectioncheck(parent, view);
  return true;
}

void qmRp_Sectioncheck(Widget parent, ViewRecord* view) {
  if (view == nullptr) return;
  ReportState& r = view->report;
  if (r.pageSlotRunning != 0 || r.sectionSlotRunning != 0) return;
  // Break keys are read from their sources, never from the exchanged values.
  FooterRun footers(parent, view);
  for (int level = kLastSectionLevel; level > kFirstSectionLevel; --level) {
    if (qm_report::levelHasSlots(r, level) && !isSectionBreak(view, static_cast<short>(level))) {
      footers.end();
      sectionHeaders(parent, view, level + 1);
      return;
    }
    // A bare level closed here is opened again by the headers below: it
    // stays open.
    if (r.headerOpen[level] != 0 && !bareLevel(r, level)) footers.close(level);
  }
  if (isSectionBreak(view, kFirstSectionLevel)) {
    if (r.headerOpen[kFirstSectionLevel] != 0) footers.close(kFirstSectionLevel);
    footers.end();
    printSection(parent, view, kFirstSectionLevel, RepProc_Begin);
  }
  footers.end();
  sectionHeaders(parent, view, kFirstSectionLevel + 1);
}

int qmRp_CloseTrigger(Widget parent, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  for (int level = kLastSectionLevel; level >= kFirstSectionLevel; --level)
    if (view->report.headerOpen[level] != 0)
      printSection(parent, view, static_cast<short>(level), RepProc_End);
  for (int level = kLastPageLevel; level >= 0; --level)
    if (view->report.headerOpen[level] != 0)
      printPage(parent, view, static_cast<short>(level), RepProc_End);
  return 0;
}
