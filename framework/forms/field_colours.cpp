// Field colours by role. The state colours are the names the settings file
// keeps in DrawingParameters; the order colours are columns of the current
// client's row in the table metadata, found by column name.
#include "qm_field_colours.h"
#include "qm_fields.h"
#include "qm_parameters.h"
#include "qm_sqlmeta.h"

#include <cstring>

namespace {

// The current value of mandant.<column>; "" when there is none.
const char* clientColour(const char* column) {
  // Looked up by name at each call, so the search follows whatever the metadata holds now; nothing
  // is remembered between calls.
  const int table = dbnr_noinfo("mandant");
  // Zero and negative numbers count as "no such table". The slot may also be unfilled, so the
  // pointer is tested before it is used.
  if (table <= 0 || table >= kTableSlots || db[table] == nullptr) return "";
  const TableRecord* record = db[table];
  // Both limits are needed: columnCount says how many columns the table has, kColumnSlots how many
  // the array can hold.
  for (int i = 0; i < record->columnCount && i < kColumnSlots; ++i) {
    const ColumnRecord* entry = record->columns[i];
    // Gaps in the column array are skipped. The comparison is case-sensitive, so the names passed
    // below must match the metadata letter for letter.
    if (entry == nullptr || std::strcmp(entry->columnName, column) != 0) continue;
    // The first match ends the search even if its value is null; orEmpty stands between that null
    // and the caller.
    return qm_field::orEmpty(entry->currentValue);
  }
  return "";
}

}  // namespace

// The state getters read zeichnung when called, so a changed setting counts from the next call on.
// Unlike the order colours they have no fallback here.
const char* qmVw_PassivForegroundColor() { return zeichnung.PassivFGC; }
const char* qmVw_PassivBackgroundColor() { return zeichnung.PassivBGC; }
const char* qmVw_ActiveForegroundColor() { return zeichnung.ActiveFGC; }
const char* qmVw_ActiveBackgroundColor() { return zeichnung.ActiveBGC; }
const char* qmVw_WarningForegroundColor() { return zeichnung.WarningFGC; }
const char* qmVw_WarningBackgroundColor() { return zeichnung.WarningBGC; }
// qmVw_PutValue2Field takes the same two members for numbers below zero.
const char* qmVw_MinusForegroundColor() { return zeichnung.MinusFGC; }
const char* qmVw_MinusBackgroundColor() { return zeichnung.MinusBGC; }
const char* qmVw_PlusForegroundColor() { return zeichnung.PlusFGC; }
const char* qmVw_PlusBackgroundColor() { return zeichnung.PlusBGC; }
const char* qmVw_SelectForegroundColor() { return zeichnung.SelectFGC; }
const char* qmVw_SelectBackgroundColor() { return zeichnung.SelectBGC; }
const char* qmVw_UserSelectForegroundColor() { return zeichnung.UserSelectFGC; }
const char* qmVw_UserSelectBackgroundColor() { return zeichnung.UserSelectBGC; }
const char* qmVw_InfoFieldForegroundColor() { return zeichnung.InfoFieldFGC; }
const char* qmVw_InfoFieldBackgroundColor() { return zeichnung.InfoFieldBGC; }

const char* qmVw_Order_Position_BackgroundColor() { return clientColour("FAKT_POS_BGC"); }
const char* qmVw_Order_Alternativ_BackgroundColor() { return clientColour("FAKT_ALT_BGC"); }
const char* qmVw_Order_Eventual_BackgroundColor() { return clientColour("FAKT_EVE_BGC"); }
const char* qmVw_Order_Vorbemerkung_BackgroundColor() { return clientColour("FAKT_VOR_BGC"); }
const char* qmVw_Order_Kommentar_BackgroundColor() { return clientColour("FAKT_KOM_BGC"); }
const char* qmVw_Order_Nachtrag_BackgroundColor() { return clientColour("FAKT_NAC_BGC"); }
// The print colours are separate columns ending in _PRNT; the screen colours above end in _BGC.
const char* qmVw_Order_Position_PrintColor() { return clientColour("FAKT_POS_PRNT"); }
const char* qmVw_Order_Alternativ_PrintColor() { return clientColour("FAKT_ALT_PRNT"); }
const char* qmVw_Order_Eventual_PrintColor() { return clientColour("FAKT_EVE_PRNT"); }
const char* qmVw_Order_Vorbemerkung_PrintColor() { return clientColour("FAKT_VOR_PRNT"); }
const char* qmVw_Order_Kommentar_PrintColor() { return clientColour("FAKT_KOM_PRNT"); }
const char* qmVw_Order_Nachtrag_PrintColor() { return clientColour("FAKT_NAC_PRNT"); }
// Header and footer break the naming pattern: one _COLOR column each, with no _BGC twin here.
const char* qmVw_Order_Header_PrintColor() { return clientColour("FAKT_HEADER_COLOR"); }
const char* qmVw_Order_Footer_PrintColor() { return clientColour("FAKT_FOOTER_COLOR"); }
