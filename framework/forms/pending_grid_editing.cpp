// Stand-ins for grid editing until it is built: the cell callbacks, the
// label click, double click and traversal, and the row operations trace (a
// resize needs nothing); the row-button bars are built with their buttons
// as fields of the view, so that field indexes stay what they will be.
#include "qm_containers.h"
#include "qm_grid.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xm/RowColumn.h>

#include <span>

namespace {

// Builds the row-button bars of a grid from one table and answers the grid's callbacks with a
// trace. The two qmTbl_Navigation functions differ only in the list of slots they hand to
// buildBar, which makes one icon button per slot and notes some of them in the grid's field. A
// press runs the operation named in the table, which ends in traceNotAvailable. The slot number is
// both the index into kBarButtons and the index into the grid's rowButtons, so table order and
// slot values have to agree.
struct BarButton {
  int slot;
  const char* icon;
  const char* label;
  const char* accelerator;
  const char* acceleratorText;
  XtCallbackProc operation;
  const char* tooltip;
};

constexpr BarButton kBarButtons[] = {
    {0, "quilmer_append.xpm", "Anhängen", "Ctrl<Key>Insert", "Strg-Einf", qmTbl_nav_append,
     "Fügt eine Zeile an das Ende der aktuellen Tabelle an."},
    {1, "quilmer_insert.xpm", "Einfügen", "Shift Ctrl<Key>Insert", "Shift-Strg-Einf",
     qmTbl_nav_insert, "Fügt eine Zeile in die aktuelle Tabelle vor der aktuellen Reihe ein."},
    {2, "quilmer_clearall.xpm", "Entfernen", "Shift Ctrl<Key>Delete", "Shift-Strg-Entf",
     qmTbl_nav_delete, "Löscht eine Zeile aus der aktuellen Tabelle."},
    {3, "quilmer_copy.xpm", "Kopieren", "Alt<Key>Insert", "Alt-Einf", qmTbl_nav_copy,
     "Kopiert die aktuelle Reihe der Tabelle in die letzte freie Reihe."},
    {4, "quilmer_up.xpm", "Nach oben verschieben.", "Shift Ctrl<Key>Up", "Shift-Strg-Oben",
     qmTbl_nav_up, "Verschiebt die aktuelle Reihe der Tabelle um eine Reihe nach oben."},
    {5, "quilmer_down.xpm", "Nach unten verschieben.", "Shift Ctrl<Key>Down", "Shift-Strg-Unten",
     qmTbl_nav_down, "Verschiebt die aktuelle Reihe der Tabelle um eine Reihe nach unten."},
    {6, "quilmer_help.xpm", "Info", "<Key>F1", "F1", qmTbl_nav_help,
     "Diese Funktion zeigt Informationen über die aktuelle Tabelle."},
};
// Remove, up, down and help, in the order they appear in the bar; the values index kBarButtons.
constexpr int kShortBar[] = {2, 4, 5, 6};
constexpr int kFullBar[] = {0, 1, 2, 3, 4, 5, 6};
// Slots 0 to 4 are stored in the grid's rowButtons; buttons 5 and 6 are made but not stored.
constexpr int kRowButtonSlots = 5;

// Returns the group around the bar, or null without a parent or a view. The list of slots decides
// which buttons appear and in which order.
Widget buildBar(Widget parent, ViewRecord** view, short gridIndex, std::span<const int> slots,
                const char* tag) {
  if (parent == nullptr || view == nullptr || *view == nullptr) return nullptr;
  Widget group = qmVw_Group(parent);
  Widget box = qmVw_RowColumn(group, XmHORIZONTAL);
  XtVaSetValues(box, XmNpacking, XmPACK_TIGHT, nullptr);
  // An index outside 0 to kMaxViewFields - 1 is allowed: the bar is still built, but no button is
  // noted in a grid field.
  ViewField* grid =
      gridIndex >= 0 && gridIndex < kMaxViewFields ? (*view)->fields[gridIndex] : nullptr;
  for (const int slot : slots) {
    const BarButton& button = kBarButtons[slot];
    // Called once before each button, so a full bar makes seven such calls and a short one four.
    // Changing the number or order of calls would shift the fields that follow in the view.
    qmVw_AddItem(view, tag);
    Widget made = qmVw_CreateIcon(*view, box, 1, button.icon, qm_LangTrans(button.label), 0,
                                  button.accelerator, button.acceleratorText, button.operation,
                                  *view, 0, 0, button.tooltip);
    if (grid != nullptr && button.slot < kRowButtonSlots) grid->rowButtons[button.slot] = made;
  }
  // Box and group are managed only after the buttons are in, so the layout is not worked out anew
  // for each button.
  XtManageChild(box);
  XtManageChild(group);
  // Set last, so that LastWidget names the whole bar whatever the helpers above have left in it.
  LastWidget = group;
  return group;
}

void traceNotAvailable(const char* name) {
  ctrace(1, _gtprintf("%s: Tabellenbearbeitung noch nicht verfügbar", name));
}

}  // namespace

// The first widget is ignored; the bar is placed under parent.
Widget qmTbl_Navigation(Widget, Widget parent, ViewRecord** view, short gridIndex) {
  return buildBar(parent, view, gridIndex, kFullBar, "qmTbl_Navigation");
}

Widget qmTbl_Navigation_Remove(Widget, Widget parent, ViewRecord** view, short gridIndex) {
  return buildBar(parent, view, gridIndex, kShortBar, "qmTbl_Navigation_Remove");
}

void cellEnter_CB(Widget, XtPointer, XtPointer) { traceNotAvailable("cellEnter_CB"); }
void cellModify_CB(Widget, XtPointer, XtPointer) { traceNotAvailable("cellModify_CB"); }

// This and the six callbacks below are the operations in kBarButtons, so their signature has to
// stay that of XtCallbackProc.
void qmTbl_nav_append(Widget, XtPointer, XtPointer) { traceNotAvailable("qmTbl_nav_append"); }
void qmTbl_nav_insert(Widget, XtPointer, XtPointer) { traceNotAvailable("qmTbl_nav_insert"); }
void qmTbl_nav_delete(Widget, XtPointer, XtPointer) { traceNotAvailable("qmTbl_nav_delete"); }
void qmTbl_nav_copy(Widget, XtPointer, XtPointer) { traceNotAvailable("qmTbl_nav_copy"); }
void qmTbl_nav_up(Widget, XtPointer, XtPointer) { traceNotAvailable("qmTbl_nav_up"); }
void qmTbl_nav_down(Widget, XtPointer, XtPointer) { traceNotAvailable("qmTbl_nav_down"); }
void qmTbl_nav_help(Widget, XtPointer, XtPointer) { traceNotAvailable("qmTbl_nav_help"); }

void doubleClickCB(Widget, XtPointer, XtPointer) { traceNotAvailable("doubleClickCB"); }
void traverseCellCB(Widget, XtPointer, XtPointer) { traceNotAvailable("traverseCellCB"); }
void resizeCellCB(Widget, XtPointer, XtPointer) {}
