// The builders of the CAD menu bar: each appends its menu or cascade, with
// the entries' help records, to the menu description; qmPm_CreatePulldown
// (talvo_program.h) runs the menu builders in bar order.
#pragma once

#include <X11/Intrinsic.h>

#include <type_traits>

struct MenuDescription;
struct ViewRecord;

// Menus, in bar order.
void pulldown_Datei(Widget parent, MenuDescription* description);
void pulldown_Edit(Widget parent, MenuDescription* description);
void pulldown_Bild(Widget parent, MenuDescription* description);
void pulldown_Folie(Widget parent, MenuDescription* description);
void pulldown_Manipulation(Widget parent, MenuDescription* description);
void pulldown_Lineal(Widget parent, MenuDescription* description);
void pulldown_Gruppe(Widget parent, MenuDescription* description);
void pulldown_Attribut(Widget parent, MenuDescription* description);
void pulldown_Fens(Widget parent, MenuDescription* description);
void pulldown_Zeiger(Widget parent, MenuDescription* description);
void pulldown_Elem(Widget parent, MenuDescription* description);
void pulldown_Vergabe(Widget parent, MenuDescription* description);
void pulldown_System(Widget parent, MenuDescription* description);
// The master-data menu "Stammdaten" of the office tools.
void pulldown_Stammdaten(Widget parent, MenuDescription* description);
void pulldown_Hilfe(Widget parent, MenuDescription* description);

// The cascade "Adressen" of "Stammdaten".
void pulldown_Stammdaten_Adressen(Widget parent, MenuDescription* description);

// The parts of "Edit": "Zurück" and "Vorwärts" appended straight into the
// open menu, then one cascade each; "Wand" runs "Fenster/Tür" first.
void pulldown_Edit_ZurueckVorwaerts(Widget parent, MenuDescription* description);
void pulldown_Edit_Linie(Widget parent, MenuDescription* description);
void pulldown_Edit_KreisBogen(Widget parent, MenuDescription* description);
void pulldown_Edit_Flaeche(Widget parent, MenuDescription* description);
void pulldown_Edit_Koerper(Widget parent, MenuDescription* description);
void pulldown_Edit_Wand(Widget parent, MenuDescription* description);
void pulldown_Edit_FensterTuer(Widget parent, MenuDescription* description);
void pulldown_Edit_Dach(Widget parent, MenuDescription* description);
void pulldown_Edit_Text(Widget parent, MenuDescription* description);
void pulldown_Edit_Mass(Widget parent, MenuDescription* description);
void pulldown_Edit_Visualisierung(Widget parent, MenuDescription* description);
void pulldown_Edit_Schneiden(Widget parent, MenuDescription* description);

// Toolkit-shaped callbacks of the client entries of "Datei": the client
// choice (qm_ChooseMandant, no owner view, 0) and the client form
// (View_Mandant, no owner view).
void ChooseMandant_CB(Widget widget, XtPointer clientData, XtPointer callData);
void ViewMandant_CB(Widget widget, XtPointer clientData, XtPointer callData);

// The two PDA exchange items of "Stammdaten": the exchange is not part of
// this system, so the user is told.
void PalmPilot_CB(Widget widget, XtPointer clientData, XtPointer callData);

namespace talvo_menus {

// Toolkit-shaped callback of an office tool: the client data is the owner
// view (null from the menus), the call data passed on where it is taken.
template <auto officeTool>
void OfficeTool_CB(Widget widget, XtPointer owner, XtPointer callData) {
  if constexpr (std::is_invocable_v<decltype(officeTool), Widget, ViewRecord*, XtPointer>) {
    officeTool(widget, static_cast<ViewRecord*>(owner), callData);
  } else {
    officeTool(widget, static_cast<ViewRecord*>(owner));
  }
}

}  // namespace talvo_menus
