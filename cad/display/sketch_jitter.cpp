// The hand-sketched look of a drawing: the end points of its plain lines,
// dimension lines and text lines move by small random amounts in x and y,
// plain lines get random stroke widths; rewritten in place.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_error.h"
#include "qm_files.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_widgets.h"
#include "record_io.h"

namespace {

// scribble2d walks the index from the first record to the last and hands each line of a visible
// layer and fitting type to jitterLine, which reads its geometry from the data file, shifts it and
// writes it back at the same offset. The record passes between them in the global cadindex, so it
// must be read just before the call. A redraw follows once all records are done.
constexpr const char* kSource = "tlv4edt1-scribble";

bool jittered(std::uint8_t applicationType) {
  return applicationType == APPLICATION_NORMAL || applicationType == APPLICATION_DIMENSION ||
         applicationType == APPLICATION_TEXT;
}

// Two separate draws: with b_rnd uniform between 0 and 1, width 1 comes up in 65 percent of cases,
// width 2 in 31.5 and width 3 in 3.5.
std::uint8_t randomWidth() {
  if (b_rnd() < 0.65) return 1;
  return b_rnd() >= 0.9 ? 3 : 2;
}

// Moves the line of cadindex; false when it cannot be read.
bool jitterLine(double factor) {
  std::FILE* data = talvosys.dataHandle;
  std::array<std::uint8_t, kLineGeometrySize> bytes{};
  if (!record_io::readBytesAt(data, cadindex.dataOffset, bytes.data(), kLineGeometrySize))
    return false;
  LineHeader header{};
  LinePoint start{}, end{};
  const std::span<const std::uint8_t> in(bytes);
  if (!decodeRecord(in.first(kLineHeaderSize), header) ||
      !decodeRecord(in.subspan(kLineHeaderSize, kLinePointSize), start) ||
      !decodeRecord(in.subspan(kLineHeaderSize + kLinePointSize, kLinePointSize), end))
    return false;

  // The amplitude grows with the root of the length, so long lines are not bent out of proportion:
  // length 100 at factor 0.0125 gives 0.125.
  const double d = std::sqrt(std::hypot(end.x - start.x, end.y - start.y)) * factor;
  double amplitude = 0;
  // Half of the lines get a positive amplitude, a quarter a negative one, and a quarter keep their
  // place.
  if (b_rnd() > 0.5)
    amplitude = d;
  else if (b_rnd() < 0.5)
    amplitude = -d;
  for (float* value : {&start.x, &start.y, &end.x, &end.y})
    *value = static_cast<float>(*value + b_rnd() * amplitude);
  if (cadindex.applicationType == APPLICATION_NORMAL) header.width = randomWidth();

  const std::span<std::uint8_t> out(bytes);
  encodeRecord(header, out.first(kLineHeaderSize));
  encodeRecord(start, out.subspan(kLineHeaderSize, kLinePointSize));
  encodeRecord(end, out.subspan(kLineHeaderSize + kLinePointSize, kLinePointSize));
  record_io::writeBytesAt(data, cadindex.dataOffset, bytes.data(), kLineGeometrySize,
                          record_io::Stop{kSource, "scribble2d", __LINE__});
  syncdhandle();
  return true;
}

}  // namespace

void scribble2d(Widget widget) {
  // A Scribble_Factor of 0 still moves lines, at 0.0125; a value of 100 gives 0.0225.
  const double factor = zeichnung.Scribble_Factor * 0.0001 + 0.0125;
  {
    const WaitingCursorScope waiting(widget);
    const auto total =
        static_cast<std::uint32_t>(talvosys.indexLength > 0 ? talvosys.indexLength : 0);
    qmVw_DisplayProcedure(widget, "Zeichnung verwackeln.", total, 0, 1);
    b_randomize();
    const long records = functiongetmaxrecords_lng();
    // The progress moves at most once per percent.
    long shownPercent = 0;
    for (long n = 1; n <= records; ++n) {
      if (functionreadindex_short(&n) != 0 && zeichnung.layerVisible[cadindex.layer] != 0 &&
          cadindex.geometryKind == GEOMETRY_LINE && jittered(cadindex.applicationType))
        jitterLine(factor);
      // With no records the loop is never entered, so this cannot divide by zero.
      const long percent = n * 100 / records;
      if (percent > shownPercent) {
        shownPercent = percent;
        qmVw_DisplayProcedure(widget, "Zeichnung verwackeln.", total,
                              static_cast<std::uint32_t>(indexRecordPosition(n) + kIndexRecordSize),
                              3);
      }
    }
    qmVw_DisplayProcedure(widget, "Zeichnung verwackeln.", total, total, 5);
  }
  qmCAD_DisplayDrawing(widget, 0);
}
