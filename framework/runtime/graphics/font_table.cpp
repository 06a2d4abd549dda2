// The font table FTool: the TrueType files "<name>.ttf" of the font directory
// "<QM_USE>/fnt", registered by name from entry 0 on, at most 1024 of them in
// byte order of their file names.
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_services.h"
#include "qm_startup.h"
#include "qm_trace.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kScannedFonts = 1024;
const char kFontStyle[] = "complex";

void clearFontEntry(FontEntry& entry) {
  std::memset(&entry, 0, sizeof entry);
  std::memcpy(entry.style, kFontStyle, sizeof kFontStyle);
}

}  // namespace

void resetFTool() {
  for (int i = 0; i < kScannedFonts; ++i) {
    if (FTool[i] != nullptr) clearFontEntry(*FTool[i]);
  }
}

short functionloadfonts_short(Widget widget) {
  resetFTool();
  std::string directory = qm_userDevice();
  directory += "/fnt";

  std::vector<char> storage(static_cast<std::size_t>(kScannedFonts) * QM_LIST_NAME_SIZE, '\0');
  std::vector<char*> names(kScannedFonts);
  for (int i = 0; i < kScannedFonts; ++i) names[i] = &storage[i * QM_LIST_NAME_SIZE];
  short count = 0;
  holealledateien(widget, directory.c_str(), "ttf", names.data(), kScannedFonts, &count);

  int registered = 0;
  for (int i = 0; i < count && registered < kScannedFonts; ++i) {
    const std::string file = names[i];
    const std::size_t dot = file.find('.');
    if (dot == std::string::npos) continue;
    FontEntry* entry = FTool[registered];
    if (entry == nullptr) {
      ctrace(1, "functionloadfonts_short: die Schrifttabelle ist nicht angelegt");
      break;
    }
    entry->found = 1;
    qm_field::fillTerminated(entry->name, file.substr(0, dot));
    ++registered;
  }
  return -1;
}
