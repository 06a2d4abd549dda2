// libFuzzer target of the DXF import: each input is written to a private
// temporary file and read by both passes into a fresh drawing. Built by
// scripts/fuzz with clang++-14 and the fuzzer, address and undefined
// sanitizers; inputs that fail stay in dxf_regressions/, replayed by
// DxfImport.FoundInputsImportWithoutFault.
#include "dxf_import_run.h"
#include "fuzz_input.h"

#include "dxf_import.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = talvo_fuzz::folder();
  if (!talvo_test::startHeadlessKernel(folder)) std::abort();
  talvo_fuzz::writeInput("input.dxf", data, size);
  if (!talvo_test::openImportTarget(folder, "plan")) std::abort();
  // Inserts stop after a few thousand placed entities, so that nested
  // blocks cannot make an input run for long.
  qmDXF_SetInsertEntityLimit(5000);
  talvo_test::runDxfImport(folder, "input.dxf", 1);
  return 0;
}
