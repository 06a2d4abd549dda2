// The export of the displayed drawing as a DXF file: the display list is
// walked, so that the file holds what the drawing shows. Surfaces become
// POLYLINEs, lines and hatch lines LINEs, texts one TEXT per line, and a
// dimension text brings its dimension line and six end marks.
#include "dxf_export.h"
#include "dxf_exchange.h"
#include "dxf_groups.h"

#include "dimensions.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "geometry.h"
#include "surface_display.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_files.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_encodings.h"
#include "qm_text.h"
#include "qm_translate.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kExportSource[] = "tlv42dxf-export";

// A record's colour name field as its text.
template <std::size_t N>
std::string_view colourName(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

float roundedToStep(float value) {
  return zeichnung.Dimension_Fineness != 0 ? round4massstufe(value) : value;
}

// True when every corner of the surface lies at the height of its first,
// as the file gives them.
bool flatSurface(const DisplaySurfaceRecord& surface) {
  const float z = roundedToStep(surface.edges[0].z);
  for (std::uint32_t i = 1; i < surface.edgeCount; ++i)
    if (roundedToStep(surface.edges[i].z) != z) return false;
  return true;
}

// The POLYLINE's kind: a closed surface whose corners lie at one height is
// a closed 2D polyline at that elevation (its vertices' z is no coordinate
// to other readers), any other closed surface a closed 3D polyline, an open
// one an open 3D polyline.
void writePolylineKind(dxf_groups::GroupBuffer& out, const DisplayIndexRecord& entry,
                       const DisplaySurfaceRecord& surface) {
  if (entry.applicationType != APPLICATION_NORMAL_SURFACE) {
    out.text("70", "8");
    return;
  }
  if (!flatSurface(surface)) {
    out.text("70", "9");
    return;
  }
  out.real("10", 0);
  out.real("20", 0);
  out.real("30", roundedToStep(surface.edges[0].z));
  out.text("70", "1");
}

void exportSurface(Widget widget, std::FILE* file, const DisplayIndexRecord& entry,
                   DisplaySurfaceRecord& surface) {
  const std::uint8_t layer = entry.layer;
  if (surface.edgeCount < 3 || entry.applicationType == APPLICATION_HELP_LINE) return;
  const DisplaySurfaceEdge& first = surface.edges[0];
  {
    dxf_groups::GroupBuffer out(file);
    out.text("0", "POLYLINE");
    dxf_groups::entityGroups(out, first.pen, first.lineType, layer, colourName(first.colorName));
    out.text("66", "1");
    writePolylineKind(out, entry, surface);
    const char* layerName = qmDXF_LayerName(layer);
    for (std::uint32_t i = 0; i < surface.edgeCount; ++i) {
      const DisplaySurfaceEdge& edge = surface.edges[i];
      out.text("0", "VERTEX");
      out.text("8", layerName);
      out.real("10", roundedToStep(edge.x));
      out.real("20", roundedToStep(edge.y));
      out.real("30", roundedToStep(edge.z));
    }
    out.text("0", "SEQEND");
  }
  if (!qmCAD_HatchShown(surface)) return;
  const DisplaySurfaceRecord* hatch = qmCAD_DrawHatch(widget, &surface);
  if (hatch == nullptr || hatch->edgeCount < 2) return;
  for (std::uint32_t i = 0; i + 1 < hatch->edgeCount; ++i) {
    const DisplaySurfaceEdge& a = hatch->edges[i];
    const DisplaySurfaceEdge& b = hatch->edges[i + 1];
    if (a.notDrawn != 0) continue;
    schreibedxflinie(file, a.pen, a.lineType, a.x, a.y, a.z, b.x, b.y, b.z, layer,
                     colourName(a.colorName));
  }
}

// The text of a record in the file's code page (ANSI_1252, as the header
// declares), "\\ddd" escapes decoded; a character the code page lacks is
// written "\\U+XXXX" as DXF readers decode it.
char exportTextBytes[7 * sizeof TextRecord::text1 + 64];

// The UTF-8 text in code page 1252 with "\\U+XXXX" for the rest (U+FFFD
// for what lies beyond); the bytes written into `out` (`size` with the NUL).
std::size_t dxfEncoded(std::string_view text, char* out, std::size_t size) {
  std::string encoded;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    std::size_t length = qm_ReadUtf8Character(text, at, &code);
    // A byte that is no UTF-8 is one of ISO-8859-15, as older versions wrote.
    const std::string character = length != 0
                                      ? std::string(text.substr(at, length))
                                      : qm_ToUtf8(text.substr(at, 1), QmEncoding::kLatin9);
    if (length == 0) {
      length = 1;
      qm_ReadUtf8Character(character, 0, &code);
    }
    QmUnshown lacking;
    const std::string byte = qm_FromUtf8(character, QmEncoding::kCp1252, &lacking);
    if (!lacking.any()) {
      encoded += byte;
    } else {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\U+%04X",
                    static_cast<unsigned>(code <= 0xFFFF ? code : 0xFFFD));
      encoded += escape;
    }
    at += length;
  }
  const std::size_t written = std::min(encoded.size(), size - 1);
  std::memcpy(out, encoded.data(), written);
  out[written] = '\0';
  return written;
}

// Fills exportTextBytes from the record; returns the length (the text may
// hold NUL bytes from "\\000").
std::size_t exportedText(const TextRecord& record) {
  const std::string_view utf8(record.text1, strnlen(record.text1, sizeof record.text1));
  char* const text = exportTextBytes;
  const std::size_t size = dxfEncoded(utf8, text, sizeof exportTextBytes);
  const auto digit = [&](std::size_t k) {
    return k < size && text[k] >= '0' && text[k] <= '9';
  };
  std::size_t written = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] == '\\' && digit(i + 1) && digit(i + 2) && digit(i + 3)) {
      const int code = (text[i + 1] - '0') * 100 + (text[i + 2] - '0') * 10 + (text[i + 3] - '0');
      if (code <= 255) {
        text[written++] = static_cast<char>(code);
        i += 3;
        continue;
      }
    }
    text[written++] = text[i];
  }
  text[written] = '\0';
  return written;
}

void exportText(std::FILE* file, const DisplayLineRecord& line, std::uint8_t layer,
                std::uint8_t applicationType) {
  TextRecord& textRecord = currentTextRecord();
  if (zeichnung.textParameters == nullptr || zeichnung.textParameters->Flag_UseText == 0) return;
  std::int32_t position = line.textPosition;
  gettextrecord(&position);
  const std::size_t size = exportedText(textRecord);
  char* const text = exportTextBytes;
  qmDXF_TextAngle = vektoren2winkelangabe_rechterhand_sng(line.x1, line.y1, line.x2, line.y2) *
                    57.29577951;
  const double dx = static_cast<double>(line.x2) - line.x1;
  const double dy = static_cast<double>(line.y2) - line.y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction: the text then reads along +x.
  const double ux = length >= 0.00001 ? dx / length : 1.0;
  const double uy = length >= 0.00001 ? dy / length : 0.0;
  const double h = static_cast<double>(textRecord.height) * textRecord.scaleFactor;
  float x0 = line.x1, y0 = line.y1;
  Calc2DAlignment(text, textRecord.text1Position[0], textRecord.text1Position[1],
                  textRecord.text1Position[2], line.x1, line.y1, &x0, &y0, static_cast<float>(uy),
                  static_cast<float>(ux), static_cast<float>(h));
  const double step = textRecord.lineDistance * h;
  // Each line ends at its line feed, turned into the end of its text.
  std::size_t start = 0;
  for (int k = 0; start < size; ++k) {
    char* const feed = static_cast<char*>(std::memchr(text + start, '\n', size - start));
    if (feed != nullptr) *feed = '\0';
    schreibedxftext(file, text + start, x0 + k * step * uy, y0 - k * step * ux, line.z1);
    if (feed == nullptr) break;
    start = static_cast<std::size_t>(feed - text) + 1;
  }
  if (textRecord.placementFlag == 0) return;
  if (applicationType != APPLICATION_HELP_LINE)
    schreibedxflinie(file, line.pen, line.lineType, line.x1, line.y1, line.z1, line.x2, line.y2,
                     line.z2, layer);
  const double ratio = zeichnung.Dimension_EdgeRatio;
  const double nx = -uy, ny = ux;
  const double a = 2 * ratio * h, b = 2 * (ratio - 1) * h;
  const double j = 0.5 * std::sin(M_PI / 4) * h;
  const double sx = j * (ux - uy), sy = j * (ux + uy);
  const auto mark = [&](double x1, double y1, double x2, double y2) {
    schreibedxflinie(file, line.pen, line.lineType, static_cast<float>(x1), static_cast<float>(y1),
                     0, static_cast<float>(x2), static_cast<float>(y2), 0, layer);
  };
  const double px = line.x1, py = line.y1;
  const double ex = px + length * ux, ey = py + length * uy;
  mark(px + a * nx, py + a * ny, px + b * nx, py + b * ny);
  mark(px + sx, py + sy, px - sx, py - sy);
  mark(px, py, px - h * ux, py - h * uy);
  mark(ex + a * nx, ey + a * ny, ex + b * nx, ey + b * ny);
  mark(ex + sx, ey + sy, ex - sx, ey - sy);
  mark(ex, ey, ex + h * ux, ey + h * uy);
}

void exportLine(std::FILE* file, const DisplayIndexRecord& entry, const DisplayLineRecord& read) {
  const DisplayLineRecord line = read;
  const std::uint8_t layer = entry.layer;
  const std::uint8_t applicationType = entry.applicationType;
  if (line.textPosition != 0) {
    exportText(file, line, layer, applicationType);
    return;
  }
  if (applicationType == APPLICATION_HELP_LINE) return;
  schreibedxflinie(file, line.pen, line.lineType, line.x1, line.y1, line.z1, line.x2, line.y2,
                   line.z2, layer, colourName(line.colorName));
}

}  // namespace

int dxfexport(Widget widget, const char* path) {
  ReplacementFile out(path);
  std::FILE* file = out.stream();
  if (file == nullptr) {
    qm_Error(QM_ERR_OPEN, _gtprintf("Die Zieldatei %s lässt sich nicht öffnen.", path),
             kExportSource, "dxfexport", __LINE__);
    return 0;
  }
  std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
  const std::uint32_t total = static_cast<std::uint32_t>(std::max(talvosys.displayEntryCount, 0));
  qmVw_DisplayProcedure(widget, "Übertrag in das DXF-Format", total, 0, 1);
  if (getpicindexheader() == 0) {
    out.drop();
    qmVw_DisplayProcedure(widget, "", total, 0, 5);
    qm_Error(QM_ERR_READ, path, kExportSource, "dxfexport", __LINE__);
    return 0;
  }
  const DisplayListHeader extent = picindexheader;
  schreibedxfvorspann(widget, file, extent.minX, extent.minY, extent.minZ, extent.maxX,
                      extent.maxY, extent.maxZ);
  long shownPercent = -1;
  const DisplayEntryVisitor exportEntry{
      [&](const DisplayEntry& entry, DisplaySurfaceRecord& surface) {
        exportSurface(widget, file, entry.index, surface);
      },
      [&](const DisplayEntry& entry, const DisplayLineRecord& line) {
        exportLine(file, entry.index, line);
      },
      [](const DisplayEntry& entry) {
        // Kinds of an older display list that no converter writes.
        if (entry.index.displayKind == 4) std::printf("Solid noch nicht aufgelöst\n");
        if (entry.index.displayKind == 5) std::printf("Sphere noch nicht aufgelöst\n");
      }};
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    const long percent = total > 0 ? 100L * entry.number / static_cast<long>(total) : 100;
    if (percent != shownPercent) {
      qmVw_DisplayProcedure(widget, "", total, static_cast<std::uint32_t>(entry.number), 3);
      shownPercent = percent;
    }
    visitDisplayEntry(entry, exportEntry);
  });
  schreibedxfabspann(file);
  const bool written = out.commit();
  qmVw_DisplayProcedure(widget, "", total, total, 5);
  if (!written) {
    qm_Error(QM_ERR_WRITE, path, kExportSource, "dxfexport", __LINE__);
    return 0;
  }
  return 1;
}
