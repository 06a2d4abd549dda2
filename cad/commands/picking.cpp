// Picking: the search for the drawn segment nearest to the pick pixel over
// the pick records of the active window, with marks that let a repeated
// search offer the next nearest segment; the kind and type filters; and the
// confirmed picks that go from a pick record through the display list to
// the entity, offering one candidate after the other.
#include "picking.h"

#include "command_dispatch.h"
#include "cursor_geometry.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "geometry.h"
#include "work_ranges.h"
#include "qm_attrib.h"
#include "qm_display_records.h"
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_records.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint8_t kPickApplicationMask = 0x7F;
constexpr std::uint8_t kPickNeverOffered = 0x40;
constexpr std::uint8_t kPickHelpLineType = 5;

constexpr std::size_t kPickBlockRecords = 32;
constexpr int kFilterItems = 16;
constexpr int kFilterItemSize = 32;

constexpr std::uint8_t kPickedEntryErased = 0x40;
constexpr const char* kPickSource = "tlv4indi";
constexpr const char* kPickNothingFound = "Kein (weiterer) Eintrag gefunden.";
constexpr const char* kPickNothingFoundRepeated =
    "Kein (weiterer) Eintrag gefunden. Der Vorgang wird wiederholt.";
constexpr const char* kPickQuestion = "Richtig?";
constexpr const char* kPickQuestionText =
    "Ist dieses der Eintrag, den Sie wünschen?\n"
    "Manche Einträge liegen übereinander und werden in der Reihenfolge Ihrer Konstruktion "
    "angezeigt.\n"
    "Wenn Sie nicht bestätigen, wird Ihnen der nächste Eintrag angezeigt, oder der Vorgang "
    "wird wiederholt.";
constexpr const char* kPickDefective = "Dieser Eintrag ist defekt.";
constexpr const char* kPickNoAttributes = "Es sind keine Attribute vorhanden.";

int pickSign(std::int32_t v) { return (v > 0) - (v < 0); }

// The mark a record starts a new search with: help lines are passed over
// unless included.
std::uint8_t freshPickMark(const PickRecord& r, std::uint8_t helpLines) {
  return helpLines == 0 && (r.application & kPickApplicationMask) == kPickHelpLineType ? 1 : 0;
}

// Truncated pixel distance from the pick pixel to the foot on the segment,
// or -1 when the foot does not lie past its first pixel and up to its end.
// The foot may keep the first pixel's row or column (a chord rising one
// pixel over its length has its first half there) but never move against
// the segment's direction, and it must leave the first pixel. The end pixel
// belongs to the segment: the point two chords share (an arc's) is the end
// of the one and the first pixel of the other.
std::int32_t distanceToSegment(const PickRecord& r, std::int32_t px, std::int32_t py) {
  const double dx = r.x2 - r.x1, dy = r.y2 - r.y1;
  const double squared = dx * dx + dy * dy;
  if (squared == 0) return -1;
  const double length = std::sqrt(squared);
  const double pa = (px - r.x1) * double(px - r.x1) + (py - r.y1) * double(py - r.y1);
  const double pb = (px - r.x2) * double(px - r.x2) + (py - r.y2) * double(py - r.y2);
  // |t| <= length compared in whole numbers: exact at the end pixel.
  if (std::fabs(pa - pb + squared) > 2 * squared) return -1;
  const double t = (pa - pb + squared) / (2 * length);
  const auto fx = static_cast<std::int32_t>(r.x1 + t * dx / length);
  const auto fy = static_cast<std::int32_t>(r.y1 + t * dy / length);
  const int sx = pickSign(fx - r.x1), sy = pickSign(fy - r.y1);
  if (sx == 0 && sy == 0) return -1;
  if (sx != 0 && sx != pickSign(r.x2 - r.x1)) return -1;
  if (sy != 0 && sy != pickSign(r.y2 - r.y1)) return -1;
  const double fpx = px - fx, fpy = py - fy;
  return static_cast<std::int32_t>(std::sqrt(fpx * fpx + fpy * fpy));
}

// The display entry when it exists and is not erased; it is then the
// current one.
std::optional<DisplayEntry> usablePickedEntry(std::int32_t entry) {
  if (entry < 1 || entry > talvosys.displayEntryCount) return std::nullopt;
  std::optional<DisplayEntry> picked = readDisplayEntry(entry);
  if (picked && (picked->index.flags & kPickedEntryErased) != 0) return std::nullopt;
  return picked;
}

// The search shared by the picks: from the pick pixel, each segment in turn
// until `load` accepts its entry (loading what the caller needs) and, when
// asked, the user confirms it while `highlight` shows it. True with the
// entry in *entry; false when none is left (after `nothing`, when given) or
// the user cancelled.
template <typename Load, typename Highlight>
bool pickCandidate(Widget widget, std::uint8_t helpLines, bool ask, const char* nothing,
                   const Load& load, const Highlight& highlight, std::int32_t* entry) {
  std::int16_t state = 1;
  for (;;) {
    std::int32_t record = 0;
    if (searchline(&record, talvosys.pickScreenX, talvosys.pickScreenY, &state, helpLines) == 0) {
      if (nothing != nullptr) qm_Info(0, "", nothing);
      return false;
    }
    *entry = tempscrn.entry;
    if (!load(*entry, tempscrn.segmentTag)) continue;
    if (!ask || qm_IsShiftKey() != 0) return true;
    highlight(1);
    const short answer = janein(widget, kPickQuestion, kPickQuestionText);
    highlight(0);
    if (answer == -1) return true;
    if (answer == 26 || answer == 27) return false;
  }
}

// The index record of the picked entry into cadindex, the entry into
// tempscrn and back as the current one; false when the index record cannot
// be read.
bool readPickedEntity(std::int32_t entry, std::int32_t* index) {
  const std::optional<DisplayEntry> picked = usablePickedEntry(entry);
  if (!picked) return false;
  const std::int32_t modelIndex = picked->index.modelIndex;
  long n = modelIndex;
  if (functionreadindex_short(&n) == 0) return false;
  tempscrn.entry = entry;
  storedDisplayEntry(entry);
  *index = modelIndex;
  return true;
}

}  // namespace

short searchline(std::int32_t* record, std::int16_t x, std::int16_t y, std::int16_t* state,
                 std::uint8_t helpLines) {
  const std::int32_t count = fenster[zeichnung.currentWindow].pickRecordCount;
  // A new search clears the marks in the same pass.
  const bool fresh = *state == 1;
  *state = 3;
  std::int32_t best = static_cast<std::int32_t>(talvosys.screenWidth * zeichnung.Cursor_Focus);
  std::int32_t found = 0;
  std::array<PickRecord, kPickBlockRecords> block;
  for (std::int32_t first = 1; first <= count; first += kPickBlockRecords) {
    const std::int32_t n = _getmultiscreenline(first, block);
    for (std::int32_t i = 0; i < n; ++i) {
      PickRecord& r = block[static_cast<std::size_t>(i)];
      if (fresh && r.pickMark != freshPickMark(r, helpLines)) {
        r.pickMark = freshPickMark(r, helpLines);
        std::int32_t k = first + i;
        tempscrn = r;
        putscreenline(&k);
      }
      if ((r.application & kPickNeverOffered) != 0 || r.pickMark != 0) continue;
      // The foot lies on the segment: nothing farther than `best` from its box.
      if (pickRecordOutside(r, x, y, best + 1)) continue;
      const std::int32_t d = distanceToSegment(r, x, y);
      if (d < 0 || d >= best) continue;
      best = d;
      found = first + i;
    }
  }
  if (found == 0) {
    *state = 1;
    return 0;
  }
  getscreenline(&found);
  tempscrn.pickMark = 1;
  putscreenline(&found);
  *record = found;
  return 1;
}

short isCorrectEntity(const char* filter, short value) {
  if (filter == nullptr || filter[0] == '\0' || std::strcmp(filter, "0") == 0) return 1;
  std::array<char, kFilterItemSize*(kFilterItems + 1)> items{};
  ArrayDescriptor descriptor{};
  descriptor.dimensions = 1;
  descriptor.elementSize = kFilterItemSize;
  descriptor.lower[1] = 0;
  descriptor.upper[1] = kFilterItems;
  descriptor.name = "filteritems";
  short count = 0;
  parseit(filter, &descriptor, items.data(), ",", &count);
  if (count <= 0) return 0;
  const auto item = [&](int i) { return items.data() + static_cast<std::size_t>(i) * kFilterItemSize; };
  for (int i = 1; i <= count; ++i)
    if (item(i)[0] != '!' && std::atoi(item(i)) == value) return 1;
  bool anyExcluded = false;
  for (int i = 1; i <= count; ++i) {
    if (item(i)[0] != '!') continue;
    if (std::atoi(item(i) + 1) == value) return 0;
    anyExcluded = true;
  }
  return anyExcluded ? 1 : 0;
}

short IsGrouped(std::uint8_t flags) { return (flags & 0x80) != 0 ? 1 : 0; }

short proof4Geom() { return 1; }

short proof4Appl() { return 1; }

short functionshortestdistance_short(const float* x, const float* y, const float* x1,
                                     const float* y1, const float* x2, const float* y2) {
  const double d1 = std::hypot(*x1 - *x, *y1 - *y);
  const double d2 = std::hypot(*x2 - *x, *y2 - *y);
  return d1 >= d2 ? 1 : 2;
}

short remoteindicateentity_short(Widget widget, std::int32_t* index, float, float, float,
                                 const char* geometryFilter, const char* applicationFilter,
                                 short confirm) {
  std::int32_t entry = 0;
  const auto load = [&](std::int32_t e, std::int16_t) {
    const std::optional<DisplayEntry> picked = usablePickedEntry(e);
    return picked && isCorrectEntity(geometryFilter, picked->index.geometryKind) != 0 &&
           isCorrectEntity(applicationFilter, picked->index.applicationType) != 0;
  };
  const auto highlight = [&entry](short on) { hiliteentity(entry, on); };
  if (!pickCandidate(widget, 1, confirm != 0, kPickNothingFound, load, highlight, &entry))
    return 0;
  return readPickedEntity(entry, index) ? -1 : 0;
}

short remoteindicateentity4info_short(Widget widget, std::int32_t* index, float, float, float,
                                      std::uint16_t* geometryKind,
                                      std::uint16_t* applicationType) {
  std::int32_t entry = 0, picked = 0;
  const auto load = [&picked](std::int32_t e, std::int16_t) { return readPickedEntity(e, &picked); };
  const auto highlight = [](short) {};
  if (!pickCandidate(widget, 1, false, nullptr, load, highlight, &entry)) return 0;
  *index = picked;
  *geometryKind = cadindex.geometryKind;
  *applicationType = cadindex.applicationType;
  return 1;
}

short remoteindicateline(Widget widget, std::int32_t* index, float, float, float, float* x1,
                         float* y1, float* z1, float* x2, float* y2, float* z2,
                         short* geometryKind, short* applicationType, short helpLines) {
  std::int32_t entry = 0;
  const auto load = [](std::int32_t e, std::int16_t edge) {
    if (getpicindex4picline(e, edge) == 0) return false;
    const DisplayEntry picked = currentDisplayEntry(e);
    if ((picked.index.flags & kPickedEntryErased) != 0) return false;
    // The surface side picked, for the commands that work on it.
    if (picked.index.displayKind == DISPLAY_KIND_SURFACE)
      currentLineRecord().workLine = static_cast<std::int16_t>(edge + 1);
    return true;
  };
  const auto highlight = [](short on) { hiliteline(qmWidget_TopLevel, on); };
  if (!pickCandidate(widget, helpLines != 0 ? 1 : 0, true, kPickNothingFoundRepeated, load,
                     highlight, &entry))
    return 0;
  const DisplayLineRecord line = currentLineRecord();
  std::int32_t picked = 0;
  // An entity whose index record went away since it was drawn is no pick.
  if (!readPickedEntity(entry, &picked)) return 0;
  currentLineRecord() = line;
  *x1 = line.x1, *y1 = line.y1, *z1 = line.z1;
  *x2 = line.x2, *y2 = line.y2, *z2 = line.z2;
  *index = picked;
  *geometryKind = cadindex.geometryKind;
  *applicationType = cadindex.applicationType;
  return -1;
}

short remoteindicatearc(Widget widget, float x, float y, float z, float* centerX, float* centerY,
                        float* centerZ, double* nx, double* ny, double* nz, double* d,
                        float* radius, short confirm) {
  std::int32_t index = 0;
  if (remoteindicateentity_short(widget, &index, x, y, z, "5", "", confirm) == 0) return 0;
  if (readarc() == 0) return 0;
  const auto at = [](int row, int column) { return mx[dim2(&mx_ad, row, column)]; };
  *centerX = static_cast<float>(at(4, 1));
  *centerY = static_cast<float>(at(4, 2));
  *centerZ = static_cast<float>(at(4, 3));
  *nx = at(3, 1), *ny = at(3, 2), *nz = at(3, 3);
  *d = -(*centerX * *nx + *centerY * *ny + *centerZ * *nz);
  *radius = arc.radius;
  return -1;
}

short remoteindicatesurf(Widget widget, std::int32_t* index, float x, float y, float z,
                         short confirm) {
  return remoteindicateentity_short(widget, index, x, y, z, "2", "", confirm);
}

short remoteindicateaxialline(Widget widget, std::int32_t* index, float x, float y, float z,
                              float* x1, float* y1, float* z1, float* x2, float* y2, float* z2,
                              float* width1, float* width2, short confirm) {
  if (remoteindicateentity_short(widget, index, x, y, z, "1,3,9", "2,3", confirm) == 0) return 0;
  resetkoorzaehler();
  if (functionreadlinie_short() == 0) {
    qm_Error(QM_ERR_PROGRAM, kPickDefective, kPickSource, "remoteindicateaxialline", __LINE__);
    return 0;
  }
  const ModelPoint& a = workPoint(talvosys.pointRangeStart);
  const ModelPoint& b = workPoint(talvosys.pointRangeStart + 1);
  readattribut();
  char first[QM_ATTRIBUTE_SIZE], second[QM_ATTRIBUTE_SIZE];
  if (qmCAD_GetAtrib2V(attribut, "ww=", first, second) == 0) {
    qm_Error(QM_ERR_PROGRAM, kPickNoAttributes, kPickSource, "remoteindicateaxialline", __LINE__);
    return 0;
  }
  *x1 = a.x, *y1 = a.y, *z1 = a.z;
  *x2 = b.x, *y2 = b.y, *z2 = b.z;
  *width1 = static_cast<float>(std::strtod(first, nullptr));
  *width2 = static_cast<float>(std::strtod(second, nullptr));
  return -1;
}

short selectvektorschnittpunkt(short mode, short kind, const float* x1, const float* y1,
                               const float* x2, const float* y2, const float* ax1,
                               const float* ay1, const float* ax2, const float* ay2,
                               const float* bx1, const float* by1, const float* bx2,
                               const float* by2, float* outX, float* outY) {
  const bool alongA = functionlinienparallel_short(x1, y1, x2, y2, ax1, ay1, ax2, ay2) != 0;
  if (mode == 1) {
    if (!alongA) return functionschnittpunkt_short(ax1, ay1, ax2, ay2, x1, y1, x2, y2, outX, outY);
    // Across A through the chosen point.
    double ux = double(*ax2) - *ax1, uy = double(*ay2) - *ay1;
    const double length = std::hypot(ux, uy);
    if (length > 0) ux /= length, uy /= length;
    const float px = kind == 1 ? *ax1 : kind == 2 ? *ax2 : *x2;
    const float py = kind == 1 ? *ay1 : kind == 2 ? *ay2 : *y2;
    const float sx = static_cast<float>(px + uy), sy = static_cast<float>(py - ux);
    const float ex = static_cast<float>(px - uy), ey = static_cast<float>(py + ux);
    return functionschnittpunkt_short(&sx, &sy, &ex, &ey, x1, y1, x2, y2, outX, outY);
  }
  const bool alongB = functionlinienparallel_short(x1, y1, x2, y2, bx1, by1, bx2, by2) != 0;
  if (alongA && alongB) {
    *outX = *x2, *outY = *y2;
    return 0;
  }
  if (alongA) return functionschnittpunkt_short(bx1, by1, bx2, by2, x1, y1, x2, y2, outX, outY);
  if (alongB) return functionschnittpunkt_short(ax1, ay1, ax2, ay2, x1, y1, x2, y2, outX, outY);
  float ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;
  const short withA = functionschnittpunkt_short(ax1, ay1, ax2, ay2, x1, y1, x2, y2, &ix1, &iy1);
  const short withB = functionschnittpunkt_short(bx1, by1, bx2, by2, x1, y1, x2, y2, &ix2, &iy2);
  if (functionshortestdistance_short(x2, y2, &ix1, &iy1, &ix2, &iy2) == 1) {
    *outX = ix1, *outY = iy1;
    return withA;
  }
  *outX = ix2, *outY = iy2;
  return withB;
}
