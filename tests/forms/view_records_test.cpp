// Tests of the form toolkit's shared constants: field kinds, event codes and
// menu kinds carry the numbers that builders, event dispatch and the manual
// rely on, and the documentation words are the system's own.
#include "talvo_test.h"

#include "qm_menu.h"
#include "qm_view.h"

#include <map>
#include <string>

namespace {

TEST(ViewRecords, ConstantsHaveTheNumbersOfTheTables) {
  struct Case {
    const char* name;
    int value;
    int expected;
  };
  const Case cases[] = {
      {"WTYP_TEXT", WTYP_TEXT, 1},
      {"WTYP_CHECKBOX", WTYP_CHECKBOX, 2},
      {"WTYP_TABLE", WTYP_TABLE, 3},
      {"WTYP_LIST", WTYP_LIST, 4},
      {"WTYP_QUERY", WTYP_QUERY, 5},
      {"WTYP_LINK", WTYP_LINK, 6},
      {"WTYP_FILESELECTION", WTYP_FILESELECTION, 7},
      {"WTYP_PICTURE", WTYP_PICTURE, 8},
      {"WTYP_FILECONTENTS", WTYP_FILECONTENTS, 9},
      {"WTYP_OPTIONMENU", WTYP_OPTIONMENU, 10},
      {"WTYP_OPTIONTABLE", WTYP_OPTIONTABLE, 11},
      {"WTYP_RADIOBOX", WTYP_RADIOBOX, 12},
      {"WTYP_TOGGLEBOX", WTYP_TOGGLEBOX, 13},
      {"WTYP_SELECTIONBOX", WTYP_SELECTIONBOX, 14},
      {"WTYP_BUTTON", WTYP_BUTTON, 15},
      {"WTYP_INFO", WTYP_INFO, 18},
      {"WTYP_SCROLLLIST", WTYP_SCROLLLIST, 20},
      {"EV_BEFORE_INSERT", EV_BEFORE_INSERT, 0},
      {"EV_AFTER_INSERT", EV_AFTER_INSERT, 1},
      {"EV_BEFORE_UPDATE", EV_BEFORE_UPDATE, 2},
      {"EV_AFTER_UPDATE", EV_AFTER_UPDATE, 3},
      {"EV_BEFORE_DELETE", EV_BEFORE_DELETE, 4},
      {"EV_AFTER_DELETE", EV_AFTER_DELETE, 5},
      {"EV_DOUBLE_SELECT", EV_DOUBLE_SELECT, 6},
      {"EV_DOUBLE_CLICK", EV_DOUBLE_CLICK, 6},
      {"EV_BEFORE_LOAD", EV_BEFORE_LOAD, 8},
      {"EV_AFTER_LOAD", EV_AFTER_LOAD, 9},
      {"EV_CHECK_INSERT", EV_CHECK_INSERT, 10},
      {"EV_CHECK_DELETE", EV_CHECK_DELETE, 11},
      {"EV_CHECK_UPDATE", EV_CHECK_UPDATE, 12},
      {"EV_FOCUS_IN", EV_FOCUS_IN, 13},
      {"EV_VALUE_CHANGED", EV_VALUE_CHANGED, 14},
      {"EV_VALUE_ASSIGNED", EV_VALUE_ASSIGNED, 15},
      {"EV_LEAVE_FIELD", EV_LEAVE_FIELD, 16},
      {"EV_RETURN", EV_RETURN, 17},
      {"EV_CHECK_RETURN", EV_CHECK_RETURN, 18},
      {"EV_AFTER_RETURN", EV_AFTER_RETURN, 19},
      {"EV_BEFORE_GRID_REFRESH", EV_BEFORE_GRID_REFRESH, 20},
      {"EV_AFTER_GRID_REFRESH", EV_AFTER_GRID_REFRESH, 21},
      {"EV_BEFORE_GRID_ROW", EV_BEFORE_GRID_ROW, 22},
      {"EV_AFTER_GRID_ROW", EV_AFTER_GRID_ROW, 23},
      {"EV_BEFORE_GRID_ROW_INSERT", EV_BEFORE_GRID_ROW_INSERT, 24},
      {"EV_BEFORE_GRID_ROW_UPDATE", EV_BEFORE_GRID_ROW_UPDATE, 25},
      {"EV_CELL_ENTER", EV_CELL_ENTER, 26},
      {"EV_CELL_TRAVERSE", EV_CELL_TRAVERSE, 27},
      {"EV_CELL_SELECT", EV_CELL_SELECT, 28},
      {"EV_CELL_LEAVE", EV_CELL_LEAVE, 30},
      {"EV_JUMP_CELL", EV_JUMP_CELL, 31},
      {"EV_BEFORE_INSERT_SQL", EV_BEFORE_INSERT_SQL, 33},
      {"EV_BEFORE_UPDATE_SQL", EV_BEFORE_UPDATE_SQL, 34},
      {"EV_BEFORE_INSERT_SQL_BOUND", EV_BEFORE_INSERT_SQL_BOUND, 35},
      {"EV_BEFORE_UPDATE_SQL_BOUND", EV_BEFORE_UPDATE_SQL_BOUND, 36},
      {"EV_BEFORE_LIST_CHOICE", EV_BEFORE_LIST_CHOICE, 38},
      {"EV_AFTER_LIST_CHOICE", EV_AFTER_LIST_CHOICE, 39},
      {"EV_BEFORE_CLEAR", EV_BEFORE_CLEAR, 40},
      {"EV_AFTER_CLEAR", EV_AFTER_CLEAR, 41},
      {"EV_BEFORE_RESET", EV_BEFORE_RESET, 42},
      {"EV_AFTER_RESET", EV_AFTER_RESET, 43},
      {"EV_MODIFY_VERIFY", EV_MODIFY_VERIFY, 44},
      {"EV_ROWS_CHANGED", EV_ROWS_CHANGED, 45},
      {"EV_RETURN_DONE", EV_RETURN_DONE, 46},
      {"EV_ROW_ADDED", EV_ROW_ADDED, 48},
      {"EV_ROW_COPIED", EV_ROW_COPIED, 49},
      {"EV_ROW_MOVED", EV_ROW_MOVED, 50},
      {"EV_ROW_DELETE", EV_ROW_DELETE, 51},
      {"EV_CELL_VALUE_CHANGED", EV_CELL_VALUE_CHANGED, 52},
      {"kMenuRoot", kMenuRoot, 0},
      {"kMenuMain", kMenuMain, 1},
      {"kMenuHelpMain", kMenuHelpMain, 2},
      {"kMenuCascade", kMenuCascade, 3},
      {"kMenuPushItem", kMenuPushItem, 4},
      {"kMenuToggleItem", kMenuToggleItem, 5},
      {"kMenuSeparator", kMenuSeparator, 6},
      {"kMenuCloseCascade", kMenuCloseCascade, 7},
      {"kMenuCloseMain", kMenuCloseMain, 8},
      {"kMenuFinish", kMenuFinish, 9},
      {"kHelpIndex", kHelpIndex, 1},
      {"kHelpLabel", kHelpLabel, 2},
      {"kHelpPicture", kHelpPicture, 3},
      {"kHelpReference", kHelpReference, 4},
      {"kHelpText", kHelpText, 5},
      {"kHelpHeader", kHelpHeader, 6},
      {"kHelpItem", kHelpItem, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value, c.expected);
    if (std::string(c.name).rfind("EV_", 0) == 0) {
      EXPECT_GE(c.value, 0);
      EXPECT_LT(c.value, kEventCodes);  // every code has a slot in each bank
    }
  }
}

TEST(ViewRecords, DocumentationWordsOfKindsAndFlags) {
  const std::map<int, std::string> kinds = {
      {2, "Checkbox"},     {3, "Tabelle"},       {4, "Liste"},
      {5, "Abfrage"},      {6, "Link"},          {7, "Dateiauswahl"},
      {8, "Bild"},         {9, "Dateiinhalt"},   {10, "Optionmenu"},
      {11, "Optiontabelle"}, {12, "Radiobox"},   {13, "Togglebox"},
      {14, "Auswahlbox"},  {15, "Knopf"},
  };
  std::map<int, std::string> kindTable;
  for (const FieldKindName& k : kFieldKindNames) kindTable[k.kind] = k.name;
  EXPECT_EQ(kindTable, kinds);

  const std::map<int, std::string> flags = {
      {1, "Automatische Suchauswahl"},
      {2, "Inhalt behalten"},
      {4, "Automatische Eingabelöschung"},
      {8, "Kein Speichern"},
      {16, "Keine Eingabe"},
      {32, "Nur Anzeigen"},
      {64, "Automatisches Finden."},
      {128, "Erzwinge Finden."},
  };
  const std::map<int, std::string> moreFlags = {
      {1, "Erzwinge Eingabe."},
      {2, "Verstecke Feld."},
      {4, "Nur Neueingabe erlaubt"},
  };
  std::map<int, std::string> flagTable, moreFlagTable;
  for (const FlagText& f : kFieldFlagTexts) flagTable[f.bit] = f.text;
  for (const FlagText& f : kFieldMoreFlagTexts) moreFlagTable[f.bit] = f.text;
  EXPECT_EQ(flagTable, flags);
  EXPECT_EQ(moreFlagTable, moreFlags);
}

}  // namespace
