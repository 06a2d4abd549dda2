// libFuzzer target of the DXF import: each input is written to a private
// temporary file and read by both passes into a fresh drawing. Built by
// scripts/fuzz-dxf with clang++-14 and the fuzzer, address and undefined
// sanitizers; inputs that fail stay in dxf_regressions/, replayed by
// DxfImport.FoundInputsImportWithoutFault.
#include "dxf_import_run.h"

#include "dxf_import.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A private folder for the inputs and drawings of this process.
const std::string& fuzzFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/talvo-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = fuzzFolder();
  if (!talvo_test::startHeadlessKernel(folder)) std::abort();
  const std::string path = folder + "/input.dxf";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  if (!talvo_test::openImportTarget(folder, "plan")) std::abort();
  // Inserts stop after a few thousand placed entities, so that nested
  // blocks cannot make an input run for long.
  qmDXF_SetInsertEntityLimit(5000);
  talvo_test::runDxfImport(folder, "input.dxf", 1);
  return 0;
}
