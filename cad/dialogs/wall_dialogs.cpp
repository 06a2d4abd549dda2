// The tables of the wall dialogs: "Wand" (line and hatch pages, thicknesses,
// heights, run line, remnant length), "Wandparameter" (remnant length) and
// "Öffnungsparameter", whose every change makes the running opening
// placement prepare its opening anew.
#include "value_dialogs.h"

#include "parameter_dialogs.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_tabbook.h"

#include <array>

namespace {
namespace wall_tables {

using Kind = DialogFieldKind;
using P = DrawingParameters;

// Shared by the remnant rows of the wall dialog and the wall join dialog, which set the same
// variable.
constexpr char kRemnantHelp[] =
    "Ab welcher Länge soll ein Reststück einer verschnittenen Wand bestehen bleiben?";

// Shortens the common row: an option menu storing a float. Rows of another type are therefore
// written out in full, such as the run line (text) and the opening offset (unsigned byte). Without
// a handler a choice is only stored.
constexpr DialogField menu(const char* page, const char* label, DialogVariable variable,
                           const char* source, const char* help, ViewRoutine handler = nullptr) {
  return {.page = page, .label = label, .kind = Kind::OptionMenu, .variable = variable,
          .type = kVarFloat, .source = source, .handler = handler, .help = help};
}

// Leaves only a mark and does no work on the opening itself, so several changes in a row simply
// set the same -1 again.
int openingChanged(Widget, ViewRecord*, XtPointer) {
  talvosys.openingReload = -1;
  return 1;
}

// The label Wand appears on all three pages and means thickness, height or run line there; the
// page name tells them apart. Rows of one page must stay adjacent, or the builder opens a second
// tab of the same name.
const DialogField kWall[] = {
    menu("Dicken", "Wand", drawingVariable<&P::Wall_Width>(), "mauer_dicke.grp",
         "Bestimmen Sie die Wanddicke in Zentimetern."),
    menu("Dicken", "Luftschicht", drawingVariable<&P::Wall_Between>(), "luftschicht_dicke.grp",
         "Bestimmen Sie die Luftschichtstärke in Zentimeter."),
    menu("Dicken", "Verblender", drawingVariable<&P::Wall_2Width>(), "verblender_dicke.grp",
         "Bestimmen Sie die Verblendungsstärke in Zentimeter."),
    menu("Höhen", "Wand", drawingVariable<&P::Wall_Height>(), "mauer_hoehe.grp",
         "Bestimmen Sie die Wandhöhe in Zentimeter."),
    menu("Höhen", "Verblender", drawingVariable<&P::Wall_2Height>(), "verblender_hoehe.grp",
         "Bestimmen Sie die Verblendungshöhe in Zentimeter."),
    // Two letters fill the run line's field whole.
    {.page = "Ausrichtung", .label = "Wand", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Wall_Alignment>(), .type = kVarText,
     .source = "mauer_ausrichtung.grp",
     .help = "Bestimmen Sie die Lauflinie der zu zeichnenden Wand.", .fixedText = true},
    menu("Ausrichtung", "Restlänge", drawingVariable<&P::Wall_RestLimit>(),
         "mauer_restlaenge.grp", kRemnantHelp),
};

// Writes the same Wall_RestLimit as the Restlänge row above, so the two dialogs share one setting.
const DialogField kWallJoin[] = {
    menu("Verschnitt", "Reststücklänge", drawingVariable<&P::Wall_RestLimit>(),
         "mauer_restlaenge.grp", kRemnantHelp),
};

// Every row names openingChanged; a row added without it would change the size but not set the
// reload mark.
const DialogField kOpening[] = {
    menu("Brüstung", "Brüstung", drawingVariable<&P::Wall_WindowVerticalOffset>(),
         "maueroeffnung_bruestungshoehe.grp",
         "Bestimmen Sie die Brüstungshöhe der einzusetzenden Öffnung in Zentimeter.",
         openingChanged),
    menu("Format", "Breite", drawingVariable<&P::Wall_WindowWidth>(),
         "maueroeffnung_groessen.grp",
         "Bestimmen Sie die Breite der einzusetzenden Öffnung in Zentimeter.", openingChanged),
    menu("Format", "Höhe", drawingVariable<&P::Wall_WindowHeight>(), "maueroeffnung_groessen.grp",
         "Bestimmen Sie die Höhe der einzusetzenden Öffnung in Zentimeter.", openingChanged),
    {.page = "Anschlag", .label = "Offset", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Wall_WindowOffset>(), .type = kVarUnsignedByte,
     .source = "maueroeffnung_offset.grp", .handler = openingChanged,
     .help = "Mit welchem Abstand zum Aufsetzpunkt soll die Öffnung horizontal verschoben "
             "werden?"},
};

const DialogTable kWallPages{"dialog_mauerpara_Create", "", true, 0, kWall};

// Wraps the table in a function because the page list takes functions, not tables.
void wallPages(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, kWallPages);
}

}  // namespace wall_tables
}  // namespace

Widget dialog_mauerpara_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  // The order here is the order of the tabs: Stift, Farbe, Misc, Schraffur, Dicken, Höhen,
  // Ausrichtung. The builder adds a table's own fields before the listed pages, so putting kWall
  // into the table itself would move the wall tabs to the front.
  static constexpr std::array<SharedPages, 3> kPages{_LinienStandardParameter, _HatchParameter,
                                                     wall_tables::wallPages};
  static const DialogTable table{"dialog_mauerpara_Create", "Wand", true, kButtonInfo, {}};
  return qmCAD_ParameterDialog(&view, parent, table, kPages);
}

// One tab with a single menu, kept in a view separate from the wall dialog's, so both windows can
// exist at once.
Widget dialog_mauerconnectpara_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  static const DialogTable table{"dialog_mauerconnectpara_Create", "Wandparameter", true,
                                 kButtonInfo, wall_tables::kWallJoin};
  return qmCAD_ParameterDialog(&view, parent, table);
}

Widget dialog_maueropeningpara_Create(Widget parent, int pageFlag) {
  static ViewRecord* view = nullptr;
  // Gives three tabs in row order: Brüstung, Format, Anschlag.
  static const DialogTable table{"dialog_maueropeningpara_Create", "Öffnungsparameter", true,
                                 kButtonInfo, wall_tables::kOpening};
  Widget shell = qmCAD_ParameterDialog(&view, parent, table);
  // Page 1 ("Brüstung") or 2 ("Format"); the notebook keeps its page.
  (void)pageFlag;
  qmVw_RaiseNoteBookTab();
  return shell;
}
