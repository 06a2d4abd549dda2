// Conversions of the German special characters between UTF-8 (the program's
// own form), ISO-8859-15, code page 850, HTML entities and plain ASCII: chains
// of replacements in a fixed order, so a later step sees what earlier ones made.
#include "qm_encodings.h"
#include "qm_fields.h"
#include "qm_strings.h"
#include "qm_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "plain_helpers.h"

using qm_plain::replaceAll;

namespace {

struct CharacterForms {
  const char* utf8;
  const char* iso;
  const char* dos;  // code page 850
  const char* html;
  const char* ascii;
};

// ä ö ü Ä Ö Ü ß
const CharacterForms kUmlauts[] = {
    {"\xC3\xA4", "\xE4", "\x84", "&auml;", "ae"},
    {"\xC3\xB6", "\xF6", "\x94", "&ouml;", "oe"},
    {"\xC3\xBC", "\xFC", "\x81", "&uuml;", "ue"},
    {"\xC3\x84", "\xC4", "\x8E", "&Auml;", "Ae"},
    {"\xC3\x96", "\xD6", "\x99", "&Ouml;", "Oe"},
    {"\xC3\x9C", "\xDC", "\x9A", "&Uuml;", "Ue"},
    {"\xC3\x9F", "\xDF", "\xE1", "&szlig;", "ss"},
};

// ° § ² ³
const CharacterForms kSigns[] = {
    {"\xC2\xB0", "\xB0", "\xF8", nullptr, nullptr},
    {"\xC2\xA7", "\xA7", "\xF5", nullptr, nullptr},
    {"\xC2\xB2", "\xB2", "\xFD", nullptr, nullptr},
    {"\xC2\xB3", "\xB3", "\xFC", nullptr, nullptr},
};

const CharacterForms kEuro = {"\xE2\x82\xAC", "\xA4", "Euro", nullptr, nullptr};

const char kFileNameChars[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

constexpr long kConversionBlock = 65535;

std::string startText(const char* text) { return std::string(qm_field::orEmpty(text)); }

long doubledSize(const char* text) {
  return 2 * static_cast<long>(text ? std::strlen(text) : 0) + 64;
}

// A ring block of `size` bytes holding the text, cut at the block size;
// a UTF-8 text is cut before a character rather than inside it.
char* finish(const char* tag, const std::string& text, long size, bool utf8) {
  char* block = qm_TempMemory(tag, size);
  const std::size_t room = static_cast<std::size_t>(size - 1);
  const std::size_t length = utf8 ? utf8CutLength(text.data(), text.size(), room)
                                  : std::min(text.size(), room);
  std::memcpy(block, text.data(), length);
  block[length] = '\0';
  return block;
}

}  // namespace

char* qmRpt_ConvertUTF8_2_AEOEUE(const char* text) {
  std::string result = startText(text);
  for (const CharacterForms& c : kUmlauts) replaceAll(result, c.utf8, c.ascii);
  return finish("qmRpt_ConvertUTF8_2_AEOEUE", result, kConversionBlock, true);
}

char* qmRpt_ConvertISO885915_2_AEOEUE(const char* text) {
  std::string result = startText(text);
  for (const CharacterForms& c : kUmlauts) replaceAll(result, c.iso, c.ascii);
  return finish("qmRpt_ConvertISO885915_2_AEOEUE", result, kConversionBlock, false);
}

char* qmRpt_ConvertUTF8_2_HTML(const char* text) {
  std::string result = startText(text);
  for (const CharacterForms& c : kUmlauts) replaceAll(result, c.utf8, c.html);
  return finish("qmRpt_ConvertUTF8_2_HTML", result, kConversionBlock, true);
}

void qm_AppendUTF8AsHTML(std::string& out, std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\xC3') continue;
    for (const CharacterForms& c : kUmlauts) {
      if (text[i + 1] != c.utf8[1]) continue;
      out.append(text.substr(start, i - start));
      out.append(c.html);
      start = i + 2;
      ++i;
      break;
    }
  }
  out.append(text.substr(start));
}

namespace {

// The umlauts and signs: per character the code-page-850 byte first, the
// ISO byte only when no code-page-850 byte of that character was present.
void convertForeignCharacters(std::string& result) {
  auto convert = [&result](const CharacterForms& c) {
    if (!replaceAll(result, c.dos, c.utf8)) replaceAll(result, c.iso, c.utf8);
  };
  for (const CharacterForms& c : kUmlauts) convert(c);
  for (const CharacterForms& c : kSigns) convert(c);
}

}  // namespace

// Double quotes stay: quotes are data and reach the database unchanged.
char* qmRpt_ConvertFOREIGN_2_UTF8(const char* text) {
  std::string result = startText(text);
  if (!replaceAll(result, kEuro.dos, kEuro.utf8)) replaceAll(result, kEuro.iso, kEuro.utf8);
  convertForeignCharacters(result);
  return finish("qmRpt_ConvertFOREIGN_2_UTF8", result, doubledSize(text), true);
}

void qm_ConvertForeignBytes2Utf8(std::string& text) {
  replaceAll(text, kEuro.iso, kEuro.utf8);
  convertForeignCharacters(text);
}

char* qmRpt_ConvertDOS_2_UTF8(const char* text) {
  std::string result = startText(text);
  replaceAll(result, kEuro.dos, kEuro.utf8);
  for (const CharacterForms& c : kUmlauts) replaceAll(result, c.dos, c.utf8);
  for (const CharacterForms& c : kSigns) replaceAll(result, c.dos, c.utf8);
  return finish("qmRpt_ConvertDOS_2_UTF8", result, doubledSize(text), true);
}

// With double quotes kept as data, the text passes unchanged.
char* qmRpt_ConvertISO885915_2_UTF8(const char* text) {
  return finish("qmRpt_ConvertISO885915_2_UTF8", startText(text), doubledSize(text), false);
}

// Every character of ISO-8859-15 to its byte; one it lacks to "?".
std::size_t qm_ConvertUTF8ToISO885915Into(const char* text, char* out, std::size_t size) {
  return qm_EncodeUtf8Into(text, QmEncoding::kLatin9, out, size);
}

char* qmRpt_ConvertUTF8_2_ISO885915(const char* text) {
  const long size = static_cast<long>(text ? std::strlen(text) : 0) + 64;
  char* block = qm_TempMemory("qmRpt_ConvertUTF8_2_ISO885915", size);
  qm_ConvertUTF8ToISO885915Into(text, block, static_cast<std::size_t>(size));
  return block;
}

char* qmRpt_ConvertISO885915_2_USASCII(const char* text) {
  std::string result = startText(text);
  for (const CharacterForms& c : kUmlauts) replaceAll(result, c.iso, c.ascii);
  for (char& c : result) {
    if (std::strchr(kFileNameChars, c) == nullptr) c = '_';
  }
  return finish("qmRpt_ConvertISO885915_2_USASCII", result, kConversionBlock, false);
}
