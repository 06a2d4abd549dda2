// Index checks and repair: the report of an entry the display cannot show
// (it is skipped, never erased, so that drawing never changes the drawing),
// the walk over the index file, the check of its length, and command 268,
// which removes defective attribute items from every entity.
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"

#include "qm_attrib.h"
#include "qm_error.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_widgets.h"
#include "record_io.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kRepairSource = "tlv4disp-funcs";
// Attribute keys whose items are defective.
constexpr std::array<const char*, 1> kDefectiveKeys = {"_txt="};
constexpr std::int32_t kAttributeLimit = 1280;

// Removes the items of the defective keys from one record's text; true
// when the text changed.
bool removeDefectiveItems(long n) {
  bool changed = false;
  std::array<char, 1280> value{};
  for (const char* key : kDefectiveKeys) {
    while (qmCAD_GetAtrib1V(attribut, key, value.data()) != 0) {
      if (functioneraseattribut_short(key) == 0) break;
      changed = true;
    }
  }
  if (!changed) return false;
  writeindex(&n);
  const record_io::Stop stop{kRepairSource, "Check4WrongAttributesAndCorrect", __LINE__};
  record_io::seek(talvosys.dataHandle, cadindex.attributeOffset, stop);
  if (cadindex.attributeLength > 0)
    record_io::writeBytes(talvosys.dataHandle, attribut, cadindex.attributeLength, stop);
  syncdhandle();
  return true;
}

}  // namespace

void doautorepair(const char* reason, std::int32_t) {
  char text[1600];
  std::snprintf(text, sizeof text, "[%s]: %s %s, Geom %d, Appl %d, Indi %d", "Reparatur", reason,
                "Der Eintrag wird nicht angezeigt.", cadindex.geometryKind,
                cadindex.applicationType, cadindex.flags);
  ctrace(1, text);
  qm_Info(1, "", text);
}

void set2indexbeginn() {
  if (talvosys.indexHandle != nullptr)
    vdisk_fseek(talvosys.indexHandle, static_cast<long>(kIndexHeaderSize), 0);
}

short functionmodellende_short() {
  if (talvosys.indexHandle == nullptr) return 1;
  return vdisk_ftell(talvosys.indexHandle) >= talvosys.indexLength ? 1 : 0;
}

short functioncheckindexfilelof_short() {
  const std::int32_t body = talvosys.indexLength - static_cast<std::int32_t>(kIndexHeaderSize);
  const std::int32_t d = body % static_cast<std::int32_t>(kIndexRecordSize);
  if (d == 0) return -1;
  char text[1500];
  std::snprintf(text, sizeof text,
                "Die Datei %s hat die falsche Länge. Die Länge wird korrigiert. (Differenz %ld)",
                talvosys.drawingName, static_cast<long>(d));
  ctrace(1, text);
  const long n = body / static_cast<long>(kIndexRecordSize);
  IndexRecord filler{};
  filler.dataOffset = -1;
  filler.geometryKind = 0;
  cadindex = filler;
  const record_io::Stop stop{kRepairSource, "functioncheckindexfilelof_short", __LINE__};
  record_io::writeAt<kIndexRecordSize>(talvosys.indexHandle,
                                       static_cast<long>(kIndexRecordSize) * n + 55, filler, stop);
  // The incomplete last record is now complete.
  syncihandle();
  std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
  ih.indexLength = talvosys.indexLength;
  ih.dataLength = talvosys.dataLength;
  record_io::writeAt<kIndexHeaderSize>(talvosys.indexHandle, 0, ih, stop);
  return 0;
}

short Check4WrongAttributesAndCorrect(Widget widget) {
  functioncheckindexfilelof_short();
  {
    const WaitingCursorScope waiting(widget);
    const long count = functiongetmaxrecords_lng();
    for (long n = 1; n <= count; ++n) {
      if (functionreadindex_short(&n) == 0) continue;
      if (cadindex.attributeLength >= kAttributeLimit || cadindex.attributeOffset < 0) {
        cadindex.attributeOffset = 0;
        cadindex.attributeLength = 0;
        writezindex(n);
        continue;
      }
      readattribut();
      if (cadindex.attributeLength <= 0) continue;
      const char* last = std::strrchr(attribut, ';');
      const std::int32_t upToLast =
          last != nullptr ? static_cast<std::int32_t>(last - attribut) + 1 : 0;
      cadindex.attributeLength = std::min(upToLast, cadindex.attributeLength);
      attribut[cadindex.attributeLength] = '\0';
      // Only a record whose items change is rewritten.
      removeDefectiveItems(n);
    }
  }
  qm_InfoWait(4, "", "Die Zeichnung wurde auf defekte Einträge überprüft.");
  return 1;
}
