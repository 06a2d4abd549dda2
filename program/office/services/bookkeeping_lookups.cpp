// The look-ups of the bookkeeping: one select for the current client per
// question (the statement layer adds the client condition), keys as escaped
// literals or decimal numbers, a fixed default when nothing is found.
#include "office_bookkeeping.h"
#include "office_values.h"

#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <libintl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// gettext returns the German source text itself when the catalogue has no entry, so changing a
// wording here also loses its translation.
const char* translated(const char* text) { return dcgettext("quilmer", text, LC_MESSAGES); }

// Decides in keyValue whether the key is compared as a quoted literal or as a bare decimal number.
enum class KeyKind { Text, Number };
// Read only where a text is returned; the yes/no and numeric look-ups treat a missing row as 0
// without consulting it.
enum class Fallback { Empty, Undefined, Zero };

// One single-field look-up: the column of the table whose key column equals
// the key, with an extra condition; its default and the dialog of a
// missing row (no heading: silent).
struct FieldLookup {
  const char* function;
  const char* table;
  const char* column;
  const char* keyColumn;
  KeyKind keyKind = KeyKind::Text;
  // Goes into the statement unescaped, so only constant SQL belongs here, not a value from a
  // caller.
  const char* condition = nullptr;  // appended with " and "
  Fallback fallback = Fallback::Empty;
  const char* heading = nullptr;  // null: no dialog
  // Must be set whenever heading is, since showMissing uses it as a format. It takes one %s,
  // filled with the key.
  const char* message = nullptr;
  // Handed through to the select. Among the rows below only the two on blz set it; latestDate also
  // asks for it, to take the top of a descending order.
  bool firstRow = false;
};

// Shared by the account look-ups and invoiceSearchTerm. A translation has to keep the single %s,
// because the translated text is the format.
constexpr char kAccountMissing[] = "Das Konto [%s] ist nicht angelegt.";
constexpr char kTaxAccountMissing[] = "Das Steuerkonto mit Nummer %s ist nicht angelegt.";

// The look-ups, one named row each (the function name titles a dialog and
// tags the scratch text).
constexpr FieldLookup kGetKontoBPOS{"getKontoBPOS", "adressen", "BPOS", "kontennummer"};
constexpr FieldLookup kGetBankKonto1OfAddress{"getBankKonto1OfAddress", "adressen", "BANK_KONTO",
    "kontennummer"};
constexpr FieldLookup kGetBankBLZ1OfAddress{"getBankBLZ1OfAddress", "adressen", "BANK_BLZ",
    "kontennummer"};
constexpr FieldLookup kGetUSTPOSDesKontos{"GetUSTPOSDesKontos", "adressen", "USTPOS",
    "kontennummer", KeyKind::Number};
constexpr FieldLookup kGetNameDesKontos{"GetNameDesKontos", "adressen", "NAME", "kontennummer",
    KeyKind::Number, nullptr, Fallback::Undefined};
constexpr FieldLookup kGetKlasseDesKontos{"GetKlasseDesKontos", "adressen", "KLASSE",
    "kontennummer", KeyKind::Text, nullptr, Fallback::Undefined};
constexpr FieldLookup kGetIdentityOfAddress{"getIdentityOfAddress", "adressen", "IDENTITY",
    "suchbegriff"};
constexpr FieldLookup kGetBriefanredeOfAddress{"getBriefanredeOfAddress", "adressen", "BRIEFANREDE",
    "suchbegriff"};
// The extra condition limits the search to rows of typ 1, the same restriction that
// customerCondition applies for prices and discounts.
constexpr FieldLookup kQm_getKundenKonto{"qm_getKundenKonto", "adressen", "KONTENNUMMER",
    "suchbegriff", KeyKind::Text, "typ = '1'", Fallback::Zero, "Adresse",
    "Die Adresse [%s] ist nicht angelegt."};
constexpr FieldLookup kGetUSTIdNr{"_getUSTIdNr", "adressen", "USTIDNR", "kontennummer",
    KeyKind::Text, nullptr, Fallback::Empty, "Adresse",
    "Die Adresse mit Kontonummer:[%s] ist nicht angelegt."};
constexpr FieldLookup kGetZahlungszielDesKontos{"GetZahlungszielDesKontos", "adressen", "TERMS",
    "kontennummer", KeyKind::Text, nullptr, Fallback::Empty, "adressen", kAccountMissing};
constexpr FieldLookup kGetKontoArtDesKontos{"GetKontoArtDesKontos", "adressen", "ART",
    "kontennummer", KeyKind::Text, nullptr, Fallback::Empty, "adressen", kAccountMissing};
constexpr FieldLookup kGetNameDerSteuer{"GetNameDerSteuer", "steuer", "BEMERKUNG", "code",
    KeyKind::Number};
constexpr FieldLookup kGetSteuerMwStKonto{"GetSteuerMwStKonto", "steuer", "UKTO", "code",
    KeyKind::Number, nullptr, Fallback::Empty, "Steuer", kTaxAccountMissing};
constexpr FieldLookup kGetSteuerVStKonto{"GetSteuerVStKonto", "steuer", "VKTO", "code",
    KeyKind::Number, nullptr, Fallback::Empty, "Steuer", kTaxAccountMissing};
constexpr FieldLookup kGetBankBic{"getBankBic", "blz", "BIC", "blz", KeyKind::Text, nullptr,
    Fallback::Empty, nullptr, nullptr, true};
constexpr FieldLookup kGetBankName{"getBankName", "blz", "BANK", "blz", KeyKind::Text, nullptr,
    Fallback::Empty, nullptr, nullptr, true};
constexpr FieldLookup kGetNrDerFakturierungsArt{"GetNrDerFakturierungsArt", "ordertyp", "NR",
    "name", KeyKind::Text, nullptr, Fallback::Zero};
constexpr FieldLookup kGetNameDerFakturierungsArt{"GetNameDerFakturierungsArt", "ordertyp", "NAME",
    "nr", KeyKind::Number, nullptr, Fallback::Undefined};
constexpr FieldLookup kGetNameDerZahlungsbedingung{"GetNameDerZahlungsbedingung", "orderterms",
    "NAME", "nr", KeyKind::Number, nullptr, Fallback::Undefined};
constexpr FieldLookup kGetNameDerKostenstelle{"GetNameDerKostenstelle", "kostenstelle",
    "BESCHREIBUNG", "nr", KeyKind::Text, nullptr, Fallback::Undefined};
constexpr FieldLookup kGetArtikelArt{"getArtikelArt", "artikel", "ARTIKEL_ART", "artikelnummer"};
constexpr FieldLookup kGetArtikelUstSatz{"getArtikelUstSatz", "artikel", "UST_SATZ",
    "artikelnummer"};
constexpr FieldLookup kHasKontoBPOS{"hasKontoBPOS", "adressen", "BPOS", "kontennummer"};
constexpr FieldLookup kIsAutomatikKonto{"isAutomatikKonto", "adressen", "AUTOMATIK", "kontennummer",
    KeyKind::Text, nullptr, Fallback::Empty, "adressen", kAccountMissing};
constexpr FieldLookup kIsFinanzKonto{"isFinanzKonto", "adressen", "FINANZ", "kontennummer",
    KeyKind::Text, nullptr, Fallback::Empty, "adressen", kAccountMissing};
constexpr FieldLookup kIsTransitKonto{"isTransitKonto", "adressen", "ZF", "kontennummer",
    KeyKind::Text, nullptr, Fallback::Empty, "adressen", kAccountMissing};
constexpr FieldLookup kIsVerdichtenKonto{"isVerdichtenKonto", "adressen", "VERDICHTEN",
    "kontennummer", KeyKind::Text, nullptr, Fallback::Empty, "adressen", kAccountMissing};
constexpr FieldLookup kIsKontosEGUSTVST{"isKontosEGUSTVST", "adressen", "EGUSTVST", "kontennummer",
    KeyKind::Text, nullptr, Fallback::Empty, "adressen", kAccountMissing};
constexpr FieldLookup kIsOffenePostenKonto{"isOffenePostenKonto", "adressen", "OP_KENNZ",
    "kontennummer"};
constexpr FieldLookup kIsOffenePostenKontoArt1{"isOffenePostenKontoArt1", "adressen", "OP_KENNZ",
    "kontennummer"};
// Limited to rows of typ 3 and silent: a term that exists only under another typ simply answers
// no.
constexpr FieldLookup kIsProvisionsMitarbeiter{"isProvisionsMitarbeiter", "adressen", "PROVISION",
    "suchbegriff", KeyKind::Text, "typ = '3'"};
constexpr FieldLookup kIsArtikelPreisAusUnterartikeln{"isArtikelPreisAusUnterartikeln", "artikel",
    "PRS_UARTIK", "artikelnummer"};
constexpr FieldLookup kGetArtikelNachkommastellen{"getArtikelNachkommastellen", "artikel",
    "NACHKOMMASTELLE", "artikelnummer"};

// A number key is parsed and printed again, so "1200 abc" becomes 1200 and null or plain words
// become 0; nothing but digits and a sign can enter the statement. A text key keeps its content
// and is escaped for the open connection, with null taken as the empty text.
std::string keyValue(KeyKind kind, const char* key) {
  if (kind == KeyKind::Number) return std::to_string(std::atol(key != nullptr ? key : ""));
  return qmSql_Literal(mysql, key != nullptr ? key : "");
}

// The current value of the column of db's record after the select, or null
// when no row came back (the record's buffers then hold no old value).
const char* selectField(Widget widget, const char* table, const char* column,
                        const std::string& condition, bool firstRow) {
  // The pointer leads into the table's shared record, not into a copy. The next select on the same
  // table can change what it shows, so callers copy the value before they start another look-up.
  return officeField(widget, table, column, condition, firstRow);
}

// The heading "adressen" is a table name and is shown as it stands, while the other headings are
// words that go through the catalogue. The translated message is the format for the key, and a
// null key is shown as empty.
void showMissing(const char* function, const char* heading, const char* message, const char* key) {
  const char* shownHeading = std::strcmp(heading, "adressen") == 0 ? heading : translated(heading);
  char text[1280];
  std::snprintf(text, sizeof text, translated(message), key != nullptr ? key : "");
  qmVw_DispError(qmWidget_TopLevel, 0, function, shownHeading, text);
}

// The look-up's value for the key, or null after its dialog when no row
// was found.
const char* runLookup(const FieldLookup& lookup, Widget widget, const char* key) {
  // For qm_getKundenKonto this gives the column suchbegriff compared with the escaped term,
  // followed by and typ = '1'. The client condition is not added here, since the statement layer
  // does that.
  std::string condition = qmSql_Name(lookup.keyColumn) + " = " + keyValue(lookup.keyKind, key);
  if (lookup.condition != nullptr) condition.append(" and ").append(lookup.condition);
  const char* value = selectField(widget, lookup.table, lookup.column, condition, lookup.firstRow);
  // The null still goes back after the dialog, so the caller puts in its own default once the user
  // has closed or seen the message.
  if (value == nullptr && lookup.heading != nullptr)
    showMissing(lookup.function, lookup.heading, lookup.message, key);
  return value;
}

// The word for Undefined depends on the language in use, so a caller cannot recognise a missing
// row by comparing with "Undefiniert".
const char* fallbackText(Fallback fallback) {
  switch (fallback) {
    case Fallback::Undefined: return translated("Undefiniert");
    case Fallback::Zero: return "0";
    case Fallback::Empty: break;
  }
  return "";
}

// Copying detaches the value from the record buffer, which later selects overwrite. Texts beyond
// 1279 characters are cut, and text must not be null.
char* ringText(const char* tag, const char* text) {
  char* result = qm_TempMemory(tag, 1280);
  std::snprintf(result, 1280, "%s", text);
  return result;
}

// A text look-up into the scratch ring.
char* textLookup(const FieldLookup& lookup, Widget widget, const char* key) {
  const char* value = runLookup(lookup, widget, key);
  // Only a null value brings the default. A row that was found with an empty field returns the
  // empty text, even where the default is "0" or "Undefiniert".
  return ringText(lookup.function, value != nullptr ? value : fallbackText(lookup.fallback));
}

// True when the field is exactly "J".
int yesLookup(const FieldLookup& lookup, Widget widget, const char* key) {
  // A missing row counts as no. For look-ups with a heading the user has then already seen the
  // dialog, so a 0 alone does not say which case it was.
  const char* value = runLookup(lookup, widget, key);
  return value != nullptr && std::strcmp(value, "J") == 0 ? 1 : 0;
}

std::string numberText(long number) { return std::to_string(number); }

// Only blanks are removed, not tabs or line ends. For "  AB " the first hit is 2 and the last is
// 3, so two characters from position 2 remain. A text of blanks alone gives "".
std::string trimmed(const char* text) {
  std::string value = text;
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

// The SUCHBEGRIFF or KONTENNUMMER of the view's copy of adressen.
std::string addressValue(ViewRecord* view, const char* column) {
  // No copy of adressen in the view, no such column and a null value all end as the empty text;
  // the caller cannot tell them apart.
  const int table = viewCopy(view, "adressen");
  if (table <= 0) return {};
  const int position = officeColumn(table, column);
  const char* value = position >= 0 ? view->tables[table]->columns[position]->currentValue : "";
  return value != nullptr ? value : "";
}

// The int forms of the use checks: a look-up the server did not answer
// counts as "in use", which keeps what was asked about.
int inUseUnlessNone(Lookup answer) { return answer == Lookup::NotFound ? 0 : 1; }

// The group's column of the record after a select through an alias table
// (groups 1 to 6), or null.
const char* groupColumn(const char* prefix, int group) {
  // Fixed names in static storage let the result outlive the call without any copy. Group 3 picks
  // index 2, thus VKP3 or RABATT3.
  static const char* const kVkp[] = {"VKP1", "VKP2", "VKP3", "VKP4", "VKP5", "VKP6"};
  static const char* const kRabatt[] = {"RABATT1", "RABATT2", "RABATT3",
                                        "RABATT4", "RABATT5", "RABATT6"};
  // Groups come from the database and may be empty or out of range. The test has to stand before
  // the array access, and null lets the callers report the wrong group.
  if (group < 1 || group > 6) return nullptr;
  return std::strcmp(prefix, "VKP") == 0 ? kVkp[group - 1] : kRabatt[group - 1];
}

// One row of the alias table into its record: true when it came back. The
// column list is written without blanks (the result map reads it so).
bool loadAlias(Widget widget, const char* alias, const std::string& columns,
               const std::string& condition) {
  // The statement reads the table named by sqlName, while the row lands in the record of the
  // alias. The alias must be known to dbnr, otherwise nothing is sent and the answer is false.
  const int table = dbnr(alias);
  if (table <= 0 || db[table] == nullptr) return false;
  const std::string statement =
      "select " + columns + " from " + qmSql_Name(db[table]->sqlName) + " where " + condition + ";";
  return qmSql_FindEntry(widget, statement.c_str(), db[table]->columns);
}

// Meaningful only after a select has filled the alias's record. An unknown column or a null value
// gives "", which the callers' atoi and atof turn into 0.
const char* aliasValue(const char* alias, const char* column) {
  const int table = dbnr(alias);
  const int position = officeColumn(table, column);
  if (position < 0) return "";
  const char* value = db[table]->columns[position]->currentValue;
  return value != nullptr ? value : "";
}

std::string customerCondition(const char* searchTerm) {
  return "`suchbegriff` = " + qmSql_Literal(mysql, searchTerm != nullptr ? searchTerm : "") +
         " and `typ` = '1'";
}

std::string articleCondition(const char* article) {
  return "`artikelnummer` = " + qmSql_Literal(mysql, article != nullptr ? article : "");
}

// The latest value of `column` of the statement's rows, or null.
char* latestDate(Widget widget, const char* function, const char* table, const char* column,
                 const std::string& condition) {
  // Sorting downwards and taking the first row yields the greatest value. The condition is
  // extended with an order clause, so it must be passed without a closing semicolon.
  const char* value = selectField(widget, table, column,
                                  condition + " order by " + qmSql_Name(column) + " desc", true);
  // Null passes on "no row here", which lets the callers go on to their next table.
  if (value == nullptr) return nullptr;
  return ringText(function, value);
}

// The RKONTO of the address with the account number, or null after the
// dialog titled `function`.
const char* invoiceSearchTerm(Widget widget, const char* function, const char* account) {
  const char* value = selectField(
      widget, "adressen", "RKONTO",
      "`kontennummer` = " + qmSql_Literal(mysql, account != nullptr ? account : ""), false);
  // Null and empty differ: null means there is no such address and the dialog was shown, while an
  // address with an empty RKONTO returns "" silently.
  if (value == nullptr) showMissing(function, "adressen", kAccountMissing, account);
  return value;
}

}  // namespace

char* getKontoBPOS(Widget w, const char* account) { return textLookup(kGetKontoBPOS, w, account); }
char* getBankKonto1OfAddress(Widget w, const char* account) {
  return textLookup(kGetBankKonto1OfAddress, w, account);
}
char* getBankBLZ1OfAddress(Widget w, const char* account) {
  return textLookup(kGetBankBLZ1OfAddress, w, account);
}
// The number travels as text because runLookup takes text keys; keyValue turns it back into a bare
// decimal.
char* GetUSTPOSDesKontos(Widget w, long account) {
  return textLookup(kGetUSTPOSDesKontos, w, numberText(account).c_str());
}
char* GetNameDesKontos(Widget w, long account) {
  return textLookup(kGetNameDesKontos, w, numberText(account).c_str());
}
char* GetKlasseDesKontos(Widget w, const char* account) {
  const FieldLookup& lookup = kGetKlasseDesKontos;
  const char* value = runLookup(lookup, w, account);
  // Only a found value is trimmed. The temporary string lives until the end of this statement,
  // long enough for ringText to copy it; keeping its c_str() for later would leave a dangling
  // pointer.
  return ringText(lookup.function,
                  value != nullptr ? trimmed(value).c_str() : fallbackText(lookup.fallback));
}
char* getIdentityOfAddress(Widget w, const char* term) {
  return textLookup(kGetIdentityOfAddress, w, term);
}
char* getBriefanredeOfAddress(Widget w, const char* term) {
  return textLookup(kGetBriefanredeOfAddress, w, term);
}
// Without a row the result is "0" after the dialog. Callers that test it against the number ranges
// therefore work with account 0.
char* qm_getKundenKonto(Widget w, const char* term) {
  return textLookup(kQm_getKundenKonto, w, term);
}
char* _getUSTIdNr(Widget w, const char* account) { return textLookup(kGetUSTIdNr, w, account); }
char* GetZahlungszielDesKontos(Widget w, const char* account) {
  return textLookup(kGetZahlungszielDesKontos, w, account);
}
char* GetKontoArtDesKontos(Widget w, const char* account) {
  return textLookup(kGetKontoArtDesKontos, w, account);
}
char* GetNameDerSteuer(Widget w, const char* code) {
  return textLookup(kGetNameDerSteuer, w, code);
}
char* GetSteuerMwStKonto(Widget w, const char* code) {
  return textLookup(kGetSteuerMwStKonto, w, code);
}
char* GetSteuerVStKonto(Widget w, const char* code) {
  return textLookup(kGetSteuerVStKonto, w, code);
}

// The tax row holds two rates and one date: NSATZ applies from DATUM on, ASATZ before it. All
// three are loaded with one select into the record of steuer and read from there.
char* GetSteuerSatzDerSteuer(Widget w, const char* code, const char* date) {
  const int table = dbnr("steuer");
  const std::string statement = "select `DATUM`,`NSATZ`,`ASATZ` from `steuer` where `code` = " +
                                keyValue(KeyKind::Number, code) + ";";
  // An unknown code returns an empty text without a dialog, unlike the two tax account look-ups
  // above.
  if (table <= 0 || !qmSql_FindEntry(w, statement.c_str(), db[table]->columns))
    return ringText(__func__, "");
  const char* validFrom = aliasValue("steuer", "DATUM");
  // The comparison is bytewise, so both dates need the same layout with the year first. With DATUM
  // 2007-01-01 the date 2006-12-31 gives ASATZ and 2007-01-01 itself gives NSATZ. A null date
  // counts as empty and sorts before any DATUM that is filled.
  const bool before = std::strcmp(date != nullptr ? date : "", validFrom) < 0;
  return ringText(__func__, aliasValue("steuer", before ? "ASATZ" : "NSATZ"));
}

char* getBankBic(Widget w, const char* bankCode) { return textLookup(kGetBankBic, w, bankCode); }
char* getBankName(Widget w, const char* bankCode) { return textLookup(kGetBankName, w, bankCode); }
char* GetNrDerFakturierungsArt(Widget w, const char* name) {
  return textLookup(kGetNrDerFakturierungsArt, w, name);
}
char* GetNameDerFakturierungsArt(Widget w, short number) {
  return textLookup(kGetNameDerFakturierungsArt, w, numberText(number).c_str());
}
char* GetNameDerZahlungsbedingung(Widget w, short number) {
  return textLookup(kGetNameDerZahlungsbedingung, w, numberText(number).c_str());
}

// Two key columns are needed here and a FieldLookup row holds one, so the condition is put
// together by hand. Both keys are escaped, and a missing row gives the translated default without
// a dialog.
char* GetNameOfKurztextKennung(Widget w, const char* identifier, const char* variant) {
  const char* value =
      selectField(w, "varvorg", "VARBEZ",
                  "`kennung` = " + qmSql_Literal(mysql, identifier != nullptr ? identifier : "") +
                      " and `datvar` = " + qmSql_Literal(mysql, variant != nullptr ? variant : ""),
                  false);
  return ringText(__func__, value != nullptr ? value : translated("Undefiniert"));
}

char* GetNameDerKostenstelle(Widget w, const char* number) {
  return textLookup(kGetNameDerKostenstelle, w, number);
}

// Building sections and trades: a missing row shows the statement and the
// server's last error text.
namespace {
char* nameWithStatementDialog(Widget w, const char* function, const char* table, const char* column,
                              const char* keyColumn, const char* key) {
  const std::string condition =
      qmSql_Name(keyColumn) + " = " + qmSql_Literal(mysql, key != nullptr ? key : "");
  const char* value = selectField(w, table, column, condition, false);
  if (value != nullptr) return ringText(function, value);
  // Rebuilt for the dialog only. No other statement is sent between the select and the dialog, so
  // the error text shown still belongs to this look-up.
  const std::string statement =
      "select " + qmSql_Name(column) + " from " + qmSql_Name(table) + " where " + condition + ";";
  qmVw_DispError(qmWidget_TopLevel, 0, function, statement.c_str(), qm_sqlerror(mysql));
  return ringText(function, "");
}
}  // namespace

// __func__ is passed on so that dialog and scratch text carry the public name and not that of the
// helper.
char* getBauabschnittName(Widget w, const char* number) {
  return nameWithStatementDialog(w, __func__, "bauabschnitt", "NAME", "nr", number);
}
char* getGewerkName(Widget w, const char* number) {
  return nameWithStatementDialog(w, __func__, "gewerke", "LAYERNAME", "layernr", number);
}

char* getArtikelArt(Widget w, const char* article) {
  // The kind has its own buffer, not a slot of the scratch ring: it stays until the next call of
  // this function, which overwrites it for every earlier caller. Texts are cut at 255 characters.
  static char kind[256];
  const char* value = runLookup(kGetArtikelArt, w, article);
  std::snprintf(kind, sizeof kind, "%s", value != nullptr ? value : "");
  return kind;
}
char* getArtikelUstSatz(Widget w, const char* article) {
  // Separate from the buffer in getArtikelArt, so kind and rate of an article can be held side by
  // side.
  static char rate[256];
  const char* value = runLookup(kGetArtikelUstSatz, w, article);
  std::snprintf(rate, sizeof rate, "%s", value != nullptr ? value : "");
  return rate;
}

// Any content counts, even "0" or "N"; this is not the "J" test of the look-ups below.
int hasKontoBPOS(Widget w, const char* account) {
  const char* value = runLookup(kHasKontoBPOS, w, account);
  return value != nullptr && value[0] != '\0' ? 1 : 0;
}
int isAutomatikKonto(Widget w, const char* account) {
  return yesLookup(kIsAutomatikKonto, w, account);
}
int isFinanzKonto(Widget w, const char* account) { return yesLookup(kIsFinanzKonto, w, account); }
int isTransitKonto(Widget w, const char* account) { return yesLookup(kIsTransitKonto, w, account); }
int isVerdichtenKonto(Widget w, const char* account) {
  return yesLookup(kIsVerdichtenKonto, w, account);
}
int isKontosEGUSTVST(Widget w, const char* account) {
  return yesLookup(kIsKontosEGUSTVST, w, account);
}
// Every positive OP_KENNZ counts here, while isOffenePostenKontoArt1 accepts 1 alone. A value of 2
// gives 1 here and 0 there; empty or non-numeric fields give 0 in both.
int isOffenePostenKonto(Widget w, const char* account) {
  const char* value = runLookup(kIsOffenePostenKonto, w, account);
  return value != nullptr && std::atoi(value) > 0 ? 1 : 0;
}
int isOffenePostenKontoArt1(Widget w, const char* account) {
  const char* value = runLookup(kIsOffenePostenKontoArt1, w, account);
  return value != nullptr && std::atoi(value) == 1 ? 1 : 0;
}
int isProvisionsMitarbeiter(Widget w, const char* term) {
  return yesLookup(kIsProvisionsMitarbeiter, w, term);
}
int isArtikelPreisAusUnterartikeln(Widget w, const char* article) {
  return yesLookup(kIsArtikelPreisAusUnterartikeln, w, article);
}
// An article that is not found gives 0, the same as one stored with 0 decimals, and no dialog
// tells them apart.
short getArtikelNachkommastellen(Widget w, const char* article) {
  const char* value = runLookup(kGetArtikelNachkommastellen, w, article);
  return value != nullptr ? static_cast<short>(std::atoi(value)) : 0;
}

// Only the existence of a row matters, so no record buffer is touched. The Lookup result keeps
// "not found" apart from "no answer", which an int could not.
Lookup accountNumberHeld(const char* account) {
  return qmSql_Lookup(("select `mandant_id` from `adressen` where `kontennummer` = " +
                       qmSql_Literal(mysql, account != nullptr ? account : "") + ";")
                          .c_str());
}

// Narrower than accountPosted: only rows with status 0 count, and only those naming the account in
// konto, not in gegen.
Lookup accountMoved(const char* account) {
  return qmSql_Lookup(("select `mandant_id` from `kontobew` where `status` = '0' and `konto` = " +
                       keyValue(KeyKind::Number, account) + ";")
                          .c_str());
}

Lookup accountPosted(long account) {
  const std::string number = std::to_string(account);
  // Shared by both selects so that they ask the same question. The brackets keep the two
  // alternatives together when the client condition is joined on, and one row is enough as proof.
  const std::string condition =
      " where (`konto` = " + number + " or `gegen` = " + number + ") limit 1;";
  // Postings count as well as vouchers: a posting keeps its account.
  return eitherFound(qmSql_Lookup(("select `mandant_id` from `beleg`" + condition).c_str()), [&] {
    // Passed as a callable, so this second select is sent only if eitherFound calls for it.
    return qmSql_Lookup(("select `mandant_id` from `kontobew`" + condition).c_str());
  });
}

Lookup articleUsedInOrders(ViewRecord* view) {
  const int table = viewCopy(view, "artikel");
  // Without a copy of the article in the view nothing can be asked. Unknown becomes 1 in
  // isArtikelUsedInOrder, so the article is treated as in use.
  if (table <= 0) return Lookup::Unknown;
  const int position = officeColumn(table, "ARTIKELNUMMER");
  const char* article = view->tables[table]->columns[position]->currentValue;
  return qmSql_Lookup(("select `mandant_id` from `orderdtl` where `artikelnummer` = " +
                       qmSql_Literal(mysql, article != nullptr ? article : "") + " limit 1;")
                          .c_str());
}

// One address can stand in an order in four columns, and a hit in any of them counts. Orders are
// searched by SUCHBEGRIFF, whereas the bookkeeping check goes by the account number.
Lookup addressUsedInInvoicing(ViewRecord* view) {
  const std::string term = qmSql_Literal(mysql, addressValue(view, "SUCHBEGRIFF"));
  return qmSql_Lookup(("select `mandant_id` from `orderhea` where (`customer_number` = " + term +
                       " or `ordered_by` = " + term + " or `courier_id` = " + term +
                       " or `salesperson_id` = " + term + ") limit 1;")
                          .c_str());
}

Lookup addressUsedInBookkeeping(ViewRecord* view) {
  return accountPosted(std::atol(addressValue(view, "KONTENNUMMER").c_str()));
}

// Bookkeeping is asked first and invoicing is handed over as a callable. The combined answer stays
// a Lookup, so the int form can still treat a missing answer as use.
Lookup addressUsed(ViewRecord* view) {
  return eitherFound(addressUsedInBookkeeping(view), [view] { return addressUsedInInvoicing(view); });
}

int isKontennummerVergeben(Widget, const char* account) {
  return inUseUnlessNone(accountNumberHeld(account));
}

int hasKontoBewegungen(Widget, const char* account) {
  return inUseUnlessNone(accountMoved(account));
}

int isArtikelUsedInOrder(Widget, ViewRecord* view) {
  return inUseUnlessNone(articleUsedInOrders(view));
}

// The widget and the trailing int are accepted but not read, here and in the two checks that
// follow.
int isAdressUsedInFaktura(Widget, ViewRecord* view, int) {
  return inUseUnlessNone(addressUsedInInvoicing(view));
}

int isAdressUsedInFibu(Widget, ViewRecord* view, int) {
  return inUseUnlessNone(addressUsedInBookkeeping(view));
}

int isAdressUsedInFibuOrFaktura(Widget, ViewRecord* view, int) {
  return inUseUnlessNone(addressUsed(view));
}

// The customer's PREISGRUPPE chooses which price column of the article applies: group 3 reads
// VKP3. A missing customer or article gives 0.0 silently, a wrong group gives 0.0 after a dialog,
// so the number alone does not tell the reason.
double getArtikelPreis(Widget w, const char* article, const char* term) {
  if (!loadAlias(w, "backadre", "`PREISGRUPPE`", customerCondition(term))) return 0.0;
  // Converted to a number before the article is loaded. An empty field becomes 0, which
  // groupColumn refuses.
  const short group = static_cast<short>(std::atoi(aliasValue("backadre", "PREISGRUPPE")));
  if (!loadAlias(w, "backarti", "`VKP1`,`VKP2`,`VKP3`,`VKP4`,`VKP5`,`VKP6`",
                 articleCondition(article)))
    return 0.0;
  const char* column = groupColumn("VKP", group);
  if (column == nullptr) {
    char text[256];
    std::snprintf(text, sizeof text, translated("Kunde hat falsche Preisgruppe:%d (richtig: 1-6)"),
                  group);
    qmVw_DispError(qmWidget_TopLevel, 0, "getArtikelPreis", translated("Preisgruppe Kunde"), text);
    return 0.0;
  }
  return std::atof(aliasValue("backarti", column));
}

// The mirror of getArtikelPreis: the article's RABATTGRUPPE chooses the column and the customer
// holds the values, so group 2 reads RABATT2 of the customer. The two aliases have separate
// records, and the second load leaves the first in place.
double getArtikelRabatt(Widget w, const char* article, const char* term) {
  if (!loadAlias(w, "backarti", "`RABATTGRUPPE`", articleCondition(article))) return 0.0;
  const short group = static_cast<short>(std::atoi(aliasValue("backarti", "RABATTGRUPPE")));
  if (!loadAlias(w, "backadre", "`RABATT1`,`RABATT2`,`RABATT3`,`RABATT4`,`RABATT5`,`RABATT6`",
                 customerCondition(term)))
    return 0.0;
  const char* column = groupColumn("RABATT", group);
  if (column == nullptr) {
    char text[256];
    std::snprintf(text, sizeof text,
                  translated("Position/Artikel hat eine falsche Rabattgruppe:%d (richtig: 1-6)"),
                  group);
    qmVw_DispError(qmWidget_TopLevel, 0, "getArtikelRabatt",
                   translated("Rabattgruppe Position/Artikel"), text);
    return 0.0;
  }
  return std::atof(aliasValue("backadre", column));
}

char* qm_getAbwRechnungskonto(Widget w, const char* account) {
  // Filled with the given account first, which stays the answer unless a different invoice account
  // passes the check below.
  char* result = ringText(__func__, account != nullptr ? account : "");
  const char* term = invoiceSearchTerm(w, __func__, account);
  if (term == nullptr || term[0] == '\0') return result;
  // The copy is needed: term points into the record of adressen, and qm_getKundenKonto selects
  // from adressen again.
  const std::string invoiceTerm = term;
  const std::string invoiceAccount = qm_getKundenKonto(w, invoiceTerm.c_str());
  // Only a number in the debtor range replaces the account. A term without an address yields "0"
  // from the look-up and is judged by the same test.
  if (isDebitorenKonto(w, invoiceAccount.c_str()) != 0)
    std::snprintf(result, 1280, "%s", invoiceAccount.c_str());
  return result;
}

// Follows the same path as qm_getAbwRechnungskonto and returns the result of the range check
// instead of the number. An unknown account shows a dialog under this function's name, and an
// unknown invoice term one under qm_getKundenKonto.
int isAbwRechnungsKonto(Widget w, const char* account) {
  const char* term = invoiceSearchTerm(w, __func__, account);
  if (term == nullptr || term[0] == '\0') return 0;
  const std::string invoiceTerm = term;
  const std::string invoiceAccount = qm_getKundenKonto(w, invoiceTerm.c_str());
  return isDebitorenKonto(w, invoiceAccount.c_str());
}

// The tables are asked in a fixed order and the first one with a row answers. The date is thus the
// latest within that table, not across all three. Null means that none had a row.
char* last_AdressUsedInFaktura(Widget w, ViewRecord*, const char* account) {
  const std::string number = keyValue(KeyKind::Number, account);
  if (char* date = latestDate(w, __func__, "rechbuch", "RECHNUNGSDATUM", "`debitor` = " + number))
    return date;
  if (char* date = latestDate(w, __func__, "in2modtl", "DATUM",
                              "(`konto` = " + number + " or `gegen` = " + number + ")"))
    return date;
  const std::string text = qmSql_Literal(mysql, account != nullptr ? account : "");
  return latestDate(w, __func__, "orderhea", "RECHNUNGSDATUM",
                    "(`customer_number` = " + text + " or `ordered_by` = " + text +
                        " or `courier_id` = " + text + " or `salesperson_id` = " + text + ")");
}

char* last_AdressUsedInFibu(Widget w, ViewRecord*, const char* account) {
  const std::string number = keyValue(KeyKind::Number, account);
  // The brackets matter because the client condition and the order clause are joined to this text;
  // without them the or could reach beyond the current client.
  const std::string condition = "(`konto` = " + number + " or `gegen` = " + number + ")";
  if (char* date = latestDate(w, __func__, "kontobew", "BELDAT", condition)) return date;
  return latestDate(w, __func__, "beleg", "BELDAT", condition);
}

// A payment joins a customer or supplier account with a finance account, in either order. The
// person check needs only the number ranges and comes first, because isFinanzKonto sends a select
// and shows a dialog for an unknown account.
int isZahlungsBuchung(Widget w, const char* account1, const char* account2) {
  if (isPersonenKonto(w, account1) != 0 && isFinanzKonto(w, account2) != 0) return 1;
  if (isPersonenKonto(w, account2) == 0) return 0;
  return isFinanzKonto(w, account1);
}

int checkKontobewKonten(Widget widget) {
  WaitingCursorScope waiting(widget);
  // The introduction is built before the check, since missing accounts are appended while rows are
  // read. The string is released at the end whether or not it was shown.
  XmString text = nullptr;
  qm_XmString(&text, translated("Ein Sach- oder Personenkonto fehlt."), qm_GetBoldFont());
  qm_XmStringNL(&text);
  qm_XmStringNL(&text);
  qm_XmString(
      &text, translated("Sie haben eine Kontobewegung, zu der kein entsprechendes Konto vorliegt."),
      qm_GetNormalFont());
  qm_XmStringNL(&text);
  qm_XmString(&text,
              _gtaddcr(translated("Bitte tragen Sie dieses Konto nach, damit eine Zuordnung der "
                                  "Kontobewegungen erfolgen kann.")),
              qm_GetNormalFont());
  const int table = dbnr("kontobew");
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  int missing = 0;
  // A read the server did not answer proves nothing present: the loss was
  // told, the result is 0.
  bool answered = table > 0;
  // The order puts equal accounts next to each other, which the comparison with a single previous
  // value relies on.
  const char* statement = "select `konto` from `kontobew` order by `konto`;";
  // The same statement and result pointer go through all three calls: this one before the loop,
  // one for each row, and the one after it, which runs even if this call failed.
  if (answered &&
      qmSql_FindSet(widget, statement, mysql, &result, db[table], 0, &rows, &fields, 1)) {
    const int konto = officeColumn(table, "KONTO");
    std::string previous;
    while (answered &&
           qmSql_FindSet(widget, statement, mysql, &result, db[table], 0, &rows, &fields, 3)) {
      // Copied because the next row overwrites the record's buffer.
      const std::string account = db[table]->columns[konto]->currentValue;
      // Rows 1200, 1200, 1300 cause two look-ups. As previous starts out empty, rows with an empty
      // account at the beginning are skipped too.
      if (account == previous) continue;
      previous = account;
      const Lookup held =
          qmSql_Lookup(("select `mandant_id` from `adressen` where `kontennummer` = " +
                        keyValue(KeyKind::Number, account.c_str()) + ";")
                           .c_str());
      // Without an answer the loop ends at its next test, before another row is read. The account
      // is not counted as missing, since only NotFound gets past the following line.
      answered = held != Lookup::Unknown;
      if (held != Lookup::NotFound) continue;
      ++missing;
      qm_XmString(&text, _gtprintf(translated("Fehlendes Konto %s"), account.c_str()),
                  qm_GetBoldFont());
      qm_XmStringNL(&text);
    }
  }
  // A result that is still null means the set was never obtained. This has to be tested before the
  // closing call, which is given the address of result.
  answered = answered && result != nullptr;
  qmSql_FindSet(widget, statement, mysql, &result, nullptr, 0, &rows, &fields, 5);
  // A count from an interrupted run would present an incomplete list as the whole, so it is
  // dropped and no list is shown.
  if (!answered) missing = 0;
  if (missing > 0) {
    qm_XmString(&text, translated("Der Vorgang kann nicht durchgeführt werden."),
                qm_GetNormalFont());
    qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "Info",
                                    _gtprintf(translated("Es fehlen %d Konten."), missing), text, 0,
                                    0);
  }
  if (text != nullptr) XmStringFree(text);
  // 1 requires a complete run without a missing account. 0 therefore covers both missing accounts
  // and a check that could not be finished.
  return answered && missing == 0 ? 1 : 0;
}
