// The entity writers of lines, help lines, arcs and texts: each appends one
// entity to the target drawing's data and index files and returns the
// number of its new index record (0 when nothing was written).
#pragma once

#include <cstdint>

struct TextRecord;
typedef struct _WidgetRec* Widget;

// An append the target drawing cannot hold (no room left on its disk, or
// the drawing is open only to read) is refused: nothing is written, the
// writer returns 0 and the entity is noted. The notes give one message
// after the command that made them, naming the drawing and how many
// entities of which kind were not saved; then they are cleared.
void reportRefusedEntities(Widget widget);
// The entities refused since the last report.
long refusedEntityCount();
// Notes an entity of geometry `kind` the target drawing refused.
void noteRefusedEntity(std::uint8_t kind);
// Notes a step undone whole because the disk of `file` (a path) had no
// room: the message then names that file where it is none of the target
// drawing's, and says what was not saved even where no entity was noted.
void noteUndoneStep(const char* file);
// Room on the target drawing's disk for its data file up to `dataEnd` and
// its index file up to `indexEnd` (byte positions); false when the disk
// has none. A road that copies records itself asks before it writes and
// notes what it leaves out.
bool reserveTargetRoom(long dataEnd, long indexEnd);

// Reports the refused entities when it ends. Every road that writes
// entities holds one for as long as it writes: a command's step, and the
// roads outside a command (an import, a generated or extracted drawing).
class RefusedEntitiesReport {
 public:
  explicit RefusedEntitiesReport(Widget widget) : widget_(widget) {}
  ~RefusedEntitiesReport() { reportRefusedEntities(widget_); }
  RefusedEntitiesReport(const RefusedEntitiesReport&) = delete;
  RefusedEntitiesReport& operator=(const RefusedEntitiesReport&) = delete;

 private:
  Widget widget_;
};

// Appends a line (x1, y1, z1)-(x2, y2, z2). The caller presets the
// application type in cadindex. An attribute text over 1278 bytes is
// refused (qm_Error code 5, result 0); null or "" means none.
std::int32_t functionaddnewline_lng(float x1, float y1, float z1, float x2,
                                    float y2, float z2, short layer,
                                    const char* color, const char* secondColor,
                                    short pen, short lineType, short width,
                                    const char* attribute);

// Appends a help line through (px, py, pz) with direction (dx, dy, dz):
// from P + L·D to P - L·D when the length L > 0, else from P to (dx, dy, dz).
std::int32_t addnewhelpline(float px, float py, float pz, float dx, float dy,
                            float dz, float length);

// Appends an arc of `radius` about (cx, cy, cz) in the plane with normal
// (nx, ny, nz), sweeping `sweep` degrees from the start direction
// (ux, uy, uz). Attribute texts as for functionaddnewline_lng.
std::int32_t addnewarc(float cx, float cy, float cz, float radius, float sweep,
                       double nx, double ny, double nz, float ux, float uy,
                       float uz, short applicationType, short layer,
                       const char* color, const char* secondColor, short pen,
                       short lineType, short width, const char* attribute);

// Appends `text` as a text entity from the insertion point (x, y, z) towards
// the direction point (dx, dy, dz) with the drawing's text settings; stores
// the new record number in *recordNumber and returns it. Returns 0 and
// leaves *recordNumber as it was when the two points are closer than
// 0.00001, when a value holds a raw ";" or "=" (pass them as \059 and \061),
// when no font can be loaded or when the attribute text would be too long.
std::int32_t addnewtext(const char* text, float x, float y, float z, float dx,
                        float dy, float dz, std::int32_t* recordNumber);

// --- Text services of the display pipeline ---------------------------------
// Declared here, defined above the ground by the display's text layout and
// text records (display/): the text writer calls up into them to lay out
// and encode the text it appends.

// Lays the text out with the current drawing font into dtext, at (x, y) in
// direction (cosine, sine) with the glyph scale; reads the area offset, the
// line distance and the alignment of the current text record.
void text2dtext(char* text, float x, float y, float cosine, float sine,
                float glyphScale);
// The attribute text of a text record ("tb4=..." with the items "t1=",
// "t2=", "fnt=", "fc=", "fo=" and "fa="), in the scratch ring.
char* CreateDimTextAttributString(const TextRecord* record);
