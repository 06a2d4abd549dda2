// The tables of the dimension, pointer, radius, circle and text dialogs and
// of the three assignment-range dialogs "Auswahl". Placement fields carry
// a bit mask: each stores only its bits of the placement word.
#include "value_dialogs.h"

#include "parameter_dialogs.h"
#include "qm_parameters.h"

#include <array>

namespace {
namespace dimension_text_tables {

using Kind = DialogFieldKind;
using P = DrawingParameters;
using T = TextParameters;

constexpr char kColours[] = "AVAILABLE_QUILMER_COLORS";
constexpr char kFonts[] = "AVAILABLE_QUILMER_FONTS";
constexpr char kPenFile[] = "plotstift_dicke.grp";
constexpr char kSizeFile[] = "font_groesse.grp";
// The factor works on hand-typed sizes: 3.5 becomes 3.5 * 0.001 = 0.0035, so the bound float holds
// metres. The size rows for dimensions, angle dimensions and texts carry it. Rows that leave
// freeFactor out, such as the line spacing or the reference scale, do not ask for this conversion.
constexpr float kMillimetres = 0.001f;  // a free size is typed in millimetres
constexpr char kLayerHelp[] =
    "Bestimmen Sie die Folie, auf die die neue Bemaßung gezeichnet werden soll.";
constexpr char kHorizontalHelp[] = "An welchem Punkt soll der Text horizontal aufgesetzt sein?";
constexpr char kVerticalHelp[] = "An welchem Punkt soll der Text vertikal aufgesetzt sein?";
constexpr char kAlignmentHelp[] = "Wie soll der Text horizontal ausgerichtet sein?";
constexpr char kBackgroundFormHelp[] =
    "Bestimmen Sie, ob ein ausgerichtetes Rechteck in einer eigenen Farbe hinter den Text "
    "gesetzt wird.";
constexpr char kDimLinePenHelp[] =
    "Bestimmen Sie, in welcher Stiftdicke die Bemaßungsbasislinie gezeichnet wird.";
constexpr char kDimLineColourHelp[] = "Bestimmen Sie die Farbe der Bemaßungsbasislinie.";

// Builds the plain option-menu row without a handler, so that a changed choice is stored and
// nothing further is called from the row. The type must fit the member behind variable, because
// the binding is an untyped address: kVarFloat on a short member would write past it. Rows that
// need a handler, a free factor or a divisor are written out in full instead.
constexpr DialogField menu(const char* page, const char* label, DialogVariable variable,
                           short type, const char* source, const char* help) {
  // Designated initialisers have to follow the declaration order of DialogField, otherwise the
  // code does not compile. Members left out here take their defaults.
  return {.page = page, .label = label, .kind = Kind::OptionMenu, .variable = variable,
          .type = type, .source = source, .help = help};
}
// Colours are bound as text, since the parameter holds a colour name. The type that ignores case
// lets a stored name match its table entry even if the two differ in upper and lower case.
constexpr DialogField colour(const char* page, const char* label, DialogVariable variable,
                             const char* help) {
  return {.page = page, .label = label, .kind = Kind::OptionTable, .variable = variable,
          .type = kVarTextIgnoreCase, .source = kColours, .help = help};
}
// Several rows can share one word because their masks do not overlap: 3, 12 and 48 are the bit
// pairs 000011, 001100 and 110000. If the word is 38 (32 + 4 + 2) and the vertical field changes
// its part to 8, clearing mask 12 leaves 34 and adding 8 gives 42, with the parts 32 and 2
// untouched. A new row whose mask overlapped one of these would overwrite its neighbour's choice.
constexpr DialogField masked(const char* page, const char* label, DialogVariable variable,
                             int mask, const char* source, const char* help) {
  return {.page = page, .label = label, .kind = Kind::OptionMenu, .variable = variable,
          .type = kVarShort, .mask = mask, .source = source, .help = help};
}
// The row is bound to the layer of the drawing parameters, whichever table asks for it. The
// dimension dialog and the text dialog thus edit one common value, and a layer chosen in one is
// also the layer of the other. The byte type limits the layer number to 0 to 255. Unlike the other
// menu rows of those two pages it names a handler, which refreshes the drawing after a change.
constexpr DialogField layer(const char* page) {
  return {.page = page, .label = "Folie", .kind = Kind::OptionMenu,
          .variable = drawingVariable<&P::Layer>(), .type = kVarUnsignedByte,
          .identifier = kLayerMenuGroup, .source = "AVAILABLE_QUILMER_LAYER",
          .handler = _ParaRefreshDrawing, .help = kLayerHelp};
}
// The bound member must be one byte wide, as kVarBoolByte says. Without a handler the switch just
// stores its state; "Nur Hilfslinien" passes one because its change has to be followed by a
// refresh.
constexpr DialogField check(const char* page, const char* label, DialogVariable variable,
                            const char* help, ViewRoutine handler = nullptr) {
  return {.page = page, .label = label, .kind = Kind::Check, .variable = variable,
          .type = kVarBoolByte, .handler = handler, .help = help};
}

// --- Dimensions ---------------------------------------------------------------------

const DialogField kDimensions[] = {
    {.page = "Format", .label = "Größe", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Dimension_Size>(), .type = kVarFloat,
     .freeFactor = kMillimetres, .source = kSizeFile,
     .help = "Bestimmen Sie die Größe der Bemaßung in Millimeter für den aktuellen Maßstab."},
    menu("Format", "Font", drawingVariable<&P::Dimension_Font>(), kVarText, kFonts,
         "Bestimmen Sie den Font der Bemaßung."),
    colour("Format", "Randfarbe", drawingVariable<&P::Dimension_OutlineColor>(),
           "Bestimmen Sie die Randfarbe des Maßtextes."),
    colour("Format", "Füllfarbe", drawingVariable<&P::Dimension_FillColor>(),
           "Bestimmen Sie die Füllfarbe des Maßtextes."),
    masked("Ausrichtung", "Horizontal", drawingVariable<&P::dimensionPlacement>(), 3,
           "font_aufsetzpunkt_hor.grp", kHorizontalHelp),
    masked("Ausrichtung", "Vertikal", drawingVariable<&P::dimensionPlacement>(), 12,
           "font_aufsetzpunkt_ver.grp", kVerticalHelp),
    masked("Ausrichtung", "Ausrichtung", drawingVariable<&P::dimensionPlacement>(), 48,
           "font_alignment.grp", kAlignmentHelp),
    colour("Hintergrund", "Farbe", drawingVariable<&P::Dimension_AreaColor>(),
           "Bestimmen Sie die Hintergrundfarbe des Maßtexts."),
    menu("Hintergrund", "Form", textVariable<&T::backgroundForm>(), kVarShort,
         "font_hintergrund_alignment.grp", kBackgroundFormHelp),
    menu("Maßlinie", "Stiftdicke", drawingVariable<&P::Dimension_Pen>(), kVarUnsignedByte,
         kPenFile, kDimLinePenHelp),
    colour("Maßlinie", "Farbe", drawingVariable<&P::Dimension_Line_OutlineColor>(),
           kDimLineColourHelp),
    layer("Misc"),
    menu("Misc", "Maßstab", drawingVariable<&P::Dimension_ReferenceScale>(), kVarFloat,
         "plot_massstab.grp",
         "Bestimmen Sie den Maßstab, auf den sich die Dimensionsgröße beziehen soll.\n"
         "Sie erzeugen durch diese Einstellung einen festen Bezug des Textes zum Maßstab.\n"
         "mm/Maßstab"),
    menu("Misc", "Maßketten", drawingVariable<&P::Use_Masskettendarstellung>(), kVarShort,
         "plot_masskettendarstellung.grp", "Maßketten in Millimeter oder Meter"),
    menu("Misc", "Automatisches Addieren", drawingVariable<&P::Dimension_AutoAdd>(), kVarShort,
         "autodim_addieren.grp",
         "Soll die Bemaßung bei kleinsten Maßen zu einer Summe zusammengefasst werden?"),
    menu("Misc", "Automatisches Aktualisieren", drawingVariable<&P::Dimension_AutoRefresh>(),
         kVarShort, "autodim_update.grp",
         "Soll die Bemaßung bei einer Größenänderung der Zeichnung angepasst werden?"),
};
// The two dimension texts, in the frame "Maßtexte" below the notebook.
const DialogField kDimensionTexts[] = {
    {.page = nullptr, .label = "Oben", .kind = Kind::TextField,
     .variable = drawingVariable<&P::dimensionTextAbove>(), .type = kVarText,
     .help = "Geben Sie hier Ihre Bemaßung über der Maßlinie ein.", .width = 200,
     .flags = kFlagAutoClear},
    {.page = nullptr, .label = "Unten", .kind = Kind::TextField,
     .variable = drawingVariable<&P::dimensionTextBelow>(), .type = kVarText,
     .help = "Geben Sie hier Ihre Bemaßung unter der Maßlinie ein.", .width = 200,
     .flags = kFlagAutoClear},
};

// These rows edit the same size, font, colour and pen members as the table of the linear
// dimensions, so a value set for angles also applies there and the other way round. Radius and
// overhang are the two members that belong to this table alone. The size row refreshes the drawing
// here, whereas its counterpart among the linear dimensions has no handler.
const DialogField kAngleDimensions[] = {
    {.page = "Font", .label = "Größe", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Dimension_Size>(), .type = kVarFloat,
     .freeFactor = kMillimetres, .source = kSizeFile, .handler = _ParaRefreshDrawing,
     .help = "Bestimmen Sie die Größe des Textes in mm/Maßstab."},
    menu("Font", "Font", drawingVariable<&P::Dimension_Font>(), kVarText, kFonts,
         "Bestimmen Sie den Font des Textes."),
    colour("Font", "Randfarbe", drawingVariable<&P::Dimension_OutlineColor>(),
           "Bestimmen Sie die Randfarbe des Textes."),
    colour("Font", "Füllfarbe", drawingVariable<&P::Dimension_FillColor>(),
           "Bestimmen Sie die Füllfarbe des Textes."),
    colour("Font", "Hintergrundfarbe", drawingVariable<&P::Dimension_AreaColor>(),
           "Bestimmen Sie die Hintergrundfarbe des Maßtexts."),
    menu("Maßlinien", "Stiftdicke", drawingVariable<&P::Dimension_Pen>(), kVarUnsignedByte,
         kPenFile, kDimLinePenHelp),
    colour("Maßlinien", "Farbe", drawingVariable<&P::Dimension_Line_OutlineColor>(),
           kDimLineColourHelp),
    menu("Maßlinien", "Radius", drawingVariable<&P::Dimension_AngleSize>(), kVarFloat,
         "winkel_groesse.grp", "Bestimmen Sie den Radius des Winkelmaßes."),
    menu("Maßlinien", "Überhang", drawingVariable<&P::Dimension_AngleOverlap>(), kVarFloat,
         "overlap_groesse.grp", "Bestimmen Sie den Überhang der Maßlinie."),
};

// Serves as the single page of dialog_massWhich_Create, which adds it through a page function and
// not as its own field list.
const DialogField kWhichText[] = {
    menu("Bemaßung", "Maßtext", drawingVariable<&P::DimsWhich>(), kVarShort,
         "whichDimension.grp",
         "Wünschen Sie die Bemaßung über der Maßlinie oder die Bemaßung unter der Maßlinie zu "
         "bearbeiten?"),
};

// The three range tables below share this help text and differ in the bound member and the choice
// list. Dimensions, texts and general parameters each remember their own range, so a choice made
// in one "Auswahl" dialog leaves the other two as they were. Their page is null because these
// dialogs have no notebook.
constexpr char kRangeHelp[] = "Wollen Sie alle Bereiche oder nur einzelne Bereiche zuweisen?";
const DialogField kDimensionRange[] = {
    menu(nullptr, "Bereich", drawingVariable<&P::dimensionChangeMode>(), kVarShort,
         "dims_parameter.grp", kRangeHelp)};
const DialogField kTextRange[] = {
    menu(nullptr, "Bereich", drawingVariable<&P::textChangeMode>(), kVarShort,
         "text_parameter.grp", kRangeHelp)};
const DialogField kParameterRange[] = {
    menu(nullptr, "Bereich", drawingVariable<&P::parameterChangeMode>(), kVarShort,
         "parameter.grp", kRangeHelp)};

// --- Pointer, radius, circles -----------------------------------------------------------

// Division and segment snapping exclude each other.
int divisionsChanged(Widget widget, ViewRecord* view, XtPointer data) {
  // The new division count is already in the parameters when the handler runs. Choosing 4 while a
  // segment length of 0.5 is set leaves 4 and 0. Choosing 0 does not touch the length, so
  // switching divisions off cannot switch segment snapping off as well, and both may be 0
  // together.
  if (zeichnung.CURSOR_CATCH_PARTS != 0) zeichnung.CURSOR_CATCH_SEGMENT_LENGTH = 0;
  // Called last, so that the refresh sees the pair of values in its final state. Its result is
  // passed on as the result of the handler.
  return _ParaRefreshDrawing(widget, view, data);
}
int segmentChanged(Widget widget, ViewRecord* view, XtPointer data) {
  // Mirror image of divisionsChanged: a length other than 0 clears the division count, a length of
  // 0 leaves it. Without the test, setting the length to 0 would also discard a division the user
  // still wants.
  if (zeichnung.CURSOR_CATCH_SEGMENT_LENGTH != 0) zeichnung.CURSOR_CATCH_PARTS = 0;
  return _ParaRefreshDrawing(widget, view, data);
}

// The angle row has a divisor of 57.29578, the number of degrees in one radian. Its list and
// display work in degrees while Ortho_Angle holds radians: 45 / 57.29578 is about 0.7854. The
// orthogonal grid uses the same choice file as the segment length but is bound to orthoLength and
// has no handler, so it takes no part in the exclusion between divisions and segments.
const DialogField kPointer[] = {
    menu("Fangen", "Radius", drawingVariable<&P::Cursor_Focus>(), kVarFloat, "cursor_size.grp",
         "Stellen Sie den Fangradius ein."),
    {.page = "Fangen", .label = "Vorschau Zeiger", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Cursor_ShowMode>(), .type = kVarShort,
     .source = "cursor_catch.grp",
     .help = "Ermöglicht eine Vorschau auf den nächsten zu fangenden Punkt.\n"
             "Der Zeiger fängt in einer Vorschau Raster-, Knoten-, Eck- oder Linienpunkte.\n"
             "Dadurch können Sie sich besser orientieren, da Sie sehen können, welcher Punkt "
             "gefangen werden kann.",
     .mnemonic = 'R', .accelerator = "Shift Ctrl<Key>r", .acceleratorText = "Shift-Strg-r"},
    check("Fangen", "Nur Hilfslinien", drawingVariable<&P::helpLinesOnly>(),
          "Bestimmen Sie, ob nur Hilfslinien gefangen werden sollen.", _ParaRefreshDrawing),
    check("Fangen", "Swap Maustaste", drawingVariable<&P::LeftButtonCatchModellLines>(),
          "Dieses Programm vertauscht die Funktionen der linken und mittleren Maustasten.\n"
          "Sie können wählen, ob die linke Maustaste in den Planansichten Rasterpunkte fangen "
          "soll und die mittlere Maustaste Modellkanten fangen soll oder umgekehrt."),
    check("Fangen", "Priorität Zeichnung", drawingVariable<&P::Prefere2D>(),
          "Im dreidimensionalen Raum sind für eine Ebene immer 3 Eingabepunkte notwendig.\n"
          "Viele dieser Ebenenlagepunkte sind aber im zweidimensionalen Raum überflüssig.\n"
          "Bestimmen Sie, ob Sie auf die Eingabe der Lagepunkte in den Planansichten verzichten "
          "möchten."),
    {.page = "Segmente", .label = "Teilung", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::CURSOR_CATCH_PARTS>(), .type = kVarShort,
     .source = "cursor_parts.grp", .handler = divisionsChanged,
     .help = "Wie viele Fangpunkte in gleichem Abstand wünschen Sie auf einer Strecke?"},
    {.page = "Segmente", .label = "Strecke", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::CURSOR_CATCH_SEGMENT_LENGTH>(), .type = kVarFloat,
     .source = "cursor_seglen.grp", .handler = segmentChanged,
     .help = "Bestimmen Sie den Abstand einzelner Fangpunkte auf einer Strecke."},
    {.page = "Orthogonal", .label = "Winkel", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Ortho_Angle>(), .type = kVarFloat, .divisor = 57.29578f,
     .source = "ortho_winkel.grp",
     .help = "Stellen Sie den Winkel ein, in dessen Schritten Sie zeichnen wollen."},
    menu("Orthogonal", "Raster", drawingVariable<&P::orthoLength>(), kVarFloat,
         "cursor_seglen.grp",
         "Wenn Sie den orthogonalen Modus benutzen, können Sie die Strecke in Schrittweiten "
         "festlegen.\n"
         "Dieses funktioniert wie ein Raster."),
};

// A single text field converted to a float. Its page is null because the dialog is raised without
// a notebook.
const DialogField kRadius[] = {
    {.page = nullptr, .label = "Radius", .kind = Kind::TextField,
     .variable = drawingVariable<&P::filletRadius>(), .type = kVarFloat,
     .help = "Geben Sie den Radius ein.", .width = 50},
};

// The segment count is a short and is bound without a handler, so circles already on the screen
// are not redrawn by this row. The table has no dialog of its own; dialog_kreispara_Create appends
// it to the pages for the line parameters.
const DialogField kCircle[] = {
    menu("Format", "Kreisauflösung", drawingVariable<&P::Circle_Steps>(), kVarShort,
         "kreis_aufloesung.grp",
         "Mit wie vielen Segmenten soll ein Kreis dargestellt werden?\n"
         "Dieser Wert beeinflusst nur die Darstellung und die Visualisierung, nicht aber die "
         "interne mathematische Genauigkeit der Kreisberechnung."),
    check("Zuweisen", "Abfragen", drawingVariable<&P::Circle_2AreaQuery>(),
          "Wollen Sie die Schritte einzeln abfragen oder beschleunigt bearbeiten.\n"
          "Sicherheit oder Schnelligkeit"),
};

// --- Texts ------------------------------------------------------------------------------

constexpr DialogChoice kAlignmentDirections[] = {
    {"Horizontal", TextAlignmentHorizontal,
     "Dieses Programm richtet die Texte waagrecht auf eine gemeinsame vertikale Linie aus."},
    {"Vertikal", TextAlignmentVertical,
     "Dieses Programm richtet die Texte vertikal auf eine gemeinsame waagrechte Linie aus."},
};

// The radio box takes its choices from an array in the program instead of a .grp source, since the
// two values are enumerators the code itself depends on. They are stored as an int, so
// alignmentDirection must have that width.
const DialogField kTextAlignment[] = {
    {.page = nullptr, .label = "Ausrichtung", .kind = Kind::RadioBox,
     .variable = textVariable<&T::alignmentDirection>(), .type = kVarInt,
     .help = "Bestimmen Sie die gewünschte Ausrichtung des gemeinsamen Textes.",
     .choices = kAlignmentDirections},
    check(nullptr, "Ausrichten", textVariable<&T::straighten>(),
          "Sollen auch schräge Texte gerade ausgerichtet werden?"),
};

// The placement rows use the same masks and choice files as the dimensions but a different word,
// so placing texts does not move dimension texts. The background form is the exception: both
// dialogs bind it to the same text parameter, and changing it here changes it for dimensions too.
// Of the format rows the font alone refreshes the drawing.
const DialogField kText[] = {
    {.page = "Format", .label = "Größe", .kind = Kind::OptionMenu,
     .variable = textVariable<&T::Text_Size>(), .type = kVarFloat, .freeFactor = kMillimetres,
     .source = kSizeFile, .help = "Bestimmen Sie die Größe des Textes in mm/Maßstab."},
    menu("Format", "Zeilenabstand", textVariable<&T::Text_LineDistance>(), kVarFloat,
         "text_linedistance.grp", "Bestimmen Sie den Zeilenabstand des Textes."),
    {.page = "Format", .label = "Font", .kind = Kind::OptionMenu,
     .variable = textVariable<&T::Text_Font>(), .type = kVarText, .source = kFonts,
     .handler = _ParaRefreshDrawing, .help = "Bestimmen Sie den Font des Textes."},
    colour("Format", "Text Randfarbe", textVariable<&T::Text_OutlineColor>(),
           "Bestimmen Sie die Randfarbe des Textes."),
    colour("Format", "Text Füllfarbe", textVariable<&T::Text_FillColor>(),
           "Bestimmen Sie die Füllfarbe des Textes."),
    masked("Ausrichtung", "Horizontal", textVariable<&T::placement>(), 3,
           "font_aufsetzpunkt_hor.grp", kHorizontalHelp),
    masked("Ausrichtung", "Vertikal", textVariable<&T::placement>(), 12,
           "font_aufsetzpunkt_ver.grp", kVerticalHelp),
    masked("Ausrichtung", "Ausrichtung", textVariable<&T::placement>(), 48, "font_alignment.grp",
           kAlignmentHelp),
    colour("Hintergrund", "Hintergrund Farbe", textVariable<&T::Text_AreaColor>(),
           "Bestimmen Sie die Farbe des Texthintergrunds."),
    menu("Hintergrund", "Hintergrundform", textVariable<&T::backgroundForm>(), kVarShort,
         "font_hintergrund_alignment.grp", kBackgroundFormHelp),
    layer("Misc"),
    menu("Misc", "Maßstab", textVariable<&T::Text_ReferenceScale>(), kVarFloat,
         "plot_massstab.grp",
         "Bestimmen Sie den Maßstab, auf den sich die Textgröße beziehen soll.\n"
         "Sie erzeugen durch diese Einstellung eine feste Zugehörigkeit von Text und Maßstab.\n"
         "mm/Maßstab"),
};
// The text of a new text, below the notebook.
const DialogField kNewText[] = {
    {.page = nullptr, .label = "", .kind = Kind::TextField,
     .variable = textVariable<&T::newText>(), .type = kVarText,
     .help = "Geben Sie hier Ihren Text ein.", .width = 400, .lines = 12,
     .flags = kFlagAutoClear},
};

// Common last step of every dialog in this set. The view is passed by address so that the frame
// can leave its record in the caller's static pointer and find it again on the next call. An empty
// span means that all fields come from the table itself; dialogs made of shared pages pass their
// page functions instead.
Widget build(ViewRecord** view, Widget parent, const DialogTable& table,
             std::span<const SharedPages> pages = {}) {
  return qmCAD_ParameterDialog(view, parent, table, pages);
}

}  // namespace dimension_text_tables
}  // namespace

// Each expansion defines a complete function with its own static view and table, so the three
// dialogs titled "Auswahl" keep separate records. The name is stringised into the table, which
// keeps the function and the table name equal when one is renamed. The field list is given without
// its namespace because the macro adds it. A dialog with a second field list or with shared pages
// does not fit this shape and is written out below.
#define TABLE_DIALOG(name, title, notebook, buttons, fields)                         \
  Widget name(Widget parent) {                                                       \
    static ViewRecord* view = nullptr;                                               \
    static const DialogTable table{#name, title, notebook, buttons,                  \
                                   dimension_text_tables::fields};                   \
    return dimension_text_tables::build(&view, parent, table);                       \
  }

TABLE_DIALOG(dialog_massangle_Create, "Winkelparameter", true, kButtonInfo, kAngleDimensions)
TABLE_DIALOG(dialog_dimstype_Create, "Auswahl", false, kButtonInfo, kDimensionRange)
TABLE_DIALOG(dialog_texttype_Create, "Auswahl", false, kButtonInfo, kTextRange)
TABLE_DIALOG(dialog_paratype_Create, "Auswahl", false, kButtonInfo, kParameterRange)
TABLE_DIALOG(dialog_setcurssize_Create, "Zeiger", true, kButtonCancel | kButtonInfo, kPointer)
// The radius of a fillet, under the title of the step width.
TABLE_DIALOG(dialog_Radius_Create, "Schrittweite", false, kButtonInfo, kRadius)
TABLE_DIALOG(dialog_TextAlignment_Create, "Text Anlehnung", false, kButtonInfo, kTextAlignment)

#undef TABLE_DIALOG

Widget dialog_masspara_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  // The second list and its frame title stand outside the notebook, so the two dimension texts
  // stay visible whichever page is open. The table is static because the frame receives a
  // reference to it and the dialog outlives this call.
  static const DialogTable table{"dialog_masspara_Create", "Bemaßungsparameter", true,
                                 kButtonInfo, dimension_text_tables::kDimensions,
                                 dimension_text_tables::kDimensionTexts, "Maßtexte"};
  return dimension_text_tables::build(&view, parent, table);
}

Widget dialog_textpara_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  // kNewText goes below the notebook, as the dimension texts do, but no frame title is given for
  // it.
  static const DialogTable table{"dialog_textpara_Create", "Textparameter", true, kButtonInfo,
                                 dimension_text_tables::kText, dimension_text_tables::kNewText};
  return dimension_text_tables::build(&view, parent, table);
}

Widget dialog_massWhich_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  // Describes pages to be added to a notebook that another table has raised, hence the empty title
  // and no buttons. It has to be static because the page function below uses it without capturing
  // it.
  static const DialogTable page{"_DimsWhich", "", true, 0, dimension_text_tables::kWhichText};
  // The lambda captures nothing, which allows it to stand in a constant array of page functions.
  // The array is static too, so the span made from it stays valid after this function returns.
  static constexpr std::array<SharedPages, 1> kPages{
      [](Widget notebook, ViewRecord* record) { qmCAD_AddDialogPages(notebook, record, page); }};
  // The field list is empty on purpose: the content comes from kPages, and this table supplies the
  // title, the notebook and the buttons.
  static const DialogTable table{"dialog_massWhich_Create", "Bemaßung", true, kButtonInfo, {}};
  return dimension_text_tables::build(&view, parent, table, kPages);
}

Widget dialog_kreispara_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  static const DialogTable circle{"dialog_kreispara_Create", "", true, 0,
                                  dimension_text_tables::kCircle};
  // The line parameters come from a page function used by other dialogs as well, so the circle
  // dialog shows the same line settings. Its own two pages follow in the second entry.
  static constexpr std::array<SharedPages, 2> kPages{
      _LinienStandardParameter,
      [](Widget notebook, ViewRecord* record) { qmCAD_AddDialogPages(notebook, record, circle); }};
  static const DialogTable table{"dialog_kreispara_Create", "Kreisparameter", true, kButtonInfo,
                                 {}};
  return dimension_text_tables::build(&view, parent, table, kPages);
}
