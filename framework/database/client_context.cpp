// The current client: the row of table mandant held in the current buffers
// of db's mandant record. The client rule and key conditions read its
// number from here. The start-up's client choice loads the lowest client,
// creates client 1 in an empty table, and hands a choice among several to
// the program's client list, whose choice switches the program.
#include "qm_client.h"

#include "start_support.h"

#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_identity.h"
#include "qm_report.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"
#include "talvo_program.h"

#include <mysql.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kRangeMarkerDate[] = "2005-10-21";
constexpr char kChooserTag[] = "qm_ChooseMandant";
// The chooser's copies; the aliases among them exist after the first call.
constexpr const char* kChooserTables[] = {"mandant",   "waehrung",  "steuer",      "adressen",
                                          "kunde",     "lieferant", "bestellt",    "mitarbeiter",
                                          "sachkonto", "versand"};

char quotedClient[64];
char plainClient[64];
bool firstChoice = true;
ViewRecord* chooser = nullptr;

constexpr char kClientTableName[] = "mandant";

bool holdsClientTable(const TableRecord* record) {
  return record != nullptr && record->columnCount != 0 &&
         std::strcmp(record->lookupName, kClientTableName) == 0;
}

// The slot of mandant in db (asked before every statement): the slot found
// before while it still holds that table (names are unique in db), else
// looked up as dbnr_noinfo looks it up.
int clientRecord() {
  static int known = -1;
  if (known > 0 && known < kTableSlots && holdsClientTable(db[known])) return known;
  known = dbnr_noinfo(kClientTableName);
  return known;
}

// The column of the client's number in db's mandant record: the one found
// before when it still stands there (column names are unique), else looked up.
int clientNumberColumn(const TableRecord* record) {
  static int known = -1;
  constexpr const char* kName = "MANDANTEN_NR";
  if (known >= 0 && known < record->columnCount && known < kColumnSlots &&
      record->columns[known] != nullptr &&
      strcasecmp(record->columns[known]->columnName, kName) == 0)
    return known;
  known = recordColumn(record, kName);
  return known;
}

// The current value of column number `column` of a record, or "" (also
// for a column below 0).
char* currentValueAt(TableRecord* record, int column) {
  static char empty[1] = "";
  if (record == nullptr || column < 0) return empty;
  char* value = record->columns[column]->currentValue;
  return value != nullptr ? value : empty;
}

// The current value of a column of a record's columns, or "".
char* columnValue(TableRecord* record, const char* name) {
  return currentValueAt(record, record != nullptr ? recordColumn(record, name) : -1);
}

// The current value of a column of db's mandant record, or "".
char* clientValue(const char* name) {
  const int table = clientRecord();
  return columnValue(table > 0 ? db[table] : nullptr, name);
}

std::string valueText(const char* value) { return qm_field::orEmpty(value); }

void setValue(TableRecord** tables, int table, const char* name, const char* value) {
  const int column = recordColumn(tables[table], name);
  if (column >= 0) qm_valcpy(tables, table, column, value);
}

// The view's copy of mandant, or null.
TableRecord* clientCopy(ViewRecord* view) {
  const int table = clientRecord();
  return view != nullptr && table > 0 ? view->tables[table] : nullptr;
}

// The chooser's view with its copies (allocated once); null without memory.
ViewRecord* chooserView(ViewRecord* owner) {
  const bool fresh = chooser == nullptr;
  if (!qm_AllocCBMemory(&chooser, owner, kChooserTag)) return nullptr;
  if (fresh) {
    chooser->mainTable = chooser->currentTable = static_cast<short>(clientRecord());
    qmSQL_Create_Application_Table_Definitions();
    for (const char* name : kChooserTables) qmSql_CloneDBTbl(chooser->tables, db, name);
  }
  return chooser;
}

// Gives the view a fresh copy of mandant holding the current client (the
// on-choice routine of the old copy kept) and makes mandant its main table.
bool takeCurrentClient(ViewRecord* view) {
  const int table = clientRecord();
  const TableRecord* old = clientCopy(view);
  const TableChoiceRoutine routine = old != nullptr ? old->onChoice : nullptr;
  if (!qmSql_CloneDBTbl(view->tables, db, "mandant")) return false;
  view->tables[table]->onChoice = routine;
  view->mainTable = static_cast<short>(table);
  return true;
}

// Loads the client's row into db's record; false when it was not loaded
// (the current client stays): a client without a row is reported, a
// server that did not answer only as the loss (nothing is known of the
// client then).
bool loadClient(Widget parent, const std::string& number) {
  const int table = clientRecord();
  if (table <= 0) return false;
  const std::string condition = "where mandanten_nr=" + qmSql_Literal(mysql, number);
  RawMode raw;
  const Lookup stored = qmSql_Lookup(("select 1 from mandant " + condition + ";").c_str());
  if (stored == Lookup::Unknown) return false;
  if (stored == Lookup::Found &&
      qmSql_FindEntry(parent, ("select * from mandant " + condition + ";").c_str(),
                      db[table]->columns))
    return true;
  if (qmSql_isConnectionLost(mysql)) return false;
  qmVw_DispError(qmWidget_TopLevel, 0, "View_Mandant", "find_SQL",
                 _gtprintf("Der Mandant %s ist nicht angelegt.", number.c_str()));
  return false;
}

// The one-time account ranges of the current client from its chart, set
// in the view's copy (which holds the current client) and saved.
void migrateRanges(Widget parent, ViewRecord* view) {
  const std::string number = qm_gMandS();
  const std::string marker = std::string("MandantKonten_") + number;
  char stored[11] = {};
  std::snprintf(stored, sizeof stored, "%s", _getControlNumber(marker.c_str(), mysql));
  if (std::memcmp(stored, kRangeMarkerDate, sizeof stored) >= 0) return;
  if (view == nullptr || columnValue(clientCopy(view), "MANDANTEN_NR") != number) {
    view = chooserView(nullptr);
    if (view == nullptr || !takeCurrentClient(view)) return;
  }
  const WaitingCursorScope waiting(parent);
  view->mainTable = static_cast<short>(clientRecord());
  if (!qm_DefineMandantKonten(parent, view, 0)) return;
  bool saved = false;
  {
    RawMode raw;
    saved = SaveCB(qmWidget_TopLevel, view, nullptr);
  }
  if (!saved) return;
  _setControlNumber(kRangeMarkerDate, marker.c_str(), mysql);
  loadClient(parent, number);  // the current client with its new ranges
}

// The chooser's on-choice routine: the view's copy holds the chosen row.
int takeChosenClient(Widget widget, ViewRecord* view, XtPointer) {
  const std::string number = columnValue(clientCopy(view), "MANDANTEN_NR");
  qm_ReloadMandantData(widget, view, number.c_str());
  qmSQL_UpdateTableValues(widget);
  return 1;
}

void loadLowestClient() {
  ctrace(4, "Get 'Mandant'-Data");
  const int table = clientRecord();
  RawMode raw;
  if (qmSql_FindEntry(nullptr, "select * from mandant order by mandanten_nr limit 1;",
                      db[table]->columns)) {
    ctrace(4, _gtprintf("Es wird der Mandant %s %s verwendet.", clientValue("MANDANTEN_NR"),
                        clientValue("NAME")));
  } else {
    qmVw_DispError(qmWidget_TopLevel, 0, "ChooseMandant", "find_SQL",
                   "Der Mandant wird nicht gefunden.");
  }
}

// Client 1 in an empty client table, with its chart, default rows and
// chart data, saved from the view's copy; false when it was not stored (the
// insert found client 1 stored by another workstation meanwhile).
bool createFirstClient(Widget parent, ViewRecord* view, int flag) {
  ctrace(4, "Create New-'Mandant'-Data");
  const int table = clientRecord();
  TableRecord* copy = clientCopy(view);
  if (copy == nullptr) return false;
  qmSql_SetTblValues2Defaults(copy->columns, table);
  static const ChartValue kFirstClient[] = {
      {"KONTENRAHMEN", "SKR_03"},   {"LAND", "D"},
      {"ANSCHRIFT_TITEL", "Firma"}, {"ANSCHRIFT_LAND", "D"},
      {"BANK_BLZ", "44433322"},     {"BANK_KONTO", "12345678"},
      {"BANK1_FKONTO", "1200"},     {"POSTBANK_BLZ", "44433322"},
      {"POSTBANK_KONTO", "12345-67"}, {"BANK2_FKONTO", "1210"},
      {"FINANZAMT", "DEMO-FINANZAMT"}};
  for (const ChartValue& value : kFirstClient)
    setValue(view->tables, table, value.column, value.value);

  if (!qm_ChooseKontenrahmen(parent, view, 0)) {
    qmVw_DispError(qmWidget_TopLevel, 0, "Programm Abbruch", "Programm Abbruch",
                   "Es muss zumindest ein Mandant vorhanden sein, um mit diesem Programm "
                   "arbeiten zu können.");
    qm_Exit(1, "qm_ChooseMandant");
  }
  const WaitingCursorScope waiting(parent);
  setValue(db, table, "MANDANTEN_NR", "1");
  setValue(view->tables, table, "MANDANTEN_NR", "1");
  setValue(db, table, "KONTENRAHMEN", columnValue(copy, "KONTENRAHMEN"));
  if (!qm_DefineMandantKonten(parent, view, 0)) return false;
  view->mainTable = static_cast<short>(table);
  bool saved = false;
  {
    RawMode raw;
    saved = SaveCB(qmWidget_TopLevel, view, nullptr);
  }
  if (!saved) return false;
  qm_CreateDefaultValues4Tables(parent, view, flag);
  const std::string number = columnValue(copy, "MANDANTEN_NR");
  qm_ReloadMandantData(parent, view, number.c_str());
  qmSQL_UpdateTableValues(parent);
  return true;
}

long clientCount() {
  RawMode raw;
  const std::string count =
      valueText(qmSql_getValueFromSelection(nullptr, "select count(*) from mandant;"));
  return std::strtol(count.c_str(), nullptr, 10);
}

// The current client's number, or "".
const char* clientNumber() {
  const int table = clientRecord();
  TableRecord* record = table > 0 ? db[table] : nullptr;
  return currentValueAt(record, record != nullptr ? clientNumberColumn(record) : -1);
}

}  // namespace

char* qm_gMand() {
  // Cut as snprintf cuts: the closing quote only where it fits.
  constexpr std::size_t kRoom = sizeof quotedClient - 1;
  quotedClient[0] = '"';
  const std::size_t length =
      1 + qm_field::copyTerminated(quotedClient + 1, kRoom, qm_field::within(clientNumber(), kRoom));
  if (length + 1 < sizeof quotedClient) {
    quotedClient[length] = '"';
    quotedClient[length + 1] = '\0';
  }
  return quotedClient;
}

char* qm_gMandS() {
  qm_field::copyTerminated(plainClient, sizeof plainClient,
                           qm_field::within(clientNumber(), sizeof plainClient));
  return plainClient;
}

char* qm_M_SVon() { return clientValue("SACHK_VON_KONTO"); }
char* qm_M_SBis() { return clientValue("SACHK_BIS_KONTO"); }
char* qm_M_DVon() { return clientValue("DEBITOR_VON_KONTO"); }
char* qm_M_DBis() { return clientValue("DEBITOR_BIS_KONTO"); }
char* qm_M_KVon() { return clientValue("KREDITOR_VON_KONTO"); }
char* qm_M_KBis() { return clientValue("KREDITOR_BIS_KONTO"); }

char* qm_MandantValue(const char* column) {
  const int table = dbnr("mandant");
  return columnValue(table > 0 && column != nullptr ? db[table] : nullptr, column);
}

char* qm_M_Name() {
  const char* name = clientValue("ANSCHRIFT_NAME");
  return qm_StrAlloc("qm_M_Name", *name != '\0' ? name : getProgrammName());
}

void qm_setMand(Widget parent, const char* number) { loadClient(parent, valueText(number)); }

void qm_ReloadMandantData(Widget parent, ViewRecord* view, const char* number) {
  if (!loadClient(parent, valueText(number))) return;
  qmRpt_ForgetClientCurrency();
  if (qmWidget_TopLevel != nullptr)
    qmVw_SetWindowTitle(qmWidget_TopLevel, GetSoftwareIdentity());
  migrateRanges(parent, view);
  for (int slot = 1; slot < kTableSlots; ++slot) {
    if (db[slot] == nullptr || db[slot]->columnCount == 0) break;
    qmSQL_setTableModified(parent, db, slot, 1);
  }
  if (view != nullptr) view->groupName = nullptr;
  qmVw_SendEvent2AllViews(parent, view, 2, false);
}

void qm_ChooseMandant(Widget parent, ViewRecord* owner, int flag) {
  const int table = clientRecord();
  if (table <= 0) return;
  ViewRecord* view = chooserView(owner);
  if (view == nullptr) return;

  long clients = clientCount();
  // Another workstation may set up client 1 meanwhile: its client is taken.
  if (clients == 0 && !createFirstClient(parent, view, flag)) clients = clientCount();
  if (clients == 0) {
    firstChoice = false;
  } else {
    if (firstChoice || clients == 1) {
      loadLowestClient();
      firstChoice = false;
    }
    qmSQL_UpdateTableValues(parent);
    if (clients == 1) {
      if (takeCurrentClient(view)) migrateRanges(parent, view);
    } else {
      ctrace(4, "Choose 'Mandant'-Data");
      if (takeCurrentClient(view)) {
        view->tables[table]->onChoice = takeChosenClient;
        mandant_sl(parent, view, 0);
      }
    }
  }
  if (qmWidget_TopLevel != nullptr)
    qmVw_SetWindowTitle(qmWidget_TopLevel, GetSoftwareIdentity());
}
