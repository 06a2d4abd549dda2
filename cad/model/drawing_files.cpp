// The current drawing's index and data files: opening with the header and
// the logical lengths, in-place record changes, clipping for undo, and the
// record I/O that the target drawing shares. Every byte goes through the
// page-buffered file layer; appends never read back.
#include "drawing_files.h"

#include "display_list.h"
#include "drawing_conversion.h"
#include "drawing_file_io.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace drawing_io {

FileSide currentSide() {
  return {talvosys.indexHandle,        talvosys.dataHandle,
          talvosys.indexLength,        talvosys.dataLength,
          talvosys.targetIndexHandle,  talvosys.targetDataHandle,
          talvosys.targetIndexLength,  talvosys.targetDataLength};
}

FileSide targetSide() {
  return {talvosys.targetIndexHandle,  talvosys.targetDataHandle,
          talvosys.targetIndexLength,  talvosys.targetDataLength,
          talvosys.indexHandle,        talvosys.dataHandle,
          talvosys.indexLength,        talvosys.dataLength};
}

std::string basePath(const char* directory, const char* name) {
  std::string path = qm_field::trimmedBlanksAndTabs(directory);
  path += '/';
  path += qm_field::trimmedBlanksAndTabs(name);
  return path;
}

static std::int32_t pageLength(std::int64_t recordSize) {
  const std::int64_t length = recordSize * talvosys.VirtuellerLinienSpeicher;
  return static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX));
}

std::int32_t indexPageLength() { return pageLength(kIndexRecordSize); }
std::int32_t dataPageLength() { return pageLength(256); }

void seekOrDie(std::FILE* file, long position, const char* function, int line,
               const char* source) {
  if (vdisk_fseek(file, position, SEEK_SET) != 0)
    servus_err(QM_ERR_SEEK, "", source, function, line);
}

void writeOrDie(std::FILE* file, const void* bytes, long size, const char* function, int line,
                const char* source) {
  if (vdisk_fwrite(bytes, size, 1, file) != 1)
    servus_err(QM_ERR_WRITE, "", source, function, line);
}

bool readHeader(std::FILE* indexFile) {
  std::uint8_t bytes[kIndexHeaderSize];
  if (vdisk_fseek(indexFile, 0, SEEK_SET) != 0) return false;
  if (vdisk_fread(bytes, sizeof bytes, 1, indexFile) != 1) return false;
  return decodeRecord(bytes, ih);
}

void writeHeader(std::FILE* indexFile, const char* function, int line) {
  std::uint8_t bytes[kIndexHeaderSize];
  encodeRecord(ih, bytes);
  seekOrDie(indexFile, 0, function, line);
  writeOrDie(indexFile, bytes, sizeof bytes, function, line);
}

void writeRecord(std::FILE* indexFile, long n, const char* function, int line,
                 const char* source) {
  std::uint8_t bytes[kIndexRecordSize];
  encodeRecord(cadindex, bytes);
  seekOrDie(indexFile, indexRecordPosition(n), function, line, source);
  writeOrDie(indexFile, bytes, sizeof bytes, function, line, source);
}

void raiseLength(std::FILE* file, std::int32_t& length, std::FILE* otherFile,
                 std::int32_t& otherLength) {
  const long position = vdisk_ftell(file);
  if (position < 0) return;
  const auto p = static_cast<std::int32_t>(std::min<long>(position, INT32_MAX));
  if (length < p) length = p;
  if (file == otherFile && otherLength < p) otherLength = p;
}

// Closes `handle` (clearing the other side's copy of it) and cuts the file
// to `length` when it is longer.
static void closeAndCut(std::FILE*& handle, std::FILE*& otherHandle, std::int32_t length) {
  if (handle == nullptr) return;
  std::string path;
  if (const int slot = vdisk_fhandle_finden(handle); slot >= 0)
    path.assign(vdisk_fhandles[slot].path);
  vdisk_fclose(handle);
  if (otherHandle == handle) otherHandle = nullptr;
  handle = nullptr;
  // A path the slot had to cut short is not trusted for the cut.
  if (path.empty() || path.size() + 1 >= static_cast<std::size_t>(VDISK_PATH_LENGTH)) return;
  if (length >= 0 && getfilesize(path.c_str()) > length && ::truncate(path.c_str(), length) != 0)
    qm_Error(QM_ERR_WRITE, path.c_str(), kSource, "closeAndCut", __LINE__);
}

void closeSide(const FileSide& side, const char* function) {
  const std::int32_t indexLength = side.indexLength;
  const std::int32_t dataLength = side.dataLength;
  if (side.index != nullptr) {
    if (!readHeader(side.index)) servus_err(QM_ERR_READ, "", kSource, function, __LINE__);
    if (ih.indexLength != indexLength || ih.dataLength != dataLength) {
      std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
      ih.indexLength = indexLength;
      ih.dataLength = dataLength;
      writeHeader(side.index, function, __LINE__);
    }
    closeAndCut(side.index, side.otherIndex, indexLength);
  }
  closeAndCut(side.data, side.otherData, dataLength);
}

}  // namespace drawing_io

using namespace drawing_io;

namespace {

constexpr std::int32_t kEmptyIndexLength = static_cast<std::int32_t>(kIndexHeaderSize);
// An index file holding at least one record.
constexpr std::int32_t kIndexLengthWithEntries = 57;
const char* const kDrawingExtensions[] = {".iii", ".ddd", ".xpm", ".sss"};

// Number of records an index file of `length` bytes holds.
long recordCount(std::int32_t length) {
  if (length < kEmptyIndexLength) return 0;
  return (length - 54) / static_cast<long>(kIndexRecordSize);
}

// The header's version as text (up to its first NUL).
std::string versionText(const IndexHeader& header) {
  return qm_field::text(header.version, kIndexVersionSize);
}

// A version that is not eight decimal digits counts as older.
bool isOlderVersion(const IndexHeader& header) {
  long value = 0;
  for (std::size_t i = 0; i < kIndexVersionSize; ++i) {
    const char c = header.version[i];
    if (c < '0' || c > '9') return true;
    value = value * 10 + (c - '0');
  }
  return value < 80000005L;
}

// Closes both current files without touching their contents.
void closeCurrentUntouched() {
  FileSide side = currentSide();
  for (std::FILE** handle : {&side.index, &side.data}) {
    if (*handle == nullptr) continue;
    vdisk_fclose(*handle);
    if (side.otherIndex == *handle) side.otherIndex = nullptr;
    if (side.otherData == *handle) side.otherData = nullptr;
    *handle = nullptr;
  }
}

const char* const kConvertedExtensions[] = {".iii", ".ddd"};
constexpr char kNotConvertible[] =
    "Die Datei ist nicht konvertierbar. Wollen Sie diese Datei löschen?";
constexpr char kConvertingDrawing[] = "Zeichnung %s:%s wird auf aktuelle Version:%s konvertiert";
constexpr char kConversionFailed[] = "Die Datei %s kann nicht konvertiert werden";

// Keeps the content of `source` at `target` (replacing a file there): a
// second link where both lie on one file system, since a drawing's file is
// only ever replaced by a rename once converted, never rewritten; else a
// copy. Nothing to do where `target` is `source` itself.
bool keepCopy(const std::string& source, const std::string& target) {
  struct stat from {}, to {};
  if (::stat(source.c_str(), &from) != 0) return fcopy(nullptr, 1, source.c_str(), target.c_str());
  if (::stat(target.c_str(), &to) == 0) {
    if (from.st_dev == to.st_dev && from.st_ino == to.st_ino) return true;
    ::unlink(target.c_str());
  }
  if (::link(source.c_str(), target.c_str()) == 0) return true;
  return fcopy(nullptr, 1, source.c_str(), target.c_str());
}

// Puts the converted drawing `fresh` in place of `base`: both files are
// moved or copied beside the originals before either is renamed over its
// original, so a failed copy (reported) leaves the drawing as it was.
bool replaceDrawingFiles(const std::string& fresh, const std::string& base) {
  auto removePartials = [&base] {
    for (const char* extension : kConvertedExtensions)
      std::remove((base + extension + ".neu").c_str());
  };
  for (const char* extension : kConvertedExtensions) {
    // Moved where the work directory shares the drawing's file system.
    const std::string source = fresh + extension;
    const std::string partial = base + extension + ".neu";
    if (std::rename(source.c_str(), partial.c_str()) != 0 &&
        !fcopy(nullptr, 1, source.c_str(), partial.c_str())) {
      removePartials();
      return false;
    }
  }
  for (const char* extension : kConvertedExtensions) {
    const std::string target = base + extension;
    if (std::rename((target + ".neu").c_str(), target.c_str()) != 0) {
      qm_Error(QM_ERR_WRITE, target.c_str(), kSource, "opencadfile", __LINE__);
      removePartials();
      return false;
    }
  }
  return true;
}

// Converts the open older drawing at `base` and puts the result in its
// place; the old version is kept in the work directory. The current files
// are closed afterwards; true when the converted files replaced them. A
// drawing that cannot be converted may be deleted at the user's word.
bool convertDrawing(Widget widget, const std::string& base, const std::string& name) {
  const std::string oldVersion = versionText(ih);
  ctrace(1, _gtprintf(kConvertingDrawing, name.c_str(), oldVersion.c_str(), kIndexVersion));
  talvosys.indexLength = ih.indexLength;
  talvosys.dataLength = ih.dataLength;
  const std::string work = qm_tmpDevice();
  const std::string newName = "neu_" + name;
  const std::string fresh = work + "/" + newName;
  const bool converted =
      convertoldfile2newfile(widget, work.c_str(), newName.c_str(), oldVersion.c_str());
  closeCurrentUntouched();
  if (!converted) {
    dokillcadfile(fresh.c_str());
    ctrace(1, _gtprintf(kConversionFailed, base.c_str()));
    if (qm_Query(widget, kNotConvertible, "", 0) == -1) {
      dokillcadfile(base.c_str());
      killscreenfile(name.c_str());
    }
    return false;
  }
  const std::string keep = work + "/" + name;
  bool replaced = true;
  for (const char* extension : kConvertedExtensions) {
    if (!keepCopy(base + extension, keep + extension)) {
      replaced = false;
      break;
    }
  }
  replaced = replaced && replaceDrawingFiles(fresh, base);
  dokillcadfile(fresh.c_str());
  killscreenfile(newName.c_str());
  if (!replaced) return false;
  talvosys.indexHandle = openbinary((base + ".iii").c_str(), indexPageLength());
  talvosys.dataHandle = openbinary((base + ".ddd").c_str(), dataPageLength());
  if (talvosys.indexHandle == nullptr || talvosys.dataHandle == nullptr)
    servus_err(QM_ERR_OPEN, "", kSource, "opencadfile", __LINE__);
  vdisk_pair(talvosys.indexHandle, talvosys.dataHandle);
  return true;
}

}  // namespace

bool opencadfile(Widget widget, const char* directory, const char* name) {
  // The old-syntax notice of elements shows once per drawing opened.
  if (talvosys.nestingLevel == 0) OldElementName = 0;
  const std::string base = basePath(directory, name);
  const std::string indexPath = base + ".iii";
  talvosys.indexHandle = openbinary(indexPath.c_str(), indexPageLength());
  if (talvosys.indexHandle == nullptr) return false;
  const long indexSize = vdisk_lof(talvosys.indexHandle);
  if (indexSize > 0 && (indexSize < kEmptyIndexLength || !readHeader(talvosys.indexHandle))) {
    qm_Error(QM_ERR_READ, indexPath.c_str(), kSource, "opencadfile", __LINE__);
    closeCurrentUntouched();
    return false;
  }
  talvosys.dataHandle = openbinary((base + ".ddd").c_str(), dataPageLength());
  if (talvosys.dataHandle == nullptr) {
    closeCurrentUntouched();
    return false;
  }
  vdisk_pair(talvosys.indexHandle, talvosys.dataHandle);
  if (indexSize > 0 && isOlderVersion(ih) &&
      !convertDrawing(widget, base, qm_field::trimmedBlanksAndTabs(name)))
    return false;
  _generierevorspann(talvosys.indexHandle, talvosys.dataHandle, 0);
  return true;
}

void _generierevorspann(std::FILE* indexHandle, std::FILE* dataHandle, int side) {
  if (vdisk_lof(indexHandle) == 0) {
    ih = IndexHeader{};
    std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
    ih.indexLength = kEmptyIndexLength;
    ih.dataLength = 0;
  } else {
    if (!readHeader(indexHandle)) servus_err(QM_ERR_READ, "", kSource, __func__, __LINE__);
    std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
    ih.indexLength = static_cast<std::int32_t>(vdisk_lof(indexHandle));
    ih.dataLength = static_cast<std::int32_t>(vdisk_lof(dataHandle));
  }
  writeHeader(indexHandle, __func__, __LINE__);
  const FileSide chosen = side == 0 ? currentSide() : targetSide();
  chosen.indexLength = ih.indexLength;
  chosen.dataLength = ih.dataLength;
}

void closecadfile() { closeSide(currentSide(), __func__); }

void killcadfile(const char* directory, const char* name) {
  dokillcadfile(basePath(directory, name).c_str());
}

void dokillcadfile(const char* basePath) {
  for (const char* extension : kDrawingExtensions) {
    std::string path = basePath;
    path += extension;
    if (exist_short(path.c_str()) != 0) ::unlink(path.c_str());
  }
}

long functiongetmaxrecords_lng() { return recordCount(talvosys.indexLength); }

long functiongetnextfreezindexrecord_lng() { return recordCount(talvosys.targetIndexLength) + 1; }

short functionhatzeichnungeintraege_short() {
  return talvosys.indexLength >= kIndexLengthWithEntries ? -1 : 0;
}

int qm_ModelDataEmpty(Widget, std::FILE* file) {
  return vdisk_lof(file) < kIndexLengthWithEntries ? 1 : 0;
}

void syncihandle() {
  raiseLength(talvosys.indexHandle, talvosys.indexLength, talvosys.targetIndexHandle,
              talvosys.targetIndexLength);
}

void syncdhandle() {
  raiseLength(talvosys.dataHandle, talvosys.dataLength, talvosys.targetDataHandle,
              talvosys.targetDataLength);
}

void synczihandle() {
  raiseLength(talvosys.targetIndexHandle, talvosys.targetIndexLength, talvosys.indexHandle,
              talvosys.indexLength);
}

void synczdhandle() {
  raiseLength(talvosys.targetDataHandle, talvosys.targetDataLength, talvosys.dataHandle,
              talvosys.dataLength);
}

void writeindex(long* n) {
  // Record 0 and below would land on the header.
  if (*n < 1) {
    qm_Error(QM_ERR_PROGRAM, "writeindex: Satznummer < 1", kSource, __func__, __LINE__);
    return;
  }
  writeRecord(talvosys.indexHandle, *n, __func__, __LINE__);
  syncihandle();
  zeichnung.drawingModified = -1;
}

void eraseindex(long* n) {
  if (*n < 1 || *n > functiongetmaxrecords_lng()) return;
  if (functionreadindex_short(n) == 0) return;
  cadindex.dataOffset = -cadindex.dataOffset;
  writeindex(n);
}

void readattribut() {
  const std::int32_t length = cadindex.attributeLength;
  if (cadindex.attributeOffset > 0 && length >= 1 && length <= kMaxAttributeLength) {
    seekOrDie(talvosys.dataHandle, cadindex.attributeOffset, __func__, __LINE__);
    // A text cut off by the end of the data reads as none.
    if (vdisk_fread(attribut, length, 1, talvosys.dataHandle) == 1) {
      attribut[length] = '\0';
      return;
    }
  }
  attribut[0] = '\0';
  cadindex.attributeOffset = 0;
  cadindex.attributeLength = 0;
}

void writeattribut(const char* text) {
  const std::int32_t length = cadindex.attributeLength;
  if (text == nullptr || cadindex.attributeOffset <= 0 || length < 1 ||
      length > kMaxAttributeLength)
    return;
  const long size = static_cast<long>(strnlen(text, static_cast<std::size_t>(length)));
  if (size == 0) return;
  seekOrDie(talvosys.dataHandle, cadindex.attributeOffset, __func__, __LINE__);
  writeOrDie(talvosys.dataHandle, text, size, __func__, __LINE__);
  syncdhandle();
}

void updatelinekoordinates(long* n, float* x1, float* y1, float* z1, float* x2, float* y2,
                           float* z2) {
  if (*n < 1 || *n > functiongetmaxrecords_lng()) return;
  if (functionreadindex_short(n) == 0 || cadindex.geometryKind != GEOMETRY_LINE) return;
  seekOrDie(talvosys.dataHandle, cadindex.dataOffset + static_cast<long>(kLineHeaderSize),
            __func__, __LINE__);
  std::uint8_t bytes[kLinePointSize];
  liniedata = {*x1, *y1, *z1};
  encodeRecord(liniedata, bytes);
  writeOrDie(talvosys.dataHandle, bytes, sizeof bytes, __func__, __LINE__);
  syncdhandle();
  liniedata = {*x2, *y2, *z2};
  encodeRecord(liniedata, bytes);
  writeOrDie(talvosys.dataHandle, bytes, sizeof bytes, __func__, __LINE__);
  syncdhandle();
}

void clipdatafile(std::int32_t* position) {
  const std::int32_t length = std::max<std::int32_t>(*position, 0);
  talvosys.dataLength = length;
  if (talvosys.dataHandle == talvosys.targetDataHandle) talvosys.targetDataLength = length;
  ih.dataLength = length;
  writeHeader(talvosys.indexHandle, __func__, __LINE__);
}

void clipindexfile(std::int32_t* position) {
  const std::int32_t length = std::max(*position, kEmptyIndexLength);
  talvosys.indexLength = length;
  if (talvosys.indexHandle == talvosys.targetIndexHandle) talvosys.targetIndexLength = length;
  ih.indexLength = length;
  writeHeader(talvosys.indexHandle, __func__, __LINE__);
}

void putindexheader() {
  std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
  ih.indexLength = talvosys.targetIndexLength;
  ih.dataLength = talvosys.targetDataLength;
  writeHeader(talvosys.targetIndexHandle, __func__, __LINE__);
  synczihandle();
}

void qmCAD_WriteModelSize() {
  holepiclinemargins(&ih.minimum[0], &ih.minimum[1], &ih.minimum[2], &ih.maximum[0],
                     &ih.maximum[1], &ih.maximum[2], 0);
  putindexheader();
}

void searchlastentry() {
  const long n = functiongetnextfreezindexrecord_lng();
  cadindex.dataOffset = talvosys.targetDataLength + 1;
  cadindex.layer = zeichnung.Layer;
  cadindex.detailView = static_cast<std::uint8_t>(zeichnung.Use_Detail_ViewMode);
  writezindex(n);
}

void CloseTalvoFileSystem(Widget) {
  killcheckfile();
  closecadfile();
  closescreenfile();
  killscreenfile(talvosys.drawingName);
  SaveIconPosition();
}
