// libFuzzer target of the raster vectorizer: each input read as a PNM image,
// traced and written as a DXF file. Inputs that fail stay in pnm_inputs/,
// replayed by Vectorizer.SavedInputsTraceWithoutFault.
#include "fuzz_input.h"
#include "fuzz_readers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  talvo_test::traceImageInput(talvo_fuzz::writeInput("input.pnm", data, size),
                              talvo_fuzz::folder() + "/output.dxf");
  return 0;
}
