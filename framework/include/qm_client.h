// Start-up of the office database and its clients: the connection and its
// diagnosis, the current client and the client choice, the default rows of
// a new client, the charts of accounts and the dated schema upgrade.
#pragma once

#include "qm_widget_handle.h"

#include <span>
#include <string>
#include <vector>

struct ViewRecord;
struct TableRecord;
typedef struct st_mysql MYSQL;

// --- Connection ------------------------------------------------------------------

// Opens `mysql` with the settings of talvosys (defaults filled in and
// stored); a refusal is explained, after 1044, 1045 and 1049 access may be
// set up and the connect retried once. 1 when open, else 0.
int connect_MySql();
// On an administrator connection gives the user access to the database
// and creates it, after the user agreed. 1 when access was set up.
int CreateAllPermissionsToMySqlServer(const char* serverHost, const char* ownHost,
                                      const char* user, const char* password,
                                      const char* database);
// Creates the missing tables of the schema; 0 when the server cannot even
// list its tables or is lost while the tables are created.
int Check4InitializedMySqlDatabase();
// Writes the host-access script for the administrator of the server into
// the user's temporary directory (0600); its path, empty when it failed.
std::string qmSql_WriteHostAccessScript();

// --- The current client ----------------------------------------------------------

// The account ranges of the current client (texts; empty without a client).
char* qm_M_SVon();
char* qm_M_SBis();
char* qm_M_DVon();
char* qm_M_DBis();
char* qm_M_KVon();
char* qm_M_KBis();
// The current client's value of the column, "" when it has none; a client
// table missing from the metadata is reported by dbnr's dialog.
char* qm_MandantValue(const char* column);
// ANSCHRIFT_NAME of the current client, else the program name (scratch ring).
char* qm_M_Name();
// Loads the client's row as the current client; a number without a row
// is reported and the current client stays.
void qm_setMand(Widget parent, const char* number);
// Switches the program to that client (the view's copy of mandant, when it
// holds that client, takes the one-time ranges) and resets every open view
// (of the view's group; without a view, all).
void qm_ReloadMandantData(Widget parent, ViewRecord* view, const char* number);
// The client choice of the start-up through the view "qm_ChooseMandant":
// creates client 1 in an empty table, takes a single client, or opens the
// client list, whose choice reaches the view's copy of mandant.
void qm_ChooseMandant(Widget parent, ViewRecord* owner, int flag);

// --- Default rows ------------------------------------------------------------------

// One table's default rows: each row one text per column, written for the
// current client.
struct DefaultRowSet {
  std::string table;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

// Writes one set for the current client under one lock and one
// transaction; existing rows (1062) are skipped. False after another
// server error (dialog; the rest of the set is abandoned).
bool qmSql_setFieldValues(Widget parent, ViewRecord* view, const DefaultRowSet& set);
// Writes every default-row set and the chart data of the current client.
void qm_CreateDefaultValues4Tables(Widget parent, ViewRecord* view, int flag);
// Reads the office data file `fileName` ("kg276.tsv", ...) into a set for
// `table`: a complete file of that name in "office" under QM_SHARE, else
// the shipped one. Lines with a wrong field count are skipped and traced.
DefaultRowSet qmSql_ReadOfficeData(const char* fileName, const char* table);

// --- Charts of accounts ------------------------------------------------------------

struct ChartValue {
  const char* column;
  const char* value;
};

// The chart data of the current client's chart.
void qm_CreateDefaultValues4SKR(Widget parent, ViewRecord* view, int unused);
// Completes every country of the current client and gives each one
// without accounts its cheque creditor, both saved through a view of its
// own.
void _assign2land(Widget parent, ViewRecord* view, std::span<const ChartValue> accounts);
// Sets the account ranges of the chart named in the view's copy of mandant
// in that copy (saving is the caller's task). False without a copy or for
// an unknown chart (qm_Error code 5).
bool qm_DefineMandantKonten(Widget parent, ViewRecord* view, int unused);
// The modal chart dialog "Sachkontenrahmen" bound to KONTENRAHMEN of the
// view's copy of mandant; true for "Zuweisen", false (the copy unchanged)
// when cancelled.
bool qm_ChooseKontenrahmen(Widget parent, ViewRecord* view, int unused);

// --- Schema upgrade ----------------------------------------------------------------

// The program's schema date.
inline constexpr char kSchemaDate[] = "2006-10-01";
// The dated upgrade of an older database; false when the start-up must
// end (a failed step, a refused step; the dialog was shown).
bool _UpdateTableFields(Widget widget, MYSQL* connection);
// The per-client data upgrade of the current client.
void qmSQL_UpdateTableValues(Widget widget);
// Turns every table on another engine into InnoDB; false after a failure.
bool qmSql_ConvertTablesToInnoDB(Widget widget, MYSQL* connection);
// The step of 2006-01-15 (restructuring of the oldest tables); false when a
// group failed, `failure` then names the group, its operation and the
// server's answer.
bool qmSql_UpgradeStep20060115(Widget widget, MYSQL* connection,
                               std::string* failure = nullptr);
// The dialog "MySQL-Server Importauswahl" (user, password shown masked,
// database, host); made on first use, raised with the values typed before.
// OK runs the import. Returns its shell.
Widget qm_DatabaseImport(Widget parent, Widget owner);
// The import run of the import dialog: connects to the source named in
// talvosys (importUser, importPassword, importDatabase, importHost), asks,
// and copies every common column of every table of the same SQL name into
// the current client; rows whose key exists are skipped.
void qm_DatabaseImportRun(Widget widget);
// True once per user (its marker "convdone" is made then): the conversion
// to the new database layout has not been offered yet.
bool qmSql_DetectNewSyntax(int unused);
// The upgrade step to UTF-8 (dump, conversion, load); false after a failure.
bool qmSql_ConvertDatabaseToUtf8(Widget widget);
