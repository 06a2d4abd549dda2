// The build of the texture table: the renderer's option file and parse
// scene, the records the renderer registers and one image record per PNG
// below "textur/bitmaps"; at the start of the drawing work, and freed at
// its end.
#include "render_scene.h"
#include "render_textures.h"

#include "command_handlers.h"

#include "qm_fields.h"
#include "qm_files.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kMaxFolders = 1024;
constexpr int kMaxImagesPerFolder = 1024;

std::string temporaryFolder() { return talvosys.directory[SYSDIR_TMP]; }
std::string imageFolder() { return std::string(talvosys.directory[SYSDIR_QUM]) + "/textur/bitmaps"; }

// A line of "tessarin.def" names a folder between the line's first and last
// quote, so a quote inside stays the folder's; one with a line end is left
// out. The renderer's layer hands each path over in a form it takes.
bool fitsOptionLine(std::string_view folder) {
  return folder.find_first_of("\r\n") == std::string_view::npos;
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

void appendImage(const std::string& folder, const std::string& base) {
  TextureRecord* record = appendTextureRecord();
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

// The table is built at the start of the drawing work and freed at its end.
void buildTextureTable() { (void)_qmCad_GetTextureParameter(); }
void freeTextureTable() { (void)_qmCad_CloseTextureParameter(); }
[[maybe_unused]] const bool textureTableSteps =
    addDrawingWorkSteps(buildTextureTable, freeTextureTable);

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
  openTextureTable();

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
