// Stand-ins for the texture table and the render scene until the 3D exports
// are built: no texture is read, nothing is reset or freed.
#include "render_textures.h"

#include "qm_trace.h"

int _qmCad_GetTextureParameter() {
  ctrace(1, "_qmCad_GetTextureParameter: Texturen noch nicht verfügbar");
  return 0;
}

void __qmCad_SetParms2Default() {
  ctrace(1, "__qmCad_SetParms2Default: Szenenparameter noch nicht verfügbar");
}

void _qmCad_CloseTextureParameter() {
  ctrace(1, "_qmCad_CloseTextureParameter: Texturen noch nicht verfügbar");
}

const RenderTexture* _qmCad_GetTexture(const char*) {
  static bool traced = false;
  if (!traced) ctrace(1, "_qmCad_GetTexture: Texturen noch nicht verfügbar");
  traced = true;
  return nullptr;
}
