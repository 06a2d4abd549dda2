// Readers of attribute strings, the "key=value;" items that the kernel keeps
// with every drawing entry. Values are copied byte for byte; the blank and
// ";" searches run on through the rest of the text, past the item's end.
#include "qm_attrib.h"

#include <cstring>
#include <string_view>

namespace {

// The key's first occurrence at the start of the text or right after ";".
const char* findKey(const char* text, const char* key) {
  for (const char* hit = std::strstr(text, key); hit != nullptr;
       hit = std::strstr(hit + 1, key)) {
    if (hit == text || hit[-1] == ';') return hit;
  }
  return nullptr;
}

void storeValue(char* output, std::string_view value) {
  const std::size_t length =
      value.size() < QM_ATTRIBUTE_SIZE ? value.size() : QM_ATTRIBUTE_SIZE - 1;
  std::memcpy(output, value.data(), length);
  output[length] = '\0';
}

// Reads `count` values (1 to 3) of the key's item into `outputs`.
int readItem(const char* text, const char* key, char* const* outputs, int count) {
  for (int i = 0; i < count; ++i) outputs[i][0] = '\0';
  if (text == nullptr || key == nullptr || *key == '\0') return 0;
  const char* found = findKey(text, key);
  if (found == nullptr) return 0;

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
