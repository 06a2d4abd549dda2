// The scene writers of the 3D exports: one family of operations per scene
// language (renderer scene, MGF, VRML 1.0), each with the same operation
// names, walked through its table by the scene generation and the mesh
// optimiser; the safe forms of names that reach the scene texts; the
// colour conversions of MGF; the triangles of the last renderer scene.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Scene languages by mode.
enum SceneMode : short {
  SCENE_RENDERER = 0,
  SCENE_MGF = 1,
  SCENE_VRML = 3,
};

// The operations of one family. Points and normals are three floats in the
// renderer's order (x, z, y). An operation the language does not have is
// null; an operation that means nothing in it writes nothing.
struct SceneWriterFamily {
  void (*header)(std::FILE* out, const char* directory);
  void (*ambient)(std::FILE* out);
  void (*cameraPosition)(std::FILE* out, int path);
  void (*lights)(std::FILE* out);
  void (*textureDefinitions)(std::FILE* out);
  void (*athmosphereDefinitions)(std::FILE* out);
  void (*worldSzene)(std::FILE* out);
  void (*beginUnion)(std::FILE* out, int group, const char* material);
  void (*beginSetPoint)(std::FILE* out);
  void (*setPoint)(std::FILE* out, const float* point, const float* normal, int group,
                   int index);
  bool pointNormals;  // setPoint writes the normal: the optimiser computes it
  void (*endSetPoint)(std::FILE* out);
  void (*beginSetObject)(std::FILE* out, const char* material, const char* unused);
  // MGF and VRML: vertex numbers of the group.
  void (*indexedTriangle)(std::FILE* out, int group, int a, int b, int c, const char* material,
                          const char* modifier);
  // Renderer scene: corners, and corners with vertex normals.
  void (*triangle)(std::FILE* out, const float* p1, const float* p2, const float* p3,
                   const char* material, const char* modifier);
  void (*smoothTriangle)(std::FILE* out, const float* p1, const float* n1, const float* p2,
                         const float* n2, const float* p3, const float* n3,
                         const char* material, const char* modifier);
  void (*endSetObject)(std::FILE* out);
  void (*endUnion)(std::FILE* out);
  void (*footer)(std::FILE* out);
};

// The family of a mode; null for other modes.
const SceneWriterFamily* sceneWriterFamily(short mode);
// The head of a scene file: Header (with the output folder), Ambient,
// CameraPosition of path 0, Lights, TextureDefinitions,
// AthmosphereDefinitions and WorldSzene.
void sceneWriteHead(const SceneWriterFamily& family, std::FILE* out, const char* directory);

// The group number of the scene being written: 0 at the start of each
// scene file, one more after each written group.
extern int sceneGroupNumber;

// --- Names in scene texts ------------------------------------------------------

// The renderer identifier of a material of kind 0 or 2: "LUM_" and the name
// with every byte outside [A-Za-z0-9_] made "_", then "_" and 8 hex digits
// of a hash of the name when a byte was changed.
std::string sceneMaterialIdentifier(const char* name);
// The same without "LUM_" (MGF material names).
std::string sceneSafeName(const char* name);
// Scene texts are ASCII (the renderer's default charset, VRML 1.0 "ascii",
// MGF). A comment text: control bytes left out, a character beyond ASCII
// written "\uXXXX" ("\UXXXXXXXX" above U+FFFF).
std::string sceneCommentText(const char* text);
// The inside of a quoted string: control bytes left out, quote and
// backslash escaped with a backslash, a character beyond ASCII "?" (each
// such character reported once).
std::string sceneStringText(const char* text);

// --- Renderer scene --------------------------------------------------------------

void _writeLUM_Header(std::FILE* out);
void _writeLUM_Ambient(std::FILE* out);
void _writeLUM_CameraPosition(std::FILE* out, int path);
void _writeLUM_Lights(std::FILE* out);
void _writeLUM_LightBulbModel(std::FILE* out, const char* name, const char* pigment);
void _writeLUM_TextureDefinitions(std::FILE* out);
void _writeLUM_AthmosphereDefinitions(std::FILE* out);
void _writeLUM_WorldSzene(std::FILE* out);
void _writeLUM_BeginUnion(std::FILE* out);
void _writeLUM_Triangle(std::FILE* out, const float* p1, const float* p2, const float* p3,
                        const char* material, const char* modifier);
void _writeLUM_SmoothTriangle(std::FILE* out, const float* p1, const float* n1,
                              const float* p2, const float* n2, const float* p3,
                              const float* n3, const char* material, const char* modifier);
void _writeLUM_EndUnion(std::FILE* out);
void _writeLUM_Footer(std::FILE* out);

// The 38 lines of the camera path's segment macro; `lookAt` gives those of
// the look-at path.
std::string sceneSplineMacro(bool lookAt);

// One triangle of the renderer scene written last: corners and vertex
// normals in the renderer's order, and its material name. The Header
// empties the list.
struct SceneTriangle {
  float corner[3][3];
  float normal[3][3];
  std::string material;
};
const std::vector<SceneTriangle>& sceneWrittenTriangles();

// --- MGF ---------------------------------------------------------------------------

void _writeMGF_Header(std::FILE* out);
void _writeMGF_Ambient(std::FILE* out);
void _writeMGF_CameraPosition(std::FILE* out, int path);
void _writeMGF_Lights(std::FILE* out);
void _writeMGF_LightBulbModel(std::FILE* out, const char* name);
void _writeMGF_TextureDefinitions(std::FILE* out);
void _writeMGF_AthmosphereDefinitions(std::FILE* out);
void _writeMGF_WorldSzene(std::FILE* out);
void _writeMGF_BeginUnion(std::FILE* out, int group, const char* material);
void _writeMGF_BeginSetPoint(std::FILE* out);
void _writeMGF_SetPoint(std::FILE* out, const float* point, const float* normal, int group,
                        int index);
void _writeMGF_EndSetPoint(std::FILE* out);
void _writeMGF_Triangle(std::FILE* out, int group, int a, int b, int c, const char* material,
                        const char* modifier);
void _writeMGF_EndUnion(std::FILE* out);
void _writeMGF_Footer(std::FILE* out);

// Colour conversions (three floats each) between linear RGB and CIE XYZ
// for the primaries (0.640, 0.330), (0.290, 0.600), (0.150, 0.060) and the
// equal-energy white.
void rgb_cie(const float* rgb, float* xyz);
// Negative components become 0.
void cie_rgb(const float* xyz, float* rgb);
// cie_rgb, then divided by the sum of the components when it is positive.
void cie2rgb(const float* xyz, float* rgb);
// Chromaticity x, y (1/3, 1/3 for black) and luminance Y of an RGB colour.
void RGBtoMGF(const float* rgb, float* x, float* y, float* luminance);
// The RGB colour of a chromaticity, its largest component 1.
void CIExyToColor(float x, float y, float* rgb);

// --- VRML 1.0 ----------------------------------------------------------------------

void _writeVRML_Header(std::FILE* out, const char* directory);
void _writeVRML_Ambient(std::FILE* out);
void _writeVRML_CameraPosition(std::FILE* out, int path);
void _writeVRML_Lights(std::FILE* out);
void _writeVRML_LightBulbModel(std::FILE* out, const char* name);
void _writeVRML_TextureDefinitions(std::FILE* out);
void _writeVRML_AthmosphereDefinitions(std::FILE* out);
void _writeVRML_WorldSzene(std::FILE* out);
void _writeVRML_BeginUnion(std::FILE* out, int group, const char* material);
void _writeVRML_BeginSetPoint(std::FILE* out);
void _writeVRML_SetPoint(std::FILE* out, const float* point, const float* normal, int group,
                         int index);
void _writeVRML_EndSetPoint(std::FILE* out);
void _writeVRML_BeginSetObject(std::FILE* out, const char* material, const char* unused);
void _writeVRML_Triangle(std::FILE* out, int group, int a, int b, int c, const char* material,
                         const char* modifier);
void _writeVRML_EndSetObject(std::FILE* out);
void _writeVRML_EndUnion(std::FILE* out);
void _writeVRML_Footer(std::FILE* out);

// --- Mesh optimiser ----------------------------------------------------------------

// Starts a scene's triangle pass: vertex capacity and the smoothing angle
// in degrees (0 or below: flat triangles).
void opt_init(int vertexCapacity, float smoothingAngle);
// Takes a triangle of the current group (corners in the renderer's order),
// with its modifier text and material name: 0, or -1 when the corners span
// no area.
int opt_add_tri2(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                 float z3, const char* modifier, const char* material);
// Merges equal vertices and orders the collected triangles.
void opt_write_dkb();
// Writes the collected group through the family of `mode`, empties it and
// counts sceneGroupNumber up.
void write_dkb(std::FILE* out, short mode);
// Ends the scene's triangle pass.
void opt_free_memory();
// Triangles and groups of the current collection; the cost before and
// after the bounds optimisation.
int opt_triangle_count();
int opt_group_count();
int opt_vertex_count();
float opt_original_cost();
float opt_final_cost();
