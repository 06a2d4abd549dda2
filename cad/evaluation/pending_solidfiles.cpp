// Stand-ins for the evaluation hooks of the cut routines until the 3D
// evaluation builds them: mirrored placements, textures and render
// replacements change nothing.
#include "solid_files.h"

#include "qm_trace.h"

namespace {

void traceOnce(bool& traced, const char* text) {
  if (!traced) ctrace(1, text);
  traced = true;
}

}  // namespace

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
