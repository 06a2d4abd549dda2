// The writers that append converted entities to the display list: the
// bounding-box check every writer runs first, and the line writer. Each
// writer consumes the current work range of koor and linep and appends
// records behind the counters of talvosys and `displaylist`.
#include "display_list.h"
#include "drag_lines.h"
#include "surface_display.h"
#include "drawing_records.h"
#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "record_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

ElementOwnerRecord cadindexstapel{};

namespace {

constexpr float kModelLimit = 10000.0f;

ModelPoint placedPoint(int i) {
  ModelPoint p = workPoint(i);
  if (talvosys.nestingLevel > 0) transform(&p.x, &p.y, &p.z);
  return p;
}

// Pixel of a colour name; the last four names asked are kept, as the lines
// written one after the other mostly share their colours (a surface asks
// for its fill colour and the colours of its edges in turn).
std::uint32_t colorPixelOf(const char* name) {
  constexpr int kKept = 4;
  static char names[kKept][20] = {{'\x01'}, {'\x01'}, {'\x01'}, {'\x01'}};
  static std::uint32_t pixels[kKept] = {};
  static int next = 0;
  for (int i = 0; i < kKept; ++i)
    if (std::strncmp(names[i], name, sizeof names[i]) == 0) return pixels[i];
  qm_field::fillFixed(names[next], name);
  pixels[next] = fn_getcolor(std::string(name, strnlen(name, sizeof names[next])).c_str());
  const std::uint32_t pixel = pixels[next];
  next = (next + 1) % kKept;
  return pixel;
}

std::uint8_t entryLayer() {
  return talvosys.nestingLevel > 0 ? cadindexstapel.layer : cadindex.layer;
}

// Appends the model entry's attribute text to .sat; fills the entry's fields.
void appendAttribute(const char* writer) {
  picindex.attributeOffset = 0;
  picindex.attributeLength = 0;
  if (mother_apointer <= 0 || mother_alaenge <= 0) return;
  record_io::writeBytesAt(talvosys.satHandle, displaylist.attributeLength, mother_attribut,
                          mother_alaenge,
                          record_io::Stop{"tlv4disp-write-lines", writer, __LINE__});
  picindex.attributeOffset = displaylist.attributeLength;
  picindex.attributeLength = mother_alaenge;
  displaylist.attributeLength += mother_alaenge;
}

// The fields every entry of one writer call shares.
void fillCommonEntry(std::int32_t modelIndex, std::uint8_t displayKind) {
  picindex.drawOrder = cadindex.depth;
  picindex.sign = 1;
  picindex.displayKind = displayKind;
  picindex.applicationType = cadindex.applicationType;
  picindex.cutMarker = cadindex.openingMarker;
  picindex.planSymbol = convertingPlanSymbol() ? 1 : 0;
  picindex.openingCut = 0;
  if (talvosys.nestingLevel > 0) {
    picindex.geometryKind = cadindexstapel.geometryKind;
    picindex.flags = cadindexstapel.flags;
    picindex.layer = cadindexstapel.layer;
    picindex.modelIndex = static_cast<std::int32_t>(cadindexstapel.recordNumber);
  } else {
    picindex.geometryKind = cadindex.geometryKind;
    picindex.flags = cadindex.flags;
    picindex.layer = cadindex.layer;
    picindex.modelIndex = modelIndex;
  }
}

void appendEntry(std::int32_t record) {
  picindex.record = record;
  talvosys.displayEntryCount += 1;
  putpicindex(talvosys.displayEntryCount);
}

// Drag mode: the display list stays untouched and every work line with a
// line type becomes a drag line.
bool handedToDragLines() {
  if (modul_zielcdm == 0) return false;
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    const WorkLine& line = workLine(i);
    if (line.lineType == 0) continue;
    const ModelPoint a = placedPoint(line.startPoint);
    const ModelPoint b = placedPoint(line.endPoint);
    add2cdm(nullptr, a.x, a.y, a.z, b.x, b.y, b.z);
  }
  return true;
}

}  // namespace

std::uint8_t _UpdateBoundingbox(std::int32_t modelIndex, const char* name,
                                std::uint8_t* changed) {
  *changed = 0;
  if (zeichnung.layerVisible[entryLayer()] == 0) return 1;
  // Help lines are never refused and never widen the box.
  if (cadindex.applicationType == APPLICATION_HELP_LINE) return 1;
  for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i) {
    const ModelPoint p = placedPoint(i);
    if (!(std::fabs(p.x) <= kModelLimit && std::fabs(p.y) <= kModelLimit &&
          std::fabs(p.z) <= kModelLimit)) {
      const std::string reason = std::string(name) + ": Der Eintrag ist zu groß.";
      doautorepair(reason.c_str(), modelIndex);
      return 0;
    }
  }
  for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i) {
    const ModelPoint p = placedPoint(i);
    const float value[3] = {p.x, p.y, p.z};
    float* minimum[3] = {&picindexheader.minX, &picindexheader.minY, &picindexheader.minZ};
    float* maximum[3] = {&picindexheader.maxX, &picindexheader.maxY, &picindexheader.maxZ};
    for (int axis = 0; axis < 3; ++axis) {
      if (value[axis] < *minimum[axis]) *minimum[axis] = value[axis], *changed = 1;
      if (value[axis] > *maximum[axis]) *maximum[axis] = value[axis], *changed = 1;
    }
  }
  return 1;
}

namespace {

// How one writer fills the line records of its entries.
struct LineEntryStyle {
  const char* writer;          // in the repair reason of a zero-length line
  std::uint8_t displayKind;
  bool helpLineColor;          // help lines take the drawing's help-line colour
  bool textLine;               // "opaque", pen, width and line type 1
  std::int32_t textPosition;   // of every line; arcs: of the first chord only
  std::uint8_t endSymbol;
  bool arcDimension;           // first chord end symbol 6, last 10
};

// The text record pictext appended as record k; returns its position 1776 k.
std::int32_t appendTextRecord() {
  displaylist.textCount += 1;
  const std::int32_t position = static_cast<std::int32_t>(kTextRecordSize) * displaylist.textCount;
  puttextrecord(&position);
  return position;
}

// The colour, pen, width and line type of the line record picline in the
// writer's style (debug output: lines blue, text lines black).
void setLineLook(const LineEntryStyle& style, const WorkLine& line, bool helpLine, bool debug) {
  const char* color = style.textLine ? "opaque" : helpLine ? zeichnung.helpLineColor : line.color;
  if (debug && style.displayKind == DISPLAY_KIND_LINE) color = "blue";
  if (debug && style.textLine) color = "black";
  std::strncpy(picline.colorName, color, sizeof picline.colorName);
  picline.colorPixel = style.textLine && !debug ? 0 : colorPixelOf(picline.colorName);
  picline.opacity = 100;
  const bool plain = style.textLine || (debug && style.displayKind == DISPLAY_KIND_LINE);
  picline.pen = plain ? 1 : line.pen;
  picline.width = plain ? 1 : line.width;
  picline.lineType = plain ? 1 : line.lineType;
}

// One entry per work line with a line type, after the common fields.
void writeLineEntries(const LineEntryStyle& style, const char* name, std::int32_t modelIndex) {
  fillCommonEntry(modelIndex, style.displayKind);
  const bool helpLine = style.helpLineColor && cadindex.applicationType == APPLICATION_HELP_LINE;
  const bool debug = cadm.debug != 0;
  const int first = talvosys.lineRangeStart, last = talvosys.lineRangeEnd;
  for (int i = first; i <= last; ++i) {
    const WorkLine& line = workLine(i);
    if (line.lineType == 0) continue;
    const ModelPoint a = placedPoint(line.startPoint);
    const ModelPoint b = placedPoint(line.endPoint);
    if (debug && std::hypot(b.x - a.x, b.y - a.y, b.z - a.z) < 0.00001f) {
      doautorepair((std::string(name) + "," + style.writer + ": Linienlänge == 0").c_str(),
                   modelIndex);
      break;
    }
    picline = DisplayLineRecord{};
    setLineLook(style, line, helpLine, debug);
    picline.chordMarker = line.chordMarker;
    picline.endSymbol = style.endSymbol;
    picline.textPosition = style.textPosition;
    if (style.arcDimension) {
      picline.endSymbol = i == last ? 10 : i == first ? 6 : 0;
      picline.textPosition = i == first ? style.textPosition : 0;
    }
    picline.workLine = static_cast<std::int16_t>(i);
    picline.x1 = a.x, picline.y1 = a.y, picline.z1 = a.z;
    picline.x2 = b.x, picline.y2 = b.y, picline.z2 = b.z;
    displaylist.lineCount += 1;
    putpicline(displaylist.lineCount);
    appendEntry(displaylist.lineCount);
  }
}

}  // namespace

void writepiclines(Widget, const char* name, std::int32_t modelIndex) {
  if (handedToDragLines()) return;
  std::uint8_t changed = 0;
  if (_UpdateBoundingbox(modelIndex, name, &changed) == 0) return;
  appendAttribute("writepiclines");
  writeLineEntries({"writepiclines", DISPLAY_KIND_LINE, true, false, 0, 0, false}, name,
                   modelIndex);
  if (changed != 0) putpicindexheader();
}

void writepicarcs(Widget, std::int32_t modelIndex, std::uint8_t withText) {
  if (handedToDragLines()) return;
  // The attribute text goes first: a refused arc leaves it without an entry.
  appendAttribute("writepicarcs");
  std::uint8_t changed = 0;
  if (_UpdateBoundingbox(modelIndex, "writepicarcs", &changed) == 0) return;
  const std::int32_t position = withText != 0 ? appendTextRecord() : 0;
  const bool dimension = cadindex.applicationType == APPLICATION_DIMENSION;
  writeLineEntries({"writepicarcs", DISPLAY_KIND_ARC_CHORD, true, false, position, 0, dimension},
                   "writepicarcs", modelIndex);
  if (changed != 0) putpicindexheader();
}

void writepictext(Widget, const char* name, std::int32_t modelIndex) {
  if (handedToDragLines()) return;
  std::uint8_t changed = 0;
  if (_UpdateBoundingbox(modelIndex, name, &changed) == 0) return;
  pictext.textColorPixel = colorPixelOf(pictext.textColorName);
  pictext.outlineColorPixel = colorPixelOf(pictext.outlineColorName);
  const std::int32_t position = appendTextRecord();
  appendAttribute("writepictext");
  if (cadm.debug != 0) {
    char text[1400];
    std::snprintf(text, sizeof text, "Textinhalt:%.*s, Linienanzahl:%d",
                  static_cast<int>(strnlen(pictext.text1, sizeof pictext.text1)), pictext.text1,
                  talvosys.lineRangeEnd - talvosys.lineRangeStart + 1);
    ctrace(0, text);
  }
  writeLineEntries({"writepictext", DISPLAY_KIND_TEXT, false, true, position, 0, false}, name,
                   modelIndex);
  if (changed != 0) putpicindexheader();
}

void writepicdims(Widget, std::int32_t modelIndex) {
  if (handedToDragLines()) return;
  std::uint8_t changed = 0;
  if (_UpdateBoundingbox(modelIndex, "writepicdims", &changed) == 0) return;
  const std::int32_t position = appendTextRecord();
  appendAttribute("writepicdims");
  const std::uint8_t symbol = zeichnung.Dimension_3D != 0 ? 2 : zeichnung.Dimension_EndSymbol;
  writeLineEntries({"writepicdims", DISPLAY_KIND_DIMENSION, false, false, position, symbol, false},
                   "writepicdims", modelIndex);
  if (changed != 0) putpicindexheader();
}

namespace {

// Unit normal of the work outline by Newell's sums (right-hand rule) into
// picsurf's plane; d from the first point. False for a degenerate outline.
bool surfacePlaneOfWorkLines() {
  double nx = 0, ny = 0, nz = 0;
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    const WorkLine& line = workLine(i);
    const ModelPoint a = placedPoint(line.startPoint);
    const ModelPoint b = placedPoint(line.endPoint);
    nx += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
    ny += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
    nz += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
  }
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(length > 0)) return false;
  picsurf.a = nx / length, picsurf.b = ny / length, picsurf.c = nz / length;
  const WorkLine& first = workLine(talvosys.lineRangeStart);
  const ModelPoint p = placedPoint(first.startPoint);
  picsurf.d = -(picsurf.a * p.x + picsurf.b * p.y + picsurf.c * p.z);
  return true;
}

// Appends one edge point to picsurf (cut at the edge array's end).
void appendSurfacePoint(const ModelPoint& p, const WorkLine& style, bool bridge) {
  const std::uint32_t room =
      static_cast<std::uint32_t>(picsurf.edges_ad.upper[1] - picsurf.edges_ad.lower[1] + 1);
  if (picsurf.edgeCount >= room) return;
  DisplaySurfaceEdge& edge = picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(picsurf.edgeCount))];
  edge = DisplaySurfaceEdge{};
  std::strncpy(edge.colorName, style.color, sizeof edge.colorName);
  edge.colorPixel = colorPixelOf(edge.colorName);
  edge.pen = style.pen;
  edge.width = style.width;
  edge.lineType = style.lineType;
  edge.x = p.x, edge.y = p.y, edge.z = p.z;
  edge.notDrawn = bridge || style.pen == 0 || style.width == 0 || style.lineType == 0 ? 1 : 0;
  picsurf.edgeCount += 1;
}

}  // namespace

void writepicsurfs(Widget widget, std::int32_t modelIndex, const char* sign) {
  if (handedToDragLines()) return;
  if (talvosys.lineRangeEnd < talvosys.lineRangeStart || talvosys.lineRangeStart < 1) return;
  std::uint8_t changed = 0;
  if (_UpdateBoundingbox(modelIndex, "writepicsurfs", &changed) == 0) return;
  picsurf.textPosition = 0;
  if (picsurf.parameters != nullptr) {
    picsurf.parameters->Hatch_AutoMode = 0;
    if (mother_alaenge > 0) {
      // The hatch of the surface from its attribute text (the rest of the
      // block keeps the previous surface's values otherwise).
      std::string attribute(mother_attribut, std::min<std::size_t>(static_cast<std::size_t>(mother_alaenge),
                                                                    sizeof mother_attribut));
      attribute = attribute.c_str();
      qmCAD_GetHatchParameterFromAttribut(widget, attribute.c_str(), &picsurf.parameters);
    }
  }
  const WorkLine& first = workLine(talvosys.lineRangeStart);
  std::strncpy(picsurf.fillColorName, first.secondColor, sizeof picsurf.fillColorName);
  picsurf.fillColorPixel = colorPixelOf(picsurf.fillColorName);
  picsurf.opacity = first.opacity;
  picsurf.a = picsurf.b = picsurf.c = picsurf.d = 0;
  if (!surfacePlaneOfWorkLines()) return;
  picsurf.edgeCount = 0;
  bool broken = false;
  ModelPoint firstBreak{};
  const int from = talvosys.lineRangeStart, to = talvosys.lineRangeEnd;
  for (int i = from; i <= to; ++i) {
    const WorkLine& line = workLine(i);
    const ModelPoint start = placedPoint(line.startPoint);
    if (i > from) {
      const WorkLine& previous = workLine(i - 1);
      const ModelPoint end = placedPoint(previous.endPoint);
      const bool joined = functionequal_short(&start.x, &end.x) != 0 &&
                          functionequal_short(&start.y, &end.y) != 0 &&
                          functionequal_short(&start.z, &end.z) != 0;
      if (!joined) {
        appendSurfacePoint(end, line, true);
        if (broken) appendSurfacePoint(firstBreak, line, true);
        else firstBreak = end, broken = true;
      }
    }
    appendSurfacePoint(start, line, false);
    if (i == to && broken) appendSurfacePoint(placedPoint(line.endPoint), line, true);
  }
  if (picsurf.edgeCount == 0) return;
  appendAttribute("writepicsurfs");
  fillCommonEntry(modelIndex, DISPLAY_KIND_SURFACE);
  if (sign != nullptr && sign[0] == 'n') {
    picindex.sign = 0;
    // The void of a wall opening is the cut in its wall: it keeps its place
    // behind the wall in the display order, as placing draws it.
    picindex.openingCut = convertingOpeningContents() ? 1 : 0;
  }
  displaylist.surfaceCount += 1;
  putpicsurf(displaylist.surfaceCount);
  appendEntry(displaylist.surfaceCount);
  if (changed != 0) putpicindexheader();
}
