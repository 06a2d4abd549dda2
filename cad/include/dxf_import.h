// The DXF import: a text DXF file read group by group, twice. Pass 1 only
// widens the import limits; pass 2 takes over layers and line types,
// registers blocks and writes the entities into the open drawing, moved so
// that the pass-1 minimum lies at the origin. The records here are shared by
// the reader, the section handlers and the entity readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

typedef struct _WidgetRec* Widget;
typedef void* XtPointer;
struct ViewRecord;
struct WorkLine;

// --- Records -------------------------------------------------------------------

// The last group read. A value is stored only in the field of its code's
// class; the other fields keep what they held.
struct DxfGroupState {
  double x, y, z;     // point groups 10 to 19 (with their 20s and 30s)
  double limits[6];   // minimum x, y, z, maximum x, y, z of the drawing
  std::int16_t code;
  std::FILE* file;    // the open DXF file
  char text[256];     // string groups
  double real;        // real groups
  std::int16_t integer;
  char comment[256];  // 999 and the extended-data groups above 999
};

// A registered block definition.
struct DxfBlockEntry {
  char text1[128];         // group 1
  char name[256];          // groups 2 and 3, whole as the reader keeps them
  char handle[128];        // group 5
  char description[256];   // group 4
  std::uint8_t layer;      // group 8 as a layer number
  std::int32_t position;   // reader position of the group 0 after the header
  std::int32_t flags;      // group 70
  double base[3];          // group 10, times the import factor
  float rotation;          // not filled by the block reader
  std::uint8_t rotationFlag;
};

// The insert being placed: every entity reader takes its layer while the
// inside flag is set.
struct DxfInsertRecord {
  char name[256];           // 2, whole
  std::uint8_t layer;       // 8
  std::uint8_t inside;      // set while the block's entities are read
  char text3[33];           // 3
  double point[3];          // 10, in metres
  float scale[3];           // 41 to 43
  float rotation;           // 50, degrees
  float extrusion[3];       // 210 to 230
  std::int32_t spacing[2];  // 44, 45 (not applied)
  std::int32_t count[2];    // 70, 71 (not applied)
  std::uint8_t color;       // 62
  std::uint8_t lineType;    // 6
  std::int16_t attributesFollow;  // 66 (not applied)
};

// One LAYER entry; reused, so a value missing from an entry is the one of
// the entry before.
struct DxfLayerEntry {
  char name[128];
  char description[128];
  char flags[128];
  char lineType[128];
  std::int16_t color;
};

inline constexpr int kDxfMaxDashes = 256;

// One LTYPE entry; reused.
struct DxfLineTypeEntry {
  char name[128];
  char description[128];
  std::int16_t declared;  // group 73 of this entry
  std::int16_t read;      // dash elements read
  float dashes[kDxfMaxDashes];
  float patternLength;    // group 40, kept
};

struct DxfStyleEntry {
  char name[128];      // 2
  char font[128];      // 3
  char bigFont[128];   // 4
  float height;        // 40
  float widthFactor;   // 41
  float lastHeight;    // 42
  std::int32_t oblique;          // 50
  std::int32_t flags;            // 70
  std::int32_t generationFlags;  // 71
};

struct DxfDimStyleEntry {
  char subclass[128];    // last group 100
  char text[6][128];     // groups 2 (the name) to 7
  float real40[9];       // 40 to 48
  float real140[9];      // 140 to 148
  std::int32_t int70[10];   // 70 to 79
  std::int32_t int170[10];  // 170 to 179
  std::int32_t int270[19];  // 270 to 288
  float real340[5];      // 340 to 344
  std::int32_t int371[2];   // 371, 372
};

inline constexpr int kDxfTextSize = 65535;
inline constexpr long kDxfMaxVertices = 64000;  // vertices kept of one POLYLINE

// The header of a POLYLINE (one global record); LWPOLYLINE, 3DFACE and
// SOLID use a record of the same layout.
struct DxfPolylineHeader {
  double point[3];       // 10 (not used)
  std::uint8_t lineType; // 6
  std::uint8_t layer;    // 8
  std::uint8_t color;    // 62
  double thickness;      // 39, in metres
  double width[2];       // 40, 41 (not used)
  std::int16_t flags;    // 70
  std::int16_t meshM, meshN;            // 71, 72
  std::int16_t smoothM, smoothN, smoothType;  // 73 to 75 (not used)
  double extrusion[3];   // 210 to 230: the plane of a 2D POLYLINE
  std::int32_t vertexCount;
  std::int16_t filled;   // set by the mesh, face and solid writers
};

// One corner; line type, layer and colour 0 when not given.
struct DxfVertex {
  double x, y, z;  // drawing point; a POLYLINE's in metres, placed at its end
  std::uint8_t lineType, layer, color;
  double thickness, startWidth, endWidth;  // 39 to 41 (not used)
  double bulge;                            // 42 (not used)
  std::int16_t tangent;                    // 50 (not used)
  std::int16_t flags;                      // 70
  std::int16_t index[4];                   // 71 to 74, polyface corners
};

// The groups of one TEXT, MTEXT, ATTRIB or DIMENSION; points, height and
// lengths already in metres.
struct DxfTextRecord {
  double points[5][3];  // groups 10 to 14
  double height;        // 40
  double rotation;      // 50, degrees
  double oblique;       // 51
  std::int32_t flags;       // 70
  std::int32_t attachment;  // 71
  char name[256];           // 2
  char text[kDxfTextSize + 1];  // 1 and 3; `length` bytes are valid
  long length;
  char style[255];          // 7
  std::int16_t horizontal;  // 72, or from 71 of an MTEXT
  std::int16_t vertical;    // 73, or from 71 of an MTEXT
  std::uint8_t layer;       // 8
  std::uint8_t color;       // 62
  std::uint8_t lineType;    // 6
  double lengths[3];        // 41 to 43
};

inline constexpr int kDxfMaxBlocks = 10240;  // block indexes 0 to 10,240
inline constexpr int kDxfMaxStyles = 128;
inline constexpr int kDxfFirstLineType = 17;  // entries below are built in
inline constexpr double kDxfNoPoint = 4294967295.0;  // pass-1 minimum before any point

// --- State of the import -----------------------------------------------------------

extern DxfGroupState dxfpara;
extern std::int16_t modul_ImportMode;  // 0 pass 1, 1 pass 2
extern long ActualLine;                // file line of the reader's position
extern char modul_section_str[1280];
extern long InfoCounter;
extern std::int16_t modul_blockstapel;  // block stack index of the insert
extern std::int16_t modul_MaxLType;
extern long modul_maxblock;
extern DxfBlockEntry* block;  // 0 to kDxfMaxBlocks while the import runs
extern DxfInsertRecord in;
extern std::uint8_t DoItWithHatch;
extern DxfLayerEntry dxfLayerEntry;
extern DxfLineTypeEntry dxfLineTypeEntry;

// --- Group reader and section loop -------------------------------------------------

// The bytes the reader reads from the file at a time.
inline constexpr std::size_t kDxfReaderWindow = std::size_t{1} << 20;

// Opens the file at `path` (through the page-buffered layer) for the reader
// and sets the position to its start; false when it cannot be read. The
// reader keeps about `windowBytes` of the file at a time (more only for a
// longer group). Lines end at LF, CR LF or a lone CR.
bool qmDXF_OpenReader(const char* path, std::size_t windowBytes = kDxfReaderWindow);
void qmDXF_CloseReader();
// The file's header named its version ($ACADVER) or code page
// ($DWGCODEPAGE): string groups read after it are taken in that encoding
// (UTF-8 from AC1021 on) and reach the drawing in UTF-8.
void qmDXF_DeclareVersion(const char* version);
void qmDXF_DeclareCodePage(const char* codePage);
// The one message of the characters the read could not carry, then
// forgotten; empty when there was none.
std::string qmDXF_TakeUnshownReport();
// Reader position in bytes and the file length; a seek restores the line
// count of that position.
long qmDXF_ReaderPosition();
long qmDXF_ReaderLength();
void qmDXF_SeekReader(long position);

// One line, at most 1,023 characters kept, CR and LF and outer blanks
// removed; "" at the end. Counts ActualLine unless a block is inserted.
char* _getdxfline();
// Reads one group into dxfpara; false at the end of the file.
bool qmDXF_readGroup(Widget widget);
// The next qmDXF_readGroup reads the last group again.
void qmDXF_posFileBeforeReadGroup();
// Pass 2: false once "Abbrechen" of the progress display was pressed (the
// display is looked at every 1,024 calls); true in pass 1.
bool qmDXF_KeepGoing();
// Whether the last pass 2 was cancelled.
bool qmDXF_ImportCancelled();
// The section loop; level 0 for the whole file, else it also ends at ENDBLK.
void qmDXF_MainReadLoop(Widget widget, int level);
// Reports one unhandled item in pass 2 (up to 127, then one closing line).
void qmDXF_CommandNotFound(Widget widget, const char* function, const char* text);
// Reports `name` unless it is in the null-terminated `known`, then skips
// the item up to the next group 0 or 9.
void qmDXF_isNotResolved(Widget widget, const char* function, const char* name,
                         const char* const* known);
// The text value with its DXF special codes converted (scratch ring).
char* qmDXF_ConvertSonderzeichen(const char* text);

// --- Conversions and help marks ---------------------------------------------------

double qmDXF_AdjustUnit(double value);
void qmDXF_AdjustUnits(double& x, double& y, double& z);
void qmDXF_AdjustOrigin(double& x, double& y, double& z);
void qmDXF_SetBorderValues(double x, double y, double z);
void qmDXF_Transform(double& x, double& y, double& z);
double qmDXF_ScaleSingle(double length);
void qmDXF_Scale(double& x, double& y, double& z);
float qmDXF_TranformAngle(float angle);
short ConvertDXFStift2TALVOStift(int color);
// The colour name of a DXF colour number (scratch ring); unchanged for a
// number outside 0 to 255.
char* ConvertColorNumber2ColorName(int color);
// Forgets the remembered colour and pen and the colour map of the last import.
void qmDXF_ResetColorMemory();
// The DXF colour number from 8 to 255 that ConvertColorNumber2ColorName
// names `name` (in any case), the one nearest that colour; -1 when none is.
short qmDXF_ColorNumberOfName(std::string_view name);
// The first line type from `first` to modul_MaxLType, among those with a
// width, whose name is `name` as the import stores names: without the
// blanks around it, in capitals (German rule); -1 when none is.
short qmDXF_FindLineType(const char* name, int first);
// The first line type from 1 to modul_MaxLType (with a width) named exactly
// `name`, else the first named so as the import stores names
// (qmDXF_FindLineType), else 1.
short qmDXF_GetLTypeNumber(const char* name);
// qmDXF_GetLayerNumber through a map of case-folded names; the map is
// emptied whenever the layer table changes (qmDXF_ForgetLayerNames).
std::int16_t qmDXF_LayerOfName(const char* name);
void qmDXF_ForgetLayerNames();
// "src=<line>->-><entity>" with the inserted block, then ";" (scratch).
char* qmDXF_genAttribDescription(const char* entity);
void qmDXF_HelpCross(float x, float y, float z, short width, const char* attribute);
void qmDXF_HelpLine(float x1, float y1, float z1, float x2, float y2, float z2, short unused,
                    const char* attribute);
// DXF colour numbers 0 to 255 as red, green, blue.
extern const std::int16_t DXF_Color[256][3];

// --- Header, tables and blocks -------------------------------------------------------

bool _doHeader(Widget widget, const char* word);
bool _doClass(Widget widget, const char* word);
bool _doObjects(Widget widget, const char* word);
bool _doTables(Widget widget, const char* word);
bool _doBlocks(Widget widget, const char* word);
bool __dolayer(Widget widget, const char* word);
bool __doltype(Widget widget, const char* word);
bool __dostyle(Widget widget, const char* word);
bool __dodimstyle(Widget widget, const char* word);
void ResetStyleCount();
void ResetDimStyleCount();
int qmDXF_StyleCount();
int qmDXF_DimStyleCount();
const DxfStyleEntry* getStyle(const char* name);
const DxfDimStyleEntry* getDimStyle(const char* name);

// --- Entities --------------------------------------------------------------------------

bool _doEntities(Widget widget, const char* word);
void _executeline(float x1, float y1, float z1, float x2, float y2, float z2,
                  std::uint32_t attributes, const char* entity);
void __doline(Widget widget, const char* entity);
// ARC and CIRCLE, in the entity's object coordinates (group 210).
void __doarc(Widget widget, const char* entity);
// Chords per full turn of an imported arc of `radius` (metres): no chord
// lies farther than 1 mm from the arc, and at least 72, at most 360.
short qmDXF_ArcSegments(double radius);
void __dopoint(Widget widget, const char* entity);
void __dohatch(Widget widget, const char* entity);
// TEXT, ATTRIB (read and dropped) and DIMENSION; MTEXT.
void __dotext(Widget widget, const char* entity);
void __domtext(Widget widget, const char* entity);
// Pass 1 widens the limits by the text's base line, pass 2 writes the text
// (its formatting groups removed from the record's text) or the dimension.
void _executetext(Widget widget, DxfTextRecord& record);
void _executedimension(Widget widget, DxfTextRecord& record);
// POLYLINE with its VERTEX entities up to SEQEND (polygon, polygon mesh,
// polyface mesh), LWPOLYLINE, 3DFACE and SOLID (a surface extruded per
// triangle). Bulges are drawn as chords; widths are not applied. A
// polygon with more corners than a surface holds is written in consecutive
// open pieces.
void __dopolyline(Widget widget, const char* entity);
void __dovertex(Widget widget, const char* entity);
void __doseqend(Widget widget, const char* entity);
void __dolwpolyline(Widget widget, const char* entity);
void __do3dface(Widget widget, const char* entity);
void __dosolid(Widget widget, const char* entity);
// The current work lines (talvosys line range over koor) as a normal
// surface: pass 1 widens the limits, pass 2 writes it; its record number
// (0 in pass 1 or when nothing was written). The open surface likewise.
std::int32_t __executesurf(const char* name);
void __executeopensurf(const char* name);
// The vertex list of the POLYLINE header as a line, an open or a closed
// surface.
void __executepolygon(const char* name, bool closed);
// Fills the work line from the vertex, falling back to the header; its layer.
short __setLinepParams(const DxfPolylineHeader& header, const DxfVertex& vertex, WorkLine& line);
// Moves the last vertex one unit to the right of the last segment's middle
// and appends up to 15 copies of it.
void _generateBulge(const DxfPolylineHeader& header, DxfVertex* vertices, std::int32_t* count);
extern DxfPolylineHeader dxfPolyline;

// INSERT: places the registered block's entities through three levels of
// the view-matrix stack (translation, rotation about z, scale about the
// base point). An unknown block places nothing; a block already being
// inserted, nesting level 6 or more, or more entities placed in this pass
// than the bound are refused with a log line in pass 2.
void __doinsert(Widget widget, const char* entity);
// Starts a pass: no entity placed through inserts yet.
void qmDXF_ResetInserts();
// Forgets the block names of the last pass: each pass registers the
// blocks of its file anew, from the table's first entry.
void qmDXF_ForgetBlockNames();
// The bound of entities placed through inserts in one pass (20 million).
void qmDXF_SetInsertEntityLimit(long limit);
// The bound of this import: the set one, lowered to the file's and the
// disk's (qmDXF_ExpansionBound).
long qmDXF_InsertEntityLimit();
void qmDXF_BoundInserts(long fileBytes, double freeBytes);
// Counts one entity read inside an inserted block; false once the bound
// is passed.
bool qmDXF_CountInsertEntity();
// Counts one entity of the pass, and one placed through inserts inside a
// block; false for a placed one past the bound.
bool qmDXF_CountEntity();
// The entities met in this pass (with those placed through inserts, up to
// one past the bound), and whether the bound was passed.
long qmDXF_EntityCount();
bool qmDXF_InsertBoundPassed();
// The bound of placed entities for a file of `fileBytes` with `freeBytes`
// free on the drawing's disk: two for each byte of the file, at least
// 100,000, no more than half the free disk holds (256 bytes each), at most
// 20 million.
long qmDXF_ExpansionBound(long fileBytes, double freeBytes);
// An entity of pass 2 the import does not take, counted by its name.
void qmDXF_NotTaken(const char* entity);
// Pass 2: the counts of the entities not taken in the information log,
// under "Nicht übernommene DXF-Einträge:"; the counts are emptied.
void qmDXF_LogNotTaken(Widget widget);
// ELLIPSE, as chords (an open surface).
void __doellipse(Widget widget, const char* entity);
struct DxfVector {
  double x, y, z;
};
// The world point of an object point by the arbitrary-axis algorithm.
DxfVector OcsToWcs(double x, double y, double z, double nx, double ny, double nz);
// The unit vector; (0, 0, 0) below the length 0.00001.
DxfVector VecNormalize(double x, double y, double z);
DxfVector VecCross(const DxfVector& a, const DxfVector& b);
// Prints a conversion of a fixed point; 1.
int XXmain();

// --- Command, dialog and passes ---------------------------------------------------------

// dxfimport, the command's entry, is declared in dxf_exchange.h.
Widget qmDXF_setParameter(Widget widget);
// "Import": both passes; a backup is taken before pass 2 writes, and what
// the drawing refused is told when the import ends.
int DXF_StarteImport_CB(Widget widget, ViewRecord* view, XtPointer callData);
// One pass in modul_ImportMode: 0 ran, 2 not openable, 1 refused (the
// import ends).
int dodxfimport(Widget widget);
int DXF_Sichern_CB(Widget widget, ViewRecord* view, XtPointer callData);
int DXF_StiftFarbe_CB(Widget widget, ViewRecord* view, XtPointer callData);
// Sets the file the next "Import" reads (kept by dxfimport).
void qmDXF_SetImportFile(const char* directory, const char* name);
