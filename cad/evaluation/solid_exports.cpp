// The exports of a triangulated solid set for other programs: ASCII STL,
// its triangles wound consistently per solid with outward normals, and DXF
// with one closed polyline per triangle in centimetres. Both write beside
// the target and rename when complete; a failure is reported and the
// program goes on.
#include "derived_views.h"
#include "dxf_export.h"
#include "export_text.h"

#include "hidden_records.h"
#include "key_groups.h"
#include "solid_files.h"

#include "qm_colour_functions.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kStlSource = "tlv42stl";
constexpr const char* kDxfSource = "tlv42dxf";
constexpr const char* kPlainLayer = "White_F2";
constexpr const char* kOpenPartsLeftOut =
    "STL: %d Dreiecke offener Flächen oder Körper wurden nicht geschrieben.";
constexpr const char* kOpenPartOfEntry = "Eintrag %s: %d Dreiecke";
constexpr const char* kOpenPartOfEntries = "Einträge %s: %d Dreiecke";
constexpr const char* kMoreOpenParts = "und %d weitere offene Teile";
constexpr std::size_t kListedOpenParts = 20;

using Point = std::array<float, 3>;

struct SolidTriangle {
  std::uint32_t solid;
  Point corner[3];
  std::string layer;
  std::uint8_t pen;
};

using key_groups::floatKey;
using key_groups::KeyGroups;

// The work memory of the exports, kept from one export to the next: the
// triangles and key tables of a large drawing take tens of megabytes, and
// memory fresh from the system costs a page fault for every page.
struct ExportWork {
  std::vector<SolidTriangle> triangles;
  KeyGroups<3> points;  // edges or corners by their exact or welded corners
  KeyGroups<6> edges;   // edges by their corners to 0.00001
  KeyGroups<9> faces;   // triangles by their corners to 0.00001
};

ExportWork& work() {
  static ExportWork kept;
  return kept;
}

// The triangles of the open solid set (faces of exactly three edges) up to
// the end mark, in the work memory.
std::vector<SolidTriangle>& readTriangles(bool withLayers) {
  std::vector<SolidTriangle>& triangles = work().triangles;
  triangles.clear();
  const long planesLength = vdisk_lof(hidden.solidPlanes);
  for (std::int32_t n = 1;; ++n) {
    const long position = static_cast<long>(kPlaneFileHeaderSize + (n - 1) * kPlaneRecordSize);
    if (position + static_cast<long>(kPlaneRecordSize) > planesLength) break;
    readplanesolid(&n);
    if (plane.flags == PLANE_END_MARK) break;
    if (plane.edgeCount != 3) continue;
    SolidTriangle t{plane.solidId, {}, kPlainLayer, plane.pen};
    if (withLayers && plane.textureReference > 0) {
      const std::string text = holetexturfromsolid();
      char name[1280] = "", directory[1280] = "";
      std::uint8_t placed = 0;
      std::int16_t mapping = 0;
      float f[14];
      if (gettexturoptions(nullptr, text.c_str(), name, directory, &placed, &mapping, &f[0],
                           &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10],
                           &f[11], &f[12], &f[13]))
        t.layer = name;
    }
    const PlaneRecord face = plane;
    std::int32_t edge = face.firstEdge;
    for (Point& c : t.corner) {
      readsolkante(edge);
      c = {kante.x1, kante.y1, kante.z1};
      edge = kante.nextEdge;
    }
    triangles.push_back(std::move(t));
  }
  return triangles;
}

// The key of the undirected edge from a to b: its smaller corner first.
KeyGroups<3>::Key pointEdgeKey(const Point& a, const Point& b) {
  const Point& p = a < b ? a : b;
  const Point& q = a < b ? b : a;
  return {floatKey(p[0], p[1]), floatKey(p[2], q[0]), floatKey(q[1], q[2])};
}

// Winds each connected set of triangles of one solid (with `acrossSolids`,
// of any solids) so that shared edges run opposite ways, and turns it over
// when its volume is negative. The sets are walked breadth first from
// their first triangle, the triangles at an edge in their order.
void windOutward(std::vector<SolidTriangle>& triangles, bool acrossSolids) {
  const std::size_t count = triangles.size();
  KeyGroups<3>& byEdge = work().points;  // entry 3 i + k: edge k of triangle i
  byEdge.clear();
  byEdge.addEach(3 * count, [&](std::size_t e) {
    const Point* c = triangles[e / 3].corner;
    return pointEdgeKey(c[e % 3], c[(e + 1) % 3]);
  });
  byEdge.finish();
  const auto runsForward = [](const SolidTriangle& t, const Point& a, const Point& b) {
    for (int k = 0; k < 3; ++k)
      if (t.corner[k] == a && t.corner[(k + 1) % 3] == b) return true;
    return false;
  };
  // A turned triangle's edge k is its edge 2 - k as it was added.
  std::vector<bool> turned(count, false);
  const auto flip = [&](std::size_t i) {
    std::swap(triangles[i].corner[1], triangles[i].corner[2]);
    turned[i] = !turned[i];
  };
  std::vector<bool> seen(count, false);
  std::vector<std::size_t> component;  // in the order reached: the queue
  for (std::size_t start = 0; start < count; ++start) {
    if (seen[start]) continue;
    component.assign(1, start);
    seen[start] = true;
    for (std::size_t head = 0; head < component.size(); ++head) {
      const std::size_t i = component[head];
      const SolidTriangle& t = triangles[i];
      for (int k = 0; k < 3; ++k) {
        const Point& a = t.corner[k];
        const Point& b = t.corner[(k + 1) % 3];
        const std::size_t added = 3 * i + static_cast<std::size_t>(turned[i] ? 2 - k : k);
        for (const std::uint32_t entry : byEdge.members(byEdge.groupOf(added))) {
          const std::size_t other = entry / 3;
          if (seen[other] || (!acrossSolids && triangles[other].solid != t.solid)) continue;
          if (runsForward(triangles[other], a, b)) flip(other);
          seen[other] = true;
          component.push_back(other);
        }
      }
    }
    double volume = 0;
    for (const std::size_t i : component) {
      const Point* p = triangles[i].corner;
      volume += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    }
    if (volume < 0)
      for (const std::size_t i : component) flip(i);
  }
}

// A corner to 0.00001 (the precision STL readers compare at), and a
// triangle's corners in order from the smallest, for matching.
using CornerKey = std::array<long long, 3>;
CornerKey cornerKey(const Point& p) {
  return {std::llround(p[0] * 1e5), std::llround(p[1] * 1e5), std::llround(p[2] * 1e5)};
}
std::array<CornerKey, 3> sortedCorners(const SolidTriangle& t) {
  std::array<CornerKey, 3> k = {cornerKey(t.corner[0]), cornerKey(t.corner[1]),
                                cornerKey(t.corner[2])};
  std::sort(k.begin(), k.end());
  return k;
}
// True when t's corners, in its turn, run k[0] -> k[1] -> k[2].
bool turnsForward(const SolidTriangle& t, const std::array<CornerKey, 3>& k) {
  for (int i = 0; i < 3; ++i)
    if (cornerKey(t.corner[i]) == k[0]) return cornerKey(t.corner[(i + 1) % 3]) == k[1];
  return false;
}

// The words of corner keys, one after the other.
template <std::size_t N>
std::array<std::uint64_t, 3 * N> keyWords(const std::array<const CornerKey*, N>& corners) {
  std::array<std::uint64_t, 3 * N> words{};
  for (std::size_t c = 0; c < N; ++c)
    for (std::size_t i = 0; i < 3; ++i)
      words[3 * c + i] = static_cast<std::uint64_t>((*corners[c])[i]);
  return words;
}

// Where two solids touch face to face (a wall's end against the next
// wall), a triangle of one meets a triangle of the other with the same
// corners, wound the other way: both lie inside the model and are left
// out, so that the touching solids form one closed surface. Among the
// triangles of the same corners each is paired with the first later one
// that qualifies.
void dropSharedTriangles(std::vector<SolidTriangle>& triangles) {
  KeyGroups<9>& byCorners = work().faces;  // entry i: triangle i
  byCorners.clear();
  byCorners.addEach(triangles.size(), [&](std::size_t i) {
    const std::array<CornerKey, 3> k = sortedCorners(triangles[i]);
    return keyWords<3>({&k[0], &k[1], &k[2]});
  });
  byCorners.finish();
  std::vector<bool> dropped(triangles.size(), false);
  for (std::uint32_t g = 0; g < byCorners.groups(); ++g) {
    const std::span<const std::uint32_t> found = byCorners.members(g);
    if (found.size() < 2) continue;
    const std::array<CornerKey, 3> corners = sortedCorners(triangles[found[0]]);
    for (std::size_t a = 0; a < found.size(); ++a)
      for (std::size_t b = a + 1; b < found.size(); ++b) {
        const SolidTriangle &p = triangles[found[a]], &q = triangles[found[b]];
        if (dropped[found[a]] || dropped[found[b]] || p.solid == q.solid) continue;
        if (turnsForward(p, corners) == turnsForward(q, corners)) continue;
        dropped[found[a]] = dropped[found[b]] = true;
      }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < triangles.size(); ++i)
    if (!dropped[i]) triangles[kept++] = std::move(triangles[i]);
  triangles.resize(kept);
}

// A part left out: the entries its triangles came from, ascending, and the
// count of its triangles.
struct OpenPart {
  std::vector<std::uint32_t> entries;
  std::size_t triangles = 0;
};

// Keeps the closed parts: the sets of triangles joined by their edges in
// which every edge belongs to exactly two triangles. A flat surface, a
// solid left open or one with an edge of three or more triangles is not
// written; the parts left out, in the order of their first triangles.
std::vector<OpenPart> keepClosedParts(std::vector<SolidTriangle>& triangles) {
  const std::size_t count = triangles.size();
  KeyGroups<6>& byEdge = work().edges;  // entry 3 i + k: edge k of triangle i
  byEdge.clear();
  byEdge.addEach(3 * count, [&](std::size_t e) {
    const Point* c = triangles[e / 3].corner;
    const CornerKey p = cornerKey(c[e % 3]), q = cornerKey(c[(e + 1) % 3]);
    return p < q ? keyWords<2>({&p, &q}) : keyWords<2>({&q, &p});
  });
  byEdge.finish();
  std::vector<int> part(count, -1);
  std::vector<bool> closed;
  std::vector<std::size_t> reached;  // of the part being walked: its queue
  for (std::size_t start = 0; start < count; ++start) {
    if (part[start] >= 0) continue;
    const int id = static_cast<int>(closed.size());
    bool isClosed = true;
    reached.assign(1, start);
    part[start] = id;
    for (std::size_t head = 0; head < reached.size(); ++head) {
      const std::size_t i = reached[head];
      for (std::size_t k = 0; k < 3; ++k) {
        const std::span<const std::uint32_t> sharing = byEdge.members(byEdge.groupOf(3 * i + k));
        if (sharing.size() != 2) isClosed = false;
        for (const std::uint32_t entry : sharing)
          if (part[entry / 3] < 0) part[entry / 3] = id, reached.push_back(entry / 3);
      }
    }
    closed.push_back(isClosed);
  }
  std::vector<OpenPart> open(closed.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto id = static_cast<std::size_t>(part[i]);
    if (closed[id]) {
      triangles[kept++] = std::move(triangles[i]);
      continue;
    }
    ++open[id].triangles;
    open[id].entries.push_back(triangles[i].solid);
  }
  triangles.resize(kept);
  std::erase_if(open, [](const OpenPart& p) { return p.triangles == 0; });
  for (OpenPart& p : open) {
    std::sort(p.entries.begin(), p.entries.end());
    p.entries.erase(std::unique(p.entries.begin(), p.entries.end()), p.entries.end());
  }
  return open;
}

// Tells the user (information window and trace) how many triangles of
// which parts were left out, a line for each part up to kListedOpenParts.
void reportOpenParts(Widget widget, const std::vector<OpenPart>& open) {
  std::size_t total = 0;
  for (const OpenPart& p : open) total += p.triangles;
  const std::string heading = _gtprintf(qm_LangTrans(kOpenPartsLeftOut), static_cast<int>(total));
  std::string lines;
  for (std::size_t n = 0; n < open.size() && n < kListedOpenParts; ++n) {
    std::string entries;
    for (const std::uint32_t entry : open[n].entries)
      entries += (entries.empty() ? "" : ", ") + std::to_string(entry);
    if (!lines.empty()) lines += '\n';
    lines += _gtprintf(qm_LangTrans(open[n].entries.size() == 1 ? kOpenPartOfEntry
                                                                : kOpenPartOfEntries),
                       entries.c_str(), static_cast<int>(open[n].triangles));
  }
  if (open.size() > kListedOpenParts)
    lines += '\n' + std::string(_gtprintf(qm_LangTrans(kMoreOpenParts),
                                           static_cast<int>(open.size() - kListedOpenParts)));
  ctrace(1, (heading + "\n" + lines).c_str());
  XmString text = nullptr;
  qm_XmString(&text, lines.c_str(), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(widget != nullptr ? widget : qmWidget_TopLevel, "STL",
                                  heading.c_str(), text, 0, 0);
  if (text != nullptr) XmStringFree(text);
}

// Corners that are one to 0.00001 (the same point of two touching solids,
// computed apart) are written as the first of them: readers join the
// triangles only at corners written alike.
void weldCorners(std::vector<SolidTriangle>& triangles) {
  KeyGroups<3>& byKey = work().points;  // entry 3 i + k: corner k of triangle i
  byKey.clear();
  std::vector<Point> first;  // by group
  const auto corner = [&](std::size_t e) -> Point& { return triangles[e / 3].corner[e % 3]; };
  byKey.addEach(
      3 * triangles.size(),
      [&](std::size_t e) {
        const CornerKey key = cornerKey(corner(e));
        return keyWords<1>({&key});
      },
      [&](std::size_t e, std::uint32_t group) {
        if (group < first.size()) corner(e) = first[group];
        else first.push_back(corner(e));
      });
}

// The three corners as written, and their normal by the right-hand rule.
std::array<double, 3> facetNormal(const Point (&c)[3]) {
  const double u[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
  const double v[3] = {c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
  std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length > 0)
    for (double& x : n) x /= length;
  return n;
}

std::string targetPath(const char* directory, const char* name, const char* extension) {
  return std::string(qm_field::orEmpty(directory)) + "/" + qm_field::orEmpty(name) + extension;
}

// The name in capitals, without the characters a DXF layer name cannot hold.
std::string dxfLayerName(std::string_view name) {
  std::string out;
  for (const char byte : name) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(byte)));
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_') out += c;
  }
  return out;
}

// Reports a target that cannot be written, or one whose writing failed.
void reportOpen(const std::string& path, const char* source, const char* function) {
  qm_Error(QM_ERR_OPEN, _gtprintf("Die Zieldatei %s lässt sich nicht öffnen.", path.c_str()),
           source, function, __LINE__);
}

}  // namespace

double stlNormalComponent(double value) {
  return static_cast<std::int16_t>(value * 1000) * 0.001;
}

char* functionfilter4dxf_str(const char* text) {
  return qm_StrAlloc("functionfilter4dxf_str", dxfLayerName(qm_field::orEmpty(text)).c_str());
}

bool solid2stl(Widget widget, const char* directory, const char* name,
               const char* targetDirectory, const char* targetName) {
  const std::string path = targetPath(targetDirectory, targetName, ".stl");
  ReplacementFile out(path);
  if (out.stream() == nullptr) {
    reportOpen(path, kStlSource, "solid2stl");
    return false;
  }
  opensolidfile(directory, name);
  qm_Info(0, "", qm_LangTrans("Übertrage Zeichnung in das STL-Format. (Ascii)"));
  float lo[3], hi[3];
  getrenderminmax(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
  const float centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  const std::uint32_t total = static_cast<std::uint32_t>(vdisk_lof(hidden.solidPlanes));
  qmVw_DisplayProcedure(nullptr, "Solid->STL", total, 0, 1);
  std::vector<SolidTriangle>& triangles = readTriangles(false);
  closesolidfile();
  windOutward(triangles, false);
  dropSharedTriangles(triangles);
  if (const std::vector<OpenPart> open = keepClosedParts(triangles); !open.empty())
    reportOpenParts(widget, open);
  weldCorners(triangles);
  // A body of several solids (a wall with the reveals of an opening's
  // void) is wound as one.
  windOutward(triangles, true);
  {
    ExportText text(out.stream());
    const std::string_view solidName = qm_field::orEmpty(targetName);
    text.text("solid ").text(solidName).text('\n');
    for (SolidTriangle& t : triangles) {
      for (Point& c : t.corner)
        for (int k = 0; k < 3; ++k) c[k] -= centre[k];
      const std::array<double, 3> n = facetNormal(t.corner);
      text.text(" facet normal ").fixed(stlNormalComponent(n[0])).text(' ');
      text.fixed(stlNormalComponent(n[1])).text(' ').fixed(stlNormalComponent(n[2]));
      text.text("\n  outer loop\n");
      for (const Point& c : t.corner)
        text.text("  vertex ").fixed(c[0]).text(' ').fixed(c[1]).text(' ').fixed(c[2]).text('\n');
      text.text("  endloop\n endfacet\n");
    }
    text.text("endsolid ").text(solidName).text('\n');
  }
  const bool written = out.commit();
  qmVw_DisplayProcedure(nullptr, "", total, total, 5);
  qm_Info(0, "", "");
  if (!written) qm_Error(QM_ERR_WRITE, path.c_str(), kStlSource, "solid2stl", __LINE__);
  return written;
}

bool solid2dxf(Widget widget, const char* directory, const char* name,
               const char* targetDirectory, const char* targetName) {
  const std::string path = targetPath(targetDirectory, targetName, ".dxf");
  ReplacementFile out(path);
  if (out.stream() == nullptr) {
    reportOpen(path, kDxfSource, "solid2dxf");
    return false;
  }
  std::FILE* file = out.stream();
  opensolidfile(directory, name);
  float lo[3], hi[3];
  getrenderminmax(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
  schreibedxfvorspann(widget, file, lo[0] * 100.0, lo[1] * 100.0, lo[2] * 100.0, hi[0] * 100.0,
                      hi[1] * 100.0, hi[2] * 100.0);
  const WaitingCursorScope waiting(widget);
  const std::uint32_t total = static_cast<std::uint32_t>(vdisk_lof(hidden.solidPlanes));
  qmVw_DisplayProcedure(widget, "Übertrage Zeichnung in das DXF-Format.", total, 0, 1);
  const std::vector<SolidTriangle>& triangles = readTriangles(true);
  closesolidfile();
  {
    // "." as the frame's groups write it, whatever the locale.
    ExportText text(file, DecimalPoint::kPoint);
    std::string layer, layerName;  // the last layer and its DXF name
    for (const SolidTriangle& t : triangles) {
      if (layerName.empty() || t.layer != layer) {
        layer = t.layer;
        layerName = dxfLayerName(layer);
      }
      text.text("0\nPOLYLINE\n66\n1\n70\n1\n8\n").text(layerName).text("\n62\n").whole(t.pen);
      text.text('\n');
      for (const Point& c : t.corner) {
        text.text("0\nVERTEX\n10\n").fixed(c[0] * 100.0).text("\n20\n").fixed(c[1] * 100.0);
        text.text("\n30\n").fixed(c[2] * 100.0).text('\n');
      }
      text.text("0\nSEQEND\n");
    }
  }
  schreibedxfabspann(file);
  const bool written = out.commit();
  qmVw_DisplayProcedure(widget, "", total, total, 5);
  if (!written) qm_Error(QM_ERR_WRITE, path.c_str(), kDxfSource, "solid2dxf", __LINE__);
  return written;
}
