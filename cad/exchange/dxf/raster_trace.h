// The vectorizer's steps: the PNM reader into a potrace bitmap, the
// flattening of traced outlines into line segments and the DXF writer.
#pragma once

#include <potracelib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace raster_trace {

// A potrace bitmap with its own words; pixel (x, y) with y = 0 the bottom row.
struct Bitmap {
  potrace_bitmap_t map{0, 0, 0, nullptr};
  std::vector<potrace_word> words;
};

// Reads the PNM file (P1-P6) at `path` into `bitmap`: ink where the pixel's
// luminance is below half the maximum value (P1, P4: where the bit is 1).
// False with the reason in *why when the file is no complete PNM image.
bool readPnm(const char* path, Bitmap& bitmap, std::string* why);
// The same for the file's bytes in memory.
bool parsePnm(const unsigned char* data, std::size_t size, Bitmap& bitmap, std::string* why);

// Receives the line segments of the flattened outlines.
class SegmentSink {
 public:
  virtual ~SegmentSink() = default;
  virtual void segment(double x1, double y1, double x2, double y2) = 0;
};

// Every curve of the path list as line segments: Bézier pieces are split
// until no point of a piece lies farther than 0.1 from its chord.
void flatten(const potrace_path_t* paths, SegmentSink& sink);

// Writes an R12 text DXF: header extents (0, 0) to (width, height), then
// every segment as a LINE entity on layer "0"; close() ends the file.
class DxfLineWriter : public SegmentSink {
 public:
  DxfLineWriter(std::FILE* file, int width, int height);
  void segment(double x1, double y1, double x2, double y2) override;
  // Ends the ENTITIES section and the file; false when a write failed.
  bool close();

 private:
  std::FILE* file_;
};

}  // namespace raster_trace
