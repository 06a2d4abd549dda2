// The drawing font: finds the TrueType file of a font name in the font
// directory of the installation, falls back to the substitute "arialn", and
// measures glyphs for the text layout. Parsing and caching are the reader's.
#include "drawing_font.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "qm_encodings.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_truetype.h"

FontInfo* FFILE = nullptr;

namespace {

const char kFontSource[] = "tlv4file-ttffont";
const char kSubstitute[] = "arialn";
const char kFontMissing[] =
    "Der Zeichensatz %s wird nicht gefunden; verwende den Ersatz-Zeichensatz %s";
const char kFontUnreadable[] = "Interner TTF-Font Fehler";

constexpr float kGlyphUnit = 256.0f;
constexpr double kWidthFactor = 0.18;
constexpr double kHeightFactor = 0.14;

std::string fontPath(const char* directory, const std::string& name) {
  std::string path = qm_field::orEmpty(directory);
  path += "/fnt/";
  path += name;
  path += ".ttf";
  return path;
}

// A name that cannot leave the font directory.
bool isPlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos;
}

// The font name of zeichnung, cut to its field and NUL-terminated.
void storeFontName(const std::string& name) {
  char* field = zeichnung.Current_Font;
  std::memset(field, 0, sizeof zeichnung.Current_Font);
  std::memcpy(field, name.data(), std::min(name.size(), sizeof zeichnung.Current_Font - 1));
}

// The real path of the font file when it is readable and lies inside the
// font folder (a link there may not lead outside); "" otherwise.
std::string fontInLibrary(const std::string& path, const char* directory) {
  const std::string real = qm_ResolveInLibrary(path, std::string(directory) + "/fnt");
  return !real.empty() && exist_short(real.c_str()) != 0 ? real : std::string();
}

// A font name with the directory it was looked up in and the file chosen.
struct ChosenFont {
  std::string name;
  std::string directory;
  std::string path;
};

// The font file for the name: its own, or the substitute (traced); empty
// after a report when neither can be used.
std::string chooseFontFile(const std::string& name) {
  const char* directory = qm_userDevice();
  const std::string substitute = fontPath(directory, kSubstitute);
  if (directory == nullptr || *directory == '\0') {
    qm_Error(QM_ERR_OPEN, substitute.c_str(), kFontSource, "qm_LoadActualTTFfont", __LINE__);
    return {};
  }
  if (!isFileReachable(substitute.c_str(), false)) return {};  // reported there

  const std::string path = fontPath(directory, name);
  if (isPlainName(name)) {
    const std::string own = fontInLibrary(path, directory);
    if (!own.empty()) return own;
  }
  ctrace(0, _gtprintf(kFontMissing, path.c_str(), kSubstitute));
  const std::string replacement = fontInLibrary(substitute, directory);
  if (replacement.empty()) {
    qm_Error(QM_ERR_OPEN, substitute.c_str(), kFontSource, "qm_LoadActualTTFfont", __LINE__);
    return {};
  }
  return replacement;
}

}  // namespace

FontInfo* qm_LoadActualTTFfont(const char* name) {
  const std::string requested = qm_field::orEmpty(name);
  storeFontName(requested);
  FFILE = nullptr;
  // The file of the last name stays chosen while the name and the font
  // directory stay the same and the reader holds its font: a text costs no
  // look-up in the file system. A font the reader let go is looked up and
  // checked afresh.
  static ChosenFont chosen;
  const char* current = qm_userDevice();
  if (!chosen.path.empty() && chosen.name == requested && current != nullptr &&
      chosen.directory == current) {
    if (FontInfo* font = _qm_TTFLoadedFont(chosen.path.c_str())) {
      cadm.glyphUnit = kGlyphUnit;
      FFILE = font;
      return font;
    }
  }
  const std::string directory = qm_field::orEmpty(current);
  chosen = ChosenFont{};
  const std::string path = chooseFontFile(requested);
  if (path.empty()) return nullptr;

  cadm.glyphUnit = kGlyphUnit;
  FontInfo* font = _qm_TTFProcFontFile(path.c_str());
  if (font == nullptr) {
    qm_Error(QM_ERR_OPEN, kFontUnreadable, kFontSource, "qm_LoadActualTTFfont", __LINE__);
    return nullptr;
  }
  chosen = ChosenFont{requested, directory, path};
  FFILE = font;
  return font;
}

FontGlyph* qm_GetCharFromFont(FontInfo* font, int code) {
  if (font == nullptr) return nullptr;
  const int low = code & 0xFF;
  std::uint16_t glyphIndex = 0;
  FontGlyph* glyph = _qm_TTFProcCharacter(font, static_cast<std::uint16_t>(low), &glyphIndex);
  if (glyph == nullptr) {
    std::fprintf(stderr, "%s %s %d; font corrupt: no glyph:[%d][%c] in fontfile:[%s]\n",
                 kFontSource, "qm_GetCharFromFont", __LINE__, low, low,
                 qm_field::orEmpty(font->path));
  }
  return glyph;
}

namespace {

// Reports a character no font could draw, once per run of the program.
void reportLackingCharacter(char32_t code) {
  static std::set<std::string> reported;
  QmUnshown unshown;
  qm_AppendUtf8Character(unshown.characters, code);
  unshown.replacements = "?";
  unshown.places = 1;
  const QmUnshown fresh = qm_UnshownNotSeen(unshown, &reported);
  if (!fresh.any()) return;
  const std::string message = qm_UnshownMessage(fresh, "Text");
  ctrace(1, message.c_str());
  qm_Info(1, "", message.c_str());
}

}  // namespace

FontGlyph* qm_GetGlyphOfCharacter(FontInfo* font, char32_t code) {
  if (font == nullptr) return nullptr;
  if (code < 0x20) return qm_GetCharFromFont(font, static_cast<int>(code));
  if (code <= 0xFFFF)
    if (FontGlyph* glyph = _qm_TTFProcCharacter(font, static_cast<std::uint16_t>(code), nullptr))
      return glyph;
  reportLackingCharacter(code);
  return _qm_TTFProcCharacter(font, static_cast<std::uint16_t>(kQmUnshownByte), nullptr);
}

double qm_GetTTFfontCharwidth(FontInfo* font, FontGlyph* glyph) {
  if (font == nullptr || glyph == nullptr || font->metrics == nullptr ||
      glyph->metricsIndex >= font->glyphCount) {
    return 0.0;
  }
  const HorizontalMetric& metric = font->metrics[glyph->metricsIndex];
  return (metric.advanceWidth + metric.leftSideBearing) * kWidthFactor;
}

double qm_GetTTFfontCharheight(FontInfo* /*font*/, FontGlyph* glyph) {
  if (glyph == nullptr) return 0.0;
  return (glyph->yMax - glyph->yMin) * kHeightFactor;
}
