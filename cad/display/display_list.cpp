// The display list: conversion of the drawing's index records into display
// entries, the rebuild, the undo-aware incremental update, the display
// order, and the redraw of all entries (interruptible by a button drag) or
// of one model entry. Drawing never changes the drawing: defective entries
// are reported and skipped.
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "geometry.h"
#include "surface_writers.h"
#include "view_geometry.h"

#include "qm_attrib.h"
#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_widgets.h"
#include "qm_window_layout.h"
#include "record_io.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Converts the drawing's index records into display entries through a converter chosen by geometry
// and application type, sorts the entry file by a draw key and draws the entries into one or all
// windows. A rebuild resets counters and extents, converts, sorts and redraws; the mark, draw and
// undo modes append entries or take them back without a rebuild. The steps hand data on through
// globals: cadindex for the drawing record, picindex, picline, picsurf and pictext for the display
// entry, tempscrn for the pick record. Each therefore relies on what was read just before it.
char mother_attribut[1279];
std::int32_t mother_apointer = 0;
std::int16_t mother_alaenge = 0;

namespace {

constexpr const char* kFuncsSource = "tlv4disp-funcs";

// The undo mark of qmCAD_SyncEntry2Model.
struct UndoMark {
  bool set = false;           // mode 1 ran since the last rebuild, undo or drop
  std::int16_t valid = 0;     // -1 once mode 3 added entries
  // First free index record when the mark was set. It stays put, while convertFrom starts at the
  // same value and moves on with each draw.
  std::int32_t nextRecord = 0;
  std::int32_t convertFrom = 0;  // first record mode 3 has not converted yet
  std::int32_t entryCount = 0;
  std::int32_t pickCount = 0;
  // Lengths of the target index and data files at the mark, handed to the clip functions on undo.
  std::int32_t indexLength = 0;
  std::int32_t dataLength = 0;
};
UndoMark mark;

Widget displayWidget = nullptr;

// The argument wins, then the widget set through qmCAD_SetDisplayWidget, then the drawing area, so
// callers may pass null.
Widget drawingWidget(Widget widget) {
  if (widget != nullptr) return widget;
  return displayWidget != nullptr ? displayWidget : qmWidget_DrawingArea;
}

WindowRecord& listWindowAt(int n) { return fenster[dim1(&fenster_ad, n)]; }
WindowRecord& listWindow() { return listWindowAt(zeichnung.currentWindow); }

// Any nonzero value counts as shown: layersetall stores the layer's own number, so layer 7 holds 7
// when switched on, not 1.
bool layerShown(std::uint8_t layer) { return zeichnung.layerVisible[layer] != 0; }

// Visits the current window (single-window mode) or every window 1..count
// made current, restoring the current window afterwards.
template <typename Visit>
void forEachWindow(Visit visit) {
  if (talvosys.singleWindow != 0) {
    visit();
    return;
  }
  const short current = zeichnung.currentWindow;
  for (short w = 1; w <= zeichnung.windowCount; ++w) {
    zeichnung.currentWindow = w;
    visit();
  }
  zeichnung.currentWindow = current;
}

void emptyWorkLists() {
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
}

// The hide before a redraw hands back the band's cursor point, which the
// show after it takes again; the anchor is left alone.
std::array<float, 3> redrawBandCursor{};

// Called with 3 before a redraw and 4 after it. Both calls pass the same buffer, so nothing else
// may write to it in between.
void hideRubberBand(short mode) {
  xorline(mode, &redrawBandCursor[0], &redrawBandCursor[1], &redrawBandCursor[2]);
}

// The format must take exactly one int; the finished reason is cut at 119 characters.
void autorepairFormat(const char* format, int value, std::int32_t record) {
  char reason[120];
  std::snprintf(reason, sizeof reason, format, value);
  doautorepair(reason, record);
}

using DisplayConverter = void (*)(Widget, const std::int32_t*, const std::uint8_t*);

// A converter by application type; a null converter shows nothing.
struct ConverterRow {
  std::uint8_t applicationType;
  DisplayConverter convert;
};

void convertText(Widget widget, const std::int32_t* record, const std::uint8_t* flags) {
  displaytext(widget, *record, flags);
}

// Lines; type 0 shows as a normal line, its record left as it is.
constexpr ConverterRow kLineConverters[] = {
    {0, displayline},      {1, displayline}, {17, displayline}, {19, displayline},
    {2, displaywall},      {3, nullptr},     {5, displayhelpline}, {6, displaydims},
    {7, convertText},
};

// Surfaces; those of solids and walls show through their owner.
constexpr ConverterRow kSurfaceConverters[] = {
    {1, nullptr},  {3, nullptr},  {21, nullptr}, {22, nullptr},
    {31, nullptr}, {32, nullptr}, {41, nullptr}, {6, displayopensurface},
    {8, displayopensurface}, {9, displayopensurface}, {16, displayopensurface},
    {10, displaynormalsurface}, {15, displayreferencesurface},
    {18, displayscalelimitersurface},
};

// Runs the converter of the type; false when the table has no row for it.
template <std::size_t N>
bool convertByType(const ConverterRow (&table)[N], Widget widget, std::int32_t record,
                   std::uint8_t flags, std::uint8_t type) {
  for (const ConverterRow& row : table) {
    if (row.applicationType != type) continue;
    // A row with a null converter still ends in true. A line of type 3 is thus passed over
    // silently, while type 4, which has no row, makes the caller report the record.
    if (row.convert != nullptr) row.convert(widget, &record, &flags);
    return true;
  }
  return false;
}

void displayByLineType(Widget widget, std::int32_t record, std::uint8_t flags, std::uint8_t type) {
  // Changes the record in memory only, for the converter to see. The table is still searched with
  // the old value 0, which has its own row.
  if (type == 0) cadindex.applicationType = APPLICATION_NORMAL;
  if (!convertByType(kLineConverters, widget, record, flags, type))
    doautorepair("Unbekannter Linientyp", record);
}

void displayBySurfaceType(Widget widget, std::int32_t record, std::uint8_t flags, std::uint8_t type) {
  if (!convertByType(kSurfaceConverters, widget, record, flags, type))
    autorepairFormat("Unbekannte Fläche (Applikation:%d)", type, record);
}

// Display order key of one entry's bytes. Negative surfaces come first,
// except the cut of a wall opening, which stays with its opening behind the
// wall it cuts.
unsigned orderKey(const std::uint8_t* entry) {
  DisplayIndexRecord e{};
  decodeRecord(std::span<const std::uint8_t>(entry, kDisplayIndexRecordSize), e);
  const unsigned positive = e.sign != 0 || e.openingCut != 0 ? 1u : 0u;
  unsigned key = e.drawOrder + 512u * positive;
  // The sort is ascending, so higher keys are drawn later. With drawOrder 20 a negative surface
  // gets 20 and a positive entry 532; while hidden layers are drawn passive, the same two on a
  // shown layer get 532 and 1044.
  if (zeichnung.hiddenLayersPassive != 0 && layerShown(e.layer)) key += 512u;
  return key;
}

// Background of the current window: depth range of the box, then clear.
void clearwindowbackground() {
  const WindowRecord& w = listWindow();
  // Depth range kept when the drawing has no extent yet.
  int nearest = -50000, farthest = 50000;
  const DisplayListHeader& h = picindexheader;
  if (functionhatzeichnungschongrenzen_short() != 0) {
    float low = 10000.0f, high = -10000.0f;
    // Bits 0, 1 and 2 of the corner number choose the maximum or minimum of x, y and z: corner 5,
    // binary 101, is maxX, minY, maxZ.
    for (int corner = 0; corner < 8; ++corner) {
      float x = (corner & 1) ? h.maxX : h.minX;
      float y = (corner & 2) ? h.maxY : h.minY;
      float z = (corner & 4) ? h.maxZ : h.minZ;
      // A corner that cannot be projected has no usable depth and must not widen the range.
      if (functiontransformpoint2bildebene_short(&x, &y, &z) == 0) continue;
      low = std::min(low, z);
      high = std::max(high, z);
    }
    nearest = static_cast<int>(w.scale * low);
    farthest = static_cast<int>(w.scale * high);
  }
  glSetViewPort(nearest, farthest);
  glClearCanvas();
}

// Polls without waiting. XCheckWindowEvent takes the motion event it finds off the queue, so that
// one event is consumed here and not seen by the normal event handling. Without a display or
// window no drag is reported.
bool dragPending() {
  if (cadmain_display == nullptr || cadmain_window == 0) return false;
  XEvent event;
  return XCheckWindowEvent(cadmain_display, cadmain_window,
                           Button1MotionMask | Button2MotionMask | Button3MotionMask,
                           &event) != 0;
}

// True when the current line, transformed, has a direction in the view plane.
bool hasViewDirection() {
  // A copy, because transform writes through its arguments and picline must keep its model
  // coordinates for the drawing that follows.
  float p[6] = {picline.x1, picline.y1, picline.z1, picline.x2, picline.y2, picline.z2};
  transform(&p[0], &p[1], &p[2]);
  transform(&p[3], &p[4], &p[5]);
  float ux = 0, uy = 0, length = 0;
  // A line seen end-on shrinks to almost a point, and a text along it would have no usable angle;
  // anything shorter than 0.00001 is refused.
  return functionvektorparameter2d_short(&p[0], &p[1], &p[3], &p[4], &ux, &uy, &length) != 0 &&
         length >= 0.00001f;
}

// A text or dimension segment shows only when it has a direction in the
// view and, when zoomed, survives projection and clipping.
bool textSegmentVisible() {
  if (zeichnung.textParameters == nullptr || zeichnung.textParameters->Flag_UseText == 0)
    return false;
  if (!hasViewDirection()) return false;
  const WindowRecord& w = listWindow();
  if (w.dimensionsShown == 0) return false;
  if (w.zoomDepth > 0) {
    float q[6] = {picline.x1, picline.y1, picline.z1, picline.x2, picline.y2, picline.z2};
    if (functiontransformline2bildebene_short(&q[0], &q[1], &q[2], &q[3], &q[4], &q[5]) == 0)
      return false;
    std::int32_t x1, y1, x2, y2;
    functionmodel2screen_short(&q[0], &q[1], &x1, &y1);
    functionmodel2screen_short(&q[3], &q[4], &x2, &y2);
    if (qmCAD_ClipLine2Screen(&x1, &y1, &x2, &y2) == 0) return false;
  }
  return true;
}

void drawText(Widget widget, int which, short mode) {
  char* text = which == 1 ? pictext.text1 : pictext.text2;
  const std::size_t size = which == 1 ? sizeof pictext.text1 : sizeof pictext.text2;
  if (which == 1) {
    // The layout reads UTF-8 (and older texts' bytes) with the escapes decoded.
    std::string converted(text, strnlen(text, size));
    // Works on a copy and only for the first text; the result goes back into pictext, so the
    // record in memory differs from the one in the file afterwards.
    convertfromascii(converted.data());
    qm_field::fillFixed(pictext.text1, converted.c_str());
  }
  // Measured after the conversion, which may have changed the length; text still points at the
  // field. The bound matters because a completely filled field need not end in a zero.
  const std::size_t length = strnlen(text, size);
  (which == 1 ? pictext.text1Length : pictext.text2Length) = static_cast<std::int16_t>(length);
  if (length == 0) return;
  // Gives the layout and drawing functions a terminated buffer of their own, which the field
  // itself cannot promise.
  std::string copy(text, length);
  const float* position = which == 1 ? pictext.text1Position : pictext.text2Position;
  float sx = 0, sy = 0, cosine = 1, sine = 0, textSize = 0, glyphScale = 0;
  if (CalculateTextPosition(copy.data(), position[0], position[1], position[2], &sx, &sy, &cosine,
                            &sine, &textSize, &glyphScale) == 0)
    return;
  qmCAD_DrawText(widget, sx, sy, copy.data(), cosine, sine, glyphScale, 0, nullptr, nullptr, mode);
}

// The two extension lines of a dimension in the views (texts-in-views on,
// a text record of a later generation, an extension point set).
void drawExtensionLines(Widget widget, short mode) {
  if (zeichnung.Dimension_3D == 0 || pictext.kind <= 1 || mode == kDrawTextsOnly) return;
  const float* r1 = pictext.reference1;
  const float* r2 = pictext.reference2;
  if (r1[0] + r1[1] + r1[2] == 0.0f && r2[0] + r2[1] + r2[2] == 0.0f) return;
  // The caller draws the dimension line from picline after this function, so its ends, pen, colour
  // and symbol must be put back unchanged.
  const DisplayLineRecord line = picline;
  picline.pen = 255, picline.width = 1, picline.lineType = 1, picline.endSymbol = 0;
  picline.colorPixel = zeichnung.layerForegroundPixel;
  picline.x2 = r1[0], picline.y2 = r1[1], picline.z2 = r1[2];
  qmCAD_DrawLine(widget, mode, 0, 1);
  // The second line starts at the far end of the dimension line. That end comes from the saved
  // copy, since picline.x2 to z2 already hold the first reference point.
  picline.x1 = line.x2, picline.y1 = line.y2, picline.z1 = line.z2;
  picline.x2 = r2[0], picline.y2 = r2[1], picline.z2 = r2[2];
  qmCAD_DrawLine(widget, mode, 0, 1);
  picline = line;
}

// A light source: its segment in window pixels, colour, cone angle and
// intensity from the entry's attribute text, handed to the light set-up.
void defineLightSource(Widget widget) {
  const DisplayLineRecord line = picline;
  const WindowRecord& w = listWindow();
  float p[6] = {picline.x1, picline.y1, picline.z1, picline.x2, picline.y2, picline.z2};
  // The plan view uses the model coordinates as they are; other views turn the segment into the
  // view first.
  if (w.viewNumber != kViewPlan) {
    transform(&p[0], &p[1], &p[2]);
    transform(&p[3], &p[4], &p[5]);
  }
  const bool visible =
      w.perspective == 0 || function3dclipping_short(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) != 0;
  if (visible && picindex.attributeLength > 0) {
    std::array<char, 1280> text{};
    // At most 1279 bytes are read, so the last element of the zeroed array remains as terminator.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(picindex.attributeLength),
                                                     text.size() - 1);
    record_io::seek(talvosys.satHandle, picindex.attributeOffset,
                    record_io::Stop{"tlv4disp", "showpicindex", __LINE__});
    if (!record_io::readBytes(talvosys.satHandle, text.data(), static_cast<long>(length)))
      text[0] = '\0';
    std::array<char, 1280> colour{}, angle{}, intensity{};
    // All three values are needed; if one is missing from the attribute text, no light source is
    // defined.
    if (qmCAD_GetAtrib1V(text.data(), "ligc=", colour.data()) != 0 &&
        qmCAD_GetAtrib1V(text.data(), "liga=", angle.data()) != 0 &&
        qmCAD_GetAtrib1V(text.data(), "ligi=", intensity.data()) != 0) {
      // Starts from the shared segment, so that fields not set below keep the values found there.
      ScreenSegment segment = *toclip;
      segment.x1 = static_cast<std::int32_t>(w.offsetX + w.scale * p[0]);
      segment.y1 = static_cast<std::int32_t>(w.offsetY + w.scale * p[1]);
      segment.z1 = static_cast<std::int32_t>(w.scale * p[2]);
      segment.x2 = static_cast<std::int32_t>(w.offsetX + w.scale * p[3]);
      segment.y2 = static_cast<std::int32_t>(w.offsetY + w.scale * p[4]);
      segment.z2 = static_cast<std::int32_t>(w.scale * p[5]);
      glLightSource(widget, &segment, colour.data(),
                    static_cast<std::int16_t>(std::strtol(angle.data(), nullptr, 10)),
                    static_cast<std::int16_t>(std::strtol(intensity.data(), nullptr, 10)));
    }
  }
  picline = line;
}

// The line entry of picindex whose line record picline holds.
std::uint8_t drawLineEntry(Widget widget, short mode) {
  // Has to come before the switch: the symbol size and the drawText calls take their values from
  // pictext.
  if (picline.textPosition > 0) gettextrecord(&picline.textPosition);
  const float symbolSize = static_cast<float>(pictext.scaleFactor) * pictext.height;
  switch (picindex.applicationType) {
    case APPLICATION_TEXT: {
      if (!textSegmentVisible()) return 0;
      std::uint8_t drawn;
      if (cadm.debug != 0) {
        drawn = qmCAD_DrawLine(widget, mode, 1, 1);
      } else {
        picline.symbolSize = symbolSize;
        drawn = qmCAD_DrawLine(widget, mode, 1, 0);
      }
      if (picline.textPosition > 0) drawText(widget, 1, mode);
      return drawn;
    }
    case APPLICATION_DIMENSION: {
      if (!textSegmentVisible()) return 0;
      if (picline.textPosition > 0) {
        drawText(widget, 1, mode);
        drawText(widget, 2, mode);
        if (picindex.displayKind == DISPLAY_KIND_DIMENSION) drawExtensionLines(widget, mode);
      }
      picline.symbolSize = symbolSize;
      return qmCAD_DrawLine(widget, mode, 1, 1);
    }
    case APPLICATION_CAMERA_POINT: {
      if (!hasViewDirection()) return 0;
      picline.endSymbol = 4;
      picline.symbolSize = 100.0f * zeichnung.Dimension_Size;
      return qmCAD_DrawLine(widget, mode, 1, 1);
    }
    case APPLICATION_LIGHT_SOURCE: {
      picline.endSymbol = 4;
      picline.symbolSize = 100.0f * zeichnung.Dimension_Size;
      const std::uint8_t drawn = qmCAD_DrawLine(widget, mode, 1, 1);
      defineLightSource(widget);
      return drawn;
    }
    default:
      // Kinds without text have nothing to contribute when only texts are drawn; the text and
      // dimension cases above still run in that mode.
      if (mode == kDrawTextsOnly) return 0;
      picline.symbolSize = symbolSize;
      return qmCAD_DrawLine(widget, mode, 1, 1);
  }
}

// Prepares tempscrn, from which appendPickRecord encodes the pick records. It must run before the
// entry is drawn, and before showentity adjusts the application value, which it overwrites.
void putEntryIntoPick(std::int32_t n) {
  tempscrn.entry = n;
  tempscrn.application = picindex.applicationType;
}

// The walk of showentity and qmCAD_RemoveFromDisplayList over the run of
// entries of one model entry.
template <typename Each>
void forEntriesOf(std::int32_t modelIndex, Each each) {
  pushpoptalvosystem(0);
  bool found = false;
  walkDisplayList({.growing = true}, [&](const DisplayEntry& entry) {
    // Takes one consecutive run and then stops, sparing the rest of the list: for model index 7
    // and entries of 4, 7, 7, 9 the two entries of 7 are handled and the walk ends at 9.
    if (entry.index.modelIndex != modelIndex) return found ? WalkStep::Stop : WalkStep::Next;
    found = true;
    each(entry.number);
    return WalkStep::Next;
  });
  qmGL_ShowDrawingPlane(false);
  // Counterpart of the call with 0 above. The two must stay paired, so no return may be added
  // between them.
  pushpoptalvosystem(1);
}

// The model box of what was erased from the screen since the last redraw
// around it: erasing paints the background over the pixels it shares with
// the entries beside it (the joints of walls, crossing lines).
struct ModelBox {
  // Starts inverted, low above high, so that the first point added sets both limits and an
  // untouched box can be told from a box of one point.
  std::array<float, 3> low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};

  // Looking at x is enough, because add moves all three axes together.
  bool empty() const { return low[0] > high[0]; }
  void add(float x, float y, float z) {
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], p[i]), high[i] = std::max(high[i], p[i]);
  }
  // Whether `other`, grown by `margin`, meets the box in the axes up to `axes`.
  bool meets(const ModelBox& other, float margin, int axes) const {
    // The boxes miss each other once they are apart on a single axis. With low x 100 and margin 2,
    // a box ending at 97 misses (99 is below 100), while one ending at 98 just meets. Passing 2
    // for axes leaves the height out.
    for (int i = 0; i < axes; ++i)
      if (other.high[i] + margin < low[i] || other.low[i] - margin > high[i]) return false;
    return true;
  }
};
ModelBox erasedRegion;

// The box of the entry in picindex whose line or surface record is held.
ModelBox heldEntryBox() {
  ModelBox box;
  if (picindex.displayKind == DISPLAY_KIND_SURFACE) {
    const auto room = static_cast<std::uint32_t>(picsurf.edges_ad.upper[1] - picsurf.edges_ad.lower[1] + 1);
    // The count is cut to the capacity of the edge array, so a larger number in the record cannot
    // lead past its end. A surface without an array yields an empty box.
    const std::uint32_t count = picsurf.edges != nullptr ? std::min(picsurf.edgeCount, room) : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const DisplaySurfaceEdge& e = picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(i))];
      box.add(e.x, e.y, e.z);
    }
  } else {
    box.add(picline.x1, picline.y1, picline.z1);
    box.add(picline.x2, picline.y2, picline.z2);
  }
  return box;
}

// The entry's box, its record read; an empty box for kinds without one.
ModelBox entryBox() {
  // Overwrites picline or picsurf with the entry's record, unlike heldEntryBox, which expects the
  // caller to have it loaded.
  switch (picindex.displayKind) {
    case DISPLAY_KIND_LINE:
    case DISPLAY_KIND_TEXT:
    case DISPLAY_KIND_DIMENSION:
    case DISPLAY_KIND_ARC_CHORD:
      getpicline(&picindex.record);
      return heldEntryBox();
    case DISPLAY_KIND_SURFACE:
      getpicsurf(&picindex.record);
      return heldEntryBox();
    default:
      return ModelBox{};
  }
}

}  // namespace

void qmCAD_SetDisplayWidget(Widget widget) { displayWidget = widget; }

// At nesting level 0 an entry goes by its own layer; inside a nested element the layer of the
// element decides, which PutEntity2Model takes from cadindexstapel.
short functiongetelementdetaillayer_short(short, std::uint8_t entryLayer,
                                          std::uint8_t elementLayer) {
  return talvosys.nestingLevel == 0 ? entryLayer : elementLayer;
}

// Converts one drawing record. A record that cannot be read is passed over, and so is one on a
// hidden layer, unless hidden layers are shown passive: then it is converted all the same and left
// to the drawing to show differently.
void PutEntity2Model(Widget widget, const std::int32_t* record) {
  long n = *record;
  if (functionreadindex_short(&n) == 0) return;
  const std::uint8_t layer = static_cast<std::uint8_t>(
      functiongetelementdetaillayer_short(talvosys.matrixLevel, cadindex.layer, cadindexstapel.layer));
  if (!layerShown(layer) && zeichnung.hiddenLayersPassive == 0) return;
  emptyWorkLists();
  // Flags and type are taken out of cadindex before the dispatch, because a converter that reads
  // further records replaces its contents.
  const std::uint8_t flags = cadindex.flags;
  const std::uint8_t type = cadindex.applicationType;
  if (cadm.debug != 0)
    std::printf("[de] rec:%ld geom:%d appl:%d ftell:%ld\n", n, cadindex.geometryKind, type,
                vdisk_ftell(talvosys.indexHandle));
  readattribut();
  // Keeps the attribute text of the model entry, with its offset and length, apart from attribut
  // and cadindex, so it outlasts further reads into those two during the conversion.
  std::memcpy(mother_attribut, attribut, sizeof mother_attribut);
  mother_apointer = cadindex.attributeOffset;
  mother_alaenge = static_cast<std::int16_t>(cadindex.attributeLength);
  const std::int32_t number = *record;
  // Must remain a named object: its lifetime has to span the whole dispatch below, and a temporary
  // would end at the semicolon.
  const PlanSymbolScope symbol(cadindex.geometryKind);
  switch (cadindex.geometryKind) {
    case GEOMETRY_LINE:
      displayByLineType(widget, number, flags, type);
      break;
    case GEOMETRY_SURFACE:
      displayBySurfaceType(widget, number, flags, type);
      break;
    case GEOMETRY_SOLID: {
      // The converter takes non-const pointers. Handing it copies keeps the loop counter of
      // Model2DisplayList, which stands behind record, out of its reach.
      std::int32_t r = number;
      std::uint8_t f = flags, t = type;
      displaysolid(widget, &r, &f, &t);
      break;
    }
    case GEOMETRY_ELEMENT: {
      std::int32_t r = number;
      displayelement(widget, &r);
      break;
    }
    case GEOMETRY_ARC: {
      std::int32_t r = number;
      displayarc(widget, &r);
      break;
    }
    case GEOMETRY_SYMBOL_HATCH: {
      std::int32_t r = number;
      std::uint8_t f = flags;
      displaysymbolhatch(widget, &r, &f);
      break;
    }
    case GEOMETRY_COMPLEX_SOLID: {
      std::int32_t r = number;
      std::uint8_t f = flags, t = type;
      displaykomplexsolid(widget, &r, &f, &t);
      break;
    }
    default:
      autorepairFormat("Unbekannter Eintrag (Geometrie:%d)", cadindex.geometryKind, number);
  }
}

void Model2DisplayList(Widget widget) {
  const WaitingCursorScope waiting(widget, talvosys.nestingLevel == 0);
  check4scalelines();
  set2indexbeginn();
  // The records present now; converters that read others cannot cut the walk short.
  const std::int32_t count =
      std::max<std::int32_t>(talvosys.indexLength - static_cast<std::int32_t>(kIndexHeaderSize), 0) /
      static_cast<std::int32_t>(kIndexRecordSize);
  // Records are numbered from 1. A file of the header and three records gives a count of 3, a
  // partial record at the end is dropped by the division, and a file shorter than its header gives
  // 0, so the loop does not run.
  for (std::int32_t n = 1; n <= count; ++n) PutEntity2Model(widget, &n);
}

// Rebuilds the whole list from the drawing and redraws it. With refit set, the zoom of every
// window is taken back first and the scale is computed anew once the entries exist; without it the
// present view stays.
void qmCAD_DisplayDrawing(Widget widget, std::uint8_t refit) {
  widget = drawingWidget(widget);
  if (refit != 0 && zeichnung.windowCount > 0) {
    _ViewModel(listWindow().viewNumber, 0);
    const short current = zeichnung.currentWindow;
    for (short w = 1; w <= zeichnung.windowCount; ++w) {
      // Each window is made current in turn because objektmatrix is given no window; the former
      // one is restored after the loop.
      zeichnung.currentWindow = w;
      listWindowAt(w).zoomDepth = 0;
      objektmatrix(listWindowAt(w).tilt, 0.0f, listWindowAt(w).turn);
    }
    zeichnung.currentWindow = current;
  }
  // Inverted limits, minimum above maximum, stand for an extent that holds nothing yet.
  picindexheader.minX = picindexheader.minY = picindexheader.minZ = 10000.0f;
  picindexheader.maxX = picindexheader.maxY = picindexheader.maxZ = -10000.0f;
  talvosys.displayEntryCount = 0;
  talvosys.surfaceEdgeLength = 0;
  // The state of an interrupted redraw is carried over the reset; the other counters start afresh
  // with the new list.
  const std::int16_t complete = displaylist.redrawComplete;
  displaylist = DisplayListCounters{};
  displaylist.redrawComplete = complete;
  // The marked entry count and file lengths belong to the old list. Until a new mark is set, a
  // draw call does nothing and an undo is refused.
  mark = UndoMark{};
  putpicindexheader();
  char info[1400];
  std::snprintf(info, sizeof info, "%s %s", "Lade die Zeichnung.", talvosys.drawingName);
  qm_Info(0, "", info);
  // Cleared before the conversion because the value found after it is passed to
  // fn_setpd_gruppe_aktiv at the end.
  global_gruppevorhanden_short = 0;
  Model2DisplayList(widget);
  qm_Info(0, "", "");
  // Sorting has to precede drawing: it changes the entry numbers, and the pick records written
  // while drawing store those numbers.
  picindexsort();
  if (refit != 0) getnewskalierung(-1);
  qmCAD_ShowDisplayList(widget, 1);
  fn_setpd_gruppe_aktiv(global_gruppevorhanden_short);
}

void picindexsort() {
  const std::int32_t count = talvosys.displayEntryCount;
  if (count <= 1) return;
  const std::size_t size = static_cast<std::size_t>(count) * kDisplayIndexRecordSize;
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size]);
  std::unique_ptr<std::uint32_t[]> order(new (std::nothrow) std::uint32_t[count]);
  // Without memory the file is left untouched in conversion order, which is still a complete list;
  // the same holds for the third buffer below.
  if (!bytes || !order) return;
  const record_io::Stop stop{kFuncsSource, "picindexsort", __LINE__};
  // Byte 64 is where entry 1 starts, as in getpicindex: 40 + 24 * 1.
  record_io::readBytesAt(talvosys.sinHandle, 64, bytes.get(), static_cast<long>(size), stop);
  for (std::int32_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::vector<unsigned> keys(static_cast<std::size_t>(count));
  // Each key is computed once up front, since it needs a decoded record and the sort compares the
  // same entry many times.
  for (std::int32_t i = 0; i < count; ++i) keys[i] = orderKey(&bytes[i * kDisplayIndexRecordSize]);
  // A stable sort keeps entries with equal keys in the order of their conversion. Keys 532, 20,
  // 532 give the order 1, 0, 2, where each number is the old place of the record to be copied
  // next.
  std::stable_sort(order.get(), order.get() + count,
                   [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  std::unique_ptr<std::uint8_t[]> sorted(new (std::nothrow) std::uint8_t[size]);
  if (!sorted) return;
  for (std::int32_t i = 0; i < count; ++i)
    std::memcpy(&sorted[i * kDisplayIndexRecordSize], &bytes[order[i] * kDisplayIndexRecordSize],
                kDisplayIndexRecordSize);
  record_io::writeBytesAt(talvosys.sinHandle, 64, sorted.get(), static_cast<long>(size), stop);
  // Index bytes held by a walk in progress still show the old order and must not be used again.
  forgetDisplayListRuns();
}

// Adds new drawing records to the display, or takes them back, without a rebuild. The calls come
// in order: mark, then draw once or several times, then undo or drop. The result is -1 on success,
// also for a draw without a mark, and 0 for an unknown mode or an undo with nothing drawn since
// the mark.
short qmCAD_SyncEntry2Model(Widget widget, short mode) {
  widget = drawingWidget(widget);
  switch (mode) {
    case kSyncMark:
      mark = UndoMark{};
      mark.set = true;
      mark.nextRecord = static_cast<std::int32_t>(functiongetnextfreezindexrecord_lng());
      mark.convertFrom = mark.nextRecord;
      mark.entryCount = talvosys.displayEntryCount;
      mark.pickCount = listWindow().pickRecordCount;
      mark.indexLength = talvosys.targetIndexLength;
      mark.dataLength = talvosys.targetDataLength;
      return -1;
    case kSyncDraw: {
      if (!mark.set) return -1;
      // Count before the conversion; as the walk starts after this entry, only the new ones are
      // drawn.
      const std::int32_t drawnFrom = talvosys.displayEntryCount;
      std::int32_t n = mark.convertFrom;
      // The end is asked for again in each round, so records added during the conversion are
      // included.
      for (; n < static_cast<std::int32_t>(functiongetnextfreezindexrecord_lng()); ++n)
        PutEntity2Model(widget, &n);
      // The next draw under the same mark goes on here. With the mark at record 50 and 53 the next
      // free one, this call converts 50 to 52 and leaves 53.
      mark.convertFrom = n;
      qmCAD_SyncDisplayList(drawnFrom, kDrawPick);
      mark.valid = -1;
      return -1;
    }
    case kSyncUndo:
      if (mark.valid == 0) {
        ctrace(1, "Der Eintrag kann nicht rückgängig gemacht werden.");
        return 0;
      }
      // Erasing comes first: once the entry count is back at the mark, the entries behind it are
      // no longer part of the list and could not be found.
      qmCAD_SyncDisplayList(mark.entryCount, kDrawErase);
      talvosys.displayEntryCount = mark.entryCount;
      listWindow().pickRecordCount = mark.pickCount;
      clipdatafile(&mark.dataLength);
      clipindexfile(&mark.indexLength);
      mark = UndoMark{};
      return -1;
    case kSyncDrop:
      mark = UndoMark{};
      return -1;
    default: {
      char text[120];
      std::snprintf(text, sizeof text, "Falscher Modus in der Funktion %s.", "qmCAD_SyncEntry2Model");
      ctrace(1, text);
      return 0;
    }
  }
}

// Draws the entries after start and leaves start itself out, so 0 means the whole list. A mouse
// drag can end the loop early; redrawComplete is then 0 and resumeEntry tells SyncModellLines
// where to go on.
void qmCAD_SyncDisplayList(std::int32_t start, short mode) {
  Widget widget = drawingWidget(nullptr);
  // Must live through the whole loop: pick records gathered under it are written to the mouse
  // files at the latest when the outermost walk ends.
  const DisplayListWalk walk;
  displaylist.redrawComplete = -1;
  // Only a full redraw empties the pick lists. An appended or resumed one, with start above 0,
  // keeps the records of the entries already drawn.
  if (start == 0) forEachWindow([] { listWindow().pickRecordCount = 0; });
  std::int32_t drawn = 0;
  const DisplayWalk entries{.entries = DisplayEntries::AllLayers, .after = start, .growing = true};
  walkDisplayList(entries, [&](const DisplayEntry& entry) {
    putEntryIntoPick(entry.number);
    const short entryMode = entry.layerHidden ? kDrawPassive : mode;
    if (showpicindex(widget, entryMode) != 0) ++drawn;
    // Checks for a drag after a batch of entries, not after each. With a limit of 100 the 101st
    // drawn entry triggers the check and the count starts over; entries that drew nothing are not
    // counted.
    if (drawn > talvosys.LINES_PER_EVENT) {
      if (dragPending()) {
        displaylist.redrawComplete = 0;
        // This entry is already drawn, which fits the exclusive start of the next call.
        displaylist.resumeEntry = entry.number;
        return WalkStep::Stop;
      }
      drawn = 0;
    }
    return WalkStep::Next;
  });
  qmGL_FlushAndShowDrawingPlane(false);
}

// Finishes a redraw that a drag cut short, and returns at once when none is pending. The call
// below sets redrawComplete to -1 again; if another drag stops it, the next call goes on from the
// new resumeEntry.
void SyncModellLines() {
  if (displaylist.redrawComplete != 0) return;
  hideRubberBand(3);
  qmCAD_SyncDisplayList(displaylist.resumeEntry, kDrawPick);
  hideRubberBand(4);
}

namespace {

// The entry in the current window, or in every window when more are shown.
std::uint8_t showEntry(Widget widget, short mode) {
  return visitDisplayEntry(currentDisplayEntry(), DisplayEntryVisitor{
      [&](const DisplayEntry&, DisplayLineRecord&) { return drawLineEntry(widget, mode); },
      [&](const DisplayEntry&, DisplaySurfaceRecord& surface) -> std::uint8_t {
        if (mode == kDrawTextsOnly) return 0;
        return qmCAD_DrawSurf(widget, &surface, mode, 1, 1, 1);
      }});
}

// A plan symbol's entry only in the windows that show the plan.
std::uint8_t showPlanSymbol(Widget widget, short mode) {
  const short current = zeichnung.currentWindow;
  const std::int16_t single = talvosys.singleWindow;
  std::uint8_t drawn = 0;
  const auto inWindow = [&](short w) {
    // The bounds are checked before the window record is touched, so a number outside the window
    // array is skipped.
    if (w < fenster_ad.lower[1] || w > fenster_ad.upper[1] || !showsPlanSymbols(listWindowAt(w)))
      return;
    zeichnung.currentWindow = w;
    // The maximum over the windows reports the entry as drawn if it appeared in at least one.
    drawn = std::max(drawn, showEntry(widget, mode));
  };
  if (single != 0 || zeichnung.windowCount <= 1) {
    inWindow(current);
  } else {
    // Limits showEntry to the window made current here. Otherwise it would draw into every window,
    // including those that do not show the plan.
    talvosys.singleWindow = -1;
    for (short w = 1; w <= zeichnung.windowCount; ++w) inWindow(w);
  }
  talvosys.singleWindow = single;
  zeichnung.currentWindow = current;
  return drawn;
}

}  // namespace

std::uint8_t showpicindex(Widget widget, short mode) {
  return picindex.planSymbol != 0 ? showPlanSymbol(widget, mode) : showEntry(widget, mode);
}

// Draws picline as it stands, without reading the record named by picindex. The caller must have
// filled both so that they belong together, since the kind of drawing is chosen from picindex.
std::uint8_t showheldpicline(Widget widget, short mode) { return drawLineEntry(widget, mode); }

void showentity(std::int32_t modelIndex, short mode) {
  Widget widget = drawingWidget(nullptr);
  forEntriesOf(modelIndex, [&](std::int32_t n) {
    if (mode == kDrawNormal) {
      // Drawing normally also takes back the selection, in the file as well, so later walks see
      // the entry as unselected.
      picindex.flags &= static_cast<std::uint8_t>(~INDEX_SELECTED);
      putpicindex(n);
    } else if (mode == kDrawPick) {
      putEntryIntoPick(n);
      const bool noCatch = picindex.geometryKind == GEOMETRY_SYMBOL_HATCH ||
                           picindex.applicationType == APPLICATION_TEXT ||
                           picindex.applicationType == APPLICATION_LINE_HATCH;
      if (!noCatch) {
        // With helpLinesOnly set, only help lines get a special value; other entries keep the
        // plain application type from putEntryIntoPick.
        if (zeichnung.helpLinesOnly == 0)
          tempscrn.application |= PICK_CATCHABLE;
        else if (picindex.geometryKind == GEOMETRY_LINE &&
                 picindex.applicationType == APPLICATION_HELP_LINE)
          tempscrn.application = 0x85;
      }
    }
    showpicindex(widget, mode);
  });
}

void qmCAD_RemoveFromDisplayList(Widget widget, long indexNumber) {
  widget = drawingWidget(widget);
  forEntriesOf(static_cast<std::int32_t>(indexNumber), [&](std::int32_t n) {
    putEntryIntoPick(n);
    // The flag is written to the file, so later redraws around erased areas pass the entry over.
    picindex.flags |= INDEX_HIDDEN;
    putpicindex(n);
    showpicindex(widget, kDrawErase);
    const ModelBox box = heldEntryBox();
    if (!box.empty()) {
      // Two opposite corners are enough to make the region enclose the box. It grows over several
      // removals until a redraw takes it up.
      erasedRegion.add(box.low[0], box.low[1], box.low[2]);
      erasedRegion.add(box.high[0], box.high[1], box.high[2]);
    }
  });
}

void qmCAD_RedrawAroundErased(Widget widget) {
  if (erasedRegion.empty()) return;
  const ModelBox region = erasedRegion;
  // Emptied before the checks below, so that a region is handled at most once, even if there is
  // nothing to draw.
  erasedRegion = ModelBox{};
  if (talvosys.displayEntryCount <= 0 || zeichnung.windowCount <= 0) return;
  widget = drawingWidget(widget);
  // A few pixels around, for the width of lines; in plan views the heights
  // do not count, in any other view every shown entry may lie in front.
  float margin = 0;
  bool plan = true;
  for (short w = 1; w <= zeichnung.windowCount; ++w) {
    const WindowRecord& window = listWindowAt(w);
    // Turns 8 pixels into model units for the window that needs most: scales of 2 and 0.5 give 4
    // and 16, so the margin is 16. A scale of 0 is left out of the division.
    if (window.scale > 0) margin = std::max(margin, 8.0f / window.scale);
    // A single window with another view or with perspective is enough to give up the box test for
    // all of them.
    plan = plan && window.viewNumber == kViewPlan && window.perspective == 0;
  }
  // The dispatch's callers take the rubber band off around a command's
  // phases: it is not shown here.
  pushpoptalvosystem(0);
  {
    const DisplayListWalk walk;
    for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
      // Also passes over entries whose record number is not positive, for which getpicindex
      // returns 0.
      if (getpicindex(n) == 0 || (picindex.flags & INDEX_HIDDEN) != 0) continue;
      if (plan) {
        const ModelBox box = entryBox();
        if (box.empty() || !region.meets(box, margin, 2)) continue;
      }
      showpicindex(widget, layerShown(picindex.layer) ? kDrawNormal : kDrawPassive);
    }
  }
  qmGL_ShowDrawingPlane(false);
  pushpoptalvosystem(1);
}

void qmCAD_BlankBackground() {
  forEachWindow([] { clearwindowbackground(); });
  // Every window is drawn after the clears; lines are cut to their window.
  if (talvosys.singleWindow == 0 && zeichnung.windowCount > 1) qmGL_ScissorDrawingArea();
}

void qmCAD_ShowDisplayList(Widget widget, short decoration) {
  widget = drawingWidget(widget);
  // The whole canvas is painted anew, which leaves nothing to mend around earlier erasures.
  erasedRegion = ModelBox{};
  hideRubberBand(3);
  setactual_talvosys_colors();
  qmCAD_BlankBackground();
  const bool perspective = zeichnung.windowCount > 0 && listWindow().perspective != 0;
  // In perspective the grid is drawn before the entries, so they go over it; in the other views it
  // follows them.
  if (perspective && zeichnung.Flag_Grid != 0) makegrid(widget);
  qmCAD_SyncDisplayList(0, kDrawPick);
  if (!perspective && zeichnung.Flag_Grid != 0) makegrid(widget);
  if (decoration == 1) {
    GLFeatures(0);
    forEachWindow([widget] {
      showorigincross(widget);
      showaxistripod(widget, zeichnung.currentWindow);
    });
    qmCAD_ShowDrawingStatus(widget);
    GLFeatures(1);
  }
  qmGL_ShowDrawingPlane(false);
  hideRubberBand(4);
}

void qmCAD_UneraseDrawing(Widget widget) {
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    if (qmCad_ReadErasedIndex(&n) != 1) continue;
    cadindex.flags &= static_cast<std::uint8_t>(~INDEX_HIDDEN);
    // An erased record carries its data offset negated: -480 becomes 480 again. This may run only
    // for records reported as erased, since it would turn a live offset negative.
    cadindex.dataOffset = -cadindex.dataOffset;
    writeindex(&n);
  }
  // The restored records have to be converted again, which takes a full rebuild; the refit brings
  // them into view.
  qmCAD_DisplayDrawing(widget, 1);
}
