// Command 251 and the plot page: the region of the current view picked by
// two corners or centred at a fixed scale, asked for, then every display
// entry of it written through the report engine by the line and surface
// plotters (plot_lines.cpp, plot_surfaces.cpp) while the window's clip
// edges stand on the region.
#include "plot_output.h"

#include "command_handlers.h"
#include "drag_lines.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_records.h"
#include "parameter_dialogs.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_dates.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_files.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_report.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// Lets the user pick a region of the view, derives scale and paper mapping from it and plots the
// display list through the report engine. new_plot gathers the points in qmPlt_state and calls
// plotStartReport, which fills in the report settings, enters the page callbacks and triggers the
// engine. Report_Body then computes the region, asks the user, narrows the clip edges and walks
// the entries. plotPaperX and plotPaperY read the mapping from the shared state, so it must be
// complete before the first entry. The report view lives from the start phase to the end phase.
PlotState qmPlt_state{};
ViewRecord* qmPlt_view = nullptr;

namespace plot_command {
namespace {

constexpr const char* kSource = "plot_command.cpp";
constexpr const char* kQuestion = "Wollen Sie diesen Ausschnitt ausplotten?";
constexpr const char* kExplanation1 = "Sie haben einen Ausschnitt ausgewählt.";
constexpr const char* kExplanation2 =
    "Diesen Ausschnitt können Sie jetzt auf Ihrem Drucker oder Plotter ausgeben.";
constexpr const char* kProgressTitle = "Druck";
// Metres of model per paper inch at 1:1 (25.45 mm to the inch).
constexpr double kMetresPerInch = 0.02545;
// Paper inches per model metre at 1:1.
constexpr double kInchesPerMetre = 39.29273084479371;
constexpr short kHpglConversion = 1;
constexpr std::uint8_t kWallAxisLineType = 16;

// Edges count from 1 to 4: bottom, left, top, right, as Report_Body sets them. The current window
// is looked up on each call, so it must not change between saving the edges and putting them back.
WindowClipEdges& clipEdge(int edge) {
  return fenstergrenze[dim2(&fenstergrenze_ad, zeichnung.currentWindow, edge)];
}

// A scale size of 0 or less means that the user picks two corners and the scale follows from them.
bool fixedScale() { return zeichnung.Plot_ScaleSize > 0; }

// The paper name of the plot settings (4 bytes without terminator).
void plotPaper(char* paper, std::size_t size) {
  qm_field::fillTerminated(paper, size,
                           qm_field::text(zeichnung.Plot_Papersize, sizeof zeichnung.Plot_Papersize));
}

int landscapeFlag() { return zeichnung.Plot_Rotate != 0 ? 1 : 0; }

// The window's four clip edges, put back when the scope ends.
class SavedClipEdges {
 public:
  // A failed allocation does not throw. It leaves the pointer null and the destructor idle, so
  // ok() has to be asked before any edge is changed.
  SavedClipEdges() : saved_(new (std::nothrow) WindowClipEdges[4]) {
    if (saved_) for (int edge = 1; edge <= 4; ++edge) saved_[edge - 1] = clipEdge(edge);
  }
  ~SavedClipEdges() {
    if (saved_) for (int edge = 1; edge <= 4; ++edge) clipEdge(edge) = saved_[edge - 1];
  }
  SavedClipEdges(const SavedClipEdges&) = delete;
  SavedClipEdges& operator=(const SavedClipEdges&) = delete;
  bool ok() const { return saved_ != nullptr; }

 private:
  std::unique_ptr<WindowClipEdges[]> saved_;
};

// The region and scale from the picked points; false for a region without
// extent.
bool computeRegion(const ReportState& report) {
  PlotState& s = qmPlt_state;
  float ax = s.x1, ay = s.y1, az = s.z1, bx = s.x2, by = s.y2, bz = s.z2;
  // The corners are compared in the picture plane, since the region, the clip edges and the paper
  // mapping are all two-dimensional there.
  transform2bildebene(&ax, &ay, &az);
  transform2bildebene(&bx, &by, &bz);
  if (fixedScale()) {
    // Metres of model per paper inch. At 1:100 this is 2.545, so a printable width of 10 inches
    // reaches 12.725 m to either side of the first point, which is the centre here.
    const double f = zeichnung.Plot_ScaleSize * kMetresPerInch;
    const double halfWidth = f * report.printableWidth / 2, halfHeight = f * report.printableHeight / 2;
    s.xmin = static_cast<float>(ax - halfWidth), s.xmax = static_cast<float>(ax + halfWidth);
    s.ymin = static_cast<float>(ay - halfHeight), s.ymax = static_cast<float>(ay + halfHeight);
    s.scale = zeichnung.Plot_ScaleSize;
  } else {
    s.xmin = std::min(ax, bx), s.xmax = std::max(ax, bx);
    s.ymin = std::min(ay, by), s.ymax = std::max(ay, by);
    const double sx = (s.xmax - s.xmin) * 1000.0 / (report.printableWidth * kReportMillimetresPerInch);
    const double sy = (s.ymax - s.ymin) * 1000.0 / (report.printableHeight * kReportMillimetresPerInch);
    // The larger ratio lets both sides fit. 20 m across 200 mm of paper gives 100 and 10 m across
    // 250 mm gives 40, so the region is plotted at 1:100.
    s.scale = std::max(sx, sy);
  }
  // Two equal corners give 0 and are refused. A region with extent along one axis only still
  // passes, because the larger ratio decides.
  return s.scale > 0 && std::isfinite(s.scale);
}

// The box stays visible while the question is open. After a yes it remains until Report_Body
// removes it at its end, after any other answer it is removed here.
bool userWantsRegion(Widget widget) {
  const PlotState& s = qmPlt_state;
  zeigeausschnittbox(1, s.xmin, s.ymin, s.xmax, s.ymax);
  const std::string explanation = std::string(kExplanation1) + "\n" + kExplanation2;
  if (janein(widget, kQuestion, explanation.c_str()) == -1) return true;
  zeigeausschnittbox(0, s.xmin, s.ymin, s.xmax, s.ymax);
  return false;
}

// Every display entry of every layer in index order.
void plotEntries(Widget widget, ViewRecord* view) {
  // A negative count is cut to 0 first, as it would turn into a huge unsigned total.
  const auto total = static_cast<std::uint32_t>(std::max(talvosys.displayEntryCount, 0));
  qmVw_DisplayProcedure(widget, kProgressTitle, total, 0, 1);
  const DisplayEntryVisitor plotEntry{
      [&](const DisplayEntry&, const DisplayLineRecord& line) {
        if (line.lineType == kWallAxisLineType && zeichnung.Wall_AxialFlag == 0) return;
        domainlineplot(widget, view);
      },
      [&](const DisplayEntry&, DisplaySurfaceRecord& surface) {
        domainsurfplot(widget, view, &surface, 1, 0);
      }};
  walkDisplayList({.entries = DisplayEntries::AllLayers}, [&](const DisplayEntry& entry) {
    // Progress comes before the filters, so skipped entries also move it and it matches the total,
    // which counts them too.
    qmVw_DisplayProcedure(widget, kProgressTitle, total, static_cast<std::uint32_t>(entry.number), 3);
    if (entry.layerHidden && zeichnung.hiddenLayersPassive == 0) return;
    if (entry.index.applicationType == APPLICATION_HELP_LINE) return;
    // Entries of hidden layers get this far only when hiddenLayersPassive is set. The flag tells
    // them apart during plotting and is cleared after the walk.
    qmPlt_state.hiddenLayer = entry.layerHidden ? 1 : 0;
    visitDisplayEntry(entry, plotEntry);
  });
  qmPlt_state.hiddenLayer = 0;
  qmVw_DisplayProcedure(widget, kProgressTitle, total, total, 5);
}

void pickFirstCorner(Widget widget, short command, float x, float y, float z) {
  takeStepPoint(&qmPlt_state.x1, x, y, z);
  // Sends the next click to the second-corner branch of new_plot.
  global_times = 2;
  showStepPrompt(widget, command);
  talvosys.rubberBandOn = -1;
}

}  // namespace
}  // namespace plot_command


// Picture plane metres to paper inches, with the region's centre on the paper's centre. At 1:100,
// with the centre at 5 m and 5 inches, x = 10 gives 5 + 0.3929 * 5, about 6.96 inches.
float plotPaperX(float x) {
  return static_cast<float>(qmPlt_state.paperCentreX + qmPlt_state.plotScale * (x - qmPlt_state.offsetX));
}

float plotPaperY(float y) {
  return static_cast<float>(qmPlt_state.paperCentreY + qmPlt_state.plotScale * (y - qmPlt_state.offsetY));
}

// Returns -1 only when the start phase has succeeded, and 0 in all other cases.
short new_plot(Widget widget, short command, short phase, float x, float y, float z,
               short pointFlag) {
  switch (phase) {
    case kPhaseStart: {
      if (qmPlt_view == nullptr && !qm_AllocCBMemory(&qmPlt_view, nullptr, "new_plot")) {
        qmPlt_view = nullptr;
        return 0;
      }
      // A view without an initialized report is of no use to the later phases, so it is freed and
      // the next start allocates afresh.
      if (qmRp_Init(widget, qmPlt_view, nullptr) == 0) {
        qm_FreeCBMemory(&qmPlt_view);
        qmPlt_view = nullptr;
        return 0;
      }
      // Makes the first step call build the drag form, just as a later change of the plot settings
      // does.
      Global_DruckParameterChangedFlag = 1;
      pushpopxorform(0);
      talvosys.rubberBandOn = 0;
      promptFirstStep(widget, command);
      qm_WaitingCursor(widget, false);
      return -1;
    }
    case kPhaseStep:
      if (plot_command::fixedScale()) {
        if (Global_DruckParameterChangedFlag != 0) {
          Global_DruckParameterChangedFlag = 0;
          talvosys.xorForm = kXorFormFlatShape;
          __setPlotBox(widget, qmPlt_view);
          talvosys.rubberBandOn = -1;
        }
        if (pointFlag == kPointMotion) {
          calcnewxormatrix(global_times, x, y, z, 1, 1, 1, "");
          return 0;
        }
        takeStepPoint(&qmPlt_state.x1, x, y, z);
        // With a fixed scale one click is enough. The second point is set to the same place so
        // that no corner of an earlier plot remains in the state.
        qmPlt_state.x2 = x, qmPlt_state.y2 = y, qmPlt_state.z2 = z;
        plotStartReport(widget, qmPlt_view);
        global_KommandoModus = 0;
        return 0;
      }
      // Changed settings start the corner picking over. The call then goes on, so a click arriving
      // with the change is still taken.
      if (Global_DruckParameterChangedFlag != 0) {
        Global_DruckParameterChangedFlag = 0;
        talvosys.xorForm = kXorFormBox;
        startSteps(widget, command);
      }
      if (pointFlag == kPointMotion) return 0;
      if (global_times == 1) {
        plot_command::pickFirstCorner(widget, command, x, y, z);
      } else {
        takeStepPoint(&qmPlt_state.x2, x, y, z);
        talvosys.rubberBandOn = 0;
        plotStartReport(widget, qmPlt_view);
        global_KommandoModus = 0;
      }
      return 0;
    case kPhaseEnd:
      endStepsPoppingForm();
      if (qmPlt_view != nullptr) {
        // A command left before anything was plotted has no spool, and then there is no report to
        // finish.
        if (qmPlt_view->report.spool != nullptr) qmRp_Finish(widget, qmPlt_view, nullptr);
        qm_FreeCBMemory(&qmPlt_view);
        qmPlt_view = nullptr;
      }
      return 0;
    default:
      return 0;
  }
}

void plotStartReport(Widget widget, ViewRecord* view) {
  if (view == nullptr) return;
  ReportState& report = view->report;
  plot_command::plotPaper(report.paper, sizeof report.paper);
  report.landscape = static_cast<std::uint8_t>(plot_command::landscapeFlag());
  report.colourDensity = zeichnung.Plot_Opaque;
  report.copies = zeichnung.Plot_Nums;
  report.noLetterhead = 1;
  // Grey output needs both display switches, monochrome lines and greyscaled surfaces.
  report.grey = zeichnung.DISPLAY_LINE_MONOCHROM != 0 && zeichnung.DISPLAY_SURF_GREYSCALED != 0 ? 1 : 0;
  std::snprintf(report.title, sizeof report.title, "%s %s %s",
                qm_field::text(talvosys.drawingName, sizeof talvosys.drawingName).c_str(),
                qm_GetDate(), qm_GetTime(0));
  qmRp_InitPage(widget, view, nullptr);
  // The callbacks have to be in their slots before the trigger, which sets the page going.
  report.slots[1][RepProc_Begin] = plotPageHeader_CB;
  report.slots[1][RepProc_End] = plotPageBottom_CB;
  report.bodySlots[RepProc_Body] = Report_Body;
  qmRp_Trigger(widget, view, nullptr);
}

int plotPageHeader_CB(Widget widget, ViewRecord* view, XtPointer) {
  qmRp_PageHeader(widget, view, 0, 0, 0);
  return 0;
}

int plotPageBottom_CB(Widget widget, ViewRecord* view, XtPointer) {
  qmRp_PageBottom(widget, view, 0);
  return 0;
}

int Report_Body(Widget widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  ReportState& report = view->report;
  // Two equal corners give no scale: refused like a declined question.
  if (!plot_command::computeRegion(report)) return 0;
  PlotState& s = qmPlt_state;
  // This is the ratio, such as 100 for 1:100, whereas s.plotScale below holds paper inches per
  // model metre, 0.3929 for the same plot.
  report.plotScale = static_cast<float>(s.scale);
  if (!plot_command::userWantsRegion(widget)) return 0;
  s.plotScale = plot_command::kInchesPerMetre / s.scale;
  s.offsetX = (static_cast<double>(s.xmin) + s.xmax) / 2;
  s.offsetY = (static_cast<double>(s.ymin) + s.ymax) / 2;
  s.paperCentreX = report.printableWidth / 2.0;
  s.paperCentreY = report.printableHeight / 2.0;
  {
    // The inner block puts the window's own edges back before the box is removed below. Without it
    // the removal would still run under the region's edges.
    plot_command::SavedClipEdges saved;
    if (!saved.ok()) {
      qm_Error(QM_ERR_MEMORY, "", plot_command::kSource, "Report_Body", __LINE__);
    } else {
      // Each edge carries just the coordinate that fixes it, y for bottom and top, x for left and
      // right, and the other stays 0.
      plot_command::clipEdge(1) = {0, s.ymin};
      plot_command::clipEdge(2) = {s.xmin, 0};
      plot_command::clipEdge(3) = {0, s.ymax};
      plot_command::clipEdge(4) = {s.xmax, 0};
      qmRp_Pagecheck(widget, view);
      if (report.conversion == plot_command::kHpglConversion) qmRp_showAreaMarker(widget, view);
      plot_command::plotEntries(widget, view);
    }
  }
  zeigeausschnittbox(0, s.xmin, s.ymin, s.xmax, s.ymax);
  return 0;
}

void __setPlotBox(Widget widget, ViewRecord* view) {
  if (view == nullptr) return;
  char paper[kPaperNameSize] = "";
  plot_command::plotPaper(paper, sizeof paper);
  const int landscape = plot_command::landscapeFlag();
  // The same factor as in computeRegion, so the dragged box shows the area that will be plotted.
  // At 1:50 it is 1.2725, and 11 printable inches become about 14 m.
  const double f = zeichnung.Plot_ScaleSize * plot_command::kMetresPerInch;
  const double width = static_cast<double>(qmVw_getPrintableWidthInch(widget, view, paper, landscape));
  const double height = static_cast<double>(qmVw_getPrintableHeightInch(widget, view, paper, landscape));
  const auto w = static_cast<float>(width * f), h = static_cast<float>(height * f);
  linkcdm(widget, nullptr);
  cdm_faktor_x = cdm_faktor_y = cdm_faktor_z = 1;
  cdm_offset_x = cdm_offset_y = cdm_offset_z = 0;
  // Drops the lines of the previous box, which would otherwise be dragged along after a change of
  // scale or paper.
  talvosys.dragLineCount = 0;
  // The form is built around the origin because the clicked point becomes the centre of the
  // region. The printable area is drawn with both diagonals.
  const float l = -w / 2, r = w / 2, b = -h / 2, t = h / 2;
  const float lines[][4] = {{l, b, r, b}, {r, b, r, t}, {r, t, l, t}, {l, t, l, b},
                            {l, b, r, t}, {l, t, r, b}};
  for (const auto& line : lines) add2cdmline(widget, line[0], line[1], 0, line[2], line[3], 0);
  const auto half = static_cast<float>(f / 2);
  const float ol = -half * static_cast<float>(width + qmVw_getPrintableLeftBorderInch(widget, view));
  const float ob = -half * static_cast<float>(height + qmVw_getPrintableBottomBorderInch(widget, view));
  const float orr = half * static_cast<float>(width + qmVw_getPrintableRightBorderInch(widget, view));
  const float ot = half * static_cast<float>(height + qmVw_getPrintableTopBorderInch(widget, view));
  const float outline[][4] = {{ol, ob, orr, ob}, {orr, ob, orr, ot}, {orr, ot, ol, ot}, {ol, ot, ol, ob}};
  for (const auto& line : outline) add2cdmline(widget, line[0], line[1], 0, line[2], line[3], 0);
  // For HPGL output two more lines run from the middle of the left side to the right corners,
  // which marks the direction of the sheet.
  if (view->report.conversion == plot_command::kHpglConversion) {
    add2cdmline(widget, l, 0, 0, r, t, 0);
    add2cdmline(widget, l, 0, 0, r, b, 0);
  }
}
