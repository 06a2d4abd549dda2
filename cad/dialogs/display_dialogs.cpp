// The tables of the dialogs "Flächenparameter", "Textur Parameter", "Bump
// Parameter", "Lichtdefinition" and "Darstellung" (what the windows show
// and how), built by the parameter-dialog frame; and their handlers: pen
// and light colours, the background choice and the perspective of the
// window current when "Darstellung" was raised.
#include "parameter_dialogs.h"

#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_drawing.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_window_records.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <array>
#include <cstring>
#include <vector>

namespace {
namespace display_tables {

using Kind = DialogFieldKind;
using P = DrawingParameters;
using H = HatchParameters;
using T = TextParameters;

// The source names and long help texts used by more than one row are kept here once. The size list
// serves both texture and bump, and so does the wrap list, so a change to either constant reaches
// both dialogs.
constexpr char kColours[] = "AVAILABLE_QUILMER_COLORS";
constexpr char kSizeFile[] = "symbolschraffur_groesse.grp";
constexpr char kWrapFile[] = "bitmap_wraptype.grp";
constexpr char kTextureSizeHelp[] = "Größe der Textur";
constexpr char kWrapHelp[] =
    "Wie soll die Textur auf der Oberfläche ausgerichtet werden.\n"
    "Bei der Einstellung 'Passend auf Fläche' wird die Größeneinstellung ignoriert und "
    "stattdessen die Größe der Ausrichtung verwendet.";

// --- Handlers ------------------------------------------------------------------------

int lightColourChanged(Widget, ViewRecord*, XtPointer) {
  // The parameters hold the light colour twice, as the name the field edits and as the pixel
  // derived from it. The pixel has to be fetched again whenever the name changes, otherwise it
  // would still belong to the former colour. No refresh is requested here.
  zeichnung.lightPixel = fn_getcolor(zeichnung.OPENGL_Lightcolor);
  return 1;
}

// One handler serves all seven pen rows and is not told which of them changed. It therefore
// derives the pixel of every slot again from its name, which gives the same result for the
// unchanged ones and costs little. The refresh must come after the loop, so that it works with the
// new pixels.
int penColoursChanged(Widget widget, ViewRecord* view, XtPointer data) {
  // The slot is taken by reference; a copy would receive the pixel and be lost at the end of each
  // turn.
  for (PenColorSlot& pen : zeichnung.PEN_COLOR) pen.pixel = fn_getcolor(pen.name);
  return _ParaRefreshDrawing(widget, view, data);
}

// Kept for the run, not saved.
std::uint8_t backgroundChoice = 0;

// The choice byte is not the parameter itself but a selector that is sorted out here. 0 and 1 are
// stored as the screen mode and remove a sky texture, 2 leads to the sky dialog, and higher values
// are ignored. This is why the field is bound to backgroundChoice and not directly to
// DISPLAY_2COLORED_SCREEN, which would otherwise receive the 2.
int backgroundChanged(Widget widget, ViewRecord* view, XtPointer data) {
  if (backgroundChoice == 2) {
    // The sky dialog is attached to the parent of the menu widget if there is one, else to the
    // widget itself. The null test has to come first because XtParent reads from the widget it is
    // given.
    Widget parent = widget != nullptr && XtParent(widget) != nullptr ? XtParent(widget) : widget;
    dialog_OpenGLLadeHimmel_Create(parent);
    // Screen mode and current sky stay as they are at this point; raising the dialog is all that
    // choice 2 does here.
    return 1;
  }
  // With 2 already handled, this catches 3 and above, so that the assignment below can receive
  // nothing but 0 or 1.
  if (backgroundChoice > 1) return 1;
  zeichnung.DISPLAY_2COLORED_SCREEN = backgroundChoice;
  // Directory, name and id describe one sky and are reset together before the refresh. Clearing
  // just some of them would leave an id without its names, or names without their id.
  zeichnung.skyTextureDir[0] = '\0';
  zeichnung.skyTextureName[0] = '\0';
  global_skyid = 0;
  return _ParaRefreshDrawing(widget, view, data);
}

// The window "Perspektive" is bound to: the current one at the last raise.
short perspectiveWindow = 1;

// The window number is used directly as an index, so the valid entries are 1 to 4 and entry 0 is
// not used. The result is null if the window array does not exist yet or the number is outside
// that range, for instance 0 or 5. Both callers test for this. The pointer is computed afresh on
// each call and should not be kept, since perspectiveWindow changes when the dialog is raised
// again.
WindowRecord* boundWindow() {
  if (fenster == nullptr || perspectiveWindow < 1 || perspectiveWindow > 4) return nullptr;
  return &fenster[perspectiveWindow];
}

// Runs after the field has written the factor into the bound window's record, and brings the
// dependent state into line: first the on/off flag, then the scaling, then the picture.
int perspectiveChanged(Widget widget, ViewRecord* view, XtPointer data) {
  WindowRecord* window = boundWindow();
  if (window == nullptr) return 1;
  // The flag follows from the factor: 0 switches perspective off, any other value switches it on.
  // The exact comparison is intended for a factor of zero, which a float holds without rounding.
  window->perspective = window->perspectiveFactor != 0.0f ? 1 : 0;
  // The dialog stays bound to the window it was raised for, while the user may have moved on to
  // another. If it is bound to window 2 and window 3 is current, the number goes from 3 to 2 for
  // the rescaling and back to 3. The old number must be restored before the refresh and before any
  // return added here, or the user would go on working in the wrong window.
  const short current = zeichnung.currentWindow;
  zeichnung.currentWindow = perspectiveWindow;
  getnewskalierung(-1);
  zeichnung.currentWindow = current;
  return _ParaRefreshDrawing(widget, view, data);
}

// Joins the translated lines into one compound string, shows it as an information box and releases
// it. It serves as the handler of the "Kein GLX" button.
int showGlxNotice(Widget widget, ViewRecord*, XtPointer) {
  XmString text = nullptr;
  const char* lines[] = {
      "Ihr Rechner hat keine GLX Erweiterung.",
      "Dieses ist aber Voraussetzung, damit TALVO alle graphischen Vorteile nutzen kann.",
      "Nehmen Sie Kontakt mit Ihrem Systemadministrator auf."};
  for (const char* line : lines) {
    // The string is still null on the first turn, so separators go between the lines and not
    // before them: three lines give two separators. Both helpers take the address of the string
    // because they replace it as it grows.
    if (text != nullptr) qm_XmStringNL(&text);
    qm_XmString(&text, qm_LangTrans(line), qm_GetNormalFont());
  }
  // The top-level widget stands in if the handler is called without a widget, so the box still has
  // a parent.
  qmVw_DisplayXmStringInformation(widget != nullptr ? widget : qmWidget_TopLevel,
                                  qm_LangTrans("System"), qm_LangTrans("GLX ist nicht aktiv."),
                                  text, 0, 0);
  // The compound string belongs to this function, and Motif wants it returned with XmStringFree.
  // This has to wait until the box has been given the text.
  if (text != nullptr) XmStringFree(text);
  return 1;
}

// --- Bindings that are no plain member ---------------------------------------------

template <int Pen>
constexpr DialogVariable penColour() {
  // The slot number is a template argument because the lambda must not capture anything; each pen
  // thereby gets its own address function. The size is taken from the member itself, so it follows
  // if the name field is made longer. Pen is an index into PEN_COLOR and has to stay within that
  // array.
  return {[]() -> void* { return zeichnung.PEN_COLOR[Pen].name; },
          sizeof(zeichnung.PEN_COLOR[Pen].name)};
}

// The selector is a variable of this source and no parameter member, so it is wrapped by hand into
// the form the rows expect. Its single byte matches the kVarUnsignedByte of the background row.
constexpr DialogVariable kBackground{[]() -> void* { return &backgroundChoice; },
                                     sizeof backgroundChoice};
// The address depends on the window bound at the moment of the call and may be null. Asking for it
// late also means that the window array need not exist when the rows are set up. Whoever stores
// the returned address must fetch it again after perspectiveWindow changes, as rebindPerspective
// does.
constexpr DialogVariable kPerspective{
    []() -> void* {
      WindowRecord* window = boundWindow();
      return window != nullptr ? &window->perspectiveFactor : nullptr;
    },
    sizeof(float)};

// --- Small dialogs -----------------------------------------------------------------

const DialogField kSurfaceAssign[] = {
    {.page = "Zuweisen", .label = "Umfelderkennung", .kind = Kind::Check,
     .variable = drawingVariable<&P::Area_UmfeldAuto>(), .type = kVarBoolByte,
     .help = "Soll TALVO eine umgebende Fläche selber erkennen?"},
    {.page = "Zuweisen", .label = "Körper", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Solid_AutoMode>(), .type = kVarShort,
     .source = "solid_autoabfrage.grp",
     .help = "Soll aus der gezeichneten Fläche sofort ein Körper entstehen?"},
};

// The three rows have no handler, so a change is stored in the drawing parameters and no refresh
// is called from here. The number types must match the members: size and glow are floats, the wrap
// mode is a short.
const DialogField kTexture[] = {
    {.page = "Pigment", .label = "Größe", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Texture_Scale>(), .type = kVarFloat, .source = kSizeFile,
     .help = kTextureSizeHelp},
    {.page = "Pigment", .label = "Ausrichtung", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Texture_IsTiled>(), .type = kVarShort, .source = kWrapFile,
     .help = kWrapHelp},
    {.page = "Pigment", .label = "Eigenleuchten", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Texture_Depth>(), .type = kVarFloat,
     .source = "bitmap_ambient.grp",
     .help = "Soll die Textur selber leuchten?\nLampe, Sonne, etc."},
};

// Shares the size list, the wrap list and their help texts with the texture table but is bound to
// its own Bump members. Texture and bump map on one surface can therefore differ in size and
// alignment.
const DialogField kBump[] = {
    {.page = "Struktur", .label = "Größe", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Bump_Scale>(), .type = kVarFloat, .source = kSizeFile,
     .help = kTextureSizeHelp},
    {.page = "Struktur", .label = "Tiefe", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Bump_Ambient>(), .type = kVarFloat,
     .source = "bumpmap_depth.grp", .help = "Die Tiefe der Bump Textur. (Wirkungsgrad)"},
    {.page = "Struktur", .label = "Ausrichtung", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::Bump_IsTiled>(), .type = kVarShort, .source = kWrapFile,
     .help = kWrapHelp},
};

// The colour row is the one with a handler, because a pixel has to be derived from the chosen
// name. Angle and intensity are plain shorts that need no derived value. The dialog adds these
// rows through lightPage, behind the shared line parameters.
const DialogField kLight[] = {
    {.page = "Licht", .label = "Lichtfarbe", .kind = Kind::OptionTable,
     .variable = drawingVariable<&P::OPENGL_Lightcolor>(), .type = kVarTextIgnoreCase,
     .source = kColours, .handler = lightColourChanged,
     .help = "Bestimmen Sie die Farbe, die das Licht Ihrer Lichtquelle erhalten soll."},
    {.page = "Licht", .label = "Winkel", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::OPENGL_LightAngle>(), .type = kVarShort,
     .source = "lightangle.grp",
     .help = "Austrittswinkel der Lichtquelle.\n"
             "Wenn Sie den Winkel 0 Grad eingeben, wird das Licht ein globales gerichtetes Licht "
             "ohne Position.\n"
             "Dieses Licht entspricht einer Sonne oder einem normalen Tageslicht.\n"
             "Wenn Sie den Winkel 360 Grad wählen, erhalten Sie ein Licht, das in alle Richtungen "
             "gleichmäßig abstrahlt.\n"
             "Dieses Licht entspricht einer normalen Glühbirne.\n"
             "Alle Winkel dazwischen erzeugen ein ausgerichtetes Licht."},
    {.page = "Licht", .label = "Lichtstärke", .kind = Kind::OptionMenu,
     .variable = drawingVariable<&P::OPENGL_LightIntensity>(), .type = kVarShort,
     .source = "lightintensity.grp",
     .help = "Bestimmen Sie die Stärke der Lichtquelle.\n"
             "Bedenken Sie bei dieser Wahl, dass es sich immer nur um eine Näherung handelt."},
};

// This table and the next one describe single pages and are given to qmCAD_AddDialogPages, hence
// no title and no buttons. The dialogs with the titles and buttons are kSurfaceDialog and
// kLightDialog, whose own field lists are empty. Page table and dialog table carry the same name
// in each pair, so a renaming has to touch both. The tables must stay below the field arrays they
// use, since objects in one source are initialised in the order of their definition.
const DialogTable kSurfaceAssignTable{"dialog_surfpara_Create", "", true, 0, kSurfaceAssign};
const DialogTable kLightPageTable{"dialog_Light_Create", "", true, 0, kLight};
const DialogTable kSurfaceDialog{"dialog_surfpara_Create", "Flächenparameter", true, kButtonInfo,
                                 {}};
const DialogTable kTextureDialog{"dialog_texturpara_Create", "Textur Parameter", true,
                                 kButtonInfo, kTexture};
const DialogTable kBumpDialog{"dialog_bumppara_Create", "Bump Parameter", true, kButtonInfo,
                              kBump};
const DialogTable kLightDialog{"dialog_Light_Create", "Lichtdefinition", true,
                               kButtonCancel | kButtonInfo, {}};

// Gives the table the signature of a page function, so that it can stand beside the shared pages
// in the dialog's list. It works without any argument for the table because that lives at
// namespace scope.
void surfaceAssignPage(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, kSurfaceAssignTable);
}
void lightPage(Widget notebook, ViewRecord* view) {
  qmCAD_AddDialogPages(notebook, view, kLightPageTable);
}

// --- "Darstellung" -----------------------------------------------------------------

constexpr char kHatchSwitchTail[] =
    "\nWenn Sie keine Schraffur bearbeiten oder benötigen, können Sie die Schraffur auch "
    "zeitweise ausschalten.\n"
    "Der Rechner muss nicht so viele Linien verwalten und wird im Zeichnungsaufbau schneller.";

// Here the handler precedes the help text and has no default, so each switch of "Darstellung" must
// say what follows a change; nullptr means that storing the value is enough. The key and its shown
// text are separate: accelerator is in X translation syntax, such as Ctrl<Key>m, and shown is what
// the user reads, such as Strg-m. The two have to be changed together.
DialogField check(const char* page, const char* label, DialogVariable variable, ViewRoutine after,
                  const char* help, char mnemonic = 0, const char* accelerator = nullptr,
                  const char* shown = nullptr) {
  return {.page = page, .label = label, .kind = Kind::Check, .variable = variable,
          .type = kVarBoolByte, .handler = after, .help = help, .mnemonic = mnemonic,
          .accelerator = accelerator, .acceleratorText = shown};
}

// Offers no keys or column break. A row that needs them sets the members on the returned value, as
// perspectiveRow does.
DialogField menu(const char* page, const char* label, DialogVariable variable, short type,
                 const char* source, ViewRoutine after, const char* help) {
  return {.page = page, .label = label, .kind = Kind::OptionMenu, .variable = variable,
          .type = type, .source = source, .handler = after, .help = help};
}

// Pen selects both the slot and the layout. Pen 1 alone opens the second column, so the six
// general rows stand in the first one and the seven pens follow below each other in the second. A
// pen inserted before it would have to take over the column break.
template <int Pen>
DialogField penRow(const char* width, const char* help) {
  return {.page = "Standard", .label = width, .kind = Kind::OptionTable,
          .variable = penColour<Pen>(), .type = kVarTextIgnoreCase, .source = kColours,
          .handler = penColoursChanged, .help = help, .secondColumn = Pen == 1};
}

// Two degrees of follow-up work after a change. A new row has to pick the one its setting needs:
// most switches for surfaces, pens and OpenGL name the refresh, while those for help lines, wall
// edges and reference lines name the reload.
constexpr ViewRoutine kRefresh = _ParaRefreshDrawing;
constexpr ViewRoutine kReload = _ParaReloadDrawing;

// Returns the rows in the order of the page: six general ones, then the seven pens. The pen rows
// must remain one block after the general rows because the column break sits on the first of them.
// The result is a new vector on each call; displayRows joins it with the others and keeps the sum.
std::vector<DialogField> standardPage() {
  return {
      check("Standard", "Raster", drawingVariable<&P::Flag_Grid>(), kRefresh,
            "Schaltet das Arbeitsraster auf Ihrer Zeichnungsfläche ein und aus.\n"
            "Der Fangmodus bleibt davon unberührt.",
            'R', "Shift Alt <Key>r", "Shift-Alt-r"),
      menu("Standard", "Rasterweite", drawingVariable<&P::Grid_Steps>(), kVarFloat,
           "rasterweite.grp", kRefresh,
           "Stellen Sie die Rasterweite in Metern ein.\n"
           "Ist das Raster für den aktuellen Ausschnitt zu klein, wird es nicht dargestellt. Es "
           "sind dann zu viele Punkte vorhanden.\n"
           "Sobald der dargestellte Maßstab genügend reduziert worden ist, wird das Raster in der "
           "vorgegebenen Rasterweite dargestellt.\n"
           "Das Raster ist nur in den orthogonalen Ansichten zu sehen. In einer axonometrischen "
           "oder freien Ansicht wird das Raster nicht gezeigt."),
      check("Standard", "Monochrome Linien", drawingVariable<&P::DISPLAY_LINE_MONOCHROM>(),
            kRefresh,
            "Schaltet die Farbdarstellung von Linien an oder aus.\n"
            "Sie zeichnen in einer gewählten Farbe.\n"
            "Diese Farbe wird auch auf Ihrem Bildschirm so dargestellt.\n"
            "Sie können die Zeichnung auch in monochromer Farbe und in den richtigen "
            "Strichdicken darstellen. Dieses entspricht dem Ausdruck auf dem Drucker oder dem "
            "Plotter.\n"
            "Dadurch haben Sie eine gute Kontrolle über das endgültige Aussehen Ihrer Zeichnung.",
            'P', "Ctrl<Key>m", "Strg-m"),
      check("Standard", "Monochrome Flächen", drawingVariable<&P::DISPLAY_SURF_GREYSCALED>(),
            kRefresh, "Schaltet die Farbdarstellung von Flächen an oder aus.", 'S',
            "Ctrl<Key>f", "Strg-f"),
      check("Standard", "Stiftdicken", drawingVariable<&P::DISPLAY_PEN_WIDTH>(), kRefresh,
            "Schaltet die Darstellung von Stiftdicken an oder aus.", 'S'),
      check("Standard", "Stift/Farbzuweisung", drawingVariable<&P::PEN_COLOR_FLAG>(), kRefresh,
            "Schaltet die feste Farbzuweisung für die Stiftdicken an oder aus.\n"
            "Dieser Schalter ignoriert alle Liniendarstellungen.",
            'C', "Shift Alt <Key>c", "Shift-Alt-c"),
      penRow<1>("0.13mm", "Bestimmen Sie die Farbe, die der 0.13 mm Stift im Stiftfarbmodus "
                          "erhalten soll."),
      penRow<2>("0.18mm", "Bestimmen Sie die Farbe, die der 0.18 mm Stift im Stiftfarbmodus "
                          "erhalten soll."),
      penRow<3>("0.25mm", "Bestimmen Sie die Farbe, die der 0.25 mm Stift im Stiftfarbmodus "
                          "erhalten soll."),
      penRow<4>("0.35mm", "Bestimmen Sie die Farbe, die der 0.35 mm Stift im Stiftfarbmodus "
                          "erhalten soll."),
      penRow<5>("0.50mm", "Bestimmen Sie die Farbe, die der 0.50 mm Stift im Stiftfarbmodus "
                          "erhalten soll."),
      penRow<6>("0.75mm", "Bestimmen Sie die Farbe, die der 0.75 mm Stift im Stiftfarbmodus "
                          "erhalten soll."),
      penRow<7>("1.00mm", "Bestimmen Sie die Farbe, die der 1.00 mm Stift im Stiftfarbmodus "
                          "erhalten soll."),
  };
}

// The row appears on both variants of the view page, but its place in the columns differs. Without
// GLX it is the first row of the second column; with GLX that column has already been opened by
// "Prozedurale Textur". The caption "Perspektive" also serves rebindPerspective as the search key,
// so the two texts must be changed together.
DialogField perspectiveRow(bool startsColumn) {
  DialogField row = menu("Ansicht", "Perspektive", kPerspective, kVarFloat,
                         "perspektive_faktor.grp", perspectiveChanged,
                         "Stellen Sie die Stärke der Perspektive ein.\n"
                         "Bestimmen Sie die Brennweite der Perspektive.\n"
                         "Es wird ein virtuelles Schachbrettraster eingeblendet, das Ihrer "
                         "Orientierung im Raum dient.");
  row.mnemonic = 'p';
  row.accelerator = "Ctrl<Key>p";
  row.acceleratorText = "Strg-p";
  row.secondColumn = startsColumn;
  return row;
}

// Builds one of two variants of the same page. Without GLX there are three rows: the fill switch,
// the button with the notice and the perspective. With GLX there are sixteen: the fill switch,
// fourteen OpenGL rows and the perspective. The first and last row are common, so their settings
// can be reached on every display.
std::vector<DialogField> viewPage(bool withGlx) {
  std::vector<DialogField> rows = {
      check("Ansicht", "Flächen gefüllt", drawingVariable<&P::DISPLAY_SURF_FILLED>(), kRefresh,
            "Schaltet die Füllung von Flächen an oder aus.", 'F', "Shift Ctrl<Key>f",
            "Shift-Strg-f"),
  };
  if (!withGlx) {
    // A button edits nothing, so it has an empty binding and type 0; a press leads straight to
    // showGlxNotice.
    rows.push_back({.page = "Ansicht", .label = "Kein GLX", .kind = Kind::Button, .variable = {},
                    .type = 0, .handler = showGlxNotice,
                    .help = "Es wird keine GLX Fähigkeit des X11 Servers gefunden. Daher wird "
                            "mit den X11 Standardeigenschaften gearbeitet. Um die volle "
                            "Leistungsfähigkeit zu verwenden, müssen Sie Ihren X11 Server oder "
                            "Ihre Grafikkarte überarbeiten.",
                    .background = "#F0F0F0"});
    // The early return keeps the OpenGL rows away from a display that cannot use them.
    rows.push_back(perspectiveRow(true));
    return rows;
  }
  const std::vector<DialogField> glx = {
      check("Ansicht", "Tageslicht", drawingVariable<&P::OPENGL_Light>(), kRefresh,
            "Sie definieren ein globales Umgebungslicht. (Experimental)"),
      check("Ansicht", "Lampen", drawingVariable<&P::OPENGL_USER_Light>(), kRefresh,
            "Sie schalten die benutzerdefinierten Lichtquellen ein. (Experimental)"),
      check("Ansicht", "Backface Culling", drawingVariable<&P::OPENGL_Cullface>(), kRefresh,
            "Sollen die rückseitigen Flächen verdeckt werden?\n"
            "Das Backface Culling zeigt nur die Flächen an, die Ihnen zugewandt sind.\n"
            "Dadurch ergibt sich ein schnellerer Bildaufbau. Ohnehin nicht sichtbare Flächen "
            "werden ignoriert."),
      check("Ansicht", "Flächen und Tiefentest", drawingVariable<&P::OPENGL_Depthtest>(),
            kRefresh,
            "Dieses Programm vergleicht die Flächen gegeneinander und zeigt nur diejenigen "
            "Teilflächen an, die zu sehen sein dürfen."),
      check("Ansicht", "Linien Tiefentest", drawingVariable<&P::OPENGL_DepthtestLines>(),
            kRefresh,
            "Dieses Programm vergleicht die Linien gegeneinander und zeigt nur diejenigen "
            "Teillinien an, die zu sehen sein dürfen."),
      check("Ansicht", "Transparenz", drawingVariable<&P::OPENGL_Blending>(), kRefresh,
            "Verwendet den 'Transparenz Modus'."),
      check("Ansicht", "Aliasing", drawingVariable<&P::OPENGL_Aliasing>(), kRefresh,
            "Sollen die Linien und Flächen sehr fein dargestellt werden?\n"
            "Dieses verbraucht mehr Rechenzeit."),
      [] {
        // The lambda is called on the spot so that the column break can be set while the row is
        // still part of the list. Splitting the list in two at this point would be the other way
        // to do it; moving the row moves the break with it.
        DialogField row = check("Ansicht", "Prozedurale Textur",
                                drawingVariable<&P::OPENGL_ProzTex>(), kRefresh,
                                "TALVO verwendet die prozedurale Textur.\n"
                                "Dabei werden die Farben des Modells auf eine weiße Grundbasis "
                                "eingestellt und dann mit der prozeduralen Textur eingefärbt.");
        row.secondColumn = true;
        return row;
      }(),
      check("Ansicht", "Bitmaptextur", drawingVariable<&P::OPENGL_Bitmaps>(), kRefresh,
            "Die Bitmaptexturen werden dargestellt.\n"
            "Dabei werden die Farben des Modells auf eine weiße Grundbasis eingestellt und dann "
            "mit der Bitmaptextur umwickelt."),
      menu("Ansicht", "Rendern", drawingVariable<&P::OPENGL_ShadingMode>(), kVarShort,
           "opengl_shading.grp", kRefresh, "Wie wird die Zeichnung dargestellt?"),
      menu("Ansicht", "Fläche Transparenz", drawingVariable<&P::OPENGL_Surf_Opaque>(), kVarFloat,
           "opengl_opaque.grp", kRefresh,
           "Alle Flächen werden teildurchsichtig gezeigt. Übersteuerung der individuellen "
           "Eigenschaften."),
      menu("Ansicht", "Linie Transparenz", drawingVariable<&P::OPENGL_Line_Opaque>(), kVarFloat,
           "opengl_opaque.grp", kRefresh,
           "Alle Flächen werden teildurchsichtig gezeigt. Übersteuerung der individuellen "
           "Eigenschaften."),
      menu("Ansicht", "Atmosphäre", drawingVariable<&P::OPENGL_Fog>(), kVarFloat,
           "opengl_fog.grp", kRefresh, "Bestimmen Sie die atmosphärische Dichte. (Nebel)"),
      menu("Ansicht", "Hintergrund", kBackground, kVarUnsignedByte, "opengl_background.grp",
           backgroundChanged, "Bestimmen Sie den Hintergrund."),
  };
  rows.insert(rows.end(), glx.begin(), glx.end());
  // Appended last and without a column break, because the second column is already open and a
  // further break would tear the row off.
  rows.push_back(perspectiveRow(false));
  return rows;
}

// Supplies the sixteen rows of the remaining pages: help lines, wall, text and dimensions,
// hatches, and the miscellaneous settings. Rows with the same page text belong to one page, so a
// spelling that differs in a single row would not name the same page.
std::vector<DialogField> otherPages() {
  constexpr char kFasterTail[] =
      "Der Rechner muss nicht so viele Linien verwalten und wird im Zeichnungsaufbau schneller.";
  // The help texts assembled from pieces are static because the rows receive the c_str() pointer.
  // With ordinary local strings those pointers would be invalid as soon as the function returns,
  // while displayRows keeps the rows for the whole run. The same holds for the five strings after
  // this one. Their content is fixed when the function first runs.
  static const std::string wallAxisHelp =
      std::string("Stellt die Basislinie einer Wand dar oder blendet diese aus.\n"
                  "Wenn Sie eine Wand nicht bearbeiten möchten, können Sie auf die permanente "
                  "Darstellung der Basislinien verzichten.\n") +
      kFasterTail;
  static const std::string wallModelHelp =
      std::string("Schaltet die dreidimensionale Darstellung der Wände ein und aus.\n"
                  "TALVO stellt alle Wände entweder als Zeichnung oder als Modell dar.\n"
                  "Wenn Sie eine Wand nicht bearbeiten möchten, können Sie auf die "
                  "dreidimensionale Darstellung verzichten.\n") +
      kFasterTail +
      "\nBei einem komplexen Hausmodell können die dargestellten vertikalen Wandlinien "
      "störend oder unnötig sein.";
  static const std::string textHelp =
      std::string("Schaltet Text und Bemaßung an oder aus.\n"
                  "Wenn Sie keinen Text bearbeiten oder benötigen, können Sie diesen auch "
                  "zeitweise ausschalten.\n") +
      kFasterTail;
  static const std::string lineHatchHelp =
      std::string("Schaltet Linienschraffuren an oder aus.") + kHatchSwitchTail;
  static const std::string symbolHatchHelp =
      std::string("Schaltet Symbolschraffuren an oder aus.") + kHatchSwitchTail;
  static const std::string proceduralHatchHelp =
      std::string("Schaltet Prozeduralschraffuren an oder aus.") + kHatchSwitchTail;
  // Nearly every row names a refresh or a reload; "Dialoge dynamisch" passes nullptr, since it
  // concerns the behaviour of dialogs and not the picture. The "Text" switch and "Maßstab Text"
  // are bound to the text parameters and the three hatch switches to the hatch parameters, while
  // the others are drawing parameters.
  return {
      check("Hilfslinien", "Anzeigen", drawingVariable<&P::helpLinesShown>(), kReload,
            "Schalten Sie die Hilfslinien kurzzeitig an oder aus."),
      check("Hilfslinien", "In Elementen", drawingVariable<&P::Use_DispHelpLine_in_Elements>(),
            kReload,
            "Schaltet Hilfslinien in dargestellten Elementen ein und aus.\n"
            "Sofern ein Element Hilfslinien beinhaltet, werden diese normalerweise nicht "
            "dargestellt.\n"
            "Wenn Sie aber die Darstellung wünschen, werden auch die Hilfslinien des Elementes "
            "angezeigt.",
            'H'),
      check("Wand", "Axiallinien", drawingVariable<&P::Wall_AxialFlag>(), kRefresh,
            wallAxisHelp.c_str(), 'A'),
      check("Wand", "Wandkanten", drawingVariable<&P::Use_Wandeckendarstellung>(), kReload,
            "Schaltet die Außenkanten der Wände ein und aus.\n"
            "Die senkrechten Wandkanten werden in einer unauffälligen Farbe dargestellt.\n"
            "Dadurch treten diese Wandkanten nicht so sehr in den Vordergrund.",
            'E'),
      check("Wand", "Wand Modell", drawingVariable<&P::Flag_UseWall3D>(), kReload,
            wallModelHelp.c_str(), 'W'),
      check("Text/Maß", "Texthintergrund", drawingVariable<&P::DISPLAY_TEXTAREA_FILLED>(),
            kRefresh,
            "Schaltet die Füllung und Darstellung der Texthintergründe an.Jeder Text hat eine "
            "Hintergrundfläche, die bei Bedarf dargestellt werden kann. Dadurch kann der Text in "
            "einem freien Bereich liegen auch wenn dahinter viele Zeichnungsdetails liegen. Die "
            "Texthintergrundfläche stanzt für den Text einen freien Bereich aus."),
      check("Text/Maß", "Text", textVariable<&T::Flag_UseText>(), kRefresh, textHelp.c_str(),
            'x', "Shift Ctrl<Key>t", "Shift-Strg-t"),
      check("Text/Maß", "Bemaßung Modell", drawingVariable<&P::Dimension_3D>(), kReload,
            "Erlaubt die Darstellung von Text und Bemaßung auch in der Ansicht.", '3'),
      check("Text/Maß", "Referenzlinien", drawingVariable<&P::referenceLinesShown>(), kReload,
            "Schaltet Referenzlinien der halbautomatischen Bemaßung an oder aus.\n"
            "Referenzlinien sind diejenigen Linien, die bei einer automatischen Bemaßung "
            "verwendet werden.\n"
            "Diese Linien dienen ausschließlich dazu, die nötigen Schnittkanten zu berechnen und "
            "werden in der Darstellung und im Plot weiter nicht benötigt.\n"
            "Mit diesem Kommando können Sie die Referenzlinien darstellen oder verdecken.",
            'f'),
      menu("Text/Maß", "Maßstab Text", textVariable<&T::Display_ReferenceScale>(), kVarFloat,
           "plot_massstab.grp", kReload,
           "Bestimmen Sie den Maßstab, auf den sich die Textgröße beziehen soll.\n"
           "Diese Einstellung gilt nur für Texte und Dimensionen, die keine feste "
           "Maßstäblichkeit zugewiesen bekommen haben.\n"
           "mm/Maßstab"),
      check("Schraffur", "Linien", hatchVariable<&H::showLineHatch>(), kRefresh,
            lineHatchHelp.c_str()),
      check("Schraffur", "Symbol", hatchVariable<&H::showSymbolHatch>(), kRefresh,
            symbolHatchHelp.c_str()),
      check("Schraffur", "Prozedural", hatchVariable<&H::showProceduralHatch>(), kRefresh,
            proceduralHatchHelp.c_str()),
      menu("Misc", "Maßstab Details", drawingVariable<&P::Use_Detail_ViewMode>(), kVarShort,
           "detailmodus.grp", kReload,
           "In welcher Präzision soll die Zeichnung dargestellt werden?\n"
           "Wünschen Sie eine Bauantrag- oder eine Bauausführungszeichnung?\n"
           "Bestimmen Sie, welche Detaildarstellung Sie in der Zeichnungsdarstellung wünschen.\n"
           "Sie können zwischen drei verschiedenen Zeichenmodi wählen:\n"
           "Es werden alle Zeichnungseinträge dargestellt, die im Detailmaßstab 1:100 gezeichnet "
           "worden sind.\n"
           "Alle Einträge werden dargestellt.\n"
           "Es werden alle Zeichnungseinträge dargestellt, die im Detailmaßstab 1:50 gezeichnet "
           "worden sind."),
      check("Misc", "Dialoge dynamisch", drawingVariable<&P::Dynamic_Dialogs>(), nullptr,
            "Schaltet das automatische Ausblenden des Dialoges an oder aus.", 'D'),
      check("Misc", "Skalierung Trennlinie", drawingVariable<&P::separationLinesScaled>(),
            kReload, "Schaltet die Skalierung der Trennlinien an oder aus.", 's'),
  };
}

// The rows of "Darstellung"; whether OpenGL draws is asked once, when the
// dialog is first built.
const std::vector<DialogField>& displayRows() {
  // The initialiser is a lambda run once, on the first call; later calls return the same vector.
  // With GLX it holds 13 + 16 + 16 = 45 rows, without it 13 + 3 + 16 = 32. The variant chosen then
  // stays for the run. Returning a reference keeps the rows at one address, which the static table
  // of the dialog relies on.
  static const std::vector<DialogField> rows = [] {
    std::vector<DialogField> all = standardPage();
    const std::vector<DialogField> view = viewPage(qmGL_isGLX() != 0);
    const std::vector<DialogField> rest = otherPages();
    // The pages are joined in the order standard, view, others, and rows of one page stay next to
    // each other.
    all.insert(all.end(), view.begin(), view.end());
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  }();
  return rows;
}

// Binds "Perspektive" to the current window and shows its factor.
void rebindPerspective(Widget widget, ViewRecord* view) {
  // Must come before the address is asked for below, because kPerspective finds its window through
  // this variable.
  perspectiveWindow = zeichnung.currentWindow;
  // The field is found by its caption, since the view holds no other mark for it here. The loop
  // ends before lastFieldIndex, and both empty slots and fields without a widget are passed over.
  for (short i = 0; i < view->lastFieldIndex; ++i) {
    ViewField* field = view->fields[i];
    // The caption is compared in its translated form, because that is what the field shows;
    // comparing with the German text would fail as soon as another language is set. There is no
    // break after a hit, so several fields with this caption would all be bound.
    if (field == nullptr || field->widget == nullptr ||
        std::strcmp(field->labelText, qm_LangTrans("Perspektive")) != 0)
      continue;
    // The field keeps a plain address taken when it was built. If the dialog was built for window
    // 1 and is now raised from window 3, the old address would still change window 1; the new one
    // leads to the factor of window 3.
    field->variable = kPerspective.address();
    // The display is brought up to date from the variable at once, otherwise the field would go on
    // showing the factor of the previous window. If no window is bound the address is null and
    // there is nothing to read.
    if (field->variable != nullptr) _qmVw_SyncVariableValues2Fields_CB(widget, field, nullptr);
  }
}

}  // namespace display_tables
}  // namespace

using namespace display_tables;

// The line and hatch pages come from shared functions, and the page "Zuweisen" is added as the
// third. The view pointer is static and passed by address, so the record left there at the first
// call is available at the next one; the other dialogs here do the same.
Widget dialog_surfpara_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  static constexpr std::array<SharedPages, 3> kPages{_LinienStandardParameter, _HatchParameter,
                                                     surfaceAssignPage};
  return qmCAD_ParameterDialog(&view, parent, kSurfaceDialog, kPages);
}

Widget dialog_texturpara_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  return qmCAD_ParameterDialog(&view, parent, kTextureDialog);
}

Widget dialog_bumppara_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  return qmCAD_ParameterDialog(&view, parent, kBumpDialog);
}

// Made of pages alone: the shared line parameters and the light page. kLightDialog contributes the
// title and the buttons.
Widget dialog_Light_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  static constexpr std::array<SharedPages, 2> kPages{_LinienStandardParameter, lightPage};
  return qmCAD_ParameterDialog(&view, parent, kLightDialog, kPages);
}

// The two pointers are not used; they give the function the parameters of an Xt callback. It can
// be raised without a parent, in which case the top-level widget is taken. If that is missing too,
// nothing is built and the result is null.
Widget dialog_detailview_Create(Widget parent, XtPointer, XtPointer) {
  static ViewRecord* view = nullptr;
  if (parent == nullptr) parent = qmWidget_TopLevel;
  if (parent == nullptr) return nullptr;
  // Bound before the first build, so that the field shows the right window.
  perspectiveWindow = zeichnung.currentWindow;
  // The table is initialised on the first call that gets past the parent test, and displayRows
  // then runs with it. The question whether GLX is present is therefore put when there is a widget
  // to build on, and not at program start.
  static const DialogTable table{"dialog_detailview_Create", "Darstellung", true,
                                 kButtonCancel | kButtonInfo, displayRows()};
  Widget shell = qmCAD_ParameterDialog(&view, parent, table);
  // Done on each raise, since an existing dialog still holds the address of the window it was last
  // bound to. On the first call it repeats the binding made above without changing it. The test
  // covers the case that no record was created.
  if (view != nullptr) rebindPerspective(parent, view);
  return shell;
}
