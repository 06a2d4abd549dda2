// Message catalogues for tests of translated texts.
#include "message_catalogue.h"

#include "talvo_test.h"

#include <libintl.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace talvo_test {

namespace {

// Low byte first whatever the host's byte order: 0x950412de becomes DE 12 04 95.
void put32(std::string& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string messageCatalogue(const std::map<std::string, std::string>& pairs) {
  const auto count = static_cast<std::uint32_t>(pairs.size());
  // The header's seven fields take 28 bytes, each table 8 bytes a pair (length, offset). Two pairs
  // put the translations at 44 and the strings at 60.
  const std::uint32_t originals = 28, translations = originals + 8 * count;
  std::uint32_t offset = translations + 8 * count;
  std::string header, strings;
  put32(header, 0x950412de);
  put32(header, 0);
  put32(header, count);
  put32(header, originals);
  put32(header, translations);
  // A hash table size of 0 makes gettext search the originals by bisection, which needs them
  // sorted; the map's order provides that.
  put32(header, 0);
  put32(header, offset);
  std::string originalTable, translationTable;
  for (const auto& [id, text] : pairs) {
    put32(originalTable, static_cast<std::uint32_t>(id.size()));
    put32(originalTable, offset);
    // The length in the table leaves out the closing NUL, but the offset must step over it.
    strings += id + '\0';
    offset += static_cast<std::uint32_t>(id.size() + 1);
  }
  for (const auto& [id, text] : pairs) {
    put32(translationTable, static_cast<std::uint32_t>(text.size()));
    put32(translationTable, offset);
    strings += text + '\0';
    offset += static_cast<std::uint32_t>(text.size() + 1);
  }
  return header + originalTable + translationTable + strings;
}

// Both folders get the same catalogue, so it is found by LANGUAGE or by the locale's name. The
// locale, environment and text domain stay changed for the whole process.
bool useQuilmerCatalogue(const std::map<std::string, std::string>& pairs) {
  const std::string folder = workPath("locale");
  for (const char* language : {"de", "C.utf8"}) {
    std::filesystem::create_directories(folder + "/" + language + "/LC_MESSAGES");
    writeFile(folder + "/" + language + "/LC_MESSAGES/quilmer.mo", messageCatalogue(pairs));
  }
  if (std::setlocale(LC_MESSAGES, "C.utf8") == nullptr) return false;
  setenv("LANGUAGE", "de", 1);
  bindtextdomain("quilmer", folder.c_str());
  textdomain("quilmer");
  return true;
}

}  // namespace talvo_test
