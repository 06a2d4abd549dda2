// Stand-in for the render replacement of element drawings until the 3D
// exports build it: the element keeps its drawing.
#include "solid_files.h"

#include "qm_trace.h"

void __qmCad_ProofOnChangingElement(char*, char*) {
  static bool traced = false;
  if (!traced) ctrace(1, "__qmCad_ProofOnChangingElement: Renderersatz noch nicht verfügbar");
  traced = true;
}
