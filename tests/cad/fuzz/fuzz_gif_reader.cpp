// libFuzzer target of the GIF reader. Inputs that fail stay in gif_inputs/,
// replayed by GifReader.SavedInputsDecodeWithoutFault.
#include "fuzz_input.h"
#include "fuzz_readers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  talvo_test::decodeGifInput(talvo_fuzz::writeInput("input.gif", data, size));
  return 0;
}
