// The client's letterhead on the report pages: up to ten letterhead lines
// and a header and a footer picture (one set of the client's columns for a
// document's first page, the "FS_" set for the following pages), the report
// title with the date line, and the page number at the top and in the page
// bottom line. The report slots of page level 1 call these.
#include "qm_report.h"

#include "qm_client.h"
#include "qm_dates.h"
#include "qm_fields.h"
#include "qm_identity.h"
#include "qm_system.h"
#include "qm_translate.h"

#include <cstdlib>
#include <string>

#include "report_spool.h"

namespace {

constexpr int kLetterheadLines = 10;
constexpr float kPageBottomLine = 68.0f;
constexpr short kBold = 1, kNormal = 2, kOblique = 3, kNormalAgain = 4;

// The current client's value of the column, with "FS_" before it for a
// following page.
std::string clientColumn(bool followingPage, const char* column) {
  return qm_MandantValue((std::string(followingPage ? "FS_" : "") + column).c_str());
}

bool switchedOn(const std::string& value) { return value == "J"; }

// Places the header or footer picture ("HEADER" or "FOOTER") when switched on.
void placePicture(Widget parent, ViewRecord* view, bool followingPage, const std::string& which) {
  const auto value = [&](const std::string& suffix) {
    return clientColumn(followingPage, (which + suffix).c_str());
  };
  if (!switchedOn(clientColumn(followingPage, ("ENABLE" + which).c_str()))) return;
  qmRp_PictureFromFile(parent, "", value("PIC").c_str(),
                       static_cast<float>(std::atoi(value("PICPOSX").c_str())),
                       static_cast<float>(std::atoi(value("PICPOSY").c_str())),
                       static_cast<float>(std::atof(value("PICSX").c_str())),
                       static_cast<float>(std::atof(value("PICSY").c_str())), 1, view);
}

void printLetterhead(Widget parent, ViewRecord* view, bool followingPage, int pictureFlag) {
  if (switchedOn(clientColumn(followingPage, "KOPFDRUCKEN"))) {
    bool printed = false;
    for (int i = 1; i <= kLetterheadLines; ++i) {
      const std::string column = "RZEILE" + std::to_string(i);
      printed = qmRp_doqmRp_PageHeader(parent, clientColumn(followingPage, column.c_str()).c_str(),
                                       view) ||
                printed;
    }
    if (printed) qmRp_OneLineForward(parent, view);
  }
  if (pictureFlag == 0) return;
  placePicture(parent, view, followingPage, "HEADER");
  placePicture(parent, view, followingPage, "FOOTER");
}

// The title's 40 columns beside the date line; a longer title is printed
// whole, up to the page number, and the date line goes under it.
constexpr int kTitleColumns = 40, kWholeTitleColumns = 165;
constexpr float kTitlePoints = 10.0f;

bool titleFitsItsColumns(const ViewRecord* view, const std::string& title) {
  return qm_report::helveticaWidth(title, kTitlePoints) <=
         kTitleColumns * qm_report::kColumnUnitInch * view->report.pointsPerInch;
}

// Prints the title (and the date line) and leaves the current line on the
// title's line; true when the date line went under the title.
bool printTitleLine(Widget parent, ViewRecord* view, const std::string& title) {
  const bool fits = titleFitsItsColumns(view, title);
  qmRp_Fontsize(static_cast<short>(kTitlePoints), view);
  qmRp_SetFontColor(view, "black");
  qmRp_String(parent,
              _gtprintf("\\l000\\L%03d%s", fits ? kTitleColumns : kWholeTitleColumns,
                        title.c_str()),
              view);
  if (fits) qmRp_OneLineBack(parent, view);
  if (!switchedOn(qm_MandantValue("JOBINFO"))) {
    if (!fits) qmRp_OneLineBack(parent, view);
    return false;
  }
  qmRp_Fontsize(8, view);
  qmRp_SetFontColor(view, "grey50");
  qmRp_String(parent,
              _gtprintf("\\l050\\L100(%s %s), %s", qm_GetDate(), qm_GetTime(0),
                        GetMandantIdentity()),
              view);
  qmRp_SetFontColor(view, "black");
  qmRp_OneLineBack(parent, view);
  if (!fits) qmRp_OneLineBack(parent, view);
  return !fits;
}

// "-<n>-" right-aligned at column 179, n the page of the document.
std::string pageNumberLine(ViewRecord* view) {
  return "\\r179-" + std::to_string(view->report.completedPages + 1) + "-";
}

}  // namespace

bool qmRp_doqmRp_PageHeader(Widget parent, const char* text, ViewRecord* view) {
  if (view == nullptr || qm_field::trimmedBlanks(qm_field::orEmpty(text)).empty()) return false;
  qmRp_Fontmode(kBold, view);
  qmRp_Fontsize(8, view);
  const int column = std::atoi(qm_MandantValue("KOPFZEILENPOS"));
  qmRp_String(parent, _gtprintf("\\l%03d%s", column, text), view);
  qmRp_Fontmode(kNormal, view);
  qmRp_Fontsize(talvosys.Print_Fontsize, view);
  return true;
}

void qmRp_PageHeader(Widget parent, ViewRecord* view, int titleFlag, int pageNumberFlag,
                     int pictureFlag) {
  if (view == nullptr) return;
  ReportState& r = view->report;
  r.pendingLine = 0.0f;
  const std::string title = qm_field::trimmedBlanks(qm_field::text(r.title));
  const bool printTitle = titleFlag != 0 && !title.empty();
  if (r.noLetterhead == 0) printLetterhead(parent, view, r.completedPages != 0, pictureFlag);
  if (!printTitle && pageNumberFlag == 0) return;

  qmRp_OneLineForward(parent, view);
  const bool dateUnderTitle = printTitle && printTitleLine(parent, view, title);
  if (pageNumberFlag != 0) {
    qmRp_Fontsize(8, view);
    qmRp_String(parent, pageNumberLine(view).c_str(), view);
    qmRp_OneLineBack(parent, view);
  }
  qmRp_OneLineForward(parent, view);
  if (dateUnderTitle) qmRp_OneLineForward(parent, view);
  qmRp_OneLineForward(parent, view);
  qmRp_Fontsize(talvosys.Print_Fontsize, view);
}

void qmRp_PageBottom(Widget parent, ViewRecord* view, int pageNumberFlag) {
  if (view == nullptr || view->report.noLetterhead != 0 ||
      !switchedOn(qm_MandantValue("KOPFDRUCKEN")))
    return;
  qmRp_SetVerticalPosition(kPageBottomLine, view);
  qmRp_Fontsize(7, view);
  qmRp_Fontmode(kOblique, view);
  qmRp_String(parent, pageNumberFlag != 0 ? pageNumberLine(view).c_str() : "", view);
  qmRp_Fontmode(kNormalAgain, view);
  qmRp_Fontsize(talvosys.Print_Fontsize, view);
}
