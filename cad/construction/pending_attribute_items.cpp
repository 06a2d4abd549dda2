// Stand-in for the attribute-item setter of the construction code until it
// is built: sets one item of three values in the current attribute text, as
// the solid writers need it for their ">>s=" chains.
#include "solid_writers.h"

#include "drawing_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_trace.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kSource[] = "tlv8attribute";
constexpr char kFunction[] = "functionsetattribut3_short";

// Position of `key` at the start of `text` or after a ";" (blanks between
// allowed), or npos.
std::size_t findKey(const std::string& text, const std::string& key) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    std::size_t before = at;
    while (before > 0 && text[before - 1] == ' ') --before;
    if (before == 0 || text[before - 1] == ';') return at;
  }
  return std::string::npos;
}

void refuse(const std::string& message) {
  qm_Error(QM_ERR_PROGRAM, message.c_str(), kSource, kFunction, __LINE__);
}

}  // namespace

short functionsetattribut3_short(const char* key, const char* value1, const char* value2,
                                 const char* value3) {
  const std::string name = qm_field::orEmpty(key);
  std::string item = name;
  for (const char* value : {value1, value2, value3}) {
    const std::string part = qm_field::trimmedBlanks(value);
    if (part.find_first_of(";=") != std::string::npos) {
      std::string message("Der Wert \"");
      message += part;
      message += "\" des Attributs ";
      message += name;
      message += " enthält \";\" oder \"=\".";
      refuse(message);
      return 0;
    }
    if (value != value1) item += ' ';
    item += part;
  }
  item += ';';

  std::string text = qm_field::text(attribut, kAttributeTextSize - 1);
  const std::size_t at = name.empty() ? std::string::npos : findKey(text, name);
  if (at != std::string::npos) {
    const std::size_t end = text.find(';', at);
    if (end == std::string::npos) {
      char message[160];
      std::snprintf(message, sizeof message, "Das Attribut %s ist defekt.", name.c_str());
      ctrace(1, message);
      return 0;
    }
    text.replace(at, end - at + 1, item);
  } else {
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    text += item;
  }

  if (text.size() > static_cast<std::size_t>(kMaxAttributeLength)) {
    std::string message("Der Attributtext ist zu lang (");
    message += std::to_string(text.size());
    message += " Zeichen); erlaubt sind höchstens 1278.";
    refuse(message);
    return 0;
  }
  std::memcpy(attribut, text.c_str(), text.size() + 1);
  cadindex.attributeLength = static_cast<std::int32_t>(text.size());
  return -1;
}
