// Recording stand-ins for the client form, the office tools and the printed manuals that the
// menus call: each call is kept with its name and its client data.
#include "menu_support.h"

#include "qm_docviews.h"
#include "talvo_program.h"

namespace menu_test {

// Defines the functions the menus call so that each one only appends its name and the pointer it
// was given to a single list. All of them go through recorded, and toolCalls hands out that list
// by reference. Entries stand in call order and nothing here empties the list, so a test that
// wants only its own calls has to clear it first.
std::vector<ToolCall>& toolCalls() {
  // Created on the first call, so it exists before the first entry is pushed whatever the
  // initialisation order of other statics.
  static std::vector<ToolCall> calls;
  return calls;
}

}  // namespace menu_test

namespace {

Widget recorded(const char* name, const void* clientData) {
  // The pointer is passed on without being read through, so a null owner is recorded like any
  // other.
  menu_test::toolCalls().push_back({name, clientData});
  // The forms return this null to the menu, so no caller may expect a usable widget from them.
  return nullptr;
}

}  // namespace

Widget View_Mandant(Widget, ViewRecord* owner, XtPointer) { return recorded("View_Mandant", owner); }
Widget View_Adressen(Widget, ViewRecord* owner, XtPointer) {
  return recorded("View_Adressen", owner);
}
Widget View_Gruppen(Widget, ViewRecord* owner, XtPointer) { return recorded("View_Gruppen", owner); }
Widget View_Mailer(Widget, ViewRecord* owner, XtPointer) { return recorded("View_Mailer", owner); }
Widget View_OrderTerms(Widget, ViewRecord* owner, XtPointer) {
  return recorded("View_OrderTerms", owner);
}
Widget View_Orte(Widget, ViewRecord* owner, XtPointer) { return recorded("View_Orte", owner); }
Widget View_Bauvorhaben(Widget, ViewRecord* owner, XtPointer) {
  return recorded("View_Bauvorhaben", owner);
}
Widget View_Bauort(Widget, ViewRecord* owner, XtPointer) { return recorded("View_Bauort", owner); }
Widget View_Behoerden(Widget, ViewRecord* owner, XtPointer) {
  return recorded("View_Behoerden", owner);
}
Widget View_Adressen_Quickerase(Widget, ViewRecord* owner, XtPointer) {
  return recorded("View_Adressen_Quickerase", owner);
}
Widget Adressen_EmailUpdate(Widget, ViewRecord* owner, XtPointer) {
  return recorded("Adressen_EmailUpdate", owner);
}
void View_Adressen_CheckEmail(Widget, ViewRecord* owner) {
  recorded("View_Adressen_CheckEmail", owner);
}
int adressen_misc_import(Widget, ViewRecord* owner, XtPointer) {
  recorded("adressen_misc_import", owner);
  return 0;
}
int adressen_vcf_export(Widget, ViewRecord* owner) {
  recorded("adressen_vcf_export", owner);
  return 0;
}

// The function name and the recorded text come from the same argument, so they cannot drift apart:
// View_Lose records "View_Lose".
#define TALVO_RECORDED_FORM(name) \
  Widget name(Widget, ViewRecord* owner, XtPointer) { return recorded(#name, owner); }
TALVO_RECORDED_FORM(View_Bauabschnitt)
TALVO_RECORDED_FORM(View_Lose)
TALVO_RECORDED_FORM(View_Makro)
TALVO_RECORDED_FORM(View_Titel)
TALVO_RECORDED_FORM(View_Gewerke)
TALVO_RECORDED_FORM(View_Lieferantengruppen)
#undef TALVO_RECORDED_FORM
int Print_KontoAuszug(Widget, ViewRecord* owner) {
  recorded("Print_KontoAuszug", owner);
  return 0;
}
int artikel_import_mdi(Widget, ViewRecord* owner) {
  recorded("artikel_import_mdi", owner);
  return 0;
}

// As above for functions with an int result, which is 0 whatever the owner.
#define TALVO_RECORDED_REPORT(name)             \
  int name(Widget, ViewRecord* owner, XtPointer) { \
    recorded(#name, owner);                     \
    return 0;                                   \
  }
TALVO_RECORDED_REPORT(Print_AdressenByMailer)
TALVO_RECORDED_REPORT(Print_AdressenShortOrderByKonto)
TALVO_RECORDED_REPORT(Print_AdressenShortOrderByName)
TALVO_RECORDED_REPORT(Print_AdressenShortOrderByLand)
TALVO_RECORDED_REPORT(Print_AdressenShortOrderByLandOrt)
TALVO_RECORDED_REPORT(Print_AdressenShortOrderByEmail)
TALVO_RECORDED_REPORT(Print_AdressenShortOrderByGruppe)
TALVO_RECORDED_REPORT(artikel_sl)
TALVO_RECORDED_REPORT(order_sl)
#undef TALVO_RECORDED_REPORT

void qm_PrintDocReference(Widget, XtPointer description, XtPointer) {
  // Keeps the description pointer instead of an owner, so a test can check which description the
  // menu entry passed.
  recorded("qm_PrintDocReference", description);
}
void qm_PrintDocTutorial(Widget, XtPointer description, XtPointer) {
  recorded("qm_PrintDocTutorial", description);
}
