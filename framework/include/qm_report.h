// The report engine: a report reads a printer definition, opens its spool
// and writes a PostScript document that carries an HPGL/2 job in comment
// lines ("%HPGL2>"). Its state lives in the view record's ReportState
// (qm_view.h) and, for what one report at a time shares, in qmRp_process.
// Report lengths are inches (25.45 mm to the inch); figure coordinates are
// inches on the printable area.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>
#include <cstdio>

#include "qm_view.h"

struct DisplaySurfaceRecord;

// 25.45 mm to the inch throughout the report engine.
inline constexpr double kReportMillimetresPerInch = 25.45;

// The process-wide part of the report state (one report runs at a time).
struct ReportProcessState {
  std::int16_t spoolCounter;      // numbers the spools; incremented before use
  std::int16_t pagecheckNesting;  // nesting of qmRp_Pagecheck
  char failureLogPath[kSpoolNameSize];
  std::FILE* failureLog;
  std::int32_t failureCount;
  // The pen cache of the drawing primitives.
  char penColour[kReportColourSize];
  std::int32_t penLineType;
  std::int16_t penMode;
  float penWidth;
};
extern ReportProcessState qmRp_process;

// --- Report start (printer definitions) -----------------------------------------

// Starts a report for the view: reads the printer definition of the
// requested output mode (3 preview, 4 fax, 5 e-mail, 6 kprinter; any other
// asks with the chooser of kind 17), applies the client's offsets, opens
// the spool "PrintSpooler_<n>" and the failure log ".printer.log" in the
// private temporary folder and resets slots and break keys. 1 when the
// report may run; 0 (after a message) when the definition is missing,
// unreadable or of another version, when the choice was cancelled (view
// unchanged in these cases) or when the spool cannot be opened.
int qmRp_Init(Widget widget, ViewRecord* view, XtPointer unused);

// --- Paper sizes and printable area (inches) --------------------------------------

// One side of the named paper ("A5".."A0", "A0X2", or "<long>X<short>" in
// millimetres, either case); any other name is rewritten to "A4" in the
// caller's buffer (at least 3 bytes) and gives A4's side.
long double qmVw_getPaperSideInch(char* paper, int longSide);
long double qmVw_getPaperWidthInch(Widget unused, ViewRecord* view, char* paper, int landscape);
long double qmVw_getPaperHeightInch(Widget unused, ViewRecord* view, char* paper, int landscape);
// Paper width (height) less the view's printer margins.
long double qmVw_getPrintableWidthInch(Widget unused, ViewRecord* view, char* paper,
                                       int landscape);
long double qmVw_getPrintableHeightInch(Widget unused, ViewRecord* view, char* paper,
                                        int landscape);
// The view's printer margins in inches.
long double qmVw_getPrintableLeftBorderInch(Widget unused, ViewRecord* view);
long double qmVw_getPrintableRightBorderInch(Widget unused, ViewRecord* view);
long double qmVw_getPrintableTopBorderInch(Widget unused, ViewRecord* view);
long double qmVw_getPrintableBottomBorderInch(Widget unused, ViewRecord* view);
// A solid cross through (x, y), half size to each side.
void qmRp_DrawCross(ViewRecord* view, float x, float y, const char* colour, float width,
                    float halfSize);
// Short black marks at two corners of the printable area.
void qmRp_showAreaMarker(Widget unused, ViewRecord* view);
// The frame of the printable area in red with its diagonals in blue.
void qmRp_showPrintableArea(Widget unused, ViewRecord* view);
// The page values of the view on standard output.
void qmRpt_showPaperValues(Widget unused, ViewRecord* view);

// --- Pen and vector drawing ----------------------------------------------------------

// Empties the pen cache: the next figure writes its whole pen.
void qmRp_ForgetPen();
// The colour as red, green and blue 0..1, lightened by the view's colour
// density (each channel min(1, c + 1 - density / 100)).
void qmRp_LightenedColour(const ViewRecord* view, const char* colour, float rgb[3]);
// Writes the lightened colour as the line "r g b K" (rgb, when given, gets
// the three values).
void qmRp_WriteColourLine(ViewRecord* view, const char* colour, float* rgb = nullptr);
// Sets the pen (colour, line type -1 solid or a 32-bit dash mask, width,
// dash scale, line-end mode 1 or 2); only what differs from the cache is
// written.
void qmRp_SetPen(ViewRecord* view, const char* colour, std::int32_t lineType, float width,
                 float dashScale, short mode);
void qmRp_DrawLine(ViewRecord* view, float x1, float y1, float x2, float y2, const char* colour,
                   std::int32_t lineType, float dashScale, float width, short mode);
// A filled rectangle.
void qmRp_PrintRectangle(ViewRecord* view, float x1, float y1, float x2, float y2,
                         const char* colour);
// Fills the surface (its edges in inches on the printable area) with its
// colour; 0 for a surface coloured "opaque" or "background" (any case),
// which writes nothing, else 1.
int qmRp_PrintSurf(ViewRecord* view, const DisplaySurfaceRecord* surface);

// --- Fonts and page framing ----------------------------------------------------------

// Writes the view's font (family, size, style) in both languages.
void qmRp_ApplyFont(ViewRecord* view);
// Family ("" = "Helvetica"), size (0 = the system print font size) and
// style setters; each then applies the font.
void qmRp_Fonttype(const char* family, ViewRecord* view);
void qmRp_Fontsize(short size, ViewRecord* view);
void qmRp_Fontmode(short style, ViewRecord* view);
// The five font resources, the re-encoded standard fonts and Unitus-Medium.
void postscript_definefonts(ViewRecord* view);
void qmRp_PushPostscript(Widget unused, ViewRecord* view);
void qmRp_PopPostscript(Widget unused, ViewRecord* view);
void qmRp_Rotate90(Widget unused, ViewRecord* view);
// The page set-up block of the next page; it empties the pen cache and is
// followed by the current text colour.
void qmRp_WritePageSetup(ViewRecord* view);
// Ejects the page and sets up the next one.
void FormFeedPage(Widget unused, ViewRecord* view);
// The end of a document.
void qmRp_WriteTrailer(ViewRecord* view);

// --- Spool set-up -----------------------------------------------------------------------

// Computes the page of the view (after qmRp_Init) and writes the spool head:
// document header, prolog, fonts, procedures, HPGL/2 job header, page 1
// set-up, font and colour.
void qmRp_InitPage(Widget widget, ViewRecord* view, XtPointer unused);
