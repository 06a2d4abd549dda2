// The hooks the save procedure calls before it writes a view's main-table
// row: they run the checks that the forms' and grids' events hold for that
// table (addresses numbered in their range and dated, new order headers
// dated, order lines completed and priced by the orderer), and the address
// numbering those checks use. They change only the view's copy, and tell a
// typed account number they replace; they cannot refuse the save.
#include "office_bookkeeping.h"
#include "office_forms.h"
#include "office_values.h"
#include "talvo_program.h"

#include "qm_client.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <libintl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* hookText(const char* text) { return dcgettext("quilmer", text, LC_MESSAGES); }

long numberOf(const std::string& text) { return std::atol(text.c_str()); }

// The numbers an address of a type is numbered in, and their German name.
struct Range {
  long first, last;
  const char* name;
  bool holds(long number) const { return number >= first && number <= last; }
};

constexpr char kDebtorRange[] = "Debitorenbereiches";
constexpr char kCreditorRange[] = "Kreditorenbereiches";

// The range of an address type: 1 the debtors', every other type up to 8
// the creditors'; none above 8 (a ledger account keeps its number).
std::optional<Range> numberingRange(long type) {
  if (type > 8) return std::nullopt;
  if (type == 1) return Range{std::atol(qm_M_DVon()), std::atol(qm_M_DBis()), kDebtorRange};
  return Range{std::atol(qm_M_KVon()), std::atol(qm_M_KBis()), kCreditorRange};
}

// The value of the column as the view's copy loaded it.
std::string loadedValue(ViewRecord* view, int table, const char* column) {
  const int position = officeColumn(table, column);
  if (position < 0 || view->tables[table] == nullptr) return {};
  const char* value = view->tables[table]->columns[position]->loadedValue;
  return value != nullptr ? value : "";
}

constexpr char kNumberNotTaken[] = "Die Kontennummer %ld wurde nicht übernommen.";
constexpr char kPostedNumberStays[] =
    "Auf die Kontennummer %ld dieser Adresse ist gebucht; die Adresse behält sie.";
constexpr char kOutsideRange[] =
    "Sie liegt außerhalb des %s (%ld bis %ld). Eine Nummer außerhalb des Bereiches behält nur "
    "eine Adresse, auf die unter dieser Nummer schon gebucht ist. Die Adresse %s die "
    "Kontennummer %ld.";
constexpr char kPostedElsewhere[] =
    "Sie liegt außerhalb des %s (%ld bis %ld), und unter ihr ist schon gebucht: Die Buchungen "
    "gehören nicht zu dieser neuen Adresse. Die Adresse erhält die Kontennummer %ld.";

// Tells the clerk, before the row is written, that the typed number was
// not taken (a held save lock goes first: the window waits).
void tellNumberNotTaken(long typed, const std::string& why) {
  qmSql_ReleaseSaveLock();
  XmString text = XmStringCreateLtoR(const_cast<char*>(why.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qm_toplevelWidget(), hookText("Info"),
                                  _gtprintf(hookText(kNumberNotTaken), typed), text, 0, 1);
  if (text != nullptr) XmStringFree(text);
}

// The one rule of an address's account number, for new and stored rows of
// every type the insert numbers: a number outside the range is kept only
// while the postings naming it are the address's own. A stored address
// whose stored number has postings keeps it, whatever the copy holds. A
// number of the range stays. One outside it stays on update while it is
// the stored number and has postings, on insert while no posting names it
// (a new address has none of its own). Any other is replaced by the stored
// number where that lies in the range, else by the next free one, and a
// typed number replaced is told. A look-up the server did not answer
// decides nothing: the copy keeps the stored number, and the save road
// sends nothing more.
void settleAccountNumber(Widget widget, ViewRecord* view, bool stored) {
  const int table = view->mainTable;
  const std::optional<Range> range = numberingRange(numberOf(copyValue(view, table, "TYP")));
  if (!range.has_value()) return;
  const long typed = numberOf(copyValue(view, table, "KONTENNUMMER"));
  const long own = stored ? numberOf(loadedValue(view, table, "KONTENNUMMER")) : 0;
  const auto set = [&](long number) {
    setCopyValue(view, table, "KONTENNUMMER", std::to_string(number).c_str());
  };
  if (own != 0 && own != typed) {
    const Lookup posted = accountPosted(own);
    if (posted != Lookup::NotFound) set(own);
    if (posted == Lookup::Unknown) return;
    if (posted == Lookup::Found) {
      ctrace(1, _gtprintf("checkKontonummer: Konto %ld hat Buchungen und bleibt", own));
      if (typed != 0) tellNumberNotTaken(typed, _gtprintf(hookText(kPostedNumberStays), own));
      return;
    }
  }
  if (range->holds(typed)) return;
  bool postedElsewhere = false;
  if (typed != 0 && (typed == own || !stored)) {
    const Lookup posted = accountPosted(typed);
    if (posted == Lookup::Unknown) return;
    if (stored && posted == Lookup::Found) {
      ctrace(1, _gtprintf("checkKontonummer: Konto %ld hat Buchungen und bleibt", own));
      return;
    }
    if (!stored && posted == Lookup::NotFound) return;
    postedElsewhere = !stored;
  }
  long next = own;
  if (!range->holds(own) &&
      nextFreeAccount(widget, range->first, range->last, &next) == Lookup::Unknown) {
    if (own != 0) set(own);
    return;
  }
  set(next);
  if (postedElsewhere)
    tellNumberNotTaken(typed, _gtprintf(hookText(kPostedElsewhere), range->name, range->first,
                                        range->last, next));
  else if (typed != 0)
    tellNumberNotTaken(typed, _gtprintf(hookText(kOutsideRange), range->name, range->first,
                                        range->last, next == own ? "behält" : "erhält", next));
}

}  // namespace

Lookup nextFreeAccount(Widget widget, long first, long last, long* next) {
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
  // No set: the server did not answer (its loss told), no number is free.
  if (rows == nullptr) return Lookup::Unknown;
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
                  hookText("Es stehen keine Kontennummern mehr zur Verfügung %d->%d."),
                  static_cast<int>(first), static_cast<int>(last));
    qmVw_DispError(qmWidget_TopLevel, 0, "_findNextKontoNummer",
                   hookText("Personenkontonummern"), text);
  }
  *next = result;
  return Lookup::Found;
}

char* _findNextKontoNummer(Widget widget, ViewRecord*, long first, long last) {
  long next = 0;
  if (nextFreeAccount(widget, first, last, &next) == Lookup::Unknown) next = 0;
  char* text = qm_TempMemory("_findNextKontoNummer", 1280);
  std::snprintf(text, 1280, "%ld", next);
  return text;
}

void checkKontonummerBeforeUpdate(Widget widget, ViewRecord* view) {
  settleAccountNumber(widget, view, true);
}

void checkAdresseBeforeSave(Widget widget, ViewRecord* view) {
  const int table = view->mainTable;
  if (copyValue(view, table, "ERSTER_KONTAKT").empty())
    setCopyValue(view, table, "ERSTER_KONTAKT", qmSql_GetDate());
  if (!numberingRange(numberOf(copyValue(view, table, "TYP"))).has_value()) return;
  settleAccountNumber(widget, view, false);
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
