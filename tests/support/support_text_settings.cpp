// Text settings for the tests and benchmarks that write texts.
#include "text_settings.h"

#include "qm_parameters.h"

#include <cstdio>
#include <filesystem>

namespace talvo_test {

const char kLiberationNarrow[] =
    "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf";

bool installSubstituteFont(const std::string& useDirectory) {
  namespace fs = std::filesystem;
  // Checked first, so that without the system's font no folder is created.
  if (!fs::exists(kLiberationNarrow)) return false;
  fs::create_directories(useDirectory + "/fnt");
  // Overwriting lets several tests share one directory. The name "arialn" is the one
  // fillTextSettings selects.
  fs::copy_file(kLiberationNarrow, useDirectory + "/fnt/arialn.ttf",
                fs::copy_options::overwrite_existing);
  return true;
}

void fillTextSettings(TextParameters& text) {
  // Resets the whole record first, so that fields not set below never carry values from an earlier
  // test.
  text = TextParameters{};
  std::snprintf(text.Text_Font, sizeof text.Text_Font, "arialn");
  std::snprintf(text.Text_FillColor, sizeof text.Text_FillColor, "black");
  std::snprintf(text.Text_OutlineColor, sizeof text.Text_OutlineColor, "red");
  std::snprintf(text.Text_AreaColor, sizeof text.Text_AreaColor, "white");
  text.Text_Size = 256;
  text.Display_ReferenceScale = 0.5f;
  text.Text_ReferenceScale = 100.0f;
}

}  // namespace talvo_test
