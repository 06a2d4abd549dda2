// The temporary solid set of the hidden-line work files: opening, closing
// and removing it, the writers of planes, edges and solids with their end
// marks, and the readers of single records. The Boolean command's set lives
// in a private folder of its own (BooleanSolidSet).
#include "solid_files.h"

#include "drawing_records.h"

#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_services.h"
#include "qm_system.h"
#include "record_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kSource = "tlv4hidd";

constexpr const char* kObjectSuffix = "tempsol_object";
constexpr const char* kPlanesSuffix = "tempsol_planes";
constexpr const char* kEdgesSuffix = "tempsol_edges";

std::string setPath(const char* directory, const char* name, const char* suffix) {
  return std::string(qm_field::orEmpty(directory)) + "/" + qm_field::orEmpty(name) +
         "." + suffix;
}

std::int32_t pageLength(std::int64_t bytesPerUnit) {
  const std::int64_t units = std::max<std::int32_t>(talvosys.VirtuellerLinienSpeicher, 1);
  return static_cast<std::int32_t>(std::min<std::int64_t>(units * bytesPerUnit, INT32_MAX));
}

// Creates the file when missing, refusing a link or anything but a plain
// file at its place, then opens it page-buffered.
std::FILE* openWorkFile(const std::string& path, std::int64_t bytesPerUnit) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat info {};
  const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!plain) return nullptr;
  return openbinary(path.c_str(), pageLength(bytesPerUnit));
}

bool openTempSet(const char* directory, const char* name) {
  closesolidtempfile();
  hidden.tempObjects = openWorkFile(setPath(directory, name, kObjectSuffix), 9);
  hidden.tempPlanes = openWorkFile(setPath(directory, name, kPlanesSuffix), kPlaneRecordSize);
  hidden.tempEdges = openWorkFile(setPath(directory, name, kEdgesSuffix), 4 * kEdgeRecordSize);
  if (hidden.tempObjects != nullptr && hidden.tempPlanes != nullptr && hidden.tempEdges != nullptr)
    return true;
  closesolidtempfile();
  return false;
}

// A failed seek, read or write of the work files ends the program; a
// position before the start (a record number below 1) fails as a seek.
using record_io::seekUnlessNegative;
using record_io::Stop;

std::int64_t planePosition(std::int32_t n) {
  return static_cast<std::int64_t>(kPlaneFileHeaderSize) +
         (static_cast<std::int64_t>(n) - 1) * static_cast<std::int64_t>(kPlaneRecordSize);
}
std::int64_t edgePosition(std::int32_t n) {
  return (static_cast<std::int64_t>(n) - 1) * static_cast<std::int64_t>(kEdgeRecordSize);
}
std::int64_t solidPosition(std::int32_t n) {
  return (static_cast<std::int64_t>(n) - 1) * static_cast<std::int64_t>(kSolidRecordSize);
}

// The bytes of the plane record written last, so that closing a solid or
// the plane list does not read back the record it has just written. Every
// plane record goes through writeTempPlane; closing the set forgets it.
struct LastPlane {
  std::FILE* file = nullptr;
  std::int32_t number = 0;
  std::array<std::uint8_t, kPlaneRecordSize> bytes{};
};
LastPlane lastPlane;

void writeTempPlane(std::int32_t n, const char* function) {
  lastPlane.file = nullptr;
  encodeRecord(plane, lastPlane.bytes);
  const Stop stop{kSource, function, __LINE__};
  seekUnlessNegative(hidden.tempPlanes, planePosition(n), stop);
  record_io::writeBytes(hidden.tempPlanes, lastPlane.bytes.data(), kPlaneRecordSize, stop);
  lastPlane.file = hidden.tempPlanes;
  lastPlane.number = n;
}
void readTempPlane(std::int32_t n, const char* function) {
  if (lastPlane.file != nullptr && lastPlane.file == hidden.tempPlanes && lastPlane.number == n &&
      decodeRecord(lastPlane.bytes, plane))
    return;
  const Stop stop{kSource, function, __LINE__};
  seekUnlessNegative(hidden.tempPlanes, planePosition(n), stop);
  record_io::read<kPlaneRecordSize>(hidden.tempPlanes, plane, stop);
}

// The first plane of the solid being written; 0 before any.
std::int32_t& solidFirstPlane() {
  static std::int32_t first = 0;
  return first;
}

bool blank(const char* text, std::size_t size) {
  return std::all_of(text, text + strnlen(text, size), [](char c) { return c == ' '; });
}

}  // namespace

void opensolidtempfile(const char* directory, const char* name) {
  if (!openTempSet(directory, name))
    servus_err(QM_ERR_OPEN, "", kSource, "opensolidtempfile", __LINE__);
}

void closesolidtempfile() {
  lastPlane.file = nullptr;
  closefile(&hidden.tempObjects);
  closefile(&hidden.tempPlanes);
  closefile(&hidden.tempEdges);
}

int killsolidtempfile(const char* directory, const char* name) {
  int result = 0;
  for (const char* suffix : {kObjectSuffix, kPlanesSuffix, kEdgesSuffix}) {
    result = ::unlink(setPath(directory, name, suffix).c_str());
    if (result != 0 && errno == ENOENT) result = 0;
  }
  return result;
}

void writekante() {
  const Stop stop{kSource, "writekante", __LINE__};
  seekUnlessNegative(hidden.tempEdges, edgePosition(hidden.tempEdgeSlots + 1), stop);
  record_io::write<kEdgeRecordSize>(hidden.tempEdges, kante, stop);
  ++hidden.tempEdgeSlots;
}

void setkanten(short line, short endPoint, short, short last) {
  const WorkLine& l = workLine(line);
  const ModelPoint& from = workPoint(l.startPoint);
  const ModelPoint& to = workPoint(endPoint);
  kante.x1 = from.x;
  kante.y1 = from.y;
  kante.z1 = from.z;
  kante.x2 = to.x;
  kante.y2 = to.y;
  kante.z2 = to.z;
  kante.nextEdge = last != 0 ? 0 : hidden.tempEdgeSlots + 2;
  std::memcpy(kante.lineColorName, l.color, sizeof kante.lineColorName);
  kante.pen = l.pen;
  kante.lineType = l.lineType;
  kante.width = l.width;
  writekante();
  const double x1 = from.x, y1 = from.y, z1 = from.z, x2 = to.x, y2 = to.y, z2 = to.z;
  plane.a += (z1 - z2) * (y1 + y2);
  plane.b += (x1 - x2) * (z1 + z2);
  plane.c += (y1 - y2) * (x1 + x2);
}

void adjustplaneparameter() {
  plane.reversed = 0;
  double* coefficients[4] = {&plane.a, &plane.b, &plane.c, &plane.d};
  for (int i = 0; i < 4; ++i) {
    plane.keys[i] = static_cast<std::int32_t>(std::round(*coefficients[i] * 100.0));
    plane.original[i] = *coefficients[i] == 0.0 ? 0.0 : -*coefficients[i];
  }
  const auto decisive = std::find_if(plane.keys, plane.keys + 3, [](std::int32_t k) { return k != 0; });
  if (decisive == plane.keys + 3 || *decisive > 0) return;
  for (int i = 0; i < 4; ++i) {
    plane.keys[i] = -plane.keys[i];
    *coefficients[i] = -*coefficients[i];
  }
  plane.reversed = 1;
}

void writeplane(short line, const char* sign) {
  const double length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
  if (length == 0.0) return;
  plane.firstEdge = talvosys.planeFirstEdge + 1;
  plane.a /= length;
  plane.b /= length;
  plane.c /= length;
  const ModelPoint& start = workPoint(workLine(line).startPoint);
  plane.d = -(plane.a * start.x + plane.b * start.y + plane.c * start.z);
  adjustplaneparameter();
  if (sign != nullptr && sign[0] == 'n') {
    plane.flags |= PLANE_VOID;
    talvosys.voidFaces = -1;
  }
  const WorkLine& first = workLine(1);
  std::memcpy(plane.lineColorName, first.color, sizeof plane.lineColorName);
  std::memcpy(plane.fillColorName, first.secondColor, sizeof plane.fillColorName);
  plane.pen = first.pen;
  plane.layer = cadindex.layer;
  plane.textureReference = 0;
  textur[kTextureRecordSize - 1] = '\0';
  if (!blank(textur, kTextureRecordSize)) {
    const std::int64_t offset = edgePosition(hidden.tempEdgeSlots + 1);
    const Stop stop{kSource, "writeplane", __LINE__};
    std::array<std::uint8_t, kTextureRecordSize> bytes;
    encodeRecord(textur, bytes);
    seekUnlessNegative(hidden.tempEdges, offset, stop);
    record_io::writeBytes(hidden.tempEdges, bytes.data(), kTextureRecordSize, stop);
    plane.textureReference = static_cast<std::int32_t>(offset + 1);
    hidden.tempEdgeSlots += kTextureEdgeSlots;
  }
  plane.planeCountAtWrite = hidden.tempPlaneCount;
  plane.nextPlane = hidden.tempPlaneCount + 2;
  writeTempPlane(hidden.tempPlaneCount + 1, "writeplane");
  ++hidden.tempPlaneCount;
}

std::int32_t synctempsolidpointer(short mode) {
  if (mode == 0) {
    solidFirstPlane() = hidden.tempPlaneCount + 1;
    return solidFirstPlane();
  }
  // A solid that got no plane points nowhere rather than at the next one's.
  const bool empty = solidFirstPlane() > hidden.tempPlaneCount;
  if (hidden.tempPlaneCount > 0) {
    readTempPlane(hidden.tempPlaneCount, "synctempsolidpointer");
    plane.nextPlane = 0;
    writeTempPlane(hidden.tempPlaneCount, "synctempsolidpointer");
  }
  solid.firstPlane = empty ? 0 : solidFirstPlane();
  solid.nextSolid = hidden.tempSolidCount + 2;
  const Stop stop{kSource, "synctempsolidpointer", __LINE__};
  seekUnlessNegative(hidden.tempObjects, solidPosition(hidden.tempSolidCount + 1), stop);
  record_io::write<kSolidRecordSize>(hidden.tempObjects, solid, stop);
  ++hidden.tempSolidCount;
  return solid.firstPlane;
}

void schreibetempsolidabschluss() {
  if (hidden.tempSolidCount <= 0) return;
  const std::int64_t position = solidPosition(hidden.tempSolidCount);
  const Stop stop{kSource, "schreibetempsolidabschluss", __LINE__};
  seekUnlessNegative(hidden.tempObjects, position, stop);
  record_io::read<kSolidRecordSize>(hidden.tempObjects, solid, stop);
  solid.nextSolid = 0;
  seekUnlessNegative(hidden.tempObjects, position, stop);
  record_io::write<kSolidRecordSize>(hidden.tempObjects, solid, stop);
}

void schreibetempplaneabschluss() {
  if (hidden.tempPlaneCount <= 0) return;
  readTempPlane(hidden.tempPlaneCount, "schreibetempplaneabschluss");
  plane.nextPlane = 0;
  writeTempPlane(hidden.tempPlaneCount, "schreibetempplaneabschluss");
  plane.flags = PLANE_END_MARK;
  plane.firstEdge = 0;
  writeTempPlane(hidden.tempPlaneCount + 1, "schreibetempplaneabschluss");
  ++hidden.tempPlaneCount;
}

short functionreadsolid4planes_short(const std::int32_t* n) {
  const Stop stop{kSource, "functionreadsolid4planes_short", __LINE__};
  seekUnlessNegative(hidden.tempObjects, solidPosition(*n), stop);
  record_io::read<kSolidRecordSize>(hidden.tempObjects, solid, stop);
  return -1;
}

short functionreadplane_short(std::int32_t n) {
  readTempPlane(n, "functionreadplane_short");
  return (plane.flags & PLANE_DELETED) == 0 ? 1 : 0;
}

short functionreadkante_short(const std::int32_t* n) {
  const Stop stop{kSource, "functionreadkante_short", __LINE__};
  seekUnlessNegative(hidden.tempEdges, edgePosition(*n), stop);
  record_io::read<kEdgeRecordSize>(hidden.tempEdges, kante, stop);
  return (kante.flags & EDGE_DELETED) == 0 ? 1 : 0;
}

// --- The Boolean command's set ------------------------------------------------

BooleanSolidSet::BooleanSolidSet() {
  const char* base = qm_privateTmpDevice();
  std::string pattern = std::string(qm_field::orEmpty(base)) + "/boolXXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (base == nullptr || ::mkdtemp(buffer.data()) == nullptr) {
    qm_Error(QM_ERR_OPEN, pattern.c_str(), __FILE__, "BooleanSolidSet", __LINE__);
    return;
  }
  folder_ = buffer.data();
  if (!openTempSet(folder_.c_str(), kBooleanSetName)) {
    qm_Error(QM_ERR_OPEN, setPath(folder_.c_str(), kBooleanSetName, kObjectSuffix).c_str(),
             __FILE__, "BooleanSolidSet", __LINE__);
    remove();
    return;
  }
  hidden.tempSolidCount = hidden.tempPlaneCount = hidden.tempEdgeSlots = 0;
  open_ = true;
}

BooleanSolidSet::~BooleanSolidSet() { remove(); }

void BooleanSolidSet::finish() {
  if (!open_) return;
  schreibetempplaneabschluss();
  schreibetempsolidabschluss();
}

void BooleanSolidSet::remove() {
  if (open_) closesolidtempfile();
  open_ = false;
  if (folder_.empty()) return;
  killsolidtempfile(folder_.c_str(), kBooleanSetName);
  ::rmdir(folder_.c_str());
  folder_.clear();
}
