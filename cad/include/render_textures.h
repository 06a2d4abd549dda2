// The texture table and render-scene record of the 3D exports.
#pragma once

// Builds the texture table; the number of textures read.
int _qmCad_GetTextureParameter();
// Resets the render scene to its defaults.
void __qmCad_SetParms2Default();
// Frees the texture table.
void _qmCad_CloseTextureParameter();

// A procedural texture of the texture table: the colour and transparency
// the display reads (0..1 each).
struct RenderTexture {
  float red, green, blue;
  float transparency;
};

// The texture of exactly that name from the texture table, or null.
const RenderTexture* _qmCad_GetTexture(const char* name);
