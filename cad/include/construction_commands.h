// What the construction commands share: the rubber-band and cursor-form
// stacks, the work range reset, input defaults, the standard questions,
// the point-chain collector with its savers and closure helpers, and the
// Bezier and spline forms (declared with the surface writers).
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// --- Command conventions ----------------------------------------------------

// The rubber-band form stack, pushpopxorform, is declared with the view
// geometry; this is the same for talvosys.cursorForm.
short pushpopcursorform(short mode);
// Empty the work range of koor and linep (all four range fields 0).
void resetlinep();
void resetkoorzaehler();
// The value as offered for typed input ("%4.4f" without blanks, trailing
// zeros and a trailing point; never "-0"), a copy in the scratch ring.
char* functiongetinputformat_str(float value);

// -1 a single entry (also when no group exists), 0 the group, 27 cancelled.
short functioneintragodergruppe_short(Widget widget);
// While *answer is 0 asks entry or group into it; 0 when cancelled (the
// entry value put back), else -1.
short manipgrouporentry(Widget widget, short* answer);
// -1 the whole drawing (also when no group exists), 0 the group, 27 cancelled.
short functionallesodergruppe_short(Widget widget);
// After a manipulation's closing update: asks whether to keep the result;
// No or Escape removes the records from *firstRecord on and cuts both
// files back to the marks. 0 kept after asking, -1 otherwise.
short functionfragebehalten_short(Widget widget, std::int32_t* firstRecord,
                                  std::int32_t* indexMark, std::int32_t* dataMark);
// "p" without a question when ask is 0; else "p", "n" or "" (Escape).
char* functionfragenachsolidpositiv_str(Widget widget, short ask);

// --- Point chains -----------------------------------------------------------

// -1 when the first and the last point of the point work range coincide.
short functioncheckkoorgeschlossen_short();
// -1 closed (or closed now), 0 open, 27 the question was left with Escape.
short functionkoorgeschlossen_short(Widget widget);
// Closes the chain with a copy of the last line to the first point.
void schliesseeineoffeneflaeche();
// Rotation sense of the line work range: 1, -1 or 0.
short proofsurfaceorientation();
// Reverses the chain when its sense is the one named by `wanted` ("p"/"n").
short correctsurface(const char* wanted);
// Reverses the order and direction of the lines of the work range.
void invertierepolyumlaufsinn();

// --- Boxes --------------------------------------------------------------------

// Appends the axis-parallel box between the two corners behind the current
// work range and makes it the range: points 1-4 the bottom corners (min x,
// min y), (max x, min y), (max x, max y), (min x, max y) at min z, points
// 5-8 the same at max z; lines the bottom ring, the top ring and the four
// uprights, each with the line type, pen and width given (the other line
// fields are left as they were). Nothing when the lists have no room.
void generatesolidbox4piclines(const float* minX, const float* minY, const float* minZ,
                               const float* maxX, const float* maxY, const float* maxZ,
                               const short* lineType, const short* pen, const short* width);
