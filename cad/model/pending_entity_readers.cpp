// Stand-in for the entity readers until they are built: reads one record of
// the current index file into cadindex and tells whether it is usable.
#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <array>
#include <cstdint>

short functionreadindex_short(long* n) {
  ctrace(1, "functionreadindex_short: Eintragsleser noch nicht verfügbar; nur der Indexsatz wird gelesen");
  if (n == nullptr || *n < 1 || talvosys.indexHandle == nullptr) return 0;
  const long position = indexRecordPosition(*n);
  if (position + static_cast<long>(kIndexRecordSize) > talvosys.indexLength) return 0;
  std::array<std::uint8_t, kIndexRecordSize> bytes;
  if (vdisk_fseek(talvosys.indexHandle, position, 0) != 0 ||
      vdisk_fread(bytes.data(), static_cast<long>(bytes.size()), 1, talvosys.indexHandle) != 1)
    return 0;
  decodeRecord(bytes, cadindex);
  return cadindex.dataOffset > 0 && (cadindex.flags & INDEX_HIDDEN) == 0 ? -1 : 0;
}
