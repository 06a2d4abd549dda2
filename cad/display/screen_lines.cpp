// Screen lines: the current display line projected into each window, cut
// to it, coloured by draw mode and settings, handed to the framework's line
// output, and recorded as a 20-byte pick record in the window's mouse file.
// This is the innermost loop of every redraw: the segment and the pick
// record are the shared globals `toclip` and `tempscrn`, nothing is
// allocated but the end-symbol array.
#include "display_list.h"
#include "drawing_records.h"
#include "geometry.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "record_io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// A redraw comes in through qmCAD_DrawLine, which runs _drawwindowline for one window or for each
// in turn. That step projects the line in picline, limits its pixels and fills `toclip`, which
// qmCAD_DrawLine2D then clips, styles, outputs and, where wanted, turns into a pick record. The
// caller must have picline, picindex, the current window and the entry part of `tempscrn` ready
// beforehand. End symbols go through qmCAD_DrawLine2D as well, stroke by stroke, so they overwrite
// `toclip` and can only follow the line they belong to.
constexpr const char* kScreenLineSource = "tlv4disp-out-line";
// A power of two is exact in a float, and this one fits a 32-bit integer, so a limited coordinate
// can be cast without overflow.
constexpr float kScreenPixelLimit = 1073741824.0f;  // 2^30
constexpr std::uint8_t kWallAxisLineType = 16;
constexpr int kSymbolRows = 1024;

// Follows zeichnung.currentWindow at the moment of the call, so the window loop in qmCAD_DrawLine
// redirects everything below it. The reference points into the shared table, which is how the pick
// record count persists.
WindowRecord& lineWindow() { return fenster[dim1(&fenster_ad, zeichnung.currentWindow)]; }

// Moves end b along the segment from a until no coordinate exceeds the
// pixel limit (a is kept; both ends are model-scaled floats).
void limitEnd(float ax, float ay, float& bx, float& by) {
  // t is the share of the segment that is kept. Taking the smaller share of the two axes keeps the
  // direction: from (0, 0) to (2^31, 2^30), x gives 0.5 and b becomes (2^30, 2^29).
  double t = 1.0;
  if (std::fabs(bx) > kScreenPixelLimit) t = std::min<double>(t, (std::copysign(kScreenPixelLimit, bx) - ax) / (bx - ax));
  if (std::fabs(by) > kScreenPixelLimit) t = std::min<double>(t, (std::copysign(kScreenPixelLimit, by) - ay) / (by - ay));
  if (t < 1.0) {
    // When a lies past the same limit as b the share can turn negative: a at 1.5 and b at 2 times
    // the limit give -1. Held at 0, b falls onto a, and the clamp below brings it to the limit.
    t = std::max(t, 0.0);
    bx = static_cast<float>(ax + (bx - ax) * t);
    by = static_cast<float>(ay + (by - ay) * t);
  }
  bx = std::clamp(bx, -kScreenPixelLimit, kScreenPixelLimit);
  by = std::clamp(by, -kScreenPixelLimit, kScreenPixelLimit);
}

// Projects a copy of the current line into the current window; false when
// nothing remains in perspective.
bool projectLine(const WindowRecord& window, float p[6]) {
  // Working on a copy leaves picline in model coordinates, which the next window and
  // drawEndSymbols project again.
  p[0] = picline.x1, p[1] = picline.y1, p[2] = picline.z1;
  p[3] = picline.x2, p[4] = picline.y2, p[5] = picline.z2;
  if (window.viewNumber != kViewPlan) {
    transform(&p[0], &p[1], &p[2]);
    transform(&p[3], &p[4], &p[5]);
  }
  if (window.perspective != 0 &&
      function3dclipping_short(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) == 0)
    return false;
  return true;
}

// One axis over the limit is enough, so a vertical line with dx 0 still counts. The comparison is
// strict: at a limit of 2, a segment of 2 by 2 is dropped and one of 3 by 0 is kept.
bool longEnough(float dx, float dy) {
  return std::fabs(dx) > zeichnung.LineLength_DisplayLimit ||
         std::fabs(dy) > zeichnung.LineLength_DisplayLimit;
}

// End symbol kinds: 1-4 at both ends, 6 at the start, 10 at the end.
bool hasEndSymbols(std::uint8_t kind) { return (kind >= 1 && kind <= 4) || kind == 6 || kind == 10; }

// The end symbols of a drawn line.
void drawEndSymbols(Widget widget, short mode, short colorRule, const WindowRecord& window,
                    const DisplayLineRecord& saved) {
  // The symbol is generated once in its own coordinates, then turned to the line's direction,
  // scaled and set on each wanted end. The projection reads picline and so has to come before
  // Generate2DSymbol, after which only `saved` is relied on.
  const std::uint8_t kind = saved.endSymbol;
  float p[6];
  if (!projectLine(window, p)) return;
  const float x1 = window.offsetX + window.scale * p[0], y1 = window.offsetY + window.scale * p[1];
  const float x2 = window.offsetX + window.scale * p[3], y2 = window.offsetY + window.scale * p[4];
  if (!longEnough(x2 - x1, y2 - y1)) return;
  float cosine = 0, sine = 0, length = 0;
  if (functionvektorparameter2d_short(&p[0], &p[1], &p[3], &p[4], &cosine, &sine, &length) == 0)
    return;
  // Row 0 stays unused because the loop counts from 1, hence the extra row. The descriptor below
  // must state the same bounds, 0 to 1024 and 0 to 1.
  std::unique_ptr<DisplayLineRecord[]> rows(new (std::nothrow)
                                                DisplayLineRecord[(kSymbolRows + 1) * 2]);
  if (!rows) servus_err(QM_ERR_MEMORY, "", kScreenLineSource, "_DispSymbol", __LINE__);
  ArrayDescriptor rows_ad{2, sizeof(DisplayLineRecord), {0, 0, 0}, {0, kSymbolRows, 1}, "symbol"};
  std::int32_t count = 0;
  Generate2DSymbol(kind, &rows_ad, rows.get(), &count, saved.symbolSize);
  // Kind 0 would pass `kind <= 4` too, but hasEndSymbols has already turned it away. Column 0
  // holds the start symbol and column 1 the end symbol.
  const bool first = kind <= 4 || kind == 6, second = kind <= 4 || kind == 10;
  for (int i = 1; i <= count && i <= kSymbolRows; ++i) {
    for (int column = 0; column < 2; ++column) {
      if ((column == 0 && !first) || (column == 1 && !second)) continue;
      const DisplayLineRecord& symbol = rows[dim2(&rows_ad, i, column)];
      // Truncating puts the symbol on the same whole pixel as the line's own end, which is cast to
      // an integer: 100.7 becomes 100 in both places.
      const float x0 = std::trunc(column == 0 ? x1 : x2), y0 = std::trunc(column == 0 ? y1 : y2);
      // Rotation first, then scale, then the shift to the end. With cosine 0, sine 1 and scale 10,
      // symbol point (2, 0) lands at (x0, y0 + 20).
      auto mapX = [&](float sx, float sy) { return (sx * cosine - sy * sine) * window.scale + x0; };
      auto mapY = [&](float sx, float sy) { return (sx * sine + sy * cosine) * window.scale + y0; };
      toclip->x1 = static_cast<std::int32_t>(mapX(symbol.x1, symbol.y1));
      toclip->y1 = static_cast<std::int32_t>(mapY(symbol.x1, symbol.y1));
      toclip->x2 = static_cast<std::int32_t>(mapX(symbol.x2, symbol.y2));
      toclip->y2 = static_cast<std::int32_t>(mapY(symbol.x2, symbol.y2));
      toclip->z1 = toclip->z2 = 0;
      // The style has to be set again for each stroke, because qmCAD_DrawLine2D changes colour,
      // width, pen and line type in `toclip` itself.
      toclip->color = saved.colorPixel, toclip->pen = saved.pen, toclip->width = saved.width;
      toclip->lineType = saved.lineType, toclip->entryFlags = picindex.flags;
      qmCAD_DrawLine2D(widget, mode, colorRule, 1);
    }
  }
}

// Expects a segment that is already clipped: the coordinates are narrowed to 16 bits, which raw
// pixels of up to 2^30 would not survive.
void writePickRecord() {
  const bool hatch = picindex.geometryKind == GEOMETRY_SYMBOL_HATCH ||
                     picindex.applicationType == APPLICATION_LINE_HATCH;
  const bool helpLine = picindex.geometryKind == GEOMETRY_LINE &&
                        picindex.applicationType == APPLICATION_HELP_LINE;
  // The bit is only added here, never cleared. Hatches do not get it, and with helpLinesOnly set
  // just the help lines do.
  if (!hatch && (zeichnung.helpLinesOnly == 0 || helpLine)) tempscrn.application |= PICK_CATCHABLE;
  tempscrn.pickMark = 0;
  tempscrn.entryFlags = picindex.flags;
  tempscrn.segmentTag = toclip->segmentTag;
  tempscrn.x1 = static_cast<std::int16_t>(toclip->x1);
  tempscrn.y1 = static_cast<std::int16_t>(toclip->y1);
  tempscrn.x2 = static_cast<std::int16_t>(toclip->x2);
  tempscrn.y2 = static_cast<std::int16_t>(toclip->y2);
  WindowRecord& window = lineWindow();
  // The count rises before the append, so a window at 0 writes its first record as number 1.
  appendPickRecord(window.mouseFile, ++window.pickRecordCount);
}

// Colour rules of modes 0 and 2 for an unselected segment under rule 1.
void applyColorRules(ScreenSegment& segment, bool monochrome) {
  // Later steps win. With monochrome and pen colours both on, pen 3 ends up with PEN_COLOR[3], and
  // the last step keeps a line in the background colour from vanishing.
  if (monochrome)
    segment.color = segment.pen == 255 ? zeichnung.layerForegroundPixel : zeichnung.canvasForegroundPixel;
  if (zeichnung.PEN_COLOR_FLAG != 0 && segment.pen != 255 && segment.pen < 8)
    segment.color = zeichnung.PEN_COLOR[segment.pen].pixel;
  if (segment.color == zeichnung.canvasBackgroundPixel) segment.color = zeichnung.canvasForegroundPixel;
}

}  // namespace

// Returns 1 only if the segment was output. One with width 0 draws nothing yet can still leave a
// pick record, which is how colour rule 0 in mode kDrawPick records an unselected line without
// drawing it.
std::uint8_t qmCAD_DrawLine2D(Widget widget, short mode, short colorRule, std::uint8_t pickFlag) {
  ScreenSegment& segment = *toclip;
  const bool monochrome = zeichnung.DISPLAY_LINE_MONOCHROM != 0 &&
                          picindex.applicationType != APPLICATION_HELP_LINE;
  if (qmCAD_ClipLine2Screen(&segment.x1, &segment.y1, &segment.x2, &segment.y2) == 0) return 0;
  bool pick = false;
  const bool selected = (segment.entryFlags & INDEX_SELECTED) != 0;
  switch (mode) {
    case kDrawEraseNoPick:
    case kDrawErase:
      segment.color = zeichnung.canvasBackgroundPixel;
      segment.lineType = 1;
      pick = mode == kDrawErase && pickFlag != 0;
      break;
    case kDrawNormal:
    case kDrawPick:
      // Selection comes before the colour rule, so a selected line keeps its width even under rule
      // 0.
      if (selected) {
        segment.color = zeichnung.lineHighlightPixel;
        segment.lineType = zeichnung.Selected_LineType;
      } else if (colorRule == 1) {
        applyColorRules(segment, monochrome);
      } else if (colorRule == 0) {
        segment.width = 0;
      }
      pick = mode == kDrawPick && pickFlag != 0;
      break;
    case kDrawHighlight:
      segment.color = zeichnung.lineHighlightPixel;
      segment.lineType = zeichnung.Selected_LineType;
      break;
    case kDrawForeground:
      segment.color = zeichnung.canvasForegroundPixel;
      segment.lineType = zeichnung.Selected_LineType;
      break;
    case kDrawPassive:
      if (colorRule == 1) segment.color = zeichnung.layerForegroundPixel;
      else if (colorRule == 0) segment.width = 0;
      break;
    default:
      break;
  }
  // Tested after the switch, so the type that counts is the one the mode has chosen, not the one
  // the line came with.
  if (zeichnung.Wall_AxialFlag == 0 && segment.lineType == kWallAxisLineType) segment.width = 0;
  if (talvosys.pickRecordSwitch == 0) pick = false;
  segment.opacity = 100;
  std::uint8_t drawn = 0;
  if (segment.width != 0 && segment.lineType != 0 && segment.pen != 0) {
    // Pen 255 is a special case in applyColorRules, so it may only be replaced once the colours
    // are settled.
    if (segment.pen == 255) segment.pen = 1;
    gldotheclipline(widget, &segment, pickFlag, colorRule);
    drawn = 1;
  }
  if (pick) writePickRecord();
  return drawn;
}

std::uint8_t _drawwindowline(Widget widget, short mode, std::uint8_t pickFlag, short colorRule) {
  const WindowRecord& window = lineWindow();
  float p[6];
  if (!projectLine(window, p)) return 0;
  float x1 = window.offsetX + window.scale * p[0], y1 = window.offsetY + window.scale * p[1];
  float x2 = window.offsetX + window.scale * p[3], y2 = window.offsetY + window.scale * p[4];
  // Ends within the pixel limit stay as they are.
  const bool inLimit = std::fabs(x1) <= kScreenPixelLimit && std::fabs(y1) <= kScreenPixelLimit &&
                       std::fabs(x2) <= kScreenPixelLimit && std::fabs(y2) <= kScreenPixelLimit;
  if (!inLimit) {
    // Each call moves one end. The second starts from the end that the first has already brought
    // within the limit.
    limitEnd(x1, y1, x2, y2);
    limitEnd(x2, y2, x1, y1);
  }
  ScreenSegment& segment = *toclip;
  segment.x1 = static_cast<std::int32_t>(x1), segment.y1 = static_cast<std::int32_t>(y1);
  segment.x2 = static_cast<std::int32_t>(x2), segment.y2 = static_cast<std::int32_t>(y2);
  segment.z1 = static_cast<std::int32_t>(std::clamp(window.scale * p[2], -kScreenPixelLimit, kScreenPixelLimit));
  segment.z2 = static_cast<std::int32_t>(std::clamp(window.scale * p[5], -kScreenPixelLimit, kScreenPixelLimit));
  // Measured on whole pixels: an x range from 10.2 to 10.9 is cast to 10 and 10 and counts as
  // length 0.
  if (!longEnough(static_cast<float>(segment.x2 - segment.x1),
                  static_cast<float>(segment.y2 - segment.y1)))
    return 0;
  segment.segmentTag = 1;
  segment.lineType = picline.lineType;
  segment.color = picline.colorPixel;
  segment.pen = picline.pen;
  segment.width = picline.width;
  segment.entryFlags = picindex.flags;
  // The segment's output leaves picline alone; the end symbols may not.
  const std::uint8_t drawn = qmCAD_DrawLine2D(widget, mode, colorRule, pickFlag);
  if (drawn == 1 && hasEndSymbols(picline.endSymbol)) {
    // Symbols follow only a line that was really output. Restoring picline afterwards lets the
    // next window project the same line.
    const DisplayLineRecord saved = picline;
    drawEndSymbols(widget, mode, colorRule, window, saved);
    picline = saved;
  }
  return drawn;
}

// With several windows the return value is that of the last one, not a sum over all of them.
std::uint8_t qmCAD_DrawLine(Widget widget, short mode, std::uint8_t pickFlag, short colorRule) {
  const short count = zeichnung.windowCount;
  if (count <= 0) return 0;
  if (count == 1 || talvosys.singleWindow != 0)
    return _drawwindowline(widget, mode, pickFlag, colorRule);
  const short current = zeichnung.currentWindow;
  std::uint8_t result = 0;
  for (short w = 1; w <= count; ++w) {
    zeichnung.currentWindow = w;
    // Each window's pick record carries the same entry and type.
    const std::uint8_t application = tempscrn.application;
    result = _drawwindowline(widget, mode, pickFlag, colorRule);
    // Undoes the PICK_CATCHABLE bit that writePickRecord may have added for this window.
    tempscrn.application = application;
  }
  zeichnung.currentWindow = current;
  return result;
}
