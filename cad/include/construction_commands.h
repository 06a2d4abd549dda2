// The construction commands: their handlers and one-step actions, which
// the family's rows of the command table name, and what they share: two
// checks of the display state, the point-chain collector with its savers
// and closure helpers. The form
// stacks are declared with the view geometry, the standard questions with
// the command handlers, the work range reset with the work ranges, input
// defaults and surface outlines with the geometry, the Bezier and spline
// forms with the surface writers.
#pragma once

#include <array>
#include <cstdint>

#include "qm_work_records.h"

struct ArrayDescriptor;
typedef struct _WidgetRec* Widget;

// --- Checks of the display state --------------------------------------------

// -1 when the current display entry is not erased and the layer of `cadindex`
// is shown; with a non-zero argument the entry must also be selected.
short functionvalidindex_short(short selectedOnly);
// With more than one window open: the window whose pixel rectangle holds
// (x, y) becomes the active window when it is not the one found last time
// (-1); else 0.
short functionselectcadfensterbymouse_short(const short* x, const short* y);

// --- Point chains -----------------------------------------------------------

// -1 when the first and the last point of the point work range coincide.
short functioncheckkoorgeschlossen_short();
// -1 closed (or closed now), 0 open, 27 the question was left with Escape.
short functionkoorgeschlossen_short(Widget widget);
// Closes the chain with a copy of the last line to the first point.
void schliesseeineoffeneflaeche();

// --- Circles, arcs, ellipses and spirals ---------------------------------------

// Writes the circle entity of `code` (52-55, 76, 150, 151, 154, 155, 452)
// through the three points; the caller frames it for undo. Non-zero when
// it wrote, with the swept angle (degrees, 360 full) and the radius; 0 for
// points that span no plane, another code or a refused question. `ask`
// offers the radius dialog and the surface question.
unsigned char dodrawcircle(Widget widget, short code, float x1, float y1, float z1, float x2,
                           float y2, float z2, float x3, float y3, float z3, float* angle,
                           float* radius, unsigned char ask);
// -1 with the angle in degrees [0, 360) at the centre of the circle through
// the three points from point 1 to point 3 passing point 2; 0 (angle 0)
// when they span no plane. Writes nothing.
short qmCAD_Angle2Lines(Widget widget, float x1, float y1, float z1, float x2, float y2, float z2,
                        float x3, float y3, float z3, float* angle);
// The circle through p1, p2, p3 (three floats each) in the plane of the unit
// normal n: centre, unit start direction towards p1, radius and, with a
// non-zero flag, the swept angle to p3 from u towards u x n (else 360).
// 0 when the points are collinear. Levels 1 and 2 keep the arc's frame.
short kreisdurch3punkte(const double* nx, const double* ny, const double* nz, const float* p1,
                        const float* p2, const float* p3, float* centre, float* u, float* radius,
                        float* angle, short flag);
// The circle about the centre p1 through p2: u, radius and with a non-zero
// flag the swept angle towards the direction of p3. Always -1.
short kreisummittelpunkt(const double* nx, const double* ny, const double* nz, const float* p1,
                         const float* p2, const float* p3, float* u, float* radius, float* angle,
                         short flag);
// The two radius dialogs of help circles; each is shown again while its
// confirmed value is not above 0. The result of the last (-1 confirmed).
short functionget2radien_short(Widget widget, float* radius1, float* radius2);

// --- Rectangles ----------------------------------------------------------------

// Writes the surface of the four corners (three floats each) with the
// drawing's settings; the work range becomes points and lines 1 to 4.
// Returns the new index record number.
std::int32_t _doPolyQuad(Widget widget, short command, const float* c1, const float* c2,
                         const float* c3, const float* c4, const char* attribute);
// Foot F of the perpendicular from P on the line A-B: the unit direction
// from F to P and the distance; 0 (direction null) for P on the line.
short qmCAD_getPointOnLineClosestToPoint(const float* a, const float* b, const float* p,
                                         float* direction, float* distance);

// --- Trims and fillets -----------------------------------------------------------

// The fillet circle in the local frame of the first line (levels 1 and 2):
// corner (kx, 0), unit direction (vx, vy) of the second line, side signs of
// the direction point, mode -1 fillet or 0 complementary arc, radius and the
// plane's unit normal. Results in model coordinates: the swept angle, the
// centre, the tangent points on both lines and the start direction (three
// floats each). Leaves the arc's frame in levels 1 and 2.
void computefilet(float kx, float vx, float vy, const short* sideY, const short* sideX,
                  const short* mode, const float* radius, const double* nx, const double* ny,
                  const double* nz, float* sweep, float* centre, float* tangent1,
                  float* tangent2, float* start);
// Trims the two line entities (index records first and second) at their
// crossing, keeping the pieces picked (pick points, three floats each):
// command 204 the picked side of each, 205 all pieces. False (nothing
// changed, the message shown) when they do not cross.
bool trimLinesAtCrossing(Widget widget, short command, long first, long second, const float* pick1,
                         const float* pick2);
// Splits line entity n at the point; false when it cannot be read.
bool splitLineAt(Widget widget, long n, const float* point);
// Inserts the point as a new corner into edge `edge` of surface n; false
// after a message (full lists, defective entry).
bool insertSurfaceCorner(Widget widget, long n, short edge, const float* point);
// The fillet arc between line entities first and second on the side of
// the direction point (command 202) or its complement (203); false after a
// message, with `stay` set when another direction point may follow.
bool filletLines(Widget widget, short command, long first, long second, const float* direction,
                 bool* stay);

// --- Surface corner fillets ------------------------------------------------------

// Rounds the corner between two edges of surface entities (record, edge
// number, start and end point as three floats each) with the radius: 0, or
// 1 different entities, 2 not neighbours, 3 no plane, 4 radius too large,
// 5 too many edge units, -99 unreadable.
short dofiletpolygon(Widget widget, long record1, short edge1, const float* start1,
                     const float* end1, long record2, short edge2, const float* start2,
                     const float* end2, float radius);

// --- Chord counts -----------------------------------------------------------------

// For the entity just read into cadindex: every segment count by its
// radius (mode non-zero) or Circle_Steps (mode 0), in place. 1 when the
// kind is handled, else 0.
short donewkreisaufloesung(Widget widget, long* n, short mode);
// The same for every arc group of surface *n.
void dopolygonkreisaufloesung(Widget widget, long* n, short mode);

// --- Surface planes and work-range functions --------------------------------

struct DisplaySurfaceRecord;

// Plan box of the edge points: (10000, 10000, -10000, -10000) widened by each.
void qmCAD_CalcPicsurfBoundingBox(DisplaySurfaceRecord* surface);
// Unit plane and d of the edge points 0..n-1 (no closing pair); left
// unchanged when the normal has length 0.
void qmCAD_CalcPicsurfPlaneParameter(DisplaySurfaceRecord* surface);
// Unit normal of the work-range contour into plane.a, b, c (c > 0 for a
// counter-clockwise contour seen from above); 1, or 0 when it has length 0
// (then the zeros are stored).
short qmCad_Calculateplaneparameter();
// Makes the entry a normal surface (application type 10, no attribute
// text), writes its index record and draws it.
void makeaplane(Widget widget, const std::int32_t* record);
// The highest readable record with that geometry kind and application type
// on a displayed layer; 0 when none.
std::int32_t functionsearchlastentity_lng(const short* geometryKind, const short* applicationType);
// The same search; *found -1 when one was found, else 0.
void searchentitybygeomappl(const short* geometryKind, const short* applicationType,
                            std::int32_t* result, short* found);
// Height at (px, py) on a segment from (x1, y1, z1) rising to z2 over the
// extents dx (or dy when dx is 0); z1 when the rise is zero.
float gettiefe_sng(float dx, float dy, float px, float py, float x1, float y1, float z1,
                   float unused1, float unused2, float z2);
// The smallest closed area around the point as a counter-clockwise contour
// in the emptied work range; 1, or 0 when none was found.
short _getlinepsfromarea(Widget widget, float x, float y, float z);
// The rectangle's corners against the work-range polygon: -1 all inside,
// 27 none, 0 some.
short functionsymbolinside_short(float x1, float x2, float y1, float y2);
// Prints each work-range line to standard output.
void zeigelineps();
// One nesting level deeper: when the element drawing exists and the
// current element is shown as a placeholder, its model extent is appended
// to the work range as a box; the current drawing is restored afterwards.
void collectselektionsverschachtel(Widget widget, const char* directory, const char* name,
                                   const std::int32_t* record);

// --- Solids from surfaces -----------------------------------------------------

// The solid between surface A and surface B: side faces of a complex solid
// (sign "p", both surfaces erased) when A is an open surface, else a simple
// solid with the sign whose surfaces take application type 1. The index
// reader's result for A (0: nothing written).
short solidgenerate2planes(Widget widget, long* surfaceA, long* surfaceB, const char* sign,
                           const char* attribute);
// Copies the surface through matrix level 1 of the current window and
// writes the solid between the surface and its copy (framed for undo).
void dosolidfromplanecopy(Widget widget, long* surface, const char* sign, const char* attribute);
// The same with level 1 the translation by the second minus the first point.
void dothesolidfromplane(Widget widget, std::int32_t surface, float x1, float y1, float z1,
                         float x2, float y2, float z2, const char* sign, const char* attribute);
// dothesolidfromplane for every selected surface of type 8 or 10.
void dothesolidfromplanebygroup(Widget widget, float x1, float y1, float z1, float x2, float y2,
                                float z2, const char* sign, const char* attribute);
// The roof slab of one surface: its copy raised by thickness / |normal z|
// (plus the shift); nothing for a vertical surface.
void dodachsolid(Widget widget, long* surface, const float* shiftX, const float* shiftY,
                 const float* thickness, const char* sign);
// dodachsolid for every selected surface of type 8 or 10.
void dothedachsolidfromplanebygroup(Widget widget, float shiftX, float shiftY, float thickness,
                                    const char* sign);
// Steps of a rotation by `angle` degrees with circleSteps (1..360) chords
// per full turn: one step when the angle is below 360 / circleSteps (integer
// division), else as many whole largest steps as fit, evenly spread.
void rotationSteps(double angle, short circleSteps, int* count, double* stepDegrees);

// --- Chains from selected lines -------------------------------------------------

// One segment of the chaining, with the attributes of its line.
struct ChainSegment {
  float x1, y1, z1;      // start
  float x2, y2, z2;      // end
  std::int16_t taken;    // -1 once chained
  std::int16_t marker;   // 0 a segment, 1 a bridge into a further loop, 2 a return
  WorkLine line;
};

// Chains segments[first .. first + *count - 1] end to end (ends within
// 0.005 per coordinate meet; the appended segment's matching end takes the
// chain end's coordinates) into output from `first` on. *closed -1 when
// every chain closes in plan, else 0. Mode 1 writes the chains in turn;
// mode 2 joins them into one contour by bridges and returns and sets
// *count to the number written.
void linienwurm(const ArrayDescriptor* segments_ad, ChainSegment* segments,
                const ArrayDescriptor* output_ad, ChainSegment* output, short* closed, int first,
                int* count, short mode);
// Gives every line of the work range its own two points; *ok 0 when the
// point list is too small, else -1.
void converttalvo1totalvo2(short* ok);
// Appends one selected (or, selectedOnly 0, any) line, arc or surface to
// the work range; 0 when the collection must stop (too many lines), else -1.
short docollectentity4chain(Widget widget, std::int32_t index, short selectedOnly);
// Chains the collected lines: 10 all closed, 8 open (asked when ask is 1),
// 0 refused.
short dochainfromcollection(Widget widget, short ask);
// Collects the selected lines, arcs and surfaces and chains them.
short collectselektions2chain(Widget widget, short ask);
// Erases the selected lines, arcs and surfaces from the display and the index.
void eraseselectedlinesandareas();

// --- Tubes ------------------------------------------------------------------------

// The unit normal of the plane bisecting the joint of two unit directions
// (their normalised sum); the first when they cancel out.
std::array<double, 3> mitreNormal(const std::array<double, 3>& a, const std::array<double, 3>& b);

// Unit start direction of a cross-section circle for the normal n:
// unit((0, 0, 1) x n), or (1, 0, 0) when that is shorter than 0.00001;
// 0 and (0, 0, 0) for a zero normal, else 1.
short _VSenkrechte(double nx, double ny, double nz, float* ux, float* uy, float* uz);
// Asks both radii, the sign and rigid or aligned (cancelling that asks the
// radii again); false when the sign question was left with Escape.
bool fragerohrparameter(Widget widget, float* radius1, float* radius2, char* sign,
                        short* aligned);
// Per line of the work range two circle surfaces (radius1 at the start,
// radius2 at the end) and their simple solid; aligned non-zero mitres the
// joints. The callers frame it for undo.
void zeichneroehren(Widget widget, const float* radius1, const float* radius2, short aligned,
                    const char* sign);

// --- Decomposition and shrinking --------------------------------------------------

// Shrinks the closed contour of the work range in plan, each edge moved to
// its left by its offsetDistance (inward when counter-clockwise); corners
// are the intersections of the moved edges, collinear neighbours keep their
// vertex moved. 0, unchanged, for edges running back on each other or more
// than 1024 edges; else -1.
short functionschrumpfeflaeche(Widget widget);
// The same for an open path, each line moved to its right and joined to
// the previous one at their intersection. Always -1.
short functionschrumpfepath(Widget widget);
// Shrinks entry `index` by its kind (normal surface, open surface, simple
// solid): `copies` copies, each shrunk once more by `distance` and lifted
// once more by `rise`; keep 0 erases the source afterwards.
void doschrumpel(Widget widget, std::int32_t index, short copies, float distance, float rise,
                 short keep);
void doschrumpelarea(Widget widget, std::int32_t index, short copies, float distance,
                     float rise, short keep);
void doschrumpelpath(Widget widget, std::int32_t index, short copies, float distance, float rise,
                     short keep);
void doschrumpelsolid(Widget widget, std::int32_t index, short copies, float distance,
                      float rise, short keep);
// Splits a simple or complex solid into normal surfaces and erases it.
void makesolid2planes(Widget widget, long* solidRecord);
// Replaces a surface by one line entity per edge.
void makeplane2lines(Widget widget, long* surface);

// --- Projection of surfaces and roof pitch ----------------------------------------

// Projects every selected surface onto a x + b y + c z + d = 0 along
// (dx, dy, dz), each in an undo frame of its own: copies (copy non-zero,
// written unselected) or moved in place. The last new record, or 0 (with a
// message when the direction lies in the plane).
std::int32_t dopolygprojektion(Widget widget, short copy, double a, double b, double c, double d,
                               float dx, float dy, float dz);
// The roof plane through the axis A-B rising at `pitch` degrees toward the
// rise point (laid into A's height): -1 with the plane, 0 when the axis is
// too short, the point lies on it or no plane can be formed.
short roofPlaneThrough(const float* a, const float* b, const float* risePoint, double pitch,
                       double* pa, double* pb, double* pc, double* pd);

// --- Sweep ------------------------------------------------------------------------

// Projects surface `record` along (dx, dy, dz) onto the plane through
// (px, py, pz) with normal (a, b, c) and writes the result (the source
// stays), framed for undo. The new record, or 0.
std::int32_t dosweep(Widget widget, std::int32_t record, float px, float py, float pz, float dx,
                     float dy, float dz, double a, double b, double c);
// Writes a four-cornered side face between edge i of copy A and edge i of
// copy B for every edge, with copy A's application type, flags, attribute
// text and edge i's look, and appends them to faces[*count + 1 ..].
void erzeugeseitenflaechen(Widget widget, std::int32_t copyA, std::int32_t copyB,
                           const ArrayDescriptor* faces_ad, std::int32_t* faces, int* count);
// The sweep of the profile along the path: copies, side faces and a complex
// solid "p"; once the solid is written the path, the profile and the copies
// are erased. The solid's record, or 0 when nothing was written.
std::int32_t dosweepsolid(Widget widget, std::int32_t path, std::int32_t profile);

// --- The construction commands the command table runs -------------------------

short new_attributzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag);
short new_erzeugebool(Widget widget, short command, short phase, float x, float y, float z,
                      short pointFlag);
short new_camera(Widget widget, short command, short phase, float x, float y, float z,
                 short pointFlag);
short new_drawcircle(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag);
short new_manip(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
short new_cutentity(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag);
short new_texturzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_bitmaptexturzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                                short pointFlag);
short new_bumptexturzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                              short pointFlag);
short new_elementplace(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_changeelement2platzhalter(Widget widget, short command, short phase, float x, float y, float z,
                                    short pointFlag);
short new_schnapppunkt(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_movelayer(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag);
short new_element2main(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_elementchange(Widget widget, short command, short phase, float x, float y, float z,
                        short pointFlag);
short new_linetrim(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag);
short new_linefilet(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag);
short new_domovef(Widget widget, short command, short phase, float x, float y, float z,
                  short pointFlag);
short new_polygprojektion(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_selectentityorgroup(Widget widget, short command, short phase, float x, float y, float z,
                              short pointFlag);
short new_filetplane(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag);
short new_drawmultipolygon(Widget widget, short command, short phase, float x, float y, float z,
                           short pointFlag);
short new_drawsolid1surf(Widget widget, short command, short phase, float x, float y, float z,
                         short pointFlag);
short new_drawsolid2surf(Widget widget, short command, short phase, float x, float y, float z,
                         short pointFlag);
short new_sweep(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
short new_drawschnecke(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_parameterchange(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_light(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
short new_helpline(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag);
// The point-chain commands: collect points; phase 6 drops the last one.
short new_collectline(Widget widget, short phase, short command, float x, float y, float z,
                      short pointFlag);
// Store the collected points of a point-chain command.
void new_drawtube(Widget widget);
void SaveLineps2ModellLines(Widget widget);
void SaveLineps2ModellPolygon(Widget widget, short command);

// Command 161: after "Wollen Sie die Hilfslinien löschen?" erases every help
// line on a visible layer from the screen, the display list and the
// drawing (no undo step); the result of checkifempty, or 0 when refused.
std::int32_t helplinedelete(Widget widget);
// One complex solid "p" over the selected normal surfaces (at most 1024),
// drawn; nothing when there is none.
void drawkomplexsolid(Widget widget);
// Command 257: one surface from the selected lines.
void lines2polygon(Widget widget);
// Command 334: the tube along the selected lines.
void drawtubefromgroup(Widget widget);
// Commands 217-225: moves the whole drawing so that a corner, an edge
// middle or the centre of its extent lies at the origin.
void movedrawing2ursprung(Widget widget, short command);
// The one-step command: optimise the current drawing, recompute the chord
// counts of its visible surfaces, solids and arcs, and redisplay it.
void OptimizeCircles(Widget widget);
// Command 110: the current window's projection as a new 2D drawing under a
// chosen name; offers to continue in it. True when it was written.
bool generate2dzeichnung(Widget widget);
