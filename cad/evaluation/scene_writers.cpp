// What the scene writer families share: the table of operations of each
// scene language, and the safe forms of names from drawings and files in
// identifiers, comments and strings of the scene texts.
#include "scene_writers.h"

#include "qm_encodings.h"
#include "qm_messages.h"
#include "qm_trace.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

int sceneGroupNumber = 0;

namespace {

bool identifierByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::uint32_t nameHash(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (const unsigned char c : name) hash = (hash ^ c) * 16777619u;
  return hash;
}

bool controlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

void lumHeader(std::FILE* out, const char*) { _writeLUM_Header(out); }
void lumBeginUnion(std::FILE* out, int, const char*) { _writeLUM_BeginUnion(out); }
void mgfHeader(std::FILE* out, const char*) { _writeMGF_Header(out); }

constexpr SceneWriterFamily kRendererFamily{
    .header = lumHeader,
    .ambient = _writeLUM_Ambient,
    .cameraPosition = _writeLUM_CameraPosition,
    .lights = _writeLUM_Lights,
    .textureDefinitions = _writeLUM_TextureDefinitions,
    .athmosphereDefinitions = _writeLUM_AthmosphereDefinitions,
    .worldSzene = _writeLUM_WorldSzene,
    .beginUnion = lumBeginUnion,
    .beginSetPoint = nullptr,
    .setPoint = nullptr,
    .pointNormals = false,
    .endSetPoint = nullptr,
    .beginSetObject = nullptr,
    .indexedTriangle = nullptr,
    .triangle = _writeLUM_Triangle,
    .smoothTriangle = _writeLUM_SmoothTriangle,
    .endSetObject = nullptr,
    .endUnion = _writeLUM_EndUnion,
    .footer = _writeLUM_Footer,
};

constexpr SceneWriterFamily kMgfFamily{
    .header = mgfHeader,
    .ambient = _writeMGF_Ambient,
    .cameraPosition = _writeMGF_CameraPosition,
    .lights = _writeMGF_Lights,
    .textureDefinitions = _writeMGF_TextureDefinitions,
    .athmosphereDefinitions = _writeMGF_AthmosphereDefinitions,
    .worldSzene = _writeMGF_WorldSzene,
    .beginUnion = _writeMGF_BeginUnion,
    .beginSetPoint = _writeMGF_BeginSetPoint,
    .setPoint = _writeMGF_SetPoint,
    .pointNormals = true,
    .endSetPoint = _writeMGF_EndSetPoint,
    .beginSetObject = nullptr,
    .indexedTriangle = _writeMGF_Triangle,
    .triangle = nullptr,
    .smoothTriangle = nullptr,
    .endSetObject = nullptr,
    .endUnion = _writeMGF_EndUnion,
    .footer = _writeMGF_Footer,
};

constexpr SceneWriterFamily kVrmlFamily{
    .header = _writeVRML_Header,
    .ambient = _writeVRML_Ambient,
    .cameraPosition = _writeVRML_CameraPosition,
    .lights = _writeVRML_Lights,
    .textureDefinitions = _writeVRML_TextureDefinitions,
    .athmosphereDefinitions = _writeVRML_AthmosphereDefinitions,
    .worldSzene = _writeVRML_WorldSzene,
    .beginUnion = _writeVRML_BeginUnion,
    .beginSetPoint = _writeVRML_BeginSetPoint,
    .setPoint = _writeVRML_SetPoint,
    .pointNormals = false,
    .endSetPoint = _writeVRML_EndSetPoint,
    .beginSetObject = _writeVRML_BeginSetObject,
    .indexedTriangle = _writeVRML_Triangle,
    .triangle = nullptr,
    .smoothTriangle = nullptr,
    .endSetObject = _writeVRML_EndSetObject,
    .endUnion = _writeVRML_EndUnion,
    .footer = _writeVRML_Footer,
};

}  // namespace

const SceneWriterFamily* sceneWriterFamily(short mode) {
  switch (mode) {
    case SCENE_RENDERER: return &kRendererFamily;
    case SCENE_MGF: return &kMgfFamily;
    case SCENE_VRML: return &kVrmlFamily;
    default: return nullptr;
  }
}

void sceneWriteHead(const SceneWriterFamily& family, std::FILE* out, const char* directory) {
  family.header(out, directory);
  family.ambient(out);
  family.cameraPosition(out, 0);
  family.lights(out);
  family.textureDefinitions(out);
  family.athmosphereDefinitions(out);
  family.worldSzene(out);
}

std::string sceneSafeName(const char* name) {
  const std::string original = name != nullptr ? name : "";
  std::string safe = original;
  bool changed = false;
  for (char& c : safe)
    if (!identifierByte(static_cast<unsigned char>(c))) {
      c = '_';
      changed = true;
    }
  if (!changed) return safe;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "_%08x", static_cast<unsigned>(nameHash(original)));
  return safe + suffix;
}

std::string sceneMaterialIdentifier(const char* name) { return "LUM_" + sceneSafeName(name); }

namespace {

// Reports each character a scene could not carry, once per process.
void reportUnshown(const QmUnshown& unshown) {
  static std::set<std::string> reported;
  const QmUnshown fresh = qm_UnshownNotSeen(unshown, &reported);
  if (!fresh.any()) return;
  const std::string message = qm_UnshownMessage(fresh, "Szene");
  ctrace(1, message.c_str());
  qm_Info(1, "", message.c_str());
}

// Scene texts are ASCII: the renderer reads strings in the charset the scene
// declares (it declares none: ASCII), VRML 1.0 files say "ascii", MGF is
// ASCII. Control bytes are left out. A character beyond ASCII (a byte that
// is no UTF-8 read as ISO-8859-15, as older texts hold it) is written
// "\uXXXX" in a comment; inside a quoted string, where it names a file that
// no escape reaches, it becomes "?" (reported), and quote and backslash are
// escaped.
std::string sceneAsciiText(const char* text, bool quoted) {
  const std::string_view in(text != nullptr ? text : "");
  std::string out;
  QmUnshown unshown;
  for (std::size_t at = 0; at < in.size();) {
    char32_t code = 0;
    std::size_t length = qm_ReadUtf8Character(in, at, &code);
    const std::string character =
        length != 0 ? std::string(in.substr(at, length)) : qm_ToUtf8(in.substr(at, 1), QmEncoding::kLatin9);
    if (length == 0) qm_ReadUtf8Character(character, 0, &code), length = 1;
    at += length;
    if (code < 0x80) {
      if (controlByte(static_cast<unsigned char>(code))) continue;
      if (quoted && (code == '"' || code == '\\')) out += '\\';
      out += static_cast<char>(code);
    } else if (!quoted) {
      char escape[12];
      std::snprintf(escape, sizeof escape, code <= 0xFFFF ? "\\u%04X" : "\\U%08X",
                    static_cast<unsigned>(code));
      out += escape;
    } else {
      out += kQmUnshownByte;
      ++unshown.places;
      if (unshown.characters.find(character) == std::string::npos) unshown.characters += character;
      unshown.replacements = "?";
    }
  }
  if (unshown.any()) reportUnshown(unshown);
  return out;
}

}  // namespace

std::string sceneCommentText(const char* text) { return sceneAsciiText(text, false); }

std::string sceneStringText(const char* text) { return sceneAsciiText(text, true); }
