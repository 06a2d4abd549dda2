// The office side of the quantity output: the master data an order needs
// (supplier, tax code, group, payment terms, customer, shipping, employee),
// created with fixed defaults where missing, and a new order header.
#include "office_bookkeeping.h"
#include "office_values.h"
#include "talvo_program.h"

#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Defaults and the current client in the copy of `table` of `tables`.
void startRow(TableRecord** tables, int table) {
  qmSql_SetTblValues2Defaults(tables[table]->columns, table);
  const int client = officeColumn(table, "MANDANT_ID");
  if (client >= 0) qm_valcpy(tables, table, client, qm_gMandS());
}

void setValue(TableRecord** tables, int table, const char* column, const char* text) {
  const int position = officeColumn(table, column);
  if (position >= 0) qm_valcpy(tables, table, position, text);
}

// The search term upper-cased and cut to its column's width; the value as
// it is then stored.
std::string setSearchTerm(ViewRecord* view, int table, const char* argument) {
  const int position = officeColumn(table, "SUCHBEGRIFF");
  if (position < 0) return {};
  qm_valcpy(view->tables, table, position, b_ucase_str(argument != nullptr ? argument : ""));
  qm_cut2sqlfieldlength(view->tables, table, position);
  return copyValue(view, table, "SUCHBEGRIFF");
}

// Loads the row of the copy's table (its SQL name) with that search term.
Lookup loadBySearchTerm(Widget widget, ViewRecord* view, int table, const std::string& term) {
  const std::string statement = "select * from " + qmSql_Name(view->tables[table]->sqlName) +
                                " where `suchbegriff` = " + qmSql_Literal(mysql, term) + ";";
  return qmSql_LookupEntry(widget, statement.c_str(), view->tables[table]->columns);
}

// Loads the address or shipping row of the search term into the view's
// copy of `name`, else creates it with the values and stores it; the load
// or save result; false, nothing stored, when the server did not answer the
// load (the loss told).
bool loadOrStore(Widget widget, ViewRecord* view, const char* name, const char* argument,
                 std::initializer_list<std::pair<const char*, std::string>> values,
                 const char* missingTrace = nullptr) {
  const int table = viewCopy(view, name);
  if (table <= 0) return false;
  view->mainTable = static_cast<short>(table);
  const std::string term = setSearchTerm(view, table, argument);
  const Lookup stored = loadBySearchTerm(widget, view, table, term);
  if (stored != Lookup::NotFound) return stored == Lookup::Found;
  if (missingTrace != nullptr) ctrace(0, missingTrace);
  startRow(view->tables, table);
  setSearchTerm(view, table, argument);
  for (const auto& [column, text] : values) setValue(view->tables, table, column, text.c_str());
  return SaveCB(qmWidget_TopLevel, view, nullptr);
}

std::string sharedValue(const char* table, const char* column) {
  const int number = dbnr(table);
  const int position = officeColumn(number, column);
  if (position < 0) return {};
  const char* value = db[number]->columns[position]->currentValue;
  return value != nullptr ? value : "";
}

}  // namespace

int _qm_LoadOrCreateOrderVorbedingungen(Widget widget, ViewRecord* view, const char* group,
                                        const char* customer, const char* shipping,
                                        const char* employee) {
  const int supplier = viewCopy(view, "lieferant");
  if (supplier > 0) {
    view->mainTable = static_cast<short>(supplier);
    startRow(view->tables, supplier);
    setValue(view->tables, supplier, "SUCHBEGRIFF", "KREDITOREN.DIV.");
    setValue(view->tables, supplier, "NAME", "Kreditoren diverse.");
    ladeoderlegeneuan_lieferant(qmWidget_TopLevel, view);
  }
  struct SharedRow {
    const char* table;
    std::pair<const char*, const char*> values[2];
    int (*loadOrCreate)(Widget);
  };
  const SharedRow shared[] = {
      {"steuer", {{"CODE", "1"}, {"BEMERKUNG", "Nachtragen"}}, ladeoderlegeneuan_steuer},
      {"gruppe", {{"GRUPPE", group != nullptr ? group : ""}, {}}, ladeoderlegeneuan_gruppe},
      {"orderterms", {{"NR", "1"}, {"NAME", "Barzahlung"}}, ladeoderlegeneuan_orderterms},
  };
  for (const SharedRow& row : shared) {
    const int table = dbnr(row.table);
    if (table <= 0) continue;
    startRow(db, table);
    for (const auto& [column, text] : row.values)
      if (column != nullptr) setValue(db, table, column, text);
    row.loadOrCreate(widget);
  }

  const int kunde = viewCopy(view, "kunde");
  loadOrStore(widget, view, "kunde", customer,
              {{"KENNUNG", sharedValue("gruppe", "GRUPPE")}, {"NAME", customer}},
              "Kunde ist nicht vorhanden");
  const int bestellt = viewCopy(view, "bestellt");
  if (kunde > 0 && bestellt > 0) qmSql_CopyCBDBValues(&view, bestellt, view, kunde);
  loadOrStore(widget, view, "versand", shipping, {{"KONTO", ""}, {"NAME", shipping}});
  return loadOrStore(widget, view, "mitarbeiter", employee,
                     {{"KENNUNG", employee}, {"NAME", employee}})
             ? 1
             : 0;
}

int _InitMassAusgabe(Widget widget, ViewRecord* view, const char* group, const char* customer,
                     const char* shipping, const char* employee, int orderType) {
  qm_WaitingCursor(widget, true);  // the output switches it off at its end
  static const char* const kTables[] = {
      "orderhea",    "orderdtl",    "adressen",     "kunde",    "bestellt",   "versand",
      "mitarbeiter", "lieferant",   "steuer",       "gewerke",  "artikel",    "artiklag",
      "artiklif",    "artikdtl",    "bauabschnitt", "ordertyp", "orderterms", "postyp",
      "gruppe",      "bauvorhaben", "raum",         "etage"};
  const int header = dbnr("orderhea");
  if (view == nullptr || header <= 0) return 0;
  view->mainTable = static_cast<short>(header);
  for (const char* table : kTables) qmSql_CloneDBTbl(view->tables, db, table);
  _qm_LoadOrCreateOrderVorbedingungen(widget, view, group, customer, shipping, employee);

  view->mainTable = static_cast<short>(header);
  startRow(view->tables, header);
  const int kunde = dbnr("kunde"), versand = dbnr("versand"), mitarbeiter = dbnr("mitarbeiter");
  const std::string customerTerm = copyValue(view, kunde, "SUCHBEGRIFF");
  char type[16];
  std::snprintf(type, sizeof type, "%d", orderType);
  const std::pair<const char*, std::string> values[] = {
      {"ORDER_NUMBER", ""},
      {"ORDER_TYP", type},
      {"STATUS", "0"},
      {"BAUVORHABEN", "1"},
      {"TERMS", sharedValue("orderterms", "NR")},
      {"CUSTOMER_NUMBER", customerTerm},
      {"ORDERED_BY", customerTerm},
      {"SALESPERSON_ID", copyValue(view, mitarbeiter, "SUCHBEGRIFF")},
      {"LAND", copyValue(view, kunde, "LAND")},
      {"COURIER_ID", copyValue(view, versand, "SUCHBEGRIFF")},
  };
  for (const auto& [column, text] : values) setValue(view->tables, header, column, text.c_str());
  // A header the server refused (another workstation took the number)
  // stops the output: its positions would land in another order.
  return SaveCB(nullptr, view, nullptr) ? 1 : 0;
}
