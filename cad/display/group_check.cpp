// Whether a group exists: some usable entry of the current drawing is
// selected, shown on its layer and counts as a group member on its own.
#include "display_list.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_parameters.h"

namespace {

// Wall side lines and solid faces follow their owner; a plain surface
// selected as part of a solid is not a member by itself.
bool countsAsGroupMember(const IndexRecord& record) {
  if ((record.flags & INDEX_SELECTED) == 0) return false;
  if (zeichnung.layerVisible[record.layer] == 0) return false;
  if (record.applicationType == 3) return false;
  return !(record.geometryKind == GEOMETRY_SURFACE && record.applicationType == 1);
}

}  // namespace

// The caller's current index record is kept.
short functioncheck4group_short() {
  const IndexRecord saved = cadindex;
  const long count = functiongetmaxrecords_lng();
  short found = 0;
  for (long n = 1; n <= count && found == 0; ++n) {
    long number = n;
    if (functionreadindex_short(&number) != 0 && countsAsGroupMember(cadindex)) found = -1;
  }
  cadindex = saved;
  return found;
}
