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
constexpr char kNoRoomForEntities[] =
    "Auf der Festplatte der Zeichnung %s ist kein Platz mehr. Nicht gespeichert: %s. Die "
    "bisher gespeicherte Zeichnung bleibt unverändert.";
constexpr char kReadOnlyDrawing[] =
    "Die Zeichnung %s ist nur zum Lesen geöffnet. Nicht gespeichert: %s.";

struct KindName {
  std::uint8_t kind;
  const char* one;
  const char* many;
};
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

struct RefusedNotes {
  std::array<long, std::size(kKindNames) + 1> counts{};  // the last: other kinds
  long total = 0;
  std::string drawing;
  bool readOnly = false;
};
RefusedNotes refusedNotes;

std::size_t rowOf(std::uint8_t kind) {
  for (std::size_t row = 0; row < std::size(kKindNames); ++row)
    if (kKindNames[row].kind == kind) return row;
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

void noteRefusedEntity(std::uint8_t kind) {
  ++refusedNotes.counts[rowOf(kind)];
  if (refusedNotes.total++ > 0) return;
  const int slot = vdisk_fhandle_finden(talvosys.targetIndexHandle);
  refusedNotes.drawing = slot >= 0 ? vdisk_fhandles[slot].path : "";
  if (const std::size_t dot = refusedNotes.drawing.rfind(".iii"); dot != std::string::npos)
    refusedNotes.drawing.erase(dot);
  refusedNotes.readOnly = cadfileReadOnly(talvosys.targetIndexHandle);
}

long refusedEntityCount() { return refusedNotes.total; }

bool reserveTargetRoom(long dataEnd, long indexEnd) {
  return vdisk_reserve(talvosys.targetDataHandle, dataEnd) &&
         vdisk_reserve(talvosys.targetIndexHandle, indexEnd);
}

void reportRefusedEntities(Widget widget) {
  if (refusedNotes.total == 0) return;
  const std::string text = _gtprintf(qm_LangTrans(refusedNotes.readOnly ? kReadOnlyDrawing : kNoRoomForEntities),
                                     refusedNotes.drawing.c_str(), countsText().c_str());
  refusedNotes = RefusedNotes{};
  qm_DisplayInformation(widget, kRefusedTitle, text.c_str(), 1);
}
