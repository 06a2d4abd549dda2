// The print of the text window: the text the view points to as a
// one-record report on A4, on the client's letterhead when the user wants
// the form background; and the report columns and lines a paper offers.
#include "qm_report.h"

#include "qm_windows.h"
#include "qm_widgets.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// Set by the question at the start of each view print.
std::uint8_t letterheadSwitch = 0;

// Without the letterhead it returns before setting the vertical position, so the body then starts
// wherever the page setup left it.
int printView_PageHeader_CB(Widget parent, ViewRecord* view, XtPointer) {
  if (letterheadSwitch == 0) return 0;
  qmRp_PageHeader(parent, view, 0, 1, 1);
  qmRp_SetVerticalPosition(9, view);
  return 0;
}

// Reads the same switch as the header callback, so a page gets both letterhead parts or neither.
int qmRp_PageBottom_CB(Widget parent, ViewRecord* view, XtPointer) {
  if (letterheadSwitch != 0) qmRp_PageBottom(parent, view, 1);
  return 0;
}

int printView_Body_CB(Widget parent, ViewRecord* view, XtPointer) {
  qmRp_Pagecheck(parent, view);
  qmRp_Fontsize(10, view);
  qmRp_Fontmode(4, view);
  qmRp_SetLinespacing(2, view);
  // A null pointer prints as an empty text. The text is passed as an argument to "%s", not as the
  // format, and the code l005 in front places it left-aligned at column 5.
  const char* text = view->report.valuePointer != nullptr ? view->report.valuePointer : "";
  qmRp_Text(parent, "\\l005%s", text, view);
  return 0;
}

}  // namespace

// The letterhead answer must be stored before qmRp_Trigger, because the page callbacks read it
// from the file-wide switch.
void qmRp_PrintValuePointer(Widget parent, ViewRecord* view, XtPointer argument) {
  if (view == nullptr) return;
  const short answer = qmRpt_QueryToPaperBackground(parent);
  // -1 prints with the letterhead, 0 without; any other answer ends here, before the report state
  // is touched.
  if (answer == -1) letterheadSwitch = 1;
  else if (answer == 0) letterheadSwitch = 0;
  else return;
  ReportState& report = view->report;
  std::snprintf(report.paper, sizeof report.paper, "%s", "A4");
  // Returning here is still before the waiting cursor is switched on, so nothing has to be undone.
  if (qmRp_Init(parent, view, argument) == 0) return;
  qm_WaitingCursor(parent, true);
  qmRp_InitPage(parent, view, argument);
  char today[16] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(today, sizeof today, "%d.%m.%Y", &local);
  std::snprintf(report.title, sizeof report.title, "%s vom %s", view->title, today);
  report.slots[1][RepProc_Begin] = printView_PageHeader_CB;
  report.slots[1][RepProc_End] = qmRp_PageBottom_CB;
  report.bodySlots[0] = printView_Body_CB;
  qmRp_Trigger(parent, view, argument);
  qmRp_Finish(parent, view, argument);
  qm_WaitingCursor(parent, false);
}

// Ten columns per inch between the side margins, unrounded: 8 inches of paper with margins of 1
// inch in total give 70.
float qmVw_getPaperColumns(Widget, ViewRecord* view, char* paper, int landscape) {
  if (view == nullptr) return 0.0f;
  const long double width = qmVw_getPaperWidthInch(nullptr, view, paper, landscape);
  const long double margins =
      (view->report.printerMarginLeft + view->report.printerMarginRight) / kReportMillimetresPerInch;
  return static_cast<float>((width - margins) * 10.0L);
}

float qmVw_getPaperLines(Widget, ViewRecord* view, char* paper, int landscape) {
  if (view == nullptr) return 0.0f;
  // The height of a sheet is its width when turned, so the landscape flag is inverted.
  const long double height = qmVw_getPaperWidthInch(nullptr, view, paper, landscape != 0 ? 0 : 1);
  const long double margins =
      (view->report.printerMarginTop + view->report.printerMarginBottom) / kReportMillimetresPerInch;
  // At 6.5 lines per inch, 10 usable inches give 65 lines.
  return static_cast<float>((height - margins) * 6.5L);
}
