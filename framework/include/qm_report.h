// The report engine: a report reads a printer definition, opens its spool
// and writes a PostScript document that carries an HPGL/2 job in comment
// lines ("%HPGL2>"). Its state lives in the view record's ReportState
// (qm_view.h) and, for what one report at a time shares, in qmRp_process.
// Report lengths are inches (25.45 mm to the inch); figure coordinates are
// inches on the printable area.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/xpm.h>

#include <cstdint>
#include <cstdio>

#include "qm_view.h"

struct DisplaySurfaceRecord;

// 25.45 mm to the inch throughout the report engine.
inline constexpr double kReportMillimetresPerInch = 25.45;
// A report line holds at most 1279 bytes.
inline constexpr int kReportLineSize = 1280;
inline constexpr int kCurrencySignSize = 31;

// Text attributes a report line saves and restores.
struct ReportTextAttributes {
  char colourName[kReportColourSize];
  char fontFamily[kFontFamilySize];
  std::int16_t fontSize;
  std::int16_t fontStyle;
  std::int16_t lineSpacing;
};
inline constexpr int kAttributeSaveDepths = 9;  // nesting of qmRp_Pagecheck 0..8
inline constexpr int kAttributeStackSize = 8;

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
  // The text of the last qmRp_String.
  char lastPrintedLine[kReportLineSize];
  // The currency sign of amount columns; empty: the client's.
  char currencySign[kCurrencySignSize];
  // qmRp_String saves the attributes at its nesting depth of qmRp_Pagecheck
  // and restores them when slots printed inside the page check.
  ReportTextAttributes savedAttributes[kAttributeSaveDepths];
  std::int16_t lastSaveDepth;
  ReportTextAttributes attributeStack[kAttributeStackSize];
  std::int16_t attributeCount;
  // The top of the area qmRp_FillArea fills (inches) and its last kind.
  float fillAreaTop;
  std::int16_t fillAreaKind;
  // Hex pairs of picture data since its last line feed; runs on across
  // pictures.
  std::int32_t pictureHexPairs;
  // qmSql_UnansweredReads (qm_sql_reads.h) when the report started: a read
  // the server did not answer since then leaves the report unmade.
  unsigned long unansweredReadsAtStart;
  // Documents of the report sent so far (fax and e-mail).
  std::int32_t documentsSent;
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
// unchanged in these cases) or when the spool cannot be opened. The reads
// of the database count from here: see qmRp_DispatchOutput.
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

// --- Line position, page breaks and break keys -------------------------------------

// The next line output moves to `line` first.
void qmRp_SetVerticalPosition(float line, ViewRecord* view);
float qmRp_GetVerticalPosition(ViewRecord* view);
// 2: a text line advances 1.25 lines; else 1.
void qmRp_SetLinespacing(int mode, ViewRecord* view);
void qmRp_OneLineForward(Widget unused, ViewRecord* view);
// One line step back unless the line is above it.
void qmRp_OneLineBack(Widget unused, ViewRecord* view);
void qmRp_OneLittleOffsetForward(Widget unused, ViewRecord* view);
// One line step back when the last qmRp_String printed an empty text.
void IgnoreLastEmptyString(Widget unused, ViewRecord* view);
void qmRp_ResetPagebreak(Widget unused, ViewRecord* view, XtPointer unused2);
// Line 9999: the next output starts a new page.
void qmRp_ForcePagebreak(Widget unused, ViewRecord* view, XtPointer unused2);
// A new page when `rows` more lines would not fit on this one.
void qmRp_WidowRows(Widget unused, ViewRecord* view, short rows);
// The number of the page being written.
short qmRp_GetActualPage(ViewRecord* view);
// 1 when the line is beyond the lines per page.
int isSeitenumbruch(ViewRecord* view);
// True when the level's header ran and its footer not yet.
bool TopPageWasPrinted(ViewRecord* view, short level);
bool TopSectionWasPrinted(ViewRecord* view, short level);
// Binds key `key` of `level` to the break buffer of a column of the view's
// table copy `table`; the stored key becomes "-null-".
void qmRp_SetBreaks(Widget unused, short level, short key, short table, short column,
                    ViewRecord* view);
// Binds the key to the caller's text, which the caller keeps up to date.
void qmRp_CheckDynamicBreak(Widget unused, short level, short key, const char* source,
                            ViewRecord* view);
// Compares every bound key of a level that has a header or footer slot with
// its stored value (first 128 bytes) and stores the changed ones; true when
// any changed.
bool isPageBreak(ViewRecord* view, short level);
// True for a level without header and footer slots, or for a section level
// where a key of it or of an outer section level changed; stores nothing.
bool isSectionBreak(ViewRecord* view, short level);
// Empties slots and keys of every level, closes the levels and resets the
// nesting of qmRp_Pagecheck.
void qmRp_Reset(Widget unused, ViewRecord* view);
// (Re)sizes the previous-value buffer of a column to its value size.
void NewFormerValueCalloc(ViewRecord* view, short table, short column);

// --- Report text with column codes ------------------------------------------------

// Lays out one line with its column codes at start x and baseline y (points
// on the printable area) and writes its pieces; lines over 1279 bytes after
// the conversion to ISO-8859-15 are cut.
void qmRp_LayoutLine(Widget parent, short startX, short baseY, const char* text,
                     ViewRecord* view);
// Formats one piece by its number type (0 text, 1 decimal, 2 currency,
// 3 percent, 4 integer, 5 thousands) and writes it with its signs.
void __postscript_drawtext(Widget parent, ViewRecord* view, const char* piece, short x, short y,
                           const char* procedure, int clip, float pitch, short type);
// Writes one piece in both languages, clipped when `clip` is not 0 and
// character by character with a letter pitch.
void __do_postscript_drawtext(ViewRecord* view, const char* piece, int hpglX, int hpglY,
                              int postscriptX, int postscriptY, const char* procedure, int clip,
                              float pitch);
// The currency sign of amount columns; none or empty: the client's.
void qmRpt_SetCurrencySign(Widget unused, const char* sign);
// Forgets the client's currency sign, which amount columns read once per
// run: every report start and every reload of the client's data call it.
void qmRpt_ForgetClientCurrency();

// --- Report levels, sections and the trigger -----------------------------------------
// Slot kinds of a level and the preferred body slot.
inline constexpr short RepProc_End = 0;    // footer
inline constexpr short RepProc_Begin = 1;  // header
inline constexpr short RepProc_Body = 1;   // bodySlots[0] is its fallback

// Processes one data record: break buffers and previous values of every
// column of the table copies around the body slot.
int qmRp_Trigger(Widget parent, ViewRecord* view, XtPointer unused);
// Page and level control before an output: true when a new page or
// document was begun by this call.
bool qmRp_Pagecheck(Widget parent, ViewRecord* view);
// Closes and opens section levels whose keys changed.
void qmRp_Sectioncheck(Widget parent, ViewRecord* view);
// Runs one slot of a page (0..8) or section (9..16) level; a section footer
// sees the values of the group it closes.
void printPage(Widget parent, ViewRecord* view, short level, short kind);
void printSection(Widget parent, ViewRecord* view, short level, short kind);
// Runs the footers of every open level, sections 16..9, then pages 8..0.
int qmRp_CloseTrigger(Widget parent, ViewRecord* view, XtPointer unused);
// Ends the current document: 1 for a document break (the next document
// follows in the same print job), 0 at the report end. With fax and e-mail
// output every document ends with the trailer and, when something was
// printed, is sent at once (not when a write into its spool failed: that
// is reported with code 1, nor after a read of the database the server did
// not answer); the spool then starts a fresh document and "printed" tells
// whether the sending succeeded.
void qmRp_CloseDocument(Widget parent, ViewRecord* view, short finalFlag);
// The print range dialog "Druckbereich": shows the view's range texts
// (rangeFrom, rangeTo) in two fields that write them back in upper case;
// true when the user confirmed with "OK", false when cancelled or when the
// dialog cannot be made.
bool qmRp_Limits(Widget parent, ViewRecord* view);
// Sends the closed spool of the view as a fax; true when the job was
// submitted.
bool qmRp_SendTelefax(Widget parent, ViewRecord* view);
// Closes spool and failure log and hands the output over by the output
// mode (after the conversion): 1 lpr per copy (options split at blanks,
// quotes group), 2 a copy into a chosen file, 3 the viewer, 4 and 5 the
// report of the sending, 6 kprinter. A failed conversion, print or copy
// shows its message and keeps the spool. A spool cut by a failed write (a
// full disk) is reported with code 1, goes nowhere and is removed. So is
// the spool of a report with a read of the database that the server did
// not answer since qmRp_Init (its figures may be wrong): it is neither
// converted nor printed, copied, shown or sent, and the user is told that
// the report was not made because the database did not answer.
void qmRp_DispatchOutput(Widget parent, ViewRecord* view);
// Ends the report: footers, last document, output, reset of levels, slots,
// keys and column buffers; the output mode becomes 0.
void qmRp_Finish(Widget parent, ViewRecord* view, XtPointer unused);
// The same, keeping the output mode.
void qmRp_Finish_KeepPrintMode(Widget parent, ViewRecord* view, XtPointer unused);
// Ends one run of slots inside the same spool: footers, a document break
// and the reset of levels, slots and keys; no output.
void qmRp_FinishTriggerProc(Widget parent, ViewRecord* view, XtPointer unused);

// --- Report line output ---------------------------------------------------------------
// Each operation first lets qmRp_Pagecheck start a page, document or group.
// Positions are millimetres from the left (top) edge of the printable area.
// Prints one line with column codes at the current line and advances it.
void qmRp_String(Widget parent, const char* text, ViewRecord* view);
// Prints the text wrapped to the printable width, each line through the
// format (with one "%s"); empty lines only advance.
void qmRp_Text(Widget parent, const char* format, const char* text, ViewRecord* view);
// A three-line ruler of the columns 0 to 170.
void qmRp_Lineal(Widget parent, ViewRecord* view);
// "-" at 10 mm from the paper's left edge.
void qmRp_LeftMarker(Widget parent, ViewRecord* view);
// A black rule (from < 0: the left edge; to -1 or beyond: the right edge),
// one line (mode 0) or half a line (mode 1) below the baseline; advances
// half a line.
void qmRp_HorLine(Widget parent, float from, float to, float width, short mode,
                  ViewRecord* view);
// Fills the band of the current line.
void qmRp_FillLine(Widget parent, float from, float to, const char* colour, ViewRecord* view);
// Kind 1 marks the top of an area, kind 5 (after kind 1 or 3) fills it
// down to the current line.
void qmRp_FillArea(Widget parent, float from, float to, const char* colour, ViewRecord* view,
                   short kind);
// A straight line in a colour; lineType -1 solid or a dash mask.
void qmRp_FreeLine(Widget parent, float x1, float y1, float x2, float y2, float width,
                   const char* colour, std::int32_t lineType, ViewRecord* view);
// Writes the lightened colour and keeps it as the text colour.
void qmRp_SetFontColor(ViewRecord* view, const char* colour);
// 1 pushes colour, font family, style and size (at most 8), 5 pops them.
void qmRp_PushPopAttributes(Widget parent, short operation, ViewRecord* view);

// --- Print-file conversion and hand-over ------------------------------------------------

// Copies the spool's lines without the HPGL/2 shadow lines (EPS); 1 when
// anything was written, 0 also when a file cannot be opened.
int qm_PSFile2EPS2File(const char* source, const char* target);
// Copies only the shadow lines without their "%HPGL2>" (HPGL/2); as above.
int qm_PSFile2HPGL2File(const char* source, const char* target);
// Runs "ps2pdf13" for the paper ("A5".."A0", either case); 1 when it ended
// well and left a non-empty target, 0 when a program is missing, the paper
// is refused (after a message) or the conversion failed.
int qm_PSFile2PDFFile(const char* source, const char* target, const char* paper);
// false diverts the view's spool into the scratch file "stdnone.tmp" of the
// private temporary folder; true closes that file and brings the spool back.
void qmRp_EnableOutput(Widget parent, ViewRecord* view, bool enable);
// Copies a PostScript file into the spool inside "GS"/"GR": orientation
// comments dropped, its page comment numbered as the current page.
void qmRp_SendFile2Printerhandle(Widget parent, const char* path, ViewRecord* view);
// Asks whether a form background is to be printed: -1 yes, 0 no, 27 closed.
short qmRpt_QueryToPaperBackground(Widget parent);

// --- Recipients of faxed and mailed reports ---------------------------------------------

inline constexpr int kRecipientTextSize = 256;
// Set before a report is faxed or mailed; read by the document end.
struct ReportRecipients {
  char faxName[kRecipientTextSize];
  char faxNumber[kRecipientTextSize];
  char emailName[kRecipientTextSize];
  char emailAddress[kRecipientTextSize];
  char emailSubject[kRecipientTextSize];
};
extern ReportRecipients qmRp_recipients;

// Stores name and number; in the number "-" and "/" become blanks, "+"
// becomes "00".
void qmRp_SetTelefaxNummer(const char* name, const char* number);
void qmRp_SetEmailAddress(const char* name, const char* address, const char* subject);
// An empty buffer (kRecipientTextSize bytes) is first asked for, with a
// free recipient name; true when the number has at least three characters,
// all of "0123456789,.-+ ".
bool Check4GoodTelefaxNumber(Widget parent, char* number);
// The same for an address: true with an at sign, more than five
// characters, a "." and no "..".
bool Check4GoodEmailstring(Widget parent, char* address);
// Appends "(<n>)\t<text>" with the running failure number to the report's
// failure log (while it is open); the entry ends with a line feed.
void qmRp_LogFailure(ViewRecord* view, const char* text);
// The paper name of the view's report ("A4" when none is set).
const char* qmRp_PaperName(ViewRecord* view);
// Prints the text and the row on standard output; 0.
int qmRp_ExtractTextline(Widget parent, const char* text, int* row);

// --- Pictures ---------------------------------------------------------------------------
// Horizontal positions in report units (0.040515 inch), vertical ones in
// lines; positions in points are measured from the lower-left corner of the
// printable area, and the picture hangs down from them. A scale divides the
// picture's size. Colours "#RRGGBB" are copied as they stand, "None" is
// white, other forms go through the colour look-up.

// Writes the picture as a PostScript colour image (none in the HPGL/2
// shadow), sets "printed" and empties the pen cache.
void qmRp_EmitColorImage(const XpmImage* image, int x, int y, float scaleX, float scaleY,
                         ViewRecord* view);
// Reads the XPM file and writes it; false after a level-1 trace when it is
// missing, defective or too large (or silently for another failure).
bool qmRp_LoadXPMPicture(const char* path, int x, int y, float scaleX, float scaleY,
                         ViewRecord* view);
bool qmRp_XPMPictureFromfile(const char* path, int x, int y, float scaleX, float scaleY,
                             ViewRecord* view);
// After the page check places "<directory>/<file>" (the file alone for an
// empty directory): mode 1 at a column and line of the report grid, one
// line above the baseline; any other mode from the paper's top-left corner.
// The current line stays. False for an empty path or a picture not placed.
bool qmRp_PictureFromFile(Widget parent, const char* directory, const char* file,
                          float horizontal, float vertical, float scaleX, float scaleY,
                          short mode, ViewRecord* view);
// Places a picture given as XPM text (byte 255 read as a double quote) at
// the current line, which advances by its height in lines (height x 0.1 /
// y scale); a picture that does not fit moves to the next page. A defective
// text is traced and prints nothing. Always true.
bool qmRp_Picture(Widget parent, const char* xpm, float horizontal, float scaleX, float scaleY,
                  short mode, ViewRecord* view);

// --- Letterhead ------------------------------------------------------------------------
// Texts and switches ("J" yes) come from the current client's row of
// mandant: the first-page columns while no page of the document is
// completed, the "FS_" columns after; KOPFZEILENPOS, KOPFDRUCKEN (also the
// page bottom) and JOBINFO serve both. The view's no-letterhead flag
// leaves out letterhead lines, pictures and the page bottom.

// Prints the text in 8-point bold at column KOPFZEILENPOS unless it is
// blank; true when it printed.
bool qmRp_doqmRp_PageHeader(Widget parent, const char* text, ViewRecord* view);
// The letterhead lines (one empty line after them), the header and footer
// pictures (with the picture flag), then on one line the report title with
// the date line (JOBINFO) and the page number "-n-" at column 179, each
// when its flag is set; two empty lines after that line.
void qmRp_PageHeader(Widget parent, ViewRecord* view, int titleFlag, int pageNumberFlag,
                     int pictureFlag);
// Line 68 in 7-point oblique, with "-n-" at column 179 when the flag is set.
void qmRp_PageBottom(Widget parent, ViewRecord* view, int pageNumberFlag);

// --- View print ---------------------------------------------------------------------------

// The report columns (10 an inch) and lines (6.5 an inch) of the paper less
// the view's printer margins.
float qmVw_getPaperColumns(Widget unused, ViewRecord* view, char* paper, int landscape);
float qmVw_getPaperLines(Widget unused, ViewRecord* view, char* paper, int landscape);
