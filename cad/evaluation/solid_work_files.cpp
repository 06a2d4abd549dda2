// The hidden-line work files: the temporary solid set, the solid set and
// the cut set; opening, closing and removing them, the writers of planes,
// edges and solids with their end marks, and the readers of single records
// and of edge chains into the work array. The temporary sets of the
// Boolean command and of pass 1 live in private folders (PrivateSolidSet).
#include "solid_files.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"
#include "view_geometry.h"

#include "qm_attrib.h"
#include "qm_messages.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_services.h"
#include "qm_system.h"
#include "record_in_place.h"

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

// One file of a set: its handle in `hidden`, the text behind the set's
// name ("." and the suffix, or the cut set's ".parse_…" directly) and the
// bytes of one unit of its page (VirtuellerLinienSpeicher units a page).
struct SetFile {
  // A pointer to member, so one loop over a FileSet can reach any of the handles in `hidden` as
  // `hidden.*file.handle`; the open, close and remove helpers serve all the sets this way.
  std::FILE* HiddenLineFiles::*handle;
  const char* suffix;
  std::int64_t bytesPerUnit;
};
using FileSet = std::array<SetFile, 3>;

// The order of the entries matters in two places: killSet returns the result of the last one, and
// PrivateSolidSet names the first one in its error message.
constexpr FileSet kTempSet = {{{&HiddenLineFiles::tempObjects, ".tempsol_object", 9},
                               {&HiddenLineFiles::tempPlanes, ".tempsol_planes", kPlaneRecordSize},
                               {&HiddenLineFiles::tempEdges, ".tempsol_edges", 4 * kEdgeRecordSize}}};
constexpr FileSet kSolidSet = {{{&HiddenLineFiles::solidObjects, ".sol_object", 9},
                                {&HiddenLineFiles::solidPlanes, ".sol_planes", kPlaneRecordSize},
                                {&HiddenLineFiles::solidEdges, ".sol_edges", 4 * kEdgeRecordSize}}};
constexpr FileSet kCutSet = {{{&HiddenLineFiles::cutPlanes, ".parse_p", kPlaneRecordSize},
                              {&HiddenLineFiles::cutEdges, ".parse_k", kEdgeRecordSize},
                              {&HiddenLineFiles::cutBoxes, ".parse_b", kTileBoxSize}}};

constexpr const char* kTooManyEdges = "Die Anzahl der Flächenkanten ist zu groß.";

// The suffix brings its own dot: directory "d" and name "n" give "d/n.sol_planes" for the planes
// of the solid set.
std::string setPath(const char* directory, const char* name, const SetFile& file) {
  return std::string(qm_field::orEmpty(directory)) + "/" + qm_field::orEmpty(name) + file.suffix;
}

// At least one unit is taken, so a setting of 0 or less still gives a usable page. The product is
// formed in 64 bits and capped before it is narrowed; a setting of 100 with 9 bytes a unit gives
// 900.
std::int32_t pageLength(std::int64_t bytesPerUnit) {
  const std::int64_t units = std::max<std::int32_t>(talvosys.VirtuellerLinienSpeicher, 1);
  return static_cast<std::int32_t>(std::min<std::int64_t>(units * bytesPerUnit, INT32_MAX));
}

// Creates the file when missing, refusing a link or anything but a plain
// file at its place, then opens it page-buffered.
std::FILE* openWorkFile(const std::string& path, std::int64_t bytesPerUnit) {
  // Without O_TRUNC or O_EXCL an existing file keeps its content. O_NOFOLLOW makes the open fail
  // when the last part of the path is a symbolic link, and 0600 gives a new file to its owner
  // alone.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat info {};
  // Asked of the descriptor rather than the path, so the answer is about the very file that was
  // opened.
  const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!plain) return nullptr;
  return openbinary(path.c_str(), pageLength(bytesPerUnit));
}

// Also runs on a set that is only partly open: openSet calls it after a failure, when at least one
// handle is null.
void closeSet(const FileSet& set) {
  for (const SetFile& file : set) closefile(&(hidden.*file.handle));
}

// Opens the three files (closing what the set had open); false, with
// nothing left open, when one cannot be opened.
bool openSet(const FileSet& set, const char* directory, const char* name) {
  // Handles still open would otherwise be overwritten below and lost.
  closeSet(set);
  bool opened = true;
  for (const SetFile& file : set) {
    // The loop goes on after a failure, so that all three handles hold fresh values when closeSet
    // looks at them. If the second file fails, `opened` stays false although the third opens, and
    // the first and third are closed again.
    hidden.*file.handle = openWorkFile(setPath(directory, name, file), file.bytesPerUnit);
    opened = opened && hidden.*file.handle != nullptr;
  }
  if (!opened) closeSet(set);
  return opened;
}

// Removes the three files; a missing file is no error. The last result.
int killSet(const FileSet& set, const char* directory, const char* name) {
  int result = 0;
  for (const SetFile& file : set) {
    result = ::unlink(setPath(directory, name, file).c_str());
    if (result != 0 && errno == ENOENT) result = 0;
  }
  return result;
}

bool openTempSet(const char* directory, const char* name) {
  closesolidtempfile();  // forgets the plane written last as well
  return openSet(kTempSet, directory, name);
}

// True when each path can be opened or created as a plain file; the files
// made here are removed again.
bool creatable(const FileSet& set, const char* directory, const char* name) {
  bool usable = true;
  for (const SetFile& file : set) {
    const std::string path = setPath(directory, name, file);
    // O_EXCL lets this succeed only when nothing was at the path, so the file removed below is one
    // made by this very call. A link at the path, even a dangling one, gives EEXIST and goes on to
    // the second open.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(path.c_str());
      continue;
    }
    // Any other error, such as a missing directory or no permission, means the file could not be
    // created either, and settles the answer.
    if (errno != EEXIST) return false;
    // Opened without O_CREAT or O_TRUNC, which leaves the content of an existing set as it is; a
    // link fails here through O_NOFOLLOW.
    const int existing = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // Once false, `usable` stays false for the rest of the set. The descriptor is therefore closed
    // on its own test in the next line and not on this result.
    usable = usable && existing >= 0 && ::fstat(existing, &info) == 0 && S_ISREG(info.st_mode);
    if (existing >= 0) ::close(existing);
  }
  return usable;
}

// A failed seek, read or write of the work files ends the program; a
// position before the start (a record number below 1) fails as a seek.
using record_io::seekUnlessNegative;
using record_io::Stop;

// Plane numbers start at 1 behind the file header: plane 1 lies directly after the header, plane 3
// two records further on.
std::int64_t planePosition(std::int32_t n) {
  return static_cast<std::int64_t>(kPlaneFileHeaderSize) +
         (static_cast<std::int64_t>(n) - 1) * static_cast<std::int64_t>(kPlaneRecordSize);
}
// The edge files have no header, so slot 1 is at byte 0. Texture texts lie in the same numbering
// and take up kTextureEdgeSlots slots each.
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
  // Null means that no record is held; the number and the bytes count only while this equals the
  // open handle of the temporary planes.
  std::FILE* file = nullptr;
  std::int32_t number = 0;
  std::array<std::uint8_t, kPlaneRecordSize> bytes{};
};
LastPlane lastPlane;

// Writes the global `plane` as record n and keeps its encoded bytes for readTempPlane.
void writeTempPlane(std::int32_t n, const char* function) {
  // The bytes are replaced before file and number are, so the held record is declared void until
  // the write has gone through.
  lastPlane.file = nullptr;
  encodeRecord(plane, lastPlane.bytes);
  const Stop stop{kSource, function, __LINE__};
  seekUnlessNegative(hidden.tempPlanes, planePosition(n), stop);
  record_io::writeBytes(hidden.tempPlanes, lastPlane.bytes.data(), kPlaneRecordSize, stop);
  lastPlane.file = hidden.tempPlanes;
  lastPlane.number = n;
}
// Loads record n into the global `plane`, overwriting what was there. The held bytes serve when
// file and number both match and they decode; otherwise the record is read from the file.
void readTempPlane(std::int32_t n, const char* function) {
  if (lastPlane.file != nullptr && lastPlane.file == hidden.tempPlanes && lastPlane.number == n &&
      decodeRecord(lastPlane.bytes, plane))
    return;
  const Stop stop{kSource, function, __LINE__};
  record_io::readInPlace<kPlaneRecordSize>(hidden.tempPlanes, planePosition(n), plane, stop);
}

// The first plane of the solid being written; 0 before any.
std::int32_t& solidFirstPlane() {
  // Returned by reference because synctempsolidpointer both sets it (mode 0) and reads it back
  // when the solid is closed.
  static std::int32_t first = 0;
  return first;
}

// True for an empty text as well, since there is no character to fail the test; strnlen keeps the
// scan inside the field when there is no terminator.
bool blank(const char* text, std::size_t size) {
  return std::all_of(text, text + strnlen(text, size), [](char c) { return c == ' '; });
}

}  // namespace

// A failure goes to servus_err here. PrivateSolidSet calls openTempSet itself instead, so that it
// can report the error, remove its folder and stay closed.
void opensolidtempfile(const char* directory, const char* name) {
  if (!openTempSet(directory, name))
    servus_err(QM_ERR_OPEN, "", kSource, "opensolidtempfile", __LINE__);
}

void closesolidtempfile() {
  // A file opened later may get the same FILE address, and readTempPlane would then take bytes of
  // the old set for a record of the new one.
  lastPlane.file = nullptr;
  closeSet(kTempSet);
}

int killsolidtempfile(const char* directory, const char* name) {
  return killSet(kTempSet, directory, name);
}

// Appends the global `kante`. tempEdgeSlots is the number of the last slot in use, so the record
// goes to the slot after it and the counter moves once it is written.
void writekante() {
  const Stop stop{kSource, "writekante", __LINE__};
  seekUnlessNegative(hidden.tempEdges, edgePosition(hidden.tempEdgeSlots + 1), stop);
  record_io::write<kEdgeRecordSize>(hidden.tempEdges, kante, stop);
  ++hidden.tempEdgeSlots;
}

// Writes the edge from the start point of work line `line` to `endPoint` and adds its share to the
// plane's normal. The edges of a face have to be written one after the other, because each link is
// worked out ahead.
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
  // This edge is about to take slot tempEdgeSlots + 1, so its successor will be at + 2: with 5
  // slots used, the edge becomes 6 and points to 7. The last edge of the face ends the chain with
  // 0.
  kante.nextEdge = last != 0 ? 0 : hidden.tempEdgeSlots + 2;
  std::memcpy(kante.lineColorName, l.color, sizeof kante.lineColorName);
  kante.pen = l.pen;
  kante.lineType = l.lineType;
  kante.width = l.width;
  writekante();
  const double x1 = from.x, y1 = from.y, z1 = from.z, x2 = to.x, y2 = to.y, z2 = to.z;
  // Newell's sums: over a closed outline, and starting from zero, they give a normal whose length
  // is twice the area, also for concave faces. The unit square (0,0), (1,0), (1,1), (0,1) in z = 0
  // gives c = -2 and a = b = 0, so a counter-clockwise turn seen from +z makes c negative.
  plane.a += (z1 - z2) * (y1 + y2);
  plane.b += (x1 - x2) * (z1 + z2);
  plane.c += (y1 - y2) * (x1 + x2);
}

// Gives faces on the same plane the same coefficients and keys whichever way they turn, and
// records in `reversed` whether the signs were changed. With (0, 0, -1, 5) the keys 0, 0, -100,
// 500 become 0, 0, 100, -500 and `reversed` is 1; a face with (0, 0, 1, -5) arrives at the same
// keys with `reversed` 0.
void adjustplaneparameter() {
  plane.reversed = 0;
  double* coefficients[4] = {&plane.a, &plane.b, &plane.c, &plane.d};
  for (int i = 0; i < 4; ++i) {
    // Keys are hundredths, so coefficients that differ only by rounding noise mostly compare
    // equal: 0.7071 becomes 71.
    plane.keys[i] = static_cast<std::int32_t>(std::round(*coefficients[i] * 100.0));
    // Holds the negated values from before any change of sign below; zero is treated apart so that
    // no negative zero is stored.
    plane.original[i] = *coefficients[i] == 0.0 ? 0.0 : -*coefficients[i];
  }
  // The first non-zero key of a, b and c decides the sign. The rounded key is tested and not the
  // coefficient, so that noise such as -0.004 cannot turn the plane; d has no say.
  const auto decisive = std::find_if(plane.keys, plane.keys + 3, [](std::int32_t k) { return k != 0; });
  if (decisive == plane.keys + 3 || *decisive > 0) return;
  for (int i = 0; i < 4; ++i) {
    plane.keys[i] = -plane.keys[i];
    *coefficients[i] = *coefficients[i] == 0.0 ? 0.0 : -*coefficients[i];
  }
  plane.reversed = 1;
}

// Finishes the face whose edges setkanten has written: the normal is scaled to length 1, and the
// record is appended to the temporary planes. `line` only supplies a point on the plane.
void writeplane(short line, const char* sign) {
  const double length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
  // A face without area, with all its points on one line for instance, gets no plane record; the
  // edge slots it has used stay used.
  if (length == 0.0) return;
  // planeFirstEdge has to hold the number of slots in use before the first edge of this face was
  // written.
  plane.firstEdge = talvosys.planeFirstEdge + 1;
  plane.a /= length;
  plane.b /= length;
  plane.c /= length;
  const ModelPoint& start = workPoint(workLine(line).startPoint);
  // Chosen so that a*x + b*y + c*z + d is 0 on the plane: the normal (0, 0, 1) through a point
  // with z = 5 gives d = -5.
  plane.d = -(plane.a * start.x + plane.b * start.y + plane.c * start.z);
  // Has to follow the computation of d, because d is rounded into a key and changes sign together
  // with the normal.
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
  // Puts an end to the text before it is tested and stored, whatever was copied into the field.
  textur[kTextureRecordSize - 1] = '\0';
  if (!blank(textur, kTextureRecordSize)) {
    const std::int64_t offset = edgePosition(hidden.tempEdgeSlots + 1);
    const Stop stop{kSource, "writeplane", __LINE__};
    std::array<std::uint8_t, kTextureRecordSize> bytes;
    encodeRecord(textur, bytes);
    seekUnlessNegative(hidden.tempEdges, offset, stop);
    record_io::writeBytes(hidden.tempEdges, bytes.data(), kTextureRecordSize, stop);
    // The byte offset plus one, so that 0 can stand for a plane without texture; the readers
    // subtract the one again.
    plane.textureReference = static_cast<std::int32_t>(offset + 1);
    // Moves the counter past the text, or the next edge would be written over it.
    hidden.tempEdgeSlots += kTextureEdgeSlots;
  }
  plane.planeCountAtWrite = hidden.tempPlaneCount;
  // Assumes that another plane follows this one, which itself becomes number tempPlaneCount + 1.
  // synctempsolidpointer and schreibetempplaneabschluss put 0 into the last record.
  plane.nextPlane = hidden.tempPlaneCount + 2;
  writeTempPlane(hidden.tempPlaneCount + 1, "writeplane");
  ++hidden.tempPlaneCount;
}

// Called with mode 0 before the planes of a solid are written and with another mode after them.
// The second call ends the solid's plane chain, writes its record and returns its first plane, or
// 0 when it has none. It overwrites the global `plane`.
std::int32_t synctempsolidpointer(short mode) {
  if (mode == 0) {
    solidFirstPlane() = hidden.tempPlaneCount + 1;
    return solidFirstPlane();
  }
  // A solid that got no plane points nowhere rather than at the next one's.
  const bool empty = solidFirstPlane() > hidden.tempPlaneCount;
  if (hidden.tempPlaneCount > 0) {
    readTempPlane(hidden.tempPlaneCount, "synctempsolidpointer");
    // Ends the chain at the last plane, whose link was set ahead to a plane that would belong to
    // the next solid.
    plane.nextPlane = 0;
    writeTempPlane(hidden.tempPlaneCount, "synctempsolidpointer");
  }
  solid.firstPlane = empty ? 0 : solidFirstPlane();
  // Set ahead like the plane links; schreibetempsolidabschluss clears it in the last solid.
  solid.nextSolid = hidden.tempSolidCount + 2;
  const Stop stop{kSource, "synctempsolidpointer", __LINE__};
  seekUnlessNegative(hidden.tempObjects, solidPosition(hidden.tempSolidCount + 1), stop);
  record_io::write<kSolidRecordSize>(hidden.tempObjects, solid, stop);
  ++hidden.tempSolidCount;
  return solid.firstPlane;
}

// Ends the chain of solids: the last record is read back, its link ahead is set to 0, and it is
// written to the same place.
void schreibetempsolidabschluss() {
  if (hidden.tempSolidCount <= 0) return;
  const std::int64_t position = solidPosition(hidden.tempSolidCount);
  const Stop stop{kSource, "schreibetempsolidabschluss", __LINE__};
  seekUnlessNegative(hidden.tempObjects, position, stop);
  record_io::read<kSolidRecordSize>(hidden.tempObjects, solid, stop);
  solid.nextSolid = 0;
  // The read has moved the file position behind the record, and C streams also need a seek between
  // reading and writing.
  seekUnlessNegative(hidden.tempObjects, position, stop);
  record_io::write<kSolidRecordSize>(hidden.tempObjects, solid, stop);
}

// Ends the plane chain and appends a record flagged PLANE_END_MARK. It may run only once for a
// set, since a second call would add another mark behind the first.
void schreibetempplaneabschluss() {
  if (hidden.tempPlaneCount <= 0) return;
  readTempPlane(hidden.tempPlaneCount, "schreibetempplaneabschluss");
  plane.nextPlane = 0;
  writeTempPlane(hidden.tempPlaneCount, "schreibetempplaneabschluss");
  // Only the flags and the first edge are changed; the other fields of the mark are still those of
  // the last plane.
  plane.flags = PLANE_END_MARK;
  plane.firstEdge = 0;
  writeTempPlane(hidden.tempPlaneCount + 1, "schreibetempplaneabschluss");
  // From here on the count includes the end mark.
  ++hidden.tempPlaneCount;
}

short functionreadsolid4planes_short(const std::int32_t* n) {
  const Stop stop{kSource, "functionreadsolid4planes_short", __LINE__};
  record_io::readInPlace<kSolidRecordSize>(hidden.tempObjects, solidPosition(*n), solid, stop);
  return -1;
}

// A deleted plane is loaded into `plane` all the same; the result 0 merely tells the caller to
// pass over it.
short functionreadplane_short(std::int32_t n) {
  readTempPlane(n, "functionreadplane_short");
  return (plane.flags & PLANE_DELETED) == 0 ? 1 : 0;
}

// Like the plane reader: `kante` is filled in either case, and 0 reports a deleted edge. The
// caller can therefore still follow nextEdge.
short functionreadkante_short(const std::int32_t* n) {
  const Stop stop{kSource, "functionreadkante_short", __LINE__};
  record_io::readInPlace<kEdgeRecordSize>(hidden.tempEdges, edgePosition(*n), kante, stop);
  return (kante.flags & EDGE_DELETED) == 0 ? 1 : 0;
}

// --- The solid set and the cut set ----------------------------------------

void opensolidfile(const char* directory, const char* name) {
  if (!openSet(kSolidSet, directory, name))
    servus_err(QM_ERR_OPEN, "", kSource, "opensolidfile", __LINE__);
}

void closesolidfile() { closeSet(kSolidSet); }

int killsolidfile(const char* directory, const char* name) {
  return killSet(kSolidSet, directory, name);
}

void openparsefiles(const char* directory, const char* name) {
  if (!openSet(kCutSet, directory, name))
    servus_err(QM_ERR_OPEN, "", kSource, "openparsefiles", __LINE__);
}

void closeparsefiles() { closeSet(kCutSet); }

int killparsefiles(const char* directory, const char* name) {
  return killSet(kCutSet, directory, name);
}

// Lets a caller find out beforehand whether opensolidfile can succeed, since that one hands a
// failure to servus_err. It neither opens the set nor changes files that exist.
bool solidfilesetusable(const char* directory, const char* name) {
  return creatable(kSolidSet, directory, name);
}

bool parsefilesetusable(const char* directory, const char* name) {
  return creatable(kCutSet, directory, name);
}

// Fills the same global `plane` as the readers of the temporary set, so a record still needed from
// there has to be copied first. Deleted planes are not reported; the result is 0 in every case.
short readplanesolid(const std::int32_t* n) {
  const Stop stop{kSource, "readplanesolid", __LINE__};
  record_io::readInPlace<kPlaneRecordSize>(hidden.solidPlanes, planePosition(*n), plane, stop);
  return 0;
}

short readsolkante(std::int32_t n) {
  const Stop stop{kSource, "readsolkante", __LINE__};
  record_io::readInPlace<kEdgeRecordSize>(hidden.solidEdges, edgePosition(n), kante, stop);
  return 0;
}

short readcutplane(const std::int32_t* n) {
  const Stop stop{kSource, "readcutplane", __LINE__};
  record_io::readInPlace<kPlaneRecordSize>(hidden.cutPlanes, planePosition(*n), plane, stop);
  return 0;
}

short readcutkante(const std::int32_t* n) {
  const Stop stop{kSource, "readcutkante", __LINE__};
  record_io::readInPlace<kEdgeRecordSize>(hidden.cutEdges, edgePosition(*n), kante, stop);
  return 0;
}

// Loads the texture text of the current `plane` from the solid set. `textur` keeps the text as
// stored, while the returned one has its blanks trimmed; without a reference both are empty.
const char* holetexturfromsolid() {
  std::memset(textur, 0, sizeof textur);
  if (plane.textureReference <= 0) return _gtprintf("%s", "");
  const Stop stop{kSource, "holetexturfromsolid", __LINE__};
  std::array<std::uint8_t, kTextureRecordSize> bytes;
  seekUnlessNegative(hidden.solidEdges, plane.textureReference - 1, stop);
  record_io::readBytes(hidden.solidEdges, bytes.data(), kTextureRecordSize, stop);
  decodeRecord(bytes, textur);
  // The stored text may fill the whole field without a terminator, hence the bounded length.
  return _gtprintf("%s", qm_field::trimmedBlanks(std::string_view(textur, strnlen(textur, sizeof textur))).c_str());
}

// Takes the text behind "txt=" in the attribute of the current entry into `textur`, from where
// writeplane stores it with a face. An entry without attribute or without that key leaves it
// empty, and writeplane then stores no texture.
void holetexturinformationen() {
  std::memset(textur, 0, sizeof textur);
  if (cadindex.attributeOffset <= 0 || cadindex.attributeLength <= 0) return;
  readattribut();
  static char value[kAttributeTextSize];
  value[0] = '\0';
  if (qmCAD_GetAtrib1V(attribut, "txt=", value) == 0) return;
  // Longer texts are cut to 255 characters, which leaves room for the terminator.
  std::snprintf(textur, sizeof textur, "%.255s", value);
}

namespace {

PlaneFileHeader readSolidHeader(const char* function) {
  const Stop stop{kSource, function, __LINE__};
  PlaneFileHeader header{};
  seekUnlessNegative(hidden.solidPlanes, 0, stop);
  record_io::read<kPlaneFileHeaderSize>(hidden.solidPlanes, header, stop);
  return header;
}

}  // namespace

void getrenderminmax(float* minX, float* minY, float* minZ, float* maxX, float* maxY,
                     float* maxZ) {
  // Replaces the whole global header, planeCount included, and not just the extent.
  planeheader = readSolidHeader("getrenderminmax");
  *minX = planeheader.minX;
  *minY = planeheader.minY;
  *minZ = planeheader.minZ;
  *maxX = planeheader.maxX;
  *maxY = planeheader.maxY;
  *maxZ = planeheader.maxZ;
}

std::int32_t getmaxsolidplanes() {
  planeheader = readSolidHeader("getmaxsolidplanes");
  return planeheader.planeCount;
}

void getsolidminmax(float* minX, float* minY, float* minZ, float* maxX, float* maxY,
                    float* maxZ) {
  *minX = *minY = *minZ = *maxX = *maxY = *maxZ = 0.0f;
  // The number of records the file has room for; the division drops an incomplete one. It is
  // merely an upper limit, as the end mark stops the loop earlier.
  const long planes = (vdisk_lof(hidden.solidPlanes) - static_cast<long>(kPlaneFileHeaderSize)) /
                      static_cast<long>(kPlaneRecordSize);
  for (std::int32_t n = 1; n <= planes; ++n) {
    readplanesolid(&n);
    if (plane.flags == PLANE_END_MARK) break;
    std::int32_t edge = plane.firstEdge;
    // The guard ends the walk after 32767 edges, so a chain that runs back into itself cannot hold
    // the loop forever.
    for (int guard = 0; edge > 0 && guard < INT16_MAX; ++guard) {
      readsolkante(edge);
      for (const auto& [x, y, z] : {std::array<float, 3>{kante.x1, kante.y1, kante.z1},
                                    std::array<float, 3>{kante.x2, kante.y2, kante.z2}}) {
        *minX = std::min(*minX, x), *minY = std::min(*minY, y), *minZ = std::min(*minZ, z);
        *maxX = std::max(*maxX, x), *maxY = std::max(*maxY, y), *maxZ = std::max(*maxZ, z);
      }
      edge = kante.nextEdge;
    }
  }
}

// Rows run from 1 to 4 and columns from 1, with the bounds taken from the descriptor that
// EdgeWorkArray has set up.
EdgeRecord& workEdge(int row, int column) { return kantearray[dim2(&kantearray_ad, row, column)]; }

// Allocates the global work array, zero-filled. Only one EdgeWorkArray may exist at a time: a
// second would replace the pointer of the first, and its destructor would leave the first without
// an array.
EdgeWorkArray::EdgeWorkArray(int columns) {
  kantearray = static_cast<EdgeRecord*>(std::calloc(4 * static_cast<std::size_t>(columns), sizeof(EdgeRecord)));
  if (kantearray == nullptr) servus_err(QM_ERR_MEMORY, "", kSource, "kantearray", __LINE__);
  // Two dimensions with lower bound 1 and upper bounds 4 and `columns`; entry 0 of each bound list
  // is a filler. chainIntoRows takes its limit from upper[2].
  kantearray_ad = ArrayDescriptor{2, static_cast<int>(sizeof(EdgeRecord)), {0, 1, 1}, {0, 4, columns}, "kantearray"};
}

EdgeWorkArray::~EdgeWorkArray() {
  std::free(kantearray);
  kantearray = nullptr;
  // With the upper bounds at 0, chainIntoRows finds no room and stores nothing once the array is
  // gone.
  kantearray_ad = ArrayDescriptor{0, 0, {}, {}, "kantearray"};
}

namespace {

// Follows the chain from the current plane's first edge through `read`
// (which fills kante) into the rows, stopping with the notice at the last
// column.
template <typename Read>
short chainIntoRows(std::initializer_list<short> rows, Read read) {
  const int capacity = kantearray_ad.upper[2];
  short count = 0;
  std::int32_t edge = plane.firstEdge;
  while (edge > 0) {
    // Tested before the read, so a chain that exactly fills the row passes without the notice:
    // with 100 columns, 100 edges are fine, while the 101st gives the notice and a count of 100.
    // This also ends a circular chain.
    if (count >= capacity) {
      qm_Info(1, "", kTooManyEdges);
      break;
    }
    read(edge);
    ++count;
    for (short row : rows) workEdge(row, count) = kante;
    // Relies on `read` having filled `kante` with this very edge.
    edge = kante.nextEdge;
  }
  return count;
}

}  // namespace

short readsolkantenarrayx(short row, short* count) {
  *count = chainIntoRows({row}, [](std::int32_t n) { readsolkante(n); });
  return *count;
}

// The deleted state reported by the edge reader is not used, so deleted edges enter the row and
// keep their place in the count.
short readkantenarrayx(short row, short* count) {
  *count = chainIntoRows({row}, [](std::int32_t n) { functionreadkante_short(&n); });
  return *count;
}

// Fills rows 1 and 3 with the same chain in one pass, reading each edge from the file once.
short readkantenarray1u3(short* count) {
  *count = chainIntoRows({1, 3}, [](std::int32_t n) { functionreadkante_short(&n); });
  return *count;
}

// The four keys of a plane as text with its number at the end, so that planes with equal keys
// differ only in the last field. Keys 0, 0, 100, -500 of plane 7 give " 000000 000000 000100
// -000500 7". The buffer is static and is overwritten by the next call.
const char* functiongetebenensortdata_str(const std::int32_t* n) {
  static char text[96];
  // Read into a record of its own, which leaves the global `plane` untouched.
  PlaneRecord keyed{};
  const Stop stop{kSource, "functiongetebenensortdata_str", __LINE__};
  seekUnlessNegative(hidden.tempPlanes, planePosition(*n), stop);
  record_io::read<kPlaneRecordSize>(hidden.tempPlanes, keyed, stop);
  std::snprintf(text, sizeof text, " %.6ld %.6ld %.6ld %.6ld %ld", static_cast<long>(keyed.keys[0]),
                static_cast<long>(keyed.keys[1]), static_cast<long>(keyed.keys[2]),
                static_cast<long>(keyed.keys[3]), static_cast<long>(*n));
  return text;
}

void printtempsolid() {
  for (std::int32_t n = 1; n <= hidden.tempPlaneCount; ++n) {
    functionreadplane_short(n);
    ctrace(0, _gtprintf(" %.6ld %.6ld %.6ld %.6ld %c", static_cast<long>(plane.keys[0]),
                        static_cast<long>(plane.keys[1]), static_cast<long>(plane.keys[2]),
                        static_cast<long>(plane.keys[3]), plane.reversed != 0 ? '1' : '0'));
  }
}

// Mode 0 notes the number the next plane will get; another mode writes the solid record with that
// number as its first plane. The planes have to be written between the two calls.
std::int32_t syncsolidpointer(short mode) {
  static std::int32_t first = 0;
  if (mode == 0) {
    first = hidden.solidPlaneCount + 1;
    return first;
  }
  solid.firstPlane = first;
  solid.nextSolid = hidden.solidCount + 2;
  const Stop stop{kSource, "syncsolidpointer", __LINE__};
  seekUnlessNegative(hidden.solidObjects, solidPosition(hidden.solidCount + 1), stop);
  record_io::write<kSolidRecordSize>(hidden.solidObjects, solid, stop);
  ++hidden.solidCount;
  return first;
}

void writeplanesolid(std::int16_t origin) {
  plane.origin = origin;
  const Stop stop{kSource, "writeplanesolid", __LINE__};
  seekUnlessNegative(hidden.solidPlanes, planePosition(hidden.solidPlaneCount + 1), stop);
  record_io::write<kPlaneRecordSize>(hidden.solidPlanes, plane, stop);
  ++hidden.solidPlaneCount;
}

// Goes through writeTempPlane so that the held copy of the last plane stays in step with the file.
void writeplane2(std::int32_t n) { writeTempPlane(n, "writeplane2"); }

// The edge is stored as it stands in the array, so its nextEdge must already be a slot number of
// the solid set.
void writekantesolid(short row, short column) {
  const Stop stop{kSource, "writekantesolid", __LINE__};
  seekUnlessNegative(hidden.solidEdges, edgePosition(hidden.solidEdgeSlots + 1), stop);
  record_io::write<kEdgeRecordSize>(hidden.solidEdges, workEdge(row, column), stop);
  ++hidden.solidEdgeSlots;
}

// Copies the texture of the current plane from the temporary set to the solid set and points the
// plane to the new place. It has to run before writeplanesolid, or the stored record would keep
// the offset in the temporary file.
void holeundschreibetexturneu() {
  if (plane.textureReference <= 0) return;
  const Stop stop{kSource, "holeundschreibetexturneu", __LINE__};
  std::array<std::uint8_t, kTextureRecordSize> bytes;
  seekUnlessNegative(hidden.tempEdges, plane.textureReference - 1, stop);
  record_io::readBytes(hidden.tempEdges, bytes.data(), kTextureRecordSize, stop);
  const std::int64_t offset = edgePosition(hidden.solidEdgeSlots + 1);
  seekUnlessNegative(hidden.solidEdges, offset, stop);
  record_io::writeBytes(hidden.solidEdges, bytes.data(), kTextureRecordSize, stop);
  hidden.solidEdgeSlots += kTextureEdgeSlots;
  plane.textureReference = static_cast<std::int32_t>(offset + 1);
}

void writecutplane() {
  // cutEdgesBeforePlane has to be the edge count from before the first edge of this plane.
  plane.firstEdge = hidden.cutEdgesBeforePlane + 1;
  const Stop stop{kSource, "writecutplane", __LINE__};
  seekUnlessNegative(hidden.cutPlanes, planePosition(hidden.cutPlaneCount + 1), stop);
  record_io::write<kPlaneRecordSize>(hidden.cutPlanes, plane, stop);
  ++hidden.cutPlaneCount;
}

void writecutkante() {
  const Stop stop{kSource, "writecutkante", __LINE__};
  seekUnlessNegative(hidden.cutEdges, edgePosition(hidden.cutEdgeCount + 1), stop);
  record_io::write<kEdgeRecordSize>(hidden.cutEdges, kante, stop);
  ++hidden.cutEdgeCount;
}

// Writes the plane back for the picture unless it is not to be seen. With `cull`, planes facing
// away or seen edge-on are left out; without it, only single-sided planes seen edge-on are.
void writeplanebacksolid(const short* cull) {
  constexpr double kEdgeOn = 0.00001;
  // A normal without a z part means that the plane is parallel to the z axis, along which the
  // picture is viewed.
  const bool edgeOn = std::fabs(plane.c) < kEdgeOn;
  if (*cull != 0) {
    // Undoes the sign change of adjustplaneparameter: `reversed` 1 with c = -0.8 means that c was
    // 0.8 for the face as drawn, so it counts as facing away just like an unreversed one with 0.8.
    const bool away = (plane.reversed == 0 && plane.c > 0) || (plane.reversed == 1 && plane.c < 0);
    if (edgeOn || away) {
      // Set in the global `plane` only, as this path returns before the write.
      plane.flags |= PLANE_NOT_SHOWN;
      return;
    }
    plane.flags &= static_cast<std::uint8_t>(~PLANE_NOT_SHOWN);
  } else if ((plane.flags & PLANE_SINGLE_SIDED) != 0 && edgeOn) {
    plane.flags |= PLANE_NOT_SHOWN;
    return;
  }
  // Planes left out above do not reach this point, so they do not widen the picture.
  hidden.pictureMinX = std::min(hidden.pictureMinX, plane.minX);
  hidden.pictureMinY = std::min(hidden.pictureMinY, plane.minY);
  hidden.pictureMaxX = std::max(hidden.pictureMaxX, plane.maxX);
  hidden.pictureMaxY = std::max(hidden.pictureMaxY, plane.maxY);
  const Stop stop{kSource, "writeplanebacksolid", __LINE__};
  // The position comes from tempPlaneCount although the file is the solid set's; that counter has
  // to stand at the number of planes already written back.
  seekUnlessNegative(hidden.solidPlanes, planePosition(hidden.tempPlaneCount + 1), stop);
  record_io::write<kPlaneRecordSize>(hidden.solidPlanes, plane, stop);
  ++hidden.tempPlaneCount;
}

// Exchanges whole records, links included. Both reads go through the global `plane`, hence the
// copy of the first; afterwards `plane` holds the record now at *b.
void tauscheebenen(const std::int32_t* a, const std::int32_t* b) {
  readTempPlane(*a, "tauscheebenen");
  const PlaneRecord first = plane;
  readTempPlane(*b, "tauscheebenen");
  writeTempPlane(*a, "tauscheebenen");
  plane = first;
  writeTempPlane(*b, "tauscheebenen");
}

void sortxminplanetauscheebene(const std::int32_t* a, const std::int32_t* b) {
  readplanesolid(a);
  const PlaneRecord first = plane;
  readplanesolid(b);
  const Stop stop{kSource, "sortxminplanetauscheebene", __LINE__};
  seekUnlessNegative(hidden.solidPlanes, planePosition(*a), stop);
  record_io::write<kPlaneRecordSize>(hidden.solidPlanes, plane, stop);
  seekUnlessNegative(hidden.solidPlanes, planePosition(*b), stop);
  record_io::write<kPlaneRecordSize>(hidden.solidPlanes, first, stop);
  // Leaves `plane` as tauscheebenen does, with the record that now stands at *b.
  plane = first;
}

void correctspiegelung() {
  if (talvosys.matrixLevel <= 0) return;
  double diagonal[3] = {1.0, 1.0, 1.0};
  scaleformdbl(&diagonal[0], &diagonal[1], &diagonal[2]);
  // Mirroring on an odd number of axes reverses the turn of a polygon and on an even number keeps
  // it, so the call is made once for each negative element.
  for (double element : diagonal)
    if (element < 0.0) invertierepolyumlaufsinn();
}

// --- Private temporary sets ------------------------------------------------

PrivateSolidSet::PrivateSolidSet(const char* name, const char* prefix) : name_(name) {
  const char* base = qm_privateTmpDevice();
  std::string pattern = std::string(qm_field::orEmpty(base)) + "/" + prefix + "XXXXXX";
  // mkdtemp replaces the X characters in place and needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (base == nullptr || ::mkdtemp(buffer.data()) == nullptr) {
    qm_Error(QM_ERR_OPEN, pattern.c_str(), __FILE__, "PrivateSolidSet", __LINE__);
    return;
  }
  // Stored before the set is opened, so that remove() can find the folder if that fails.
  folder_ = buffer.data();
  if (!openTempSet(folder_.c_str(), name_)) {
    qm_Error(QM_ERR_OPEN, setPath(folder_.c_str(), name_, kTempSet[0]).c_str(),
             __FILE__, "PrivateSolidSet", __LINE__);
    // `open_` is still false, so remove() closes nothing; openSet has done that already. The files
    // it managed to create go with the folder.
    remove();
    return;
  }
  // The counters are global and give the positions of all writes, so values left by an earlier set
  // would place the first records too far back in the new files.
  hidden.tempSolidCount = hidden.tempPlaneCount = hidden.tempEdgeSlots = 0;
  open_ = true;
}

PrivateSolidSet::~PrivateSolidSet() { remove(); }

// Writes the end marks but leaves the set open for reading. To be called once, as each call
// appends a plane end mark.
void PrivateSolidSet::finish() {
  if (!open_) return;
  schreibetempplaneabschluss();
  schreibetempsolidabschluss();
}

// Closes, deletes the files and then removes the folder, in that order because rmdir takes only an
// empty one. With the folder name cleared, a further call, such as the one from the destructor,
// does nothing.
void PrivateSolidSet::remove() {
  if (open_) closesolidtempfile();
  open_ = false;
  if (folder_.empty()) return;
  killsolidtempfile(folder_.c_str(), name_);
  ::rmdir(folder_.c_str());
  folder_.clear();
}
