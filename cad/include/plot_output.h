// The plot: command 251 puts a region of the current view on paper through
// the report engine. The region is fitted to the printable area (two
// corners) or centred at a fixed scale 1:M (one point); lines, texts as
// filled glyphs and surfaces cut at the region are written as PostScript
// with the HPGL/2 shadow. Paper lengths are inches, model lengths metres.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>

struct DisplaySurfaceRecord;
struct ViewRecord;

// The state of the running plot.
struct PlotState {
  float x1, y1, z1;              // the picked points (model)
  float x2, y2, z2;
  float xmin, ymin, xmax, ymax;  // the region in the picture plane
  double scale;                  // the scale denominator used
  double plotScale;              // paper inches per model metre
  double offsetX, offsetY;       // the centre of the region
  double paperCentreX, paperCentreY;  // the centre of the printable area
  std::uint8_t hiddenLayer;      // 1 while an entry of a hidden layer is plotted
};
extern PlotState qmPlt_state;

// Paper inches of a picture-plane point.
float plotPaperX(float x);
float plotPaperY(float y);

// --- Command and page --------------------------------------------------------

// The report view of the running plot ("new_plot"), null outside it.
extern ViewRecord* qmPlt_view;
// Copies the plot settings into the report state, opens the page and runs
// the body once.
void plotStartReport(Widget widget, ViewRecord* view);
// Page-level-1 header and footer: the letterhead's, without title, page
// number or pictures.
int plotPageHeader_CB(Widget widget, ViewRecord* view, XtPointer unused);
int plotPageBottom_CB(Widget widget, ViewRecord* view, XtPointer unused);
// The body: the region and its scale, the question, then every display
// entry inside the region on the page. Kept inside the kernel library: the
// program's office reports have a Report_Body of their own, which would
// otherwise take this one's place in the plot.
[[gnu::visibility("hidden")]] int Report_Body(Widget widget, ViewRecord* view, XtPointer unused);
// The drag lines of the paper outline for the fixed-scale rubber band.
void __setPlotBox(Widget widget, ViewRecord* view);

// --- Lines and texts ---------------------------------------------------------

// Line kinds handed between the plotters.
inline constexpr char kPlotNormal = 'N';
inline constexpr char kPlotDimension = 'D';
inline constexpr char kPlotTextCarrier = 'T';
inline constexpr char kPlotNotShown = 'X';

// Width in millimetres of pen 1..7 with width factor 1..3; 0.25 otherwise.
float qmPlt_Getstiftdicke4mm(std::int16_t pen, std::int16_t widthFactor);
// "Black" for a real colour while "Monochrome Linien" is on, else the
// colour (scratch ring).
char* AdjustOutlineLineColor(const char* colour);
// -1 when the current display line may be plotted as a line of `kind`.
short functionlinienfreigabe_short(char kind);
// One line (picture-plane coordinates, clipped in place to the region)
// with the end symbols of the current display line.
void lineplot(ViewRecord* view, float* x1, float* y1, float* x2, float* y2, const char* colour,
              std::int16_t pen, std::int16_t lineType, std::int16_t widthFactor, char kind);
// The current display line with its texts and dimension reference lines.
void domainlineplot(Widget widget, ViewRecord* view);
// The two texts of the current display line's text record.
void textplot(Widget widget, ViewRecord* view);
// One placed text as filled glyphs (and its background area).
void textoutlineplot(Widget widget, ViewRecord* view, char* text, float x, float y,
                     float cosine, float sine, float glyphScale);

// --- Surfaces ----------------------------------------------------------------

// The surface, projected first with `projection` 1, cut at the region and
// drawn piece by piece with its hatch; `glyph` 1 for a glyph of a text
// (never cut: left out unless wholly inside).
void domainsurfplot(Widget widget, ViewRecord* view, DisplaySurfaceRecord* surface,
                    short projection, short glyph);
// One piece: its fill (fill set) and its edges.
void surfplot(ViewRecord* view, const DisplaySurfaceRecord* piece, short glyph, short fill);

// Command 251.
short new_plot(Widget widget, short command, short phase, float x, float y, float z,
               short pointFlag);
