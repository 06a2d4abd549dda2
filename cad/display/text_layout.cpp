// The layout of texts from the drawing's TrueType font: lines, glyph
// positions and boxes of dtext, the measures of a text in font widths,
// and the insertion point from a text's alignment. Reads the text as UTF-8;
// a byte that is no UTF-8 is one of an older text (ISO-8859-15), where the
// bytes 200-209 are raised digits. A text of model height H is laid out
// with the glyph scale w = H / 256; a character advances by its font width
// times w.
#include "display_list.h"
#include "drawing_font.h"
#include "entity_writers.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_encodings.h"
#include "qm_kernel_arrays.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr float kBoxStart = 10000.0f;
constexpr int kTabStop = 8;

// The glyph of a character in the current font, or null.
FontGlyph* layoutGlyph(char32_t code) { return qm_GetGlyphOfCharacter(FFILE, code); }

double layoutWidth(FontGlyph* glyph) { return qm_GetTTFfontCharwidth(FFILE, glyph); }

bool isRaisedDigit(std::uint8_t code) { return code >= 200 && code <= 209; }

std::uint8_t raisedDigit(std::uint8_t code) { return static_cast<std::uint8_t>('0' + code - 200); }

// One character of a text as the layout reads it, `length` bytes long.
struct TextCharacter {
  char32_t code;
  std::size_t length;
  bool raised;  // a raised digit (its code the digit)
};

TextCharacter characterAt(std::string_view text, std::size_t at) {
  char32_t code = 0;
  if (const std::size_t length = qm_ReadUtf8Character(text, at, &code); length != 0)
    return {code, length, false};
  const auto byte = static_cast<std::uint8_t>(text[at]);
  if (isRaisedDigit(byte)) return {raisedDigit(byte), 1, true};
  qm_ReadUtf8Character(qm_ToUtf8(text.substr(at, 1), QmEncoding::kLatin9), 0, &code);
  return {code, 1, false};
}

// The bytes of the text's first characters that fit in `limit` bytes.
std::size_t wholeCharacters(std::string_view text, std::size_t limit) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t next = at + characterAt(text, at).length;
    if (next > limit) break;
    at = next;
  }
  return at;
}

void resetBox(TextOutline& box) {
  box.minX = box.minY = kBoxStart;
  box.maxX = box.maxY = -kBoxStart;
}

void widenBox(TextOutline& box, float minX, float minY, float maxX, float maxY) {
  box.minX = std::min(box.minX, minX);
  box.minY = std::min(box.minY, minY);
  box.maxX = std::max(box.maxX, maxX);
  box.maxY = std::max(box.maxY, maxY);
}

// The placement of the laid-out text: turned by (cos, sin), moved to the
// origin.
struct Placement {
  float cosine, sine, originX, originY;
  void apply(float x, float y, float& outX, float& outY) const {
    outX = cosine * x - sine * y + originX;
    outY = sine * x + cosine * y + originY;
  }
};

// The box's corners placed, counter-clockwise from the lower left.
void placeCorners(TextOutline& box, const Placement& placement) {
  const float xs[4] = {box.minX, box.maxX, box.maxX, box.minX};
  const float ys[4] = {box.minY, box.minY, box.maxY, box.maxY};
  for (int i = 0; i < 4; ++i) placement.apply(xs[i], ys[i], box.corners[2 * i], box.corners[2 * i + 1]);
}

// One line of the text laid out from its base line at `baseY`.
void layOutLine(TextOutline& line, const char* text, std::size_t length, float baseY, float w,
                float margin, float top, float bottom) {
  resetBox(line);
  line.count = 0;
  line.originX = 0;
  line.originY = baseY;
  widenBox(line, -margin, baseY - bottom, margin, baseY + top);
  length = wholeCharacters(std::string_view(text, length), kTextLineMaxChars);
  std::memcpy(line.text, text, length);
  line.text[length] = '\0';
  const float height = 256.0f * w;
  float pen = 0;
  int tabs = 0;
  for (std::size_t i = 0; i < length;) {
    const TextCharacter character = characterAt(std::string_view(text, length), i);
    i += character.length;
    if (character.code == '\t') {
      if (FontGlyph* a = layoutGlyph('A')) {
        tabs += kTabStop;
        pen = w * static_cast<float>(layoutWidth(a)) * static_cast<float>(tabs);
      }
      continue;
    }
    const bool raised = character.raised;
    FontGlyph* glyph = layoutGlyph(character.code);
    if (glyph == nullptr) continue;
    const float scale = raised ? w / 2 : w;
    TextGlyph& record = line.glyphs[line.count++];
    record.code = character.code;
    record.scale = scale;
    record.x = pen;
    record.y = raised ? baseY + height : baseY;
    pen += static_cast<float>(layoutWidth(glyph)) * scale;
    line.maxX = std::max(line.maxX, margin + pen);
  }
}

// Without the drawing work (start mode 3) dtext has no buffers: the layout
// then uses buffers of its own, made once.
void ensureLayoutBuffers() {
  if (dtext.text != nullptr && dtext.lines != nullptr) return;
  static std::vector<char> text(kTextOutlineTextSize);
  static std::vector<TextOutline> lines(kTextOutlineLines);
  static std::vector<TextGlyph> glyphs(static_cast<std::size_t>(kTextOutlineLines) * kTextLineGlyphs);
  static std::vector<char> lineTexts(static_cast<std::size_t>(kTextOutlineLines) * kTextLineTextSize);
  for (int i = 0; i < kTextOutlineLines; ++i) {
    lines[i].glyphs = &glyphs[static_cast<std::size_t>(i) * kTextLineGlyphs];
    lines[i].text = &lineTexts[static_cast<std::size_t>(i) * kTextLineTextSize];
  }
  dtext.text = text.data();
  dtext.lines = lines.data();
}

}  // namespace

void text2dtext(char* text, float x, float y, float cosine, float sine, float glyphScale) {
  ensureLayoutBuffers();
  TextOutline& whole = dtext;
  const std::size_t length = text != nullptr ? strnlen(text, kTextOutlineTextSize - 1) : 0;
  if (length > 0 && text != whole.text) std::memmove(whole.text, text, length);
  whole.text[length] = '\0';
  resetBox(whole);
  whole.originX = x;
  whole.originY = y;
  whole.count = 0;

  const float w = std::max(glyphScale, 0.000001f);
  const float height = 256.0f * w;
  const float offset = pictext.areaOffset;
  const float top = (offset + 1.5f) * height;
  const float bottom = (offset + 0.6f) * height;
  const float margin = (offset + 0.25f) * height;
  const float distance = pictext.lineDistance;

  const char* rest = whole.text;
  std::size_t restLength = length;
  while (whole.count < kTextOutlineLines) {
    const char* brk = static_cast<const char*>(std::memchr(rest, '\n', restLength));
    const bool last = brk == nullptr || whole.count == kTextOutlineLines - 1;
    const std::size_t lineLength = last ? restLength : static_cast<std::size_t>(brk - rest);
    TextOutline& line = whole.lines[whole.count];
    layOutLine(line, rest, lineLength, -static_cast<float>(whole.count) * distance * height, w,
               margin, top, bottom);
    widenBox(whole, line.minX, line.minY, line.maxX, line.maxY);
    ++whole.count;
    if (last) break;
    rest = brk + 1;
    restLength -= lineLength + 1;
  }

  const Placement placement{cosine, sine, x, y};
  const int lineAlignment = pictext.alignment & 48;
  float shift = 0;
  for (int i = 0; i < whole.count; ++i) {
    TextOutline& line = whole.lines[i];
    if (lineAlignment == 16) shift = (whole.maxX - line.maxX) / 2;
    else if (lineAlignment == 32) shift = whole.maxX - line.maxX;
    else if (lineAlignment == 0) shift = 0;
    for (int g = 0; g < line.count; ++g) {
      TextGlyph& glyph = line.glyphs[g];
      placement.apply(shift + glyph.x, glyph.y, glyph.x, glyph.y);
      glyph.cosine = cosine;
      glyph.sine = sine;
    }
    placeCorners(line, placement);
    resetBox(line);
    for (int c = 0; c < 4; ++c)
      widenBox(line, line.corners[2 * c], line.corners[2 * c + 1], line.corners[2 * c],
               line.corners[2 * c + 1]);
  }
  placeCorners(whole, placement);
  resetBox(whole);
  for (int c = 0; c < 4; ++c) {
    const float cx = whole.corners[2 * c], cy = whole.corners[2 * c + 1];
    // Placed coordinates beyond the start values do not widen the box.
    if (std::fabs(cx) < kBoxStart) whole.minX = std::min(whole.minX, cx), whole.maxX = std::max(whole.maxX, cx);
    if (std::fabs(cy) < kBoxStart) whole.minY = std::min(whole.minY, cy), whole.maxY = std::max(whole.maxY, cy);
  }
}

short functioncalcfonttextlen_short(const char* text) {
  short widest = 0, running = 0;
  int tabs = 0;
  const std::string_view all = text != nullptr ? std::string_view(text) : std::string_view();
  for (std::size_t at = 0; at < all.size();) {
    const TextCharacter character = characterAt(all, at);
    at += character.length;
    const char32_t code = character.code;
    if (code == '\n') {
      running = 0;
      tabs = 0;
    } else if (code == '\t') {
      tabs += kTabStop;
      running = static_cast<short>(layoutWidth(layoutGlyph('A')) * tabs);
    } else if (character.raised) {
      running = static_cast<short>(running + layoutWidth(layoutGlyph(code)) / 2);
    } else {
      running = static_cast<short>(running + layoutWidth(layoutGlyph(code)));
    }
    widest = std::max(widest, running);
  }
  return widest;
}

short getmaxtextbreite(const char* text) {
  int widest = 0, count = 0, atTab = 0;
  const std::string_view all = text != nullptr ? std::string_view(text) : std::string_view();
  for (std::size_t at = 0; at < all.size();) {
    const TextCharacter character = characterAt(all, at);
    at += character.length;
    if (character.code == '\n') {
      count = atTab = 0;
      continue;
    }
    if (character.code == '\t') {
      count = atTab + kTabStop;
      atTab = count;
    } else {
      ++count;
    }
    widest = std::max(widest, count);
  }
  return static_cast<short>(widest);
}

short getmaxtexthoehe(const char* text) {
  const char* end = text != nullptr ? text + std::strlen(text) : text;
  return static_cast<short>(1 + std::count(text, end, '\n'));
}

bool charhochgestellt(const std::uint8_t* character) {
  return character != nullptr && isRaisedDigit(*character);
}

void Calc2DAlignment(const char* text, float offsetX, float offsetY, float offsetZ, float startX,
                     float startY, float* outX, float* outY, float sine, float cosine,
                     float height) {
  const float lines = static_cast<float>(getmaxtexthoehe(text));
  const float width = height * static_cast<float>(functioncalcfonttextlen_short(text)) / 256.0f;
  if (!(width >= 0)) return;
  const int horizontal = pictext.alignment & 3;
  const float along = horizontal == 1 ? -width / 2 : horizontal == 2 ? -width : 0.0f;
  const float spacing = height * pictext.lineDistance * (lines - 1);
  float across = 0;
  switch (pictext.alignment & 12) {
    case 0: across = spacing; break;
    case 4: across = (spacing - height) / 2; break;
    case 8: across = -height; break;
    default: across = 0; break;
  }
  float x = startX + along * cosine - across * sine;
  float y = startY + along * sine + across * cosine;
  if (pictext.placementFlag != 0) {
    // Dimension texts: the stored offset turned into the view, lifted a little.
    transform(&offsetX, &offsetY, &offsetZ);
    x += offsetX - 0.02f * sine;
    y += offsetY + 0.02f * cosine;
  }
  *outX = x;
  *outY = y;
}
