// Cutting the contents of elements: the element drawing is opened one
// nesting level deeper and each of its entries is cut like an entry of the
// drawing itself. In the cut command every piece goes into the drawing the
// cut started in, and an element is cut whole or not at all.
#include <cstdint>
#include <string>

#include "cut_tables.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "solid_files.h"
#include "view_geometry.h"
#include "qm_attrib.h"
#include "qm_fields.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

namespace {

constexpr const char* kContentsCaller = "komplexsoliddoverschachtel";
// Levels of element contents the cut command follows, and the other modes.
constexpr short kCommandContentsLimit = 3;
constexpr short kContentsNestingLimit = 8;

// Set when some contents of the element being cut could not be cut.
bool contentsIncomplete = false;
// Set while the contents of a wall opening (an element with "wl=") are cut
// for a derived 3D view: its loose lines and surfaces are the opening's
// plan symbol, only its solids are part of the model.
bool openingContents = false;

bool inCutCommand() { return talvosys.cutMode == kCutModeCommand; }

// The drawing the pieces are written to, with its logical lengths.
struct PieceTarget {
  std::FILE* index;
  std::FILE* data;
  std::int32_t indexLength;
  std::int32_t dataLength;
};

PieceTarget currentPieceTarget() {
  return {talvosys.targetIndexHandle, talvosys.targetDataHandle, talvosys.targetIndexLength,
          talvosys.targetDataLength};
}

void setPieceTarget(const PieceTarget& target) {
  talvosys.targetIndexHandle = target.index;
  talvosys.targetDataHandle = target.data;
  talvosys.targetIndexLength = target.indexLength;
  talvosys.targetDataLength = target.dataLength;
  // The current drawing grew with every piece written into it.
  if (talvosys.indexHandle == target.index) talvosys.indexLength = target.indexLength;
  if (talvosys.dataHandle == target.data) talvosys.dataLength = target.dataLength;
}

void drawingNotFound(const std::string& folder, const std::string& name) {
  qm_InfoWait(4, "", _gtprintf("Die Zeichnung %s wird nicht gefunden.",
                               (folder + "/" + name).c_str()));
}

}  // namespace

void markElementContentsIncomplete() {
  if (talvosys.matrixLevel > 0) contentsIncomplete = true;
}

bool isOpeningPlanSymbol(std::uint8_t geometryKind) {
  return openingContents && talvosys.matrixLevel > 0 && geometryKind != GEOMETRY_SOLID &&
         geometryKind != GEOMETRY_COMPLEX_SOLID && geometryKind != GEOMETRY_ELEMENT;
}

bool cutElementEntry(Widget widget, const std::int32_t* record, short bothSides, short* side,
                     const double* a, const double* b, const double* c, const double* d,
                     const short* lines, const short* surfaces, const short* solids,
                     const short* selectionAsEdges) {
  const bool outermost = talvosys.matrixLevel == 0;
  if (outermost) contentsIncomplete = false;
  if (readelement() == 0) {
    contentsIncomplete = true;
    return false;
  }
  readattribut();
  const std::string attribute = attribut;
  char path[QM_ATTRIBUTE_SIZE] = "";
  char file[QM_ATTRIBUTE_SIZE] = "";
  if (qmCAD_GetAtrib1V(attribute.c_str(), "pfad=", path) == 0 ||
      qmCAD_GetAtrib1V(attribute.c_str(), "file=", file) == 0) {
    qm_InfoWait(4, "", "Es ist ein undefinierter Elementname.");
    contentsIncomplete = true;
    return false;
  }
  if (talvosys.cutMode == 1) __qmCad_ProofOnChangingElement(path, file);
  char wall[QM_ATTRIBUTE_SIZE] = "";
  if (outermost)
    openingContents = !inCutCommand() && qmCAD_GetAtrib1V(attribute.c_str(), "wl=", wall) != 0;

  // Marks of the target drawing: where its pieces are cut back to.
  std::int32_t indexMark = talvosys.targetIndexLength;
  std::int32_t dataMark = talvosys.targetDataLength;
  komplexsoliddoverschachtel(widget, path, file, record, bothSides, side, a, b, c, d, lines,
                             surfaces, solids, selectionAsEdges);
  if (outermost) openingContents = false;
  if (!contentsIncomplete) return true;
  if (outermost && inCutCommand()) {
    clipdatafile(&dataMark);
    clipindexfile(&indexMark);
  }
  return false;
}

void komplexsoliddoverschachtel(Widget widget, const char* path, const char* file,
                                const std::int32_t* record, short bothSides, short* side,
                                const double* a, const double* b, const double* c,
                                const double* d, const short* lines, const short* surfaces,
                                const short* solids, const short* selectionAsEdges) {
  const IndexRecord element = cadindex;
  if (inCutCommand() && talvosys.matrixLevel >= kCommandContentsLimit) {
    qm_InfoWait(4, "Verschachtelung", "Die maximale Rekursionsgrenze ist erreicht.");
    contentsIncomplete = true;
    return;
  }
  const std::string folder = qm_field::trimmedBlanksAndTabs(path);
  const std::string name = qm_field::trimmedBlanksAndTabs(file);
  if (talvosys.matrixLevel >= kContentsNestingLimit) {
    ctrace(1, _gtprintf("%s: Die maximale Rekursionsgrenze ist erreicht. (%s/%s)", kContentsCaller,
                        folder.c_str(), name.c_str()));
    return;
  }
  const LocatedElement located = locateElementDrawing(folder, name, kContentsCaller);
  if (!located.found) {
    // Outside the cut command a missing drawing is passed over silently.
    if (inCutCommand()) {
      drawingNotFound(folder, name);
      contentsIncomplete = true;
    }
    return;
  }

  const IndexHeader header = ih;
  PieceTarget target = currentPieceTarget();
  talvosys.matrixLevel = static_cast<std::int16_t>(talvosys.matrixLevel + 1);
  matrixincrement();
  if (talvosys.matrixLevel == 1)
    cadindexstapel = ElementOwnerRecord{static_cast<std::uint32_t>(*record),
                                        element.applicationType, element.geometryKind,
                                        element.flags, element.layer};
  const bool opened = visitElementDrawing(widget, located, *record, kContentsCaller, [&] {
    if (inCutCommand()) setPieceTarget(target);
    const long records = functiongetmaxrecords_lng();
    for (long n = 1; n <= records; ++n) {
      if (functionreadindex_short(&n) == 0) continue;
      const short layer = functiongetelementdetaillayer_short(talvosys.matrixLevel, cadindex.layer,
                                                              cadindexstapel.layer);
      if (zeichnung.layerVisible[static_cast<std::uint8_t>(layer)] == 0) continue;
      const auto entry = static_cast<std::int32_t>(n);
      komplexsoliddo(widget, &entry, bothSides, side, a, b, c, d, lines, surfaces, solids,
                     selectionAsEdges);
    }
    if (inCutCommand()) target = currentPieceTarget();
  });
  talvosys.matrixLevel = static_cast<std::int16_t>(talvosys.matrixLevel - 1);
  ih = header;
  if (inCutCommand()) {
    setPieceTarget(target);
    if (!opened) {
      drawingNotFound(folder, name);
      contentsIncomplete = true;
    }
  }
}
