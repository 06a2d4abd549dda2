// The render scene record `modell`: camera, lights, fog, sky, ground,
// picture size, model extent, the material table the scene generation
// fills, the camera path and the exchange tables, with the setters and mood
// presets of the visualisation dialog and the small model interface.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

typedef struct _WidgetRec* Widget;

// A point in model order (x, y, z) unless a field says otherwise.
struct ScenePoint {
  float x, y, z;
};

// One light; slot 0 of the table is never used.
struct RenderLight {
  std::uint8_t visibleBulb;
  std::uint8_t kind;             // 0 spot, 1 point, 3 area
  char name[64];
  char colour[128];              // "rgb<%.2f, %.2f, %.2f>"
  std::uint8_t red, green, blue;
  ScenePoint position;
  ScenePoint target;
};

// One point of the camera path, both in the renderer's order (x, z, y).
struct CameraPathPoint {
  ScenePoint camera;
  ScenePoint lookAt;
};

// Kinds of MaterialEntry.
enum MaterialKind : std::uint8_t {
  MATERIAL_COLOUR = 0,
  MATERIAL_IMAGE = 2,
};

// One material of the scene; entry 0 is never used.
struct MaterialEntry {
  std::uint8_t kind;             // MaterialKind, or the kind of a renderer material
  char name[128];
};

struct TextureExchangeEntry {
  char oldName[256];
  char newName[256];
};

struct ElementExchangeEntry {
  char oldName[256];
  char newName[256];
  char oldDirectory[512];
  char newDirectory[512];
};

struct SceneReservedEntry {
  char first[1280];
  char second[1280];
  std::int32_t value;
};

inline constexpr int kSceneLightSlots = 16;      // lights 1..15
inline constexpr int kSceneMaterialSlots = 128;  // materials 1..127
inline constexpr int kSceneExchangeSlots = 32;   // exchanges 1..31
inline constexpr int kCameraPathPoints = 1024;   // path numbers 0..1023

struct RenderSceneRecord {
  std::int16_t lightCount;
  std::int16_t pathPointCount;
  std::int16_t materialCount;
  std::int16_t elementExchangeCount;
  std::int16_t textureExchangeCount;
  char modelDirectory[1280];
  char modelName[1280];
  // Model extent, from the drawing's index header.
  float sizeX, sizeY, sizeZ, largestExtent;
  float centreX, centreY, centreZ;
  std::uint8_t unusedExtent[4];
  char skyDirectory[1280];
  char skyName[1280];
  float skyScale;
  char groundDirectory[1280];
  char groundName[1280];
  float groundHeight;
  std::int32_t viewNumber;
  float tilt, turn;
  std::int32_t viewReserved;
  std::uint8_t cameraLight, orthographic, cameraPlaced;
  ScenePoint camera;
  ScenePoint lookAt;
  std::uint8_t unused[256];
  std::uint8_t daylight, evening, rainyDay, night;
  std::uint8_t film;             // the dialog's "Film": the camera path is rendered
  std::int32_t width, height, quality;
  float fogValue, fogDistance;
  char fogColour[128];
  float ambient;
  RenderLight lights[kSceneLightSlots];
  SceneReservedEntry reserved[6];
  CameraPathPoint path[kCameraPathPoints];
  std::uint8_t focalBlur;
  ScenePoint focalPoint;
  std::uint8_t wideLens;
  std::int32_t scaleFlag;
  float scaleX, scaleY, scaleZ;
  MaterialEntry materials[kSceneMaterialSlots];
  TextureExchangeEntry textureExchanges[kSceneExchangeSlots];
  std::uint8_t unusedExchange[1024];
  ElementExchangeEntry elementExchanges[kSceneExchangeSlots];
};

// At its defaults when the kernel is loaded.
extern RenderSceneRecord modell;
// Resets the render scene to its defaults.
void __qmCad_SetParms2Default();

// --- Setters of the visualisation dialog ---------------------------------------

// Camera and look-at point set the camera-placed flag, the focal point the
// focal-blur flag.
void qmCad_PlaceCameraPosition(float x, float y, float z);
void qmCad_PlaceLookToPosition(float x, float y, float z);
void qmCad_PlaceBlurPosition(float x, float y, float z);
void qmCad_SetWideLense(std::uint8_t flag);
void qmCad_SetCameraLight(std::uint8_t flag);
void qmCad_SetViewOrtho(std::uint8_t flag);
void qmCad_SetRenderResolution(std::int32_t width, std::int32_t height);
// A non-zero flag also clears the daylight flag.
void qmCad_SetNight(std::uint8_t flag);
void qmCad_SetRenderAmbient(float value);
// The colour text keeps at most 127 characters.
void qmCad_SetRenderFog(float value, float distance, const char* colour);
// Appends a light with the colour text of the three bytes; a full table
// stays as it is.
void qmCad_SetRenderLight(const char* name, std::uint8_t kind, std::uint8_t visibleBulb,
                          std::uint8_t red, std::uint8_t green, std::uint8_t blue, float x,
                          float y, float z, float targetX, float targetY, float targetZ);
// Stores folder, image and height or scale when "<directory>/<image>.png"
// exists: 1; else 0 and nothing changes.
int qmCad_SetRenderGround(const char* directory, const char* image, float height);
int qmCad_SetRenderBackground(const char* directory, const char* image, float scale);
// Mood presets: lights placed relative to the camera point when the flag
// is non-zero, and the daylight, rainy-day and evening flags.
void qmCad_SetRenderSunLight(std::uint8_t flag);
void qmCad_SetRenderRainyDay(std::uint8_t flag);
void qmCad_SetRenderEvening(std::uint8_t flag);
// Append an exchange pair; 1 when stored, 0 when the table is full.
int qmCad_ExchangeTexture(const char* oldName, const char* newName);
int qmCad_ExchangeElement(const char* oldDirectory, const char* oldName,
                          const char* newDirectory, const char* newName);
// The texture name after the texture exchange (the first matching entry),
// or `name` itself.
const char* sceneExchangedTexture(const char* name);
// Adds a material unless one of that name is there; a full table stays.
void sceneAddMaterial(const char* name, std::uint8_t kind);

// --- The texture table's build and the renderer's options ----------------------

// Builds the table: writes the parse scene "tmp.lum" and the renderer's
// option file "tessarin.def" into the temporary folder, lets the renderer
// register its materials when "textur/bitmaps" has subfolders, and appends
// an image record per PNG of those subfolders. 1 when the renderer's parse
// run took place, else 0.
int _qmCad_GetTextureParameter();

// One line of the renderer's option file naming a folder: `format` with the
// folder in its quotes ("+l\"%s\"\n"), which the readers of the file take
// from the line's first to its last quote. An empty folder is left out, and
// so is one with a line end (it would end the line), with a trace line.
void rendererFolderOption(std::FILE* file, const char* format, const std::string& folder);
// The folders below `folder`, depth first, at most 1023.
std::vector<std::string> textureSubfolders(const std::string& folder);

// --- Model interface -----------------------------------------------------------

int qmCad_LoadModel(const char* directory, const char* name);
void qmCad_ViewModel(std::int32_t view, float turn, float tilt);
void qmCad_CloseModel();
void qmCad_DisplayModelEnable(std::uint8_t flag);
// Stores the scale flag and factors in the render scene, arms the scale
// limiter from the drawing's scale fixpoint surface (check4scalelines) and
// sets its stretch widths to x, y and z; 1 when a fixpoint surface armed it.
int qmCad_ScaleModel(int flag, float x, float y, float z);
// Centre, size and largest extent of the current drawing from its index
// header; 1, or 0 with every output 0 when the header cannot be read.
int qmCad_GetModelSize(float* centreX, float* centreY, float* centreZ, float* sizeX,
                       float* sizeY, float* sizeZ, float* largest);
// The drawing's solid set <directory>/<name> for triangulation; true when
// pass 1 made it.
bool _genSolidFile(const char* directory, const char* name);
void qmCad_CallRenderpark();

// The renderer layer over Debian's povray, on the option file argv[1]
// ("tessarin.def"). Mode 0 renders: the picture of "+o" (and an
// animation's frames) is removed first, povray runs in the picture's folder
// with its output in "povray.log" there; 0 only for exit status 0 and
// every picture at the "+w" x "+h" size, then `Frame` (render_frame.h)
// holds the triangles the scene writer kept; otherwise `Frame` is empty.
// Mode 3 runs no program: the "#include" files of the "+i" scene found in
// the "+l" folders (and only there) register their material declarations
// as texture records of kind 1; 0 when the scene was read.
int povray_main(int argc, char** argv, int mode);
