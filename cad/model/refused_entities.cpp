// Entities the target drawing refused: noted by the one append step (and
// by the roads that copy records themselves), told to the user once per
// command or road (see entity_writers.h).
#include "entity_append.h"
#include "entity_writers.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_errortexts.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr char kRefusedTitle[] = "Zeichnung";
// reportRefusedEntities fills the first %s with the drawing or file and the second with what was
// not saved, so every format here must keep that order.
constexpr char kNoRoomForEntities[] =
    "Auf der Festplatte der Zeichnung %s ist kein Platz mehr. Nicht gespeichert: %s. Die "
    "bisher gespeicherte Zeichnung bleibt unverändert.";
constexpr char kReadOnlyDrawing[] =
    "Die Zeichnung %s ist nur zum Lesen geöffnet. Nicht gespeichert: %s.";
constexpr char kNoRoomForFile[] =
    "Auf der Festplatte der Datei %s ist kein Platz mehr. Nicht gespeichert: %s. Die bisher "
    "gespeicherte Zeichnung bleibt unverändert.";
// What an undone step had changed, where it had added no entity.
constexpr char kStepChanges[] = "die Änderungen des Befehls";

struct KindName {
  std::uint8_t kind;
  const char* one;
  const char* many;
};
// A row is also the index of its counter in RefusedNotes, and the row order is the order of kinds
// in the message.
constexpr KindName kKindNames[] = {
    {GEOMETRY_LINE, "Linie", "Linien"},
    {GEOMETRY_ARC, "Bogen", "Bögen"},
    {GEOMETRY_SURFACE, "Fläche", "Flächen"},
    {GEOMETRY_SOLID, "Körper", "Körper"},
    {GEOMETRY_COMPLEX_SOLID, "komplexer Körper", "komplexe Körper"},
    {GEOMETRY_ELEMENT, "Element", "Elemente"},
    {GEOMETRY_SYMBOL_HATCH, "Symbolschraffur", "Symbolschraffuren"},
};
constexpr KindName kOtherKind{0, "Eintrag", "Einträge"};

// Filled by noteRefusedEntity and noteUndoneStep until reportRefusedEntities turns it into one
// message and resets it. The drawing and its read-only state come from the first note that finds a
// path.
struct RefusedNotes {
  std::array<long, std::size(kKindNames) + 1> counts{};  // the last: other kinds
  long total = 0;
  std::string drawing;
  bool readOnly = false;
  bool undone = false;   // a step was undone for want of room
  std::string fullFile;  // the file whose disk refused it, where none of the drawing's
};
RefusedNotes refusedNotes;

std::size_t rowOf(std::uint8_t kind) {
  for (std::size_t row = 0; row < std::size(kKindNames); ++row)
    if (kKindNames[row].kind == kind) return row;
  // An unlisted kind gets the index one past the table, which is the extra last counter.
  return std::size(kKindNames);
}

// "3 Linien, 1 Bogen"
std::string countsText() {
  std::string text;
  for (std::size_t row = 0; row < refusedNotes.counts.size(); ++row) {
    const long count = refusedNotes.counts[row];
    if (count == 0) continue;
    const KindName& name = row < std::size(kKindNames) ? kKindNames[row] : kOtherKind;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + qm_LangTrans(count == 1 ? name.one : name.many);
  }
  return text;
}

}  // namespace

namespace {

std::string pathOf(std::FILE* handle) {
  const int slot = vdisk_fhandle_finden(handle);
  return slot >= 0 ? vdisk_fhandles[slot].path : "";
}

// The target drawing named in the message, once per report.
void noteDrawing() {
  // While no path has been found the name stays empty, so the next note tries again.
  if (!refusedNotes.drawing.empty()) return;
  refusedNotes.drawing = pathOf(talvosys.targetIndexHandle);
  // Cuts from the last ".iii" on, so "plan.iii" becomes "plan"; a path without it stays whole.
  if (const std::size_t dot = refusedNotes.drawing.rfind(".iii"); dot != std::string::npos)
    refusedNotes.drawing.erase(dot);
  refusedNotes.readOnly = cadfileReadOnly(talvosys.targetIndexHandle);
}

}  // namespace

void noteRefusedEntity(std::uint8_t kind) {
  ++refusedNotes.counts[rowOf(kind)];
  ++refusedNotes.total;
  noteDrawing();
}

// A null `file` becomes an empty path, so it adds no other file to the message.
void noteUndoneStep(const char* file) {
  noteDrawing();
  refusedNotes.undone = true;
  // Must follow noteDrawing, which may just have set this flag; otherwise the report would pick
  // the read-only text instead of the one about disk space.
  refusedNotes.readOnly = false;
  const std::string full = file != nullptr ? file : "";
  // The target's own index or data file is not kept here, as the report can name the drawing for
  // them.
  if (full != pathOf(talvosys.targetIndexHandle) && full != pathOf(talvosys.targetDataHandle))
    refusedNotes.fullFile = full;
}

// Leaves undone steps out, and is back at zero once reportRefusedEntities has run.
long refusedEntityCount() { return refusedNotes.total; }

// Both sizes must be granted; if the data file's reservation fails, the index file's is not
// attempted.
bool reserveTargetRoom(long dataEnd, long indexEnd) {
  return vdisk_reserve(talvosys.targetDataHandle, dataEnd) &&
         vdisk_reserve(talvosys.targetIndexHandle, indexEnd);
}

void reportRefusedEntities(Widget widget) {
  if (refusedNotes.total == 0 && !refusedNotes.undone) return;
  const std::string counts = refusedNotes.total > 0 ? countsText() : qm_LangTrans(kStepChanges);
  const char* format = refusedNotes.readOnly             ? kReadOnlyDrawing
                       : !refusedNotes.fullFile.empty() ? kNoRoomForFile
                                                         : kNoRoomForEntities;
  const std::string& named =
      refusedNotes.fullFile.empty() ? refusedNotes.drawing : refusedNotes.fullFile;
  const std::string text = _gtprintf(qm_LangTrans(format), named.c_str(), counts.c_str());
  // `named` may refer into refusedNotes, so the text has to be built before this reset. Afterwards
  // the next command starts with zero counts and looks up its own drawing.
  refusedNotes = RefusedNotes{};
  qm_DisplayInformation(widget, kRefusedTitle, text.c_str(), 1);
}
