// The MGF family of the scene writers: emitting squares for the lights
// (four around the model when the scene has none), one material per
// material of the scene with its colour as CIE chromaticity, and per group
// its named vertices and faces. Also the colour conversions between RGB and
// CIE XYZ.
#include "scene_writers.h"

#include "export_text.h"

#include "render_scene.h"
#include "render_textures.h"

#include "qm_dates.h"
#include "qm_probes.h"
#include "qm_system.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Shared by all squares of a scene: emittingSquare takes a number and moves it on, and
// _writeMGF_Header sets it back to 1, so the names light1, light2 and so on stay distinct within
// one output.
int lightCounter = 1;

// Rows give X, Y and Z. Each row adds up to about 1, so white (1, 1, 1) maps to about (1, 1, 1)
// and its chromaticity comes out as 1/3, 1/3.
constexpr float kRgbToXyz[3][3] = {
    {0.5141446F, 0.3238845F, 0.1619709F},
    {0.2651058F, 0.6701058F, 0.06478836F},
    {0.024100529F, 0.122852735F, 0.8530467F},
};
// The inverse of kRgbToXyz; the two must be changed together or a colour no longer survives the
// way there and back. The negative factors mean that some XYZ values give negative RGB parts,
// which cie_rgb cuts off.
constexpr float kXyzToRgb[3][3] = {
    {2.5653129F, -1.1668496F, -0.39846322F},
    {-1.0221082F, 1.9782866F, 0.043821555F},
    {0.074724376F, -0.25193956F, 1.1772152F},
};

void multiply(const float (&m)[3][3], const float* in, float* out) {
  // Collected in a local array first, so that in and out may be the same array; writing straight
  // to out would overwrite inputs the later rows still need.
  float result[3];
  for (int row = 0; row < 3; ++row)
    result[row] = m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2];
  std::copy(result, result + 3, out);
}

void divideBySum(float* rgb) {
  const float sum = rgb[0] + rgb[1] + rgb[2];
  // Black has the sum 0 and stays as it is instead of being divided by zero. (2, 1, 1) becomes
  // (0.5, 0.25, 0.25).
  if (sum > 0)
    for (int i = 0; i < 3; ++i) rgb[i] /= sum;
}

// A square of 0.2 x 0.2 at model point (x, y, z) that emits white light.
void emittingSquare(std::FILE* out, float x, float y, float z) {
  std::fprintf(out, "o light%d\n", lightCounter++);
  std::fprintf(out, "m licht =\n\tc\n\tcxy %f %f\n\ted %f\n", 0.33, 0.33, 1.0);
  // The corners run counter-clockwise seen from +z, and the face below lists them backwards as l4
  // to l1. By the right-hand rule its normal therefore points to -z, so the square faces down;
  // reversing either order turns it over.
  const float corners[4][2] = {{-0.1F, -0.1F}, {0.1F, -0.1F}, {0.1F, 0.1F}, {-0.1F, 0.1F}};
  for (int i = 0; i < 4; ++i)
    std::fprintf(out, "\tv l%d = \n\t\tp %g %g %g\n", i + 1, x + corners[i][0], y + corners[i][1],
                 z);
  std::fputs("\t# Polygonal face using defined vertices\n\tf l4 l3 l2 l1\no\n", out);
}

}  // namespace

void rgb_cie(const float* rgb, float* xyz) { multiply(kRgbToXyz, rgb, xyz); }

void cie_rgb(const float* xyz, float* rgb) {
  multiply(kXyzToRgb, xyz, rgb);
  // Colours outside the RGB range get negative parts, for example XYZ (0, 1, 0) gives red -1.17,
  // which becomes 0. There is no upper limit here, so results may exceed 1.
  for (int i = 0; i < 3; ++i) rgb[i] = std::max(rgb[i], 0.0F);
}

void cie2rgb(const float* xyz, float* rgb) {
  cie_rgb(xyz, rgb);
  divideBySum(rgb);
}

// Splits a colour into chromaticity and the Y value as luminance. Pure red (1, 0, 0) gives XYZ
// (0.514, 0.265, 0.024) with the sum 0.803, hence x = 0.64 and y = 0.33. Black has no chromaticity
// and gets the neutral 1/3, 1/3.
void RGBtoMGF(const float* rgb, float* x, float* y, float* luminance) {
  float xyz[3];
  rgb_cie(rgb, xyz);
  *luminance = xyz[1];
  const float sum = xyz[0] + xyz[1] + xyz[2];
  if (sum > 1e-10F) {
    *x = xyz[0] / sum;
    *y = xyz[1] / sum;
  } else {
    *x = *y = 1.0F / 3;
  }
}

// The way back from RGBtoMGF without the brightness: z follows from x + y + z = 1, and the result
// is scaled until its largest part is 1. So 0.64, 0.33 gives nearly (1, 0, 0), and 1/3, 1/3 gives
// about (1, 1, 1), whatever the original luminance was.
void CIExyToColor(float x, float y, float* rgb) {
  const float xyz[3] = {x, y, 1 - x - y};
  cie2rgb(xyz, rgb);
  const float largest = std::max({rgb[0], rgb[1], rgb[2]});
  if (largest > 1e-10F)
    for (int i = 0; i < 3; ++i) rgb[i] /= largest;
  for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(rgb[i], 0.0F, 1.0F);
}

void _writeMGF_Header(std::FILE* out) {
  const char* dashes = "--------------------------------------------------------------";
  std::fprintf(out, "# %s\n", dashes);
  std::fprintf(out, "# talvo->mgf filter %s compiled:%s\n",
               sceneCommentText(getprogrammversion()).c_str(), __DATE__);
  std::fprintf(out, "# %s\n", dashes);
  std::fprintf(out, "# Modell: %s/%s/%s\n#\n", sceneCommentText(talvosys.drawingName).c_str(),
               qm_GetDate(), qm_GetTime(0));
  // Without this a second export in the same run would continue the numbering of the first.
  lightCounter = 1;
}

void _writeMGF_Ambient(std::FILE*) {}
void _writeMGF_CameraPosition(std::FILE*, int) {}

void _writeMGF_Lights(std::FILE* out) {
  // Lights are counted from 1, so entry 0 is not read and entry lightCount must exist. Just name
  // and position are used: colour and kind of the light make no difference to the square.
  for (int i = 1; i <= modell.lightCount; ++i) {
    const RenderLight& light = modell.lights[i];
    std::fprintf(out, "# %s\n# -------------------------------------\n",
                 sceneCommentText(light.name).c_str());
    emittingSquare(out, light.position.x, light.position.y, light.position.z);
  }
  if (modell.lightCount > 0) return;
  std::fputs("# no lights defined, take fallback\n", out);
  std::fprintf(out, "# Modell-Center: %g %g %g\n", modell.centreX, modell.centreZ,
               modell.centreY);
  std::fprintf(out, "# Modell-Size:   %g %g %g\n", modell.sizeX, modell.sizeZ, modell.sizeY);
  // Puts the four squares on the corners of a square as wide as the largest extent, half that
  // extent above the centre. With centre (0, 0, 0) and extent 10 they sit at (-5, -5, 5), (5, -5,
  // 5), (5, 5, 5) and (-5, 5, 5).
  const float h = modell.largestExtent / 2;
  const float z = modell.centreZ + h;
  const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& s : signs)
    emittingSquare(out, modell.centreX + s[0] * h, modell.centreY + s[1] * h, z);
}

void _writeMGF_LightBulbModel(std::FILE*, const char*) {}

void _writeMGF_TextureDefinitions(std::FILE* out) {
  std::fprintf(out, "\nm %s = \n\tsides 2\n\tcxy %g %g\n\trd %g\n\ttd %g\n\n", "White_F2", 0.333,
               0.333, 0.7, 0.7);
  for (int i = 1; i <= modell.materialCount; ++i) {
    const MaterialEntry& entry = modell.materials[i];
    const TextureRecord* texture = _qmCad_GetTexture(entry.name);
    // A material without a record still gets a definition, a neutral grey, so that a group naming
    // it finds it.
    float cx = 0.333F, cy = 0.333F, reflectance = 0.5F;
    // Without a record: no emittance or specular part, opaque, index 1.
    float emittance = 0, specular = 0, transparency = 0, refraction = 1;
    if (texture != nullptr) {
      const float rgb[3] = {texture->red, texture->green, texture->blue};
      float luminance = 0;
      RGBtoMGF(rgb, &cx, &cy, &luminance);
      // The luminance from RGBtoMGF is not used; the reflectance is the plain mean of the parts,
      // so (0.9, 0.6, 0.3) gives 0.6.
      reflectance = (rgb[0] + rgb[1] + rgb[2]) / 3;
      emittance = (texture->ambientRed + texture->ambientGreen + texture->ambientBlue) * 0.333F;
      specular = texture->specularReflectance;
      transparency = texture->transparency;
      refraction = texture->refraction;
    }
    std::fprintf(out, "\nm %s = \n", sceneSafeName(entry.name).c_str());
    std::fputs("\t# two-sided material\n\tsides 2\n\t# Farbe (Pigment)\n", out);
    std::fprintf(out, "\tcxy %g %g\n", cx, cy);
    std::fprintf(out, "\t# set diffuse reflectance\n\trd %g\n", reflectance);
    std::fprintf(out, "\t# set diffuse transmitrance\n\ttd %g\n", reflectance);
    // The # inside the text turns the value into an MGF comment, as with rs below: emittance and
    // specular share can be read in the file but do not affect the rendering.
    std::fprintf(out, "\t# set diffuse emittance (ambientes eigenleuchten)\n\t# ed %g\n",
                 emittance);
    std::fprintf(out, "\t# set specular reflectance\n\t# rs %g %g\n", specular, 1 - specular);
    std::fprintf(out, "\t# transparenz\n\tts %g %g\n", transparency, 1 - transparency);
    std::fprintf(out, "\t# set index of refraction\n\tir %g %g\n\n", refraction, 1 - refraction);
  }
}

void _writeMGF_AthmosphereDefinitions(std::FILE*) {}
void _writeMGF_WorldSzene(std::FILE*) {}

// Opens the object that _writeMGF_EndUnion closes with a bare "o". The material name goes through
// sceneSafeName just as in _writeMGF_TextureDefinitions, otherwise the reference would not match
// the definition.
void _writeMGF_BeginUnion(std::FILE* out, int group, const char* material) {
  std::fprintf(out, "# \n# union begin\n# -----------\no group%d\n\tm %s\n", group,
               sceneSafeName(material).c_str());
}

void _writeMGF_BeginSetPoint(std::FILE*) {}

void _writeMGF_SetPoint(std::FILE* out, const float* point, const float* normal, int group,
                        int index) {
  // The vertex name joins group and index, so equal indices in two groups do not collide. Second
  // and third component are swapped, for the normal too: (1, 2, 3) is written as 1 3 2.
  ExportText text(out);
  text.text("\tv p").whole(group).text('_').whole(index).text(" = \n\t\tp ");
  text.general(point[0]).text(' ').general(point[2]).text(' ').general(point[1]);
  text.text("\n\t\tn ").general(normal[0]).text(' ').general(normal[2]).text(' ');
  text.general(normal[1]).text('\n');
}

void _writeMGF_EndSetPoint(std::FILE*) {}

void _writeMGF_Triangle(std::FILE* out, int group, int a, int b, int c, const char*,
                        const char*) {
  ExportText text(out);
  text.text("\tf");
  // Builds the same names as _writeMGF_SetPoint, so the three vertices must have been written
  // before with this group number. Group 2 with corners 1, 2, 3 gives "f p2_1 p2_2 p2_3"; their
  // order sets the facing.
  for (const int corner : {a, b, c}) text.text(" p").whole(group).text('_').whole(corner);
  text.text('\n');
}

void _writeMGF_EndUnion(std::FILE* out) {
  std::fputs("o\n# \n# union end\n# ---------\n\n", out);
}

void _writeMGF_Footer(std::FILE*) {}
