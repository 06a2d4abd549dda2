// Cutting solids with a plane: every face of a simple or complex solid is
// clipped, the cut edges of all faces close the solid again as cap faces;
// in the cut command the pieces become a new complex solid.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "construction_commands.h"
#include "cut_tables.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_translate.h"
#include "solid_files.h"
#include "solid_writers.h"
#include "view_geometry.h"
#include "geometry.h"
#include "qm_attrib.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

namespace {

// This is both the highest index in the face buffer and the bound on the face chain walk in
// functionschneidekomplexsolid_lng.
constexpr int kSolidFaces = 4096;
// Highest polygon index for one clipped face. splitCutPolygons reads it from the descriptor's
// upper bound. When a face falls into more pieces, the last polygon takes over the remaining
// edges.
constexpr int kSolidPolygons = 64;

// The faces written for one solid and the cut edges collected over them.
struct SolidCut {
  // The fields from here to edgesOnly are filled by position in SolidCut{widget, side, ...}, so
  // their order must match those initializers. The pointers belong to the caller and must outlive
  // the object.
  Widget widget;
  const short* side;
  const double *a, *b, *c, *d;
  const std::uint8_t* cutLayer;
  const short* edgesOnly;
  // Face records are kept in the cut command only; one buffer serves every solid.
  std::int32_t* faces = faceBuffer();
  // Indexes run from 0 to kSolidFaces, which is why the buffer holds one element more than the
  // constant. Old entries are not cleared between solids; faceCount alone tells how many are
  // valid.
  ArrayDescriptor faces_ad{1, sizeof(std::int32_t), {0, 0}, {0, kSolidFaces}, "faces"};
  short faceCount = 0;
  short cuts = 0;

  // Clips the input edges 1..count as one closed face and writes its pieces.
  static std::int32_t* faceBuffer() {
    static std::vector<std::int32_t> buffer(kSolidFaces + 1, 0);
    return buffer.data();
  }

  // Expects the edges in eingabekanten[1..count]. lineinsidetest leaves the clipped polygons in
  // ergebniskanten and appends this face's cut edges to schnittkanten after the first `cuts`
  // entries, so the count grows from face to face. If clipping fails, `cuts` keeps its old value
  // and the face contributes nothing to the caps.
  bool face(int count, const char* typeText, const char* attribute, const char* sign) {
    std::array<short, kSolidPolygons + 1> ends{};
    const ArrayDescriptor ends_ad{1, sizeof(short), {0, 0}, {0, kSolidPolygons}, "polygonEnds"};
    short polygons = 0;
    // The last flag means "open chain" to the clipper, so 0 asks it to close each clipped polygon
    // along the plane. Those closing edges are what collect = 1 gathers for the caps.
    const short input = static_cast<short>(count), collect = 1, closed = 0;
    if (lineinsidetest(widget, side, a, b, c, d, &input, &polygons, &ends_ad, ends.data(), &collect,
                       &cuts, &closed) == 0) {
      refuseCutEntry();
      return false;
    }
    trageflaechenein(widget, &polygons, &ends_ad, ends.data(), typeText, cutLayer, &faces_ad,
                     faces, &faceCount, attribute, sign, 0, edgesOnly);
    return true;
  }

  // Must run after the last face, because the cap outline is complete only when the cut edges of
  // the whole solid are collected. A solid that the plane misses has no cut edges and gets no cap.
  void caps(const char* typeText, const char* attribute, const char* sign) {
    if (cuts > 0)
      trageneueflaechenein(widget, &cuts, cutLayer, typeText, sign, &faces_ad, faces,
                           &faceCount, attribute, edgesOnly);
  }

  // In the cut command the new complex solid over the faces written.
  std::int32_t finish(const char* sign, std::uint8_t type, const char* attribute) {
    // Outside the cut command no solid record is made. The call with 1 here ends what the cutters
    // began with synctempsolidpointer(0), so the two must stay paired, and the result is 0.
    if (talvosys.cutMode != kCutModeCommand) {
      synctempsolidpointer(1);
      return 0;
    }
    if (faceCount == 0) return 0;
    const std::uint8_t layer = zeichnung.Layer;
    // The new solid is created while the drawing's current layer is set to the cut layer; the
    // former layer is put back afterwards.
    zeichnung.Layer = *cutLayer;
    const std::int32_t made =
        functionaddnewksolid_lng(widget, &faces_ad, faces, faceCount, sign, type, attribute);
    zeichnung.Layer = layer;
    return made;
  }
};

void reverse(EdgeRecord& e) {
  std::swap(e.x1, e.x2);
  std::swap(e.y1, e.y2);
  std::swap(e.z1, e.z2);
}

// Loads `edges` as input edges; false when the table cannot hold them.
bool loadEdges(std::span<const EdgeRecord> edges) {
  // cutTableCapacity also sizes the three edge tables, so it has to be called before anything is
  // written to eingabekanten. Slot 0 stays unused because the clipper counts from 1.
  if (static_cast<int>(edges.size()) > cutTableCapacity()) {
    refuseCutEntry();
    return false;
  }
  for (std::size_t i = 0; i < edges.size(); ++i) eingabekanten[i + 1] = edges[i];
  return true;
}

const char kFaceType[2] = {static_cast<char>(APPLICATION_WALL_LINE), '\0'};

}  // namespace

// Reads the solid as work lines, finds which way the bottom outline runs relative to the top, then
// clips bottom, top and side faces one after the other through SolidCut. Returns the new record in
// the cut command, otherwise 0, and also 0 when the entry cannot be used.
std::int32_t functionschneidesimplesolid_lng(Widget widget, const std::int32_t* record,
                                             const short* side, const double* a, const double* b,
                                             const double* c, const double* d,
                                             const std::uint8_t* cutLayer, const short* edgesOnly) {
  std::string attribute;
  std::uint8_t type = 0;
  if (!readCutEntry(record, attribute, type)) return 0;
  char sign[3] = "p";
  if (functionreadsimplesolid_short(widget, sign, -1) == 0) {
    refuseCutEntry();
    return 0;
  }
  transformiereelementdaten();
  _scale_koordinates_by_scale_limiter();
  // The first half of the lines is the bottom outline and the second half the top, in matching
  // order: 8 lines give n = 4, and top line first + 4 lies over bottom line first.
  const int total = talvosys.lineRangeEnd - talvosys.lineRangeStart + 1;
  const int n = total / 2;
  if (n < 1) {
    refuseCutEntry();
    return 0;
  }
  const short first = talvosys.lineRangeStart;
  auto pointOf = [](short line, bool end) -> const ModelPoint& {
    const WorkLine& l = workLine(line);
    return workPoint(end ? l.endPoint : l.startPoint);
  };
  // Sums the edge products of the bottom outline into a normal whose length is twice the enclosed
  // area. A unit square run counter-clockwise seen from +z gives nz = -2, so the normal points
  // away from the side on which the outline looks counter-clockwise.
  double nx = 0, ny = 0, nz = 0;
  for (int i = 0; i < n; ++i) {
    const ModelPoint& p = pointOf(static_cast<short>(first + i), false);
    const ModelPoint& q = pointOf(static_cast<short>(first + i), true);
    nx += double(p.y + q.y) * (p.z - q.z);
    ny += double(p.z + q.z) * (p.x - q.x);
    nz += double(p.x + q.x) * (p.y - q.y);
  }
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // An outline without area has no normal, and the division below would fail.
  if (length == 0) {
    char text[120];
    std::snprintf(text, sizeof text, "Der Eintrag %ld wird nicht verarbeitet. (Einfacher Körper)",
                  static_cast<long>(*record));
    ctrace(1, text);
    refuseCutEntry();
    return 0;
  }
  nx /= length;
  ny /= length;
  nz /= length;
  // The cut command orients the faces as for 'p' whatever the solid's own sign is; `sign` itself
  // still goes unchanged to the writers.
  const char orientation = talvosys.cutMode == kCutModeCommand ? 'p' : sign[0];
  const ModelPoint& top0 = pointOf(static_cast<short>(first + n), false);
  const ModelPoint& bottom0 = pointOf(first, false);
  // Signed height of the top over the bottom plane along the normal. The counter-clockwise unit
  // square with its top at z = 3 gives h = -3, so with 'p' the bottom is reversed and the top
  // kept, and both faces run counter-clockwise seen from outside.
  const double h = nx * top0.x + ny * top0.y + nz * top0.z -
                   (nx * bottom0.x + ny * bottom0.y + nz * bottom0.z);
  const bool inOrder = (h > 0 && orientation != 'n') || h == 0 || (h < 0 && orientation == 'n');
  // The bottom face with the top's edges reversed, or the other way round;
  // one pair of buffers serves every solid (the routine does not nest).
  static std::vector<EdgeRecord> lower, upper;
  lower.resize(static_cast<std::size_t>(n));
  upper.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Both outlines are stored so that lower[i] and upper[n - 1 - i] come from the same side of
    // the solid. With n = 4 and inOrder, lower[0] is line first and upper[3] is line first + 4
    // with its ends swapped; the side face loop relies on this pairing.
    const auto bottomLine = static_cast<short>(first + (inOrder ? i : n - 1 - i));
    const auto topLine = static_cast<short>(first + n + (inOrder ? n - 1 - i : i));
    lower[i] = cutEdgeOfWorkLine(bottomLine);
    if (!inOrder) reverse(lower[i]);
    upper[i] = cutEdgeOfWorkLine(topLine);
    if (inOrder) reverse(upper[i]);
  }

  SolidCut solid{widget, side, a, b, c, d, cutLayer, edgesOnly};
  if (talvosys.cutMode != kCutModeCommand) synctempsolidpointer(0);
  // An outline too large for the table is refused alone; the remaining faces are still clipped.
  // The edges are copied from lower and upper because each face overwrites the input table, while
  // the side faces still need both outlines.
  if (loadEdges(lower)) solid.face(n, kFaceType, "b_area=1;", sign);
  if (loadEdges(upper)) solid.face(n, kFaceType, "t_area=1;", sign);
  for (int i = 1; i <= n; ++i) {
    const EdgeRecord& bi = lower[i - 1];
    // Hidden lines leave out the faces behind hidden edges (a wall's joined
    // ends); a triangulated set keeps them, so that every solid is closed.
    if (talvosys.cutMode == 0 && (bi.lineType == 255 || bi.lineType == 0)) continue;
    // Picks the top edge over bottom edge i, and also numbers the side face: with n = 4 the faces
    // are written as s_area=4 down to s_area=1.
    const int s = n - i + 1;
    const EdgeRecord& ts = upper[s - 1];
    if (cutTableCapacity() < 4) {
      refuseCutEntry();
      continue;
    }
    // Runs up at the start of the bottom edge, back along the top edge and down again. The side
    // face thus passes both shared edges against the direction they have in the bottom and top
    // faces, which keeps the winding of the solid consistent. The fifth corner repeats the first
    // to close the loop.
    const float corners[5][3] = {{bi.x1, bi.y1, bi.z1}, {ts.x2, ts.y2, ts.z2},
                                 {ts.x1, ts.y1, ts.z1}, {bi.x2, bi.y2, bi.z2},
                                 {bi.x1, bi.y1, bi.z1}};
    // Built in place in the input table.
    for (int k = 0; k < 4; ++k) {
      EdgeRecord& edge = eingabekanten[k + 1];
      // Copies the bottom edge whole, so that the four edges share its line type and other
      // properties; only the coordinates are replaced.
      edge = bi;
      edge.x1 = corners[k][0];
      edge.y1 = corners[k][1];
      edge.z1 = corners[k][2];
      edge.x2 = corners[k + 1][0];
      edge.y2 = corners[k + 1][1];
      edge.z2 = corners[k + 1][2];
    }
    char text[24] = "s_area=";
    // The end limit keeps two bytes free for the semicolon and the terminating zero.
    char* end = std::to_chars(text + 7, text + sizeof text - 2, s).ptr;
    *end++ = ';';
    *end = '\0';
    solid.face(4, kFaceType, text, sign);
  }
  const char typeText[2] = {static_cast<char>(type), '\0'};
  solid.caps(typeText, attribute.c_str(), sign);
  return solid.finish(sign, type, attribute.c_str());
}

// Follows the chain of face records, clips each readable face as a polygon of its own and closes
// the solid with caps from the collected cut edges.
std::int32_t functionschneidekomplexsolid_lng(Widget widget, const std::int32_t* record,
                                              const short* side, const double* a, const double* b,
                                              const double* c, const double* d,
                                              const std::uint8_t* cutLayer,
                                              const short* edgesOnly) {
  std::string attribute;
  std::uint8_t type = 0;
  if (!readCutEntry(record, attribute, type)) return 0;
  if (functionreadkomplexsolid_short() == 0) {
    refuseCutEntry();
    return 0;
  }
  const char sign[2] = {ksolid.sign == 'n' ? 'n' : 'p', '\0'};
  SolidCut solid{widget, side, a, b, c, d, cutLayer, edgesOnly};
  if (talvosys.cutMode != kCutModeCommand) synctempsolidpointer(0);
  // References are stored with a bias added, so an empty one gives zero or less here and ends the
  // loop.
  long face = ksolid.firstFace - kEntityReferenceBias;
  // A chain that loops back is cut once.
  for (int guard = 0; face > 0 && guard <= kSolidFaces; ++guard) {
    if (functionreadindex_short(&face) == 0) break;
    const char faceType[2] = {static_cast<char>(cadindex.applicationType), '\0'};
    readattribut();
    // Copied because attribut is a shared buffer that the next attribute read fills again.
    const std::string faceAttribute = attribut;
    char previous[QM_ATTRIBUTE_SIZE], next[QM_ATTRIBUTE_SIZE], owner[QM_ATTRIBUTE_SIZE];
    long following = 0;
    // The link to the next face is taken before the geometry is read, so a face whose surface
    // cannot be read is skipped without losing the rest of the chain. Without a link, following
    // stays 0 and the walk ends.
    if (qmCAD_GetAtrib3V(faceAttribute.c_str(), ">>s=", previous, next, owner) != 0)
      following = std::atol(next) - kEntityReferenceBias;
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    short hasArcs = 0;
    if (functionreadsurf_short(widget, -1, &hasArcs, nullptr) != 0) {
      transformiereelementdaten();
      correctspiegelung();
      if (talvosys.cutMode <= 2 && sign[0] == 'n') invertierepolyumlaufsinn();
      _scale_koordinates_by_scale_limiter();
      static std::vector<EdgeRecord> edges;
      edges.clear();
      // A range start of 0 means that no lines were read; the i > 0 test then leaves the list
      // empty.
      for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd && i > 0; ++i)
        edges.push_back(cutEdgeOfWorkLine(i));
      if (loadEdges(edges))
        solid.face(static_cast<int>(edges.size()), faceType, faceAttribute.c_str(), sign);
    }
    face = following;
  }
  solid.caps(kFaceType, attribute.c_str(), sign);
  return solid.finish(sign, type, attribute.c_str());
}

namespace {

long referenceValue(const char* text) { return std::atol(text); }

// The item text of a record reference: record + 3, or 3 for none.
std::string referenceText(std::int32_t record) {
  // Record 12 becomes "15" and record 0 becomes "3", which is why the wall code below treats
  // values up to 3 as no reference.
  return _gtprintf("%.8g", static_cast<double>(record > 0 ? record + 3 : 3));
}

// Puts `text` back as the current attribute text for the item routines.
void putTextBack(const std::string& text) {
  // The item routines work on the global text, and its length in cadindex has to match it.
  std::snprintf(attribut, sizeof attribut, "%s", text.c_str());
  cadindex.attributeLength = static_cast<std::int32_t>(std::strlen(attribut));
}

}  // namespace

// Cuts the wall's axis first, then its two side lines, then its solid. In the cut command the new
// records are linked again through a changed copy of the wall's attribute text, which is attached
// to the new axis. Returns the result of cutting the axis.
std::int32_t functionschneidewand_lng(Widget widget, std::int32_t record, const short* side,
                                      const double* a, const double* b, const double* c,
                                      const double* d, const std::uint8_t* cutLayer,
                                      const short* edgesOnly) {
  long n = record;
  if (functionreadindex_short(&n) == 0) return 0;
  readattribut();
  const std::string kept = attribut;
  char v1[QM_ATTRIBUTE_SIZE], v2[QM_ATTRIBUTE_SIZE];
  long solidRef = 0, surface1 = 0, side1 = 0, side2 = 0;
  if (qmCAD_GetAtrib1V(kept.c_str(), ">wso=", v1) != 0) solidRef = referenceValue(v1);
  if (qmCAD_GetAtrib2V(kept.c_str(), ">ws=", v1, v2) != 0) surface1 = referenceValue(v1);
  if (qmCAD_GetAtrib2V(kept.c_str(), ">we=", v1, v2) != 0) {
    side1 = referenceValue(v1);
    side2 = referenceValue(v2);
  }
  const bool command = talvosys.cutMode == kCutModeCommand;
  const std::int32_t result = functionschneidelinie_lng(widget, &record, side, a, b, c, d, cutLayer);

  std::string changed = kept;
  // The sides are cut only if a piece of the axis remains. Outside the cut command they are also
  // left alone when the wall has a solid.
  const bool sidesCut = result > 0 && (solidRef <= 3 || command);
  if (sidesCut) {
    std::int32_t pieces[2] = {0, 0};
    const long sides[2] = {side1, side2};
    for (int k = 0; k < 2; ++k) {
      if (sides[k] <= 3) continue;
      const auto line = static_cast<std::int32_t>(sides[k] - kEntityReferenceBias);
      pieces[k] = functionschneidelinie_lng(widget, &line, side, a, b, c, d, cutLayer);
    }
    // The update works on the shared attribute buffer, so the wall's own text is put back first. A
    // side that is absent or leaves no piece is written as "3".
    putTextBack(kept);
    functionaktualisierungattribut2_short(">we=", referenceText(pieces[0]).c_str(),
                                          referenceText(pieces[1]).c_str());
    changed = attribut;
  }
  if (solidRef <= 3) {
    if (command && sidesCut) {
      long axis = result;
      addnewattribut(nullptr, &axis, changed.c_str());
    }
    return result;
  }
  const auto solidRecord = static_cast<std::int32_t>(solidRef - kEntityReferenceBias);
  // A >ws= reference above 3 marks a simple solid; otherwise the record is read as a complex one.
  const std::int32_t newSolid =
      surface1 > 3
          ? functionschneidesimplesolid_lng(widget, &solidRecord, side, a, b, c, d, cutLayer, edgesOnly)
          : functionschneidekomplexsolid_lng(widget, &solidRecord, side, a, b, c, d, cutLayer,
                                             edgesOnly);
  if (!command) return result;
  putTextBack(changed);
  // The new solid is complex even when it was cut from a simple one. The >ws= item that marks a
  // simple solid therefore has to go, and >wso= takes the new record.
  functioneraseattribut_short(">ws=");
  functionaktualisierungattribut1_short(">wso=", referenceText(newSolid).c_str());
  changed = attribut;
  // In the command this means that no axis piece remains to carry the attribute. A solid piece
  // that is still there becomes an ordinary element instead of part of a wall.
  if (!sidesCut) {
    if (newSolid > 0 && functionreadzindex_short(newSolid) != 0) {
      cadindex.applicationType = APPLICATION_NORMAL;
      writezindex(newSolid);
    }
    return result;
  }
  long axis = result;
  if (addnewattribut(nullptr, &axis, changed.c_str()) == 0)
    qm_Error(QM_ERR_PROGRAM, "Wandschnitt", "tlv4cuts", "functionschneidewand_lng", __LINE__);
  return result;
}
