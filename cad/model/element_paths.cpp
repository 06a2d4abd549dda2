// The one gate through which element and symbol drawings are opened: a
// name and folder taken from a drawing are accepted only inside the
// library folders, and a drawing already open (the current one or one on
// the drawing stack) is reported instead of opened a second time. Beside
// it, the moves of the current drawing to and from the drawing stack.
#include "element_paths.h"

#include "drawing_files.h"
#include "drawing_records.h"

#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_text.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A resolved folder may have at most 1023 bytes, since resolveElementPath refuses a size equal to
// the room and so leaves a byte for the terminating zero.
constexpr std::size_t kDirectoryRoom = 1024;  // DrawingStackEntry::directory
constexpr std::size_t kNameRoom = 255;        // DrawingStackEntry::name

// Refuses an empty or blank name, and ".." anywhere in it, so "a..b" is refused too; without a
// slash the name cannot lead out of the folder it is appended to.
bool isPlainElementName(const std::string& name) {
  return name.find_first_not_of(" \t") != std::string::npos &&
         name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

// A fixed field may be filled to its last byte without a terminating zero; strnlen stops the read
// at the field's end.
std::string fieldText(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// The folders an element drawing may come from. The opening folder is the
// one last chosen or generated; openings of every other folder of the
// opening library stay placed, so its root counts as well.
std::vector<std::string> allowedRoots(bool symbol) {
  // The order counts: resolveElementPath takes the first root that the folder lies in and does not
  // try the later ones.
  std::vector<std::string> roots;
  for (int slot : {WORKDIR_PROJECTS, WORKDIR_LIBRARY, WORKDIR_OPENINGS, WORKDIR_OPENINGS_ROOT})
    roots.push_back(fieldText(zeichnung.workDirectory[slot], sizeof zeichnung.workDirectory[slot]));
  roots.push_back(fieldText(talvosys.drawingDir, sizeof talvosys.drawingDir));
  roots.push_back(qm_tmpDevice());
  if (symbol && zeichnung.hatchParameters != nullptr)
    roots.push_back(fieldText(zeichnung.hatchParameters->libraryDir,
                              sizeof zeichnung.hatchParameters->libraryDir));
  return roots;
}

// The canonical index file of an open drawing, "" when it has none.
std::string canonicalIndexOf(const char* directory, std::size_t directorySize, const char* name,
                             std::size_t nameSize) {
  // Links are resolved so that two different paths to one file compare equal. realpath fails where
  // the file does not exist, which also gives "".
  const std::string dir = fieldText(directory, directorySize);
  const std::string file = fieldText(name, nameSize);
  if (dir.empty() || file.empty()) return {};
  char real[PATH_MAX];
  const std::string path = dir + "/" + file + ".iii";
  return ::realpath(path.c_str(), real) != nullptr ? std::string(real) : std::string();
}

// Expects the path with its links resolved, as staysInside returns it for an existing file. It is
// not empty, so an open drawing without an index ("") cannot match it.
bool isOpenDrawing(const std::string& indexPath) {
  if (indexPath == canonicalIndexOf(talvosys.drawingDir, sizeof talvosys.drawingDir,
                                    talvosys.drawingName, sizeof talvosys.drawingName))
    return true;
  if (stapelbuffer == nullptr) return false;
  // Only levels up to nestingLevel hold parked drawings. Entries above it keep the values of
  // finished visits, because restoring does not clear them.
  for (int level = 1; level <= talvosys.nestingLevel && level <= stapelbuffer_ad.upper[1]; ++level) {
    const DrawingStackEntry& entry = stapelbuffer[dim1(&stapelbuffer_ad, level)];
    if (indexPath == canonicalIndexOf(entry.directory, sizeof entry.directory, entry.name,
                                      sizeof entry.name))
      return true;
  }
  return false;
}

// An existing file must stay inside the root once its links are resolved.
bool staysInside(const std::string& path, const std::string& root, std::string* real) {
  // A missing file has no links to resolve and passes under its plain path. Resolved therefore
  // does not mean that the drawing exists; locateElementDrawing checks that itself.
  if (exist_short(path.c_str()) == 0) {
    *real = path;
    return true;
  }
  *real = qm_ResolveInLibrary(path, root);
  return !real->empty();
}

std::string lowerCased(const std::string& text) {
  std::string lower = text;
  qm_lowercase(lower.data());
  return lower;
}

// True when both files exist and the index header is of the current version.
bool isCurrentDrawing(const std::string& directory, const std::string& name) {
  // Both halves of the pair are needed. An index too short for a whole header fails the read, and
  // its version is then not compared.
  const std::string base = directory + "/" + name;
  if (exist_short((base + ".ddd").c_str()) == 0) return false;
  const PlainStream file = qm_OpenStream((base + ".iii").c_str(), "rb");
  if (!file) return false;
  IndexHeader header{};
  const bool read = record_io::read<kIndexHeaderSize>(file.get(), header);
  return read && std::memcmp(header.version, kIndexVersion, sizeof header.version) == 0;
}

}  // namespace

// Tries the given folder before the projects folder, and in each the name as written before its
// lower-case form: "Tuer1", then "tuer1". The first existing index ends the search, even when that
// drawing turns out to be unusable.
LocatedElement locateElementDrawing(const std::string& folder, const std::string& name,
                                    const char* caller) {
  const std::string drawings = fieldText(zeichnung.workDirectory[WORKDIR_PROJECTS],
                                         sizeof zeichnung.workDirectory[WORKDIR_PROJECTS]);
  const std::string candidates[4][2] = {
      {folder, name}, {folder, lowerCased(name)}, {drawings, name}, {drawings, lowerCased(name)}};
  LocatedElement located;
  // Preset with the request, so that a caller still has a folder and name to report when nothing
  // is found or the drawing is already open.
  located.directory = folder;
  located.name = name;
  for (const auto& candidate : candidates) {
    const ElementPath path = resolveElementPath(candidate[0].c_str(), candidate[1].c_str(), false);
    if (path.answer == ElementPathAnswer::AlreadyOpen) {
      ctrace(1, (std::string(caller) + ": Die Zeichnung " + path.indexPath + " ist bereits geöffnet.").c_str());
      located.alreadyOpen = located.exists = true;
      return located;
    }
    // A refused candidate is passed over like a missing one, so a folder outside the roots still
    // leaves the projects folder to be tried.
    if (path.answer != ElementPathAnswer::Resolved || exist_short(path.indexPath.c_str()) == 0)
      continue;
    // Set before the version check: for an outdated or incomplete drawing the caller gets exists
    // without found, together with the place where it lies.
    located.directory = path.directory;
    located.name = candidate[1];
    located.exists = true;
    if (!isCurrentDrawing(path.directory, candidate[1])) {
      ctrace(1, (std::string(caller) + ": Die Zeichnung " + path.indexPath +
                 " ist unvollständig oder hat eine ältere Version.").c_str());
      return located;
    }
    located.found = true;
    return located;
  }
  return located;
}

// The version is checked again because the files may have changed since they were located. A
// drawing that was not found is not opened at all.
bool openElementDrawing(Widget widget, const LocatedElement& located, const char* caller) {
  if (!located.found || !isCurrentDrawing(located.directory, located.name) ||
      !opencadfile(widget, located.directory.c_str(), located.name.c_str())) {
    ctrace(1, (std::string(caller) + ": Die Zeichnung " + located.directory + "/" + located.name +
               " kann nicht geöffnet werden.").c_str());
    return false;
  }
  cadfile2z();
  return true;
}

// Parks the current drawing one level up, opens the element in its place, runs visit and puts the
// outer drawing back. From nestingLevel 0 the outer drawing lies in entry 1 and the level is 1
// during the visit, so isOpenDrawing recognises both drawings and a nested visit uses entry 2.
bool visitElementDrawing(Widget widget, const LocatedElement& located, std::int32_t record,
                         const char* caller, const std::function<void()>& visit) {
  const auto level = static_cast<std::int16_t>(talvosys.nestingLevel + 1);
  DrawingStackEntry& slot = stapelbuffer[dim1(&stapelbuffer_ad, level)];
  saveCurrentDrawing(slot);
  slot.recordNumber = record;
  // The stack entry has no place for the index header as saveCurrentDrawing fills it, so the
  // header is kept here across the visit.
  const IndexHeader header = ih;
  talvosys.nestingLevel = level;
  qm_field::fillFixed(talvosys.drawingDir, located.directory.c_str());
  qm_field::fillFixed(talvosys.drawingName, located.name.c_str());
  const bool opened = openElementDrawing(widget, located, caller);
  if (opened) {
    visit();
    // Must come before the restore, which overwrites the handles in talvosys.
    closecadfile();
  }
  // Runs after a failed open too, since the folder and name were already replaced. The entry is
  // looked up anew, so the restore does not depend on stapelbuffer staying in place during the
  // visit.
  restoreCurrentDrawing(stapelbuffer[dim1(&stapelbuffer_ad, level)]);
  ih = header;
  talvosys.nestingLevel = static_cast<std::int16_t>(level - 1);
  // Comes last, when names, handles, lengths and header are those of the outer drawing again.
  cadfile2z();
  return opened;
}

// An early return leaves the answer at its initial value, with only the name filled in. Names of
// 255 bytes or more are refused.
ElementPath resolveElementPath(const char* folder, const char* name, bool symbol) {
  ElementPath result;
  result.name = qm_field::orEmpty(name);
  if (folder == nullptr || *folder == '\0' || !isPlainElementName(result.name) ||
      result.name.size() >= kNameRoom)
    return result;
  for (const std::string& root : allowedRoots(symbol)) {
    const std::string directory = qm_ResolveInLibrary(folder, root);
    if (directory.empty()) continue;
    // Measured after resolving, because a short folder name can be a link to a much longer path.
    if (directory.size() >= kDirectoryRoom) return result;
    const std::string base = directory + "/" + result.name;
    std::string index, data;
    // The folder lying inside the root is not enough: either file may itself be a link leading out
    // of it, and one such file refuses the pair.
    if (!staysInside(base + ".iii", root, &index) || !staysInside(base + ".ddd", root, &data))
      return result;
    result.directory = directory;
    // Keeps the path under the element's own name, while the comparison with the open drawings
    // uses the link-resolved one; the two differ where the index is a link.
    result.indexPath = base + ".iii";
    result.answer =
        isOpenDrawing(index) ? ElementPathAnswer::AlreadyOpen : ElementPathAnswer::Resolved;
    return result;
  }
  return result;
}

// Copies the handles without closing anything, so the parked drawing stays open. The record number
// is left to the caller.
void saveCurrentDrawing(DrawingStackEntry& entry) {
  std::memcpy(entry.directory, talvosys.drawingDir, sizeof entry.directory);
  std::memcpy(entry.name, talvosys.drawingName, sizeof entry.name);
  entry.indexHandle = talvosys.indexHandle;
  entry.dataHandle = talvosys.dataHandle;
  entry.indexLength = talvosys.indexLength;
  entry.dataLength = talvosys.dataLength;
}

// Overwrites the handles in talvosys without closing them; whatever was opened meanwhile must be
// closed first.
void restoreCurrentDrawing(const DrawingStackEntry& entry) {
  std::memcpy(talvosys.drawingDir, entry.directory, sizeof talvosys.drawingDir);
  std::memcpy(talvosys.drawingName, entry.name, sizeof talvosys.drawingName);
  talvosys.indexHandle = entry.indexHandle;
  talvosys.dataHandle = entry.dataHandle;
  talvosys.indexLength = entry.indexLength;
  talvosys.dataLength = entry.dataLength;
}
