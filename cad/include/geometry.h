// The kernel's shared geometry and the editing of attribute texts: vector,
// angle and plane functions; intersections, containment and clipping over
// the work lists (`koor`, `linep`) and the window clip edges; and the
// set, replace and erase operations on the current attribute text
// (`attribut` with the length in `cadindex`).
//
// Truth values are -1 and 0 unless a comment says otherwise. Coordinates are
// metres; 0.00001 is the tolerance of equal coordinates and zero lengths.
#pragma once

#include <cstdint>

struct ArrayDescriptor;
struct ModelPoint;
struct WorkLine;
typedef struct _WidgetRec* Widget;

// --- Lengths and vectors ----------------------------------------------------

// Distance of two 3D points.
float functionlinienlaenge3d_sng(const float* x1, const float* y1, const float* z1, const float* x2,
                                 const float* y2, const float* z2);
float functionget3dlaengefloat_sng(const float* x1, const float* y1, const float* z1,
                                   const float* x2, const float* y2, const float* z2);
double get3dlaenge_dbl(const double* x1, const double* y1, const double* z1, const double* x2,
                       const double* y2, const double* z2);
// Distance of two 2D points; computelength writes it to *length.
float functionget2dlaengefloat_sng(const float* x1, const float* y1, const float* x2,
                                   const float* y2);
void computelength(const float* x1, const float* y1, const float* x2, const float* y2,
                   float* length);
// The 2D distance of pixel points, truncated.
short functionget2dlaengeint_short(const short* x1, const short* y1, const short* x2,
                                   const short* y2);

// Writes the length always; the unit vector from point 1 to point 2 and -1
// when the length is at least 0.00001, else 0 with the unit vector kept.
short functionvektorparameter2d_short(const float* x1, const float* y1, const float* x2,
                                      const float* y2, float* ux, float* uy, float* length);
// The same for integer points, with 1 in place of -1.
short functionvektorparameter2d4long(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2, float* ux, float* uy, float* length);
// 3D unit vector and length from point 1 to point 2: 1 (qm_calcVektor) or
// -1 (the float form), 0 below 0.00001 with the unit vector kept.
short qm_calcVektor(const double* x1, const double* y1, const double* z1, const double* x2,
                    const double* y2, const double* z2, double* ux, double* uy, double* uz,
                    double* length);
short functionvektorparameterdouble_short(const float* x1, const float* y1, const float* z1,
                                          const float* x2, const float* y2, const float* z2,
                                          double* ux, double* uy, double* uz, double* length);
// Unit vector from point 1 to point 2, or point 1 itself when they are
// equal. Always 0.
short functionvektorsubtrahieren_short(const float* x1, const float* y1, const float* z1,
                                       const float* x2, const float* y2, const float* z2,
                                       double* ux, double* uy, double* uz);
// Unit vector of the sum of the two vectors (the direction halfway between
// two unit vectors), or the first vector when the sum is null. Always -1.
short functionvektoraddieren_short(const float* x1, const float* y1, const float* z1,
                                   const float* x2, const float* y2, const float* z2, double* ux,
                                   double* uy, double* uz);
// a x b.
void CrossProdukt(float a1, float a2, float a3, float b1, float b2, float b3, float* x, float* y,
                  float* z);
// A unit vector perpendicular to (x, y, z): (-y, x, z) / |v|, for a
// vertical vector (±1, 0, 0). 0 with (0, 0, 0) for the null vector.
short functionvektorsenkrechte_short(const float* x, const float* y, const float* z, float* outX,
                                     float* outY, float* outZ);
// The point (x, y, z) by the work matrix `mx` (rows 1-3 turn, row 4 shifts),
// in place.
void arcmatrix(float* x, float* y, float* z);

// 1 when point 1 is nearer to the reference, else 2 (a tie gives 2); also
// written to *result.
short sortmostneartopoint(float x1, float y1, float z1, float x2, float y2, float z2,
                          float referenceX, float referenceY, float referenceZ, short* result);
// 2 when point 2 is at least as far from the reference as point 1, else 1;
// also written to *result.
short sortmostfarfrompoint(const float* x1, const float* y1, const float* z1, const float* x2,
                           const float* y2, const float* z2, const float* referenceX,
                           const float* referenceY, const float* referenceZ, short* result);

void swapfloat(float* a, float* b);
void swaplong(std::int32_t* a, std::int32_t* b);
// Comparators: -1 when a < b (by more than 0.00001), 1 when a > b, else 0.
short groesserkleinergleich00001_short(float a, float b);
std::int32_t groesserkleinergleich_lng(std::int32_t a, std::int32_t b);
// 0 when |*value| < 0.001, else the value.
float functionsetzero_sng(const float* value);
float asin_sng(float x);
float acos_sng(float x);

// Chords of a full circle of radius r: 6 up to 0.01, 9 below 0.05, 12 below
// 0.1, 18 below 0.2, 24 below 0.5, else 36.
short functioncalckreisaufloesung(float radius);

// --- Planes, directions and angles ------------------------------------------

// Plane a x + b y + c z + d = 0 through three points by Newell's sums with
// the opposite sign: (0,0,0), (1,0,0), (0,1,0) give (0, 0, -1). For
// collinear or equal points 0: a, b, c keep the unnormalised sums and d is
// not written.
short functionplaneparameter_short(double* a, double* b, double* c, double* d, const float* x1,
                                   const float* y1, const float* z1, const float* x2,
                                   const float* y2, const float* z2, const float* x3,
                                   const float* y3, const float* z3);
short functionplaneparameterdbl_short(double* a, double* b, double* c, double* d, const double* x1,
                                      const double* y1, const double* z1, const double* x2,
                                      const double* y2, const double* z2, const double* x3,
                                      const double* y3, const double* z3);
// The same by the right-hand rule (the three points above give (0, 0, 1));
// d from the third point.
short functionplaneparameterRechteHandRegel_short(double* a, double* b, double* c, double* d,
                                                  float x1, float y1, float z1, float x2, float y2,
                                                  float z2, float x3, float y3, float z3);
// -1 when the four coefficients agree in magnitude within 0.00001 (relative
// to the second plane's; signs are ignored component by component).
short functionequalplanes_short(const double* a1, const double* b1, const double* c1,
                                const double* d1, const double* a2, const double* b2,
                                const double* c2, const double* d2);
// Unit direction of the cut of two planes given by their normals (-1); for
// parallel planes the perpendicular of the first normal and 0.
short functiongetplane2planevektor_short(const double* a1, const double* b1, const double* c1,
                                         const double* a2, const double* b2, const double* c2,
                                         double* x, double* y, double* z);
// -1 when lines *line1 and *line2 of `linep` run in the same direction
// (unit vectors equal within 0.00001; opposite directions do not count).
short functiongetparallelflag_short(const short* line1, const short* line2);
// -1 when the unnormalised cross product of the two directions is below
// 0.001 in every component.
short functionlinienliegenparallel_short(const float* x1, const float* y1, const float* z1,
                                         const float* x2, const float* y2, const float* z2,
                                         const float* x3, const float* y3, const float* z3,
                                         const float* x4, const float* y4, const float* z4);
// Slope of the 2D line and a second value (see the function); both 99999
// for a vertical line. Always 0.
short functiongetsteigungundachsdurchgang_short(const float* x1, const float* y1, const float* x2,
                                                const float* y2, float* slope, float* value);
// Length of (dx, dy) and its angle measured clockwise from +x in [0, 2π):
// (1, 1) gives 7π/4.
void vektoren2winkelangabe(const double* dx, const double* dy, double* length, double* angle);
// Angle of the vector from point 1 to point 2, anticlockwise from +x in
// [0, 2π); directions within a thousandth of an axis count as on it. 0 for
// a null vector.
float vektoren2winkelangabe_rechterhand_sng(float x1, float y1, float x2, float y2);
// Intersection of two 3D lines and the unit direction halfway between
// them: 1, or 0 when they are parallel or one is shorter than 0.00001.
short winkelhalbierende(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                        float y3, float z3, float x4, float y4, float z4, float* crossX,
                        float* crossY, float* crossZ, float* directionX, float* directionY,
                        float* directionZ);

// --- Intersections ------------------------------------------------------------

// Intersection of the infinite 2D lines 1-2 and 3-4: -1, or 0 (outputs
// kept) when they are parallel. Coordinates below 0.00001 become 0.
short functionschnittpunkt_short(const float* x1, const float* y1, const float* x2, const float* y2,
                                 const float* x3, const float* y3, const float* x4, const float* y4,
                                 float* x, float* y);
// Intersection of two 3D lines from their 2D projections: -1, or 0 when
// they are parallel. Skew lines are not detected.
short functionschnittpunkt3d_short(const float* x1, const float* y1, const float* z1,
                                   const float* x2, const float* y2, const float* z2,
                                   const float* x3, const float* y3, const float* z3,
                                   const float* x4, const float* y4, const float* z4, float* x,
                                   float* y, float* z);
// As above, but 0 also for a line shorter than 0.00001, for equal
// directions and for lines that do not lie in one plane.
short functionschnittpunkttest_short(const float* x1, const float* y1, const float* z1,
                                     const float* x2, const float* y2, const float* z2,
                                     const float* x3, const float* y3, const float* z3,
                                     const float* x4, const float* y4, const float* z4, float* x,
                                     float* y, float* z);
// x where the line through points 1 and 2 crosses y = *py: -1, or 0 for a
// horizontal line.
short functionschnitthorizontal_short(const float* px, const float* py, const float* x1,
                                      const float* y1, const float* x2, const float* y2, float* x);
// Where the line through points 1 and 2 meets the plane (possibly outside
// the segment): -1, or 0 when it is parallel to the plane or the points
// are equal.
short functionlinecutsplane_short(const float* x1, const float* y1, const float* z1,
                                  const float* x2, const float* y2, const float* z2,
                                  const double* a, const double* b, const double* c,
                                  const double* d, float* x, float* y, float* z);
// Foot of the perpendicular from P onto the line S-E; S itself when S and E
// are equal.
void calcnormonline(const float* px, const float* py, const float* sx, const float* sy,
                    const float* ex, const float* ey, float* x, float* y);

// --- Containment --------------------------------------------------------------

// -1 when P lies on the 2D segment (distance from its line and position
// along it within 0.00001); 0 otherwise and for a segment below 0.00001.
short functionpointonline_short(const float* px, const float* py, const float* x1, const float* y1,
                                const float* x2, const float* y2);
// -1 when P lies in the strip across the 2D segment (no distance test).
short functionpointonlineohnerichtung_short(const float* px, const float* py, const float* x1,
                                            const float* y1, const float* x2, const float* y2);
// -1 when P lies in the slab across the 3D segment.
short functionpointonline3d_short(const float* px, const float* py, const float* pz,
                                  const float* x1, const float* y1, const float* z1,
                                  const float* x2, const float* y2, const float* z2);
// -1 when P lies inside the 2D polygon of lines 1 to lineRangeEnd of
// `linep` (odd crossings of the ray towards x = 10000; edges P lies on do
// not count). A ray through a vertex raises *py by 0.00005 (at least one
// step of float) and counts again; the raised value stays with the caller.
short functionpointinpolygon_short(const float* px, float* py);
// -1 when P lies inside the 3D polygon of lines 1 to lineRangeEnd of the
// given lists (the ray runs along line 1).
short functionpointinpolygon3d_short(const float* px, const float* py, const float* pz,
                                     const ArrayDescriptor* lines_ad, const WorkLine* lines,
                                     const ArrayDescriptor* points_ad, const ModelPoint* points);
// Relation of a segment to a box (border inside): 0 inside, 1 both ends
// beyond one side, 2 only the second end outside, 3 only the first end
// outside, 4 both outside on different sides.
short qmCAD_proofLineContactsBox(float x1, float y1, float x2, float y2, float xmin, float ymin,
                                 float xmax, float ymax);

// --- Clipping and surface outlines -------------------------------------------

// Clips the 2D segment in place to the clip edges of the active window
// (`fenstergrenze`, pairs from `globalclip2box`), whose free coordinates it
// uses as scratch: -1 when something stays visible, 0 when nothing does.
short functiondocliplinefloat_short(float* x1, float* y1, float* x2, float* y2);
// Merges neighbouring lines of the line work range that run in the same
// direction with the same width, line type and pen, and the last line with
// the first; a merged line keeps the first one's start and the second's
// other fields. A single line stays.
void optimizesurflines();
// Rotation sense of the line work range: 1, -1 or 0.
short proofsurfaceorientation();
// Reverses the chain when its sense is the one named by `wanted` ("p"/"n").
short correctsurface(const char* wanted);
// Reverses the order and direction of the lines of the work range.
void invertierepolyumlaufsinn();

// --- Number and name texts ----------------------------------------------------

// A number text without blanks, leading and trailing "0" and trailing ","
// and "."; changed in place, a scratch-ring copy is returned.
char* functionremoveuselesszeros_str(char* text);
// Letters A-Z (either case) and digits kept, every other character "A"; over
// 8 characters "!" and the last 7. A scratch-ring copy.
char* functionfummelumaufgoodname_str(const char* text);
// The value as offered for typed input ("%4.4f" without blanks, trailing
// zeros and a trailing point; never "-0"), a copy in the scratch ring.
char* functiongetinputformat_str(float value);

// --- Attribute texts -----------------------------------------------------------
// The current text is the first cadindex.attributeLength bytes of
// `attribut`. A key matches at the start or right after ";", in any case.
// Every change stores the new text NUL-terminated and its length. Refused
// with a notice in the status line and the trace (result 0, nothing
// changed): a value holding ";" or "=" and a text that would pass 1278
// characters. Values lose their leading blanks.

// Sets "<key><value>;": replaces the key's item or appends it. 0 when the
// key's item has no closing ";" (traced as defective).
short functionsetattribut_short(const char* key, const char* value);
// The same with three values separated by single blanks.
short functionsetattribut3_short(const char* key, const char* value1, const char* value2,
                                 const char* value3);
// Replace the values of an existing item; 0 when the key or its ";" is
// missing.
short functionaktualisierungattribut1_short(const char* key, const char* value);
short functionaktualisierungattribut2_short(const char* key, const char* value1,
                                            const char* value2);
short functionaktualisierungattribut3_short(const char* key, const char* value1, const char* value2,
                                            const char* value3);
// Removes the key's item with its ";" and the blanks before it; 0 when the
// key or its ";" is missing.
short functioneraseattribut_short(const char* key);
// Two numbers separated by a blank (text trimmed first); without a blank the
// outputs are kept.
void parseattribut(const char* text, float* first, float* second);

// The complete attribute text of a new surface from the hatch parameters of
// `zeichnung` ("nclw=…;hm=…;…;sn=…;"), in a scratch-ring buffer.
char* GenAdditionalSurfAtribs(Widget widget);
// Sets the 13 surface hatch items (all but "nclw=") in `attribut`; the
// result of the last set.
short ChangeAdditionalSurfAtribs(Widget widget);

