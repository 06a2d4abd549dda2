// The bitmap texture cache: the texture definition of a surface names a
// PNG in the texture library "<QM_QUM>/textur/bitmaps"; each distinct name
// is looked up and loaded once and kept as a BitmapTexture for the run.
#include "qm_textures.h"

#include "qm_colour_functions.h"
#include "qm_drawing_area.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_graphics_records.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

constexpr std::size_t kTextLength = 1280;
constexpr int kListedFolders = 128;
constexpr int kValueCount = 14;

// A texture definition as gettexturoptions reads it.
struct Definition {
  char name[kTextLength];
  char directory[kTextLength];
  std::uint8_t transparent;
  std::int16_t option;
  float values[kValueCount];
};

struct TextureCache {
  std::array<BitmapTexture*, QM_MAX_BITMAP_TEXTURES> records{};
  std::int16_t count = 0;
  BitmapTexture* current = nullptr;
  // The last definition text and what was read from it: the same text again
  // is answered without parsing or searching.
  bool hasLast = false;
  std::string lastText;
  Definition last{};
};

TextureCache cache;

void parse(Widget widget, const char* text, Definition* out) {
  float* const v = out->values;
  gettexturoptions(widget, text, out->name, out->directory, &out->transparent, &out->option,
                   &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                   &v[11], &v[12], &v[13]);
}

// A name that stays one file name inside a library folder.
bool isPlainName(const char* name) {
  return *name != '\0' && std::strchr(name, '/') == nullptr && std::strstr(name, "..") == nullptr;
}

bool isReadableFile(const std::string& path) {
  struct stat status{};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         exist_short(path.c_str()) != 0;
}

// The real path of a readable file that lies inside the library; "" for a
// missing file or one that a link leads outside.
std::string readableInLibrary(const std::string& path, const std::string& library) {
  const std::string real = qm_ResolveInLibrary(path, library);
  return !real.empty() && isReadableFile(real) ? real : std::string();
}

// The PNG file of the texture (its real path): in the definition's
// directory when that lies inside the library, else in the first subfolder
// of the library (in name order) that holds it. "" when none; `lastTried`
// is the last path tried.
std::string locate(const Definition& definition, const std::string& library,
                   std::string* lastTried) {
  const std::string file = std::string(definition.name) + ".png";
  *lastTried = file;
  if (library.empty()) return {};
  if (definition.directory[0] != '\0' &&
      !qm_ResolveInLibrary(definition.directory, library).empty()) {
    *lastTried = std::string(definition.directory) + "/" + file;
    const std::string found = readableInLibrary(*lastTried, library);
    if (!found.empty()) return found;
  }
  std::vector<char> storage(kListedFolders * QM_LIST_NAME_SIZE, '\0');
  std::array<char*, kListedFolders> names{};
  for (int i = 0; i < kListedFolders; ++i) names[i] = storage.data() + i * QM_LIST_NAME_SIZE;
  short count = 0;
  holealleverzeichnisse(nullptr, library.c_str(), names.data(), kListedFolders, &count);
  for (int i = 0; i < count; ++i) {
    const std::string folder = names[i];
    if (folder == "." || folder == "..") continue;
    *lastTried = library + "/" + folder + "/" + file;
    const std::string found = readableInLibrary(*lastTried, library);
    if (!found.empty()) return found;
  }
  return {};
}

// Loads the PNG as the record's texture; true when OpenGL now holds it.
bool loadTexture(BitmapTexture* record, const std::string& path) {
  if (!qmGL_BringUp()) return false;
  LadeTexturFromPNG(&record->texture, path.c_str(), GL_MODULATE);
  if (record->texture == 0) return false;
  GLint width = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  return width > 0;
}

BitmapTexture* newRecord(const Definition& definition, const std::string& library) {
  std::string lastTried;
  const std::string path = locate(definition, library, &lastTried);
  auto* record = new BitmapTexture{};
  std::snprintf(record->name, sizeof record->name, "%s", definition.name);
  record->transparent = definition.transparent;
  record->kind = definition.transparent != 0 ? 1 : 2;
  if (path.empty()) {
    ctrace(1, _gtprintf("cant locate texture %s", lastTried.c_str()));
  } else if (loadTexture(record, path)) {
    record->found = 1;
  }
  return record;
}

// The cached record of the name, or a new one; null when the cache is
// full or the name is refused.
BitmapTexture* lookUp(const Definition& definition) {
  for (int i = 0; i < cache.count; ++i) {
    if (std::strncmp(cache.records[i]->name, definition.name, kTextLength) == 0)
      return cache.records[i];
  }
  if (cache.count >= QM_MAX_BITMAP_TEXTURES) return nullptr;
  if (!isPlainName(definition.name)) {
    ctrace(1, _gtprintf("texture name refused: %s", definition.name));
    return nullptr;
  }
  std::string library = qm_progDevice();
  if (!library.empty()) library += "/textur/bitmaps";
  BitmapTexture* record = newRecord(definition, library);
  cache.records[cache.count++] = record;
  return record;
}

}  // namespace

BitmapTexture* glx_GetBitmapTextur(Widget widget, const char* definition) {
  const char* text = qm_field::orEmpty(definition);
  if (!cache.hasLast || cache.lastText != text) {
    parse(widget, text, &cache.last);
    cache.current = lookUp(cache.last);
    cache.lastText.assign(text);
    cache.hasLast = true;
  }
  BitmapTexture* record = cache.current;
  if (record == nullptr) return nullptr;
  record->option = cache.last.option;
  std::memcpy(record->values, cache.last.values, sizeof record->values);
  return record;
}
