// The on-line query: while switched on, every pointer motion picks the
// entry under the cursor and shows its title and information text in the
// label beside the cursor. The text is built only when the entry changes;
// otherwise the label only moves.
#include "entity_information.h"

#include "command_dispatch.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "picking.h"

#include "qm_attrib.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_windows.h"

#include <X11/Intrinsic.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The entry the label shows; 0 when it shows none.
std::int32_t lastShownEntry = 0;

constexpr int kQueryLabelRight = 16;
constexpr int kQueryLabelAbove = 52;

// "Verblender" for a wall line whose "!W=" is exactly "1".
bool isFacing() {
  // Entries without attributes stop here, so readattribut runs only for a positive offset and such
  // a wall is titled "Wand".
  if (cadindex.attributeOffset <= 0) return false;
  readattribut();
  // Two limits apply: the scan stays within attribut even if no terminator is found, and a
  // negative attributeLength counts as 0 instead of turning into a huge size_t.
  const std::size_t length = std::min<std::size_t>(
      strnlen(attribut, sizeof attribut),
      static_cast<std::size_t>(std::max<std::int32_t>(cadindex.attributeLength, 0)));
  const std::string attributes(attribut, length);
  char value[QM_ATTRIBUTE_SIZE];
  return qmCAD_GetAtrib1V(attributes.c_str(), "!W=", value) != 0 && std::strcmp(value, "1") == 0;
}

const char* lineTitle(std::uint8_t type) {
  switch (type) {
    case APPLICATION_NORMAL: return "Linie";
    case APPLICATION_WALL:
    case APPLICATION_WALL_LINE: return isFacing() ? "Verblender" : "Wand";
    case APPLICATION_HELP_LINE: return "Hilfslinie";
    case APPLICATION_DIMENSION: return "Bemaßung";
    case APPLICATION_TEXT: return "Text";
    case APPLICATION_CAMERA_POINT: return "Kamerastützpunkt und Richtung";
    default: return "";
  }
}

void moveLabel() {
  if (global_DispLabel == nullptr || !XtIsRealized(global_DispLabel)) return;
  const int catchWidth = static_cast<int>(static_cast<float>(talvosys.screenWidth) * zeichnung.Cursor_Focus);
  // X counts y downward from the top, so the cursor's y is subtracted from the drawing height:
  // with height 800 and cursor y 300 the label's top lands at 800 - 300 - 52 = 448.
  XMoveWindow(XtDisplay(global_DispLabel), XtWindow(global_DispLabel),
              talvosys.cursorScreenX + catchWidth + kQueryLabelRight,
              talvosys.drawingHeight - talvosys.cursorScreenY - kQueryLabelAbove);
}

// Reading the index record fills cadindex, which _ObjectName then evaluates. If the read fails or
// the kind lies above GEOMETRY_COMPLEX_SOLID, the title stays empty but the label is still built.
void showEntry(Widget widget, std::int32_t entry) {
  long n = entry;
  std::string title;
  if (functionreadindex_short(&n) != 0 && cadindex.geometryKind <= GEOMETRY_COMPLEX_SOLID)
    title = _ObjectName();
  const char* text = queryentityquiet_str(widget, entry);
  global_DispLabel = qmVw_dispLabel_statisch(widget, title.c_str(), text, 1);
  lastShownEntry = entry;
}

}  // namespace

// Works on the record currently in cadindex, so the caller must have read the wanted entry first.
char* _ObjectName() {
  const char* title = "";
  switch (cadindex.geometryKind) {
    case GEOMETRY_LINE: title = lineTitle(cadindex.applicationType); break;
    // Surfaces return early: the name from _ApplicationName goes out as it is, without passing
    // through qm_LangTrans here.
    case GEOMETRY_SURFACE: return qm_StrAlloc("_ObjectName", _ApplicationName(cadindex.applicationType));
    case GEOMETRY_SOLID: title = "Körper"; break;
    case GEOMETRY_ELEMENT: title = "Element"; break;
    case GEOMETRY_ARC: title = "Bogen, Kreis"; break;
    case GEOMETRY_SYMBOL_HATCH: title = "Symbol Schraffur"; break;
    case GEOMETRY_COMPLEX_SOLID: title = "Komplexer Körper"; break;
    default: break;
  }
  return qm_StrAlloc("_ObjectName", *title != '\0' ? qm_LangTrans(title) : "");
}

void hideonlinequery() {
  // Forgetting the entry makes the next hit rebuild the label, even on the same entry; otherwise
  // entityonlinequery would only move the unmapped window.
  lastShownEntry = 0;
  if (global_DispLabel != nullptr && XtIsRealized(global_DispLabel))
    XUnmapWindow(XtDisplay(global_DispLabel), XtWindow(global_DispLabel));
}

void entityonlinequery(Widget widget, float x, float y, float z) {
  pushpoptalvosystem(0);
  std::int32_t entry = 0;
  std::uint16_t kind = 0, type = 0;
  if (remoteindicateentity4info_short(widget, &entry, x, y, z, &kind, &type) != 0) {
    // Picks of 7, 7, 9 build the label twice and move it three times. showEntry must come first
    // because it sets the global_DispLabel that moveLabel positions.
    if (entry != lastShownEntry) showEntry(widget, entry);
    moveLabel();
  } else {
    hideonlinequery();
  }
  // Pairs with the call at the top; a return added in between would skip it.
  pushpoptalvosystem(1);
}
