// Stand-ins for the temporary solid set's files until they are built: the
// set is never opened, and the readers find nothing.
#include "solid_files.h"

#include "qm_trace.h"

#include <string>

namespace {

void traceTempSetMissing(const char* function) {
  ctrace(1, (std::string(function) + ": Körperdateien noch nicht verfügbar").c_str());
}

}  // namespace

void opensolidtempfile(const char*, const char*) { traceTempSetMissing("opensolidtempfile"); }
void closesolidtempfile() { traceTempSetMissing("closesolidtempfile"); }
int killsolidtempfile(const char*, const char*) {
  traceTempSetMissing("killsolidtempfile");
  return 0;
}
void schreibetempplaneabschluss() { traceTempSetMissing("schreibetempplaneabschluss"); }
void schreibetempsolidabschluss() { traceTempSetMissing("schreibetempsolidabschluss"); }
short functionreadsolid4planes_short(const std::int32_t*) {
  traceTempSetMissing("functionreadsolid4planes_short");
  solid = {};
  return -1;
}
short functionreadplane_short(std::int32_t) {
  traceTempSetMissing("functionreadplane_short");
  return 0;
}
short functionreadkante_short(const std::int32_t*) {
  traceTempSetMissing("functionreadkante_short");
  return 0;
}
