// The records of the texture table: made empty, appended one by one, found
// by exact name through a one-record cache, and freed.
#include "render_textures.h"

#include "qm_colour_functions.h"
#include "qm_fields.h"

#include <cstdlib>
#include <cstring>

// The table owns its records; only the first max_texture_data entries are filled.
TextureRecord** texture_data = nullptr;
int max_texture_data = 0;

namespace {

// Borrowed from the table, so it must be cleared whenever the records are freed.
const TextureRecord* cachedTexture = nullptr;

}  // namespace

// Frees an earlier table first. The one extra slot stays null, as appending stops at
// kMaxTextureRecords.
void openTextureTable() {
  _qmCad_CloseTextureParameter();
  texture_data =
      static_cast<TextureRecord**>(std::calloc(kMaxTextureRecords + 1, sizeof(TextureRecord*)));
  max_texture_data = 0;
}

// Returns a zeroed record that still belongs to the table, or null when the table is not open, is
// full, or memory runs out.
TextureRecord* appendTextureRecord() {
  if (texture_data == nullptr || max_texture_data >= kMaxTextureRecords) return nullptr;
  auto* record = static_cast<TextureRecord*>(std::calloc(1, sizeof(TextureRecord)));
  if (record == nullptr) return nullptr;
  texture_data[max_texture_data++] = record;
  return record;
}

// May be called again without harm, since pointer and count are reset.
int _qmCad_CloseTextureParameter() {
  if (texture_data != nullptr) {
    for (int i = 0; i < max_texture_data; ++i) std::free(texture_data[i]);
    std::free(texture_data);
  }
  texture_data = nullptr;
  max_texture_data = 0;
  cachedTexture = nullptr;
  return 1;
}

// Among records of equal name the first appended is found.
const TextureRecord* _qmCad_GetTexture(const char* name) {
  if (name == nullptr) return nullptr;
  if (cachedTexture != nullptr && std::strcmp(cachedTexture->name, name) == 0)
    return cachedTexture;
  cachedTexture = nullptr;
  for (int i = 0; i < max_texture_data; ++i)
    if (std::strcmp(texture_data[i]->name, name) == 0) return cachedTexture = texture_data[i];
  return nullptr;
}

// Without a free record the pigment is dropped silently.
void _qmCad_AddPigmentToBaseTextures(const char* name, const char* colour) {
  TextureRecord* record = appendTextureRecord();
  if (record == nullptr) return;
  qm_field::fillTerminated(record->name, qm_field::orEmpty(name));
  getcolor3p(fn_getcolor(qm_field::orEmpty(colour)), &record->red, &record->green, &record->blue);
  record->further[0] = record->further[1] = 1;
  record->specularReflectance = 1;
  record->refraction = 1;
  // Must follow getcolor3p, whose base colour is copied here.
  record->ambientRed = record->specularRed = record->red;
  record->ambientGreen = record->specularGreen = record->green;
  record->ambientBlue = record->specularBlue = record->blue;
}
