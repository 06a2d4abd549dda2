// Recomputing the segment count of arcs and of the arc groups of surfaces
// and simple solids, in place in the data file: by the radius (after the
// drawing optimiser) or from `Circle_Steps` (command 336).
#include "construction_commands.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "record_io.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kChordSource[] = "tlv4poly-funcs";
constexpr int kSurfaceStepLimit = 128;
// The segment count is the last f32 of ArcRecord and of SurfaceArc.
constexpr long kArcSegmentsAt = static_cast<long>(kArcRecordSize) - 4;
// The 12 bytes read from here are radius, sweep and count at offsets 0, 4 and 8, so the count sits
// at 44 + 8 = 52. That has to agree with kArcSegmentsAt, where it is written, so the two fit only
// a record of 56 bytes.
constexpr long kArcRadiusAt = 44;
constexpr long kSurfaceArcSegmentsAt = static_cast<long>(kSurfaceArcSize) - 4;

// The little-endian f32 at `at`.
template <std::size_t N>
float floatAt(const std::array<std::uint8_t, N>& bytes, std::size_t at) {
  // Built by shifts, so the result does not depend on the byte order of the machine. The bytes 00
  // 00 90 41 give 0x41900000, which is 18.0f.
  const std::uint32_t bits = bytes[at] | (std::uint32_t{bytes[at + 1]} << 8) |
                             (std::uint32_t{bytes[at + 2]} << 16) |
                             (std::uint32_t{bytes[at + 3]} << 24);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float chordSegmentsFor(float radius, short mode) {
  return static_cast<float>(mode != 0 ? functioncalckreisaufloesung(radius) : zeichnung.Circle_Steps);
}

// Writes the count as the 4 bytes at `position`.
void writeChordSegments(std::FILE* data, long position, float segments, const char* function) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &segments, sizeof bits);
  const std::array<std::uint8_t, 4> bytes = {
      static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
      static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  record_io::writeBytesAt(data, position, bytes.data(), static_cast<long>(bytes.size()),
                          record_io::Stop{kChordSource, function, __LINE__});
}

}  // namespace

// Walks the vertices of surface n in the data file and overwrites only the counts of its arc
// groups, so record lengths and offsets stay as they are. The limit is tested in both modes: a
// Circle_Steps of 128 passes, 129 shows the message and leaves the surface untouched.
void dopolygonkreisaufloesung(Widget, long* n, short mode) {
  static constexpr char kFunction[] = "dopolygonkreisaufloesung";
  if (zeichnung.Circle_Steps > kSurfaceStepLimit) {
    char text[128];
    std::snprintf(text, sizeof text, "Die Kreisauflösung %d ist für Flächen und Körper zu hoch.",
                  zeichnung.Circle_Steps);
    qm_InfoWait(4, "", text);
    return;
  }
  if (functionreadindex_short(n) == 0) return;
  std::FILE* data = talvosys.dataHandle;
  const record_io::Stop stop{kChordSource, kFunction, __LINE__};
  long position = cadindex.dataOffset;
  SurfaceHeader header{};
  record_io::readAt<kSurfaceHeaderSize>(data, position, header, stop);
  position += static_cast<long>(kSurfaceHeaderSize);
  // edgeUnits counts units, not records: a plain vertex is one, an arc group is
  // kArcGroupEdgeUnits. The loop header has no increment because each branch adds its own amount.
  for (int unit = 0; unit < header.edgeUnits;) {
    SurfaceVertex vertex{};
    record_io::readAt<kSurfaceVertexSize>(data, position, vertex, stop);
    position += static_cast<long>(kSurfaceVertexSize);
    if (vertex.lineType != 0 || vertex.pen != kVertexArcMarker) {
      ++unit;
      continue;
    }
    SurfaceArc group{};
    // This read carries no position and continues where the vertex read stopped, so nothing may
    // move the file position between the two. `position` already points at the same place, the
    // start of the SurfaceArc.
    record_io::read<kSurfaceArcSize>(data, group, stop);
    const float segments = chordSegmentsFor(group.radius, mode);
    if (segments != group.segments) {
      writeChordSegments(data, position + kSurfaceArcSegmentsAt, segments, kFunction);
      syncdhandle();
    }
    // The vertex was already added to position, so only the rest of the group is skipped. The next
    // vertex is read at an absolute position, so the write above does not disturb the walk.
    position += static_cast<long>(kArcGroupSize - kSurfaceVertexSize);
    unit += kArcGroupEdgeUnits;
  }
}

// Works on the entity that cadindex describes at the time of the call, so the caller must have
// loaded it. Returns 1 when the kind is one handled here, even if no count changed, and 0 when the
// entity is passed over.
short donewkreisaufloesung(Widget widget, long* n, short mode) {
  static constexpr char kFunction[] = "donewkreisaufloesung";
  std::FILE* data = talvosys.dataHandle;
  const record_io::Stop stop{kChordSource, kFunction, __LINE__};
  switch (cadindex.geometryKind) {
    case GEOMETRY_SOLID: {
      if (cadindex.applicationType == APPLICATION_WALL_LINE) return 0;
      SimpleSolid solid{};
      record_io::readAt<kSimpleSolidSize>(data, cadindex.dataOffset, solid, stop);
      // Both surface numbers are held in locals before the first call, because
      // dopolygonkreisaufloesung does its own index read and works from cadindex afterwards.
      long first = solid.surface1 - kEntityReferenceBias;
      long second = solid.surface2 - kEntityReferenceBias;
      dopolygonkreisaufloesung(widget, &first, mode);
      dopolygonkreisaufloesung(widget, &second, mode);
      return 1;
    }
    case GEOMETRY_ARC: {
      if (cadindex.applicationType != APPLICATION_NORMAL &&
          cadindex.applicationType != APPLICATION_DIMENSION)
        return 0;
      // Radius, sweep and count close the arc record; an unchanged count is
      // not written again.
      const long position = cadindex.dataOffset;
      std::array<std::uint8_t, 12> tail;
      record_io::readBytesAt(data, position + kArcRadiusAt, tail.data(),
                             static_cast<long>(tail.size()), stop);
      const float segments = chordSegmentsFor(floatAt(tail, 0), mode);
      if (segments != floatAt(tail, 8)) {
        writeChordSegments(data, position + kArcSegmentsAt, segments, kFunction);
        syncdhandle();
      }
      return 1;
    }
    case GEOMETRY_SURFACE:
      if (cadindex.applicationType != APPLICATION_OPEN_SURFACE &&
          cadindex.applicationType != APPLICATION_NORMAL_SURFACE)
        return 0;
      dopolygonkreisaufloesung(widget, n, mode);
      return 1;
    default:
      return 0;
  }
}
