// The renderer layer: `povray_main` reads the option file "tessarin.def"
// and either runs Debian's povray on it (mode 0), checks the pictures it
// made and keeps the written scene's triangles as `Frame`, or reads the
// material declarations of the scene's include files into the texture table
// (mode 3) without running any program.
#include "render_frame.h"
#include "render_scene.h"
#include "render_textures.h"
#include "scene_writers.h"

#include "qm_fields.h"
#include "qm_files.h"
#include "qm_images.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Turns an option file into either checked pictures and a linked list of triangles, or extra
// entries in the texture table. A render empties this frame, removes old pictures, runs povray,
// measures the new pictures and only then fills the frame from the written scene's triangles, so a
// failed run leaves it empty. A parse leaves the frame alone and follows the scene's includes
// recursively, adding each named material that the table lacks. The frame's objects point into its
// own stores, so pointers taken from it end with the next renderFrameClear.
RenderFrame Frame;

namespace {

namespace fs = std::filesystem;

constexpr int kRenderMode = 0;
constexpr int kParseMode = 3;
// A material declaration's text is read at most this far for its colour.
constexpr std::size_t kDeclarationReach = 65536;

// What the renderer layer needs of an option file.
struct RenderOptions {
  // Empty text and 0 stand for a switch that was absent; finalFrame 0 thus means a single still
  // picture.
  std::string scene, picture;
  std::vector<std::string> libraries;
  int width = 0, height = 0, finalFrame = 0;
};

// Trailing blanks and the '\r' that getline leaves on CRLF lines must go first, or the closing
// quote would not be the last character and both quotes would stay.
std::string unquoted(std::string_view value) {
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// The value of a switch such as "+i" (any case) on the line, or false.
bool switchValue(const std::string& line, const char* name, std::string& value) {
  // `name` has to be given in lower case, since only the line's letter is folded: "+W640" matches
  // "+w" and gives "640".
  if (line.size() < 2 || line[0] != name[0] ||
      std::tolower(static_cast<unsigned char>(line[1])) != name[1])
    return false;
  value = unquoted(std::string_view(line).substr(2));
  return true;
}

// Text without leading digits gives 0, the same as an absent switch.
int number(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// An unreadable file gives the defaults, which render refuses for the empty picture and parse for
// the empty scene. A repeated switch overwrites the earlier value, while "+l" folders add up in
// the file's order.
RenderOptions readOptions(const char* path) {
  RenderOptions options;
  std::ifstream in(path);
  std::string line, value;
  while (std::getline(in, line)) {
    if (switchValue(line, "+i", value)) {
      options.scene = value;
    } else if (switchValue(line, "+o", value)) {
      options.picture = value;
    } else if (switchValue(line, "+l", value)) {
      if (!value.empty()) options.libraries.push_back(value);
    } else if (switchValue(line, "+w", value)) {
      options.width = number(value);
    } else if (switchValue(line, "+h", value)) {
      options.height = number(value);
    } else if (line.rfind("Final_Frame=", 0) == 0) {
      // "Final_Frame=" is 12 characters long and, unlike the switches, is matched with exact case.
      options.finalFrame = number(line.substr(12));
    }
  }
  return options;
}

// --- Pictures ------------------------------------------------------------------

// The size of a binary PPM file; false when it is none.
bool ppmSize(const std::string& path, int& width, int& height) {
  const PlainStream stream = qm_OpenStream(path.c_str(), "rb");
  if (!stream) return false;
  std::FILE* const file = stream.get();
  char magic[3] = {};
  // Only the two magic bytes are read here; the loop below takes width and height as the next two
  // numbers, so "P6", a comment line and "640 480" give 640 and 480.
  bool ok = std::fread(magic, 1, 2, file) == 2 && magic[0] == 'P' && magic[1] == '6';
  int values[2] = {0, 0};
  for (int& v : values) {
    if (!ok) break;
    int c = std::fgetc(file);
    // Blanks and whole "#" comment lines may stand before each number; at the end of the file c is
    // EOF, which fails the digit test below.
    while (c == '#' || std::isspace(c)) {
      if (c == '#')
        while (c != '\n' && c != EOF) c = std::fgetc(file);
      c = std::fgetc(file);
    }
    if (!std::isdigit(c)) ok = false;
    while (ok && std::isdigit(c)) {
      v = v * 10 + (c - '0');
      // Stopping above 1000000 keeps v * 10 far below the int limit, however many digits the file
      // has.
      if (v > 1000000) ok = false;
      c = std::fgetc(file);
    }
  }
  // Both are set even on failure, so callers must look at the result before using them.
  width = values[0];
  height = values[1];
  return ok;
}

// "<dir>/tmpp.ppm" and frame 7 of 200 give "<dir>/tmpp007.ppm".
std::string framePicture(const std::string& picture, int frame, int digits) {
  std::string base = picture;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".ppm") == 0)
    base.resize(base.size() - 4);
  char number[16];
  // The number is padded to at least `digits` places and never cut: 7 with 3 digits gives "007",
  // 1000 gives "1000".
  std::snprintf(number, sizeof number, "%0*d", digits, frame);
  return base + number + ".ppm";
}

int digitsOf(int value) { return static_cast<int>(std::to_string(value).size()); }

// Has to run before povray, so that pictures found afterwards cannot be left over from an earlier
// run. Up to finalFrame a missing frame is passed over; beyond it the first one that cannot be
// removed ends the loop.
void removePictures(const RenderOptions& options) {
  std::error_code error;
  fs::remove(options.picture, error);
  // Three-digit names are tried whatever finalFrame is. The set drops a repeated width: finalFrame
  // 200 gives only 3, finalFrame 1000 gives 3 and 4.
  std::set<int> widths = {3};
  if (options.finalFrame > 0) widths.insert(digitsOf(options.finalFrame));
  // Frames of an earlier, longer animation go as well.
  for (const int digits : widths)
    for (int frame = 1;; ++frame)
      if (!fs::remove(framePicture(options.picture, frame, digits), error) &&
          frame > options.finalFrame)
        break;
}

// A picture counts only when its header can be read and its size is exactly that of "+w" and "+h";
// each refusal is traced with its reason.
bool pictureMade(const std::string& path, const RenderOptions& options) {
  int width = 0, height = 0;
  if (!ppmSize(path, width, height)) {
    ctrace(1, _gtprintf("povray_main: kein Bild %s", path.c_str()));
    return false;
  }
  if (width == options.width && height == options.height) return true;
  ctrace(1, _gtprintf("povray_main: %s hat %d x %d statt %d x %d", path.c_str(), width, height,
                      options.width, options.height));
  return false;
}

bool picturesMade(const RenderOptions& options) {
  if (options.finalFrame <= 0) return pictureMade(options.picture, options);
  // All frames share the width of the last number: with finalFrame 200 frame 7 is sought as 007,
  // with finalFrame 20 as 07.
  const int digits = digitsOf(options.finalFrame);
  for (int frame = 1; frame <= options.finalFrame; ++frame)
    if (!pictureMade(framePicture(options.picture, frame, digits), options)) return false;
  return true;
}

// --- The frame -------------------------------------------------------------------

// Width and height from the PNG's header; false when it is no PNG.
bool pngSize(const std::string& path, int& width, int& height) {
  // 24 bytes reach just far enough: 8 of signature, 4 of chunk length, "IHDR" at 12, width at 16
  // and height at 20.
  unsigned char header[24];
  const PlainStream file = qm_OpenStream(path.c_str(), "rb");
  if (!file) return false;
  const bool read = std::fread(header, 1, sizeof header, file.get()) == sizeof header;
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!read || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
    return false;
  // PNG stores numbers with the highest byte first: 00 00 02 80 gives 640. A value with its top
  // bit set comes out negative and is refused by the final test.
  const auto big = [&](int at) {
    return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
                            header[at + 3]);
  };
  width = big(16);
  height = big(20);
  return width > 0 && height > 0;
}

// A material without a record keeps the grey 0.7 set here; the ambient share comes from the scene
// model in either case.
FrameTexture textureOf(const std::string& material) {
  FrameTexture texture;
  texture.finish.diffuse = 0.6F;
  for (float& a : texture.finish.ambient) a = modell.ambient;
  FramePigment& pigment = texture.pigment;
  pigment.red = pigment.green = pigment.blue = 0.7F;
  const TextureRecord* record = _qmCad_GetTexture(material.c_str());
  if (record == nullptr) return texture;
  pigment.red = record->red;
  pigment.green = record->green;
  pigment.blue = record->blue;
  pigment.filter = record->transparency;
  // The image's size is needed as well as its name, so a record of kind 2 whose PNG cannot be read
  // stays a plain pigment in the record's colour.
  if (record->kind == 2) {
    const std::string file = std::string(record->directory) + "/" + record->name + ".png";
    if (pngSize(file, pigment.imageWidth, pigment.imageHeight)) {
      pigment.kind = kPigmentImageMap;
      pigment.imageFile = file;
    }
  }
  return texture;
}

// Triangles come from the scene writer's memory, not from the scene file the options name, so the
// scene just rendered must be the last one written.
void buildFrame() {
  renderFrameClear();
  std::map<std::string, const FrameTexture*> textures;
  FrameObject* last = nullptr;
  for (const SceneTriangle& triangle : sceneWrittenTriangles()) {
    // A reference into the map: a new material starts as null, is built once and is then shared by
    // all triangles of that name. The objects keep these addresses, so textureStore must not move
    // its elements as it grows.
    const FrameTexture*& texture = textures[triangle.material];
    if (texture == nullptr) texture = &Frame.textureStore.emplace_back(textureOf(triangle.material));
    FrameObject& object = Frame.objectStore.emplace_back();
    object.texture = texture;
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        object.corner[i][k] = triangle.corner[i][k];
        object.normal[i][k] = triangle.normal[i][k];
      }
    (last != nullptr ? last->next : Frame.objects) = &object;
    // Keeping the tail links the list in the order the triangles were written.
    last = &object;
  }
}

int render(const char* optionFile) {
  const RenderOptions options = readOptions(optionFile);
  // Cleared before any early return, so no failure leaves the previous run's triangles behind.
  renderFrameClear();
  if (options.picture.empty()) {
    ctrace(1, "povray_main: kein Bild in der Optionsdatei");
    return 1;
  }
  // The check above guards this call too, as the names to delete are built from the picture's
  // name.
  removePictures(options);
  const std::string work = fs::path(options.picture).parent_path().string();
  std::vector<std::string> readFolders;
  for (const std::string& folder : options.libraries)
    if (!folder.empty()) readFolders.push_back(folder);
  const std::string sceneFolder = fs::path(options.scene).parent_path().string();
  if (!sceneFolder.empty()) readFolders.push_back(sceneFolder);
  // Later switches win: the log replaces the option file's "-GA". It is
  // named relative to the work folder: povray takes a stream file only
  // beside the picture.
  const int status = qm_RunPovray({optionFile, "+GApovray.log"}, readFolders, work);
  if (status != 0) {
    ctrace(1, _gtprintf("povray_main: povray endete mit %d", status));
    return status;
  }
  // A status of 0 is not enough: a missing picture or one of another size also makes the run fail,
  // with 1.
  if (!picturesMade(options)) return 1;
  buildFrame();
  return 0;
}

// --- Materials of the include files ----------------------------------------------

// The file an include line names, when it lies inside one of the folders.
std::string resolveInclude(const std::string& name, const std::vector<std::string>& folders) {
  std::error_code error;
  for (const std::string& folder : folders) {
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error) continue;
    // Links and ".." are resolved before the comparison, and an absolute name replaces the root
    // altogether, so the text of the name alone proves nothing about where the file lies.
    const fs::path candidate = fs::weakly_canonical(root / name, error);
    if (error || !fs::is_regular_file(candidate, error)) continue;
    // Compared part by part, not as text: with root /a/inc the file /a/inc2/x.inc differs at
    // "inc2" and is refused, which a plain prefix test would let through.
    const auto [end, rest] =
        std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    if (end == root.end() && rest != candidate.end()) return candidate.string();
  }
  return {};
}

// The cast matters because isalnum is undefined for negative values, which bytes above 127 may be
// in a plain char.
bool isNameByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// The quoted name of an "#include" line, or "".
std::string includedName(std::string_view line) {
  line = skipBlanks(line);
  if (line.rfind("#include", 0) != 0) return {};
  line = skipBlanks(line.substr(8));
  if (line.empty() || line.front() != '"') return {};
  const std::size_t end = line.find('"', 1);
  return end == std::string_view::npos ? std::string() : std::string(line.substr(1, end - 1));
}

// "#declare NAME =" with what follows the "=", or false.
bool declaration(std::string_view line, std::string& name, std::string_view& rest) {
  line = skipBlanks(line);
  if (line.rfind("#declare", 0) != 0) return false;
  line = skipBlanks(line.substr(8));
  std::size_t n = 0;
  while (n < line.size() && isNameByte(line[n])) ++n;
  if (n == 0) return false;
  name = std::string(line.substr(0, n));
  line = skipBlanks(line.substr(n));
  if (line.empty() || line.front() != '=') return false;
  rest = skipBlanks(line.substr(1));
  return true;
}

bool startsMaterial(std::string_view text) {
  text = skipBlanks(text);
  // The byte after the word decides: "material{" passes, "material_map" does not. The size test
  // comes first so that text[8] exists.
  return text.rfind("material", 0) == 0 && (text.size() == 8 || !isNameByte(text[8]));
}

// The first "rgb <r, g, b>" of the text; false when there is none.
bool firstRgb(const std::string& text, float colour[3]) {
  // Matches inside longer names, such as "srgb", are skipped, and so are forms like "rgbt <",
  // where "<" does not follow directly or after blanks. A broken vector does not end the search.
  for (std::size_t at = text.find("rgb"); at != std::string::npos; at = text.find("rgb", at + 3)) {
    if (at > 0 && isNameByte(text[at - 1])) continue;
    const char* p = text.c_str() + at + 3;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (*p != '<') continue;
    ++p;
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
      char* end = nullptr;
      // strtof stops at the first byte that is no number; when it has read nothing, end equals p
      // and the vector is given up, possibly with some components already overwritten.
      colour[k] = std::strtof(p, &end);
      ok = end != p;
      p = end;
      while (*p == ' ' || *p == '\t') ++p;
      if (k < 2) ok = ok && *p++ == ',';
    }
    if (ok) return true;
  }
  return false;
}

// The declaration's text from the "material" on to its closing brace (or
// as far as it reaches).
std::string declarationText(const std::vector<std::string>& lines, std::size_t first,
                            std::string_view start) {
  std::string text;
  int depth = 0;
  // Until a first "{" has been seen no "}" can end the text, so the brace may stand on a line
  // after "material".
  bool opened = false;
  std::string_view part = start;
  // The reach is tested only between lines, so the line that crosses it is still taken whole.
  for (std::size_t i = first; i < lines.size() && text.size() < kDeclarationReach;) {
    for (const char c : part) {
      text += c;
      if (c == '{') {
        ++depth;
        opened = true;
      } else if (c == '}' && --depth <= 0 && opened) {
        return text;
      }
    }
    text += '\n';
    if (++i < lines.size()) part = lines[i];
  }
  return text;
}

// The first record of a name stays: one already in the table, or from an earlier declaration, is
// never replaced. A full or absent table drops the material silently.
void registerMaterial(const std::string& name, const float colour[3]) {
  if (texture_data == nullptr || max_texture_data >= kMaxTextureRecords) return;
  if (_qmCad_GetTexture(name.c_str()) != nullptr) return;
  // calloc leaves every field not set below at zero; the table keeps the pointer, so the record
  // must not be freed here.
  auto* record = static_cast<TextureRecord*>(std::calloc(1, sizeof(TextureRecord)));
  if (record == nullptr) return;
  qm_field::fillTerminated(record->name, name);
  record->kind = 1;
  record->red = record->ambientRed = record->specularRed = colour[0];
  record->green = record->ambientGreen = record->specularGreen = colour[1];
  record->blue = record->ambientBlue = record->specularBlue = colour[2];
  record->refraction = 1;
  texture_data[max_texture_data++] = record;
}

void readMaterials(const std::string& path, const std::vector<std::string>& folders,
                   std::set<std::string>& seen) {
  // Marked before reading, so files that include each other end the recursion instead of repeating
  // it.
  if (!seen.insert(path).second) return;
  std::vector<std::string> lines;
  {
    // The block closes the file before any recursion, so nested includes do not hold a chain of
    // open files. The lines stay unchanged afterwards, which keeps the views into them valid.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string include = includedName(lines[i]);
    if (!include.empty()) {
      const std::string file = resolveInclude(include, folders);
      // Included files are read at the place of their include line, so their materials come before
      // later declarations of the same name here and win over them.
      if (!file.empty()) readMaterials(file, folders, seen);
      continue;
    }
    std::string name;
    std::string_view rest;
    if (!declaration(lines[i], name, rest)) continue;
    std::size_t start = i;
    // The "material" may stand on the line after "#declare NAME ="; just one line is looked ahead.
    if (skipBlanks(rest).empty() && i + 1 < lines.size()) {
      start = i + 1;
      rest = lines[start];
    }
    if (!startsMaterial(rest)) continue;
    float colour[3] = {0.7F, 0.7F, 0.7F};
    // The grey is set again because a failed search can leave components of a broken vector in
    // `colour`.
    if (!firstRgb(declarationText(lines, start, rest), colour)) colour[0] = colour[1] = colour[2] = 0.7F;
    registerMaterial(name, colour);
  }
}

int parse(const char* optionFile) {
  const RenderOptions options = readOptions(optionFile);
  std::set<std::string> seen;
  std::error_code error;
  // Only a missing scene fails; a scene without materials still gives 0. Includes are sought in
  // the "+l" folders alone.
  if (options.scene.empty() || !fs::is_regular_file(options.scene, error)) return 1;
  readMaterials(options.scene, options.libraries, seen);
  return 0;
}

}  // namespace

void renderFrameClear() {
  // The list head goes first, since it points into the store emptied next; textures go last
  // because the objects point to them.
  Frame.objects = nullptr;
  Frame.objectStore.clear();
  Frame.textureStore.clear();
}

// argv[1] is the option file's path. 0 means success; bad arguments and other modes give 1, and a
// render can also return povray's own status.
int povray_main(int argc, char** argv, int mode) {
  if (argc < 2 || argv == nullptr || argv[1] == nullptr) return 1;
  if (mode == kRenderMode) return render(argv[1]);
  if (mode == kParseMode) return parse(argv[1]);
  return 1;
}
