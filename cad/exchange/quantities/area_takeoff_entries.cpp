// The checks the area take-off output runs before it reads the drawing:
// whether there are area-calculation surfaces, and whether each carries
// flat, floor, room and factor.
#include "quantity_exchange.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"

#include "qm_attrib.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_translate.h"
#include "qm_parameters.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <cstdio>

namespace area_takeoff_entries {
namespace {

// Loads index record n when it is an area-calculation surface that counts:
// valid, visible, on a switched-on layer.
bool countingAreaSurface(long n) {
  return functionreadindex_short(&n) != 0 && zeichnung.layerVisible[cadindex.layer] != 0 &&
         cadindex.applicationType == APPLICATION_AREA_SURFACE;
}

}  // namespace
}  // namespace area_takeoff_entries

long check4aufmasseintraege() {
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n)
    if (area_takeoff_entries::countingAreaSurface(n)) return -1;
  return 0;
}

short proofaufmasseintraege(Widget) {
  struct Key {
    const char* key;
    const char* name;
  };
  static constexpr Key kKeys[] = {{"et=", "Etagen"},
                                  {"wo=", "Wohnung"},
                                  {"ra=", "Raum"},
                                  {"f%=", "Flächenberechnungsfaktor"}};
  const long last = functiongetmaxrecords_lng();
  const char* missing = nullptr;
  for (long n = 1; n <= last && missing == nullptr; ++n) {
    if (!area_takeoff_entries::countingAreaSurface(n)) continue;
    readattribut();
    // The name shown is the last missing one in the order of the keys.
    for (const Key& k : kKeys) {
      AttributeText value;
      if (qmCAD_GetAtrib1V(attribut, k.key, value) != 1) missing = k.name;
    }
  }
  if (missing == nullptr) return -1;
  char text[200];
  std::snprintf(text, sizeof text, qm_LangTrans("Diese Flächenberechnungsfläche hat keinen %s-Eintrag."),
                qm_LangTrans(missing));
  XmString compound = nullptr;
  qm_XmString(&compound, text, qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, qm_LangTrans("System"),
                                  qm_LangTrans("Die Flächenberechnung ist noch nicht fertig."),
                                  compound, 4, 0);
  if (compound != nullptr) XmStringFree(compound);
  return 0;
}
