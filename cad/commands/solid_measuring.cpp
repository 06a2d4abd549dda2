// The values of a complex solid: its faces read one by one, brought to
// model coordinates inside an element, and measured with the kernels.
#include "entity_information.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "measuring.h"
#include "object_parts.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_system.h"
#include "qm_work_records.h"

#include <cstring>

void komplexvolumen(Widget widget, short* readResult, char* sign, float* volume, float* surface,
                    float* extent) {
  ExtentBuffer buffer("komplexvolumen");
  *readResult = functionreadkomplexsolid_short();
  *volume = *surface = 0;
  // An unreadable solid leaves ksolid as an earlier read left it: nothing
  // of it is measured.
  if (*readResult != 0) {
    sign[0] = ksolid.sign;
    sign[1] = '\0';
    walkFaceChain(ksolid.firstFace - kEntityReferenceBias, ksolid.faceCount,
                  [&](std::int32_t face, std::int32_t& next) {
                    resetlinep();
                    long n = face;
                    if (functionreadindex_short(&n) == 0) return false;
                    short hasArcs = 0;
                    if (functionreadsurf_short(widget, 1, &hasArcs, nullptr) == 0) return false;
                    scaleifelement();
                    buffer.collect(talvosys.pointRangeStart, talvosys.pointRangeEnd);
                    functionaddiereflaechenanteil_short(volume, surface);
                    readattribut();
                    next = object_parts::nextFaceOf(attribut);
                    return next > 0;
                  });
  } else {
    std::strcpy(sign, "p");
  }
  *extent = buffer.extent();
}
