// The target drawing that every entity writer appends to (the current
// drawing itself, or a separate pair for a derived drawing, written under
// its lock), and the one-level save of the kernel's working state around a
// temporary read.
#include "drawing_files.h"

#include "drawing_file_io.h"
#include "drawing_lock.h"
#include "drawing_records.h"
#include "drawing_replacement.h"
#include "drawing_services.h"
#include "qm_display_records.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_error.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "record_io.h"
#include "replacing_copies.h"
#include "work_ranges.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace drawing_io;
using record_io::Stop;

namespace {

// The working state held between a save and its restore.
struct SavedState {
  bool held = false;
  DisplayLineRecord line;
  DisplayIndexRecord entry;
  PickRecord pick;
  IndexRecord record;
  char attribute[kAttributeTextSize];
  std::vector<ModelPoint> points;
  std::vector<WorkLine> lines;
  SystemRecord system;
  DrawingParameters parameters;
  long indexPosition;
  long dataPosition;
};

SavedState savedState;

constexpr char kResultNotStored[] = "Das Ergebnis wird nicht in ihr gespeichert.";
constexpr char kTargetNotOpened[] = "Die Zieldatei %s lässt sich nicht öffnen.";
constexpr char kNoTargetFolder[] =
    "Die Zieldatei %s lässt sich nicht öffnen. Das Verzeichnis %s existiert nicht und lässt "
    "sich nicht anlegen.";
constexpr char kTargetNotWritable[] =
    "Sie dürfen die Dateien der Zeichnung %s nicht ändern. Das Ergebnis wird nicht in ihr "
    "gespeichert.";
constexpr char kTargetInWork[] =
    "Die Zeichnung %s ist die Zeichnung, in der Sie arbeiten. Das Ergebnis wird nicht in ihr "
    "gespeichert.";

// A refused target: the result goes into a scratch pair instead, on disk
// at `scratch` ("" for one in memory), which closezieldatei removes.
struct RefusedTarget {
  bool refused = false;
  std::string scratch;
};
RefusedTarget refusedTarget;


// Opens <base> as the target pair; false, with nothing left open, when a
// file cannot be opened for writing (also where one is a link or no plain
// file: see openDrawingFile).
bool openTargetPair(const std::string& base) {
  FileOpen how = FileOpen::opened;
  talvosys.targetIndexHandle = openDrawingFile(base + ".iii", indexPageLength(), true, how);
  if (talvosys.targetIndexHandle == nullptr) return false;
  talvosys.targetDataHandle = openDrawingFile(base + ".ddd", dataPageLength(), true, how);
  if (talvosys.targetDataHandle != nullptr) return true;
  vdisk_fclose(talvosys.targetIndexHandle);
  talvosys.targetIndexHandle = nullptr;
  return false;
}

// The folder takes new files, with the rights the files are opened with.
bool folderTakesFiles(const std::string& directory) {
  struct stat info {};
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

enum class TargetOpen { stored, held, failed, noFolder };

void closeTargetPair() {
  vdisk_fclose(talvosys.targetIndexHandle);
  vdisk_fclose(talvosys.targetDataHandle);
  talvosys.targetIndexHandle = nullptr;
  talvosys.targetDataHandle = nullptr;
}

// Opens <directory>/<name> (`base`) as the target pair holding its lock,
// settled as the open of the current drawing settles it: a replacement or
// removal of the drawing cut short is completed first (the user told), one
// under way waited for. Nothing is left open when another process holds
// the drawing, a file cannot be opened or completing failed.
TargetOpen openLockedTarget(const std::string& directory, const std::string& base) {
  const std::string index = base + ".iii";
  if (!makeFolderIfMissing(directory)) return TargetOpen::noFolder;
  if (!folderTakesFiles(directory)) return TargetOpen::failed;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (!drawing_lock::PathLock(index).free()) return TargetOpen::held;
    if (!openTargetPair(base)) return TargetOpen::failed;
    // Taken by another process meanwhile: held.
    const Settled settled = drawing_lock::takeHere(talvosys.targetIndexHandle, index)
                                ? settleLockedIndex(talvosys.targetIndexHandle, base)
                                : Settled::wait;
    if (settled == Settled::valid) return TargetOpen::stored;
    closeTargetPair();
    if (settled == Settled::refused) return TargetOpen::failed;
    if (settled == Settled::wait) waitForReplacement();
  }
  return TargetOpen::held;
}

// The drawing at `base` is the current one (its index file, by whatever path).
bool isDrawingInWork(const std::string& base) {
  return qm_SameFile((base + ".iii").c_str(),
                     (basePath(talvosys.drawingDir, talvosys.drawingName) + ".iii").c_str());
}

// A new empty scratch pair in the private work folder opened as the target,
// its index locked while it is open (a start beside this process leaves
// it, the next start removes one a kill left); its base path, "" (nothing
// left open, the scratch removed) when the folder cannot take it.
std::string openScratchOnDisk() {
  const std::string folder = qm_tmpDevice();
  qm_mkdir(folder.c_str());
  std::string base;
  const int fd = drawing_replacement::makeScratchIndex(folder, base);
  if (fd < 0) return "";
  const bool opened = openTargetPair(base) && drawing_lock::handOver(fd, talvosys.targetIndexHandle);
  ::close(fd);
  if (opened) return base;
  if (talvosys.targetIndexHandle != nullptr) closeTargetPair();
  dokillcadfile(base.c_str());
  return "";
}

// A scratch pair in memory opened as the target: nothing of it reaches a
// disk, and it is gone with its close. False when none can be made.
bool openScratchInMemory() {
  const auto open = [](const char* name, std::int32_t pageLength) -> std::FILE* {
    const replacing_files::Descriptor fd(::memfd_create(name, MFD_CLOEXEC));
    return fd.open() ? vdisk_fopen(("/proc/self/fd/" + std::to_string(fd.get())).c_str(), "r+b",
                                   pageLength)
                     : nullptr;
  };
  talvosys.targetIndexHandle = open("ziel.iii", indexPageLength());
  talvosys.targetDataHandle = open("ziel.ddd", dataPageLength());
  if (talvosys.targetIndexHandle != nullptr && talvosys.targetDataHandle != nullptr) return true;
  closeTargetPair();
  return false;
}

// The scratch pair of a refused result opened as the target: in the
// private work folder, or, where that cannot take it (a full disk there),
// in memory.
void openScratchTarget() {
  refusedTarget = {true, openScratchOnDisk()};
  if (!refusedTarget.scratch.empty()) return;
  ctrace(1, _gtprintf("Das verworfene Ergebnis wird nicht im Arbeitsverzeichnis %s, sondern im "
                      "Speicher abgelegt",
                      qm_tmpDevice()));
  // Without any target every writer would stop the program.
  if (!openScratchInMemory())
    servus_err(QM_ERR_OPEN, qm_tmpDevice(), kSource, "openzieldatei", __LINE__);
}

void saveState(SavedState& state) {
  if (state.held) servus_err(QM_ERR_PROGRAM, "pushpoptalvosystem: Zustand bereits gesichert",
                             kSource, "pushpoptalvosystem", __LINE__);
  pushPopCurrentDisplayEntry(&state.entry, &state.line, 0);
  state.pick = tempscrn;
  state.record = cadindex;
  std::memcpy(state.attribute, attribut, sizeof attribut);
  const std::size_t size = static_cast<std::size_t>(std::max(MaximalPoints4Surface, 0)) + 1;
  // The copies keep their memory between saves: the on-line query saves
  // and restores on every pointer motion.
  if (state.points.size() != size) state.points.assign(size, ModelPoint{});
  if (state.lines.size() != size) state.lines.assign(size, WorkLine{});
  copyWorkRange(koor, koor_ad, state.points, talvosys.pointRangeStart, talvosys.pointRangeEnd,
                true);
  copyWorkRange(linep, linep_ad, state.lines, talvosys.lineRangeStart, talvosys.lineRangeEnd,
                true);
  state.system = talvosys;
  state.parameters = zeichnung;
  state.indexPosition = vdisk_ftell(talvosys.targetIndexHandle);
  state.dataPosition = vdisk_ftell(talvosys.targetDataHandle);
  state.held = true;
}

void restoreState(SavedState& state) {
  if (!state.held) servus_err(QM_ERR_PROGRAM, "pushpoptalvosystem: kein Zustand gesichert",
                              kSource, "pushpoptalvosystem", __LINE__);
  pushPopCurrentDisplayEntry(&state.entry, &state.line, 1);
  tempscrn = state.pick;
  cadindex = state.record;
  std::memcpy(attribut, state.attribute, sizeof attribut);
  const SystemRecord& system = state.system;
  copyWorkRange(koor, koor_ad, state.points, system.pointRangeStart, system.pointRangeEnd,
                false);
  copyWorkRange(linep, linep_ad, state.lines, system.lineRangeStart, system.lineRangeEnd,
                false);
  talvosys = system;
  zeichnung = state.parameters;
  if (talvosys.targetIndexHandle != nullptr && state.indexPosition >= 0)
    record_io::seek(talvosys.targetIndexHandle, state.indexPosition,
                    Stop{kSource, "pushpoptalvosystem", __LINE__});
  if (talvosys.targetDataHandle != nullptr && state.dataPosition >= 0)
    record_io::seek(talvosys.targetDataHandle, state.dataPosition,
                    Stop{kSource, "pushpoptalvosystem", __LINE__});
  state.held = false;
}

}  // namespace

bool targetUsable(Widget widget, const char* directory, const char* name) {
  const std::string base = basePath(directory, name);
  const std::string folder = qm_field::trimmedBlanksAndTabs(directory);
  if (!makeFolderIfMissing(folder)) {
    tellDrawing(widget, _gtprintf(qm_LangTrans(kNoTargetFolder), base.c_str(), folder.c_str()));
    return false;
  }
  if (!folderTakesFiles(folder)) {
    tellDrawing(widget, _gtprintf(qm_LangTrans(kTargetNotOpened), base.c_str()));
    return false;
  }
  if (isDrawingInWork(base)) {
    tellDrawing(widget, _gtprintf(qm_LangTrans(kTargetInWork), base.c_str()));
    return false;
  }
  if (!drawing_lock::PathLock(base + ".iii").free()) {
    tellDrawingHeld(widget, base, kResultNotStored);
    return false;
  }
  if (!drawing_replacement::pairWritable(base)) {
    tellDrawing(widget, _gtprintf(qm_LangTrans(kTargetNotWritable), base.c_str()));
    return false;
  }
  return true;
}

bool openzieldatei(Widget widget, const char* directory, const char* name) {
  const std::string base = basePath(directory, name);
  const TargetOpen opened = openLockedTarget(qm_field::trimmedBlanksAndTabs(directory), base);
  if (opened != TargetOpen::stored) {
    // The result goes into a scratch pair that closezieldatei removes.
    if (opened == TargetOpen::held)
      tellDrawingHeld(widget, base, kResultNotStored);
    else if (opened == TargetOpen::noFolder)
      tellDrawing(widget, _gtprintf(qm_LangTrans(kNoTargetFolder), base.c_str(),
                                    qm_field::trimmedBlanksAndTabs(directory).c_str()));
    else
      tellDrawing(widget, _gtprintf(qm_LangTrans(kTargetNotOpened), base.c_str()));
    openScratchTarget();
  }
  vdisk_pair(talvosys.targetIndexHandle, talvosys.targetDataHandle);
  _generierevorspann(talvosys.targetIndexHandle, talvosys.targetDataHandle, 1);
  return opened == TargetOpen::stored;
}

bool targetRefused() { return refusedTarget.refused; }

void cadfile2z() {
  talvosys.targetIndexHandle = talvosys.indexHandle;
  talvosys.targetDataHandle = talvosys.dataHandle;
  if (talvosys.indexHandle != nullptr &&
      !record_io::readAt<kIndexHeaderSize>(talvosys.indexHandle, 0, ih))
    servus_err(QM_ERR_READ, "", kSource, __func__, __LINE__);
  talvosys.targetIndexLength = talvosys.indexLength;
  talvosys.targetDataLength = talvosys.dataLength;
}

void closezieldatei() {
  closeSide(targetSide(), __func__);
  const RefusedTarget closed = std::exchange(refusedTarget, RefusedTarget{});
  if (!closed.scratch.empty()) dokillcadfile(closed.scratch.c_str());
}

void killzieldatei(const char* directory, const char* name) {
  const std::string base = basePath(directory, name);
  if (!removeUnlessHeld(base))
    ctrace(1, _gtprintf("killzieldatei: %s wird anderswo bearbeitet und bleibt", base.c_str()));
}

short functionreadzindex_short(long n) {
  std::FILE* index = talvosys.targetIndexHandle;
  if (n < 1 || index == nullptr) return 0;
  const long position = indexRecordPosition(n);
  if (position + static_cast<long>(kIndexRecordSize) > talvosys.targetIndexLength) return 0;
  if (!record_io::readAt<kIndexRecordSize>(index, position, cadindex)) return 0;
  return cadindex.dataOffset > 0 && (cadindex.flags & INDEX_HIDDEN) == 0 ? -1 : 0;
}

void writezindex(long n) {
  if (cadfileReadOnly(talvosys.targetIndexHandle)) return;
  // Record 0 and below would land on the header.
  if (n < 1) {
    qm_Error(QM_ERR_PROGRAM, "writezindex: Satznummer < 1", kSource, __func__, __LINE__);
    return;
  }
  record_io::writeAt<kIndexRecordSize>(talvosys.targetIndexHandle, indexRecordPosition(n),
                                       cadindex, Stop{kSource, __func__, __LINE__});
  synczihandle();
  if (talvosys.targetIndexHandle == talvosys.indexHandle) zeichnung.drawingModified = -1;
}

void pushpoptalvosystem(int mode) {
  if (mode == 0)
    saveState(savedState);
  else
    restoreState(savedState);
}
