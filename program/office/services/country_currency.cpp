// Countries, currencies and the standard accounts of the current client:
// the client's country is read anew on every call and compared without
// regard to case; keys reach the server as escaped literals, tax codes as
// numbers. A standard account that is not set up is reported through
// qm_Error and comes back empty: the caller refuses its operation.
#include "office_bookkeeping.h"
#include "office_values.h"
#include "talvo_program.h"

#include "qm_client.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_report.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_translate.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Size of each text accountCopy hands out: at most 65534 characters and the closing null fit, and
// snprintf cuts the rest.
constexpr long kAccountTextSize = 65535;

// The account columns of `land` that a standard account may name.
constexpr const char* kCountryAccountColumns[] = {
    "FORDKTO",        "VERBKTO",        "SFSKONTO",           "SVSKONTO",
    "ERLOESKONTO",    "AUFWANDSKONTO",  "DEBITORSAMMELKONTO", "KREDITORSAMMELKONTO",
    "SVORTRAG",       "KVORTRAG",       "LVORTRAG",           "KAPITALKONTO",
    "USTKTO_VORJAHR", "USTKTO_FRUEHJA", "SCHECKK_KONTO",      "GELDTRA_KONTO"};

// strcasecmp, atol and a %s conversion take no null pointer, so values that may be null pass
// through here first.
const char* orBlank(const char* value) { return value != nullptr ? value : ""; }

// A value given as a char pointer becomes a std::string before qm_TempMemory is called, so the
// memory requested here cannot disturb the source while it is copied. The tag is the name of the
// calling function.
char* accountCopy(const char* tag, const std::string& value) {
  char* result = qm_TempMemory(tag, kAccountTextSize);
  std::snprintf(result, kAccountTextSize, "%s", value.c_str());
  return result;
}

// Copies into a static buffer of the caller.
template <std::size_t N>
char* keep(char (&buffer)[N], const std::string& value) {
  // N is deduced from the array, so the bound follows the buffer: a char[64] keeps up to 63
  // characters and a longer value is cut. The text stays valid until the same buffer is filled
  // again.
  std::snprintf(buffer, N, "%s", value.c_str());
  return buffer;
}

// The heading passes officeText here, but the message is shown as given. Callers therefore build
// it from officeText or filled beforehand.
void showDialog(const char* function, const char* heading, const std::string& message) {
  qmVw_DispError(qmWidget_TopLevel, 0, function, officeText(heading), message.c_str());
}

// The format is looked up through officeText before it is filled, so the text that comes back must
// also hold exactly one %s. A null value prints as empty, and the line is cut at 1279 bytes.
std::string filled(const char* format, const char* value) {
  char line[1280];
  std::snprintf(line, sizeof line, officeText(format), orBlank(value));
  return line;
}

std::string clientCountry() { return qm_MandantValue("LAND"); }

// A null code counts as empty. With the client in "DE", "de" matches and "FR" does not; null
// matches when the client has no country set.
bool sameCode(const char* a, const std::string& b) {
  return strcasecmp(orBlank(a), b.c_str()) == 0;
}

// This shows the dialog and nothing more; the caller still chooses what it returns for the missing
// country.
void countryMissing(const char* function, const char* country) {
  showDialog(function, "Land", filled("Das Land mit Namen:[%s] ist nicht angelegt.", country));
}

// The address's column by account number or by search term, or null after
// the address dialog.
const char* addressField(Widget widget, const char* function, const char* column, const char* key,
                         bool byAccount) {
  // Both searches pass the key as a text literal, also the account number. The result is
  // officeField's own pointer, not a copy.
  const char* value =
      officeField(widget, "adressen", column,
                  std::string(byAccount ? "`kontennummer` = " : "`suchbegriff` = ") + sqlText(key));
  if (value == nullptr)
    showDialog(function, "Adresse",
               filled(byAccount ? "Die Adresse mit Konto:[%s] ist nicht angelegt."
                                : "Die Adresse mit Namen:[%s] ist nicht angelegt.",
                      key));
  return value;
}

// The client's country is the starting value and gives way only to a code that qm_isLand confirms.
// With the client in "DE", an address in "FR" yields "FR" if that country is set up; an unknown
// address, or one with an unknown code, yields "DE" after a dialog.
char* addressCountry(Widget widget, const char* function, const char* key, bool byAccount) {
  std::string country = clientCountry();
  if (const char* land = addressField(widget, function, "LAND", key, byAccount)) {
    // qm_isLand runs an officeField lookup of its own. The copy keeps the code independent of
    // whatever that lookup does to the earlier result.
    const std::string code = land;
    if (qm_isLand(widget, code.c_str()) != 0) country = code;
  }
  return accountCopy(function, country);
}

// The currency of the address's country differs from the client's.
bool foreignCurrency(Widget widget, const char* account) {
  // An unknown account comes back with the client's country, so both sides then compare the same
  // currency and the account does not count as foreign.
  const std::string country = qm_getLandOfAddressByKonto(widget, account);
  // The copy is essential: qm_getWaehrung returns its static buffer and qm_getMandantWaehrung
  // fills that same buffer again on the next line. Holding the bare pointer would compare the
  // buffer with itself and find every currency equal.
  const std::string currency = qm_getWaehrung(widget, country.c_str());
  return strcasecmp(currency.c_str(), qm_getMandantWaehrung(widget)) != 0;
}

// The first line must arrive already translated and filled, while the check text passes officeText
// here. The function argument names the caller in the report, but file and line are those of this
// helper.
void stopMessage(const char* function, const std::string& firstLine, const char* check) {
  const std::string message =
      firstLine + "\n" + officeText(check) + "\n" +
      officeText("Dieses Programm benötigt zum korrekten Ablauf diese Angaben.");
  qm_Error(QM_ERR_PROGRAM, message.c_str(), __FILE__, function, __LINE__);
}

// The domestic account of a tax code (the column of `steuer`), "" after
// the report of a missing code or account.
char* taxAccount(Widget widget, const char* function, const char* taxCode, const char* column,
                 const char* missingFormat) {
  // The number is built once, so the condition and both messages show the same code, even where
  // the caller's text was written differently.
  const std::string code = sqlNumber(taxCode);
  const char* value = officeField(widget, "steuer", column, "`code` = " + code);
  // Null means there is no such tax code, which gets a dialog. A code whose account column is
  // unset goes on to the heavier report through qm_Error below.
  if (value == nullptr) {
    showDialog(function, "Steuer",
               filled("Das Steuerkonto mit Nummer %s ist nicht angelegt.", code.c_str()));
    return accountCopy(function, "");
  }
  // atol gives 0 for "0", for an empty text and for text without leading digits, so all of these
  // count as not set up. A value such as "4400" passes and is returned as stored, not as the
  // parsed number.
  if (std::atol(value) != 0) return accountCopy(function, value);
  stopMessage(function, filled(missingFormat, code.c_str()),
              "Aus Sicherheitsgründen muss das Programm jetzt angehalten werden. Überprüfen "
              "Sie, ob in den Mandantenstammdaten oder in den verwendeten Steuerstammdaten "
              "eine korrekte, vorhandene Landesangabe eingetragen ist.");
  return accountCopy(function, "");
}

// Foreign countries take the country's column, the client's own country
// the tax code's.
char* countryOrTaxAccount(Widget widget, const char* function, const char* country,
                          const char* taxCode, const char* countryColumn, const char* taxColumn,
                          const char* missingFormat) {
  // With the client in "DE", a call for "FR" reads the column of `land` and ignores the tax code;
  // a call for "de" reads the column of `steuer` for that tax code.
  if (!sameCode(country, clientCountry())) {
    // The account already lies in memory tagged for _getLandesKonto; it is copied again under the
    // tag of the public function that was called. An empty account after an error passes through
    // unchanged.
    const std::string account = _getLandesKonto(widget, country, countryColumn);
    return accountCopy(function, account);
  }
  return taxAccount(widget, function, taxCode, taxColumn, missingFormat);
}

bool isCountryAccount(Widget widget, const char* account, const char* column) {
  // The standard account is that of the client's country, whatever country the tested account
  // belongs to. If it is not set up, this mere question also raises the report in _getLandesKonto.
  const std::string standard = _getLandesKonto(widget, clientCountry().c_str(), column);
  // Without this exit an empty standard account would become 0 and match a null, empty or
  // non-numeric account.
  if (standard.empty()) return false;
  // The comparison is by number, so "01400" and "1400" are the same account.
  return std::atol(orBlank(account)) == std::atol(standard.c_str());
}

}  // namespace

// --- Countries ---------------------------------------------------------------------

int qm_isLand(Widget widget, const char* country) {
  // The key column is read back merely to see whether the row exists; its content is not used. A
  // caller asking this question must expect a dialog when the answer is no.
  if (officeField(widget, "land", "KUERZEL", "`kuerzel` = " + sqlText(country)) != nullptr)
    return 1;
  countryMissing(__func__, country);
  return 0;
}

// The answer 0 covers two cases, a country outside the EU and one that is not set up; the dialog
// alone tells them apart.
int qm_isLandEU(Widget widget, const char* country) {
  const char* eu = officeField(widget, "land", "EU", "`kuerzel` = " + sqlText(country));
  if (eu == nullptr) {
    countryMissing(__func__, country);
    return 0;
  }
  // Just the text "1" counts as set; "0", an empty text and other contents give 0.
  return strcasecmp(eu, "1") == 0 ? 1 : 0;
}

// The own country is ruled out first, before its EU flag is read, so it does not count as a third
// country even when that flag is not set.
int qm_isLandDrittland(Widget widget, const char* country) {
  if (isMandantenLand(widget, country) != 0) return 0;
  // A country missing from `land` yields 0 in qm_isLandEU and therefore gives 1 here, after the
  // dialog.
  return qm_isLandEU(widget, country) != 0 ? 0 : 1;
}

char* qm_getLandOfMandant() { return accountCopy(__func__, clientCountry()); }

// Because addressCountry falls back to the client's country, a result from here is no proof that
// the account exists.
const char* qm_getLandOfAddressByKonto(Widget widget, const char* account) {
  return addressCountry(widget, __func__, account, true);
}

char* qm_getLandOfAddress(Widget widget, const char* searchTerm) {
  return addressCountry(widget, __func__, searchTerm, false);
}

int isMandantenLand(Widget, const char* country) {
  return sameCode(country, clientCountry()) ? 1 : 0;
}

int isInlandsKundeByKonto(Widget widget, const char* account) {
  // The address's column is read directly instead of through qm_getLandOfAddressByKonto, whose
  // fallback would turn an unknown address into a domestic customer. Here a missing address gives
  // 0.
  const char* land = addressField(widget, __func__, "LAND", account, true);
  return land != nullptr && sameCode(land, clientCountry()) ? 1 : 0;
}

int isInlandsKunde(Widget widget, const char* searchTerm) {
  // As with the account number, the raw column is compared, so an address that is not found is not
  // domestic.
  const char* land = addressField(widget, __func__, "LAND", searchTerm, false);
  return land != nullptr && sameCode(land, clientCountry()) ? 1 : 0;
}

int isEUKundeByKonto(Widget widget, const char* account) {
  // The domestic test comes first because the client's own country may carry the EU flag itself.
  // With the client in "DE", an address in "DE" gives 0 and one in "FR" gives 1 if that country's
  // flag is "1".
  if (isInlandsKundeByKonto(widget, account) != 0) return 0;
  // The domestic test has already shown the dialog if the address is missing, so this second
  // lookup goes straight to officeField and does not report it again.
  const char* land =
      officeField(widget, "adressen", "LAND", "`kontennummer` = " + sqlText(account));
  if (land == nullptr) return 0;
  // The code is copied first because qm_isLandEU starts another officeField lookup.
  const std::string code = land;
  return qm_isLandEU(widget, code.c_str());
}

int isEUKunde(Widget widget, const char* searchTerm) {
  // 0 from the domestic test means either foreign or not found; the lookup below separates the
  // two.
  if (isInlandsKunde(widget, searchTerm) != 0) return 0;
  const char* land =
      officeField(widget, "adressen", "LAND", "`suchbegriff` = " + sqlText(searchTerm));
  if (land == nullptr) return 0;
  const std::string code = land;
  return qm_isLandEU(widget, code.c_str());
}

// --- Currencies --------------------------------------------------------------------

char* qm_getWaehrung(Widget widget, const char* country) {
  // One buffer serves all calls, including those made through qm_getMandantWaehrung. A caller that
  // needs two currencies at once must copy the first before asking for the second.
  static char currency[64];
  const char* value = officeField(widget, "land", "WAEHRUNG", "`kuerzel` = " + sqlText(country));
  if (value != nullptr) return keep(currency, value);
  showDialog(__func__, "Land",
             filled("Das Land mit Namen:[%s] ist nicht angelegt.", country) + "\n" +
                 officeText("Prüfen Sie, ob in den Mandantenstammdaten unter Finanzbuchhaltung das "
                            "Land definiert ist."));
  // Clearing the buffer keeps the currency of an earlier call from being returned for this unknown
  // country.
  return keep(currency, "");
}

// The result lies in qm_getWaehrung's static buffer and is overwritten by the next call of either
// function.
const char* qm_getMandantWaehrung(Widget widget) {
  return qm_getWaehrung(widget, clientCountry().c_str());
}

char* qm_getWaehrungsfaktor(Widget widget, const char* currency) {
  // The factor has a buffer of its own, so it can be held beside a currency from qm_getWaehrung;
  // the next factor overwrites it.
  static char factor[64];
  const char* value =
      officeField(widget, "waehrung", "EUROFAKTOR", "`waehrung` = " + sqlText(currency));
  if (value != nullptr) return keep(factor, value);
  showDialog(__func__, "Währung",
             filled("Die Währung mit Namen:[%s] ist nicht angelegt.", currency));
  return keep(factor, "");
}

// Unlike qm_getWaehrungsfaktor, an unknown currency raises no dialog here and simply gives an
// empty text.
char* qm_GetWaehrungsKennung(const char* currency) {
  static char identifier[64];
  const char* value =
      officeField(qmWidget_TopLevel, "waehrung", "KENNUNG", "`waehrung` = " + sqlText(currency));
  return keep(identifier, orBlank(value));
}

// An unknown currency gives an empty sign without a dialog. The separate static buffer keeps sign
// and identifier valid side by side.
const char* qm_GetWaehrungsKurzzeichen(const char* currency) {
  static char symbol[64];
  const char* value =
      officeField(qmWidget_TopLevel, "waehrung", "SYMBOL", "`waehrung` = " + sqlText(currency));
  return keep(symbol, orBlank(value));
}

void qm_saveWaehrungsfaktor(Widget widget, const char* currency, const char* factor) {
  // The factor is written as a text literal just as it arrives; its form is not checked here.
  const std::string statement = "update `waehrung` set `eurofaktor` = " + sqlText(factor) +
                                " where `waehrung` = " + sqlText(currency) + ";";
  std::string error;
  if (qmSql_RunLocked("waehrung", statement, &error)) {
    // The table is marked as modified after the update has succeeded; a failed update leaves the
    // mark alone and goes to the dialog below.
    qmSQL_setTableModified(widget, db, dbnr("waehrung"), 1);
    return;
  }
  qmVw_DispError(qmWidget_TopLevel, 0, __func__, statement.c_str(), error.c_str());
}

// The argument must not point into qm_getWaehrung's static buffer: the call made here refills that
// buffer, and the comparison would then be of the buffer with itself.
int isMandantenWaehrung(Widget widget, const char* currency) {
  return strcasecmp(orBlank(currency), qm_getMandantWaehrung(widget)) == 0 ? 1 : 0;
}

int hasKontoMandantenWaehrung(Widget widget, const char* account) {
  return foreignCurrency(widget, account) ? 0 : 1;
}

void setKontoWaehrungszeichen(Widget widget, const char* account) {
  // An account in the client's currency leaves the report's sign as it was; nothing is reset here.
  if (!foreignCurrency(widget, account)) return;
  // foreignCurrency answers just yes or no, so country and currency are looked up again to find
  // the sign.
  const std::string country = qm_getLandOfAddressByKonto(widget, account);
  const std::string currency = qm_getWaehrung(widget, country.c_str());
  qmRpt_SetCurrencySign(widget, qm_GetWaehrungsKurzzeichen(currency.c_str()));
}

// --- Standard accounts -------------------------------------------------------------

char* _getLandesKonto(Widget widget, const char* country, const char* column) {
  // From here on name points to an entry of the list above, not to the caller's text, so just
  // those sixteen columns can reach the statement. The match ignores case.
  const char* name = nullptr;
  for (const char* known : kCountryAccountColumns)
    if (strcasecmp(known, orBlank(column)) == 0) name = known;
  const int land = dbnr("land");
  // The test for null comes first so that officeColumn is asked about listed names alone; -1 joins
  // the unlisted name and the column absent from the table in one error path.
  const int position = name != nullptr ? officeColumn(land, name) : -1;
  if (position < 0) {
    // The caller's text is unchecked at this point, so the format limits it to 200 bytes.
    qm_Error(QM_ERR_PROGRAM, _gtprintf("Keine Kontenspalte des Landes: [%.200s]", orBlank(column)),
             __FILE__, __func__, __LINE__);
    return accountCopy(__func__, "");
  }
  // The statement uses the column's name as the table description spells it, which may differ in
  // case from the list.
  const std::string columnName = db[land]->columns[position]->columnName;
  const char* value =
      officeField(widget, "land", columnName.c_str(), "`kuerzel` = " + sqlText(country));
  // As in taxAccount, a value that atol reads as 0 is an account not set up. "1400" is returned as
  // stored; "0" and an empty text go on to the reports.
  if (value != nullptr && std::atol(value) != 0) return accountCopy(__func__, value);
  // The row exists but its account is unset, so the message names country and column. In the other
  // branch the country itself is missing, and the message first says which column was being
  // sought.
  if (value != nullptr) {
    char line[1280];
    std::snprintf(line, sizeof line,
                  officeText("Das Konto für das Land:[%s] mit Namen:[%s] ist nicht angelegt."),
                  orBlank(country), name);
    stopMessage(__func__, line,
                "Aus Sicherheitsgründen muss das Programm jetzt angehalten werden. Überprüfen "
                "Sie, ob im den Mandantenstammdaten Stammdaten oder in den verwendeten "
                "Adressstammdaten eine korrekte Landesangabe eingetragen ist.");
  } else {
    stopMessage(__func__,
                filled("Dieser Aufruf erfolgt durch die Suche nach dem Feld:[%s]:", name) + "\n" +
                    filled("Das Land mit dem Namen:[%s] ist nicht angelegt.", country),
                "Aus Sicherheitsgründen muss das Programm jetzt angehalten werden. Überprüfen "
                "Sie, ob in den Mandantenstammdaten oder in den verwendeten Adressstammdaten "
                "eine korrekte, vorhandene Landesangabe eingetragen ist.");
  }
  return accountCopy(__func__, "");
}

// This getter and those down to qm_getGeldtransitKonto each fix one column and leave checks and
// reports to _getLandesKonto. A column used in a new getter must also be in
// kCountryAccountColumns, or each call ends in the error for an unknown column.
const char* qm_getDebitorensammlerKonto(Widget w, const char* country) {
  return _getLandesKonto(w, country, "DEBITORSAMMELKONTO");
}
char* qm_getKreditorensammlerKonto(Widget w, const char* country) {
  return _getLandesKonto(w, country, "KREDITORSAMMELKONTO");
}
char* qm_getUstKontoFruehereJahre(Widget w, const char* country) {
  return _getLandesKonto(w, country, "USTKTO_FRUEHJA");
}
char* qm_getUstKontoVorjahr(Widget w, const char* country) {
  return _getLandesKonto(w, country, "USTKTO_VORJAHR");
}
char* qm_getKreditorenVortragskonto(Widget w, const char* country) {
  return _getLandesKonto(w, country, "KVORTRAG");
}
char* qm_getDebitorenVortragskonto(Widget w, const char* country) {
  return _getLandesKonto(w, country, "LVORTRAG");
}
char* qm_getSachkontenVortragskonto(Widget w, const char* country) {
  return _getLandesKonto(w, country, "SVORTRAG");
}
char* qm_getForderungsKonto(Widget w, const char* country) {
  return _getLandesKonto(w, country, "FORDKTO");
}
char* qm_getVerbindlichkeitsKonto(Widget w, const char* country) {
  return _getLandesKonto(w, country, "VERBKTO");
}
char* qm_getScheckKonto(Widget w, const char* country) {
  return _getLandesKonto(w, country, "SCHECKK_KONTO");
}
char* qm_getGeldtransitKonto(Widget w, const char* country) {
  return _getLandesKonto(w, country, "GELDTRA_KONTO");
}

// The tax code matters just for the client's own country, where the account comes from KKONTO of
// `steuer`; for other countries AUFWANDSKONTO of `land` is taken.
char* qm_getKostenKonto(Widget w, const char* country, const char* taxCode) {
  return countryOrTaxAccount(w, __func__, country, taxCode, "AUFWANDSKONTO", "KKONTO",
                             "Das Kostenkonto für die Steuer:[%s] ist nicht angelegt.");
}
char* qm_getErloesKonto(Widget w, const char* country, const char* taxCode) {
  return countryOrTaxAccount(w, __func__, country, taxCode, "ERLOESKONTO", "EKONTO",
                             "Das Erlöskonto für die Steuer:[%s] ist nicht angelegt.");
}
char* qm_getSkontoForderungen(Widget w, const char* country, const char* taxCode) {
  return countryOrTaxAccount(w, __func__, country, taxCode, "SFSKONTO", "USKTO",
                             "Das Skontoforderungen Konto für die Steuer:[%s] ist nicht angelegt.");
}
char* qm_getSkontoVerbindlichkeiten(Widget w, const char* country, const char* taxCode) {
  return countryOrTaxAccount(
      w, __func__, country, taxCode, "SVSKONTO", "VSKTO",
      "Das Skontoverbindlichenkeiten Konto für die Steuer:[%s] ist nicht angelegt.");
}

char* qm_getSaldovortragskonto(Widget w, const char* account, const char* country) {
  std::string result;
  // The tests run in this order and the first match decides. An account that fits none of them
  // gives an empty result without a report from this function.
  if (isSachkontoNummer(w, account) != 0)
    result = qm_getSachkontenVortragskonto(w, country);
  else if (isKreditorenKonto(w, account) != 0)
    result = qm_getKreditorenVortragskonto(w, country);
  else if (isDebitorenKonto(w, account) != 0)
    result = qm_getDebitorenVortragskonto(w, country);
  char* text = qm_TempMemory(__func__, 1280);
  std::snprintf(text, 1280, "%s", result.c_str());
  return text;
}

// The client's country decides which collective account is meant; the account's own address is not
// read.
int isKreditorensammelKonto(Widget w, const char* account) {
  return isCountryAccount(w, account, "KREDITORSAMMELKONTO") ? 1 : 0;
}
int isDebitorensammelKonto(Widget w, const char* account) {
  return isCountryAccount(w, account, "DEBITORSAMMELKONTO") ? 1 : 0;
}
int isKapitalKonto(Widget w, const char* account) {
  return isCountryAccount(w, account, "KAPITALKONTO") ? 1 : 0;
}

char* GetSteuerNummerDesKontos(Widget widget, const char* account) {
  // One read fetches all three columns; the officeValue calls below name no key and depend on this
  // row having been loaded.
  if (!officeRow(widget, "adressen", "`STEUER`,`LAND`,`TYP`",
                 "`kontennummer` = " + sqlText(account))) {
    qmVw_DispError(qmWidget_TopLevel, 0, __func__, "adressen",
                   filled("Das Konto [%s] ist nicht angelegt.", account).c_str());
    return accountCopy(__func__, "");
  }
  const std::string type = officeValue("adressen", "TYP");
  const bool foreign = !sameCode(officeValue("adressen", "LAND").c_str(), clientCountry());
  // An address abroad gets "0" instead of its stored tax code unless its type is 9. With the
  // client in "DE", type 1 in "FR" gives "0", while type 9 in "FR" or type 1 in "DE" gives the
  // content of STEUER.
  if (std::atol(type.c_str()) != 9 && foreign) return accountCopy(__func__, "0");
  return accountCopy(__func__, officeValue("adressen", "STEUER"));
}
