// The tables of the line and hatch pages shared by many dialogs, and of the
// dialogs "Parameter", "Folie auswählen.", "Folien verschieben." and
// "Plot-Parameter"; each is built by the frame's one builder.
#include "parameter_dialogs.h"

#include "qm_parameters.h"

#include <array>

// Holds the field tables for line, hatch, layer and plot settings, with the small functions that
// open them as dialogs or add them as pages to another dialog's notebook. A create function hands
// its static view pointer and a table to qmCAD_ParameterDialog, which builds the window once and
// afterwards only raises it. The rows carry the binding: the builder takes the variable's address
// from the row and enters the row's handler for the value-assigned event. The handlers here
// therefore read new values from the shared parameter records, not from their arguments.
std::uint8_t Global_DruckParameterChangedFlag = 0;

namespace {
namespace line_hatch_tables {

using Kind = DialogFieldKind;

// Used by the line page and the hatch page alike, so both pen menus offer the same choices
// although they store into different variables.
constexpr char kPenFile[] = "plotstift_dicke.grp";
constexpr char kWidthFile[] = "linienweite.grp";
// Line types and layers go through the same create call as the .grp names; their rows differ only
// in carrying a menu group identifier. Colours are used with OptionTable rows instead.
constexpr char kLineTypes[] = "AVAILABLE_QUILMER_LINETYPES";
constexpr char kColours[] = "AVAILABLE_QUILMER_COLORS";
constexpr char kLayers[] = "AVAILABLE_QUILMER_LAYER";

// Each help line is handed to qm_LangTrans as it stands here, so a changed wording asks for a
// different translation. Sharing the constant keeps the line and hatch pages on the same text.
constexpr char kPenHelp[] = "Bestimmen Sie die Stiftdicke, mit der die Linie gezeichnet werden soll.";
constexpr char kLineTypeHelp[] =
    "Bestimmen Sie die Strichfolge, mit der die Linie gezeichnet werden soll.";
constexpr char kWidthHelp[] =
    "Bestimmen Sie, ob die Linie mehrfach nebeneinander gezeichnet werden soll.";
constexpr char kLineColourHelp[] = "Bestimmen Sie die Farbe der zu zeichnenden Linie.";

// Kinds 2 and 3 hatch with symbols: the symbol is chosen next.
int hatchKindChanged(Widget, ViewRecord*, XtPointer) {
  // The new kind is already in the record when this runs, because the handler is entered for the
  // value-assigned event. Without a hatch record nothing is opened.
  const HatchParameters* hatch = zeichnung.hatchParameters;
  if (hatch != nullptr && (hatch->Hatch_AutoMode == 2 || hatch->Hatch_AutoMode == 3))
    _dialog_loadsymbol_Create();
  return 1;
}

// Called for both the spacing row and the offset row. Whichever changed, the fraction is worked
// out from Hatch_Offset alone, so offsetFactor is derived data and has to be renewed whenever that
// member is written.
int hatchOffsetChanged(Widget, ViewRecord*, XtPointer) {
  if (HatchParameters* hatch = zeichnung.hatchParameters; hatch != nullptr)
    hatch->offsetFactor = hatchOffsetFraction(hatch->Hatch_Offset);
  return 1;
}

// Redraws first, then marks the plot settings as changed. The flag is raised even when the same
// value is chosen again, since nothing is compared with the earlier setting.
int plotParameterChanged(Widget widget, ViewRecord* view, XtPointer callData) {
  _ParaRefreshDrawing(widget, view, callData);
  Global_DruckParameterChangedFlag = 1;
  return 1;
}

using P = DrawingParameters;
using H = HatchParameters;
using T = TextParameters;

// The builder starts a page whenever a row's page name differs from that of the row before, so
// rows of one page must stay together. These nine rows give three tabs: Stift, Farbe, Misc; moving
// a Misc row between two Stift rows would give Stift, Misc, Stift, Farbe, Misc. The type must fit
// the bound member, because the field gets only an address, a size and this type code. The last
// row has no handler: its choice is stored without a redraw.
const DialogField kLinePages[] = {
    {.page = "Stift", .label = "Stift", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Line_Pen>(), .type = kVarUnsignedByte, .source = kPenFile,
     .handler = _ParaRefreshDrawing, .help = kPenHelp},
    {.page = "Stift", .label = "Linientyp", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::LineType>(), .type = kVarUnsignedByte,
     .identifier = kLineTypeMenuGroup, .source = kLineTypes, .handler = _ParaRefreshDrawing,
     .help = kLineTypeHelp},
    {.page = "Stift", .label = "Weite", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Line_Width>(), .type = kVarUnsignedByte,
     .source = kWidthFile, .handler = _ParaRefreshDrawing, .help = kWidthHelp},
    {.page = "Farbe", .label = "Linie", .kind = Kind::OptionTable,
     .variable = drawingVariable<&P::OutlineColor>(), .type = kVarTextIgnoreCase,
     .source = kColours, .handler = _ParaRefreshDrawing, .help = kLineColourHelp},
    {.page = "Farbe", .label = "Füllung", .kind = Kind::OptionTable,
     .variable = drawingVariable<&P::Surface_FillColor>(), .type = kVarTextIgnoreCase,
     .source = kColours, .handler = _ParaRefreshDrawing,
     .help = "Bestimmen Sie die Farbe, mit welcher die gezeichneten Flächen gefüllt werden."},
    {.page = "Farbe", .label = "Opaque", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::OPENGL_Opaque>(), .type = kVarUnsignedByte,
     .source = "opaque.grp", .handler = _ParaRefreshDrawing,
     .help = "Soll die Fläche, die gezeichnet wird, durchscheinend oder undurchsichtig sein?"},
    {.page = "Misc", .label = "Folie", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Layer>(), .type = kVarUnsignedByte,
     .identifier = kLayerMenuGroup, .source = kLayers, .handler = _ParaRefreshDrawing,
     .help = "Bestimmen Sie die Folie, auf die die neue Bemaßung gezeichnet werden soll."},
    {.page = "Misc", .label = "Detail", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Use_Detail_ViewMode>(), .type = kVarShort,
     .source = "detailmodus.grp", .handler = _ParaRefreshDrawing,
     .help = "Einträge können wahlweise entweder nur für Grobansichten oder Detailansichten "
             "verwendet werden oder in allen Fällen sichtbar sein."},
    {.page = "Misc", .label = "Offset", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::pointerOffset>(), .type = kVarFloat, .source = "offset.grp",
     .help = "Wie weit soll der Aufsetzpunkt von der Position des Zeigers entfernt sein?"},
};

// All ten rows name the same page, so they share one tab. The angle row sets secondColumn, which
// sends the builder back to the top row and at least 180 layout units to the right; the rows after
// it stay in that column, giving five on each side. The angle's divisor 57.2958 is 180/pi: 45
// degrees divided by it is about 0.785 radians. No row here redraws the drawing; only the kind,
// spacing and offset rows have a handler.
const DialogField kHatchPage[] = {
    {.page = "Schraffur", .label = "Art", .kind = Kind::OptionMenu,
     .variable = hatchVariable<&H::Hatch_AutoMode>(), .type = kVarShort,
     .source = "schraffur_typ.grp", .handler = hatchKindChanged,
     .help = "Legt den Schraffurtyp fest und schraffiert eine Fläche innen.\n"
             "Die Flächen werden als Umgrenzung einer Schraffur verwendet.\n"
             "Wenn Sie eine Körperfläche schraffieren wollen, müssen Sie zuerst eine Fläche "
             "zeichnen.\n"
             "Wenn sich Öffnungen in den Flächen befinden, sind diese ebenso zu bestimmen.\n"
             "Bestimmen Sie den Ursprung, die Ausrichtung und die Ebene der Schraffur."},
    {.page = "Schraffur", .label = "Stift", .kind = Kind::OptionMenu,
     .variable = hatchVariable<&H::Hatch_Pen>(), .type = kVarUnsignedByte, .source = kPenFile,
     .help = kPenHelp},
    {.page = "Schraffur", .label = "Linientyp", .kind = Kind::OptionMenu,
     .variable = hatchVariable<&H::Hatch_Linetype>(), .type = kVarUnsignedByte,
     .identifier = kLineTypeMenuGroup, .source = kLineTypes, .help = kLineTypeHelp},
    {.page = "Schraffur", .label = "Weite", .kind = Kind::OptionMenu,
     .variable = hatchVariable<&H::Hatch_Width>(), .type = kVarUnsignedByte,
     .source = kWidthFile, .help = kWidthHelp},
    {.page = "Schraffur", .label = "Farbe", .kind = Kind::OptionTable,
     .variable = hatchVariable<&H::Hatch_OutlineColor>(), .type = kVarTextIgnoreCase,
     .source = kColours, .help = kLineColourHelp},
    {.page = "Schraffur", .label = "Winkel", .kind = Kind::OptionMenu,
     .variable = hatchVariable<&H::Hatch_Angle>(), .type = kVarFloat, .divisor = 57.2958f,
     .source = "winkel.grp", .help = "Dieses ist der Winkel der Schraffur zur Basislinie.",
     .secondColumn = true},
    {.page = "Schraffur", .label = "Abstand", .kind = Kind::OptionMenu,
     .variable = hatchVariable<&H::Hatch_Size>(), .type = kVarFloat,
     .source = "schraffur_abstand.grp", .handler = hatchOffsetChanged,
     .help = "Dieses ist der Abstand der Schraffurlinien zueinander."},
    {.page = "Schraffur", .label = "Offset", .kind = Kind::OptionMenu,
     .variable = hatchVariable<&H::Hatch_Offset>(), .type = kVarUnsignedByte,
     .source = "schraffur_offset.grp", .handler = hatchOffsetChanged,
     .help = "Versatz der Schraffur zum Aufsetzpunkt"},
    {.page = "Schraffur", .label = "Größe", .kind = Kind::OptionMenu,
     .variable = hatchVariable<&H::Symbolhatch_Factor>(), .type = kVarFloat,
     .source = "symbolschraffur_groesse.grp",
     .help = "Dieses ist die Größe der Schraffur im Verhältnis zur Originalgröße der Vorlage."},
    {.page = "Schraffur", .label = "Ausrichtung", .kind = Kind::OptionMenu,
     .variable = hatchVariable<&H::alignment>(), .type = kVarUnsignedByte,
     .source = "schraffur_achse.grp",
     .help = "Soll die Ausrichtung der Schraffur sich an der X-Achse oder der ersten "
             "Flächenlinie orientieren?\n"
             "'A'\n"
             "Diese Option legt die Schraffur in Richtung der X-Achse an.\n"
             "'L'\n"
             "Diese Option legt die Schraffur in Richtung der ersten Kante der Umgebungsfläche "
             "an.\n"
             "Bei Flächen im Modell folgt die Schraffur immer der ersten Flächenkante."},
};

// Builds the single row of the two layer dialogs, which differ in their help text only. The page
// may be null because both tables are built without a notebook, where no page button is made. The
// help pointer is kept as given, so it must outlive the table; string literals do. No handler is
// set, so a choice is stored without a redraw.
DialogField layerChoice(const char* help) {
  return {.page = nullptr, .label = "Folie", .kind = Kind::OptionMenu,
          .variable = drawingVariable<&P::Layer>(), .type = kVarUnsignedByte,
          .identifier = kLayerMenuGroup, .source = kLayers, .help = help};
}

const DialogField kSelectLayer[] = {
    layerChoice("Bestimmen Sie die Folie, die verwendet werden soll."),
};
// Bound to the same Layer member as the selection dialog and the Folie row of the line pages, so a
// choice made here also changes the current layer setting.
const DialogField kMoveLayer[] = {
    layerChoice("Bestimmen Sie die Folie, auf die die Auswahl verschoben werden soll."),
};

const DialogField kPlot[] = {
    // The paper is a fixed field of four bytes: "A0X2" fills it whole.
    {.page = "Format", .label = "Papier", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Plot_Papersize>(), .type = kVarTextIgnoreCase,
     .source = "papier_groesse.grp", .handler = plotParameterChanged,
     .help = "Bestimmen Sie die Größe des Papieres, auf dem Sie den Plot ausgeben wollen.",
     .fixedText = true},
    {.page = "Format", .label = "Ausrichtung", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Plot_Rotate>(), .type = kVarUnsignedByte,
     .source = "papier_ausrichtung.grp", .handler = plotParameterChanged,
     .help = "Bestimmen Sie die Lage und Ausrichtung des Papieres.\n"
             "Bei einer Ausgabe auf einen Plotter, der Rollenpapier verwendet, ist die "
             "X-Richtung immer die Ausgaberichtung des Rollenpapieres.\n"
             "Damit Sie bei einem Plot mit Rollenpapier eventuell Papier sparen, können Sie auch "
             "die Ausrichtung 'Querformat aus' wählen.\n"
             "Dadurch wird die maximale Ausdehnung in die Breite des Rollenpapieres gedreht."},
    {.page = "Format", .label = "Maßstab", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Plot_ScaleSize>(), .type = kVarShort,
     .source = "plot_massstab.grp", .handler = plotParameterChanged,
     .help = "Bestimmen Sie den Maßstab der Druckausgabe."},
    {.page = "Format", .label = "Text", .kind = Kind::OptionMenu,
     .variable = textVariable<&T::Display_ReferenceScale>(), .type = kVarFloat,
     .source = "plot_massstab.grp", .handler = plotParameterChanged,
     .help = "Bestimmen Sie den Maßstab, auf den sich die Textgröße beziehen soll.\n"
             "Diese Einstellung gilt nur für Texte und Dimensionen, die keine feste "
             "Maßstäblichkeit zugewiesen bekommen haben.\n"
             "mm/Maßstab"},
    {.page = "Misc", .label = "Dichte", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Plot_Opaque>(), .type = kVarShort,
     .source = "plot_farbdichte.grp", .handler = plotParameterChanged,
     .help = "Sofern Sie das Postscript-Format wählen, können Sie zusätzlich noch bestimmen, in "
             "welcher Druckdichte die Ausgabe erfolgen soll."},
    {.page = "Misc", .label = "Kopien", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Plot_Nums>(), .type = kVarShort, .source = "kopien.grp",
     .handler = plotParameterChanged, .help = "Wie viele Kopien soll dieser Druck erzeugen?"},
};

// The two page tables are only ever passed to qmCAD_AddDialogPages, which uses the tag and the
// fields. Their empty title and zero button mask have no effect, since window and buttons come
// from the dialog that takes the pages in.
const DialogTable kLinePagesTable{"_LinienStandardParameter", "", true, 0, kLinePages};
const DialogTable kHatchPageTable{"_HatchParameter", "", true, 0, kHatchPage};
// Has no fields of its own; its tabs come from the page list in dialog_linepara_Create.
const DialogTable kLineDialog{"dialog_linepara_Create", "Parameter", true, kButtonInfo, {}};
const DialogTable kSelectLayerDialog{"dialog_selclayer_Create", "Folie auswählen.", false,
                                     kButtonCancel, kSelectLayer};
const DialogTable kMoveLayerDialog{"dialog_movelayer_Create", "Folien verschieben.", false,
                                   kButtonCancel, kMoveLayer};
const DialogTable kPlotDialog{"dialog_DruckParameter_Create", "Plot-Parameter", true, kButtonInfo,
                              kPlot};

}  // namespace line_hatch_tables
}  // namespace

// Has the signature of a SharedPages entry, so a dialog can list it by name. Each call creates new
// fields in the given view, all bound to the same drawing parameters. A null notebook or view adds
// nothing.
void _LinienStandardParameter(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, line_hatch_tables::kLinePagesTable);
}

// In a view that also holds the line pages, two fields carry kLineTypeMenuGroup, so that
// identifier does not single out one field.
void _HatchParameter(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, line_hatch_tables::kHatchPageTable);
}

Widget dialog_linepara_Create(Widget parent) {
  // Static, so the record outlives the call: the builder fills this pointer and finds the existing
  // shell through it next time. A local pointer would lead to a new window on each call.
  static ViewRecord* view = nullptr;
  static constexpr std::array<SharedPages, 1> kPages{_LinienStandardParameter};
  // Returns the shell, or null when there is no parent and no top-level widget, or when the view
  // record cannot be allocated.
  return qmCAD_ParameterDialog(&view, parent, line_hatch_tables::kLineDialog, kPages);
}

Widget dialog_selclayer_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  return qmCAD_ParameterDialog(&view, parent, line_hatch_tables::kSelectLayerDialog);
}

Widget dialog_movelayer_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  return qmCAD_ParameterDialog(&view, parent, line_hatch_tables::kMoveLayerDialog);
}

// The fields are bound while the window is first built. Later calls only raise it and do not fetch
// the variables' addresses again.
Widget dialog_DruckParameter_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  return qmCAD_ParameterDialog(&view, parent, line_hatch_tables::kPlotDialog);
}
