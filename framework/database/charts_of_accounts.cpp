// The three charts of accounts of a client ("SKR_03", "SKR_04",
// "SKR_KMU"): the account ranges of the client, its general-ledger and
// collective accounts, tax codes, report variables, depreciation groups,
// shipping kinds, and the accounts and cheque creditor of every country.
#include "qm_client.h"

#include "rows_as_read.h"
#include "start_support.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <mysql.h>
#include <strings.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kChartError[] = "Error in skr choice";

// The values index every per-chart array below, so each of those lists has to keep this order:
// SKR_03, SKR_04, SKR_KMU. kChartCount is both the length of those arrays and chartOf's answer for
// an unknown name, so it must be ruled out before a Chart is used as an index.
enum Chart { kSkr03, kSkr04, kKmu, kChartCount };
constexpr const char* kChartNames[kChartCount] = {"SKR_03", "SKR_04", "SKR_KMU"};

// One column and its value in each chart.
struct ChartRow {
  const char* column;
  // Indexed by Chart. The values are text because they go to qm_valcpy as they stand.
  std::array<const char*, kChartCount> values;
};

// The three account ranges follow one another without a gap: in SKR_03 ledger accounts end at
// 9999, debtors run from 10000 to 69999 and creditors from 70000 to 99999. SKR_KMU has one digit
// more throughout, so a changed bound needs its neighbour and the matching _LEN value changed with
// it.
const ChartRow kClientParameters[] = {
    {"SACHKONTEN_LEN", {"4", "4", "5"}},
    {"PERSKONTEN_LEN", {"5", "5", "6"}},
    {"SACHK_VON_KONTO", {"0", "0", "0"}},
    {"SACHK_BIS_KONTO", {"9999", "9999", "99999"}},
    {"DEBITOR_VON_KONTO", {"10000", "10000", "100000"}},
    {"DEBITOR_BIS_KONTO", {"69999", "69999", "699999"}},
    {"KREDITOR_VON_KONTO", {"70000", "70000", "700000"}},
    {"KREDITOR_BIS_KONTO", {"99999", "99999", "999999"}},
};

// Two rows do more than supply a value in _assign2land. FORDKTO marks a country as done, so it
// must not be empty in any chart. SCHECKK_KONTO is only the base from which each country's own
// creditor number is counted. An empty value, as for AUFWANDSKONTO in SKR_KMU, leaves an empty
// column empty.
const ChartRow kCountryAccounts[] = {
    {"FORDKTO", {"1400", "1200", "10500"}},
    {"VERBKTO", {"1600", "3300", "20005"}},
    {"SFSKONTO", {"8730", "4730", "67000"}},
    {"SVSKONTO", {"3730", "5730", "37000"}},
    {"ERLOESKONTO", {"8200", "4200", "60110"}},
    {"AUFWANDSKONTO", {"3100", "5900", ""}},
    {"DEBITORSAMMELKONTO", {"10000", "10000", "100000"}},
    {"KREDITORSAMMELKONTO", {"70000", "70000", "700000"}},
    {"SVORTRAG", {"9000", "9000", "81000"}},
    {"KVORTRAG", {"9009", "9009", "81080"}},
    {"LVORTRAG", {"9008", "9008", "81090"}},
    {"KAPITALKONTO", {"880", "2010", "21010"}},
    {"USTKTO_VORJAHR", {"1790", "3841", "20198"}},
    {"USTKTO_FRUEHJA", {"1791", "3845", "20197"}},
    {"SCHECKK_KONTO", {"79000", "79000", "790000"}},
    {"GELDTRA_KONTO", {"1360", "1460", "10130"}},
    {"DURCHLP_KONTO", {"1590", "1370", "10120"}},
    {"UMRECHN_KONTO", {"2660", "4840", "72080"}},
    {"KURSD_ERTRAG", {"2660", "4840", "72080"}},
    {"KURSD_AUFWAND", {"2150", "6880", "75080"}},
};

// Cells are separated by '|' and follow the order of the column list, so a row needs exactly as
// many cells as there are columns: 11 for the first two charts, 10 for SKR_KMU, which has no
// ANZEIGETAFEL. The SCHECK-KREDITOR numbers equal the SCHECKK_KONTO bases above; the creditors of
// the countries are numbered from the next one on.
const RowTexts kCollectiveAccounts[kChartCount] = {
    {"adressen",
     "SUCHBEGRIFF|TYP|KONTENNUMMER|NAME|VORTRAG|VERSAND|VERSAND_AUSL|NACHNAHME|NACHNAHME_AUSL|"
     "ANZEIGETAFEL|OP_KENNZ",
     {"DEBITOREN.DIV.|1|10000|Debitoren diverse|J|0.00|0.0|0.00|0|J|2",
      "KREDITOREN.DIV.|2|70000|Kreditoren diverse|J|0.00|0.0|0.00|0|J|2",
      "MITARBEITER.DIV.|3|70001|Mitarbeiter diverse|J|0.00|0.0|0.00|0|J|2",
      "SCHECK-KREDITOR|2|79000|Scheck-Kreditor|J|0.00|0.00|0.00|0.00|J|2"}},
    {"adressen",
     "SUCHBEGRIFF|TYP|KONTENNUMMER|NAME|VORTRAG|VERSAND|VERSAND_AUSL|NACHNAHME|NACHNAHME_AUSL|"
     "ANZEIGETAFEL|OP_KENNZ",
     {"DEBITOREN.DIV.|1|10000|Debitoren diverse|J|0.00|0.0|0.00|0|J|2",
      "KREDITOREN.DIV.|2|70000|Kreditoren diverse|J|0.00|0.0|0.00|0|J|2",
      "MITARBEITER.DIV.|3|70001|Mitarbeiter diverse|J|0.00|0.0|0.00|0|J|2",
      "KURIERE.DIV.|4|70002|Kuriere diverse|J|0.00|0.00|0.00|0.00|J|2",
      "NACHNAHME|4|70003|Nachnahme Barzahlung|J|5.55|1.5|10.75|3|J|2",
      "ABHOLUNG|4|70004|Abholung durch Kunden|J|0.00|0.00|0.00|0.00|J|2",
      "SCHECK-KREDITOR|2|79000|Scheck-Kreditor|J|0.00|0.00|0.00|0.00|J|2"}},
    {"adressen",
     "SUCHBEGRIFF|TYP|KONTENNUMMER|NAME|VORTRAG|VERSAND|VERSAND_AUSL|NACHNAHME|NACHNAHME_AUSL|"
     "OP_KENNZ",
     {"DEBITOREN.DIV.|1|100000|Debitoren diverse|J|0.00|0.00|0.00|0.00|2",
      "KREDITOREN.DIV.|2|700000|Kreditoren diverse|J|0.00|0.00|0.00|0.00|2",
      "MITARBEITER.DIV.|3|700010|Mitarbeiter diverse|J|0.00|0.00|0.00|0.00|2",
      "KURIERE.DIV.|4|700020|Kuriere diverse|J|0.00|0.00|0.00|0.00|2",
      "NACHNAHME|4|700030|Nachnahme Barzahlung|J|5.55|1.50|10.75|3.00|2",
      "ABHOLUNG|4|700040|Abholung durch Kunden|J|0.00|0.00|0.00|0.00|2",
      "SCHECK-KREDITOR|2|790000|Scheck-Kreditor|J|0.00|0.00|0.00|0.00|2"}},
};

// Twelve columns shared by all three charts. Empty cells must stay in the rows, since they keep
// the later accounts in place: in "03|12.3|...|13.1|J|1570|||||4666" the four empty cells after
// VKTO 1570 put 4666 under KKONTO.
constexpr char kTaxColumns[] = "CODE|ASATZ|BEMERKUNG|DATUM|NSATZ|REISE|VKTO|UKTO|VSKTO|USKTO|EKONTO|KKONTO";
// Rates written with points (a comma would be cut by the server).
const RowTexts kTaxCodes[kChartCount] = {
    {"steuer", kTaxColumns,
     {"00|0|Steuerfrei mit Vorsteuerabzug|19930101|0|0|||3730|8730|8100|3200",
      "01|15|Voller Steuersatz|19980401|16|0|1575|1775|3735|8735|8400|3400",
      "02|6.5|Halber Steuersatz 7%|19930301|7|0|1571|1771|3731|8731|8300|3300",
      "03|12.3|Reisekosten Arb./Untern. 13,1%|19980401|13.1|J|1570|||||4666",
      "04|9.8|Reisekosten Arb./Untern. 10,5%|19980401|10.5|J|1570|||||4667",
      "05|5.7|Reisekosten Unternehmer 6,1%|19980401|6.1|J|1570|||||4678",
      "06|8.2|KM-Geld-Erstattung 8,7%|19980401|8.7|J|1570|||||4685",
      "07|5|Wareneingang 5%|19930101|5|0|1570||3730|||3500",
      "08|11|Wareneingang 8%|19930101|8|0|1570||3730|||3520",
      "09|8|Wareneingang 8,5%|19930101|8.5|0|1570||3730|||3540",
      "10|0|Steuerfrei ohne Vorsteuerabzug|19930101|0|0||||8724|8125|",
      "11|15|Voller EG-Satz mit USt-IdNr.|19980401|16|0|1573|1773|3736|8736|8315|3425",
      "12|0|EG-Satz  7% mit USt-IdNr.|19930101|7|0|1572|1772|3731|8731|8310|3420",
      "13|0|EG-Satz 15% ohne USt-IdNr.|19980401|16|0|1574|1774|3736|8736|8320|3440",
      "14|0|Alter Steuersatz 14%|19930101|14|0|1576|1776|3735|8735|8410|3410",
      "15|0|Alter Steuersatz 15%|19980401|15|0|1576|1776|3736|8736|8340|3340",
      "16|0|Alter EG-Satz 15% mit USt-IdNr|19980401|15|0|1573|1773|3736|8736|8315|3425",
      "17|0|Alter EG-Satz 15% ohne USt-IdN|19980401|15|0|1574|1774|3736|8736|8320|3440",
      "18|0|-|19930101|0|0||||||", "19|0|-|19930101|0|0||||||"}},
    {"steuer", kTaxColumns,
     {"00|0|Steuerfrei mit Vorsteuerabzug|19930101|0|0||||4730|4100|",
      "01|15|Voller Steuersatz|19980401|16|0|1406|3806|5736|4736|4400|5400",
      "02|6.5|Halber Steuersatz 7%|19930301|7|0|1401|3801|5731|4731|4300|5300",
      "03|12.3|Reisekosten Arb./Untern. 13,1%|19980401|13.1|J|1400|||||6660",
      "04|9.8|Reisekosten Arb./Untern. 10,5%|19980401|10.5|J|1400|||||6665",
      "05|5.7|Reisekosten Unternehmer 6,1%|19980401|6.1|J|1400|||||6688",
      "06|8.2|KM-Geld-Erstattung 8,7%|19980401|8.7|J|1400|||||6690",
      "07|5|Wareneingang 5%|19930101|5|0|1400||5730|||5500",
      "08|11|Wareneingang 8%|19930101|8|0|1400||5730|||5520",
      "09|8|Wareneingang 8,5%|19930101|8.5|0|1400||5730|||5540",
      "10|0|Steuerfrei ohne Vorsteuerabzug|19930101|0|0||||4724|4120|",
      "11|15|Voller EG-Satz mit USt-IdNr.|19980401|16|0|1403|3803|5736|4736|4315|5425",
      "12|0|EG-Satz  7% mit USt-IdNr.|19930101|7|0|1402|3802|5731|4731|4310|5420",
      "13|0|EG-Satz 15% ohne USt-IdNr.|19980401|16|0|1404|3804|5736|4736|4320|5440",
      "14|0|Alter Steuersatz 14%|19930101|14|0|1406|3806|5735|4735|4410|5410",
      "15|0|Alter Steuersatz 15 %|19980401|15|0|1406|3806|5736|4736|4400|5400",
      "16|0|Alter EG-Satz 15% mit USt-IdNr|19980401|15|0|1403|3803|5736|4736|4315|5425",
      "17|0|Alter EG-Satz 15% ohne USt-IdN|19980401|15|0|1404|3804|5736|4736|4320|5440",
      "18|0|-|19930101|0|0||||||", "19|0|-|19930101|0|0||||||"}},
    {"steuer", kTaxColumns,
     {"00|0.0|Steuerfrei|20000101|0.0|0|10610|20195|37000|67000|10500|20000",
      "01|7.6|Steuersatz 7,6%|20000101|7.6|0|10610|20195|37010|67010|10500|20000",
      "02|2.4|Steuersatz 2,4%|20000101|2.4|0|10610|20195|37031|67031|10500|20000",
      "03|0.0|Export/Import|20000101|0.0|0|10610|20195|37032|67032|10500|20000",
      "04|7.6|Inv.7,6%|20000101|7.6|0|10620|20195|37033|67033|10500|20000",
      "05|2.4|Inv.2,4%|20000101|2.4|0|10620|20195|37034|67034|10500|20000",
      "06|3.8|50%|20000101|3.8|0|10620|20195|37041|67030|10500|20000",
      "07|3.6||20000101|3.6|0|10620|20195|37035|67035|10500|20000",
      "08|7.6||20000101|7.6|0|10620|20195|37010|67010|10500|20000"}},
};

// The groups and their months are the same in each chart; only AFA_KONTO differs.
const RowTexts kDepreciationGroups[kChartCount] = {
    {"afagruppe", "GRUPPE|NAME|MONATE|AFA_KONTO",
     {"ALLGEMEIN|Allgemeine Abschreibung|36|4830", "KFZ|Kraftfahrzeug|60|4830"}},
    {"afagruppe", "GRUPPE|NAME|MONATE|AFA_KONTO",
     {"ALLGEMEIN|Allgemeine Abschreibung|36|6220", "KFZ|Kraftfahrzeug|60|6220"}},
    {"afagruppe", "GRUPPE|NAME|MONATE|AFA_KONTO",
     {"ALLGEMEIN|Allgemeine Abschreibung|36|44000", "KFZ|Kraftfahrzeug|60|44000"}},
};

// Shipping kinds: the same rows, the chart's account in KONTO.
constexpr const char* kShippingAccount[kChartCount] = {"4730", "6740", "69100"};
// The %s is a marker that shippingKinds replaces as text, not a printf format. Each row needs it
// once, in the third cell, where KONTO stands.
const char* const kShippingKinds[] = {
    "FREI|Frei|%s|0|1|0.00|0.00", "LIEFERUNG|Versand|%s|1|1|5.55|0.00",
    "ABHOLUNG|Abholung durch Kunden|%s|0|1|0.00|0.00",
    "NACHNAHME|Nachnahme Barzahlung|%s|1|1|5.55|1.50", "POST|Versand per Post|%s|1|1|5.55|0.00"};

// Indexed by Chart; each file supplies rows for adressen, the table that also takes the collective
// accounts.
constexpr const char* kAccountFiles[kChartCount] = {"accounts_skr03.tsv", "accounts_skr04.tsv",
                                                    "accounts_kmu.tsv"};
constexpr char kCountryAccountsUndefined[] = "Die Landeskonten wurden nicht definiert.";

// Builds the set at run time because the account depends on the chart. With kSkr04 the row
// "FREI|Frei|%s|0|1|0.00|0.00" becomes the seven cells FREI, Frei, 6740, 0, 1, 0.00 and 0.00, one
// for each column.
DefaultRowSet shippingKinds(Chart chart) {
  DefaultRowSet set;
  set.table = "versand";
  set.columns = {"SUCHBEGRIFF", "NAME", "KONTO", "STEUER", "PREISMODUS", "VERSAND", "GEBUEHR"};
  for (const char* row : kShippingKinds) {
    std::string text = row;
    // A row without the marker would make find return npos, and replace would then throw
    // std::out_of_range.
    text.replace(text.find("%s"), 2, kShippingAccount[chart]);
    set.rows.push_back(splitText(text, '|'));
  }
  return set;
}

// The chart of a name, or kChartCount (traced and reported).
Chart chartOf(std::string_view name) {
  // The comparison is exact, including case. A client with no chart yet gives an empty name, which
  // matches nothing and is reported like any other unknown name.
  for (int chart = 0; chart < kChartCount; ++chart)
    if (name == kChartNames[chart]) return static_cast<Chart>(chart);
  ctrace(2, kChartError);
  const std::string message = std::string(kChartError) + ": " + std::string(name);
  qm_Error(5, message.c_str(), "vrn4skr", "qm_DefineMandantKonten", __LINE__);
  return kChartCount;
}

// db's record of mandant (the current client) and its slot.
TableRecord* clientRecordOf(int* slot) {
  *slot = dbnr_noinfo("mandant");
  // The slot is set even when no record is returned. A null result needs no check before valueOf,
  // which reads it as empty text.
  return *slot > 0 ? db[*slot] : nullptr;
}

// A null record, a column the table lacks and a null value all give "", so a caller cannot tell a
// missing column from an empty one.
std::string valueOf(const TableRecord* record, const char* name) {
  const int column = record != nullptr ? recordColumn(record, name) : -1;
  if (column < 0 || record->columns[column]->currentValue == nullptr) return "";
  return record->columns[column]->currentValue;
}

// A column the table lacks is passed over silently. This goes with valueOf, which reports such a
// column as empty, so that _assign2land may try to fill it without a check of its own.
void setValueOf(ViewRecord* view, int table, const char* name, const std::string& value) {
  const int column = recordColumn(view->tables[table], name);
  if (column >= 0) qm_valcpy(view->tables, table, column, value.c_str());
}

// The country view of _assign2land with its copies of land and adressen.
ViewRecord* countryView = nullptr;

// The view is kept in countryView and used again by later calls, so its copies still hold the
// values of the last country and creditor handled. Callers must overwrite them before saving.
ViewRecord* countryViewWithCopies() {
  if (countryView == nullptr) {
    if (!qm_AllocCBMemory(&countryView, nullptr, "_assign2land")) return nullptr;
    if (!qmSql_CloneDBTbl(countryView->tables, db, "land") ||
        !qmSql_CloneDBTbl(countryView->tables, db, "adressen"))
      return nullptr;
  }
  return countryView;
}

// The current values of every row of the statement, read through the copy.
std::vector<std::vector<std::string>> rowsOf(Widget parent, const std::string& statement,
                                             TableRecord* copy) {
  // All rows are collected as strings before the caller handles the first one. Reading goes
  // through the same copy that _assign2land fills and saves, so reading and saving in turn would
  // overwrite each other's values.
  std::vector<std::vector<std::string>> rows;
  MYSQL_RES* result = nullptr;
  long count = 0;
  int fields = 0;
  if (qmSql_FindSet(parent, statement.c_str(), mysql, &result, copy, 0, &count, &fields, 1)) {
    for (long row = 0; row < count; ++row) {
      // A row that cannot be read ends the loop; the rows gathered before it are still returned.
      if (!qmSql_FindSet(parent, statement.c_str(), mysql, &result, copy, row, &count, &fields, 3))
        break;
      std::vector<std::string>& values = rows.emplace_back();
      // An unused column slot adds "" instead of being skipped, so that position c in the row
      // remains column c of the table.
      for (int c = 0; c < copy->columnCount && c < kColumnSlots; ++c)
        values.push_back(copy->columns[c] != nullptr
                             ? qm_field::orEmpty(copy->columns[c]->currentValue)
                             : "");
    }
  }
  // Placed outside the branch above so that the result set gets its last call also after a row
  // failed to read.
  if (result != nullptr)
    qmSql_FindSet(parent, statement.c_str(), mysql, &result, copy, 0, &count, &fields, 5);
  return rows;
}

// Saves the country's cheque creditor from the view's copy of adressen.
bool saveCreditor(Widget parent, ViewRecord* view, const std::string& code,
                  const std::string& name, const std::string& number) {
  // The view serves two tables in turn: mainTable points to adressen for this save and goes back
  // to land afterwards, whether or not the save succeeded, because the caller saves the country
  // through the same view.
  const int table = dbnr_noinfo("adressen");
  view->mainTable = static_cast<short>(table);
  // The copy still holds the previous country's creditor, so it is reset to the defaults before
  // the new values go in.
  qmSql_SetTblValues2Defaults(view->tables[table]->columns, table);
  // A country with the code CH gets the search term "SK.CH".
  setValueOf(view, table, "SUCHBEGRIFF", "SK." + code);
  setValueOf(view, table, "KONTENNUMMER", number);
  setValueOf(view, table, "NAME", "Scheck-Kreditor " + name);
  setValueOf(view, table, "TYP", "2");
  setValueOf(view, table, "VORTRAG", "J");
  setValueOf(view, table, "OP_KENNZ", "2");
  setValueOf(view, table, "LAND", code);
  const bool saved = SaveCB(parent, view, nullptr);
  view->mainTable = static_cast<short>(dbnr_noinfo("land"));
  return saved;
}

}  // namespace

// Fills in the parameters that follow from KONTENRAHMEN, which must already be set in the view's
// copy of mandant, as qm_ChooseKontenrahmen does. Only that copy changes; nothing is saved here.
// With an unknown chart it returns false and leaves the copy as it was.
bool qm_DefineMandantKonten(Widget, ViewRecord* view, int) {
  const int slot = dbnr_noinfo("mandant");
  if (view == nullptr || slot <= 0 || view->tables[slot] == nullptr) return false;
  const Chart chart = chartOf(valueOf(view->tables[slot], "KONTENRAHMEN"));
  if (chart == kChartCount) return false;
  for (const ChartRow& row : kClientParameters) {
    const int column = recordColumn(view->tables[slot], row.column);
    // Replaces whatever the column held, unlike the country accounts, which are filled only where
    // empty.
    if (column >= 0) qm_valcpy(view->tables, slot, column, row.values[chart]);
  }
  return true;
}

// Takes the chart from db's record of mandant, not from the view's copy, so a choice made only in
// the copy has no effect here. The default rows are written first and the countries last, through
// _assign2land.
void qm_CreateDefaultValues4SKR(Widget parent, ViewRecord* view, int) {
  int slot = -1;
  const Chart chart = chartOf(valueOf(clientRecordOf(&slot), "KONTENRAHMEN"));
  if (chart == kChartCount) return;
  // The sets a loss left unstored are told once; the country accounts are
  // defined only while the server answers.
  DefaultSetWriter writer(parent);
  writer.write(qmSql_ReadOfficeData(kAccountFiles[chart], "adressen"));
  writer.write(rowSetOf(kCollectiveAccounts[chart]));
  writer.write(rowSetOf(kTaxCodes[chart]));
  writer.write(qmSql_ReadOfficeData("varvorg.tsv", "varvorg"));
  writer.write(rowSetOf(kDepreciationGroups[chart]));
  writer.write(shippingKinds(chart));
  // Leaves before the countries are touched, with the user told in one message that their accounts
  // were not defined.
  if (writer.lostOnTheWay()) {
    writer.tell(qm_LangTrans(kCountryAccountsUndefined));
    return;
  }
  writer.tell();

  std::vector<ChartValue> countryAccounts;
  // Reduces the table to the one chart chosen, so that _assign2land needs to know nothing about
  // charts.
  for (const ChartRow& row : kCountryAccounts)
    countryAccounts.push_back({row.column, row.values[chart]});
  _assign2land(parent, view, countryAccounts);
}

// Gives each country of the current client that has no FORDKTO yet its accounts and a cheque
// creditor of its own. The first failed save ends the run; countries saved before it stay stored,
// and a later run passes them over because their FORDKTO is filled.
void _assign2land(Widget parent, ViewRecord*, std::span<const ChartValue> accounts) {
  ViewRecord* view = countryViewWithCopies();
  if (view == nullptr) return;
  qmVw_DispProcess(parent, 3, qm_LangTrans("Mandantenpflege"),
                   qm_LangTrans("Definieren Sie die Landeskonten."));
  const int land = dbnr_noinfo("land");
  view->mainTable = view->currentTable = static_cast<short>(land);
  TableRecord* copy = view->tables[land];
  const std::string select = std::string("select * from land where mandant_id=") + qm_gMand() + ";";
  // Negative until the first SCHECKK_KONTO value has been read; the base is then kept for all
  // further countries.
  long creditorBase = -1;
  long counter = 0;
  for (const std::vector<std::string>& row : rowsOf(parent, select, copy)) {
    // Puts the row back into the copy, which after rowsOf holds whatever was read last.
    for (int c = 0; c < static_cast<int>(row.size()); ++c)
      if (copy->columns[c] != nullptr) qm_valcpy(view->tables, land, c, row[c].c_str());
    // The row as read: its save below writes it only while it holds that.
    setLoadedValues(copy, RowValues(row.begin(), row.end()));
    // Tested before any creditor is made, so a country passed over uses up no number.
    if (!valueOf(copy, "FORDKTO").empty()) continue;
    const std::string code = valueOf(copy, "KUERZEL");
    const std::string name = valueOf(copy, "NAME");
    for (const ChartValue& account : accounts) {
      // Accounts already entered for a country are kept; only empty columns are filled.
      const bool empty = valueOf(copy, account.column).empty();
      if (std::strcmp(account.column, "SCHECKK_KONTO") == 0) {
        if (creditorBase < 0) creditorBase = std::strtol(account.value, nullptr, 10);
        // With base 79000 the first country handled gets 79001 and the second 79002. The base
        // itself belongs to the general SCHECK-KREDITOR.
        const std::string number = std::to_string(creditorBase + counter + 1);
        ++counter;
        // The creditor is saved before the country that refers to it. If that fails, the country
        // is not saved either and so does not name an account that was never stored.
        if (!saveCreditor(parent, view, code, name, number)) return;
        if (empty) setValueOf(view, land, account.column, number);
        continue;
      }
      if (empty) setValueOf(view, land, account.column, account.value);
    }
    if (!SaveCB(parent, view, nullptr)) return;
  }
}
