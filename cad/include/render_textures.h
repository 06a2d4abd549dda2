// The texture table and render-scene record of the 3D exports.
#pragma once

// Builds the texture table; the number of textures read.
int _qmCad_GetTextureParameter();
// Resets the render scene to its defaults.
void __qmCad_SetParms2Default();
// Frees the texture table.
void _qmCad_CloseTextureParameter();
