// Drag lines: the shape the rubber band draws under the cursor while a
// command moves, copies, places or draws something. The fill operations
// write into a linked array (normally `cdmline`), set the count in talvosys
// and keep the drag extent in `dragelement`; a shape with too many lines,
// or any shape in placeholder mode, is replaced by the box of that extent.
#include "drag_lines.h"

#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "geometry.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_error.h"
#include "qm_display_records.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

std::uint8_t modul_zielcdm = 0;

namespace {

constexpr float kModelRange = 10000.0f;
constexpr float kShortestSegment = 0.0001f;
constexpr std::uint16_t kEveryView = 7;
constexpr char kNoExtent[] = "Das Element %s %s hat keine Umgebungsgrößen.";
constexpr char kDrawingNotOpened[] = "dispcdm: Die Zeichnung %s/%s wird nicht geöffnet.";

// The array the fill operations write into; null means `cdmline`.
DragLine* writeTarget = nullptr;

DragLine* target() { return writeTarget != nullptr ? writeTarget : cdmline; }

// Entries 1..kMaxDragLines; `cdmline` is checked against its descriptor.
DragLine& entry(std::int32_t index) {
  if (target() == cdmline) return cdmline[dim1(&cdmline_ad, index)];
  return target()[index];
}

void putLine(std::int32_t index, std::uint16_t mask, float x1, float y1, float z1, float x2, float y2,
             float z2) {
  entry(index) = DragLine{mask, x1, y1, z1, x2, y2, z2};
}

void plainPlacement() {
  cdm_offset_x = cdm_offset_y = cdm_offset_z = 0.0f;
  cdm_faktor_x = cdm_faktor_y = cdm_faktor_z = 1.0f;
}

void resetExtent() {
  for (int axis = 0; axis < 3; ++axis) {
    dragelement.minimum[axis] = kModelRange;
    dragelement.maximum[axis] = -kModelRange;
  }
}

struct BoxEdge {
  std::uint16_t mask;
  int from[3], to[3];  // 0 the minimum, 1 the maximum of each axis
};

// The twelve edges; with these masks a plan shows the bottom, the front and
// back views the face y = Y0, the side views the face x = X1.
constexpr std::array<BoxEdge, 12> kBoxEdges = {{
    {5, {0, 0, 0}, {1, 0, 0}}, {3, {1, 0, 0}, {1, 1, 0}}, {1, {1, 1, 0}, {0, 1, 0}},
    {1, {0, 1, 0}, {0, 0, 0}}, {4, {0, 0, 1}, {1, 0, 1}}, {2, {1, 0, 1}, {1, 1, 1}},
    {0, {1, 1, 1}, {0, 1, 1}}, {0, {0, 1, 1}, {0, 0, 1}}, {4, {0, 0, 0}, {0, 0, 1}},
    {6, {1, 0, 0}, {1, 0, 1}}, {2, {1, 1, 0}, {1, 1, 1}}, {0, {0, 1, 0}, {0, 1, 1}},
}};

// A flat box: four lines in one axis plane, given by the two axes that vary.
struct FlatEdge {
  std::uint16_t mask;
  int from[2], to[2];
};

void putFlatBox(int flatAxis, int u, int v, const std::array<std::uint16_t, 4>& masks) {
  const float* lo = dragelement.minimum;
  const float* hi = dragelement.maximum;
  const std::array<FlatEdge, 4> edges = {{{masks[0], {0, 0}, {1, 0}},
                                          {masks[1], {1, 0}, {1, 1}},
                                          {masks[2], {1, 1}, {0, 1}},
                                          {masks[3], {0, 1}, {0, 0}}}};
  for (std::size_t i = 0; i < edges.size(); ++i) {
    float a[3], b[3];
    a[flatAxis] = b[flatAxis] = lo[flatAxis];
    a[u] = edges[i].from[0] != 0 ? hi[u] : lo[u];
    a[v] = edges[i].from[1] != 0 ? hi[v] : lo[v];
    b[u] = edges[i].to[0] != 0 ? hi[u] : lo[u];
    b[v] = edges[i].to[1] != 0 ? hi[v] : lo[v];
    putLine(static_cast<std::int32_t>(i) + 1, edges[i].mask, a[0], a[1], a[2], b[0], b[1], b[2]);
  }
  talvosys.dragLineCount = 4;
}

void setcdmbox() {
  talvosys.xorForm = kXorFormPlacedShape;
  const float* lo = dragelement.minimum;
  const float* hi = dragelement.maximum;
  if (lo[2] == hi[2]) return putFlatBox(2, 0, 1, {5, 3, 1, 1});
  if (lo[0] == hi[0]) return putFlatBox(0, 1, 2, {3, 6, 3, 6});
  if (lo[1] == hi[1]) return putFlatBox(1, 0, 2, {5, 6, 5, 6});
  std::int32_t n = 0;
  for (const BoxEdge& edge : kBoxEdges) {
    const auto corner = [&](const int (&pick)[3], int axis) { return pick[axis] != 0 ? hi[axis] : lo[axis]; };
    putLine(++n, edge.mask, corner(edge.from, 0), corner(edge.from, 1), corner(edge.from, 2),
            corner(edge.to, 0), corner(edge.to, 1), corner(edge.to, 2));
  }
  talvosys.dragLineCount = static_cast<std::int16_t>(n);
}

// 32 chords clockwise from (0, 1, 0), the angle added up in steps of 0.2.
void setcdmcircle() {
  float a = 0.0f;
  for (std::int32_t k = 1; k <= 32; ++k) {
    const float b = a + 0.2f;
    putLine(k, 255, std::sin(a), std::cos(a), 0.0f, std::sin(b), std::cos(b), 0.0f);
    a = b;
  }
  talvosys.dragLineCount = 32;
  talvosys.xorForm = kXorFormPlacedShape;
}

// A square viewing pyramid along local x.
void setcdmpyramid() {
  std::int32_t n = 0;
  putLine(++n, kEveryView, 0, 0, 0, 100, 0, 0);
  constexpr float kSpread = 15.000001f;
  for (const float s : {-kSpread, kSpread})
    for (const float t : {-kSpread, kSpread}) putLine(++n, kEveryView, 0, 0, 0, 100, s, t);
  for (int step = 0; step < 20; ++step) {
    const float x = static_cast<float>(step * 5);
    const float h = 0.15f * x;
    putLine(++n, kEveryView, x, h, h, x, -h, h);
    putLine(++n, kEveryView, x, -h, h, x, -h, -h);
    putLine(++n, kEveryView, x, -h, -h, x, h, -h);
    putLine(++n, kEveryView, x, h, -h, x, h, h);
  }
  talvosys.dragLineCount = static_cast<std::int16_t>(n);
  talvosys.xorForm = kXorFormPlacedShape;
}

void setcdmdimline() {
  putLine(1, 3, 0, 0, 0, 1, 0, 0);
  putLine(2, 3, 0, -0.1f, 0, 0, 0.1f, 0);
  putLine(3, 3, 1, -0.1f, 0, 1, 0.1f, 0);
  talvosys.dragLineCount = 3;
}

bool tooManyLines() {
  return talvosys.dragLineCount > cdm_dispborder || zeichnung.Flag_UseFullElements == 0;
}

// --- Opening a drawing to read its shape --------------------------------------

// A drawing opened for reading only; closed without any write.
struct ReadOnlyDrawing {
  std::FILE* index = nullptr;
  std::FILE* data = nullptr;
  IndexHeader header{};
  bool headerRead = false;

  ~ReadOnlyDrawing() {
    if (index != nullptr) vdisk_fclose(index);
    if (data != nullptr) vdisk_fclose(data);
  }
};

std::int32_t pageLengthOf(std::size_t recordSize) {
  return static_cast<std::int32_t>(recordSize) * std::max<std::int32_t>(1, talvosys.VirtuellerLinienSpeicher);
}

// The current drawing (directory, name, files and lengths), saved in entry 0
// of the drawing stack and put back on leaving.
class CurrentDrawingSwap {
 public:
  CurrentDrawingSwap() { saveCurrentDrawing(stapelbuffer[dim1(&stapelbuffer_ad, 0)]); }
  ~CurrentDrawingSwap() {
    restoreCurrentDrawing(stapelbuffer[dim1(&stapelbuffer_ad, 0)]);
    cadfile2z();
  }
  CurrentDrawingSwap(const CurrentDrawingSwap&) = delete;
  CurrentDrawingSwap& operator=(const CurrentDrawingSwap&) = delete;
};

// The band form, offsets and factors of the rubber band's own shape, kept
// while a symbol shape is built beside it.
class BandPlacementKeeper {
 public:
  explicit BandPlacementKeeper(bool keep) : keep_(keep) {}
  ~BandPlacementKeeper() {
    if (!keep_) return;
    talvosys.xorForm = form_;
    cdm_offset_x = offsets_[0], cdm_offset_y = offsets_[1], cdm_offset_z = offsets_[2];
    cdm_faktor_x = factors_[0], cdm_faktor_y = factors_[1], cdm_faktor_z = factors_[2];
  }
  BandPlacementKeeper(const BandPlacementKeeper&) = delete;
  BandPlacementKeeper& operator=(const BandPlacementKeeper&) = delete;

 private:
  bool keep_;
  std::uint8_t form_ = talvosys.xorForm;
  std::array<float, 3> offsets_{cdm_offset_x, cdm_offset_y, cdm_offset_z};
  std::array<float, 3> factors_{cdm_faktor_x, cdm_faktor_y, cdm_faktor_z};
};

// The current model record and the conversion buffers: a symbol shape is
// built while the caller converts or draws an entry of its own.
class ConversionRecordsKeeper {
 public:
  ConversionRecordsKeeper() : record_(cadindex), pointer_(mother_apointer), length_(mother_alaenge) {
    std::memcpy(attribute_.data(), attribut, attribute_.size());
    std::memcpy(mother_.data(), mother_attribut, mother_.size());
  }
  ~ConversionRecordsKeeper() {
    cadindex = record_;
    mother_apointer = pointer_;
    mother_alaenge = length_;
    std::memcpy(attribut, attribute_.data(), attribute_.size());
    std::memcpy(mother_attribut, mother_.data(), mother_.size());
  }
  ConversionRecordsKeeper(const ConversionRecordsKeeper&) = delete;
  ConversionRecordsKeeper& operator=(const ConversionRecordsKeeper&) = delete;

 private:
  IndexRecord record_;
  std::int32_t pointer_;
  std::int16_t length_;
  std::array<char, sizeof attribut> attribute_{};
  std::array<char, sizeof mother_attribut> mother_{};
};

// Converts every whole index record of the open drawing into drag lines.
void collectDrawing(Widget widget, ReadOnlyDrawing& drawing, const std::string& directory,
                    const std::string& name) {
  ConversionRecordsKeeper keptRecords;
  CurrentDrawingSwap swap;
  qm_field::fillTerminated(talvosys.drawingDir, directory);
  qm_field::fillTerminated(talvosys.drawingName, name);
  const long indexBytes = vdisk_lof(drawing.index);
  const long records = (indexBytes - static_cast<long>(kIndexHeaderSize)) / static_cast<long>(kIndexRecordSize);
  talvosys.indexHandle = drawing.index;
  talvosys.dataHandle = drawing.data;
  talvosys.indexLength = static_cast<std::int32_t>(kIndexHeaderSize + kIndexRecordSize * static_cast<std::size_t>(std::max(records, 0L)));
  talvosys.dataLength = static_cast<std::int32_t>(vdisk_lof(drawing.data));
  // Attribute texts are read through the target: it is the element too.
  cadfile2z();
  const std::uint8_t helpLines = zeichnung.helpLinesShown;
  zeichnung.helpLinesShown = 0;
  modul_zielcdm = 1;
  for (std::int32_t n = 1; n <= records; ++n) PutEntity2Model(widget, &n);
  modul_zielcdm = 0;
  zeichnung.helpLinesShown = helpLines;
}

}  // namespace

void linkcdm(Widget, DragLine* lines) { writeTarget = lines; }

void setcdm(short shape) {
  switch (shape) {
    case 1: setcdmbox(); break;
    case 2: setcdmcircle(); break;
    case 3: setcdmpyramid(); break;
    case 5: setcdmdimline(); break;
    default: break;
  }
  plainPlacement();
}

void setcdm4wallline(short line, float d) {
  if (line < 1) return;
  putLine(line, 3, 0, d, 0, 1, d, 0);
}

void add2cdmline(Widget, float x1, float y1, float z1, float x2, float y2, float z2) {
  if (talvosys.dragLineCount >= kMaxDragLines || talvosys.dragLineCount < 0) return;
  talvosys.dragLineCount += 1;
  putLine(talvosys.dragLineCount, kEveryView, x1, y1, z1, x2, y2, z2);
}

void add2cdm(Widget widget, float x1, float y1, float z1, float x2, float y2, float z2) {
  if (functionget3dlaengefloat_sng(&x1, &y1, &z1, &x2, &y2, &z2) <= kShortestSegment) return;
  add2cdmline(widget, x1, y1, z1, x2, y2, z2);
  const float first[3] = {x1, y1, z1}, second[3] = {x2, y2, z2};
  for (int axis = 0; axis < 3; ++axis) {
    dragelement.minimum[axis] = std::min({dragelement.minimum[axis], first[axis], second[axis]});
    dragelement.maximum[axis] = std::max({dragelement.maximum[axis], first[axis], second[axis]});
  }
}

void groupcdm(Widget widget) {
  resetExtent();
  talvosys.xorForm = kXorFormPlacedShape;
  talvosys.dragLineCount = 0;
  walkDisplayList({}, [widget](const DisplayEntry& entry) {
    if ((entry.index.flags & INDEX_SELECTED) == 0) return;
    visitDisplayEntry(entry, DisplayEntryVisitor{
        [widget](const DisplayEntry&, const DisplayLineRecord& line) {
          add2cdm(widget, line.x1, line.y1, line.z1, line.x2, line.y2, line.z2);
        },
        [widget](const DisplayEntry&, const DisplaySurfaceRecord& surface) {
          forEachSurfaceSide(surface, [widget](const DisplaySurfaceEdge& a,
                                               const DisplaySurfaceEdge& b, std::int32_t) {
            add2cdm(widget, a.x, a.y, a.z, b.x, b.y, b.z);
          });
        }});
  });
  // Nothing selected stays an empty shape, in placeholder mode too.
  if (talvosys.dragLineCount == 0 || !tooManyLines()) return;
  std::printf("BOX...\n");
  setcdmbox();
  plainPlacement();
}

void dispcdm(Widget widget, const char* directory, const char* name, DragLine* lines) {
  const bool symbol = lines != nullptr && lines != cdmline;
  BandPlacementKeeper keeper(symbol);
  // The matrix level and the linked array as the caller left them; the
  // drawing stays the write target of the model (cadfile2z on leaving).
  struct Restore {
    std::int16_t level = talvosys.matrixLevel;
    DragLine* linked = writeTarget;
    ~Restore() {
      talvosys.matrixLevel = level;
      writeTarget = linked;
    }
  } restore;
  talvosys.matrixLevel = 0;
  linkcdm(widget, lines);
  resetExtent();
  talvosys.xorForm = kXorFormPlacedShape;
  talvosys.dragLineCount = 0;

  const std::string shownName = qm_field::trimmedBlanksAndTabs(name);
  const std::string folder = qm_field::trimmedBlanksAndTabs(directory);
  const ElementPath path = resolveElementPath(folder.c_str(), shownName.c_str(), symbol);
  const std::string base = path.answer == ElementPathAnswer::Resolved
                               ? path.directory + "/" + path.name
                               : std::string();
  ReadOnlyDrawing drawing;
  if (!base.empty() && exist_short((base + ".iii").c_str()) != 0 &&
      exist_short((base + ".ddd").c_str()) != 0) {
    drawing.index = openbinaryinput((base + ".iii").c_str(), pageLengthOf(kIndexRecordSize));
    if (drawing.index != nullptr)
      drawing.data = openbinaryinput((base + ".ddd").c_str(), pageLengthOf(256));
  }
  if (drawing.index == nullptr || drawing.data == nullptr) {
    ctrace(1, _gtprintf(kDrawingNotOpened, qm_field::orEmpty(directory), shownName.c_str()));
    return;
  }
  if (!record_io::readAt<kIndexHeaderSize>(drawing.index, 0, drawing.header)) {
    qm_Error(QM_ERR_READ, (base + ".iii").c_str(), "tlv4disp-prelines", "dispcdm", __LINE__);
    return;
  }
  const std::string version = qm_field::text(drawing.header.version, kIndexVersionSize);
  if (version != kIndexVersion) {
    // Only drawings of the current version are opened; older ones keep no
    // stored extent to stand in for them either.
    const std::string text = _gtprintf(kNoExtent, shownName.c_str(), version.c_str());
    ctrace(1, text.c_str());
    qm_InfoWait(4, "", text.c_str());
    return;
  }
  const std::size_t slash = base.rfind('/');
  collectDrawing(widget, drawing, base.substr(0, slash), base.substr(slash + 1));
  if (!tooManyLines()) return;
  for (int axis = 0; axis < 3; ++axis) {
    dragelement.minimum[axis] = drawing.header.minimum[axis];
    dragelement.maximum[axis] = drawing.header.maximum[axis];
  }
  setcdmbox();
  plainPlacement();
}
