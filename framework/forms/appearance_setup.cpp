// The view "Setup": the drawing background, the colours of the form toolkit
// and the font and icon sizes, each field bound straight to its setting. The
// background takes effect at once; OK saves "system.ini" for the rest, which
// takes effect at the next start. Also the two colour setters by name.
#include "qm_appearance.h"

#include "qm_colour_functions.h"
#include "qm_containers.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_navigation.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_tabbook.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"
#include "talvo_hooks.h"

#include <Xm/Xm.h>

#include <array>

namespace {

// Lets the user edit live settings in place: the menus write into "zeichnung" and "talvosys"
// themselves, so no copying step follows a choice. Two constant tables describe the form colours
// and the sizes through member pointers, and the page builders loop over them. Each field is made
// in a fixed sequence: fill the open slot at lastFieldIndex, create the option widget, then close
// the slot with qmVw_AddItem. The view record is shared through one static pointer, built on first
// use and raised afterwards. A new background runs its callbacks straight away, while OK goes
// through set_TALVOSetup.
constexpr char kViewTag[] = "dialog_TALVOSetup_Create";
constexpr char kColourList[] = "AVAILABLE_QUILMER_COLORS";
constexpr short kStartColumn = 20;
constexpr short kColumnStep = 80;

using ColourName = char (DrawingParameters::*)[20];

// One row of the colour table. The setting is a member pointer, not an address, so the table can
// be constexpr and is applied to "zeichnung" only when the field is bound. The column also indexes
// the three row counters in coloursPage, so it must stay within 0 to 2.
struct ColourField {
  short column;  // 0 to 2
  const char* label;
  ColourName setting;
  const char* help;
};

// Within a column the order here is the order on screen, top to bottom: ten entries in column 0,
// eight in column 1, six in column 2. The size is spelled out, so taking an entry away without
// lowering 24 leaves a zeroed one at the end, whose null label and null member pointer coloursPage
// would still use.
constexpr std::array<ColourField, 24> kFormColours = {{
    {0, "Passiv FG", &DrawingParameters::PassivFGC,
     "Dieses ist die Vordergrundfarbe der passiven Felder."},
    {0, "Passiv BG", &DrawingParameters::PassivBGC,
     "Dieses ist die Hintergrundfarbe der passiven Felder."},
    {0, "Aktiv FG", &DrawingParameters::ActiveFGC,
     "Dieses ist die Vordergrundfarbe der aktiven Felder."},
    {0, "Aktiv BG", &DrawingParameters::ActiveBGC,
     "Dieses ist die Hintergrundfarbe der aktiven Felder."},
    {0, "Warnung FG", &DrawingParameters::WarningFGC,
     "Dieses ist die Vordergrundfarbe der Warnmeldungen."},
    {0, "Warnung BG", &DrawingParameters::WarningBGC,
     "Dieses ist die Hintergrundfarbe der Warnmeldungen."},
    {0, "Minus FG", &DrawingParameters::MinusFGC,
     "Dieses ist die Vordergrundfarbe der negativen Nummernfelder."},
    {0, "Minus BG", &DrawingParameters::MinusBGC,
     "Dieses ist die Hintergrundfarbe der negativen Nummernfelder."},
    {0, "Plus FG", &DrawingParameters::PlusFGC,
     "Dieses ist die Vordergrundfarbe der positiven Nummernfelder."},
    {0, "Plus BG", &DrawingParameters::PlusBGC,
     "Dieses ist die Hintergrundfarbe der positiven Nummernfelder."},
    {1, "Tabelle Zeile FG", &DrawingParameters::SelectFGC,
     "Dieses ist die Vordergrundfarbe der Tabellenzeile, die ausgewählt ist."},
    {1, "Tabelle Zeile BG", &DrawingParameters::SelectBGC,
     "Dieses ist die Hintergrundfarbe der Tabellenzeile, die ausgewählt ist."},
    {1, "Tabelle Auswahl FG", &DrawingParameters::UserSelectFGC,
     "Dieses ist die Vordergrundfarbe der markierten Tabellenzeile."},
    {1, "Tabelle Auswahl BG", &DrawingParameters::UserSelectBGC,
     "Dieses ist die Hintergrundfarbe der markierten Tabellenzeile."},
    {1, "Tabelle aktiv FG", &DrawingParameters::ActiveTableFGC,
     "Dieses ist die Vordergrundfarbe der aktiven Tabellenzelle."},
    {1, "Tabelle aktiv BG", &DrawingParameters::ActiveTableBGC,
     "Dieses ist die Hintergrundfarbe der aktiven Tabellenzelle."},
    {1, "Tabelle passiv FG", &DrawingParameters::PassivTableFGC,
     "Dieses ist die Vordergrundfarbe der passiven Tabellenzelle."},
    {1, "Tabelle passiv BG", &DrawingParameters::PassivTableBGC,
     "Dieses ist die Hintergrundfarbe der passiven Tabellenzelle."},
    {2, "Infofeld FG", &DrawingParameters::InfoFieldFGC,
     "Dieses ist die Vordergrundfarbe der definierbaren Informationsfelder."},
    {2, "Infofeld BG", &DrawingParameters::InfoFieldBGC,
     "Dieses ist die Hintergrundfarbe der definierbaren Informationsfelder."},
    {2, "Dialog FG", &DrawingParameters::ShellFGC,
     "Dieses ist die Vordergrundfarbe der Hauptfenster."},
    {2, "Dialog BG", &DrawingParameters::ShellBGC,
     "Dieses ist die Hintergrundfarbe der Hauptfenster."},
    {2, "Form FG", &DrawingParameters::FormFGC,
     "Dieses ist die Vordergrundfarbe der Rahmen- und Nebenfenster."},
    {2, "Form BG", &DrawingParameters::FormBGC,
     "Dieses ist die Hintergrundfarbe der Rahmen- und Nebenfenster."},
}};

// One row of the size table. The setting must be a 16-bit member, because sizesPage binds its
// address as kVarShort.
struct SizeField {
  const char* label;
  const char* optionFile;
  std::int16_t SystemRecord::*setting;
  const char* help;
};

constexpr std::array<SizeField, 2> kSizes = {{
    {"Fontgröße", "xfont_size.grp", &SystemRecord::FONT_SIZE,
     "Bestimmen Sie die Basisgröße des Fonts."},
    {"Ikongröße", "icon_size.grp", &SystemRecord::ICON_SIZE,
     "Bestimmen Sie die Ikongröße des Toolbarmenus."},
}};

// The single record of this view, null until the first opening. Its shell is tested separately,
// since the record exists before its widgets do.
ViewRecord* setupView = nullptr;

// Binds the open field to a colour name of the drawing parameters.
void bindColour(ViewRecord* view, ColourName setting) {
  // The open field is the slot at lastFieldIndex, so the binding has to happen before qmVw_AddItem
  // closes it.
  ViewField* field = view->fields[view->lastFieldIndex];
  field->variable = zeichnung.*setting;
  field->variableType = kVarText;
  // The operand is the array itself, not a pointer to it, so this yields 20, the full room of a
  // colour name with its terminator.
  field->variableSize = sizeof(zeichnung.*setting);
}

// Makes one complete colour field: bind, create, close. Label and help are translated here, which
// is why the tables and callers pass the untranslated German text.
void colourField(ViewRecord* view, Widget group, const char* label, ColourName setting, short x,
                 short y, const char* help) {
  bindColour(view, setting);
  qmVw_CreateOptionTableFromFile(view, group, 1, qm_LangTrans(label), kColourList, x, y,
                                 qm_LangTrans(help));
  qmVw_AddItem(&view, kViewTag);
}

// A tab of the notebook and the group that is its page (managed once
// filled).
Widget page(Widget notebook, const char* title) {
  return qmVw_Group(qmVw_NotebookButton(notebook, qm_LangTrans(title)));
}

// Managing the group after its children lets the page be laid out once instead of again for each
// new field. The test is needed because XtManageChild must not get a null widget.
void finishPage(Widget group) {
  if (group != nullptr) XtManageChild(group);
}

// The callbacks are hung on the open slot before colourField runs, because that call closes the
// slot and a later lookup would reach a different field. Both react to the same event from
// separate banks: one turns the name into a pixel, the other is the drawing's refresh.
void backgroundPage(ViewRecord* view, Widget notebook) {
  Widget group = page(notebook, "Hintergrund");
  ViewField* field = view->fields[view->lastFieldIndex];
  field->events.bank[0][EV_VALUE_ASSIGNED] = _SetupBackground_CB;
  field->events.bank[1][EV_VALUE_ASSIGNED] = _ParaRefreshDrawing;
  colourField(view, group, "Hintergrund", &DrawingParameters::BackGround_ColorTop, kStartColumn,
              1,
              "Bestimmen Sie die Hintergrundfarbe, die für diese Zeichnung verwendet werden soll.");
  finishPage(group);
}

// Places the colour table in three columns, each with its own row counter starting at 1, so
// entries of different columns could be mixed in the table without leaving gaps.
void coloursPage(ViewRecord* view, Widget notebook) {
  Widget group = page(notebook, "Farben");
  std::array<short, 3> rows = {1, 1, 1};
  for (const ColourField& colour : kFormColours) {
    // Columns 0, 1 and 2 start at x = 20, 100 and 180. "Tabelle Zeile FG", the first entry of
    // column 1, lands at x = 100, row 1; "Form BG", the sixth of column 2, at x = 180, row 6.
    const short x = static_cast<short>(kStartColumn + colour.column * kColumnStep);
    colourField(view, group, colour.label, colour.setting, x, rows[colour.column]++, colour.help);
  }
  finishPage(group);
}

// Puts the size menus below one another, at rows 1 and 2. Each turn fetches the open slot afresh,
// because the qmVw_AddItem of the turn before has closed the earlier one.
void sizesPage(ViewRecord* view, Widget notebook) {
  Widget group = page(notebook, "Größen");
  short row = 1;
  for (const SizeField& size : kSizes) {
    ViewField* field = view->fields[view->lastFieldIndex];
    field->variable = &(talvosys.*size.setting);
    field->variableType = kVarShort;
    qmVw_CreateOptionMenuFromFile(view, group, 1, qm_LangTrans(size.label), size.optionFile,
                                  kStartColumn, row++, qm_LangTrans(size.help));
    qmVw_AddItem(&view, kViewTag);
  }
  finishPage(group);
}

// Builds from the outside in: container, notebook, pages, then the button row, with
// qmVw_ContainerFinish last. The mask and the OK entry in slot 0 are filled in before
// qmVw_Navigation receives the view.
void buildSetupView(Widget parent, ViewRecord* view) {
  Widget form = qmVw_ContainerInit(parent, qm_LangTrans("Setup"), view, kContainerDialog);
  Widget notebook = qmVw_NotebookManager(form, nullptr, nullptr);
  backgroundPage(view, notebook);
  coloursPage(view, notebook);
  sizesPage(view, notebook);
  view->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
  view->buttons[0] = {nullptr, set_TALVOSetup, "Bestätigen Sie Ihre Auswahl.", nullptr, nullptr};
  if (notebook != nullptr) XtManageChild(notebook);
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  // The attachment needs both widgets; it sets the notebook above the button row.
  if (notebook != nullptr && buttons != nullptr)
    qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, notebook, buttons);
  qmVw_ContainerFinish(nullptr, form, view);
}

// Shared by the two public setters, which differ only in the resource they name. The cast matters:
// XtVaSetValues takes its values as variable arguments and reads them at the width of a resource
// value, so a narrower integer must be widened first.
void setColourResource(Widget widget, const char* resource, const char* colour) {
  if (widget == nullptr) return;
  XtVaSetValues(widget, resource, static_cast<Pixel>(fn_getcolor(qm_field::orEmpty(colour))),
                nullptr);
}

}  // namespace

// The owner must be a ViewRecord or null. The first call allocates the record and builds the
// widgets; later calls skip both and just raise the window. Returns null when the record cannot be
// allocated.
Widget dialog_TALVOSetup_Create(Widget parent, void* owner) {
  auto* calling = static_cast<ViewRecord*>(owner);
  if (setupView == nullptr && !qm_AllocCBMemory(&setupView, calling, kViewTag)) return nullptr;
  // Renewed on every call, as the window may be opened from a different view each time.
  setupView->callingView = calling;
  if (setupView->shell == nullptr) buildSetupView(parent, setupView);
  qmVw_RaiseView(parent, setupView, calling);
  return setupView->shell;
}

// Relies on the field binding: when the event arrives the new name is already in "zeichnung", so
// only the pixel derived from it has to be renewed.
int _SetupBackground_CB(Widget, ViewRecord*, XtPointer) {
  zeichnung.backgroundTopPixel = fn_getcolor(zeichnung.BackGround_ColorTop);
  setactual_talvosys_colors();
  return 0;
}

// The OK routine. If writing the settings fails it stops before the restart hint, which would
// otherwise announce changes that were not saved.
int set_TALVOSetup(Widget widget, ViewRecord* view, XtPointer callData) {
  qmVw_FontSizeMultiplier(0);
  _ParaRefreshDrawing(widget, view, callData);
  if (!writetalvo_ini(widget)) return 0;
  XmString text = XmStringGenerate(
      const_cast<char*>(qm_LangTrans("Sie müssen dieses Programm beenden und erneut starten. "
                                     "Ihre Änderungen werden dann aktiv.")),
      nullptr, XmCHARSET_TEXT, const_cast<char*>(qm_GetNormalFont()));
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, qm_LangTrans("Setup"),
                                  qm_LangTrans("Hinweis"), text, 0, 0);
  // XmStringGenerate allocates the compound string, so it is released here once the message call
  // has returned.
  if (text != nullptr) XmStringFree(text);
  return 0;
}

// A null widget is ignored, here and in the foreground setter below.
void qmVw_SetWidgetBackground(Widget widget, const char* colour) {
  setColourResource(widget, XmNbackground, colour);
}

void qmVw_SetWidgetForeground(Widget widget, const char* colour) {
  setColourResource(widget, XmNforeground, colour);
}
