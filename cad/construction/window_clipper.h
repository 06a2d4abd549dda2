// The clipper of segments against the active window's clip edges, shared by
// the float clipper of the work lists and the pixel clipper of the display.
#pragma once

// Clips the segment in place to the clip edges of the active window, using
// their free coordinates as scratch: -1 visible, 0 nothing visible. With
// wholePixels the crossing that replaces an outer end is chosen by the
// crossings' coordinates truncated to whole pixels.
short clipToWindowEdges(float* x1, float* y1, float* x2, float* y2, bool wholePixels);
