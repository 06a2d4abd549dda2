// The office program's bookkeeping rules: balances as amount and side,
// account kinds by the current client's ranges, the look-ups of master data
// for the current client, the address numbering and the order-line
// completion of the save hooks, and the load-or-create functions of
// imported and generated master data. Truth values are 1 and 0; texts live
// in the scratch ring unless a function says otherwise.
#pragma once

#include <X11/Intrinsic.h>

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
// The balance of the account at the end of the year (texts): amount and
// side ("S" or "H", into a caller buffer of at least two bytes); 1.
int GetKontoJahresSaldo(Widget widget, const char* account, const char* year, double* amount,
                        char* side);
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

// True when the country code is neither the client's country nor an EU
// member.
int qm_isLandDrittland(Widget widget, const char* country);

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
// Usage checks: true when a row uses the number, article or address.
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

// --- Account statement ----------------------------------------------------------------

// Prints the account statement for the StatementSelection of the view
// (account_statement.h); sets the view's lastWriteSucceeded for every
// posting printed and never clears it. The result is not used.
int Run_KontoAuszug(Widget widget, ViewRecord* view, XtPointer callData);

// --- Account numbers and the save hooks ---------------------------------------------

// The next free account number of the range first..last (scratch ring),
// found by one statement on the (client, account) index; last + 1 after a
// dialog when the range is full. The view is not read.
char* _findNextKontoNummer(Widget widget, ViewRecord* view, long first, long last);
// The address parts of the update and insert hooks.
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
