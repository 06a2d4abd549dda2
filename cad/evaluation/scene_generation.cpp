// The scene generation: builds and triangulates the drawing's solid set,
// completes the render scene from the drawing (extent, default camera,
// materials, lamps, camera and focal points, camera path) and writes the
// scene in the renderer's language, MGF or VRML 1.0, material group by
// material group through the mesh optimiser.
#include "derived_views.h"
#include "render_scene.h"
#include "render_textures.h"
#include "scene_writers.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "record_io.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "solid_triangulation.h"
#include "view_geometry.h"

#include "qm_attrib.h"
#include "qm_colour_functions.h"
#include "qm_encodings.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kPlainColour = "White_F2";
// The colour of the plain material, white: "opaque" is the system's own
// name of white, known without the X server's colour names (which do not
// know "White_F2").
constexpr const char* kPlainPigment = "opaque";
constexpr float kSmoothingAngle = 30;
constexpr int kVertexCapacity = 128;

// Lights a generation appended; the next generation takes them away again.
struct GeneratedLights {
  std::int16_t before = -1;  // light count when the last generation began
  std::int16_t after = -1;   // and when it ended
} generatedLights;

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The parsed texture definition of a plane.
struct TextureDefinition {
  char name[1280] = "";
  char directory[1280] = "";
  std::uint8_t placed = 0;
  std::int16_t mapping = 1;
  float scale = 1, scaleA = 1, scaleB = 1;
  float extra[2] = {0, 0};
  float points[9] = {};
  bool valid = false;
};

TextureDefinition parseTexture(const std::string& text) {
  TextureDefinition d;
  float* p = d.points;
  d.valid = gettexturoptions(nullptr, text.c_str(), d.name, d.directory, &d.placed, &d.mapping,
                             &d.scale, &d.scaleA, &d.scaleB, &d.extra[0], &d.extra[1], &p[0],
                             &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8]);
  return d;
}

std::string fillColour() {
  const std::string colour = qm_field::text(plane.fillColorName);
  return colour.empty() ? kPlainColour : colour;
}

// The texture text of the current plane as holetexturfromsolid gives it;
// a plane without one is answered here, `textur` cleared as there.
std::string planeTexture() {
  if (plane.textureReference > 0) return holetexturfromsolid();
  std::memset(textur, 0, sizeof textur);
  return {};
}

// The scene's colour material: a colour record of that name when the
// table has none, and the material of kind 0.
void addColourMaterial(const std::string& name, const std::string& colour) {
  if (_qmCad_GetTexture(name.c_str()) == nullptr)
    _qmCad_AddPigmentToBaseTextures(name.c_str(),
                                    colour == kPlainColour ? kPlainPigment : colour.c_str());
  sceneAddMaterial(name.c_str(), MATERIAL_COLOUR);
}

std::uint8_t wattageGrey(const std::string& text) {
  struct Wattage {
    const char* mark;
    std::uint8_t grey;
  };
  static constexpr Wattage kWattages[] = {
      {"__20W", 90}, {"__60W", 100}, {"__100W", 115}, {"__1000W", 204}};
  for (const Wattage& w : kWattages)
    if (has(text, w.mark)) return w.grey;
  return 255;
}

// Camera, focal point or lamp of a plane whose texture names one; false
// for any other texture.
bool takeScenePoint(const std::string& texture) {
  readsolkante(plane.firstEdge);
  const EdgeRecord& e = kante;
  if (has(texture, "KAMERA_")) {
    qmCad_PlaceCameraPosition(e.x1, e.y1, e.z1);
    qmCad_PlaceLookToPosition(e.x2, e.y2, e.z2);
  } else if (has(texture, "FOKUS_")) {
    qmCad_PlaceBlurPosition(e.x1, e.y1, e.z1);
  } else if (has(texture, "LICHT_")) {
    const std::uint8_t grey = wattageGrey(texture);
    qmCad_SetRenderLight(texture.substr(0, 63).c_str(), has(texture, "_SPOT") ? 0 : 1, 0, grey,
                         grey, grey, e.x1, e.y1, e.z1, e.x2, e.y2, e.z2);
  } else {
    return false;
  }
  return true;
}

void materialOfTexture(const std::string& text, short mode) {
  const TextureDefinition d = parseTexture(text);
  const std::string name = sceneExchangedTexture(d.name);
  if (mode == SCENE_MGF) {
    addColourMaterial(fillColour(), fillColour());
    return;
  }
  if (const TextureRecord* t = _qmCad_GetTexture(name.c_str())) {
    sceneAddMaterial(name.c_str(), static_cast<std::uint8_t>(t->kind));
    return;
  }
  _qmCad_AddPigmentToBaseTextures(name.c_str(), fillColour().c_str());
  sceneAddMaterial(name.c_str(), MATERIAL_COLOUR);
}

// Walks the planes of the open solid set up to the end mark.
template <typename Visit>
void forEachPlane(Visit visit) {
  const std::int32_t count = getmaxsolidplanes();
  for (std::int32_t n = 1; n <= count + 1; ++n) {
    const long position = static_cast<long>(kPlaneFileHeaderSize + (n - 1) * kPlaneRecordSize);
    if (position + static_cast<long>(kPlaneRecordSize) > vdisk_lof(hidden.solidPlanes)) return;
    readplanesolid(&n);
    if (plane.flags == PLANE_END_MARK) return;
    visit();
  }
}

// A plane with the texture and colour of the plane before adds nothing
// again, unless it placed a camera, focal point or lamp.
void materialPass(short mode) {
  std::string lastTexture, lastColour;
  bool added = false;  // the plane before added its material
  forEachPlane([&] {
    std::string texture = planeTexture();
    std::string colour = fillColour();
    if (added && texture == lastTexture && colour == lastColour) return;
    added = texture.empty() || !takeScenePoint(qm_GermanUppercase(texture));
    if (added) {
      if (texture.empty()) addColourMaterial(colour, colour);
      else materialOfTexture(texture, mode);
    }
    lastTexture = std::move(texture);
    lastColour = std::move(colour);
  });
}

// Lines of application type 17 with "cam=<n>" on shown layers: camera
// path point n (0..1023) in the renderer's order; `filled` marks them.
void collectCameraPath(bool (&filled)[kCameraPathPoints]) {
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    if (functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_LINE ||
        cadindex.applicationType != APPLICATION_CAMERA_POINT ||
        zeichnung.layerVisible[cadindex.layer] == 0)
      continue;
    readattribut();
    char value[QM_ATTRIBUTE_SIZE] = "";
    if (qmCAD_GetAtrib1V(attribut, "cam=", value) == 0) continue;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    if (end == value || number < 0 || number >= kCameraPathPoints) continue;
    if (functionreadlinie_short() == 0) continue;
    const ModelPoint& a = workPoint(talvosys.pointRangeStart);
    const ModelPoint& b = workPoint(talvosys.pointRangeStart + 1);
    modell.path[number] = {{a.x, a.z, a.y}, {b.x, b.z, b.y}};
    filled[number] = true;
  }
}

// With the film flag and two or more filled slots: the slots packed from
// 0 and counted; else no path.
void countCameraPath(const bool (&filled)[kCameraPathPoints]) {
  int count = 0;
  for (int i = 0; i < kCameraPathPoints; ++i)
    if (filled[i]) modell.path[count++] = modell.path[i];
  modell.pathPointCount = static_cast<std::int16_t>(modell.film != 0 && count >= 2 ? count : 0);
}

// The placement of a texture on the triangle, as renderer matrix text.
std::string placementModifier(const TextureDefinition& d, const float (&corners)[3][3]) {
  if (d.placed == 0) return "";
  float target[9];
  float sx = 1, sy = 1, sz = 1;
  switch (d.mapping) {
    case 0:
      sx = sy = d.scale * d.scaleA;
      sz = d.scale * d.scaleB;
      [[fallthrough]];
    case 1:
      for (int i = 0; i < 3; ++i) {
        target[3 * i] = d.points[3 * i];
        target[3 * i + 1] = d.points[3 * i + 2];
        target[3 * i + 2] = d.points[3 * i + 1];
      }
      break;
    case 2:
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) target[3 * i + k] = corners[i][k];
      break;
    default:
      return "";
  }
  short level = 0, inverseLevel = 0;
  if (generiereplazierungsmatrix(0, 0, 0, 1, 0, 0, 1, 1, 0, target[0], target[1], target[2],
                                 target[3], target[4], target[5], target[6], target[7], target[8],
                                 sx, sy, sz, 1, &level, &inverseLevel) == 0) {
    ctrace(1, _gtprintf("Die Lage der Textur %s ist undefiniert.", d.name));
    return " ";
  }
  const short saved = talvosys.matrixLevel;
  talvosys.matrixLevel = level;
  float rows[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  for (auto& r : rows) transform(&r[0], &r[1], &r[2]);
  talvosys.matrixLevel = saved;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) rows[i][k] -= rows[3][k];
  char text[256];
  std::snprintf(text, sizeof text,
                " matrix<%.3f,%.3f,%.3f, %.3f,%.3f,%.3f, %.3f,%.3f,%.3f, %.3f,%.3f,%.3f>",
                rows[0][0], rows[0][1], rows[0][2], rows[1][0], rows[1][1], rows[1][2],
                rows[2][0], rows[2][1], rows[2][2], rows[3][0], rows[3][1], rows[3][2]);
  return text;
}

struct TrianglePass {
  std::FILE* out;
  short mode;
  std::string group{};
  int taken = 0;
  // What the last plane's texture text and colour gave: its material, its
  // texture definition, or that it is a camera, focal point or lamp.
  std::string lastTexture{}, lastColour{};
  bool known = false;
  bool scenePoint = false;
  std::string material{};
  std::unique_ptr<TextureDefinition> definition{};

  void flush() {
    if (taken == 0) return;
    opt_write_dkb();
    write_dkb(out, mode);
    taken = 0;
  }

  void describe(const std::string& texture, const std::string& colour) {
    material = colour.empty() ? kPlainColour : colour;
    definition.reset();
    if (!texture.empty()) {
      definition = std::make_unique<TextureDefinition>(parseTexture(texture));
      material = definition->name;
    }
    const std::string marked = qm_GermanUppercase(texture.empty() ? material : texture);
    scenePoint = has(marked, "LICHT_") || has(marked, "KAMERA") || has(marked, "FOKUS");
    material = sceneExchangedTexture(material.c_str());
    lastTexture = texture;
    lastColour = colour;
    known = true;
  }

  void take() {
    if (plane.edgeCount != 3) return;
    const std::string texture = mode == SCENE_MGF ? "" : planeTexture();
    const std::string colour = qm_field::text(plane.fillColorName);
    if (!known || texture != lastTexture || colour != lastColour) describe(texture, colour);
    if (scenePoint) return;
    if (material != group) {
      flush();
      group = material;
    }
    float corners[3][3];
    std::int32_t edge = plane.firstEdge;
    for (auto& c : corners) {
      readsolkante(edge);
      c[0] = functionrunde_sng(kante.x1);
      c[1] = functionrunde_sng(kante.z1);
      c[2] = functionrunde_sng(kante.y1);
      edge = kante.nextEdge;
    }
    const std::string modifier = texture.empty() ? "" : placementModifier(*definition, corners);
    if (opt_add_tri2(corners[0][0], corners[0][1], corners[0][2], corners[1][0], corners[1][1],
                     corners[1][2], corners[2][0], corners[2][1], corners[2][2], modifier.c_str(),
                     material.c_str()) == 0)
      ++taken;
  }
};

bool readExtent() {
  IndexHeader header{};
  if (!record_io::readAt<kIndexHeaderSize>(talvosys.indexHandle, 0, header)) return false;
  float centre[3], size[3], largest = 0;
  for (int axis = 0; axis < 3; ++axis) {
    centre[axis] = (header.minimum[axis] + header.maximum[axis]) / 2;
    size[axis] = std::fabs(header.maximum[axis] - header.minimum[axis]);
    largest = std::max(largest, size[axis]);
  }
  modell.centreX = centre[0];
  modell.centreY = centre[1];
  modell.centreZ = centre[2];
  modell.sizeX = size[0];
  modell.sizeY = size[1];
  modell.sizeZ = size[2];
  modell.largestExtent = largest;
  return true;
}

// A generation starts from the lights of the setters and presets, without
// materials and without camera path.
void startFromTheSetters() {
  if (generatedLights.before >= 0 && modell.lightCount == generatedLights.after)
    modell.lightCount = generatedLights.before;
  generatedLights.before = modell.lightCount;
  modell.materialCount = 0;
  modell.pathPointCount = 0;
  for (CameraPathPoint& p : modell.path) p = CameraPathPoint{};
}

}  // namespace

int _qmCad_GenerateRenderFile(Widget widget, const char* directory, const char* name,
                              const char* extension, short mode) {
  const SceneWriterFamily* family = sceneWriterFamily(mode);
  if (family == nullptr) return 0;
  if (modell.width < 1) __qmCad_SetParms2Default();
  sceneGroupNumber = 0;
  if (talvosys.indexHandle == nullptr || qm_ModelDataEmpty(widget, talvosys.indexHandle) != 0)
    return 0;
  if (!readExtent()) return 0;
  startFromTheSetters();
  if (modell.cameraPlaced == 0) {
    const float e = modell.largestExtent;
    qmCad_PlaceCameraPosition(modell.centreX - e, modell.centreY - e, modell.centreZ + e / 2);
    qmCad_PlaceLookToPosition(modell.centreX, modell.centreY, modell.centreZ);
  }
  const std::string tmp = talvosys.directory[SYSDIR_TMP];
  const std::string drawing = talvosys.drawingName;
  const std::string triangles = drawing + "_tria";
  if (!_genSolidFile(tmp.c_str(), drawing.c_str())) return 0;
  sortsolidtextures(tmp.c_str(), drawing.c_str());
  triangulatesolidfile(widget, tmp.c_str(), drawing.c_str(), tmp.c_str(), triangles.c_str());
  const WaitingCursorScope waiting(widget);

  opensolidfile(tmp.c_str(), triangles.c_str());
  materialPass(mode);
  bool filled[kCameraPathPoints] = {};
  collectCameraPath(filled);
  countCameraPath(filled);

  const std::string path = std::string(directory) + "/" + name + extension;
  std::FILE* out = openoutput(path.c_str(), talvosys.VirtuellerSpeicher_Gross);
  if (out == nullptr) {
    closesolidfile();
    generatedLights.after = modell.lightCount;
    return 0;
  }
  sceneWriteHead(*family, out, directory);
  opt_init(kVertexCapacity, kSmoothingAngle);
  TrianglePass pass{out, mode};
  forEachPlane([&pass] { pass.take(); });
  const bool written = pass.taken > 0;
  pass.flush();
  family->footer(out);
  opt_free_memory();
  vdisk_fclose(out);
  closesolidfile();
  generatedLights.after = modell.lightCount;
  return written ? 1 : 0;
}
