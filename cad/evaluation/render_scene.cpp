// The render scene record `modell`: its reset, the setters and mood presets
// the visualisation dialog calls, the exchange tables, and the small model
// interface (load, view, scale, close a drawing, ask its size).
#include "render_scene.h"

#include "cut_tables.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "record_io.h"
#include "render_textures.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "view_geometry.h"

#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_attrib.h"
#include "qm_frame.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Holds the one scene record that the setters fill and the lookups read, together with a thin
// layer for loading, viewing and measuring a drawing. The record is set to its defaults during
// static initialisation and again by each qmCad_LoadModel, so scene settings belong after the
// load. Lights, exchanges and materials are tables counted from 1 with slot 0 unused, and a full
// table takes no more entries. The mood presets place their lights relative to the camera, so the
// camera has to be set before them.
RenderSceneRecord modell;

namespace {

// The scene starts at its defaults when the kernel is loaded.
[[maybe_unused]] const bool sceneAtDefaults = (__qmCad_SetParms2Default(), true);

// While this is non-zero, loading a model or changing its view redraws the drawing area.
std::uint8_t displayModel = 0;
// Set by a successful load and cleared by qmCad_CloseModel. A failed load does not clear it, and
// qmCad_ViewModel does nothing while it is 0.
std::uint8_t modelLoaded = 0;

// Scales each channel from 0..255 to 0..1 with two decimals, so 140, 140, 200 becomes "rgb<0.55,
// 0.55, 0.78>".
std::string colourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  char text[128];
  std::snprintf(text, sizeof text, "rgb<%.2f, %.2f, %.2f>", red / 255.0, green / 255.0,
                blue / 255.0);
  return text;
}

// A mood preset's light: no bulb, aimed at the origin, placed relative to
// the camera point.
void appendPresetLight(const char* name, std::uint8_t kind, std::uint8_t red,
                       std::uint8_t green, std::uint8_t blue, float dx, float dz) {
  // The position is computed once, from the camera as it stands now; moving the camera later
  // leaves the light where it is. With the camera at (1, 2, 3), offsets 20 and 50 give (21, 2,
  // 53).
  const ScenePoint& c = modell.camera;
  qmCad_SetRenderLight(name, kind, 0, red, green, blue, c.x + dx, c.y, c.z + dz, 0, 0, 0);
}

// Stores directory, name and value together, and only if the image exists with ".png" added;
// otherwise it returns 0 and the former image stays. The name is stored without the extension, so
// `image` must come without it.
int setImage(char (&directoryField)[1280], char (&nameField)[1280], float& value,
             const char* directory, const char* image, float newValue) {
  const std::string path =
      std::string(qm_field::orEmpty(directory)) + "/" + qm_field::orEmpty(image) + ".png";
  if (exist_short(path.c_str()) == 0) return 0;
  qm_field::fillTerminated(directoryField, qm_field::orEmpty(directory));
  qm_field::fillTerminated(nameField, qm_field::orEmpty(image));
  value = newValue;
  return 1;
}

}  // namespace

void __qmCad_SetParms2Default() {
  // Replaces the whole record, which also empties the light, exchange and material tables and
  // forgets the camera; the lines below set those defaults that differ from the record's own.
  modell = RenderSceneRecord{};
  modell.skyScale = 1000;
  modell.viewNumber = 1;
  modell.width = 640;
  modell.height = 480;
  modell.quality = 2;
  modell.fogDistance = 1000;
  qm_field::fillTerminated(modell.fogColour, "White");
  modell.ambient = 0.2F;
  for (RenderLight& light : modell.lights) light.kind = 1;
  modell.scaleFlag = 1;
  modell.scaleX = modell.scaleY = modell.scaleZ = 1;
  for (MaterialEntry& material : modell.materials) material.kind = MATERIAL_IMAGE;
}

void qmCad_PlaceCameraPosition(float x, float y, float z) {
  modell.camera = {x, y, z};
  modell.cameraPlaced = 1;
}

void qmCad_PlaceLookToPosition(float x, float y, float z) {
  modell.lookAt = {x, y, z};
  // Either point marks the camera as placed, so setting just one of them leaves the other at its
  // present value.
  modell.cameraPlaced = 1;
}

void qmCad_PlaceBlurPosition(float x, float y, float z) {
  modell.focalPoint = {x, y, z};
  // Giving a focal point also turns the blur on; in these functions it goes off again through the
  // reset to defaults.
  modell.focalBlur = 1;
}

void qmCad_SetWideLense(std::uint8_t flag) { modell.wideLens = flag; }
void qmCad_SetCameraLight(std::uint8_t flag) { modell.cameraLight = flag; }
void qmCad_SetViewOrtho(std::uint8_t flag) { modell.orthographic = flag; }

void qmCad_SetRenderResolution(std::int32_t width, std::int32_t height) {
  modell.width = width;
  modell.height = height;
}

void qmCad_SetNight(std::uint8_t flag) {
  modell.night = flag;
  // Night ends daylight, but switching night off does not bring daylight back.
  if (flag != 0) modell.daylight = 0;
}

void qmCad_SetRenderAmbient(float value) { modell.ambient = value; }

void qmCad_SetRenderFog(float value, float distance, const char* colour) {
  modell.fogValue = value;
  modell.fogDistance = distance;
  qm_field::fillTerminated(modell.fogColour, qm_field::orEmpty(colour));
}

void qmCad_SetRenderLight(const char* name, std::uint8_t kind, std::uint8_t visibleBulb,
                          std::uint8_t red, std::uint8_t green, std::uint8_t blue, float x,
                          float y, float z, float targetX, float targetY, float targetZ) {
  // Slot 0 stays free, so a table of 10 slots would hold 9 lights, at 1 to 9. A further light is
  // dropped without notice, as there is no return value.
  if (modell.lightCount + 1 >= kSceneLightSlots) return;
  RenderLight& light = modell.lights[++modell.lightCount];
  qm_field::fillTerminated(light.name, qm_field::orEmpty(name));
  light.kind = kind;
  light.visibleBulb = visibleBulb;
  light.red = red;
  light.green = green;
  light.blue = blue;
  qm_field::fillTerminated(light.colour, colourText(red, green, blue));
  light.position = {x, y, z};
  light.target = {targetX, targetY, targetZ};
}

int qmCad_SetRenderGround(const char* directory, const char* image, float height) {
  return setImage(modell.groundDirectory, modell.groundName, modell.groundHeight, directory,
                  image, height);
}

int qmCad_SetRenderBackground(const char* directory, const char* image, float scale) {
  return setImage(modell.skyDirectory, modell.skyName, modell.skyScale, directory, image, scale);
}

void qmCad_SetRenderSunLight(std::uint8_t flag) {
  // Each call with the flag set appends another light and uses up a slot; clearing the flag
  // removes none.
  if (flag != 0) appendPresetLight("zenit_light sun", 1, 255, 255, 255, 20, 50);
  // Follows the flag both ways, whereas the rainy day and evening presets set daylight and never
  // clear it.
  modell.daylight = flag;
}

void qmCad_SetRenderRainyDay(std::uint8_t flag) {
  if (flag != 0) {
    appendPresetLight("zenit_light rainy day", 3, 128, 128, 128, 20, 50);
    modell.daylight = 1;
  }
  modell.rainyDay = flag;
}

void qmCad_SetRenderEvening(std::uint8_t flag) {
  if (flag != 0) {
    // Evening takes two slots: a bluish light at the offsets the other presets use, and a red one
    // on the opposite side in x and lower, at -50 and 20.
    appendPresetLight("zenit_light bluepart", 1, 140, 140, 200, 20, 50);
    appendPresetLight("zenit_light redpart", 1, 140, 0, 0, -50, 20);
    modell.daylight = 1;
  }
  modell.evening = flag;
}

int qmCad_ExchangeTexture(const char* oldName, const char* newName) {
  // Returns 0 when the table is full. Duplicates are not checked, and because the lookup runs
  // upwards from 1, the earliest entry for a name wins.
  if (modell.textureExchangeCount + 1 >= kSceneExchangeSlots) return 0;
  TextureExchangeEntry& entry = modell.textureExchanges[++modell.textureExchangeCount];
  qm_field::fillTerminated(entry.oldName, qm_field::orEmpty(oldName));
  qm_field::fillTerminated(entry.newName, qm_field::orEmpty(newName));
  return 1;
}

int qmCad_ExchangeElement(const char* oldDirectory, const char* oldName,
                          const char* newDirectory, const char* newName) {
  if (modell.elementExchangeCount + 1 >= kSceneExchangeSlots) return 0;
  ElementExchangeEntry& entry = modell.elementExchanges[++modell.elementExchangeCount];
  qm_field::fillTerminated(entry.oldDirectory, qm_field::orEmpty(oldDirectory));
  qm_field::fillTerminated(entry.oldName, qm_field::orEmpty(oldName));
  qm_field::fillTerminated(entry.newDirectory, qm_field::orEmpty(newDirectory));
  qm_field::fillTerminated(entry.newName, qm_field::orEmpty(newName));
  return 1;
}

// Replaces directory and name in place when both match an entry exactly, and returns 1. Both
// buffers must hold QM_ATTRIBUTE_SIZE bytes, as the new text may be longer than the old. The
// search stops at the first match, so with A to B and B to C in the table, A becomes B and not C.
int __qmCad_ProofOnChangingElement(char* path, char* file) {
  for (int i = 1; i <= modell.elementExchangeCount; ++i) {
    const ElementExchangeEntry& entry = modell.elementExchanges[i];
    if (std::strcmp(entry.oldDirectory, path) != 0 || std::strcmp(entry.oldName, file) != 0)
      continue;
    qm_field::fillTerminated(path, QM_ATTRIBUTE_SIZE, entry.newDirectory);
    qm_field::fillTerminated(file, QM_ATTRIBUTE_SIZE, entry.newName);
    return 1;
  }
  return 0;
}

// Returns either the caller's own pointer or one into `modell`; the latter shows changed text once
// the scene is reset or the entry is refilled.
const char* sceneExchangedTexture(const char* name) {
  for (int i = 1; i <= modell.textureExchangeCount; ++i)
    if (std::strcmp(modell.textureExchanges[i].oldName, name) == 0)
      return modell.textureExchanges[i].newName;
  return name;
}

// Adds a name once, and the first kind given for it stays. The comparison covers as many
// characters as the field can store, so long names that differ beyond that count as the same
// material.
void sceneAddMaterial(const char* name, std::uint8_t kind) {
  for (int i = 1; i <= modell.materialCount; ++i)
    if (std::strncmp(modell.materials[i].name, name, sizeof modell.materials[i].name - 1) == 0)
      return;
  if (modell.materialCount + 1 >= kSceneMaterialSlots) return;
  MaterialEntry& entry = modell.materials[++modell.materialCount];
  entry.kind = kind;
  qm_field::fillTerminated(entry.name, name);
}

// --- Model interface -----------------------------------------------------------

int qmCad_LoadModel(const char* directory, const char* name) {
  // Comes before the load, so settings made for an earlier model do not carry over.
  __qmCad_SetParms2Default();
  const int loaded = qmCad_LoadFile(nullptr, directory, name, 0, 0, 0);
  // Directory and name are recorded even when the load failed; the return value tells the
  // difference.
  qm_field::fillTerminated(modell.modelDirectory, qm_field::orEmpty(directory));
  qm_field::fillTerminated(modell.modelName, qm_field::orEmpty(name));
  layersetall(1);
  if (loaded != 0) modelLoaded = 1;
  if (displayModel != 0) qmCAD_DisplayDrawing(qmWidget_DrawingArea, 1);
  return loaded;
}

// View 8 is the free view and takes `turn` and `tilt`; for other numbers both are ignored.
void qmCad_ViewModel(std::int32_t view, float turn, float tilt) {
  if (modelLoaded == 0) return;
  WindowRecord& window = fenster[zeichnung.currentWindow];
  if (view == 8) {
    window.turn = turn;
    window.tilt = tilt;
    window.viewNumber = 8;
    window.zoomDepth = 0;
    objektmatrix(tilt, 0, turn);
    getnewskalierung(1);
  } else {
    _ViewModel(static_cast<short>(view), 0);
  }
  // Read back from the window and not from the arguments, so the scene also gets the angles of a
  // view chosen by number.
  modell.viewNumber = window.viewNumber;
  modell.tilt = window.tilt;
  modell.turn = window.turn;
  if (displayModel != 0) qmCAD_DisplayDrawing(qmWidget_DrawingArea, 1);
}

// The factors are stored in any case; the result is 1 if at least one axis of `slim` is active and
// 0 if none is.
int qmCad_ScaleModel(int flag, float x, float y, float z) {
  modell.scaleFlag = flag;
  modell.scaleX = x;
  modell.scaleY = y;
  modell.scaleZ = z;
  check4scalelines();
  slim.x.width = x;
  slim.y.width = y;
  slim.z.width = z;
  return slim.x.active != 0 || slim.y.active != 0 || slim.z.active != 0 ? 1 : 0;
}

void qmCad_CloseModel() {
  closecadfile();
  closescreenfile();
  // From here qmCad_ViewModel has no effect until the next successful load; the scene record
  // itself is kept.
  modelLoaded = 0;
}

void qmCad_DisplayModelEnable(std::uint8_t flag) { displayModel = flag; }

// Takes the size from the extents in the index header, without walking the entities. An axis from
// -2 to 6 gives centre 2 and size 8, and `largest` is the greatest of the three sizes.
int qmCad_GetModelSize(float* centreX, float* centreY, float* centreZ, float* sizeX,
                       float* sizeY, float* sizeZ, float* largest) {
  float* outputs[] = {centreX, centreY, centreZ, sizeX, sizeY, sizeZ, largest};
  // Cleared before anything can fail, so a return of 0 leaves zeros in all seven outputs. None of
  // the pointers may be null.
  for (float* output : outputs) *output = 0;
  IndexHeader header{};
  if (talvosys.indexHandle == nullptr ||
      !record_io::readAt<kIndexHeaderSize>(talvosys.indexHandle, 0, header))
    return 0;
  float* centres[] = {centreX, centreY, centreZ};
  float* sizes[] = {sizeX, sizeY, sizeZ};
  for (int axis = 0; axis < 3; ++axis) {
    *centres[axis] = (header.maximum[axis] + header.minimum[axis]) / 2;
    *sizes[axis] = std::fabs(header.maximum[axis] - header.minimum[axis]);
    *largest = std::max(*largest, *sizes[axis]);
  }
  return 1;
}

bool _genSolidFile(const char* directory, const char* name) {
  talvosys.cutMode = 1;
  // The solid writer takes its options by address, hence these locals; the plane constants are
  // copied so that the originals cannot be changed through the pointers.
  short lines = 0, on = -1, reserved = 0, all = -1, side = kUncutSide;
  double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
  return functionerzeugesolidfile_short(nullptr, directory, name, &lines, &on, &on, &reserved,
                                        &all, &side, &a, &b, &c, &d) == -1;
}

void qmCad_CallRenderpark() {}
