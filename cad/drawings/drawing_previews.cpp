// The 80 x 80 preview <base>.xpm that the file choosers show beside each
// drawing: a monochrome line rendering of the displayed entries on a light
// background (or, with USE_COLOR_PPP, a reduced screenshot).
#include "drawing_management.h"

#include "command_phases.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"

#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_images.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_probes.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_widgets.h"
#include "view_geometry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Renders line segments into a one-bit bitmap in memory and writes it out as a two-colour XPM
// text. pppausgabe measures the drawing, has setUpPreview fix scale and origin, lets
// drawDisplayList project the entries and draw them, and finally has the file written. The same
// phases are open to other callers through pppausgabesingleline, which draws one line per step.
// Everything between set-up and writing lives in the single currentPreview, so two previews cannot
// be built at the same time.
constexpr int kPreviewSide = 80;
// Rows are packed without padding, so the side must stay a multiple of 8; 80 pixels take 10 bytes
// and the whole bitmap 800.
constexpr int kRowBytes = kPreviewSide / 8;
// The longer extent is fitted to 74 of the 80 pixels, which leaves a margin of 3 on either side.
constexpr float kDrawnSide = 74;

// The bitmap and the set-up of phase 1. A set bit is background.
struct PreviewState {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kRowBytes * kPreviewSide, 0xff);
  std::string name;
  float scale = 0;  // model units per pixel; 0: nothing can be drawn
  // Pixel position of the model point (minX, minY), the lower left corner of the drawing.
  int x0 = 0, y0 = 0;
  float minX = 0, minY = 0;
  std::string basePath;
  std::string background;
};

PreviewState currentPreview;

// The highest bit of a byte is its leftmost pixel: x 10, y 2 gives p 170, thus byte 21 and mask
// 0x20. The check on p keeps writes inside the bitmap.
void clearPixel(int x, int y) {
  const int p = kPreviewSide * y + x;
  if (p < 0 || p >= kPreviewSide * kPreviewSide) return;
  currentPreview.pixels[static_cast<std::size_t>(p / 8)] &= static_cast<std::uint8_t>(~(0x80 >> (p % 8)));
}

// Has no range check of its own; x and y must lie within 0 to 79, as the loops in writePreviewFile
// ensure.
bool isDrawn(int x, int y) {
  const int p = kPreviewSide * y + x;
  return (currentPreview.pixels[static_cast<std::size_t>(p / 8)] & (0x80 >> (p % 8))) == 0;
}

void setUpPreview(float minX, float minY, float maxX, float maxY, const char* basePath, const char* name,
           const char* background) {
  // A fresh state also resets the bitmap to background, so nothing of the preceding preview shows
  // through.
  currentPreview = PreviewState{};
  currentPreview.name = name;
  currentPreview.name.resize(32, ' ');
  const float width = std::fabs(maxX - minX);
  const float height = std::fabs(maxY - minY);
  currentPreview.scale = std::max(width, height) / kDrawnSide;
  // An extent of 148 by 74 gives scale 2, x0 = 40 - 37 = 3 and y0 = 40 + 18.5, cut to 58, which
  // centres the drawing. When both extents are 0 the scale stays 0, the division is avoided and
  // the lines are skipped later.
  if (currentPreview.scale > 0) {
    currentPreview.x0 = static_cast<int>(40 - (maxX - minX) / (2 * currentPreview.scale));
    currentPreview.y0 = static_cast<int>(40 + (maxY - minY) / (2 * currentPreview.scale));
  }
  currentPreview.minX = minX;
  currentPreview.minY = minY;
  currentPreview.basePath = basePath;
  currentPreview.background = background;
}

// Bresenham from the first end point towards the second; the last point
// itself is not drawn.
void drawPreviewLine(const DisplayLineRecord& line) {
  if (!(currentPreview.scale > 0)) return;
  auto pixelX = [](float x) { return static_cast<int>(currentPreview.x0 + (x - currentPreview.minX) / currentPreview.scale); };
  // Model y grows upwards but bitmap rows count downwards, hence the reversed difference.
  auto pixelY = [](float y) { return static_cast<int>(currentPreview.y0 + (currentPreview.minY - y) / currentPreview.scale); };
  int x = pixelX(line.x1), y = pixelY(line.y1);
  const int dx = pixelX(line.x2) - x, dy = pixelY(line.y2) - y;
  if (dx == 0 && dy == 0) return;
  const int stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -1 : 1;
  const bool alongX = std::abs(dy) < std::abs(dx);
  const int major = alongX ? std::abs(dx) : std::abs(dy);
  const int minor = alongX ? std::abs(dy) : std::abs(dx);
  // The sign of error tells whether the next step also moves along the minor axis. For dx 4 and dy
  // 2 it runs 0, 4, 0, 4 and the pixels (0,0), (1,0), (2,1), (3,1) are set, relative to the start.
  int error = 2 * minor - major;
  for (int step = 0; step < major; ++step) {
    clearPixel(x, y);
    if (error > 0) {
      x += stepX;
      y += stepY;
      error += 2 * minor - 2 * major;
    } else {
      if (alongX) x += stepX; else y += stepY;
      error += 2 * minor;
    }
  }
}

void writePreviewFile() {
  const std::string path = currentPreview.basePath + ".xpm";
  ::unlink(path.c_str());
  // The room the page-buffered files hold ahead on that disk is the preview's.
  vdisk_give_back_room(path.c_str());
  PlainStream stream = qm_OpenStream(path.c_str(), "w");
  if (!stream) {
    qm_Error(QM_ERR_OPEN, path.c_str(), "tlv4preview", "pppausgabesingleline", __LINE__);
    return;
  }
  std::string text = "/* XPM */\nstatic char * _xpm[] = {\n";
  text += _gtprintf("\"%d %d %d %d\",\n", kPreviewSide, kPreviewSide, 2, 1);
  // The blank stands for the background and the dot for black; the row loop below must use the
  // same two characters.
  text += _gtprintf("\" \tc %s\",\n", currentPreview.background.c_str());
  text += "\".\tc black\",\n";
  for (int y = 0; y < kPreviewSide; ++y) {
    text += '"';
    for (int x = 0; x < kPreviewSide; ++x) text += isDrawn(x, y) ? '.' : ' ';
    text += y + 1 < kPreviewSide ? "\",\n" : "\"}\n";
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), stream.get()) == text.size();
  // Closing comes first in the condition, so the stream is closed even after a short write. It
  // also flushes the buffer, so a full disk may only show here. release() gives up ownership,
  // which prevents a second close.
  if (std::fclose(stream.release()) != 0 || !written)
    qm_Error(QM_ERR_WRITE, path.c_str(), "tlv4preview", "pppausgabesingleline", __LINE__);
}

// One model segment into the image plane of the current window, drawn when
// longer than `minimum`.
void drawPreviewSegment(float x1, float y1, float z1, float x2, float y2, float z2, float minimum) {
  // The call changes the end points in place and returns 0 when there is nothing to draw; the
  // length test below therefore works on transformed coordinates.
  if (functiontransformline2bildebene_short(&x1, &y1, &z1, &x2, &y2, &z2) == 0) return;
  const float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  if (!(std::sqrt(dx * dx + dy * dy + dz * dz) > minimum)) return;
  DisplayLineRecord segment{};
  segment.x1 = x1, segment.y1 = y1, segment.z1 = z1;
  segment.x2 = x2, segment.y2 = y2, segment.z2 = z2;
  drawPreviewLine(segment);
}

// Every valid display entry (only selected ones with the flag), help lines
// left out.
void drawDisplayList(short selectedOnly, float minimum) {
  // The shared current line record is put back after the walk, so the caller finds it unchanged.
  const DisplayLineRecord saved = currentLineRecord();
  const DisplayEntryVisitor draw{
      [minimum](const DisplayEntry&, const DisplayLineRecord& line) {
        drawPreviewSegment(line.x1, line.y1, line.z1, line.x2, line.y2, line.z2, minimum);
      },
      [minimum](const DisplayEntry&, const DisplaySurfaceRecord& surface) {
        forEachSurfaceSide(surface, [minimum](const DisplaySurfaceEdge& a,
                                              const DisplaySurfaceEdge& b, std::int32_t) {
          // The flag of a side's first point decides about the side from a to b.
          if (a.notDrawn == 0) drawPreviewSegment(a.x, a.y, a.z, b.x, b.y, b.z, minimum);
        });
      }};
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    if (selectedOnly != 0 && (entry.index.flags & 0x80) == 0) return;
    if (entry.index.applicationType == APPLICATION_HELP_LINE) return;
    visitDisplayEntry(entry, draw);
  });
  currentLineRecord() = saved;
}

}  // namespace

// The extents, names and background are read only in the start phase; later phases use what it
// stored. A step draws the current line record as it is, without projection or minimum length, so
// the caller must have both settled before.
void pppausgabesingleline(Widget, float minX, float minY, float maxX, float maxY,
                          const char* basePath, const char* name, short phase,
                          const char* background) {
  switch (phase) {
    case kPhaseStart: setUpPreview(minX, minY, maxX, maxY, basePath, name, background); break;
    case kPhaseStep: drawPreviewLine(currentLineRecord()); break;
    case kPhaseEnd: writePreviewFile(); break;
    default: break;
  }
}

void pppausgabe(Widget widget, const char* basePath, const char* name, short selectedOnly,
                const char* background) {
  if (talvosys.USE_COLOR_PPP != 0) {
    const std::string shot = std::string(talvosys.directory[SYSDIR_TMP]) + "/screen2icon.xpm";
    // If the screenshot fails, nothing is scaled and an existing preview stays as it was.
    if (qmVw_GrabWindow(widget, shot.c_str()) != 0)
      qm_ScaleXpmFile2Newone(shot.c_str(), (std::string(basePath) + ".xpm").c_str(), kPreviewSide, kPreviewSide);
    return;
  }
  const WaitingCursorScope waiting(widget);
  float minX, minY, minZ, maxX, maxY, maxZ;
  holepiclinemargins(&minX, &minY, &minZ, &maxX, &maxY, &maxZ, selectedOnly);
  putindexheader();
  qm_Info(0, "", qm_LangTrans("Die Ausgabe der Onlinebibliothek läuft."));
  // Segments up to 0.4 percent of the space diagonal are dropped. Extents of 300 by 400 by 0 give
  // a diagonal of 500 and a minimum of 2, well below one pixel at a scale of about 5.4.
  const float minimum = 0.004f * std::sqrt((maxX - minX) * (maxX - minX) +
                                           (maxY - minY) * (maxY - minY) +
                                           (maxZ - minZ) * (maxZ - minZ));
  std::string colour = qm_field::orEmpty(background);
  // Without a given colour, a drawing with a z extent below 0.001 counts as flat and gets the
  // lighter background.
  if (colour.empty()) colour = std::fabs(maxZ - minZ) < 0.001f ? "snow1" : "grey90";
  pppausgabesingleline(widget, minX, minY, maxX, maxY, basePath, name, 1, colour.c_str());
  // Draws straight into the bitmap opened by the call above; the file is written only by the last
  // call, so the order of the three must stay.
  drawDisplayList(selectedOnly, minimum);
  qm_Info(0, "", "");
  pppausgabesingleline(widget, minX, minY, maxX, maxY, basePath, name, 5, colour.c_str());
}
