// The tables of the dialogs through which running construction and
// manipulation commands take their values: lengths, angles, radii, counts,
// roof values, the area take-off names, the query switch, scaling, copies,
// height offsets, rotation angle and axis. Angles are typed in degrees and
// kept in radians (the field's divisor).
#include "value_dialogs.h"

#include "command_numbers.h"
#include "display_list.h"
#include "parameter_dialogs.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"

#include <array>

namespace {
namespace value_tables {

using Kind = DialogFieldKind;
using P = DrawingParameters;

// Typed degrees are divided by this: 90 / 57.2958 gives 1.5708 radians.
constexpr float kDegrees = 57.2958f;       // construction angles
// Used by the rotation angle alone; it carries one more digit than kDegrees, so the same typed
// angle can differ slightly in its last places between the two.
constexpr float kManipDegrees = 57.29578f;  // rotation angle

// Describes one element of an array member of the drawing parameters. Member and index are
// template arguments, so the lambda captures nothing and can stand in a constexpr table; the
// address is formed when it is called.
template <auto Array, int Index>
constexpr DialogVariable elementVariable() {
  // The size is that of the single element, not of the whole array, so a field covers only its own
  // value.
  return {[]() -> void* { return &(zeichnung.*Array)[Index]; }, sizeof((zeichnung.*Array)[Index])};
}

// A numeric text field of the construction values.
constexpr DialogField number(const char* label, DialogVariable variable, const char* help,
                             float divisor = 0.0f, short width = 50) {
  // The type is fixed to float, so only float members may be passed. Lengths and radii leave the
  // divisor at 0; the angle tables pass kDegrees.
  return {.page = nullptr, .label = label, .kind = Kind::TextField, .variable = variable,
          .type = kVarFloat, .divisor = divisor, .help = help, .width = width};
}

// The scribble dialog has no confirming button, only cancel and info, so choosing a strength in
// the menu is itself what starts the work.
int scribbleChanged(Widget widget, ViewRecord*, XtPointer) {
  scribble2d(widget);
  return 1;
}

// The type tag is written by hand beside the member; if the member's type changes in
// DrawingParameters, the tag has to follow. The same holds for the other tables.
const DialogField kScribble[] = {
    {.page = nullptr, .label = "Stärke", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Scribble_Factor>(), .type = kVarShort,
     .source = "plot_massstab.grp", .handler = scribbleChanged,
     .help = "Wie stark soll das Bild verwackelt werden?"},
};
// stepWidth and the sectionLength of kSection are separate values, although both help texts ask
// for the length of a section; setting one does not change the other.
const DialogField kStepWidth[] = {
    number("Schrittweite", drawingVariable<&P::stepWidth>(),
           "Geben Sie die Länge eines Abschnittes ein."),
};
const DialogField kAngle2Plane[] = {
    number("Ebenenwinkel", drawingVariable<&P::planeAngle>(),
           "Geben Sie den Winkel zur definierten Ebene ein.", kDegrees),
};
// Both angles are kept in radians: 45 degrees becomes about 0.7854.
const DialogField k2Angles[] = {
    number("Winkel um Z-Achse", drawingVariable<&P::helpLineAzimuth>(),
           "Geben Sie den Winkel um die Z-Achse ein.", kDegrees),
    number("Der Winkel zur XY-Ebene", drawingVariable<&P::helpLineElevation>(),
           "Geben Sie den Winkel zur XY-Ebene ein.", kDegrees),
};
const DialogField kAngle2Line2Point[] = {
    number("Winkel zu Linie", drawingVariable<&P::lineAngleAdd>(),
           "Geben Sie den Winkel zu einer Linie durch einen Punkt ein.", kDegrees),
};
// Carries the same label as kAngle2Line2Point but fills lineAngle instead of lineAngleAdd, so the
// two commands remember their angles independently.
const DialogField kAngle2Line[] = {
    number("Winkel zu Linie", drawingVariable<&P::lineAngle>(),
           "Geben Sie den Winkel zu einer Linie ein.", kDegrees),
};
const DialogField kSection[] = {
    number("Abschnittslänge", drawingVariable<&P::sectionLength>(),
           "Geben Sie die Länge eines Abschnittes ein."),
};
// Both fields belong to one array: element 0 is the radius about the first point, element 1 the
// one about the second.
const DialogField k2Radius[] = {
    number("Der Radius um den ersten Punkt", elementVariable<&P::radius, 0>(),
           "Geben Sie den Radius zum ersten Punkt ein."),
    number("Der Radius um den zweiten Punkt", elementVariable<&P::radius, 1>(),
           "Geben Sie den Radius zum zweiten Punkt ein."),
};
// Offers the same menu file as the numbers of copies, but stores into a short, while manipCopies
// is an int. The tags must not be swapped.
const DialogField kDivisions[] = {
    {.page = nullptr, .label = "Abschnitte", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::divisions>(), .type = kVarShort, .source = "kopien.grp",
     .help = "Geben Sie die Anzahl der Abschnitte ein."},
};
// manipCopies is also the value behind kAmountPage, so a number chosen here is the one the copying
// dialogs work with, and the other way round.
const DialogField kDistanceAndCopies[] = {
    number("Abstand", drawingVariable<&P::manipDistance>(),
           "Geben Sie den Abstand zwischen den Einträgen ein.", 0.0f, 150),
    {.page = nullptr, .label = "Anzahl", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::manipCopies>(), .type = kVarInt, .source = "kopien.grp",
     .help = "Bestimmen Sie die Anzahl der Kopien."},
};
const DialogField kRoofThickness[] = {
    number("Dicke", drawingVariable<&P::roofThickness>(), "Geben Sie die Dicke ein."),
};
const DialogField kRoofAngles[] = {
    number("Neigung an Kante A", drawingVariable<&P::roofAngleA>(),
           "Geben Sie den Winkel der Dachneigung zur Kippachse 1 ein.", kDegrees),
    number("Neigung an Kante B", drawingVariable<&P::roofAngleB>(),
           "Geben Sie den Winkel der Dachneigung zur Kippachse 2 ein.", kDegrees),
};

// A text field that may offer ready values. The list must end with a null pointer, as kFlats does;
// without a list the field takes free text only.
constexpr DialogField areaText(const char* label, DialogVariable variable, const char* help,
                               const char* const* offered = nullptr) {
  return {.page = nullptr, .label = label, .kind = Kind::TextField, .variable = variable,
          .type = kVarText, .help = help, .width = 150, .valueList = offered,
          .flags = kFlagAutoClear};
}
// For switches that are stored as a single byte; a member of another width needs another type tag.
constexpr DialogField areaCheck(const char* label, DialogVariable variable, const char* help) {
  return {.page = nullptr, .label = label, .kind = Kind::Check, .variable = variable,
          .type = kVarBoolByte, .help = help};
}

// The field keeps only a pointer to this list, so it has to live as long as the table. New names
// go before the closing nullptr.
constexpr const char* kFlats[] = {"we1", "we2", "we3", nullptr};

// Flat, floor, room and factor must be filled before the command can start, which
// checkAreaTakeOffNames checks. The comment and the three switches may stay as they are.
const DialogField kAreaTakeOff[] = {
    areaText("Wohnung", drawingVariable<&P::areaFlat>(), "Geben Sie den Namen der Wohnung ein.",
             kFlats),
    {.page = nullptr, .label = "Etage", .kind = Kind::OptionSql,
     .variable = drawingVariable<&P::areaFloor>(), .type = kVarText, .source = "etage",
     .help = "Geben Sie den Etagennamen ein, den die Auswahl erhalten soll.", .sqlColumn = 4},
    {.page = nullptr, .label = "Raum", .kind = Kind::OptionSql,
     .variable = drawingVariable<&P::areaRoom>(), .type = kVarText, .source = "raum",
     .help = "Geben Sie den Raumnamen ein, den die Auswahl erhalten soll.", .sqlColumn = 4},
    {.page = nullptr, .label = "Faktor", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::areaFactor>(), .type = kVarText,
     .source = "aufmass_faktor.grp",
     .help = "Geben Sie den Flächenberechnungsfaktor ein, den die Auswahl erhalten soll."},
    areaText("Kommentar", drawingVariable<&P::areaComment>(), "Zusätzlicher freier Kommentar"),
    areaCheck("Umfeld", drawingVariable<&P::Area_UmfeldAuto>(),
              "Soll die Flächenberechnung durch Zeigen in eine Umgrenzung erfolgen?"),
    areaCheck("Detail", drawingVariable<&P::Area_DetailMode>(),
              "Soll die Flächenberechnung alle Berechnungsdetails oder nur die Gesamtfläche "
              "darstellen?"),
    areaCheck("Netto", drawingVariable<&P::Area_NettoSum>(),
              "Soll die Flächenberechnung die nach Abzug berechneten Nettoflächen oder die "
              "reinen Flächen darstellen?"),
};

// --- Manipulation pages ---------------------------------------------------------------

constexpr char kScaleModeHelp[] =
    "Soll auch gleichzeitig eine Skalierung Ihrer zu bearbeitenden Zeichnungseinträge erfolgen?";
// Shared by both pages that show the axis field, so the wording has to fit turning as well as
// mirroring.
constexpr char kAxisHelp[] =
    "Bestimmen Sie die gewünschte Richtung bzw. die Achse.\n"
    "Die Angabe ist abhängig von der gewählten Funktion.";

// Use_QueryManip is one switch for all manipulation dialogs that include this page; changing it in
// one of them changes it for the others.
const DialogField kQueryPage[] = {
    {.page = "Abfrage", .label = "Abfrage", .kind = Kind::Check,
     .variable = drawingVariable<&P::Use_QueryManip>(), .type = kVarBoolByte,
     .help = "Wollen Sie die Schritte einzeln abfragen oder beschleunigt bearbeiten.\n"
             "Sicherheit oder Schnelligkeit"},
};
// The page name is the same as in kScaleModeField, but the factor fields and the mode field are
// never put into the same table here.
constexpr DialogField scaleFactor(const char* label, DialogVariable variable) {
  return {.page = "Skalieren", .label = label, .kind = Kind::TextField, .variable = variable,
          .type = kVarFloat, .help = "Geben Sie den Skalierungsfaktor für diese Achse ein.",
          .width = 50};
}
// Elements 0, 1 and 2 of manipScale are the factors for X, Y and Z, each settable on its own.
const DialogField kScaleFactorPage[] = {
    scaleFactor("X Faktor", elementVariable<&P::manipScale, 0>()),
    scaleFactor("Y Faktor", elementVariable<&P::manipScale, 1>()),
    scaleFactor("Z Faktor", elementVariable<&P::manipScale, 2>()),
};
// Copied into the two tables below, so it must be defined before them, and a change here reaches
// both scaling by length and placing.
const DialogField kScaleModeField = {
    .page = "Skalieren", .label = "Modus", .kind = Kind::OptionMenu,
    .variable = drawingVariable<&P::manipScaleMode>(), .type = kVarShort,
    .source = "manipscaling.grp", .help = kScaleModeHelp};
// The reference length is the length that a picked distance is to receive, so it is entered as a
// length and not as a factor.
const DialogField kScaleLengthPage[] = {
    kScaleModeField,
    {.page = "Skalieren", .label = "Bezugslänge", .kind = Kind::TextField,
     .variable = drawingVariable<&P::manipScaleLength>(), .type = kVarFloat,
     .help = "Geben Sie die Bezugslänge ein, die Ihre abgegriffene Strecke erhalten soll.",
     .width = 50},
};
const DialogField kScaleModePage[] = {kScaleModeField};
// The mode and the height are two separate values, both kept in the drawing parameters, so the
// height stays stored while another mode is chosen.
const DialogField kHeightPage[] = {
    {.page = "Höhe", .label = "Versatz", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::manipRiseMode>(), .type = kVarShort, .source = "versatz.grp",
     .help = "Wenn Sie eine Kopie erstellen, können Sie zudem wählen, ob diese Kopie auch in der "
             "Höhe verschoben werden soll. (Z-Richtung)\n"
             "Anzuwenden ist dieses beispielsweise bei Treppenstufen, die über eine Gesamthöhe "
             "mit Anzahl der Stufen kopiert werden können."},
    {.page = "Höhe", .label = "Versatzhöhe", .kind = Kind::TextField,
     .variable = drawingVariable<&P::manipRise>(), .type = kVarFloat, .help = "", .width = 50},
};
const DialogField kAmountPage[] = {
    {.page = "Kopien", .label = "Kopien", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::manipCopies>(), .type = kVarInt, .source = "kopien.grp",
     .help = "Geben Sie die Anzahl der Kopien ein."},
};
// The page name is a parameter because the same field appears on two pages: beside the angle on
// "Winkel" and alone on "Achse". Both write manipAxis.
constexpr DialogField axisField(const char* page) {
  return {.page = page, .label = "Achse", .kind = Kind::OptionMenu,
          .variable = drawingVariable<&P::manipAxis>(), .type = kVarShort, .source = "achse.grp",
          .help = kAxisHelp};
}
// The angle comes from a menu but still passes through the divisor: an entry of 90 is kept as
// about 1.5708. The axis belongs to the same page because a rotation needs both.
const DialogField kAnglePage[] = {
    {.page = "Winkel", .label = "Winkel", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::manipAngle>(), .type = kVarFloat, .divisor = kManipDegrees,
     .source = "winkel.grp",
     .help = "Bestimmen Sie den Winkel, den Sie für Ihre Funktion verwenden wollen."},
    axisField("Winkel"),
};
const DialogField kAxisPage[] = {axisField("Achse")};

// Makes a table that is only a building block: title and buttons are left empty, since the
// notebook it is added to gets them from pages(). The table refers to the fields without owning
// them, so they must be static.
constexpr DialogTable page(const char* tag, std::span<const DialogField> fields) {
  return {tag, "", true, 0, fields};
}
const DialogTable kQueryTable = page("_ManipQuery", kQueryPage);
const DialogTable kScaleFactorTable = page("_ManipScaleProzent", kScaleFactorPage);
const DialogTable kScaleLengthTable = page("_ManipScaleLength", kScaleLengthPage);
const DialogTable kScaleModeTable = page("_ManipScaleMode", kScaleModePage);
const DialogTable kHeightTable = page("_ManipHoehe", kHeightPage);
const DialogTable kAmountTable = page("_ManipAmount", kAmountPage);
const DialogTable kAngleTable = page("_ManipDrehwinkel", kAnglePage);
const DialogTable kAxisTable = page("_ManipAxis", kAxisPage);

// This and scaleLengthPage have the signature of the _Manip functions, so they can be listed in
// PAGES_DIALOG. They remain local because only one dialog each uses them.
void scaleFactorPage(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, kScaleFactorTable);
}
void scaleLengthPage(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, kScaleLengthTable);
}

// A dialog of one group and its fields.
Widget single(ViewRecord** view, Widget parent, const char* tag, const char* title,
              std::uint32_t buttons, std::span<const DialogField> fields) {
  // The table lives only for this call, while the fields it refers to are static. The caller
  // supplies the view pointer, which must be its own static, one per dialog.
  const DialogTable table{tag, title, false, buttons, fields};
  return qmCAD_ParameterDialog(view, parent, table);
}

// A notebook dialog ("Info" only) of shared pages.
Widget pages(ViewRecord** view, Widget parent, const char* tag, const char* title,
             std::span<const SharedPages> shared) {
  // The field list is empty on purpose: the content comes from the shared page functions, which
  // add their own tables to the notebook.
  const DialogTable table{tag, title, true, kButtonInfo, {}};
  return qmCAD_ParameterDialog(view, parent, table, shared);
}

// Returns 1 whether or not a name is missing. An incomplete entry shows itself through the message
// and through the command mode staying unchanged.
int areaTakeOffApplied(Widget, ViewRecord*, XtPointer) {
  checkAreaTakeOffNames();
  return 1;
}

}  // namespace value_tables
}  // namespace

// --- Construction values ----------------------------------------------------------------

#define VALUE_DIALOG(name, title, buttons, fields)                     \
  Widget name(Widget parent) {                                         \
    static ViewRecord* view = nullptr;                                 \
    return value_tables::single(&view, parent, #name, title, buttons, fields);       \
  }

// Each expansion is a function with its own static view, so the dialogs keep separate state. The
// function's name also becomes the dialog's tag, so renaming the function renames the tag.
VALUE_DIALOG(dialog_scribble2d_Create, "Verwackeln", kButtonCancel | kButtonInfo, value_tables::kScribble)
VALUE_DIALOG(dialog_StepWidth_Create, "Schrittweite", kButtonInfo, value_tables::kStepWidth)
VALUE_DIALOG(dialog_Angle2Plane_Create, "Winkel", kButtonInfo, value_tables::kAngle2Plane)
VALUE_DIALOG(dialog_2Angles_Create, "Ebenenwinkel", kButtonInfo, value_tables::k2Angles)
VALUE_DIALOG(dialog_Angle2Line2Point_Create, "Winkel", kButtonInfo, value_tables::kAngle2Line2Point)
VALUE_DIALOG(dialog_Angle2Line_Create, "Winkel", kButtonInfo, value_tables::kAngle2Line)
VALUE_DIALOG(dialog_Abschnitt_Create, "Abschnitte", kButtonInfo, value_tables::kSection)
VALUE_DIALOG(dialog_2Radius_Create, "Radien", kButtonInfo, value_tables::k2Radius)
VALUE_DIALOG(dialog_Teilungen_Create, "Abschnitte", kButtonInfo, value_tables::kDivisions)
VALUE_DIALOG(dialog_AbstandUndKopien_Create, "Abstand und Kopien", kButtonInfo, value_tables::kDistanceAndCopies)
VALUE_DIALOG(dialog_DachThickness_Create, "Dicke", kButtonInfo, value_tables::kRoofThickness)
VALUE_DIALOG(dialog_Angles4Roof_Create, "Dachneigung", kButtonInfo, value_tables::kRoofAngles)

#undef VALUE_DIALOG

bool checkAreaTakeOffNames() {
  struct Name {
    const char* value;
    const char* missing;
  };
  // The entries point straight into the drawing parameters, so the check sees the values of the
  // moment. Their order decides which gap is reported first: floor, flat, room, factor.
  const Name names[] = {
      {zeichnung.areaFloor, "Sie haben keine Etage bestimmt."},
      {zeichnung.areaFlat, "Sie haben keine Wohnung eingegeben."},
      {zeichnung.areaRoom, "Sie haben keinen Raum bestimmt."},
      {zeichnung.areaFactor, "Sie haben keinen Flächenberechnungsfaktor bestimmt."},
  };
  for (const Name& name : names) {
    // Stops at the first empty name, so the user gets one message per attempt. With flat and room
    // both empty, only the flat is reported.
    if (name.value[0] == '\0') {
      qm_InfoWait(4, "", name.missing);
      return false;
    }
  }
  // Set only when all four names are present; after a missing one the previous command mode stays
  // in force.
  global_KommandoModus = cmd::Attrib_Room;
  return true;
}

Widget dialog_setaufmass_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  static constexpr char kTag[] = "dialog_setaufmass_Create";
  // Without a parent the dialog hangs on the top-level widget; if that does not exist either, no
  // dialog is made and the result is null.
  if (parent == nullptr) parent = qmWidget_TopLevel;
  // The view is allocated here, ahead of single(), because the button routines have to be entered
  // into it before the dialog is built.
  if (parent == nullptr || !qm_AllocCBMemory(&view, nullptr, kTag)) return nullptr;
  // A view that has a shell was already built with its buttons, so they are entered only while
  // there is none.
  if (view->shell == nullptr) {
    // Buttons 0 and 1, OK and apply, share one routine. They differ in their tooltips, which
    // promise closing the dialog for the first only.
    view->buttons[0].routine = value_tables::areaTakeOffApplied;
    view->buttons[0].tooltip = "Bestätigen Sie Ihre Auswahl und schließen Sie diesen Dialog.";
    view->buttons[1].routine = value_tables::areaTakeOffApplied;
    view->buttons[1].tooltip = "Weisen Sie Ihre Auswahl jetzt zu.";
  }
  return value_tables::single(&view, parent, kTag, "Flächenberechnung",
                              kButtonOk | kButtonApply | kButtonCancel | kButtonInfo,
                              value_tables::kAreaTakeOff);
}

// --- Manipulation ---------------------------------------------------------------------

void _ManipQuery(Widget notebook, ViewRecord* view) {
  // This and the following functions each add one table to an existing notebook. They have
  // external linkage, unlike the two scaling pages above, so other dialogs can include them too.
  qmCAD_AddDialogPages(notebook, view, value_tables::kQueryTable);
}
void _ManipScaleMode(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, value_tables::kScaleModeTable);
}
void _ManipHoehe(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, value_tables::kHeightTable);
}
void _ManipAmount(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, value_tables::kAmountTable);
}
void _ManipDrehwinkel(Widget notebook, ViewRecord* view) {
  // Brings the axis along with the angle, so a dialog that lists this page does not need
  // _ManipAxis as well.
  qmCAD_AddDialogPages(notebook, view, value_tables::kAngleTable);
}
void _ManipAxis(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, value_tables::kAxisTable);
}

// The variable arguments are page functions, passed on in the order listed. The array takes its
// length from the list, four for dialog_ManipCopyPlace_Create, so adding a page means only adding
// its name. It is static because pages() receives a span, not a copy.
#define PAGES_DIALOG(name, title, ...)                                       \
  Widget name(Widget parent) {                                               \
    static ViewRecord* view = nullptr;                                       \
    static constexpr std::array<SharedPages, std::size({__VA_ARGS__})> kPages{__VA_ARGS__}; \
    return value_tables::pages(&view, parent, #name, title, kPages);                       \
  }

// The dialogs differ only in title and in their choice of pages, and the pages write to shared
// values. Three copies set in dialog_ManipCopyMove_Create are therefore also the number in
// dialog_ManipCopyTurn_Create.
PAGES_DIALOG(dialog_manippara_Create, "Abfrage", _ManipQuery)
PAGES_DIALOG(dialog_ManipScaleProzent_Create, "Skalieren", value_tables::scaleFactorPage, _ManipQuery)
PAGES_DIALOG(dialog_ManipScale_Create, "Skalieren", value_tables::scaleLengthPage, _ManipQuery)
PAGES_DIALOG(dialog_ManipPlace_Create, "Platzieren", _ManipScaleMode, _ManipQuery)
PAGES_DIALOG(dialog_ManipZDiff_Create, "Höhe", _ManipHoehe)
PAGES_DIALOG(dialog_ManipCopyPlace_Create, "Platzieren", _ManipScaleMode, _ManipAmount,
             _ManipHoehe, _ManipQuery)
PAGES_DIALOG(dialog_ManipCopyMove_Create, "Kopieren", _ManipAmount, _ManipHoehe, _ManipQuery)
PAGES_DIALOG(dialog_ManipKopien_Create, "Kopieren", _ManipAmount)
PAGES_DIALOG(dialog_ManipCopyTurn_Create, "Drehen", _ManipDrehwinkel, _ManipAmount, _ManipHoehe,
             _ManipQuery)
PAGES_DIALOG(dialog_ManipTurn_Create, "Drehen", _ManipDrehwinkel, _ManipQuery)
PAGES_DIALOG(dialog_XYZ_Create, "Drehen", _ManipDrehwinkel)
PAGES_DIALOG(dialog_ManipCopySym_Create, "Symmetrie", _ManipAxis, _ManipQuery)
PAGES_DIALOG(dialog_Axis_Create, "Achse", _ManipAxis)

#undef PAGES_DIALOG
