// Polyhedra into the temporary solid set, and complex solids of a drawing
// back into a mesh with volume and box.
#include "solid_volume.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "object_parts.h"
#include "solid_files.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_work_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

namespace talvo_test {

// Corners run counterclockwise seen from outside, so normals point outward and two neighbouring
// faces run their common edge in opposite directions. The closed test and the sign of the volume
// in measureComplexSolid depend on that. `lo` has to lie below `hi` on each axis: one swapped axis
// turns the faces inside out.
Polyhedron box(const Point3& lo, const Point3& hi) {
  const auto p = [&](int x, int y, int z) {
    return Point3{x ? hi[0] : lo[0], y ? hi[1] : lo[1], z ? hi[2] : lo[2]};
  };
  return {
      {{p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0)}},  // bottom, normal -z
      {{p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)}},  // top
      {{p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1)}},  // front, -y
      {{p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0)}},  // back
      {{p(0, 0, 0), p(0, 0, 1), p(0, 1, 1), p(0, 1, 0)}},  // left, -x
      {{p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1)}},  // right
  };
}

// Works through the kernel's global records: the corners and lines of one face fill the work
// arrays, then plane and kante are filled from them and writeplane is called. The two
// synctempsolidpointer calls enclose the whole sequence, 0 before the first face and 1 after the
// last.
void writeTempSolid(const Polyhedron& solidFaces, std::uint8_t operand, const char* sign,
                    std::uint32_t record, const char* texture) {
  solid = SolidRecord{};
  solid.operand = operand;
  std::snprintf(textur, sizeof textur, "%s", texture);
  synctempsolidpointer(0);
  for (const Face& face : solidFaces) {
    // Points and lines share one numbering that starts at 1 in each face and runs on over its
    // rings: a square with a square hole uses 1 to 4 and 5 to 8.
    short next = 1;
    for (const auto& ring : face) {
      const short first = next;
      const auto count = static_cast<short>(ring.size());
      for (short i = 0; i < count; ++i) {
        const Point3& q = ring[static_cast<std::size_t>(i)];
        workPoint(first + i) =
            ModelPoint{static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
        WorkLine line{};
        line.startPoint = static_cast<std::int16_t>(first + i);
        line.endPoint = static_cast<std::int16_t>(i + 1 < count ? first + i + 1 : first);
        std::strcpy(line.color, "black");
        std::strcpy(line.secondColor, "opaque");
        line.pen = line.width = line.lineType = 1;
        workLine(first + i) = line;
      }
      next = static_cast<short>(first + count);
    }
    plane = PlaneRecord{};
    plane.solidId = record;
    plane.edgeCount = static_cast<std::int16_t>(next - 1);
    // Inverted bounds, so that the first corner replaces both. This holds for coordinates between
    // -10000 and 10000.
    plane.minX = plane.minY = plane.minZ = 10000.0F;
    plane.maxX = plane.maxY = plane.maxZ = -10000.0F;
    talvosys.planeFirstEdge = hidden.tempEdgeSlots;
    for (short i = 1; i < next; ++i) {
      const ModelPoint& q = workPoint(i);
      plane.minX = std::min(plane.minX, q.x);
      plane.minY = std::min(plane.minY, q.y);
      plane.minZ = std::min(plane.minZ, q.z);
      plane.maxX = std::max(plane.maxX, q.x);
      plane.maxY = std::max(plane.maxY, q.y);
      plane.maxZ = std::max(plane.maxZ, q.z);
      kante = EdgeRecord{};
      // The last argument marks the end of the whole face, not of a ring: with 4 + 4 corners only
      // edge 8 gets 1.
      setkanten(i, workLine(i).endPoint, i, i + 1 == next ? 1 : 0);
    }
    writeplane(1, sign);
  }
  synctempsolidpointer(1);
}

// Unit cubes two units apart, so neighbours never touch. They come row by row with x running
// fastest: boxGrid(3, 2) gives six boxes, the first three at x = 0, 2 and 4 with y = 0.
std::vector<Polyhedron> boxGrid(int nx, int ny) {
  std::vector<Polyhedron> boxes;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      boxes.push_back(box({2.0 * i, 2.0 * j, 0}, {2.0 * i + 1, 2.0 * j + 1, 1}));
  return boxes;
}

namespace {

// A file that cannot be opened gives an empty vector, which the dump then shows as missing lines,
// not as an error.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string dumpWorkFiles(const std::string& directory, const std::string& name,
                          const std::string& prefix) {
  // The files are read through ordinary streams below, so pending writes have to be out first.
  vdisk_fflushall();
  const std::string base = directory + "/" + name + "." + prefix;
  const auto planes = fileBytes(base + "_planes");
  const auto edges = fileBytes(base + "_edges");
  std::ostringstream out;
  PlaneFileHeader header{};
  if (decodeRecord(planes, header))
    out << "header count " << header.planeCount << " extent " << header.minX << ' ' << header.minY
        << ' ' << header.minZ << " .. " << header.maxX << ' ' << header.maxY << ' ' << header.maxZ
        << '\n';
  // Stops before an incomplete record at the end of the file; n counts from 1.
  for (std::size_t at = kPlaneFileHeaderSize, n = 1; at + kPlaneRecordSize <= planes.size();
       at += kPlaneRecordSize, ++n) {
    PlaneRecord p{};
    decodeRecord(std::span<const std::uint8_t>(planes).subspan(at, kPlaneRecordSize), p);
    out << "plane " << n << " keys " << p.keys[0] << ' ' << p.keys[1] << ' ' << p.keys[2] << ' '
        << p.keys[3] << " rev " << int(p.reversed) << " flags " << int(p.flags) << " origin "
        << p.origin << " edges " << p.edgeCount << " holes " << p.holeEdgeCount << " first "
        << p.firstEdge << " texture " << p.textureReference << '\n';
    // The end mark is printed as a plane line itself; nothing behind it is.
    if (p.flags == PLANE_END_MARK) break;
    std::int32_t e = p.firstEdge;
    // The guard ends a chain that loops back on itself, and cuts any chain after 1000 edges.
    for (int guard = 0; e > 0 && guard < 1000; ++guard) {
      // Edge numbers start at 1 and 0 ends the chain: edge 3 lies two record sizes into the file.
      const std::size_t offset = static_cast<std::size_t>(e - 1) * kEdgeRecordSize;
      if (offset + kEdgeRecordSize > edges.size()) break;
      EdgeRecord k{};
      decodeRecord(std::span<const std::uint8_t>(edges).subspan(offset, kEdgeRecordSize), k);
      out << "  edge " << e << " flags " << int(k.flags) << " (" << k.x1 << ' ' << k.y1 << ' '
          << k.z1 << ")-(" << k.x2 << ' ' << k.y2 << ' ' << k.z2 << ") next " << k.nextEdge << '\n';
      e = k.nextEdge;
    }
  }
  return out.str();
}

namespace {

using Key = std::tuple<long, long, long>;
// Rounds to five decimals so that the same corner read from two faces gives one key: 1.000001 and
// 1.0 both become 100000.
Key keyOf(const Point3& p) {
  return {std::lround(p[0] * 1e5), std::lround(p[1] * 1e5), std::lround(p[2] * 1e5)};
}

// The contour parts of the surface in the work range.
std::vector<std::vector<Point3>> surfaceParts() {
  std::vector<std::vector<Point3>> parts;
  const ModelPoint* previousEnd = nullptr;
  // The test for i > 0 makes a range of 0 to 0 empty, which is how measureComplexSolid resets it
  // before each face.
  for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd && i > 0; ++i) {
    const WorkLine& line = workLine(i);
    // Such an entry is no edge: it separates parts, so the next line opens a new one even if it
    // starts where the last one ended.
    if (line.lineType == 255) {
      previousEnd = nullptr;
      continue;
    }
    const ModelPoint& s = workPoint(line.startPoint);
    const ModelPoint& e = workPoint(line.endPoint);
    if (previousEnd == nullptr || previousEnd->x != s.x || previousEnd->y != s.y ||
        previousEnd->z != s.z)
      parts.emplace_back();
    // Only start points are kept. The closing edge is implied, and users of a part wrap from its
    // last point to its first.
    parts.back().push_back({s.x, s.y, s.z});
    previousEnd = &e;
  }
  return parts;
}

}  // namespace

// Reads the solid face by face and adds up signed tetrahedra from the origin to the surface. A
// record that cannot be read or is no complex solid gives an untouched MeshMeasure.
MeshMeasure measureComplexSolid(std::int32_t record) {
  MeshMeasure m;
  long n = record;
  if (functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_COMPLEX_SOLID ||
      functionreadkomplexsolid_short() == 0)
    return m;
  m.min = {1e30, 1e30, 1e30};
  m.max = {-1e30, -1e30, -1e30};
  std::map<std::pair<Key, Key>, int> directed;
  walkFaceChain(ksolid.firstFace - kEntityReferenceBias, ksolid.faceCount,
                [&](std::int32_t face, std::int32_t& next) {
                  long f = face;
                  if (functionreadindex_short(&f) == 0) return false;
                  readattribut();
                  next = object_parts::nextFaceOf(attribut);
                  std::string text = attribut;
                  // Cuts the link to the next face out of the attribute, as it differs from face
                  // to face: "a;>>s=12;b" is kept as "a;b".
                  const std::size_t chain = text.find(">>s=");
                  if (chain != std::string::npos) text.erase(chain, text.find(';', chain) - chain + 1);
                  m.attributePerFace.push_back(text);
                  short arcs = 0;
                  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
                  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
                  if (functionreadsurf_short(nullptr, -1, &arcs, nullptr) == 0) return false;
                  const auto parts = surfaceParts();
                  ++m.faces;
                  int corners = 0;
                  for (const auto& ring : parts) {
                    corners += static_cast<int>(ring.size());
                    for (std::size_t i = 0; i < ring.size(); ++i) {
                      const Point3& a = ring[i];
                      const Point3& b = ring[(i + 1) % ring.size()];
                      ++directed[{keyOf(a), keyOf(b)}];
                      for (int k = 0; k < 3; ++k) {
                        m.min[k] = std::min(m.min[k], a[k]);
                        m.max[k] = std::max(m.max[k], a[k]);
                      }
                      // The ring is split into a fan of triangles around its first corner; the
                      // edges touching that corner span none. Four corners give two triangles,
                      // from i = 1 and i = 2.
                      if (i == 0 || i + 1 == ring.size()) continue;
                      const Point3& o = ring[0];
                      // A sixth of the determinant of o, a and b. For a unit cube at the origin
                      // the three faces through the origin add 0 and the other three 1/3 each, in
                      // all 1. Rings that run the other way, such as holes, subtract.
                      m.volume += (o[0] * (a[1] * b[2] - a[2] * b[1]) -
                                   o[1] * (a[0] * b[2] - a[2] * b[0]) +
                                   o[2] * (a[0] * b[1] - a[1] * b[0])) /
                                  6.0;
                    }
                  }
                  m.cornersPerFace.push_back(corners);
                  m.partsPerFace.push_back(static_cast<int>(parts.size()));
                  return true;
                });
  // Closed means that each directed edge occurs once and its reverse once too. A missing face
  // leaves edges without a reverse, a doubled or flipped one gives counts above 1.
  m.closed = m.faces > 0;
  for (const auto& [edge, count] : directed) {
    const auto back = directed.find({edge.second, edge.first});
    if (count != 1 || back == directed.end() || back->second != 1) m.closed = false;
  }
  return m;
}

}  // namespace talvo_test
