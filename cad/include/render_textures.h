// The texture table and render-scene record of the 3D exports.
#pragma once

// Builds the texture table; the number of textures read.
int _qmCad_GetTextureParameter();
// Resets the render scene to its defaults.
void __qmCad_SetParms2Default();
// Frees the texture table.
void _qmCad_CloseTextureParameter();
// Stores the scale flag and factors in the render scene, arms the scale
// limiter from the drawing's scale fixpoint surface (check4scalelines) and
// sets its stretch widths to x, y and z; 1 when a fixpoint surface armed it.
int qmCad_ScaleModel(int flag, float x, float y, float z);

// A procedural texture of the texture table: the colour and transparency
// the display reads (0..1 each).
struct RenderTexture {
  float red, green, blue;
  float transparency;
};

// The texture of exactly that name from the texture table, or null.
const RenderTexture* _qmCad_GetTexture(const char* name);
