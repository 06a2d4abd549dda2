// The office program's bookkeeping rules: balances as amount and side,
// account kinds by the current client's ranges, the look-ups of master data
// for the current client, the address numbering and the order-line
// completion of the save hooks, and the load-or-create functions of
// imported and generated master data. Truth values are 1 and 0; texts live
// in the scratch ring unless a function says otherwise.
#pragma once

#include <X11/Intrinsic.h>

#include "talvo_program.h"

#include "qm_sql.h"

struct ViewRecord;

// --- Balances and account kinds ------------------------------------------------

// Side ("S" or "H") and amount ("%.2f", rounded half away from zero) of
// the balance of the debit and credit totals; a zero balance is "H".
char* GetSaldoSH(Widget widget, double soll, double haben);
char* GetSaldoBetrag(Widget widget, double soll, double haben);
// The same after adding a movement of that side and amount.
char* GetNeuSaldoSollHabenSH(Widget widget, const char* side, double amount, double soll,
                             double haben);
char* GetNeuSaldoSollHabenBetrag(Widget widget, const char* side, double amount, double soll,
                                 double haben);
// Side and amount of the sum of two balances.
char* AddTwoSaldenSH(Widget widget, const char* side1, double amount1, const char* side2,
                     double amount2);
char* AddTwoSaldenBetrag(Widget widget, const char* side1, double amount1, const char* side2,
                         double amount2);
// Tax contained in a gross amount at the rate (percent), and the net amount.
double GetSteuerAusBrutto(float gross, float rate);
double GetNettoAusBrutto(float gross, float rate);
// Cash-discount terms "DDRR|DDRR|NN" (rates times 10, truncated).
char* getFormattedSkonti(Widget widget, const char* rate1, const char* days1, const char* rate2,
                         const char* days2, const char* netDays);
// Sort numbers of the order-line kinds (0 for an unknown kind).
int GetPosTypSort(const char* posTyp);
int GetArtTypSort(const char* artTyp);
// Account kinds by the current client's ranges, read on every call.
int isSachkontoNummer(Widget widget, const char* account);
int isDebitorenKonto(Widget widget, const char* account);
int isKreditorenKonto(Widget widget, const char* account);
int isPersonenKonto(Widget widget, const char* account);

// --- Look-ups of the current client's master data ------------------------------

// Single fields of addresses by account number or search term; "Undefiniert"
// (translated), "0" or an empty text when no row is found.
char* getKontoBPOS(Widget widget, const char* account);
char* getBankKonto1OfAddress(Widget widget, const char* account);
char* getBankBLZ1OfAddress(Widget widget, const char* account);
char* GetUSTPOSDesKontos(Widget widget, long account);
char* GetNameDesKontos(Widget widget, long account);
char* GetKlasseDesKontos(Widget widget, const char* account);
char* getIdentityOfAddress(Widget widget, const char* searchTerm);
char* getBriefanredeOfAddress(Widget widget, const char* searchTerm);
char* qm_getKundenKonto(Widget widget, const char* searchTerm);
char* _getUSTIdNr(Widget widget, const char* account);
char* GetZahlungszielDesKontos(Widget widget, const char* account);
char* GetKontoArtDesKontos(Widget widget, const char* account);
// Tax codes, bank codes, order types, payment terms, text variants, cost
// centres, building sections, trades and articles.
char* GetNameDerSteuer(Widget widget, const char* code);
char* GetSteuerMwStKonto(Widget widget, const char* code);
char* GetSteuerVStKonto(Widget widget, const char* code);
char* GetSteuerSatzDerSteuer(Widget widget, const char* code, const char* date);
char* getBankBic(Widget widget, const char* bankCode);
char* getBankName(Widget widget, const char* bankCode);
char* GetNrDerFakturierungsArt(Widget widget, const char* name);
char* GetNameDerFakturierungsArt(Widget widget, short number);
char* GetNameDerZahlungsbedingung(Widget widget, short number);
char* GetNameOfKurztextKennung(Widget widget, const char* identifier, const char* variant);
char* GetNameDerKostenstelle(Widget widget, const char* number);
char* getBauabschnittName(Widget widget, const char* number);
char* getGewerkName(Widget widget, const char* number);
// In a static buffer of the function, overwritten by its next call.
char* getArtikelArt(Widget widget, const char* article);
char* getArtikelUstSatz(Widget widget, const char* article);
// Truth values and numbers of single fields.
int hasKontoBPOS(Widget widget, const char* account);
int isAutomatikKonto(Widget widget, const char* account);
int isFinanzKonto(Widget widget, const char* account);
int isTransitKonto(Widget widget, const char* account);
int isVerdichtenKonto(Widget widget, const char* account);
int isKontosEGUSTVST(Widget widget, const char* account);
int isOffenePostenKonto(Widget widget, const char* account);
int isOffenePostenKontoArt1(Widget widget, const char* account);
int isProvisionsMitarbeiter(Widget widget, const char* searchTerm);
int isArtikelPreisAusUnterartikeln(Widget widget, const char* article);
short getArtikelNachkommastellen(Widget widget, const char* article);
// Usage checks with their three answers (qm_sql.h): Found when a row uses
// the number, article or address, NotFound when none does, Unknown when the
// server did not answer (the loss was told): then nothing may be decided,
// asked or written from it.
// An address holds the account number.
Lookup accountNumberHeld(const char* account);
// A posting of status "0" books on the account (konto).
Lookup accountMoved(const char* account);
// A voucher or a posting names the account as konto or gegen.
Lookup accountPosted(long account);
// An order line names the article of the view's artikel copy.
Lookup articleUsedInOrders(ViewRecord* view);
// The address of the view's adressen copy: its account posted
// (accountPosted), its search term in an order header, either of them.
Lookup addressUsedInBookkeeping(ViewRecord* view);
Lookup addressUsedInInvoicing(ViewRecord* view);
Lookup addressUsed(ViewRecord* view);
// Found when `first` is, else `second()` when `first` is NotFound; Unknown
// ends the question unasked.
template <typename Second>
Lookup eitherFound(Lookup first, Second second) {
  return first == Lookup::NotFound ? second() : first;
}
// The same checks as truth values: 1 also when the server did not answer,
// the answer that keeps what was asked about (the address, number or
// article is not deleted or given again).
int isKontennummerVergeben(Widget widget, const char* account);
int hasKontoBewegungen(Widget widget, const char* account);
int isArtikelUsedInOrder(Widget widget, ViewRecord* view);
int isAdressUsedInFaktura(Widget widget, ViewRecord* view, int unused);
int isAdressUsedInFibu(Widget widget, ViewRecord* view, int unused);
int isAdressUsedInFibuOrFaktura(Widget widget, ViewRecord* view, int unused);
// The price and the discount of the article for the customer (by search
// term), by the customer's price group and the article's discount group.
double getArtikelPreis(Widget widget, const char* article, const char* searchTerm);
double getArtikelRabatt(Widget widget, const char* article, const char* searchTerm);
// The account that receives the invoices of the address with that account.
char* qm_getAbwRechnungskonto(Widget widget, const char* account);
int isAbwRechnungsKonto(Widget widget, const char* account);
// The last date the account was used in invoicing or bookkeeping; null
// when it never was.
char* last_AdressUsedInFaktura(Widget widget, ViewRecord* view, const char* account);
char* last_AdressUsedInFibu(Widget widget, ViewRecord* view, const char* account);
// Every account of the postings exists; otherwise the missing ones are
// listed in the information window and the result is 0.
int checkKontobewKonten(Widget widget);
// A payment: a personal account against a financial one.
int isZahlungsBuchung(Widget widget, const char* account1, const char* account2);

// --- Carried-forward, interim and period balances ----------------------------------
// Accounts, years ("2006"), months ("1".."12"), dates and cost centres are
// texts. Sides and amounts come from the scratch ring; month values go into
// caller buffers of at least 32 bytes.

// Personal accounts, and ledger accounts with a balance-sheet position
// whose VORTRAG is "J".
int BrauchtKontoSaldoVortrag(Widget widget, const char* account);
// The same rule on an address's balance-sheet position (BPOS) and carry
// mark (VORTRAG) read by the caller.
int carriesBalanceForward(Widget widget, const char* account, const char* position,
                          const char* carryMark);
// The interim balance: the carried-forward balance (side and amount as
// the carried-forward functions give them) with the debit and credit
// totals added; side and amount from the scratch ring. The one rule of
// GetKontoZwischenSaldo* and of the account statement's balances.
void interimOfCarried(Widget widget, const char* carriedSide, const char* carriedAmount,
                      double soll, double haben, char** side, char** amount);
// The closing balance of the latest year before `year` ("S", "0.00" when
// none is carried).
char* GetKontoSaldoVortragSH(Widget widget, const char* account, const char* year);
char* GetKontoSaldoVortragBetrag(Widget widget, const char* account, const char* year);
char* GetKontoSaldoVortrag_Kostst_SH(Widget widget, const char* account, const char* year,
                                     const char* costCentre);
char* GetKontoSaldoVortrag_Kostst_Betrag(Widget widget, const char* account, const char* year,
                                         const char* costCentre);
// Side and amount of the same in one look-up (a null cost centre: the
// whole account), for an account whose need of a carried-forward balance is
// known (`carries` as BrauchtKontoSaldoVortrag answers it, or -1 to ask it).
void carriedForwardOfKnownNeed(Widget widget, const char* account, const char* year,
                               const char* costCentre, int carries, char** side, char** amount);
// The carried-forward balance added to the debit and credit totals.
char* GetKontoZwischenSaldoSH(Widget widget, const char* account, const char* year, double soll,
                              double haben);
char* GetKontoZwischenSaldoBetrag(Widget widget, const char* account, const char* year,
                                  double soll, double haben);
char* GetKontoZwischenSaldo_Kostst_SH(Widget widget, const char* account, const char* year,
                                      const char* costCentre, double soll, double haben);
char* GetKontoZwischenSaldo_Kostst_Betrag(Widget widget, const char* account, const char* year,
                                          const char* costCentre, double soll, double haben);
// The balance at the end of the year: all its postings, opening entries
// included, on top of the carried-forward balance; side into a buffer of at
// least two bytes; 1.
int GetKontoJahresSaldo(Widget widget, const char* account, const char* year, double* amount,
                        char* side);
// The month's stored totals ("0" for none or a month outside 1..12), and
// the totals of January to the month ("%.2f").
void GetMonatsUmsatz(Widget widget, const char* account, const char* year, const char* month,
                     char* soll, char* haben);
void GetMonatsUmsatz_Kostst(Widget widget, const char* account, const char* year,
                            const char* costCentre, const char* month, char* soll, char* haben);
void GetKumulierteUmsaetze(Widget widget, const char* account, const char* year,
                           const char* month, char* soll, char* haben);
void GetKumulierteUmsaetze_Kostst(Widget widget, const char* account, const char* year,
                                  const char* costCentre, const char* month, char* soll,
                                  char* haben);
// Debit and credit of the postings between the dates (any status; only
// "#AB#" entries with `openingOnly`); true when a posting was read.
int GetKontoUmsaetze(Widget widget, const char* account, const char* from, const char* to,
                     double* soll, double* haben, int openingOnly);
int GetKontoUmsaetze_Kostst(Widget widget, const char* account, const char* costCentre,
                            const char* from, const char* to, double* soll, double* haben,
                            int openingOnly);
// The balance of the status-"0" postings between the dates: credit minus
// debit for kind "E", else debit minus credit.
int GetKontoSaldoZeitraum(Widget widget, const char* account, const char* from, const char* to,
                          const char* kind, double* balance);
int GetKontoSaldoZeitraum_Kostst(Widget widget, const char* account, const char* costCentre,
                                 const char* from, const char* to, const char* kind,
                                 double* balance);
// Expenses minus revenues of the year (negative for a profit); true when a
// posting was read.
int GetGuVErgebnis(Widget widget, const char* year, double* result);
int GetGuVErgebnis_Kostst(Widget widget, const char* year, const char* costCentre,
                          double* result);
// The year's asset balances (the capital account left out) plus the
// result; 0 with both outputs untouched when the client's country has no
// capital account.
int GetBilanzSummeAktiva(Widget widget, const char* year, char* amount, char* side);

// --- Countries, currencies and standard accounts ------------------------------------
// The client's country (LAND of its row) is read on every call; codes are
// compared with it without regard to case. Missing rows show their dialog
// and give the fallback (the client's country, false or an empty text).

int qm_isLand(Widget widget, const char* country);
int qm_isLandEU(Widget widget, const char* country);
// Neither the client's country nor a member of the EU.
int qm_isLandDrittland(Widget widget, const char* country);
char* qm_getLandOfMandant();
char* qm_getLandOfAddress(Widget widget, const char* searchTerm);
int isMandantenLand(Widget widget, const char* country);
int isInlandsKundeByKonto(Widget widget, const char* account);
int isInlandsKunde(Widget widget, const char* searchTerm);
int isEUKundeByKonto(Widget widget, const char* account);
int isEUKunde(Widget widget, const char* searchTerm);
// Static buffers of each function, overwritten by its next call.
char* qm_getWaehrung(Widget widget, const char* country);
char* qm_getWaehrungsfaktor(Widget widget, const char* currency);
char* qm_GetWaehrungsKennung(const char* currency);
// Stores the euro factor of the currency under a write lock.
void qm_saveWaehrungsfaktor(Widget widget, const char* currency, const char* factor);
int isMandantenWaehrung(Widget widget, const char* currency);
int hasKontoMandantenWaehrung(Widget widget, const char* account);
// Sets the report's currency sign to the symbol of the address's currency
// when that differs from the client's.
void setKontoWaehrungszeichen(Widget widget, const char* account);
// The standard accounts of a country (or of a tax code for the client's
// own country). An account or country that is not set up is reported
// through qm_Error and gives an empty text: nothing may be computed,
// booked or printed from it. `column` must be one of the account columns
// of `land`.
char* _getLandesKonto(Widget widget, const char* country, const char* column);
char* qm_getKreditorensammlerKonto(Widget widget, const char* country);
char* qm_getUstKontoFruehereJahre(Widget widget, const char* country);
char* qm_getUstKontoVorjahr(Widget widget, const char* country);
char* qm_getKreditorenVortragskonto(Widget widget, const char* country);
char* qm_getDebitorenVortragskonto(Widget widget, const char* country);
char* qm_getSachkontenVortragskonto(Widget widget, const char* country);
char* qm_getForderungsKonto(Widget widget, const char* country);
char* qm_getVerbindlichkeitsKonto(Widget widget, const char* country);
char* qm_getScheckKonto(Widget widget, const char* country);
char* qm_getGeldtransitKonto(Widget widget, const char* country);
char* qm_getKostenKonto(Widget widget, const char* country, const char* taxCode);
char* qm_getErloesKonto(Widget widget, const char* country, const char* taxCode);
char* qm_getSkontoForderungen(Widget widget, const char* country, const char* taxCode);
char* qm_getSkontoVerbindlichkeiten(Widget widget, const char* country, const char* taxCode);
// The carried-forward account of the account's kind ("" for none).
char* qm_getSaldovortragskonto(Widget widget, const char* account, const char* country);
// The account is the client country's collective or capital account
// (false when that is not set up).
int isKreditorensammelKonto(Widget widget, const char* account);
int isDebitorensammelKonto(Widget widget, const char* account);
int isKapitalKonto(Widget widget, const char* account);
// The tax code of the account; "0" for a foreign address not of type 9.
char* GetSteuerNummerDesKontos(Widget widget, const char* account);

// --- Address lists ----------------------------------------------------------------------
// The short list in the sort kind its entry set (talvo_program.h), on a
// view of its own; and the list of the mailing in the view's copy of
// mailerhdr, one group after the other.
int Run_Report(Widget widget, ViewRecord* owner, XtPointer callData);
int Run_AdressenByMailer(Widget widget, ViewRecord* view, XtPointer callData);
// Their report sections.
int AdrList_PageHeader(Widget widget, ViewRecord* view, XtPointer callData);
int AdrList_PageFooter(Widget widget, ViewRecord* view, XtPointer callData);
int AdrList_ColumnHeader(Widget widget, ViewRecord* view, XtPointer callData);
int AdrList_Body(Widget widget, ViewRecord* view, XtPointer callData);
int AdrList_GroupHeader(Widget widget, ViewRecord* view, XtPointer callData);
int AdrList_GroupFooter(Widget widget, ViewRecord* view, XtPointer callData);
int AdrMailer_PageHeader(Widget widget, ViewRecord* view, XtPointer callData);
int AdrMailer_PageFooter(Widget widget, ViewRecord* view, XtPointer callData);
int AdrMailer_GroupHeader(Widget widget, ViewRecord* view, XtPointer callData);
int AdrMailer_Body(Widget widget, ViewRecord* view, XtPointer callData);

// --- Account statement ----------------------------------------------------------------
// The statement of the StatementSelection in the view's free area
// (account_statement.h), printed on the view's report: sets the view's
// success flag (lastWriteSucceeded) for every posting it prints, never
// clears it.
int Run_KontoAuszug(Widget widget, ViewRecord* view, XtPointer callData);
// The option dialog of the statement, Print_KontoAuszug, is a menu action
// declared with the program's hooks (talvo_program.h). Its "Info" button,
// the cost-centre switch that makes the cost-centre fields sensitive, and
// the year fields' check that raises "Bis Jahr" to "Von Jahr".
int Kontoauszug_help();
int Kontoauszug_kst_toggle(Widget widget, ViewRecord* view, XtPointer callData);
int Kontoauszug_jahr_cb(Widget widget, ViewRecord* view, XtPointer callData);
// Its report sections.
int Report_PageHeader(Widget widget, ViewRecord* view, XtPointer callData);
int Report_PageFooter(Widget widget, ViewRecord* view, XtPointer callData);
int Report_KostenstellenHeader(Widget widget, ViewRecord* view, XtPointer callData);
int Report_KostenstellenFooter(Widget widget, ViewRecord* view, XtPointer callData);
int Report_KontoHeader(Widget widget, ViewRecord* view, XtPointer callData);
int Report_Body(Widget widget, ViewRecord* view, XtPointer callData);
int Report_KontoBelegSumme(Widget widget, ViewRecord* view, XtPointer callData);
int Report_KontoMonatsSumme(Widget widget, ViewRecord* view, XtPointer callData);
int Report_KontoSumme(Widget widget, ViewRecord* view, XtPointer callData);

// --- Account numbers and the save hooks ---------------------------------------------

// The next free account number of the range first..last into *next (Found):
// the lowest one that no address holds and no posting or voucher names,
// found by one statement; last + 1 after a dialog when the range is full.
// Unknown when the server did not answer: no number is known free.
Lookup nextFreeAccount(Widget widget, long first, long last, long* next);
// The same as text (scratch ring); "0" when the server did not answer. The
// view is not read.
char* _findNextKontoNummer(Widget widget, ViewRecord* view, long first, long last);
// The address parts of the update and insert hooks: one rule of the account
// number for new and stored addresses of every type up to 8 (1 in the
// debtors' range, the others in the creditors'): a number outside the
// range is kept only while the postings naming it are the address's own. A
// number of the range stays; a stored address whose stored number has
// postings keeps that number; outside the range a stored address keeps its
// stored number while postings name it, a new one a number no posting
// names. Any other number is replaced (by the stored number of the range,
// else the next free one; 0 by the next free one), and a non-zero number
// replaced is told in the information window before the row is written.
// The insert hook also dates a new address and marks its balance carried
// forward.
void checkKontonummerBeforeUpdate(Widget widget, ViewRecord* view);
void checkAdresseBeforeSave(Widget widget, ViewRecord* view);
// Completes the order line of the view's copy of orderdtl from its article
// and orderer (copies of kunde, bestellt, mitarbeiter, orderdtl, artikel).
void orderdtl_update(Widget widget, ViewRecord* view, XtPointer argument);

// --- Load or create master data -----------------------------------------------------

// On the view's copy of the table (its main table meanwhile): load the row
// with the copy's key values, else store the copy through SaveCB. 0 when it
// was stored, else the load result (1).
int ladeoderlegeneuan_mitarbeiter(Widget widget, ViewRecord* view);
int ladeoderlegeneuan_lieferant(Widget widget, ViewRecord* view);
int ladeoderlegeneuan_kunde(Widget widget, ViewRecord* view);
int ladeoderlegeneuan_adresse(Widget widget, ViewRecord* view);
int ladeoderlegeneuan_adresse_konto(Widget widget, ViewRecord* view);
int ladeoderlegeneuan_versand(Widget widget, ViewRecord* view);
int ladeoderlegeneuan_jahrgang(Widget widget, ViewRecord* view);
int ladeoderlegeneuan_jahrgdtl(Widget widget, ViewRecord* view);
// On db's shared record of the table: load the row with its key values,
// else insert the record under a write lock. 1 when loaded or inserted.
int ladeoderlegeneuan_los(Widget widget);
int ladeoderlegeneuan_makro(Widget widget);
int ladeoderlegeneuan_gruppe(Widget widget);
int ladeoderlegeneuan_orderterms(Widget widget);
int ladeoderlegeneuan_steuer(Widget widget);
