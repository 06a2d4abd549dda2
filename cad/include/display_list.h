// The display list of the current drawing: its six files beside the drawing
// (.sin entries, .sli lines, .ssu/.ssh surfaces and edges, .stx texts, .sat
// attribute texts) and the per-window mouse files of pick records; the
// writers that append converted entities; the conversion, redraw and
// incremental update; the screen lines with their pick records; the index
// checks and repair. Every reader and writer works on the current records
// of qm_display_records.h. Truth values are -1 and 0 unless said otherwise.
#pragma once

#include <cstdint>
#include <cstdio>

typedef struct _WidgetRec* Widget;
struct WindowRecord;

// --- Counters and run state -------------------------------------------------

// Counters of the display-list files beside talvosys.displayEntryCount and
// talvosys.surfaceEdgeLength; all reset by a rebuild.
struct DisplayListCounters {
  std::int32_t attributeLength;  // bytes of .sat in use
  std::int32_t lineCount;        // line records in .sli
  std::int32_t surfaceCount;     // surface records in .ssu
  std::int32_t textCount;        // text records in .stx
  std::int32_t spare[3];         // reset with the others, not used
  std::int16_t redrawComplete;   // -1 the last redraw ran to the end, 0 interrupted
  std::int32_t resumeEntry;      // last entry drawn before an interruption
};
extern DisplayListCounters displaylist;

// Conversion buffers: the attribute text, offset and length of the model
// entry being converted.
extern char mother_attribut[1279];
extern std::int32_t mother_apointer;
extern std::int16_t mother_alaenge;
// The outermost element entry while an element's contents are converted
// (nesting level above 0): the writers enter its record number, geometry
// kind, flags and layer.
struct ElementOwnerRecord {
  std::uint32_t recordNumber;
  std::uint8_t applicationType;
  std::uint8_t geometryKind;
  std::uint8_t flags;
  std::uint8_t layer;
};
extern ElementOwnerRecord cadindexstapel;
// 1 after a surface with edges was written.
extern std::int16_t global_SurfModified_Flag;

// Draw modes (DrawMode).
inline constexpr short kDrawEraseNoPick = -2;
inline constexpr short kDrawErase = -1;
inline constexpr short kDrawNormal = 0;
inline constexpr short kDrawHighlight = 1;
inline constexpr short kDrawPick = 2;
inline constexpr short kDrawForeground = 3;
inline constexpr short kDrawPassive = 4;
inline constexpr short kDrawTextsOnly = 10;

// --- Display-list and pick files ----------------------------------------------

// Opens or creates the six display-list files of `name`, then the mouse
// files; a file that cannot be opened ends the program (code 0).
void openscreenfile(const char* name);
// Opens or creates the mouse file of every window 1..window count.
void openmousefile(const char* name);
// Deletes <work>/<name>.m<w> for windows 1-4 where they exist.
void killmousefile(const char* name);
// The 40-byte header into / from picindexheader; get: 1 when read, else 0.
short getpicindexheader();
void putpicindexheader();
// Entry n (>= 1) into picindex: -1 when its record number is positive; an
// entry below 1 reads nothing and gives 0.
short getpicindex(std::int32_t n);
void putpicindex(std::int32_t n);
// Marks entry *n erased (flag 0x40, record number negated) when valid.
void erasepicindex(const std::int32_t* n);
void getpicline(const std::int32_t* n);
void putpicline(std::int32_t n);
// Reads `bytes` bytes of the line file from line *n on into `buffer`.
void getmultipicline(const std::int32_t* n, void* buffer, std::int32_t bytes);
// Surface *n with its parameter block and its edges into picsurf (the edge
// array holds 32000 points; longer surfaces are cut and traced).
void getpicsurf(const std::int32_t* n);
// Writes picsurf as surface n and appends its edges at the edge counter.
void putpicsurf(std::int32_t n);
// pictext at / from the 1-based byte position *position of .stx.
void gettextrecord(const std::int32_t* position);
void puttextrecord(const std::int32_t* position);
// tempscrn as pick record *n (>= 1) of the current window's mouse file.
void getscreenline(const std::int32_t* n);
void putscreenline(const std::int32_t* n);
// tempscrn as pick record k (>= 1) of `mouseFile`, written at once or, while
// a DisplayListWalk lives, gathered with the records after it.
void appendPickRecord(std::FILE* mouseFile, std::int32_t k);

// While a walk lives (the outermost one counts), getpicindex and getpicline
// take their records from runs of the files read in one piece, the writers
// of the files keep those runs in step, and pick records are gathered and
// written in runs: when the walk ends and before any pick record is read or
// written on its own. The bytes on disk are those of single writes.
class DisplayListWalk {
 public:
  DisplayListWalk();
  ~DisplayListWalk();
  DisplayListWalk(const DisplayListWalk&) = delete;
  DisplayListWalk& operator=(const DisplayListWalk&) = delete;
};
// Drops the records the walk holds of the entry and line files (after a
// write to them that does not go through putpicindex or putpicline).
void forgetDisplayListRuns();
// Iterators: *state 1 starts (position 0, end = entry count); -1 at the
// next valid, not erased entry on a visible layer (the all-layer variant:
// of any layer, *hiddenLayer 1 when its layer is hidden); 0 and position 0
// at the end.
short functiongetnextvalidpicindex_short(short* state, std::int32_t* position,
                                         std::int32_t* end);
short functiongetnextvalidpicindex_ALLLAYER(short* state, std::int32_t* position,
                                            std::int32_t* end, std::uint8_t* hiddenLayer);
// Flag set: every layer 1-255 visible; else only the current layer.
void layersetall(short all);

// --- Writers ----------------------------------------------------------------

// One line entry (kind 0) per work line with a line type.
void writepiclines(Widget widget, const char* name, std::int32_t modelIndex);
// One surface entry (kind 1) from the whole work range; a sign starting
// with "n" marks a negative surface. Nothing for a degenerate outline.
void writepicsurfs(Widget widget, std::int32_t modelIndex, const char* sign);
// One arc-chord entry (kind 6) per work line; with `withText` the current
// text record is appended first (arc dimensions: end symbols 6 and 10).
void writepicarcs(Widget widget, std::int32_t modelIndex, std::uint8_t withText);
// The current text record and one text-line entry (kind 2) per work line.
void writepictext(Widget widget, const char* name, std::int32_t modelIndex);
// The current text record and one dimension-line entry (kind 3) per work line.
void writepicdims(Widget widget, std::int32_t modelIndex);
// Widens the header box by the work points; 0 (entry repaired away) when a
// point of a non help line lies outside ±10000.
std::uint8_t _UpdateBoundingbox(std::int32_t modelIndex, const char* name,
                                std::uint8_t* changed);

// --- Display list -------------------------------------------------------------

void PutEntity2Model(Widget widget, const std::int32_t* record);
void Model2DisplayList(Widget widget);
void qmCAD_DisplayDrawing(Widget widget, std::uint8_t refit);
// Modes of qmCAD_SyncEntry2Model.
inline constexpr short kSyncUndo = 0;  // undo to the mark
inline constexpr short kSyncMark = 1;  // mark the end of the drawing
inline constexpr short kSyncDraw = 3;  // convert and draw what was written since the mark
inline constexpr short kSyncDrop = 5;  // drop the mark
// -1; 0 for an undo without a valid mark and for an unknown mode.
short qmCAD_SyncEntry2Model(Widget widget, short mode);
void qmCAD_SyncDisplayList(std::int32_t start, short mode);
// Non-zero when something was drawn.
std::uint8_t showpicindex(Widget widget, short mode);
// showpicindex for a line, text, dimension or arc-chord entry whose line
// record picline already holds (it is not read again).
std::uint8_t showheldpicline(Widget widget, short mode);
void showentity(std::int32_t modelIndex, short mode);
void qmCAD_BlankBackground();
void qmCAD_UneraseDrawing(Widget widget);
void picindexsort();
short functiongetelementdetaillayer_short(short level, std::uint8_t entryLayer,
                                          std::uint8_t elementLayer);
// The widget the redraw hands to the screen primitives (the drawing area).
void qmCAD_SetDisplayWidget(Widget widget);
// Non-zero when a group (selection) exists.
short functioncheck4group_short();

// --- Screen lines ---------------------------------------------------------------

// picline of picindex in every window (or the current one); the result of
// the last window.
std::uint8_t qmCAD_DrawLine(Widget widget, short mode, std::uint8_t pickFlag, short colorRule);
std::uint8_t _drawwindowline(Widget widget, short mode, std::uint8_t pickFlag, short colorRule);
// The segment `toclip` in the current window with its pick record; 1 when
// handed to the framework.
std::uint8_t qmCAD_DrawLine2D(Widget widget, short mode, short colorRule, std::uint8_t pickFlag);

// --- Index checks and repair ------------------------------------------------------

// Traces and shows the reason; the entry is skipped, never erased.
void doautorepair(const char* reason, std::int32_t record);
void set2indexbeginn();
short functionmodellende_short();
short functioncheckindexfilelof_short();
short Check4WrongAttributesAndCorrect(Widget widget);

// --- Converters -------------------------------------------------------------------

void displayline(Widget widget, const std::int32_t* record, const std::uint8_t* flags);
void displayhelpline(Widget widget, const std::int32_t* record, const std::uint8_t* flags);

// Simple solids: caps and side faces, outward for "p", inward for "n".
void displaysolid(Widget widget, const std::int32_t* record, const std::uint8_t* flags,
                  const std::uint8_t* applicationType);
// Writes the faces of the simple solid of index record `solidRecord` under
// `enterRecord`; `sign` gets "p" or "n". True also when the solid cannot be
// read (nothing shown); false for a degenerate first face.
bool displaysurfacesfromsimplesolid(Widget widget, std::int32_t solidRecord,
                                    std::int32_t enterRecord, char* sign,
                                    const std::uint8_t* flags,
                                    const std::uint8_t* applicationType);

// Unpacks the text items of the current index record's attribute text
// (attribut) into pictext; 1 when it held a text, else 0 after a message.
short holetext(Widget widget);

// Reads index record `solidRecord` and its simple solid (both faces) into
// the work lists; `sign` gets "p" or "n". False when either cannot be read.
bool readsimplesolidentry(Widget widget, std::int32_t solidRecord, char* sign);
// Complex solids: each face of the ">>s=" chain as a surface.
void displaykomplexsolid(Widget widget, const std::int32_t* record, const std::uint8_t* flags,
                         const std::uint8_t* applicationType);
// The faces of the complex solid in cadindex under `enterRecord`: -1 done
// (also when the chain breaks), 0 defective.
short functiondisplaykomplexsolid_short(Widget widget, std::uint8_t applicationType,
                                        std::uint8_t flags, std::int32_t enterRecord);

// Dimensions, texts, arcs, surfaces by type, scale-limiter markers, walls
// and symbol hatches.
void displaywall(Widget widget, const std::int32_t* record, const std::uint8_t* flags);
void displaydims(Widget widget, const std::int32_t* record, const std::uint8_t* flags);
void displaytext(Widget widget, std::int32_t record, const std::uint8_t* flags);
void displayopensurface(Widget widget, const std::int32_t* record, const std::uint8_t* flags);
void displaynormalsurface(Widget widget, const std::int32_t* record, const std::uint8_t* flags);
void displayreferencesurface(Widget widget, const std::int32_t* record,
                             const std::uint8_t* flags);
void displayscalelimitersurface(Widget widget, const std::int32_t* record,
                                const std::uint8_t* flags);
void displayarc(Widget widget, const std::int32_t* record);
void displaysymbolhatch(Widget widget, const std::int32_t* record, const std::uint8_t* flags);
// An element: the contents of its drawing, placed, through eight nesting
// levels; a missing, refused or already open drawing, and the ninth level,
// as a labelled unit box.
void displayelement(Widget widget, const std::int32_t* record);
// While it lives, an entry of geometry kind `kind` being converted is part
// of a wall opening's plan symbol when it lies inside a wall opening (an
// element with "wl=") and is no solid or element: its display entries are
// marked (planSymbol) and shown in plan views only.
class PlanSymbolScope {
 public:
  explicit PlanSymbolScope(std::uint8_t kind);
  ~PlanSymbolScope();
  PlanSymbolScope(const PlanSymbolScope&) = delete;
  PlanSymbolScope& operator=(const PlanSymbolScope&) = delete;

 private:
  bool kept_;
};
// True while a plan symbol's entry is converted.
bool convertingPlanSymbol();
// True while an entry inside a wall opening (an element with "wl=") is
// converted.
bool convertingOpeningContents();
// True when the window shows plan symbols: the plan or the plan turned by
// 90 degrees, without perspective.
bool showsPlanSymbols(const WindowRecord& window);
// The element's box under `record`: mode 1 the unit box, 0 the extent
// stored in the current (element) drawing's index header; labelled with
// the current drawing's name.
void _createElementPlatzhalter(Widget widget, const std::int32_t* record, short mode);
// Writes `text` as a display text of height *height (on paper) from
// (x1, y1, z1) towards (x2, y2, z2), centred, under *displayRecord; 1 when
// written, 0 when the text could not be read back.
std::int32_t platzhaltertext(Widget widget, const std::int32_t* displayRecord, const char* text,
                             const float* height, const float* x1, const float* y1,
                             const float* z1, const float* x2, const float* y2,
                             const float* z2);

// -1 while the contents of an element with hidden dimension chains are
// converted: dimension lines and angle dimensions are not shown.
extern std::int16_t modul_masskettenblocken_short;

// --- Texts on screen ----------------------------------------------------------

struct ArrayDescriptor;
struct FontGlyph;
struct GlyphEdge;

// Screen position, direction, size and glyph scale of a text of pictext on
// picline (the text's stored position x, y, z); 0 when the entry was
// reported as defective.
std::uint8_t CalculateTextPosition(char* text, float x, float y, float z, float* screenX,
                                   float* screenY, float* cosine, float* sine, float* size,
                                   float* glyphScale);
// Insertion point (view plane) of a text of model height `height` starting
// at (startX, startY), from pictext's alignment, placement flag and line
// distance; the outputs stay unchanged when the text has no width.
void Calc2DAlignment(const char* text, float offsetX, float offsetY, float offsetZ, float startX,
                     float startY, float* outX, float* outY, float sine, float cosine,
                     float height);
// Lays the text out into dtext, then action 0 draws it (background area and
// glyphs) in the draw mode, action 1 writes every glyph contour as a
// surface entity listed in `surfaces` (element 0 the count), other actions
// only lay it out.
void qmCAD_DrawText(Widget widget, float x, float y, char* text, float cosine, float sine,
                    float glyphScale, short action, ArrayDescriptor* surfaces_ad,
                    std::int32_t* surfaces, short mode);
// One glyph with its origin at (x, y) (view plane) in the current window.
void _drawglyph(Widget widget, FontGlyph* glyph, float x, float y, float glyphScale, float sine,
                float cosine, short mode);
// The glyph's contours as one polygon joined through the closing point of
// contour 0 into `edges` (room for MaximalTextPoints); the edge count goes
// into picsurf. Returns the contour count, 0 (no edges) for a glyph that
// needs more records than there is room for.
std::int32_t chara2xpoints(const FontGlyph* glyph, GlyphEdge* edges, float sine, float cosine);
// The background area of the laid-out text into picsurf.
void generatedrawtextarea(Widget widget);
// Every contour of the glyph as a surface entity of the target drawing.
void char2solid(const FontGlyph* glyph, char32_t code, float x, float y, float sine,
                float cosine, float glyphScale, ArrayDescriptor* surfaces_ad,
                std::int32_t* surfaces);
// The work lines collected as one surface entity ("t2s=1;") listed in
// `surfaces`; nothing without lines.
void char2solidschreibeflaeche(ArrayDescriptor* surfaces_ad, std::int32_t* surfaces);
// Width of the widest line in font width units.
short functioncalcfonttextlen_short(const char* text);
// Character count of the widest line (a tab moves to the count at the
// previous tab plus 8), the number of lines, a raised digit (200-209).
short getmaxtextbreite(const char* text);
short getmaxtexthoehe(const char* text);
bool charhochgestellt(const std::uint8_t* character);

// --- Services of other subsystems used here (built with them) -----------------

struct ArrayDescriptor;
struct DisplayLineRecord;
struct DisplaySurfaceRecord;

// A display surface and its hatch in every window (or the current one);
// the surface's result in the last window drawn.
std::uint8_t qmCAD_DrawSurf(Widget widget, DisplaySurfaceRecord* surface, short mode,
                            std::uint8_t pickFlag, short colorRule, std::uint8_t drawEdges);
// Fills rows 1..*count of the end-symbol array (columns 0 start, 1 end; only
// x1, y1, x2, y2 written) for the form and size; *count 0 for a form that is
// not defined (traced).
void Generate2DSymbol(short form, const ArrayDescriptor* lines_ad, DisplayLineRecord* lines,
                      std::int32_t* count, float size);
// The working grid in every window (or the current one), and in one window.
void makegrid(Widget widget);
void makewindowgrid(Widget widget, short window);
// Origin cross of the current window; axis tripod drawn in the current
// window's view ("P" when `window` is in perspective); one tripod axis.
void showorigincross(Widget widget);
void showaxistripod(Widget widget, short window);
void showaxisline(Widget widget, Widget area, short x0, short y0, float x1, float y1, float z1,
                  float x2, float y2, float z2, const char* label);
// Test cross of 0.1 at a model point with the pen, width and line type.
void disppruefpunkt(const float* x, const float* y, const float* z, const short* pen,
                    const short* width, const short* lineType);
// Builds and refreshes the status panel while it is switched on.
void qmCAD_ShowDrawingStatus(Widget widget);
// A surface given by its edges in window pixels in the current window: the
// fill (pixel by draw mode, colour rule and settings, stored into the
// record) and the edges; glyph outlines pass the glyph flag (filled even
// with the fill display off, pen colours off, only even edges picked).
// 1 when filled or when the last edge drawn was drawn.
struct ProjectedEdge;
std::uint8_t qmCAD_DrawSurf2D(Widget widget, DisplaySurfaceRecord* surface,
                              ProjectedEdge* edges, short mode, std::uint8_t pickFlag,
                              short colorRule, std::uint8_t glyphFlag, std::uint8_t drawEdges);
// The status panel: 1 while it is shown; its form, null until first shown.
extern std::uint8_t modul_DispLayerFormAn;
extern Widget modul_DispLayerForm;

// --- The scale limiter ------------------------------------------------------------

// Per axis whether it is active, the stretch width and the separation value.
struct ScaleLimiterAxis {
  std::uint8_t active;
  float width;
  float separation;
};
struct ScaleLimiter {
  ScaleLimiterAxis x, y, z;
};
extern ScaleLimiter slim;

// Refreshes the scale-limiter values from the drawing's scale fixpoint
// surface; Model2DisplayList does so when it rebuilds the display list.
void check4scalelines();

// --- The scribble --------------------------------------------------------------------

// Moves the end points of the visible plain, dimension and text lines of
// the current drawing by random amounts (`Scribble_Factor`), in place;
// every change in the dialog "Verwackeln" applies it at once.
void scribble2d(Widget widget);

// --- Hook above the display -------------------------------------------------------
// Declared here, defined by the commands' menu state (commands/):
// Model2DisplayList calls up into it when it rebuilds the display list.

// Enables or disables the group menu items.
void fn_setpd_gruppe_aktiv(short groupPresent);
