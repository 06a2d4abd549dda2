// Picking entities: the nearest drawn segment to the pick pixel from the
// pick records of the active window, the filters on geometry kind and
// application type, the confirmed picks of lines, arcs, surfaces and wall
// axes, and the highlighting of a candidate.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// The nearest available pick record within the pick radius: 1 with its
// number in *record (the record is then marked passed over), 0 when none is
// left (*state then 1). *state 1 starts a new search (marks cleared, help
// lines marked unless included), 3 continues it.
short searchline(std::int32_t* record, std::int16_t x, std::int16_t y, std::int16_t* state,
                 std::uint8_t helpLines);
// 1 when the value passes the filter ("1,3,9", "!5", "1,!5"; "" and "0"
// accept everything), else 0.
short isCorrectEntity(const char* filter, short value);
// Bit 7 of a flags byte: 1 when selected.
short IsGrouped(std::uint8_t flags);
// Always 1.
short proof4Geom();
short proof4Appl();
// 1 when (x1, y1) is at least as far from (x, y) as (x2, y2), else 2.
short functionshortestdistance_short(const float* x, const float* y, const float* x1,
                                     const float* y1, const float* x2, const float* y2);

// --- Picking with confirmation ------------------------------------------------
// The remoteindicate functions search from the pick pixel of talvosys (the
// cursor arguments are not used), offer each candidate highlighted with the
// question "Richtig?" (Shift or confirm 0 takes the nearest), and go on to
// the next nearest on "Nein"; Escape ends the pick. Afterwards the current
// display entry, cadindex and tempscrn.entry describe the picked entry.

// -1 with the picked entity's index number in *index; 0 when nothing (more)
// passes the filters, the user cancelled or its index record cannot be read.
short remoteindicateentity_short(Widget widget, std::int32_t* index, float x, float y, float z,
                                 const char* geometryFilter, const char* applicationFilter,
                                 short confirm);
// 1 with the nearest usable entity's index number, geometry kind and
// application type, no question and no message; 0 when there is none.
short remoteindicateentity4info_short(Widget widget, std::int32_t* index, float x, float y,
                                      float z, std::uint16_t* geometryKind,
                                      std::uint16_t* applicationType);
// -1 with the model ends of the picked line or surface edge, the index
// number, geometry kind and application type; 0 otherwise. Help lines are
// offered only when asked for.
short remoteindicateline(Widget widget, std::int32_t* index, float x, float y, float z, float* x1,
                         float* y1, float* z1, float* x2, float* y2, float* z2,
                         short* geometryKind, short* applicationType, short helpLines);
// -1 with an arc's centre, the third row of its placement (the negated
// plane normal), the plane constant and the radius; 0 otherwise.
short remoteindicatearc(Widget widget, float x, float y, float z, float* centerX, float* centerY,
                        float* centerZ, double* nx, double* ny, double* nz, double* d,
                        float* radius, short confirm);
// remoteindicateentity_short on surfaces.
short remoteindicatesurf(Widget widget, std::int32_t* index, float x, float y, float z,
                         short confirm);
// -1 with the ends of a wall axis and its two widths ("ww="); 0 when nothing
// was picked, or after an error message for an unreadable axis or one
// without widths.
short remoteindicateaxialline(Widget widget, std::int32_t* index, float x, float y, float z,
                              float* x1, float* y1, float* z1, float* x2, float* y2, float* z2,
                              float* width1, float* width2, short confirm);

// The crossing of the vector (x1, y1)-(x2, y2) with line A or B into the
// output. Mode 1: with A, or with the perpendicular to A through the point
// chosen by kind (1 start of A, 2 end of A, 0 end of the vector) when the
// vector runs parallel to A. Other modes: with the line the vector is not
// parallel to; when it meets both, the crossing with A if that lies at
// least as far from the vector's end as the one with B, else with B; the
// vector's end when it runs parallel to both (0). The result of the
// deciding crossing (-1, or 0 for parallel lines).
short selectvektorschnittpunkt(short mode, short kind, const float* x1, const float* y1,
                               const float* x2, const float* y2, const float* ax1,
                               const float* ay1, const float* ax2, const float* ay2,
                               const float* bx1, const float* by1, const float* bx2,
                               const float* by2, float* outX, float* outY);

// --- Highlighting ---------------------------------------------------------------
// Drawn into the visible buffer; switching off shows the drawing plane
// again, which brings back the picture without the highlight.

// The current display line of the current entry: erased first when asked, then in mode 3 (on and
// selected), 1 (on, or off and selected) or 0.
void _hilitepicline(Widget widget, short on, short eraseFirst);
// The current display line (currentLineRecord).
void hiliteline(Widget widget, short on);
// Every display entry of the entity of display entry `entry`.
void hiliteentity(std::int32_t entry, short on);
