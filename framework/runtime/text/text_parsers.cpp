// Small text parsers: texture definitions, comma-coded binary lines of
// settings files, length-prefixed command parts, and the date check
// against today.
#include "qm_colour_functions.h"

#include "qm_dates.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// putText adds a NUL behind these bytes, so a text output must offer 1280 bytes.
constexpr std::size_t kParserFieldLength = 1279;
// Set above the 18 fields that gettexturoptions accepts, so a definition with too many commas
// still shows a wrong count instead of having its surplus folded into the last valid field.
constexpr std::size_t kTextureFieldLimit = 21;

// Splits at "," into at most `limit` fields of at most 1279 bytes; the last
// field keeps whatever follows the limit.
std::vector<std::string> splitTextureFields(const std::string& text, std::size_t limit) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // The field pushed here may be the one that reaches the limit, so it takes the rest, commas
    // included. An empty text still gives one empty field, and "a,,b" gives three.
    if (comma == std::string::npos || fields.size() + 1 == limit) {
      fields.push_back(text.substr(start, kParserFieldLength));
      break;
    }
    fields.push_back(text.substr(start, std::min(comma - start, kParserFieldLength)));
    start = comma + 1;
  }
  return fields;
}

void putText(char* out, const std::string& text) {
  if (out == nullptr) return;
  const std::size_t n = std::min(text.size(), kParserFieldLength);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

template <typename T>
void putValue(T* out, T value) {
  if (out != nullptr) *out = value;
}

// atof gives 0 for a field without a number, so an empty field becomes 0 and not the default set
// beforehand.
float fieldFloat(const std::string& field) { return static_cast<float>(std::atof(field.c_str())); }
long fieldInteger(const std::string& field) { return std::strtol(field.c_str(), nullptr, 10); }

}  // namespace

// With 15 fields the order is name, value1, value2, float1, the ten floats, float14. From 16 on,
// the directory is field 2 and moves the others back by one; with 18, float2 and float3 follow
// float1. Null outputs are skipped.
bool gettexturoptions(Widget, const char* definition, char* name, char* directory,
                      std::uint8_t* value1, std::int16_t* value2, float* float1,
                      float* float2, float* float3, float* float4, float* float5,
                      float* float6, float* float7, float* float8, float* float9,
                      float* float10, float* float11, float* float12, float* float13,
                      float* float14) {
  float* const tenFloats[10] = {float4, float5, float6,  float7,  float8,
                                float9, float10, float11, float12, float13};
  static constexpr float kTenDefaults[10] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 1};

  // The defaults go out before the definition is checked, so they are what the caller finds after
  // a false return. They are also written before the definition is copied, so it must not share a
  // buffer with name or directory.
  putText(name, "White_F2");
  putText(directory, "");
  putValue<std::uint8_t>(value1, 0);
  putValue<std::int16_t>(value2, 1);
  putValue(float1, 1.0f);
  putValue(float2, 1.0f);
  putValue(float3, 1.0f);
  for (int i = 0; i < 10; ++i) putValue(tenFloats[i], kTenDefaults[i]);
  putValue(float14, 0.0f);

  const std::string text = qm_field::orEmpty(definition);
  const std::vector<std::string> fields = splitTextureFields(text, kTextureFieldLimit);

  const int count = static_cast<int>(fields.size());
  if (count < 15 || count > 18) {
    ctrace(1, _gtprintf("%s %d, %s", qm_LangTrans("Falsche Anzahl Texturparameter"), count,
                        text.c_str()));
    return false;
  }
  // Field numbers from 1; `at(n)` is field n.
  auto at = [&fields](int n) -> const std::string& { return fields[static_cast<std::size_t>(n - 1)]; };
  const bool withDirectory = count >= 16;
  const int shift = withDirectory ? 1 : 0;

  putText(name, qm_field::trimmedBlanks(at(1)));
  if (withDirectory) putText(directory, at(2));
  putValue(value1, static_cast<std::uint8_t>(fieldInteger(at(2 + shift))));
  putValue(value2, static_cast<std::int16_t>(fieldInteger(at(3 + shift))));
  putValue(float1, fieldFloat(at(4 + shift)));
  // The ten floats start at field 5, 6 or 8 for 15, 16 or 18 fields, which puts float14 at field
  // 15, 16 or 18.
  int firstOfTen = 5 + shift;
  if (count == 18) {
    putValue(float2, fieldFloat(at(6)));
    putValue(float3, fieldFloat(at(7)));
    firstOfTen = 8;
  }
  for (int i = 0; i < 10; ++i) putValue(tenFloats[i], fieldFloat(at(firstOfTen + i)));
  putValue(float14, fieldFloat(at(firstOfTen + 10)));
  return true;
}

// Turns one line into text: "65,[bc],66" gives "AbcB". A null stream counts as an empty line.
char* convert2bin_str(FILE* stream) {
  const std::string line = stream != nullptr ? readline(stream) : "";
  std::string result;
  if (!line.empty()) {
    std::size_t start = 0;
    // The "<=" lets a comma at the end of the line produce a last, empty item; after the final
    // item start is size + 1 and the loop ends.
    while (start <= line.size()) {
      std::size_t comma = line.find(',', start);
      if (comma == std::string::npos) comma = line.size();
      const std::string item = qm_field::trimmedBlanks(line.substr(start, comma - start));
      // The line is already split at commas, so bracketed text cannot contain one. "[]" adds
      // nothing.
      if (item.size() >= 2 && item.front() == '[' && item.back() == ']') {
        result += item.substr(1, item.size() - 2);
      } else {
        // Truncating comes before the range check, so 65.9 counts as code 65 and 255.5 still
        // passes as 255.
        const double number = std::trunc(std::atof(item.c_str()));
        // Only a character code is taken; a number beyond the range of the
        // conversion would not even have a defined value.
        if (number >= 0 && number <= 255) {
          result += static_cast<char>(static_cast<unsigned char>(number));
        } else {
          ctrace(1, _gtprintf("%s %s", qm_LangTrans("Ungültiger Zeichencode"), item.c_str()));
        }
      }
      start = comma + 1;
    }
  }
  if (result.size() > kParserFieldLength) result.resize(kParserFieldLength);
  return qm_StrAlloc("convert2bin_str", result.c_str());
}

// Puts the length in front as a single byte, which is why the part is cut to 255 bytes: "abc"
// becomes byte 3 followed by "abc".
char* functionputcommandpart_str(const char* text) {
  std::string part = qm_field::orEmpty(text);
  if (part.empty()) return qm_StrAlloc("functionputcommandpart_str", "");
  if (part.size() > 255) part.resize(255);
  std::string result(1, static_cast<char>(static_cast<unsigned char>(part.size())));
  result += part;
  return qm_StrAlloc("functionputcommandpart_str", result.c_str());
}

// Reverses functionputcommandpart_str. The blank check also catches the empty text, so part[0]
// exists below.
char* functiongetcommandpart_str(const char* text) {
  const std::string part = qm_field::orEmpty(text);
  if (part.find_first_not_of(' ') == std::string::npos) return qm_StrAlloc("functiongetcommandpart_str", "");
  // Read as unsigned, because a length above 127 could otherwise turn negative. A length beyond
  // the remaining text is harmless, since substr stops at the end.
  const std::size_t length = static_cast<unsigned char>(part[0]);
  return qm_StrAlloc("functiongetcommandpart_str", part.substr(1, length).c_str());
}

// Compares byte by byte, so the date must have the same layout as qm_GetFormattedDate(2) returns.
// Today's own date gives false.
bool qm_BeforeDate(const char* date) {
  if (date == nullptr) return false;
  return std::strcmp(qm_GetFormattedDate(2), date) < 0;
}
