// Load-or-create of master data that arrives from outside the forms (the
// quantity output, the imports): a view's own copy stored through the save
// procedure, or db's shared record inserted under a table write lock.
#include "office_bookkeeping.h"
#include "office_values.h"
#include "talvo_program.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <libintl.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

enum class LoadKeyKind { Text, Number };

struct Key {
  const char* column;
  LoadKeyKind kind;
};

// A number is parsed and written again without quotes, so "007" becomes 7 and a text without
// leading digits becomes 0. Text is escaped for the current connection.
std::string keyLiteral(LoadKeyKind kind, const std::string& value) {
  if (kind == LoadKeyKind::Number) return std::to_string(std::atol(value.c_str()));
  return qmSql_Literal(mysql, value);
}

// "`a` = 'x' and `b` = 2" from the values of `record`'s key columns.
std::string keyCondition(TableRecord* record, int table, std::initializer_list<Key> keys) {
  std::string condition;
  for (const Key& key : keys) {
    const int position = officeColumn(table, key.column);
    // A column that is not found or holds null still takes part in the condition, as '' for text
    // or 0 for a number, so the search does not widen to other rows.
    const char* value = position >= 0 ? record->columns[position]->currentValue : nullptr;
    if (!condition.empty()) condition += " and ";
    condition +=
        qmSql_Name(key.column) + " = " + keyLiteral(key.kind, value != nullptr ? value : "");
  }
  return condition;
}

// The view family: the existence test goes to the table's SQL name (the
// address views ask adressen), with an extra condition for the type.
int loadOrCreateInView(Widget widget, ViewRecord* view, const char* table,
                       std::initializer_list<Key> keys, const char* typeCondition = nullptr) {
  const int number = dbnr(table);
  // viewCopy must deliver the view's copy before view->tables[number] is used below. The 0
  // returned here looks to the caller like a record that was not loaded.
  if (view == nullptr || number <= 0 || viewCopy(view, table) <= 0) return 0;
  // The view's main table is switched for the duration of this call and put back before the single
  // exit below. A new return in between would leave the view on the wrong table.
  const short previous = view->mainTable;
  view->mainTable = static_cast<short>(number);
  TableRecord* copy = view->tables[number];
  std::string condition = keyCondition(copy, number, keys);
  if (typeCondition != nullptr) condition.append(" and ").append(typeCondition);
  const std::string from = " from " + qmSql_Name(copy->sqlName) + " where " + condition + ";";
  int result = 0;
  // A server that did not answer (the find gave its message) is no "none".
  const Lookup stored = qmSql_Lookup(("select `mandant_id`" + from).c_str());
  // 1 means that an existing row was loaded into the copy. A row newly saved leaves the result at
  // 0, unlike loadOrCreateShared, which returns 1 after an insert. An unanswered lookup also gives
  // 0 and saves nothing, since the row might exist.
  if (stored == Lookup::Found)
    result = qmSql_FindEntry(widget, ("select *" + from).c_str(), copy->columns) ? 1 : 0;
  else if (stored == Lookup::NotFound)
    SaveCBKnownRow(widget, view, nullptr, false);  // the row made here is inserted
  view->mainTable = previous;
  return result;
}

// The shared-record family: titles of the insert's error dialog pass the
// catalogue unless `translateTitle` is false.
int loadOrCreateShared(Widget widget, const char* table, std::initializer_list<Key> keys,
                       const char* title, bool translateTitle = true) {
  const int number = dbnr(table);
  // Both tests guard the shared record: an unknown table name has no usable number, and a table
  // without a description has no record to search or insert from.
  if (number <= 0 || db[number] == nullptr) return 0;
  TableRecord* record = db[number];
  // Existence test and full read share this tail, so both ask for the same row. The key values
  // come from the shared record, which the caller must have filled beforehand.
  const std::string from =
      " from " + qmSql_Name(record->sqlName) + " where " + keyCondition(record, number, keys) + ";";
  const Lookup stored = qmSql_Lookup(("select `mandant_id`" + from).c_str());
  if (stored == Lookup::Found)
    return qmSql_FindEntry(widget, ("select *" + from).c_str(), record->columns) ? 1 : 0;
  // Without an answer it is not known whether the row exists, and an insert could create it twice.
  if (stored == Lookup::Unknown) return 0;
  std::string statement;
  std::string error;
  if (insertSharedRecord(number, &statement, &error)) return 1;
  // Without a statement the dialog below would have nothing to show, so the failure is passed on
  // by the 0 alone.
  if (statement.empty()) return 0;
  // A lost server has its one message, not the client library's text.
  if (qmSql_isConnectionLost(mysql)) {
    qmSql_ReportLostConnection();
    return 0;
  }
  qmVw_DispError(qmWidget_TopLevel, 0,
                 translateTitle ? dcgettext("quilmer", title, LC_MESSAGES) : title,
                 statement.c_str(), error.c_str());
  return 0;
}

}  // namespace

// The caller puts the article number into the view's copy first; the search reads it from there,
// and a missing article is saved from that same copy.
int ladeoderlegeneuan_artikel(Widget widget, ViewRecord* view) {
  return loadOrCreateInView(widget, view, "artikel", {{"ARTIKELNUMMER", LoadKeyKind::Text}});
}
// The fixed type keeps a customer or supplier with the same search term from being taken for this
// employee.
int ladeoderlegeneuan_mitarbeiter(Widget widget, ViewRecord* view) {
  return loadOrCreateInView(widget, view, "mitarbeiter", {{"SUCHBEGRIFF", LoadKeyKind::Text}},
                            "`typ` = 3");
}
int ladeoderlegeneuan_lieferant(Widget widget, ViewRecord* view) {
  return loadOrCreateInView(widget, view, "lieferant", {{"SUCHBEGRIFF", LoadKeyKind::Text}},
                            "`typ` = 2");
}
int ladeoderlegeneuan_kunde(Widget widget, ViewRecord* view) {
  return loadOrCreateInView(widget, view, "kunde", {{"SUCHBEGRIFF", LoadKeyKind::Text}}, "`typ` = 1");
}
// Here the type is part of the key and comes from the copy, so the caller must set TYP as well as
// the search term. The three functions above fix it instead.
int ladeoderlegeneuan_adresse(Widget widget, ViewRecord* view) {
  return loadOrCreateInView(widget, view, "adressen",
                            {{"SUCHBEGRIFF", LoadKeyKind::Text}, {"TYP", LoadKeyKind::Number}});
}
// The account number alone identifies the address, whatever its type.
int ladeoderlegeneuan_adresse_konto(Widget widget, ViewRecord* view) {
  return loadOrCreateInView(widget, view, "adressen", {{"KONTENNUMMER", LoadKeyKind::Number}});
}
int ladeoderlegeneuan_versand(Widget widget, ViewRecord* view) {
  return loadOrCreateInView(widget, view, "versand", {{"SUCHBEGRIFF", LoadKeyKind::Text}});
}
int ladeoderlegeneuan_jahrgang(Widget widget, ViewRecord* view) {
  return loadOrCreateInView(widget, view, "jahrgang",
                            {{"KONTENNUMMER", LoadKeyKind::Number}, {"JAHR", LoadKeyKind::Text}});
}
// The three columns together form the key: two rows with the same account and year but different
// KOST_NR are separate records.
int ladeoderlegeneuan_jahrgdtl(Widget widget, ViewRecord* view) {
  return loadOrCreateInView(
      widget, view, "jahrgdtl",
      {{"KONTENNUMMER", LoadKeyKind::Number}, {"JAHR", LoadKeyKind::Text}, {"KOST_NR", LoadKeyKind::Number}});
}

// From here on the functions work on db's shared record instead of a view. An existing row
// replaces that record's contents, and a missing one is inserted from them.
int ladeoderlegeneuan_bauabschnitt(Widget widget) {
  return loadOrCreateShared(widget, "bauabschnitt", {{"NR", LoadKeyKind::Number}}, "Bauabschnitt");
}
int ladeoderlegeneuan_los(Widget widget) {
  return loadOrCreateShared(widget, "lose", {{"NR", LoadKeyKind::Number}}, "Lose");
}
// LAYERNR is compared as text here but as a number for `gewerke`, so "01" and "1" are different
// keys in this condition and the same key there.
int ladeoderlegeneuan_titel(Widget widget) {
  return loadOrCreateShared(widget, "titel", {{"LAYERNR", LoadKeyKind::Text}, {"NR", LoadKeyKind::Text}},
                            "Titel");
}
int ladeoderlegeneuan_makro(Widget widget) {
  return loadOrCreateShared(widget, "makro", {{"NR", LoadKeyKind::Text}}, "Makro");
}
int ladeoderlegeneuan_gewerk(Widget widget) {
  return loadOrCreateShared(widget, "gewerke", {{"LAYERNR", LoadKeyKind::Number}}, "Gewerk");
}
int ladeoderlegeneuan_gruppe(Widget widget) {
  return loadOrCreateShared(widget, "gruppe", {{"GRUPPE", LoadKeyKind::Text}}, "Gruppe");
}
// The last argument shows the title "Terms" as written, without a catalogue lookup.
int ladeoderlegeneuan_orderterms(Widget widget) {
  return loadOrCreateShared(widget, "orderterms", {{"NR", LoadKeyKind::Text}}, "Terms", false);
}
// The code is compared as a number, so an empty CODE in the shared record searches for 0.
int ladeoderlegeneuan_steuer(Widget widget) {
  return loadOrCreateShared(widget, "steuer", {{"CODE", LoadKeyKind::Number}}, "Steuer");
}
