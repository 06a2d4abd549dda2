// Dimensions: the dimension text of a length, the text record of a
// dimension line and the writers that append dimension lines; the cut
// points along a reference line and the automatic dimension chains built
// from them. Coordinates are model metres.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;
struct ArrayDescriptor;
struct ModelPoint;

// --- Dimension texts and dimension lines -------------------------------------

// The dimension text of a length in the drawing's form
// (Use_Masskettendarstellung 0: metres with the third decimal as a raised
// digit, byte 200 + d; 1: whole millimetres), in the scratch ring. Any
// other form traces "Fehler" and gives "".
char* functiongetdimtext_str(float length);
// The value rounded to the nearest multiple of Dimension_Fineness (halves
// away from zero); callers call it only for a step other than 0.
float round4massstufe(float value);
// Replaces every "," of the text by "." in place; a scratch-ring copy.
char* functionkomma2punkt_str(char* text);
// A dimension text from a user text: blanks give "", a text of digits,
// ",", ".", "-", "+" and blanks is evaluated as a formula and formatted as
// a dimension text, any other text comes back unchanged (scratch ring).
char* _Text2Mass(Widget widget, const char* text);

// Fills the current text record for a dimension with the two texts between the reference
// points (x1, y1, z1) and (x2, y2, z2), (dx, dy, dz) the unit direction of
// the line; *fits = 0 when text 1 fits between the points, else -1. The
// attribute text (scratch ring).
char* dimtextattribut(const char* text1, const char* text2, short* fits, float dx, float dy,
                      float dz, float x1, float y1, float z1, float x2, float y2, float z2);
// The same with text 1 from the length, or from the override text above
// the line when set; text 2 from the override text below the line when
// set, else the given one.
char* dimlengthattribut(Widget widget, const char* text2, short* fits, float length, float dx,
                        float dy, float dz, float x1, float y1, float z1, float x2, float y2,
                        float z2);

// Writers of dimension lines: 1 when a line was written, 0 when the
// geometry is degenerate (0.001 or less) or the writer refused it.
// do2ppdimline measures q1-q2 along the plan direction dir1-dir2 on the
// line through (px, py, pz); empty text1 takes the length. The caller frames it.
int do2ppdimline(Widget widget, float px, float py, float pz, float dirX1, float dirY1,
                 float dirZ1, float dirX2, float dirY2, float dirZ2, float qx1, float qy1,
                 float qz1, float qx2, float qy2, float qz2, const char* text1, const char* text2);
// Projects both points into the plane a x + b y + c z + d = 0; framed itself.
int do3D2ppdimline(Widget widget, double a, double b, double c, double d, float x1, float y1,
                   float z1, float x2, float y2, float z2);
// Axis-parallel dimensions from `from` to `to` in x, y or z; framed themselves.
int dohordimline(Widget widget, float px, float py, float pz, float from, float to, float x1,
                 float y1, float z1, float x2, float y2, float z2);
int doverdimline(Widget widget, float px, float py, float pz, float from, float to, float x1,
                 float y1, float z1, float x2, float y2, float z2);
int doheightdimline(Widget widget, float px, float py, float pz, float from, float to, float x1,
                    float y1, float z1, float x2, float y2, float z2);

// Size of the attribute buffer schreibemass fills.
inline constexpr int kDimensionAttributeSize = 1280;
// One chain element between the two points: skipped (outputs untouched)
// when it rounds to less than one dimension step; else the attribute text
// goes to `attribute` (kDimensionAttributeSize bytes), the line is written
// and *written = -1 (left unset when the writer refused the line).
void schreibemass(Widget widget, float* x1, float* y1, float* z1, float* x2, float* y2,
                  float* z2, float* dx, float* dy, float* dz, char* attribute, short* fits,
                  short* written);

// Rewrite the texts of dimension or text record `record` and draw it
// again; the record number (a record that does not read is left alone).
std::int32_t schreibedimneu(Widget widget, std::int32_t record, const char* text1,
                            const char* text2);
std::int32_t schreibetextneu(Widget widget, std::int32_t record, const char* text);

// 1 when dimensions may be entered in the current view, else a notice and 0.
short control4Enable3DDims(Widget widget);
short control4Enable2DDims(Widget widget);

// --- Cut points along a reference line ---------------------------------------

// The points where the probe lines of the current work range cross the
// visible geometry, as feet on the line through (*x, *y) with unit
// direction (*vx, *vy), ordered along it, into positions 1.. of `result`;
// *count their number. *flag 0 takes only selected entries.
void _findallcuts(ArrayDescriptor* resultDescriptor, ModelPoint* result, const float* x,
                  const float* y, const float* vx, const float* vy, short* count,
                  const short* flag);
// The notice of a full cut buffer.
void _zuvielekanten();
// --- Reference lines and dimension chains ------------------------------------

// A chain along the line through (x, y) with unit direction (vx, vy); the
// probe lines are the current work range. flag as for _findallcuts.
void generateautodimlinefrom1line(Widget widget, float x, float y, float z, float vx, float vy,
                                  float vz, std::int32_t flag);
// The same through the reference polygon `record`, whose attribute text
// then holds the reference line record.
void generateautodimlines(Widget widget, std::int32_t record, float x, float y, float z,
                          float vx, float vy, float vz, std::int32_t flag);
// Regenerates the chain of reference polygon `record`: -1 done or not a
// usable polygon, 0 a polygon whose record lacks an item.
std::int32_t changedimchain(Widget widget, std::int32_t record, std::int32_t flag);
// Regenerates every chain; defective polygons are deleted. The number of
// the last index record visited.
std::int32_t autodimlinesaktualisierung(Widget widget);
// Dimensions every edge of the current index record's surface at `distance`.
void autodimarea(Widget widget, std::int32_t record, float distance);
// 0 saves the current point and line lists, any other value restores them.
void _pushpop_koor_lineps(short flag);
