// Test support for solids in the temporary solid set and in drawings:
// polyhedra written through the set's writers, and a drawing's complex
// solid read back into a triangle mesh with its volume and box.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo_test {

using Point3 = std::array<double, 3>;
// One face: its outer contour and holes, each a closed ring of corners.
using Face = std::vector<std::vector<Point3>>;
using Polyhedron = std::vector<Face>;

// The faces of the box [lo, hi], outward oriented.
Polyhedron box(const Point3& lo, const Point3& hi);

// Writes `solid` into the open temporary solid set as one solid with
// operand mark `operand`: each face as one plane (contour and holes as one
// edge chain), black lines, pen 1, line type 1, sign `sign`, the layer of
// cadindex, the solid identifier `record` (the entry it came from) and the
// texture text `texture` on every face.
void writeTempSolid(const Polyhedron& solid, std::uint8_t operand, const char* sign = "p",
                    std::uint32_t record = 0, const char* texture = "");

// Unit cubes [2i, 2i + 1] x [2j, 2j + 1] x [0, 1] of an nx by ny grid, row
// by row (six faces each).
std::vector<Polyhedron> boxGrid(int nx, int ny);

// The records of the work file set <directory>/<name> with suffixes
// "<prefix>_object", "<prefix>_planes", "<prefix>_edges" (prefix "sol" or
// "tempsol") as read from disk after the page buffers were flushed: the
// header, then one line per plane up to the end mark with its edge chain,
// for failure messages.
std::string dumpWorkFiles(const std::string& directory, const std::string& name,
                          const std::string& prefix);

// A solid read back from a drawing: every face a surface of its contour
// parts (fan-triangulated per part, holes running against the outline),
// summed into the signed volume of the closed surface and its box.
struct MeshMeasure {
  int faces = 0;
  double volume = 0;
  Point3 min{}, max{};
  std::vector<int> cornersPerFace;  // vertices of each face (jumps left out)
  std::vector<int> partsPerFace;    // contour parts of each face
  std::vector<std::string> attributePerFace;
  bool closed = false;              // every edge used once in each direction
};

// Measures complex solid `record` of the current drawing through the entity
// readers; faces 0 when it is not a complex solid.
MeshMeasure measureComplexSolid(std::int32_t record);

}  // namespace talvo_test
