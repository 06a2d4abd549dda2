// libFuzzer target of the TrueType reader: each input a font file of a path
// of its own. Inputs that fail stay in truetype_inputs/, replayed by
// TrueTypeFonts.SavedInputsLoadWithoutFault.
#include "fuzz_input.h"
#include "fuzz_readers.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static long inputs = 0;
  talvo_test::decodeFontInput(
      talvo_fuzz::writeInput("font" + std::to_string(inputs++) + ".ttf", data, size));
  return 0;
}
