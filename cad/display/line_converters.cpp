// Display converters of lines and help lines: the line entity of the
// current index record is read into the work lists and written as display
// lines.
#include "display_list.h"
#include "entity_readers.h"

#include "qm_parameters.h"
#include "qm_system.h"

void displayline(Widget widget, const std::int32_t* record, const std::uint8_t*) {
  if (functionreadlinie_short() == 0) {
    doautorepair("Ungültige Linie", *record);
    return;
  }
  writepiclines(widget, "displayline", *record);
}

void displayhelpline(Widget widget, const std::int32_t* record, const std::uint8_t*) {
  if (zeichnung.helpLinesShown == 0) return;
  if (talvosys.nestingLevel > 0 && zeichnung.Use_DispHelpLine_in_Elements == 0) return;
  // A help line that cannot be read is skipped without a repair.
  if (functionreadlinie_short() == 0) return;
  writepiclines(widget, "displayhelpline", *record);
}
