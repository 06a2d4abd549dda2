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
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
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

char quotedClient[64];
char plainClient[64];
bool firstChoice = true;

int clientRecord() { return dbnr_noinfo("mandant"); }

// The current value of a column of db's mandant record, or "".
char* clientValue(const char* name) {
  static char empty[1] = "";
  const int table = clientRecord();
  if (table <= 0 || db[table] == nullptr) return empty;
  const int column = recordColumn(db[table], name);
  if (column < 0) return empty;
  char* value = db[table]->columns[column]->currentValue;
  return value != nullptr ? value : empty;
}

std::string valueText(const char* value) { return qm_field::orEmpty(value); }

// Writes the ranges of the record's current values into the client's row.
bool saveRanges(const TableRecord* record) {
  static const char* const kRangeColumns[] = {
      "SACHKONTEN_LEN",    "PERSKONTEN_LEN",     "SACHK_VON_KONTO", "SACHK_BIS_KONTO",
      "DEBITOR_VON_KONTO", "DEBITOR_BIS_KONTO",  "KREDITOR_VON_KONTO", "KREDITOR_BIS_KONTO"};
  std::string statement = "update mandant set ";
  bool first = true;
  for (const char* name : kRangeColumns) {
    const int column = recordColumn(record, name);
    if (column < 0) continue;
    if (!first) statement += ", ";
    first = false;
    statement += qmSql_Name(name);
    statement += '=';
    statement += qmSql_Literal(mysql, valueText(record->columns[column]->currentValue));
  }
  const int number = recordColumn(record, "MANDANTEN_NR");
  if (first || number < 0) return false;
  statement += " where mandanten_nr=";
  statement += qmSql_Literal(mysql, valueText(record->columns[number]->currentValue));
  statement += ';';
  RawMode raw;
  if (qmSql_RunCommand(mysql, statement.c_str())) return true;
  qmSql_ShowError(qmWidget_TopLevel, "SaveCB", "mandant", mysql);
  return false;
}

// Inserts the record's non-empty current values as a new row.
bool insertRow(const TableRecord* record) {
  std::string names;
  std::string values;
  for (int i = 0; i < record->columnCount && i < kColumnSlots; ++i) {
    const ColumnRecord* column = record->columns[i];
    if (column == nullptr || column->currentValue == nullptr || column->currentValue[0] == '\0')
      continue;
    if (!names.empty()) {
      names += ',';
      values += ',';
    }
    names += qmSql_Name(column->columnName);
    values += qmSql_Literal(mysql, column->currentValue);
  }
  std::string statement = "insert into ";
  statement += qmSql_Name(record->sqlName);
  statement += " (" + names + ") values (" + values + ");";
  RawMode raw;
  if (qmSql_RunCommand(mysql, statement.c_str())) return true;
  qmSql_ShowError(qmWidget_TopLevel, "SaveCB", record->sqlName, mysql);
  return false;
}

void setValue(int table, const char* name, const char* value) {
  const int column = recordColumn(db[table], name);
  if (column >= 0) qm_valcpy(db, table, column, value);
}

// The one-time account ranges of a client from its chart.
void migrateRanges(Widget parent, ViewRecord* view) {
  const std::string number = qm_gMandS();
  const std::string marker = std::string("MandantKonten_") + number;
  char stored[11] = {};
  std::snprintf(stored, sizeof stored, "%s", _getControlNumber(marker.c_str(), mysql));
  if (std::memcmp(stored, kRangeMarkerDate, sizeof stored) >= 0) return;
  const WaitingCursorScope waiting(parent);
  const int table = clientRecord();
  if (table > 0 && qm_DefineMandantKonten(parent, view, 0) && saveRanges(db[table]))
    _setControlNumber(kRangeMarkerDate, marker.c_str(), mysql);
}

// The chooser's on-choice routine: db's record holds the chosen row.
int takeChosenClient(Widget widget, ViewRecord* view, XtPointer) {
  const std::string number = qm_gMandS();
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
// chart data.
void createFirstClient(Widget parent, ViewRecord* view, int flag) {
  ctrace(4, "Create New-'Mandant'-Data");
  const int table = clientRecord();
  TableRecord* record = db[table];
  for (int i = 0; i < record->columnCount && i < kColumnSlots; ++i)
    qm_valcpy(db, table, i, valueText(record->columns[i]->defaultValue).c_str());
  static const ChartValue kFirstClient[] = {
      {"KONTENRAHMEN", "SKR_03"},   {"LAND", "D"},
      {"ANSCHRIFT_TITEL", "Firma"}, {"ANSCHRIFT_LAND", "D"},
      {"BANK_BLZ", "44433322"},     {"BANK_KONTO", "12345678"},
      {"BANK1_FKONTO", "1200"},     {"POSTBANK_BLZ", "44433322"},
      {"POSTBANK_KONTO", "12345-67"}, {"BANK2_FKONTO", "1210"},
      {"FINANZAMT", "DEMO-FINANZAMT"}};
  for (const ChartValue& value : kFirstClient) setValue(table, value.column, value.value);

  if (!qm_ChooseKontenrahmen(parent, view, 0)) {
    qmVw_DispError(qmWidget_TopLevel, 0, "Programm Abbruch", "Programm Abbruch",
                   "Es muss zumindest ein Mandant vorhanden sein, um mit diesem Programm "
                   "arbeiten zu können.");
    qm_Exit(1, "qm_ChooseMandant");
  }
  const WaitingCursorScope waiting(parent);
  setValue(table, "MANDANTEN_NR", "1");
  setValue(table, "MANDANT_ID", "1");
  if (!qm_DefineMandantKonten(parent, view, 0) || !insertRow(record)) return;
  qm_CreateDefaultValues4Tables(parent, view, flag);
  qm_ReloadMandantData(parent, view, "1");
  qmSQL_UpdateTableValues(parent);
}

long clientCount() {
  RawMode raw;
  const std::string count =
      valueText(qmSql_getValueFromSelection(nullptr, "select count(*) from mandant;"));
  return std::strtol(count.c_str(), nullptr, 10);
}

}  // namespace

char* qm_gMand() {
  std::snprintf(quotedClient, sizeof quotedClient, "\"%s\"", clientValue("MANDANTEN_NR"));
  return quotedClient;
}

char* qm_gMandS() {
  std::snprintf(plainClient, sizeof plainClient, "%s", clientValue("MANDANTEN_NR"));
  return plainClient;
}

char* qm_M_SVon() { return clientValue("SACHK_VON_KONTO"); }
char* qm_M_SBis() { return clientValue("SACHK_BIS_KONTO"); }
char* qm_M_DVon() { return clientValue("DEBITOR_VON_KONTO"); }
char* qm_M_DBis() { return clientValue("DEBITOR_BIS_KONTO"); }
char* qm_M_KVon() { return clientValue("KREDITOR_VON_KONTO"); }
char* qm_M_KBis() { return clientValue("KREDITOR_BIS_KONTO"); }

char* qm_MandantValue(const char* column) {
  static char empty[1] = "";
  const int table = dbnr("mandant");
  if (table <= 0 || db[table] == nullptr || column == nullptr) return empty;
  const int position = recordColumn(db[table], column);
  if (position < 0) return empty;
  char* value = db[table]->columns[position]->currentValue;
  return value != nullptr ? value : empty;
}

char* qm_M_Name() {
  const char* name = clientValue("ANSCHRIFT_NAME");
  return qm_StrAlloc("qm_M_Name", *name != '\0' ? name : getProgrammName());
}

void qm_setMand(Widget parent, const char* number) {
  const int table = clientRecord();
  if (table <= 0) return;
  const std::string client = valueText(number);
  std::string statement = "select * from mandant where mandanten_nr=";
  statement += qmSql_Literal(mysql, client);
  statement += ';';
  RawMode raw;
  if (!qmSql_FindEntry(parent, statement.c_str(), db[table]->columns))
    qmVw_DispError(qmWidget_TopLevel, 0, "View_Mandant", "find_SQL",
                   _gtprintf("Der Mandant %s ist nicht angelegt.", client.c_str()));
}

void qm_ReloadMandantData(Widget parent, ViewRecord* view, const char* number) {
  qm_setMand(parent, number);
  if (qmWidget_TopLevel != nullptr)
    qmVw_SetWindowTitle(qmWidget_TopLevel, GetSoftwareIdentity());
  migrateRanges(parent, view);
  for (int slot = 1; slot < kTableSlots; ++slot) {
    if (db[slot] == nullptr || db[slot]->columnCount == 0) break;
    qmSQL_setTableModified(parent, db, slot, 1);
  }
  qmVw_SendEvent2AllViews(parent, view, 2, false);
}

void qm_ChooseMandant(Widget parent, ViewRecord* owner, int flag) {
  const int table = clientRecord();
  if (table <= 0) return;
  if (firstChoice) qmSQL_Create_Application_Table_Definitions();

  const long clients = clientCount();
  if (clients == 0) {
    createFirstClient(parent, owner, flag);
    firstChoice = false;
  } else {
    if (firstChoice || clients == 1) {
      loadLowestClient();
      firstChoice = false;
    }
    qmSQL_UpdateTableValues(parent);
    if (clients == 1) {
      migrateRanges(parent, owner);
    } else {
      ctrace(4, "Choose 'Mandant'-Data");
      db[table]->onChoice = takeChosenClient;
      mandant_sl(parent, owner, 0);
    }
  }
  if (qmWidget_TopLevel != nullptr)
    qmVw_SetWindowTitle(qmWidget_TopLevel, GetSoftwareIdentity());
}
