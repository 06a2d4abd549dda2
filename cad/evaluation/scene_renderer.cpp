// The renderer scene family of the scene writers: camera with its optional
// path files, lights and bulbs, materials, fog, sky and ground, and the
// triangles, in the renderer's scene language. Every triangle written is
// kept for the walk-through until the next Header.
#include "scene_writers.h"

#include "export_text.h"

#include "render_scene.h"
#include "render_textures.h"

#include "qm_dates.h"
#include "qm_files.h"
#include "qm_probes.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Filled by both triangle writers through keepTriangle and emptied by _writeLUM_Header, so it
// holds the triangles since the last header.
std::vector<SceneTriangle> writtenTriangles;
// Set anew for a light with a visible bulb and read again in the same pass of _writeLUM_Lights.
// "Light", at most 11 characters of a number and the closing zero need 17 bytes.
char bulbName[24];  // "Light" and any int

constexpr const char* kDashes62 = "--------------------------------------------------------------";
constexpr const char* kDashes37 = "-------------------------------------";

// A model-order point as renderer vector (x, z, y).
void writeVector(std::FILE* out, const char* format, const ScenePoint& p) {
  // The format must hold exactly three floating-point conversions. The model's z is the height and
  // goes to the second place, so (1, 2, 3) is written as <1,3,2>.
  std::fprintf(out, format, p.x, p.z, p.y);
}

// Kinds 0 and 2 get the identifier made by sceneMaterialIdentifier, the function
// _writeLUM_TextureDefinitions also uses for its declarations; other kinds go out under their own
// name. The result points into buffer or into the record, so buffer must outlive it and stay
// unchanged.
const char* identifierFor(const TextureRecord& texture, std::string& buffer) {
  if (texture.kind == 0 || texture.kind == 2) {
    buffer = sceneMaterialIdentifier(texture.name);
    return buffer.c_str();
  }
  return texture.name;
}

void keepTriangle(const float* p1, const float* n1, const float* p2, const float* n2,
                  const float* p3, const float* n3, const char* material) {
  SceneTriangle t{};
  const float* corners[] = {p1, p2, p3};
  const float* normals[] = {n1, n2, n3};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      t.corner[i][k] = corners[i][k];
      // A missing normal is stored as (0, 0, 0), which a reader can tell from a real one by its
      // length.
      t.normal[i][k] = normals[i] != nullptr ? normals[i][k] : 0;
    }
  t.material = material;
  writtenTriangles.push_back(std::move(t));
}

// The four files of a camera path of `count` points: the two path files
// and their segment macros, in the temporary folder.
struct PathFiles {
  // pathFiles fills these by position. All four have the same type, so a changed order would
  // compile and silently mix up the files.
  std::string camera, lookAt, cameraMacro, lookAtMacro;
};

// The path number alone tells the files of two paths apart: path 3 gives camera_3.spl,
// lookat_3.spl, camera_spl_3.inc and lookat_spl_3.inc. Using a number again means the same four
// names again.
PathFiles pathFiles(int path) {
  const std::string tmp = talvosys.directory[SYSDIR_TMP];
  const std::string n = std::to_string(path);
  return {tmp + "/camera_" + n + ".spl", tmp + "/lookat_" + n + ".spl",
          tmp + "/camera_spl_" + n + ".inc", tmp + "/lookat_spl_" + n + ".inc"};
}

// Writes the control points as a sliding window of four, with an include of the spline macro after
// each step. The macro moves the window on by itself, so after the start just slots 2 and 3 are
// declared anew.
void writePathFile(const std::string& path, bool lookAt, int count, const std::string& macro) {
  std::FILE* out = openoutput(path.c_str(), talvosys.VirtuellerSpeicher_Klein);
  // A file that cannot be opened is skipped without a report; _writeLUM_CameraPosition writes its
  // include lines either way.
  if (out == nullptr) return;
  // Camera names carry "cam_", look-at names carry nothing. That keeps the two splines apart in
  // one scene and has to agree with the renaming in sceneSplineMacro.
  const char* prefix = lookAt ? "" : "cam_";
  // Path points are counted from 0, unlike lights and materials, which start at 1.
  const auto point = [&](int i) -> const ScenePoint& {
    return lookAt ? modell.path[i].lookAt : modell.path[i].camera;
  };
  const auto declare = [&](int slot, const ScenePoint& p) {
    std::fprintf(out, "#declare %spoint%d = <%.3f,%.3f,%.3f>;\n", prefix, slot, p.x, p.y, p.z);
  };
  std::fputs(lookAt ? "// LookAt Pfad\n" : "// camera path\n", out);
  std::fprintf(out, "#declare %sspline_segments = %d;\n", prefix, count - 1);
  // The first point fills slots 0 and 1, as there is no earlier one to give a direction; the curve
  // starts at slot 1.
  declare(0, point(0));
  declare(1, point(0));
  // Gives count - 2 segments, and the include after the loop adds the last one, which makes the
  // count - 1 declared above. With 4 points the loop runs for i = 1 and 2, and the third segment
  // ends at point 3. The macro counts its includes against this number, so the two must agree.
  for (int i = 1; i <= count - 2; ++i) {
    declare(2, point(i));
    declare(3, point(i + 1));
    std::fprintf(out, "#include \"%s\"\n", lookAt ? "lookatspline.inc" : "cameraspline.inc");
  }
  declare(2, point(count - 1));
  declare(3, point(0));
  std::fprintf(out, "#include \"%s\"\n", sceneStringText(macro.c_str()).c_str());
  vdisk_fclose(out);
}

void writeMacroFile(const std::string& path, bool lookAt) {
  std::FILE* out = openoutput(path.c_str(), talvosys.VirtuellerSpeicher_Klein);
  if (out == nullptr) return;
  std::fputs(sceneSplineMacro(lookAt).c_str(), out);
  vdisk_fclose(out);
}

// The fog colour as renderer identifier; any other text gives "White".
std::string sceneFogColour() {
  const std::string colour = modell.fogColour;
  // The colour goes into the scene unquoted, so it has to be one word: "Gray90" passes, while "",
  // "2Red" and "Light Blue" give "White". A leading underscore is refused as well. The cast is
  // needed because isalpha is undefined for negative char values.
  const bool identifier = !colour.empty() && std::isalpha(static_cast<unsigned char>(colour[0])) &&
                          colour.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                              std::string::npos;
  return identifier ? colour : "White";
}

}  // namespace

std::string sceneSplineMacro(bool lookAt) {
  // A segment is a cubic Bezier curve from point1 to point2 with the inner control points 2*point1
  // - point0 and 2*point2 - point3. The shift afterwards sets point0 to 2*point2 - point3, so the
  // next segment leaves in the direction in which this one arrived. Clock 1 lies in none of the
  // half-open intervals, hence the #else branch for the last segment.
  static constexpr const char* kLines[] = {
      "#ifndef (cam_spline_loop)      #declare cam_spline_loop  = false;  #end",
      "#ifndef (cam__SP_curseg)       #declare cam__SP_curseg   = 0;      #end",
      "",
      "#if (cam_spline_loop != false & cam__SP_curseg = 0)",
      "  #declare cam__SP_point1      = cam_point1;",
      "  #declare cam__SP_point0      = cam_point0;",
      "  #declare cam_spline_segments = cam_spline_segments + 1;",
      "#end",
      "",
      "#declare cam__SP_clock = cam_spline_clock;",
      "#if (cam__SP_clock != 1)  #declare cam__SP_clock = mod (cam_spline_clock, 1);  #end",
      "#if (cam__SP_clock < 0)   #declare cam__SP_clock = cam__SP_clock + 1;          #end",
      "",
      "#if (cam__SP_clock >= (cam__SP_curseg / cam_spline_segments) & cam__SP_clock < "
      "((cam__SP_curseg + 1) / cam_spline_segments))",
      "  #declare cam__SP_clock  = mod (cam__SP_clock * cam_spline_segments, 1);",
      "  #declare cam_spline_pos =",
      "  pow(1 - cam__SP_clock, 3) *     cam_point1 +",
      "  pow(1 - cam__SP_clock, 2) * 3 * cam__SP_clock         * (cam_point1 + cam_point1 - "
      "cam_point0) +",
      "  (1 - cam__SP_clock)       * 3 * pow(cam__SP_clock, 2) * (cam_point2 + cam_point2 - "
      "cam_point3) +",
      "  pow(cam__SP_clock, 3)     *     cam_point2;",
      "#else",
      "  #if (cam__SP_clock = 1 & cam__SP_curseg + 1 = cam_spline_segments)",
      "    #declare cam_spline_pos = cam_point2;",
      "  #end",
      "#end",
      "",
      "#declare cam_point0 = cam_point2 + cam_point2 - cam_point3;",
      "#declare cam_point1 = cam_point2;",
      "#declare cam_point2 = cam_point3;",
      "",
      "#declare cam__SP_curseg = cam__SP_curseg + 1;",
      "#if (cam__SP_curseg >= cam_spline_segments)  #declare cam__SP_curseg = 0;  #end",
      "",
      "#if (cam_spline_loop != false & cam__SP_curseg + 1 = cam_spline_segments)",
      "  #declare cam_point2 = cam__SP_point1;",
      "  #declare cam_point3 = cam_point2 + cam_point2 - cam__SP_point0;",
      "  #include \"cameraspline.inc\"",
      "#end",
  };
  // Some entries are meant to be two joined literals, so a forgotten comma would also compile and
  // merge two lines. The count catches that; adjust it when lines are added or removed.
  static_assert(std::size(kLines) == 38);
  std::string text;
  for (const char* line : kLines) {
    std::string l = line;
    // The look-at version is derived from the camera text by renaming, so both keep the same
    // arithmetic. cam_spline_pos becomes spline_pos, cam__SP_clock becomes _SP_clock and
    // cam_point0 becomes point0, the names that writePathFile and _writeLUM_CameraPosition use.
    if (lookAt) {
      std::string out;
      for (std::size_t i = 0; i < l.size();) {
        if (l.compare(i, 8, "cam__SP_") == 0) {
          out += "_SP_";
          i += 8;
        } else if (l.compare(i, 4, "cam_") == 0) {
          i += 4;
        } else if (l.compare(i, 16, "cameraspline.inc") == 0) {
          out += "lookatspline.inc";
          i += 16;
        } else {
          // No name starts here, so one character is copied. "camera" in other text stays whole,
          // as the prefix needs its underscore.
          out += l[i++];
        }
      }
      l = out;
    }
    text += l + "\n";
  }
  return text;
}

// Hands out the live list, not a copy: the next triangle may move its elements and the next
// _writeLUM_Header empties it, so take no lasting pointers into it.
const std::vector<SceneTriangle>& sceneWrittenTriangles() { return writtenTriangles; }

void _writeLUM_Header(std::FILE* out) {
  // Has to happen before the first triangle of a scene, otherwise the walk-through would also show
  // the previous one.
  writtenTriangles.clear();
  std::fprintf(out, "// %s\n", kDashes62);
  std::fprintf(out, "// talvo->povray filter %s compiled:%s\n",
               sceneCommentText(getprogrammversion()).c_str(), __DATE__);
  std::fprintf(out, "// %s\n", kDashes62);
  std::fprintf(out, "// Modell: %s/%s/%s\n", sceneCommentText(talvosys.drawingName).c_str(),
               qm_GetDate(), qm_GetTime(0));
  std::fputs("#include \"talvotxt.inc\"\n\n", out);
}

void _writeLUM_Ambient(std::FILE* out) {
  // One value serves all three channels, so the ambient light is a neutral grey; the same value
  // returns in the finishes of the materials, sky and ground.
  std::fprintf(out, "global_settings {ambient_light rgb<%.2f, %.2f, %.2f>}\n", modell.ambient,
               modell.ambient, modell.ambient);
}

void _writeLUM_CameraPosition(std::FILE* out, int path) {
  std::fputs("// camera / look-point\n// ---------------------\ncamera {\n", out);
  if (modell.orthographic != 0) std::fputs("\torthographic\n", out);
  const int count = modell.pathPointCount;
  // Without path points the camera stands still and path is not used. With them, the position and
  // look-at point come from the spline files, which are written before the scene refers to them.
  if (count < 1) {
    writeVector(out, "\tlocation <%.3f,%.3f,%.3f>\n", modell.camera);
    std::fputs("\tdirection <0,0,1.2>\n", out);
    writeVector(out, "\tlook_at <%.3f,%.3f,%.3f>\n", modell.lookAt);
  } else {
    const PathFiles files = pathFiles(path);
    writePathFile(files.camera, false, count, files.cameraMacro);
    writePathFile(files.lookAt, true, count, files.lookAtMacro);
    writeMacroFile(files.cameraMacro, false);
    writeMacroFile(files.lookAtMacro, true);
    // The clock must be declared before the include, as the macro reads it while the file is being
    // included. The position names used for location and look_at below exist only after both
    // includes.
    std::fprintf(out, "\t#declare cam_spline_clock = clock;\n\t#include \"%s\"\n",
                 sceneStringText(files.camera.c_str()).c_str());
    std::fprintf(out, "\t#declare spline_clock = clock;\n\t#include \"%s\"\n",
                 sceneStringText(files.lookAt.c_str()).c_str());
    std::fputs("\tlocation cam_spline_pos\n\tdirection <0,0,1.2>\n\tlook_at spline_pos\n", out);
  }
  if (modell.focalBlur != 0) {
    writeVector(out, "\tfocal_point <%.3f,%.3f,%.3f>\n", modell.focalPoint);
    std::fputs("\taperture 0.4    // 0.05 -> 1.5 (max->min)Tiefenschärfe\n", out);
    std::fputs("\tblur_samples 10 // 4 -> 20 (wie oft wird versetzt gerendert)\n", out);
  }
  std::fputs(modell.wideLens != 0 ? "\tangle 80       // Weitwinkelobjektiv\n"
                                  : "\tangle 50       // Normalobjektiv\n",
             out);
  std::fputs("}\n\n", out);
  // The light that goes with the camera comes after the closed camera block, because the spline
  // version refers to cam_spline_pos, which is declared inside that block.
  if (modell.cameraLight == 0) return;
  if (count < 1) {
    const ScenePoint& c = modell.camera;
    const ScenePoint& t = modell.lookAt;
    // For a fixed camera no light is written here: it is handed to qmCad_SetRenderLight in model
    // order, 0.25 above the camera, aimed at the look-at point.
    qmCad_SetRenderLight("camera_light", 0, 0, 255, 255, 255, c.x, c.y, c.z + 0.25F, t.x, t.y,
                         t.z);
  } else {
    std::fputs("// cameralight fixed to spline\nlight_source {cam_spline_pos color Gray90}\n\n",
               out);
  }
}

void _writeLUM_Lights(std::FILE* out) {
  for (int i = 1; i <= modell.lightCount; ++i) {
    const RenderLight& light = modell.lights[i];
    if (light.visibleBulb != 0) {
      // Gives Light007 for the seventh light. The bulb has to be declared ahead of the
      // light_source that names it in looks_like, and it takes the light's colour as its pigment.
      std::snprintf(bulbName, sizeof bulbName, "Light%03d", i);
      _writeLUM_LightBulbModel(out, bulbName, light.colour);
    }
    std::fprintf(out, "\n// %s\n// %s\n", sceneCommentText(light.name).c_str(), kDashes37);
    writeVector(out, "light_source {<%.3f,%.3f,%.3f>\n", light.position);
    std::fprintf(out, "\tcolor %s\n", light.colour);
    if (light.visibleBulb != 0) std::fprintf(out, "\tlooks_like{%s}\n", bulbName);
    // Kind 0 is a spotlight and the one kind whose target is used; kind 3 becomes an area light of
    // fixed size; other kinds stay plain point lights.
    if (light.kind == 0) {
      writeVector(out, "\tspotlight point_at <%.3f,%.3f,%.3f>\n", light.target);
      std::fputs("\tradius 20 falloff 40 tightness 10\n", out);
    } else if (light.kind == 3) {
      std::fputs("area_light <50,0,0>, <0,50,0>, 3, 3\nadaptive 1\njitter\n", out);
    }
    std::fputs("}\n\n", out);
  }
}

void _writeLUM_LightBulbModel(std::FILE* out, const char* name, const char* pigment) {
  // Built in unit size along z, then turned so that z points up and scaled by 0.05. The sphere
  // ends with radius 0.05, and the brass socket, from z 1.5 to 2.0, sits 0.075 to 0.1 above its
  // centre, so the bulb hangs. Ambient 1 lets the glass glow without light from elsewhere. The
  // sphere's centre is the origin, where looks_like places the light.
  std::fprintf(out,
               "\n#declare %s = union {\n   merge {\n     sphere { <0,0,0>,1 }\n"
               "     cylinder { <0,0,1>, <0,0,0>, 1\n       scale <0.35, 0.35, 1.0>\n"
               "       translate  0.5*z\n     }\n     texture {\n       pigment {%s}\n"
               "       finish {ambient 1 diffuse .6}\n     }\n   }\n"
               "   cylinder { <0,0,1>, <0,0,0>, 1\n     scale <0.4, 0.4, 0.5>\n"
               "     material { Stumpfes_Messing }\n     translate  1.5*z\n   }\n"
               "   rotate -90*x\n   scale 0.05\n}\n\n",
               name, pigment);
}

void _writeLUM_TextureDefinitions(std::FILE* out) {
  for (int i = 1; i <= modell.materialCount; ++i) {
    const MaterialEntry& entry = modell.materials[i];
    const std::string id = sceneMaterialIdentifier(entry.name);
    // Declarations are written for colours and images; a material of another kind gets none here.
    if (entry.kind == MATERIAL_COLOUR) {
      const TextureRecord* texture = _qmCad_GetTexture(entry.name);
      // Without a record the colour is light grey, 0.7 in all channels, and opaque. The record's
      // transparency goes out as the filter value.
      const float r = texture != nullptr ? texture->red : 0.7F;
      const float g = texture != nullptr ? texture->green : 0.7F;
      const float b = texture != nullptr ? texture->blue : 0.7F;
      const float filter = texture != nullptr ? texture->transparency : 0;
      std::fprintf(out, "#declare %s=material{texture{\n", id.c_str());
      std::fprintf(out, "\t\tpigment {color rgb<%g %g %g> filter %g}\n", r, g, b, filter);
      std::fprintf(out, "\t\tfinish {Glanz ambient %g}\n}}\n\n", modell.ambient);
    } else if (entry.kind == MATERIAL_IMAGE) {
      std::fprintf(out, "#declare %s=material{texture{\n", id.c_str());
      // The image is looked up by the material's name with ".png" added, with no folder in front.
      std::fprintf(out, "\t\tpigment {image_map{png \"%s.png\"}}\n",
                   sceneStringText(entry.name).c_str());
      std::fprintf(out, "\t\tfinish {Glanz ambient %.3f}\n\t\tscale 1\n}}\n\n", modell.ambient);
    }
  }
}

void _writeLUM_AthmosphereDefinitions(std::FILE* out) {
  // More fog shortens the distance: a fogDistance of 100 with fogValue 0.25 gives 75. The ground
  // fog below is reached with fogValue 0, so there the distance stays unshortened.
  const float distance = modell.fogDistance * (1 - modell.fogValue);
  const std::string colour = sceneFogColour();
  // Full fog takes precedence: with a fogValue set, rainyDay has no effect.
  if (modell.fogValue != 0) {
    std::fprintf(out,
                 "// fog\n// ---\nfog {fog_type 1 color %s filter 0.05 distance %.3f "
                 "turbulence 0.5}\n\n",
                 colour.c_str(), distance);
  } else if (modell.rainyDay != 0) {
    std::fprintf(out,
                 "// ground fog\n// ----------\nfog {fog_type 2 color %s filter 0.05 distance "
                 "%.3f}\n\n",
                 colour.c_str(), distance);
  }
}

void _writeLUM_WorldSzene(std::FILE* out) {
  // With a sky image the scene is enclosed in a sphere around the camera, otherwise a plain black
  // or white background is written.
  if (modell.skyName[0] != '\0') {
    std::fputs("\n// sky/background\n// ----------------\n#declare Sky=texture{\n", out);
    std::fprintf(out, "\tpigment {image_map{png \"%s.png\"}}\n",
                 sceneStringText(modell.skyName).c_str());
    std::fprintf(out, "\tfinish {Glanz ambient %.3f}\n\tscale %.1f\n}\n", modell.ambient,
                 modell.skyScale);
    // skyScale is both the radius and the texture scale, so the image grows with the sphere. The
    // camera goes out as x, z, y as in writeVector. no_shadow keeps the sphere from blocking light
    // that comes from outside it.
    std::fprintf(out, "object {sphere {<%.3f,%.3f,%.3f>, %.3f texture{Sky}} no_shadow hollow}\n\n",
                 modell.camera.x, modell.camera.z, modell.camera.y, modell.skyScale);
  } else {
    std::fputs(modell.night != 0 ? "background {color Black}\n" : "background {color White}\n",
               out);
  }
  if (modell.groundName[0] != '\0') {
    std::fputs("\n// ground\n// -----\n#declare Ground=texture{\n", out);
    std::fprintf(out, "\tpigment {image_map{png \"%s.png\"}}\n",
                 sceneStringText(modell.groundName).c_str());
    std::fprintf(out, "\tfinish {Glanz ambient %.3f}\n\tscale 1000\n}\n", modell.ambient);
    // A disc of radius 1000 facing up, centred below or above the camera at groundHeight; it moves
    // sideways with the camera but not in height.
    std::fprintf(out, "object {disc {<%.3f, %.3f, %.3f>, <0, 1, 0>, 1000} texture{Ground}}\n\n",
                 modell.camera.x, modell.groundHeight, modell.camera.y);
  }
}

namespace {

// " material{...}}" closing a triangle: the identifier, and the modifier
// of a material that is no plain colour.
void writeMaterial(ExportText& text, const char* id, const TextureRecord& texture,
                   const char* modifier) {
  // The two closing braces end the material and the triangle the caller opened, so nothing may be
  // added to the triangle after this. Kind 0 goes out without the modifier.
  text.text(" material{").text(id);
  if (texture.kind != 0) text.text(' ').text(modifier);
  text.text("}}\n");
}

}  // namespace

void _writeLUM_BeginUnion(std::FILE* out) { std::fputs("union{\n", out); }

void _writeLUM_Triangle(std::FILE* out, const float* p1, const float* p2, const float* p3,
                        const char* material, const char* modifier) {
  const TextureRecord* texture = _qmCad_GetTexture(material);
  // A triangle with an unknown material is neither written nor kept, so the scene and the
  // walk-through list hold the same triangles.
  if (texture == nullptr) return;
  std::string buffer;
  const char* id = identifierFor(*texture, buffer);
  {
    ExportText text(out);
    text.text("\ttriangle{");
    for (const float* p : {p1, p2, p3})
      text.text('<').general(p[0]).text(", ").general(p[1]).text(", ").general(p[2]).text('>');
    writeMaterial(text, id, *texture, modifier);
  }
  // The flat normal is the cross product of p3 - p1 and p2 - p1, in this order. For (0,0,0),
  // (1,0,0), (0,0,1) it is (0, 1, 0), pointing up; exchanging the edges would turn it round.
  float e1[3], e2[3], n[3];
  for (int k = 0; k < 3; ++k) {
    e1[k] = p3[k] - p1[k];
    e2[k] = p2[k] - p1[k];
  }
  n[0] = e1[1] * e2[2] - e1[2] * e2[1];
  n[1] = e1[2] * e2[0] - e1[0] * e2[2];
  n[2] = e1[0] * e2[1] - e1[1] * e2[0];
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A triangle without area has length 0; it keeps the normal (0, 0, 0) and is still added to the
  // list.
  if (length > 0)
    for (float& c : n) c /= length;
  keepTriangle(p1, n, p2, n, p3, n, material);
}

// Works like _writeLUM_Triangle, but takes the normals from the caller and writes them in turn
// with the points. They are read here, so none may be null, although keepTriangle would accept
// that.
void _writeLUM_SmoothTriangle(std::FILE* out, const float* p1, const float* n1,
                              const float* p2, const float* n2, const float* p3,
                              const float* n3, const char* material, const char* modifier) {
  const TextureRecord* texture = _qmCad_GetTexture(material);
  if (texture == nullptr) return;
  std::string buffer;
  const char* id = identifierFor(*texture, buffer);
  {
    ExportText text(out);
    text.text("\tsmooth_triangle{");
    for (const float* p : {p1, n1, p2, n2, p3, n3})
      text.text('<').general(p[0]).text(',').general(p[1]).text(',').general(p[2]).text('>');
    writeMaterial(text, id, *texture, modifier);
  }
  keepTriangle(p1, n1, p2, n2, p3, n3, material);
}

// Closes the brace of _writeLUM_BeginUnion; the triangles of a group go between the two calls.
void _writeLUM_EndUnion(std::FILE* out) { std::fputs("}\n", out); }

void _writeLUM_Footer(std::FILE* out) { std::fputs("\n", out); }
