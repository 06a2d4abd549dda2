// Stand-ins for the writers of the temporary solid files until they are
// built: the planes and edges handed over are kept in lists and counted in
// `hidden`; nothing reaches a file.
#include "solid_files.h"

#include "qm_kernel_arrays.h"
#include "qm_trace.h"

#include <cstring>

namespace {

std::vector<PlaneRecord>& planes() {
  static std::vector<PlaneRecord> list;
  return list;
}
std::vector<EdgeRecord>& edges() {
  static std::vector<EdgeRecord> list;
  return list;
}

void traceOnce(bool& traced, const char* text) {
  if (!traced) ctrace(1, text);
  traced = true;
}

}  // namespace

void synctempsolidpointer(short) {
  static bool traced = false;
  traceOnce(traced, "synctempsolidpointer: Körperdateien noch nicht verfügbar");
}

void writekante() {
  static bool traced = false;
  traceOnce(traced, "writekante: Kantendatei noch nicht verfügbar");
  edges().push_back(kante);
  ++hidden.tempEdgeSlots;
}

void setkanten(short line, short endPoint, short, short) {
  static bool traced = false;
  traceOnce(traced, "setkanten: Kantendatei noch nicht verfügbar");
  const WorkLine& l = linep[dim1(&linep_ad, line)];
  const ModelPoint& from = koor[dim1(&koor_ad, l.startPoint)];
  const ModelPoint& to = koor[dim1(&koor_ad, endPoint)];
  std::memcpy(kante.lineColorName, l.color, sizeof kante.lineColorName);
  std::memcpy(kante.fillColorName, l.secondColor, sizeof kante.fillColorName);
  kante.pen = l.pen;
  kante.lineType = l.lineType;
  kante.width = l.width;
  kante.x1 = from.x;
  kante.y1 = from.y;
  kante.z1 = from.z;
  kante.x2 = to.x;
  kante.y2 = to.y;
  kante.z2 = to.z;
  edges().push_back(kante);
  ++hidden.tempEdgeSlots;
}

void writeplane(short, const char*) {
  static bool traced = false;
  traceOnce(traced, "writeplane: Ebenendatei noch nicht verfügbar");
  planes().push_back(plane);
  ++hidden.tempPlaneCount;
}

void correctspiegelung() {
  static bool traced = false;
  traceOnce(traced, "correctspiegelung: noch nicht verfügbar");
}

void holetexturinformationen() {
  static bool traced = false;
  traceOnce(traced, "holetexturinformationen: Texturen noch nicht verfügbar");
}

void __qmCad_ProofOnChangingElement(char*, char*) {
  static bool traced = false;
  traceOnce(traced, "__qmCad_ProofOnChangingElement: Renderersatz noch nicht verfügbar");
}

const std::vector<PlaneRecord>& writtenTempPlanes() { return planes(); }
const std::vector<EdgeRecord>& writtenTempEdges() { return edges(); }
void clearWrittenTempSolids() {
  planes().clear();
  edges().clear();
}
