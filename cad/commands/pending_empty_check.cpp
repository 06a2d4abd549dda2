// Stand-in for the empty-drawing check of the selection until it is built:
// the data offset of the first usable index record, or 0 after the notice
// (the drawing and its files stay).
#include "drawing_files.h"
#include "drawing_records.h"

#include "qm_messages.h"

#include <X11/Intrinsic.h>

#include <cstdint>

std::int32_t checkifempty(Widget) {
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    long record = n;
    if (functionreadindex_short(&record) != 0) return cadindex.dataOffset;
  }
  qm_InfoWait(4, "", "Die Zeichnung ist leer.");
  return 0;
}
