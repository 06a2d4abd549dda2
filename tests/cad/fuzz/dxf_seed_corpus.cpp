// Writes the seed corpus of the DXF fuzz target into the folder given: the
// sample of every kind with each line end, copies of it cut at a spread of
// byte positions, and polylines at the corner limit.
#include "dxf_samples.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const talvo_test::DxfWriter sample = talvo_test::dxfSampleOfEveryKind();
  const talvo_test::DxfLineEnd ends[] = {talvo_test::DxfLineEnd::LF, talvo_test::DxfLineEnd::CRLF,
                                         talvo_test::DxfLineEnd::CR};
  int written = 0;
  for (const talvo_test::DxfLineEnd end : ends) {
    const std::size_t size = sample.text(end).size();
    for (std::size_t cut = 0; cut <= size; cut += size / 16) {
      const std::string path = folder + "/seed" + std::to_string(written++) + ".dxf";
      if (!sample.write(path, end, cut)) return 1;
    }
    if (!sample.write(folder + "/seed" + std::to_string(written++) + ".dxf", end)) return 1;
  }
  // Polylines just at and just below the corner limit of a surface.
  for (const long n : {31999L, 32000L})
    if (!talvo_test::dxfPolylineOf(n).write(folder + "/corners" + std::to_string(n) + ".dxf"))
      return 1;
  return 0;
}
