// The hooks the save procedure calls before it writes a view's main-table
// row: they run the checks that the forms' and grids' events hold for that
// table (addresses numbered in their range and dated, new order headers
// dated, order lines completed and priced by the orderer), and the address
// numbering those checks use. They change only the view's copy; they cannot
// refuse the save.
#include "office_bookkeeping.h"
#include "office_forms.h"
#include "office_values.h"
#include "talvo_program.h"

#include "qm_client.h"
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"

#include <libintl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

long numberOf(const std::string& text) { return std::atol(text.c_str()); }

struct Range {
  long first, last;
};

Range debtorRange() { return {std::atol(qm_M_DVon()), std::atol(qm_M_DBis())}; }
Range creditorRange() { return {std::atol(qm_M_KVon()), std::atol(qm_M_KBis())}; }

// True when a posting or a voucher names the account as konto or gegen.
bool hasPostings(long account) {
  const std::string number = std::to_string(account);
  const std::string condition = " where `konto` = " + number + " or `gegen` = " + number + ";";
  return qmSql_Find(("select `mandant_id` from `kontobew`" + condition).c_str()) ||
         qmSql_Find(("select `mandant_id` from `beleg`" + condition).c_str());
}

// The value of the column as the view's copy loaded it.
std::string loadedValue(ViewRecord* view, int table, const char* column) {
  const int position = officeColumn(table, column);
  if (position < 0 || view->tables[table] == nullptr) return {};
  const char* value = view->tables[table]->columns[position]->loadedValue;
  return value != nullptr ? value : "";
}

}  // namespace

// One statement: the numbers of the range in use (held by an address or
// named by a posting or a voucher), read as they are; the first of F and
// its successors that none of them holds is found here, L + 1 after the
// dialog for a full range. A failed statement means F (after the statement
// layer's dialog).
char* _findNextKontoNummer(Widget widget, ViewRecord*, long first, long last) {
  const std::string range = " between " + std::to_string(first) + " and " + std::to_string(last);
  std::string statement;
  for (const auto& [table, column] : {std::pair{"adressen", "kontennummer"},
                                      {"kontobew", "konto"}, {"kontobew", "gegen"},
                                      {"beleg", "konto"}, {"beleg", "gegen"}})
    statement += std::string(statement.empty() ? "" : " union all ") + "select " +
                 qmSql_Name(column) + " as `n` from " + qmSql_Name(table) + " where " +
                 qmSql_Name(column) + range;
  statement += ';';
  std::vector<long> used;
  MYSQL_RES* rows = nullptr;
  qmSql_FindSet(widget, statement.c_str(), mysql, &rows, nullptr, 0, nullptr, nullptr, 1);
  if (rows != nullptr)
    qmSql_VisitResultColumn(
        rows, "n",
        [](const char* value, void* numbers) {
          static_cast<std::vector<long>*>(numbers)->push_back(std::atol(value));
        },
        &used);
  qmSql_FindSet(widget, statement.c_str(), mysql, &rows, nullptr, 0, nullptr, nullptr, 5);
  std::sort(used.begin(), used.end());
  long result = first;
  for (const long number : used) {
    if (number > result) break;
    if (number == result) ++result;
  }
  if (result > last) {
    char text[256];
    std::snprintf(text, sizeof text,
                  dcgettext("quilmer", "Es stehen keine Kontennummern mehr zur Verfügung %d->%d.",
                            LC_MESSAGES),
                  static_cast<int>(first), static_cast<int>(last));
    qmVw_DispError(qmWidget_TopLevel, 0, "_findNextKontoNummer",
                   dcgettext("quilmer", "Personenkontonummern", LC_MESSAGES), text);
  }
  char* text = qm_TempMemory("_findNextKontoNummer", 1280);
  std::snprintf(text, 1280, "%ld", result);
  return text;
}

void checkKontonummerBeforeUpdate(Widget widget, ViewRecord* view) {
  const int table = view->mainTable;
  const long type = numberOf(copyValue(view, table, "TYP"));
  if (type != 1 && type != 2) return;
  const Range range = type == 1 ? debtorRange() : creditorRange();
  const long account = numberOf(copyValue(view, table, "KONTENNUMMER"));
  // Postings keep their account: the stored number of an address they
  // name stays, whatever the copy holds.
  const long stored = numberOf(loadedValue(view, table, "KONTENNUMMER"));
  if (stored != 0 && stored != account && hasPostings(stored)) {
    ctrace(1, _gtprintf("checkKontonummerBeforeUpdate: Konto %ld hat Buchungen und bleibt", stored));
    setCopyValue(view, table, "KONTENNUMMER", std::to_string(stored).c_str());
    return;
  }
  if (account >= range.first && account <= range.last) return;
  if (account != 0 && hasPostings(account)) {
    ctrace(1,
           _gtprintf("checkKontonummerBeforeUpdate: Konto %ld hat Buchungen und bleibt", account));
    return;
  }
  // A number outside the range (0 among them) is replaced: by the stored
  // one where that lies in the range, else by the next free one.
  const std::string next = stored >= range.first && stored <= range.last
                               ? std::to_string(stored)
                               : std::string(_findNextKontoNummer(widget, view, range.first,
                                                                  range.last));
  setCopyValue(view, table, "KONTENNUMMER", next.c_str());
}

void checkAdresseBeforeSave(Widget widget, ViewRecord* view) {
  const int table = view->mainTable;
  if (copyValue(view, table, "ERSTER_KONTAKT").empty())
    setCopyValue(view, table, "ERSTER_KONTAKT", qmSql_GetDate());
  const long type = numberOf(copyValue(view, table, "TYP"));
  if (type > 8) return;
  const Range range = type == 1 ? debtorRange() : creditorRange();
  if (numberOf(copyValue(view, table, "KONTENNUMMER")) == 0) {
    const std::string next = _findNextKontoNummer(widget, view, range.first, range.last);
    setCopyValue(view, table, "KONTENNUMMER", next.c_str());
  }
  setCopyValue(view, table, "VORTRAG", "J");
}

void orderdtl_update(Widget widget, ViewRecord* view, XtPointer) {
  const int kunde = viewCopy(view, "kunde");
  const int bestellt = viewCopy(view, "bestellt");
  const int mitarbeiter = viewCopy(view, "mitarbeiter");
  const int line = viewCopy(view, "orderdtl");
  const int artikel = viewCopy(view, "artikel");
  if (kunde <= 0 || bestellt <= 0 || mitarbeiter <= 0 || line <= 0 || artikel <= 0) return;
  const struct {
    int table;
    const char* column;
    const char* missing;
  } required[] = {{kunde, "SUCHBEGRIFF", "kunde"},
                  {bestellt, "SUCHBEGRIFF", "besteller"},
                  {mitarbeiter, "SUCHBEGRIFF", "mitarbeiter"},
                  {line, "ARTIKELNUMMER", "artikel"}};
  for (const auto& r : required)
    if (copyValue(view, r.table, r.column).empty()) {
      ctrace(1, _gtprintf("%s result: no'%s'", "orderdtl_update", r.missing));
      return;
    }
  const std::string article = copyValue(view, line, "ARTIKELNUMMER");
  const std::string load =
      "select * from `artikel` where `artikelnummer` = " + qmSql_Literal(mysql, article) + ";";
  if (!qmSql_FindEntry(widget, load.c_str(), view->tables[artikel]->columns)) return;
  auto item = [&](const char* column) { return copyValue(view, artikel, column); };
  auto value = [&](const char* column) { return copyValue(view, line, column); };
  auto set = [&](const char* column, const std::string& text) {
    setCopyValue(view, line, column, text.c_str());
  };
  set("KURZTEXT2", "");
  set("EP_EKNETTO", item("EK_MITTEL"));
  set("RABATTGRUPPE", item("RABATTGRUPPE"));
  set("EINHEIT", item("EINHEIT"));
  set("BILD", item("BILD"));
  if (value("KURZTEXT1").empty()) set("KURZTEXT1", item("BEZEICHNUNG"));
  if (value("LANGTEXT").empty()) set("LANGTEXT", item("LANGTEXT"));
  if (value("MEMO").empty()) set("MEMO", item("INTERNE_MEMO"));
  const std::string orderer = copyValue(view, bestellt, "SUCHBEGRIFF");
  if (value("EP_VKNETTO").empty()) {
    const float price =
        static_cast<float>(getArtikelPreis(widget, article.c_str(), orderer.c_str()));
    set("EP_VKNETTO", amountText("orderdtl_update", price));
  }
  if (value("RABATTSATZ").empty()) {
    const float rate =
        static_cast<float>(getArtikelRabatt(widget, article.c_str(), orderer.c_str()));
    set("RABATTSATZ", amountText("orderdtl_update", rate));
  }
  const float quantity = static_cast<float>(std::atof(value("QTY_ORDERED").c_str()));
  const double salesTotal = std::atof(value("EP_VKNETTO").c_str()) * quantity;
  const float salesTotalSingle = static_cast<float>(salesTotal);
  auto six = [](double number) { return std::string(_gtprintf("%f", number)); };
  set("GP_EKNETTO", six(std::atof(value("EP_EKNETTO").c_str()) * quantity));
  set("GP_VKNETTO", six(salesTotalSingle));
  set("GP_ENDSUMME", six(salesTotal - static_cast<double>(salesTotalSingle) *
                                          std::atof(value("RABATTSATZ").c_str()) * 0.01));
  set("ZEITEINH_SOLL", six(std::atof(item("ZEIT").c_str()) * quantity));
  set("MITARBEITER", copyValue(view, mitarbeiter, "SUCHBEGRIFF"));
  set("PROV_SATZ", item("PROVISION"));
  if (std::atol(value("LAYERNR").c_str()) == 0) set("LAYERNR", item("GEWERK"));
  set("POSTYP_SORT", std::to_string(GetPosTypSort(value("POSTYP").c_str())));
  set("ARTTYP_SORT", std::to_string(GetArtTypSort(value("ARTTYP").c_str())));
}

namespace {

// The forms' and grids' checks of the save road, by the tables they check.
const office::SaveChecks* const kSaveChecks[] = {
    &office::kAddressSaveChecks, &office::kBuilderOwnerSaveChecks, &office::kLedgerSaveChecks,
    &office::kOrderHeaderSaveChecks, &office::kOrderLineSaveChecks};

// Runs the routines of `code` of the checks whose tables hold the view's
// main table (a view without a copy of it is not checked).
void runSaveChecks(Widget widget, ViewRecord* view, XtPointer argument, short code) {
  if (view == nullptr || view->mainTable <= 0 || view->mainTable >= kTableSlots ||
      view->tables[view->mainTable] == nullptr)
    return;
  for (const office::SaveChecks* checks : kSaveChecks)
    for (const char* table : checks->tables) {
      if (dbnr_noinfo(table) != view->mainTable) continue;
      for (const office::FormEvent& event : checks->events)
        if (event.code == code) event.routine(widget, view, argument);
    }
}

}  // namespace

int CheckTableBeforeUpdate(Widget widget, ViewRecord* view, XtPointer argument) {
  runSaveChecks(widget, view, argument, office::kEventCheckUpdate);
  return 0;
}

int CheckTableBeforeSave(Widget widget, ViewRecord* view, XtPointer argument) {
  runSaveChecks(widget, view, argument, office::kEventCheckSave);
  return 0;
}
