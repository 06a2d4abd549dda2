// The VRML 1.0 family of the scene writers: one top-level separator with
// point lights, the image textures copied into "textures" beside the file,
// and per group a coordinate list and an indexed face set with its
// material.
#include "scene_writers.h"

#include "export_text.h"

#include "../model/replacing_copies.h"

#include "render_scene.h"
#include "render_textures.h"

#include "qm_dates.h"
#include "qm_files.h"
#include "qm_probes.h"
#include "qm_services.h"
#include "qm_system.h"

#include <cstdio>
#include <string>

namespace {

// Set by _writeVRML_Header and read by _writeVRML_TextureDefinitions, so the header must come
// first. A slash is added where it is used.
std::string outputFolder;

// Accepts null, so the result of _qmCad_GetTexture can be passed in unchecked.
bool imageTexture(const TextureRecord* texture) { return texture != nullptr && texture->kind == 2; }

// The image's name inside the "textures" folder.
std::string texturePath(const TextureRecord& texture) {
  // Serves as the file name inside the scene and, behind the output folder, as the target of the
  // copy, so the two agree. "oak" with extension "png" gives textures/oak.png.
  return std::string("textures/") + texture.name + "." + texture.extension;
}

}  // namespace

void _writeVRML_Header(std::FILE* out, const char* directory) {
  outputFolder = directory != nullptr ? directory : "";
  // The #VRML line must be the very first of the file, so nothing may be written to out before.
  // The Separator opened here stays open until _writeVRML_Footer.
  std::fprintf(out, "#VRML V1.0 ascii\n\n# %s\n# %s\n# %s/%s/%s\n\nSeparator {\n",
               sceneCommentText(getprogrammversion()).c_str(), __DATE__,
               sceneCommentText(talvosys.drawingName).c_str(), qm_GetDate(), qm_GetTime(0));
}

void _writeVRML_Ambient(std::FILE*) {}
void _writeVRML_CameraPosition(std::FILE*, int) {}

void _writeVRML_Lights(std::FILE* out) {
  for (int i = 1; i <= modell.lightCount; ++i) {
    const RenderLight& light = modell.lights[i];
    const ScenePoint& p = light.position;
    std::fprintf(out, "\n# %s\nDEF LIGHT PointLight {\n", sceneCommentText(light.name).c_str());
    std::fprintf(out, "\tlocation %g %g %g\n\tcolor 1 1 1\n\tintensity %g\n", p.x, p.y, p.z, 1.0);
    // A point light has no direction, so the aim of a kind 0 light is kept as a comment. If light
    // and target practically coincide, no direction can be told and 0 0 0 is written.
    if (light.kind == 0) {
      const ScenePoint& t = light.target;
      float ux = 0, uy = 0, uz = 0, length = 0;
      qmCAD_Get3DVector(p.x, p.y, p.z, t.x, t.y, t.z, &ux, &uy, &uz, &length);
      if (length < 0.00001F) ux = uy = uz = 0;
      std::fprintf(out, "\t# direction %g %g %g\n", ux, uy, uz);
    }
    std::fputs("}\n", out);
  }
}

void _writeVRML_LightBulbModel(std::FILE*, const char*) {}

void _writeVRML_TextureDefinitions(std::FILE* out) {
  bool opened = false;
  const std::string folder = outputFolder + "/textures";
  for (int i = 1; i <= modell.materialCount; ++i) {
    const TextureRecord* texture = _qmCad_GetTexture(modell.materials[i].name);
    if (!imageTexture(texture)) continue;
    // Folder and Separator are made at the first image texture, so a scene without images leaves
    // no empty folder; opened also decides whether the closing brace is due.
    if (!opened) {
      qm_mkdir(folder.c_str());
      std::fputs("Separator {\n", out);
      opened = true;
    }
    const std::string source = std::string(texture->directory) + "/" + texture->name + "." +
                               texture->extension;
    // Written beside the target and renamed over it: a link planted in the
    // chosen folder is replaced, never followed.
    ReplacingCopies copy;
    // The copy takes effect with commit, which follows just when add reports Copied. The Texture2
    // node below is written in either case.
    if (copy.add(source, outputFolder + "/" + texturePath(*texture), false) ==
        ReplacingCopies::Result::Copied)
      copy.commit();
    std::fprintf(out, "\tTexture2 {\n\t\tfilename \"%s\"\n\t}\n",
                 sceneStringText(texturePath(*texture).c_str()).c_str());
  }
  if (opened) std::fputs("}\n", out);
}

void _writeVRML_AthmosphereDefinitions(std::FILE*) {}
void _writeVRML_WorldSzene(std::FILE*) {}
void _writeVRML_BeginUnion(std::FILE*, int, const char*) {}

// Opens two levels, the node and its point list, which _writeVRML_EndSetPoint closes in reverse
// order.
void _writeVRML_BeginSetPoint(std::FILE* out) { std::fputs("\tCoordinate3 {\n\t\tpoint [\n", out); }

// Group and index are not written: a point's number is its place in the list, counted from 0. The
// caller must therefore send the points in index order. Components two and three are swapped, so
// (1, 2, 3) is written as 1 3 2.
void _writeVRML_SetPoint(std::FILE* out, const float* point, const float*, int, int) {
  ExportText(out).text("\t\t\t").general(point[0]).text(' ').general(point[2]).text(' ')
      .general(point[1]).text(",\n");
}

void _writeVRML_EndSetPoint(std::FILE* out) { std::fputs("\t\t\t]\n\t\t}\n", out); }

// Opens the Separator that _writeVRML_EndUnion closes and the face set that
// _writeVRML_EndSetObject closes, so the braces balance with one call per union.
void _writeVRML_BeginSetObject(std::FILE* out, const char* material, const char*) {
  std::fputs("\t\tSeparator {\n\t\t\tNormalBinding {\n\t\t\t\tvalue PER_VERTEX_INDEXED\n\t\t\t}\n",
             out);
  // Null counts as an empty name. There are three cases: a known material writes its colours, a
  // name without a record gets mid grey, and an empty name writes no material at all.
  const std::string name = material != nullptr ? material : "";
  const TextureRecord* texture = name.empty() ? nullptr : _qmCad_GetTexture(name.c_str());
  if (texture != nullptr) {
    if (imageTexture(texture))
      std::fprintf(out, "\tTexture2 {\n\t\tfilename \"%s\"\n\t}\n",
                   sceneStringText(texturePath(*texture).c_str()).c_str());
    std::fprintf(out, "\t\t\t# Textur: %s\n", sceneCommentText(name.c_str()).c_str());
    std::fputs("\t\t\tMaterialBinding {\n\t\t\t\tvalue OVERALL\n\t\t\t}\n\t\t\tMaterial {\n", out);
    std::fprintf(out, "\t\t\t\tdiffuseColor %g %g %g\n", texture->red, texture->green,
                 texture->blue);
    std::fprintf(out, "\t\t\t\tambientColor %g %g %g\n", texture->ambientRed,
                 texture->ambientGreen, texture->ambientBlue);
    // Specular colour and shininess go out as comments, so a viewer uses its defaults for them.
    std::fprintf(out, "\t\t\t\t# specularColor %g %g %g\n", texture->specularRed,
                 texture->specularGreen, texture->specularBlue);
    std::fprintf(out, "\t\t\t\t# shininess %g\n", texture->specularReflectance);
    std::fprintf(out, "\t\t\t\ttransparency %g\n\t\t\t}\n", texture->transparency);
  } else if (!name.empty()) {
    std::fputs("\t\t\t# Textur: none\n\t\t\tMaterialBinding {\n\t\t\t\tvalue OVERALL\n\t\t\t}\n"
               "\t\t\tMaterial {\n\t\t\t\tdiffuseColor 0.5 0.5 0.5\n\t\t\t\ttransparency 0.0\n"
               "\t\t\t\tambientColor 0.5 0.5 0.5\n\t\t\t}\n",
               out);
  }
  std::fputs("\t\t\tIndexedFaceSet{\n\t\t\t\tcoordIndex[\n", out);
}

void _writeVRML_Triangle(std::FILE* out, int, int a, int b, int c, const char*, const char*) {
  // The -1 ends one face in the index list: corners 0, 1, 2 give "0, 1, 2, -1,". The numbers refer
  // to the points of the Coordinate3 written before.
  ExportText(out).text("\t\t\t\t").whole(a).text(", ").whole(b).text(", ").whole(c)
      .text(", -1,\n");
}

void _writeVRML_EndSetObject(std::FILE* out) { std::fputs("\t\t\t\t]\n\t\t\t}\n", out); }
// Ends the Separator from _writeVRML_BeginSetObject, as _writeVRML_BeginUnion opens nothing; the
// material therefore does not reach the next group.
void _writeVRML_EndUnion(std::FILE* out) { std::fputs("\t}\n", out); }
void _writeVRML_Footer(std::FILE* out) { std::fputs("}\n", out); }
