// The display-list files (.sin .sli .ssu .ssh .stx .sat) and the mouse files
// of the windows: their names and page sizes, one record read or written at
// a time through the page-buffered layer, the entry iterators, the layer
// switch and the extent of what is displayed. Record bytes go through the
// codecs of qm_display_records.h only.
#include "display_entries.h"
#include "display_list.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "record_io.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

DisplayListCounters displaylist{};
std::int16_t global_SurfModified_Flag = 0;

using record_io::Stop;

namespace {

constexpr const char* kFilesSource = "tlv4file";
constexpr const char* kPicsurfSource = "tlv4file-picsurf";
constexpr int kMaxWindows = 4;

std::string displayFilePath(const char* name, const char* extension) {
  const std::string trimmed = qptrim_str(qm_field::orEmpty(name));
  return std::string(talvosys.directory[SYSDIR_TMP]) + "/" + trimmed + "." + extension;
}

std::string mouseFilePath(const char* name, int window) {
  return displayFilePath(name, ("m" + std::to_string(window)).c_str());
}

std::int32_t lineMemory() { return std::max<std::int32_t>(talvosys.VirtuellerLinienSpeicher, 1); }

std::FILE* openOrDie(const std::string& path, std::int32_t pageLength) {
  std::FILE* file = openbinary(path.c_str(), std::max<std::int32_t>(pageLength, 1));
  if (file == nullptr) servus_err(QM_ERR_OPEN, path.c_str(), kFilesSource, "openscreenfile", __LINE__);
  return file;
}

WindowRecord& mouseWindow(int window) { return fenster[dim1(&fenster_ad, window)]; }

void closeHandle(std::FILE*& handle) {
  if (handle != nullptr) vdisk_fclose(handle);
  handle = nullptr;
}

void removeIfPresent(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

void widenRange(float value, float& minimum, float& maximum) {
  minimum = std::min(minimum, value);
  maximum = std::max(maximum, value);
}

// Widens the model extent of ih and the six image-plane outputs by one segment.
void widenBySegment(const float a[3], const float b[3], float* out[6]) {
  float low[3], high[3];
  for (int axis = 0; axis < 3; ++axis) {
    low[axis] = std::min(a[axis], b[axis]);
    high[axis] = std::max(a[axis], b[axis]);
    widenRange(low[axis], ih.minimum[axis], ih.maximum[axis]);
    widenRange(high[axis], ih.minimum[axis], ih.maximum[axis]);
  }
  for (float* corner : {low, high}) {
    transform2bildebene(&corner[0], &corner[1], &corner[2]);
    for (int axis = 0; axis < 3; ++axis) widenRange(corner[axis], *out[axis], *out[axis + 3]);
  }
}

void traceSurfaceWithoutEdges(const char* function, int line) {
  char text[160];
  std::snprintf(text, sizeof text, "Die Fläche hat keine Kanten. (%s %s %d)", kPicsurfSource,
                function, line);
  ctrace(1, text);
}

}  // namespace

// The runs of a display-list walk: records of the entry and line files read
// in one piece, pick records gathered per mouse file.
namespace display_runs {
namespace {

constexpr long kRunBytes = 64 * 1024;
constexpr long kPickRunBytes = 1600 * static_cast<long>(kPickRecordSize);
constexpr const char* kPickSource = "tlv4disp-out-line";

int walkDepth = 0;

// Bytes [start, start + size) of `file` as its held page has them; `next`
// is the byte after the record last asked for (-1 before the first).
struct RecordRun {
  std::FILE* file = nullptr;
  long start = 0;
  long size = 0;
  long next = -1;
  const std::uint8_t* bytes = nullptr;
  // Written to during the walk: records are then taken one at a time (a
  // write ends the run, and a long run would be loaded again each time).
  bool written = false;
};
RecordRun indexRun;
RecordRun lineRun;
RecordRun surfaceRun;
RecordRun edgeRun;

void forget(RecordRun& run) {
  run.file = nullptr;
  run.size = 0;
  run.next = -1;
  run.written = false;
}

// The run of `file` from `position` on, `size` bytes at least: as far as the
// held page goes when the walk goes on forward, else the record alone; null
// when the record is to be read (the page changes) or there is no walk.
const std::uint8_t* refillRun(RecordRun& run, std::FILE* file, long position, long size) {
  if (walkDepth == 0 || file == nullptr) return nullptr;
  if (run.file != file) {
    forget(run);
    run.file = file;
  }
  const bool forward =
      run.next < 0 || (position >= run.next && position - run.next < kRunBytes / 4);
  run.next = position + size;
  long available = 0;
  const long wanted = forward && !run.written ? kRunBytes : size;
  const char* bytes = vdisk_peek(file, position, wanted, &available);
  if (bytes == nullptr || available < size) {
    run.size = 0;
    return nullptr;
  }
  run.start = position;
  run.size = available;
  run.bytes = reinterpret_cast<const std::uint8_t*>(bytes);
  return run.bytes;
}

// The `size` bytes at `position` of `file` during a walk; null when they
// are to be read on their own.
inline const std::uint8_t* fromRun(RecordRun& run, std::FILE* file, long position, long size) {
  const long at = position - run.start;
  if (run.file == file && at >= 0 && at + size <= run.size) {
    run.next = position + size;
    return run.bytes + at;
  }
  return refillRun(run, file, position, size);
}

// After a read or write of `file` on its own: its page may have changed.
void dropRun(RecordRun& run, std::FILE* file) {
  if (run.file == file) run.size = 0;
}

void dropRunForWrite(RecordRun& run, std::FILE* file) {
  if (run.file != file) return;
  run.size = 0;
  run.written = true;
}

// Pick records gathered for one mouse file, from byte `start` on.
struct PickRun {
  std::FILE* file = nullptr;
  long start = 0;
  long size = 0;
  std::array<std::uint8_t, kPickRunBytes> bytes{};
};
std::array<PickRun, kMaxWindows> pickRuns;

void writeOut(PickRun& run) {
  if (run.size > 0)
    record_io::writeBytesAt(run.file, run.start, run.bytes.data(), run.size,
                            Stop{kPickSource, "qmCAD_DrawLine2D", __LINE__});
  run.file = nullptr;
  run.size = 0;
}

void writeOutPicks() {
  for (PickRun& run : pickRuns) writeOut(run);
}

// The run of `file`, a free one, or the first one written out.
PickRun& pickRunOf(std::FILE* file) {
  PickRun* spare = nullptr;
  for (PickRun& run : pickRuns) {
    if (run.file == file) return run;
    if (run.file == nullptr && spare == nullptr) spare = &run;
  }
  if (spare == nullptr) {
    spare = &pickRuns[0];
    writeOut(*spare);
  }
  spare->file = file;
  return *spare;
}

void forgetRecords() {
  forget(indexRun);
  forget(lineRun);
  forget(surfaceRun);
  forget(edgeRun);
}

// The image of a surface's edge points, kept between calls (it only grows).
std::vector<std::uint8_t>& edgeImage(std::size_t size) {
  static std::vector<std::uint8_t> bytes;
  if (bytes.size() < size) bytes.resize(size);
  return bytes;
}

}  // namespace
}  // namespace display_runs

// The parameter block of a display surface, most often the same from one
// surface to the next: its image is made again only when the block changed
// since the last one encoded, and read again only when the image or the
// block changed since the last one decoded. Equal bytes of the block give
// equal fields, so the image is the codec's all the same.
namespace surface_parameters {
namespace {

static_assert(kDisplaySurfaceParameterSize == kHatchParametersSize);

struct Image {
  bool valid = false;
  std::array<std::byte, sizeof(HatchParameters)> block{};  // the block's bytes
  std::array<std::uint8_t, kHatchParametersSize> bytes{};
};
Image decoded;

// The slot last encoded, its parameter image made from `encodedBlock`.
std::array<std::uint8_t, kDisplaySurfaceSlotSize> encodedSlot{};
Image encodedBlock;

bool sameBlock(const Image& image, const HatchParameters& block) {
  return image.valid && std::memcmp(image.block.data(), &block, sizeof block) == 0;
}

void keepBlock(Image& image, const HatchParameters& block) {
  std::memcpy(image.block.data(), &block, sizeof block);
  image.valid = true;
}

// The slot of `record`: the record, then its parameter block (zeros
// without one); valid until the next call.
const std::array<std::uint8_t, kDisplaySurfaceSlotSize>& encodeSlot(const DisplaySurfaceRecord& record) {
  if (record.parameters == nullptr) {
    encodeDisplaySurfaceSlot(record, encodedSlot);
    encodedBlock.valid = false;
    return encodedSlot;
  }
  encodeRecord(record, std::span<std::uint8_t>(encodedSlot).first(kDisplaySurfaceRecordSize));
  if (!sameBlock(encodedBlock, *record.parameters)) {
    encodeRecord(*record.parameters,
                 std::span<std::uint8_t>(encodedSlot).subspan(kDisplaySurfaceRecordSize));
    keepBlock(encodedBlock, *record.parameters);
  }
  return encodedSlot;
}

void decodeSlot(std::span<const std::uint8_t> slot, DisplaySurfaceRecord& record) {
  if (record.parameters == nullptr) {
    decodeDisplaySurfaceSlot(slot, record);
    return;
  }
  decodeRecord(slot.first(kDisplaySurfaceRecordSize), record);
  const std::uint8_t* image = slot.data() + kDisplaySurfaceRecordSize;
  if (sameBlock(decoded, *record.parameters) &&
      std::memcmp(decoded.bytes.data(), image, decoded.bytes.size()) == 0)
    return;
  decodeRecord(std::span<const std::uint8_t>(image, kHatchParametersSize), *record.parameters);
  std::memcpy(decoded.bytes.data(), image, decoded.bytes.size());
  keepBlock(decoded, *record.parameters);
}

}  // namespace
}  // namespace surface_parameters

DisplayListWalk::DisplayListWalk() {
  if (display_runs::walkDepth++ == 0) display_runs::forgetRecords();
}

DisplayListWalk::~DisplayListWalk() {
  if (--display_runs::walkDepth > 0) return;
  display_runs::writeOutPicks();
  display_runs::forgetRecords();
}

void forgetDisplayListRuns() { display_runs::forgetRecords(); }

void appendPickRecord(std::FILE* mouseFile, std::int32_t k) {
  using namespace display_runs;
  constexpr long kSize = static_cast<long>(kPickRecordSize);
  const long position = kSize * (k - 1L);
  if (walkDepth == 0 || mouseFile == nullptr || k < 1) {
    record_io::writeAt<kPickRecordSize>(mouseFile, position, tempscrn,
                                        Stop{kPickSource, "qmCAD_DrawLine2D", __LINE__});
    return;
  }
  PickRun* run = &pickRunOf(mouseFile);
  if (run->size > 0 && (position != run->start + run->size || run->size + kSize > kPickRunBytes)) {
    writeOut(*run);
    run = &pickRunOf(mouseFile);
  }
  if (run->size == 0) run->start = position;
  encodeRecord(tempscrn, std::span<std::uint8_t>(run->bytes.data() + run->size, kPickRecordSize));
  run->size += kSize;
}

void openscreenfile(const char* name) {
  display_runs::forgetRecords();
  const std::int32_t n = lineMemory();
  talvosys.satHandle = openOrDie(displayFilePath(name, "sat"), 1279 * n / 20);
  talvosys.sinHandle = openOrDie(displayFilePath(name, "sin"), 24 * n);
  talvosys.sliHandle = openOrDie(displayFilePath(name, "sli"), 96 * n);
  talvosys.sshHandle = openOrDie(displayFilePath(name, "ssh"), 60 * n);
  talvosys.ssuHandle = openOrDie(displayFilePath(name, "ssu"), 172 * n);
  talvosys.stxHandle = openOrDie(displayFilePath(name, "stx"), 1776 * n / 20);
  openmousefile(name);
}

void openmousefile(const char* name) {
  display_runs::writeOutPicks();
  const int count = std::clamp<int>(zeichnung.windowCount, 0, kMaxWindows);
  for (int window = 1; window <= count; ++window) {
    WindowRecord& record = mouseWindow(window);
    if (record.mouseFile != nullptr) vdisk_fclose(record.mouseFile);
    record.mouseFile = openOrDie(mouseFilePath(name, window), 20 * lineMemory());
  }
}

void closemousefile() {
  display_runs::writeOutPicks();
  if (fenster == nullptr) return;
  for (int window = 1; window <= kMaxWindows; ++window) closeHandle(mouseWindow(window).mouseFile);
}

void closescreenfile() {
  display_runs::forgetRecords();
  for (std::FILE** handle : {&talvosys.satHandle, &talvosys.sinHandle, &talvosys.sliHandle,
                             &talvosys.sshHandle, &talvosys.ssuHandle, &talvosys.stxHandle})
    closeHandle(*handle);
  closemousefile();
}

void killscreenfile(const char* name) {
  // Without a work directory there are no display-list files.
  if (talvosys.directory[SYSDIR_TMP][0] == '\0') return;
  for (const char* extension : {"sat", "sin", "stx", "sli", "ssh", "ssu"})
    removeIfPresent(displayFilePath(name, extension));
  killmousefile(name);
}

void killmousefile(const char* name) {
  if (talvosys.directory[SYSDIR_TMP][0] == '\0') return;
  for (int window = 1; window <= kMaxWindows; ++window)
    removeIfPresent(mouseFilePath(name, window));
}

short getpicindexheader() {
  display_runs::dropRun(display_runs::indexRun, talvosys.sinHandle);
  return record_io::readAt<kDisplayListHeaderSize>(talvosys.sinHandle, 0, picindexheader) ? 1 : 0;
}

void putpicindexheader() {
  display_runs::dropRunForWrite(display_runs::indexRun, talvosys.sinHandle);
  record_io::writeAt<kDisplayListHeaderSize>(talvosys.sinHandle, 0, picindexheader,
                                             Stop{kFilesSource, "putpicindexheader", __LINE__});
}

short getpicindex(std::int32_t n) {
  if (n < 1) return 0;
  const long position = 40L + 24L * n;
  const std::uint8_t* held = display_runs::fromRun(display_runs::indexRun, talvosys.sinHandle,
                                                   position, kDisplayIndexRecordSize);
  if (held == nullptr ||
      !decodeRecord(std::span<const std::uint8_t>(held, kDisplayIndexRecordSize), picindex)) {
    display_runs::dropRun(display_runs::indexRun, talvosys.sinHandle);
    record_io::readAt<kDisplayIndexRecordSize>(talvosys.sinHandle, position, picindex,
                                               Stop{kFilesSource, "getpicindex", __LINE__});
  }
  return picindex.record > 0 ? -1 : 0;
}

void putpicindex(std::int32_t n) {
  display_runs::dropRunForWrite(display_runs::indexRun, talvosys.sinHandle);
  record_io::writeAt<kDisplayIndexRecordSize>(talvosys.sinHandle, 40L + 24L * n, picindex,
                                              Stop{kFilesSource, "putpicindex", __LINE__});
}

void erasepicindex(const std::int32_t* n) {
  if (getpicindex(*n) == 0) return;
  picindex.flags |= INDEX_HIDDEN;
  picindex.record = -std::abs(picindex.record);
  putpicindex(*n);
}

void getpicline(const std::int32_t* n) {
  const long position = 96L * *n;
  const std::uint8_t* held = display_runs::fromRun(display_runs::lineRun, talvosys.sliHandle,
                                                   position, kDisplayLineRecordSize);
  if (held == nullptr ||
      !decodeRecord(std::span<const std::uint8_t>(held, kDisplayLineRecordSize), picline)) {
    display_runs::dropRun(display_runs::lineRun, talvosys.sliHandle);
    record_io::readAt<kDisplayLineRecordSize>(talvosys.sliHandle, position, picline,
                                              Stop{kFilesSource, "getpicline", __LINE__});
  }
}

void putpicline(std::int32_t n) {
  display_runs::dropRunForWrite(display_runs::lineRun, talvosys.sliHandle);
  record_io::writeAt<kDisplayLineRecordSize>(talvosys.sliHandle, 96L * n, picline,
                                             Stop{kFilesSource, "putpicline", __LINE__});
}

void getmultipicline(const std::int32_t* n, void* buffer, std::int32_t bytes) {
  display_runs::dropRun(display_runs::lineRun, talvosys.sliHandle);
  // Starts at line n itself, as getpicline does.
  record_io::readBytesAt(talvosys.sliHandle, 96L * *n, buffer, bytes,
                         Stop{kFilesSource, "getmultipicline", __LINE__});
}

void putpicsurf(std::int32_t n) {
  using namespace display_runs;
  dropRunForWrite(surfaceRun, talvosys.ssuHandle);
  dropRunForWrite(edgeRun, talvosys.sshHandle);
  picsurf.edgeOffset = static_cast<std::uint32_t>(talvosys.surfaceEdgeLength);
  const auto& slot = surface_parameters::encodeSlot(picsurf);
  const Stop stop{kFilesSource, "putpicsurf", __LINE__};
  record_io::writeBytesAt(talvosys.ssuHandle, static_cast<long>(kDisplaySurfaceSlotSize) * n,
                          slot.data(), static_cast<long>(slot.size()), stop);
  if (picsurf.edgeCount == 0) {
    traceSurfaceWithoutEdges("putpicsurf", __LINE__);
    return;
  }
  // The edge points in one piece.
  const std::size_t size = kDisplaySurfaceEdgeSize * picsurf.edgeCount;
  std::vector<std::uint8_t>& image = edgeImage(size);
  for (std::uint32_t i = 0; i < picsurf.edgeCount; ++i)
    encodeRecord(picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(i))],
                 std::span<std::uint8_t>(image.data() + kDisplaySurfaceEdgeSize * i,
                                         kDisplaySurfaceEdgeSize));
  record_io::writeBytesAt(talvosys.sshHandle, talvosys.surfaceEdgeLength, image.data(),
                          static_cast<long>(size), stop);
  talvosys.surfaceEdgeLength += static_cast<std::int32_t>(size);
  global_SurfModified_Flag = 1;
}

void getpicsurf(const std::int32_t* n) {
  using namespace display_runs;
  const Stop stop{kFilesSource, "getpicsurf", __LINE__};
  const long slotPosition = static_cast<long>(kDisplaySurfaceSlotSize) * *n;
  std::array<std::uint8_t, kDisplaySurfaceSlotSize> slot;
  const std::uint8_t* heldSlot =
      fromRun(surfaceRun, talvosys.ssuHandle, slotPosition, kDisplaySurfaceSlotSize);
  if (heldSlot == nullptr) {
    dropRun(surfaceRun, talvosys.ssuHandle);
    record_io::readBytesAt(talvosys.ssuHandle, slotPosition, slot.data(),
                           static_cast<long>(slot.size()), stop);
    heldSlot = slot.data();
  }
  surface_parameters::decodeSlot(std::span<const std::uint8_t>(heldSlot, kDisplaySurfaceSlotSize),
                                 picsurf);
  if (picsurf.edgeCount == 0) {
    traceSurfaceWithoutEdges("getpicsurf", __LINE__);
    return;
  }
  const std::uint32_t room = static_cast<std::uint32_t>(picsurf.edges_ad.upper[1] - picsurf.edges_ad.lower[1] + 1);
  if (picsurf.edgeCount > room) {
    ctrace(1, "getpicsurf: Die Fläche hat mehr Kanten als der Speicher fasst.");
    picsurf.edgeCount = room;
  }
  // The edge points in one piece: from the held page during a walk, else read.
  const long size = static_cast<long>(kDisplaySurfaceEdgeSize * picsurf.edgeCount);
  const long edgePosition = static_cast<long>(picsurf.edgeOffset);
  const std::uint8_t* edges = fromRun(edgeRun, talvosys.sshHandle, edgePosition, size);
  if (edges == nullptr) {
    dropRun(edgeRun, talvosys.sshHandle);
    std::vector<std::uint8_t>& image = edgeImage(static_cast<std::size_t>(size));
    record_io::readBytesAt(talvosys.sshHandle, edgePosition, image.data(), size, stop);
    edges = image.data();
  }
  for (std::uint32_t i = 0; i < picsurf.edgeCount; ++i)
    decodeRecord(std::span<const std::uint8_t>(edges + kDisplaySurfaceEdgeSize * i,
                                               kDisplaySurfaceEdgeSize),
                 picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(i))]);
}

void gettextrecord(const std::int32_t* position) {
  record_io::readAt<kTextRecordSize>(talvosys.stxHandle, *position - 1L, pictext,
                                     Stop{kFilesSource, "gettextrecord", __LINE__});
}

void puttextrecord(const std::int32_t* position) {
  record_io::writeAt<kTextRecordSize>(talvosys.stxHandle, *position - 1L, pictext,
                                      Stop{kFilesSource, "puttextrecord", __LINE__});
}

void getscreenline(const std::int32_t* n) {
  display_runs::writeOutPicks();
  record_io::readAt<kPickRecordSize>(mouseWindow(zeichnung.currentWindow).mouseFile,
                                     20L * (*n - 1), tempscrn,
                                     Stop{kFilesSource, "getscreenline", __LINE__});
}

void putscreenline(const std::int32_t* n) {
  display_runs::writeOutPicks();
  record_io::writeAt<kPickRecordSize>(mouseWindow(zeichnung.currentWindow).mouseFile,
                                      20L * (*n - 1), tempscrn,
                                      Stop{kFilesSource, "putscreenline", __LINE__});
}

namespace {

// The common walk of both iterators over the entries `which` takes.
short nextEntry(short* state, std::int32_t* position, std::int32_t* end, DisplayEntries which,
                DisplayEntry& entry) {
  if (*state == 1) {
    *position = 0;
    *end = talvosys.displayEntryCount;
    *state = 3;
  }
  while (++*position <= *end) {
    if (display_entries_detail::takes(which, *position, entry)) return -1;
  }
  *position = 0;
  return 0;
}

}  // namespace

short functiongetnextvalidpicindex_short(short* state, std::int32_t* position,
                                         std::int32_t* end) {
  DisplayEntry entry;
  return nextEntry(state, position, end, DisplayEntries::Shown, entry);
}

short functiongetnextvalidpicindex_ALLLAYER(short* state, std::int32_t* position,
                                            std::int32_t* end, std::uint8_t* hiddenLayer) {
  DisplayEntry entry;
  const short found = nextEntry(state, position, end, DisplayEntries::AllLayers, entry);
  if (found != 0) *hiddenLayer = entry.layerHidden ? 1 : 0;
  return found;
}

void layersetall(short all) {
  for (int layer = 1; layer <= 255; ++layer) {
    if (all != 0)
      zeichnung.layerVisible[layer] = static_cast<std::uint8_t>(layer);
    else if (layer != zeichnung.Layer)
      zeichnung.layerVisible[layer] = 0;
  }
}

void holepiclinemargins(float* minX, float* minY, float* minZ, float* maxX, float* maxY,
                        float* maxZ, int onlySelected) {
  for (int axis = 0; axis < 3; ++axis) {
    ih.minimum[axis] = 10000.0f;
    ih.maximum[axis] = -10000.0f;
  }
  *minX = *minY = *minZ = 10000.0f;
  *maxX = *maxY = *maxZ = -10000.0f;
  float* out[6] = {minX, minY, minZ, maxX, maxY, maxZ};
  const auto widen = [&out](float x1, float y1, float z1, float x2, float y2, float z2) {
    const float p[3] = {x1, y1, z1}, q[3] = {x2, y2, z2};
    widenBySegment(p, q, out);
  };
  const DisplayListWalk walk;
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    const DisplayIndexRecord& index = entry.index;
    if (onlySelected != 0 && (index.flags & INDEX_SELECTED) == 0) return;
    if (index.applicationType == APPLICATION_HELP_LINE) return;
    visitDisplayEntry(entry, DisplayEntryVisitor{
        [&](const DisplayEntry&, const DisplayLineRecord& line) {
          widen(line.x1, line.y1, line.z1, line.x2, line.y2, line.z2);
        },
        [&](const DisplayEntry&, const DisplaySurfaceRecord& surface) {
          forEachSurfaceSide(surface, [&](const DisplaySurfaceEdge& a, const DisplaySurfaceEdge& b,
                                          std::int32_t) { widen(a.x, a.y, a.z, b.x, b.y, b.z); });
        }});
  });
}
