// The texture table: the renderer's option file and parse scene, the
// records the renderer registers, one image record per PNG below
// "textur/bitmaps", and colour records added while scenes are generated.
// Look-ups by exact name go through a one-record cache.
#include "render_scene.h"
#include "render_textures.h"

#include "qm_colour_functions.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

TextureRecord** texture_data = nullptr;
int max_texture_data = 0;

namespace {

constexpr int kMaxFolders = 1024;
constexpr int kMaxImagesPerFolder = 1024;
const TextureRecord* cachedTexture = nullptr;

std::string temporaryFolder() { return talvosys.directory[SYSDIR_TMP]; }
std::string imageFolder() { return std::string(talvosys.directory[SYSDIR_QUM]) + "/textur/bitmaps"; }

// A line of "tessarin.def" names a folder; one the renderer would misread
// (a quote ends its text, a line feed its line) is left out.
bool fitsOptionLine(std::string_view folder) {
  return folder.find_first_of("\"\r\n") == std::string_view::npos;
}

std::vector<std::string> imagesIn(const std::string& folder) {
  std::vector<std::vector<char>> buffers(kMaxImagesPerFolder,
                                         std::vector<char>(QM_LIST_NAME_SIZE));
  std::vector<char*> names;
  for (auto& buffer : buffers) names.push_back(buffer.data());
  short count = 0;
  holealledateien(nullptr, folder.c_str(), "png", names.data(), kMaxImagesPerFolder, &count);
  return {names.begin(), names.begin() + count};
}

// An image name the scene texts can carry: no quote, backslash or control byte.
bool fitsSceneString(std::string_view name) {
  for (const unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') return false;
  return true;
}

TextureRecord* appendRecord() {
  if (texture_data == nullptr || max_texture_data >= kMaxTextureRecords) return nullptr;
  auto* record = static_cast<TextureRecord*>(std::calloc(1, sizeof(TextureRecord)));
  if (record == nullptr) return nullptr;
  texture_data[max_texture_data++] = record;
  return record;
}

void appendImage(const std::string& folder, const std::string& base) {
  TextureRecord* record = appendRecord();
  if (record == nullptr) return;
  qm_field::fillTerminated(record->directory, folder);
  qm_field::fillTerminated(record->name, base);
  qm_field::fillTerminated(record->extension, "png");
  record->kind = 2;
  record->red = record->green = record->blue = 0.7F;
  record->refraction = 1;
  record->ambientRed = record->ambientGreen = record->ambientBlue = 0.7F;
  record->specularRed = record->specularGreen = record->specularBlue = 0.7F;
}

// One image record per "*.png" of each folder below the image folder.
void scanImages(const std::string& top) {
  for (const std::string& folder : textureSubfolders(top)) {
    for (const std::string& file : imagesIn(folder)) {
      const std::string base = file.substr(0, file.find('.'));
      if (!fitsSceneString(base)) continue;
      if (max_texture_data >= kMaxTextureRecords) {
        ctrace(1, _gtprintf("%s %s %d; space exhausted (%d/%d); cant add bitmap %s/%s",
                            "tlv4cadf", "_qmCad_GetTextureParameter", __LINE__, max_texture_data,
                            kMaxTextureRecords, folder.c_str(), base.c_str()));
        break;
      }
      appendImage(folder, base);
    }
  }
}

void writeParseScene(const std::string& path) {
  std::FILE* scene = openoutput(path.c_str(), talvosys.VirtuellerSpeicher_Gross);
  if (scene == nullptr) return;
  static constexpr const char* kLines[] = {
      "#include \"talvotxt.inc\"", "global_settings {ambient_light rgb<0.2,0.2,0.2>}",
      "camera {", "  location <0,0,0>", "  direction <0,0,1.2>", "  look_at <0,0,1>",
      "  angle 50", "}"};
  for (const char* line : kLines) std::fprintf(scene, "%s\n", line);
  vdisk_fclose(scene);
}

}  // namespace

void rendererFolderOption(std::FILE* file, const char* format, const std::string& folder) {
  if (folder.empty()) return;
  if (!fitsOptionLine(folder)) {
    ctrace(1, _gtprintf("tessarin.def: Ordner ausgelassen: %s",
                        std::string(folder.substr(0, folder.find_first_of("\r\n"))).c_str()));
    return;
  }
  std::fprintf(file, format, folder.c_str());
}

std::vector<std::string> textureSubfolders(const std::string& folder) {
  std::vector<std::vector<char>> buffers(kMaxFolders - 1, std::vector<char>(QM_LIST_PATH_SIZE));
  std::vector<char*> names;
  for (auto& buffer : buffers) names.push_back(buffer.data());
  short count = 0;
  holealleverzeichnisse_rekursiv(nullptr, folder.c_str(), names.data(), kMaxFolders, &count);
  return {names.begin(), names.begin() + count};
}

int _qmCad_GetTextureParameter() {
  _qmCad_CloseTextureParameter();
  texture_data = static_cast<TextureRecord**>(
      std::calloc(kMaxTextureRecords + 1, sizeof(TextureRecord*)));
  max_texture_data = 0;

  const std::string tmp = temporaryFolder();
  const std::string parseScene = tmp + "/tmp.lum";
  writeParseScene(parseScene);
  const std::string images = imageFolder();
  int result = 0;
  const std::string optionsPath = tmp + "/tessarin.def";
  if (std::FILE* options = openoutput(optionsPath.c_str(), talvosys.VirtuellerSpeicher_Klein)) {
    std::fputs("-GA\n", options);
    rendererFolderOption(options, "+i\"%s\"\n", parseScene);
    rendererFolderOption(options, "+o\"%s\"\n", tmp + "/tmp.ppm");
    rendererFolderOption(options, "+l\"%s\"\n", tmp);
    rendererFolderOption(options, "+l\"%s\"\n", std::string(talvosys.directory[SYSDIR_QUM]) +
                                              "/textur/include");
    rendererFolderOption(options, "+l\"%s\"\n", qm_field::text(zeichnung.proceduralTextureDir));
    rendererFolderOption(options, "+l\"%s\"\n", images);
    const std::vector<std::string> folders = textureSubfolders(images);
    for (const std::string& folder : folders) rendererFolderOption(options, "+l\"%s\"\n", folder);
    if (!folders.empty())
      for (const char* line : {"+w80", "+h60", "+q9", "+R2", "-d", "+fp", "-P"})
        std::fprintf(options, "%s\n", line);
    vdisk_fclose(options);
    if (!folders.empty()) {
      std::string first = "povray";
      std::string second = optionsPath;
      char* argv[] = {first.data(), second.data(), nullptr};
      povray_main(2, argv, 3);
      result = 1;
    }
  }
  scanImages(images);
  return result;
}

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

const TextureRecord* _qmCad_GetTexture(const char* name) {
  if (name == nullptr) return nullptr;
  if (cachedTexture != nullptr && std::strcmp(cachedTexture->name, name) == 0)
    return cachedTexture;
  cachedTexture = nullptr;
  for (int i = 0; i < max_texture_data; ++i)
    if (std::strcmp(texture_data[i]->name, name) == 0) return cachedTexture = texture_data[i];
  return nullptr;
}

void _qmCad_AddPigmentToBaseTextures(const char* name, const char* colour) {
  TextureRecord* record = appendRecord();
  if (record == nullptr) return;
  qm_field::fillTerminated(record->name, qm_field::orEmpty(name));
  getcolor3p(fn_getcolor(qm_field::orEmpty(colour)), &record->red, &record->green, &record->blue);
  record->further[0] = record->further[1] = 1;
  record->specularReflectance = 1;
  record->refraction = 1;
  record->ambientRed = record->specularRed = record->red;
  record->ambientGreen = record->specularGreen = record->green;
  record->ambientBlue = record->specularBlue = record->blue;
}
