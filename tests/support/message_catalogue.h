// A small GNU message catalogue for tests of translated texts: the pairs
// (original, translation) as a .mo file, and the "quilmer" domain bound to
// such a catalogue in the work folder.
#pragma once

#include <map>
#include <string>

namespace talvo_test {

// The bytes of a GNU message catalogue (little-endian, no hash table).
std::string messageCatalogue(const std::map<std::string, std::string>& pairs);
// Writes the catalogue for "de" and "C.utf8" below the work folder
// "locale", binds the domain "quilmer" there and selects German messages
// (LC_MESSAGES "C.utf8", LANGUAGE "de"); false when the locale is missing.
bool useQuilmerCatalogue(const std::map<std::string, std::string>& pairs);

}  // namespace talvo_test
