// Readers of attribute strings, the "key=value;" items that the kernel keeps
// with every drawing entry. Values are copied byte for byte; the blank and
// ";" searches run on through the rest of the text, past the item's end.
#include "qm_attrib.h"

#include <cstring>
#include <string_view>

namespace {

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool keyAt(std::string_view text, std::size_t at, std::string_view key, bool ignoreCase) {
  if (text.size() - at < key.size()) return false;
  if (!ignoreCase) return text.compare(at, key.size(), key) == 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (asciiUpper(text[at + i]) != asciiUpper(key[i])) return false;
  }
  return true;
}

void storeValue(char* output, std::string_view value) {
  const std::size_t length =
      value.size() < QM_ATTRIBUTE_SIZE ? value.size() : QM_ATTRIBUTE_SIZE - 1;
  std::memcpy(output, value.data(), length);
  output[length] = '\0';
}

// The anchored key search; with `blanksOpenItems` blanks in front of a key
// are passed over.
std::size_t findKey(std::string_view text, std::string_view key, bool ignoreCase,
                    bool blanksOpenItems) {
  if (key.empty()) return std::string_view::npos;
  for (std::size_t at = 0;;) {
    while (blanksOpenItems && at < text.size() && text[at] == ' ') ++at;
    if (keyAt(text, at, key, ignoreCase)) return at;
    const std::size_t semicolon = text.find(';', at);
    if (semicolon == std::string_view::npos) return std::string_view::npos;
    at = semicolon + 1;
  }
}

// Reads `count` values (1 to 3) of the key's item into `outputs`. Element
// texts are written "pfad=<dir>; file=<name>; ": the readers take an item
// that blanks open.
int readItem(const char* text, const char* key, char* const* outputs, int count) {
  for (int i = 0; i < count; ++i) outputs[i][0] = '\0';
  if (text == nullptr || key == nullptr || *key == '\0') return 0;
  const std::size_t at = findKey(text, key, false, true);
  if (at == std::string_view::npos) return 0;
  const char* found = text + at;

  std::string_view values[3];
  const char* start = found + std::strlen(key);
  for (int i = 0; i + 1 < count; ++i) {
    const char* blank = std::strchr(start, ' ');
    if (blank == nullptr) return 0;
    values[i] = std::string_view(start, static_cast<std::size_t>(blank - start));
    start = blank + 1;
  }
  const char* end = std::strchr(start, ';');
  if (end == nullptr) return 0;
  values[count - 1] = std::string_view(start, static_cast<std::size_t>(end - start));

  for (int i = 0; i < count; ++i) storeValue(outputs[i], values[i]);
  return 1;
}

}  // namespace

std::size_t qm_FindAttributeKey(std::string_view text, std::string_view key, bool ignoreCase) {
  return findKey(text, key, ignoreCase, false);
}

std::size_t qm_FindAttributeItem(std::string_view text, std::string_view key, bool ignoreCase) {
  return findKey(text, key, ignoreCase, true);
}

int qmCAD_GetAtrib1V(const char* text, const char* key, char* value) {
  char* const outputs[] = {value};
  return readItem(text, key, outputs, 1);
}

int qmCAD_GetAtrib2V(const char* text, const char* key, char* value1, char* value2) {
  char* const outputs[] = {value1, value2};
  return readItem(text, key, outputs, 2);
}

int qmCAD_GetAtrib3V(const char* text, const char* key, char* value1,
                     char* value2, char* value3) {
  char* const outputs[] = {value1, value2, value3};
  return readItem(text, key, outputs, 3);
}
