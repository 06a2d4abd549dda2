// Hooks of the program talvo that libqum calls; they resolve when the
// program is loaded.
#pragma once

#include <X11/Intrinsic.h>

struct MenuDescription;
struct ViewRecord;

// Builds the program's menu bar in the main form; null when its
// description cannot be had.
MenuDescription* qmPm_CreatePulldown(Widget mainForm);

// The client selection list "Mandant" (all clients of the database): the
// chosen client reaches the caller's copy of mandant, by its on-choice
// routine when that copy has one; every other shown view is reset first.
int mandant_sl(Widget parent, ViewRecord* view, XtPointer unused);

// The client form "Mandant" on table `mandant` (owner view or null); the
// form's shell widget.
Widget View_Mandant(Widget parent, ViewRecord* owner, XtPointer mode);

// The bookkeeping master data: ledger accounts (of type 9), evaluation
// presets, currencies and tax codes (owner view or null); the form's shell.
Widget View_Sachkonto(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Steuer(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Varvorg(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Waehrung(Widget parent, ViewRecord* owner, XtPointer mode);
// The checks of the ledger-account form (insert, update, delete): true
// lets the save or delete go on; each asks its own question or refuses
// with its own message.
int sachkonto_save_cb(Widget widget, ViewRecord* view, XtPointer unused);
int sachkonto_update_cb(Widget widget, ViewRecord* view, XtPointer unused);
int sachkonto_erase_cb(Widget widget, ViewRecord* view, XtPointer unused);

// The address master data, each form built on its first call and brought to
// the front on every later one (owner view or null); the form's shell.
Widget View_Adressen(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Anrede(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Gruppen(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Lager(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Land(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Mailer(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_OrderTerms(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Orte(Widget parent, ViewRecord* owner, XtPointer mode);
// The delete check of the super-group form: asks, then true only for a
// super-group number that is an integer (its group list goes after it).
int erase_view_cb(Widget widget, ViewRecord* view, XtPointer unused);
Widget View_Bauvorhaben(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Bauort(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Behoerden(Widget parent, ViewRecord* owner, XtPointer mode);
// The upkeep of the address stock: quick erasing, the e-mail fields in one
// grid, and the check of every e-mail domain (asked first).
Widget View_Adressen_Quickerase(Widget parent, ViewRecord* owner, XtPointer mode);
Widget Adressen_EmailUpdate(Widget parent, ViewRecord* owner, XtPointer mode);
void View_Adressen_CheckEmail(Widget parent, ViewRecord* owner);

// The address exchange: the import of a '|'-separated file and the vCard
// export; and the address lists: by super-group and the short list in six
// sort orders. Each returns 0 when it did not run.
int adressen_misc_import(Widget widget, ViewRecord* owner, XtPointer mode);
int adressen_vcf_export(Widget widget, ViewRecord* owner);
int Print_AdressenByMailer(Widget widget, ViewRecord* owner, XtPointer mode);
int Print_AdressenShortOrderByKonto(Widget widget, ViewRecord* owner, XtPointer mode);
int Print_AdressenShortOrderByName(Widget widget, ViewRecord* owner, XtPointer mode);
int Print_AdressenShortOrderByLand(Widget widget, ViewRecord* owner, XtPointer mode);
int Print_AdressenShortOrderByLandOrt(Widget widget, ViewRecord* owner, XtPointer mode);
int Print_AdressenShortOrderByEmail(Widget widget, ViewRecord* owner, XtPointer mode);
int Print_AdressenShortOrderByGruppe(Widget widget, ViewRecord* owner, XtPointer mode);

// The tender structure: building sections, tender packages, macros,
// titles, supplier groups and trades (owner view or null); the form's
// shell.
Widget View_Bauabschnitt(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Lose(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Makro(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Titel(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Lieferantengruppen(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Gewerke(Widget parent, ViewRecord* owner, XtPointer mode);
// The article list "Positionen Auswahl" and the order list (caller widget,
// owner view or null, ignored); the result of raising the list.
int artikel_sl(Widget caller, ViewRecord* owner, XtPointer unused);
int order_sl(Widget caller, ViewRecord* owner, XtPointer unused);
// The option dialog of the account statement (one per program run, its
// selection kept); OK runs the statement.
int Print_KontoAuszug(Widget widget, ViewRecord* owner);
// The article catalogue import: asks for MDI files (chooser kind 29) one
// after another until the chooser is cancelled and imports each. The
// calling view is not used; 1 when the run's own view was released.
int artikel_import_mdi(Widget widget, ViewRecord* view);

// Before a view's main-table row (or a grid row) is inserted or updated:
// complete or change the current values of the view's copy of its main
// table. The result is not used.
int CheckTableBeforeSave(Widget widget, ViewRecord* view, XtPointer argument);
int CheckTableBeforeUpdate(Widget widget, ViewRecord* view, XtPointer argument);

// The currency of the current client, and the short sign of a currency
// (the unit sign of amount fields).
const char* qm_getMandantWaehrung(Widget widget);
const char* qm_GetWaehrungsKurzzeichen(const char* currency);

// The country of the address with that account number, and the debtor
// collective account of a country, as texts.
const char* qm_getLandOfAddressByKonto(Widget widget, const char* account);
const char* qm_getDebitorensammlerKonto(Widget widget, const char* country);

// The quantity output's master data: load the row of the view's copy of
// `artikel` or store it (0 when it was stored, else the load result), and
// load or create the shared building section, title and trade (1 when
// loaded or inserted).
int ladeoderlegeneuan_artikel(Widget widget, ViewRecord* view);
int ladeoderlegeneuan_bauabschnitt(Widget widget);
int ladeoderlegeneuan_titel(Widget widget);
int ladeoderlegeneuan_gewerk(Widget widget);
// The order's preconditions (group, customer, shipping, employee) and the
// order header of a quantity output of the order type.
int _qm_LoadOrCreateOrderVorbedingungen(Widget widget, ViewRecord* view, const char* group,
                                        const char* customer, const char* shipping,
                                        const char* employee);
int _InitMassAusgabe(Widget widget, ViewRecord* view, const char* group, const char* customer,
                     const char* shipping, const char* employee, int orderType);
// The article list by trade and title; the choice reaches the owner's
// on-choice routine.
int artikel_by_gewerk_sl(Widget widget, ViewRecord* owner, XtPointer mode);

// The bodies of the user manual and of the tutorial, written through the
// document functions into the open document.
extern "C" int qmUser_DocDokumentationUser(Widget widget, XtPointer clientData,
                                           XtPointer callData);
extern "C" int qmUser_DocDokumentationTutorial(Widget widget, XtPointer clientData,
                                               XtPointer callData);
