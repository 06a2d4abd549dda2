// The table of the selection dialog "Auswahl": each field edits the current
// drawing parameter where one exists and hands the chosen value to its
// selection function; nothing is selected before the dialog was first shown.
#include "selection.h"

#include "command_dispatch.h"
#include "command_numbers.h"
#include "parameter_dialogs.h"
#include "qm_frame.h"
#include "qm_parameters.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
namespace selection_table {

using Kind = DialogFieldKind;
using P = DrawingParameters;

// Set once the dialog has been shown: the fields raise changes while they
// are built and filled.
std::uint8_t active = 0;
// Shared by the wall type, geometry, application (first byte) and attribute
// (text) fields; each handler reads it right after its change.
char sharedValue[256];
// Starts at 0, and selectminlength compares with <=, so until a length is entered only lines and
// surface sides of zero length match. An entry of 250 in the dialog is held here as 0.25.
float maxLength = 0;  // metres

// Goes through unsigned char so that values above 127 stay positive when they widen to the
// std::int32_t of selectwalltype: the byte 0xC8 gives 200, where a signed char would give -56.
std::uint8_t sharedByte() { return static_cast<std::uint8_t>(sharedValue[0]); }

// One handler per criterion: runs the selection function with the value.
template <auto Select>
int selectBy(Widget widget, ViewRecord*, XtPointer) {
  // Every criterion handler passes this gate, so changes raised during the first build reach the
  // handler but start no selection. The result is 1 in both cases.
  if (active != 0) Select(widget);
  return 1;
}

void byPen(Widget w) { selectpenwidth(w, zeichnung.Line_Pen); }
// The number names the property to compare and belongs to the function called: 6 means the line
// width in selectitembypicindex but the outline colour in selectstringbypicindex, so numbers can't
// be moved between the two.
void byLineType(Widget w) { selectitembypicindex(w, 2, zeichnung.LineType); }
void byWidth(Widget w) { selectitembypicindex(w, 6, zeichnung.Line_Width); }
void byColour(Widget w) {
  // strnlen stops after 20 characters, so a name that fills them without a terminating zero is
  // still copied safely into a string that c_str() terminates.
  const std::string name(zeichnung.OutlineColor, strnlen(zeichnung.OutlineColor, 20));
  selectstringbypicindex(w, 6, name.c_str());
}
void byFill(Widget w) {
  const std::string name(zeichnung.Surface_FillColor, strnlen(zeichnung.Surface_FillColor, 20));
  selectstringbypicindex(w, 5, name.c_str());
}
void byOpacity(Widget w) { selectitembypicindex(w, 11, zeichnung.OPENGL_Opaque); }
void byLayer(Widget w) { selectitembypicindex(w, 3, zeichnung.Layer); }
void byWallWidth(Widget w) { selectwallwidth(w, zeichnung.Wall_Width); }
void byWallType(Widget w) { selectwalltype(w, sharedByte()); }
void byGeometry(Widget w) { selectitembypicindex(w, 5, sharedByte()); }
void byApplication(Widget w) { selectitembypicindex(w, 4, sharedByte()); }
// Passes the whole text, not just the first byte. selectattribut returns at once on an empty key,
// tests a list of keys for "mas=" and "woh=", and asks the user for a value with any other key.
void byAttribute(Widget w) { selectattribut(w, sharedValue); }
void byLength(Widget w) { selectminlength(w, maxLength); }

// Size 1 covers only the first byte of the buffer, which is all sharedByte reads; bytes behind it
// may still hold an earlier attribute text.
constexpr DialogVariable kSharedByte{[]() -> void* { return sharedValue; }, 1};
constexpr DialogVariable kSharedText{[]() -> void* { return sharedValue; }, sizeof sharedValue};
constexpr DialogVariable kLength{[]() -> void* { return &maxLength; }, sizeof maxLength};

constexpr DialogField menu(const char* page, const char* label, DialogVariable variable,
                           short type, const char* source, ViewRoutine handler, const char* help,
                           const char* identifier = nullptr) {
  return {.page = page, .label = label, .kind = Kind::OptionMenu, .variable = variable,
          .type = type, .identifier = identifier, .source = source, .handler = handler,
          .help = help};
}
// Both colour fields share page, type and source, so only label, variable, handler and help
// differ.
constexpr DialogField table(const char* label, DialogVariable variable, ViewRoutine handler,
                            const char* help) {
  return {.page = "Standard", .label = label, .kind = Kind::OptionTable, .variable = variable,
          .type = kVarTextIgnoreCase, .source = "AVAILABLE_QUILMER_COLORS", .handler = handler,
          .help = help};
}

// Also the search key with which dialog_selection_Create finds the built field, so it must stay
// unique among the labels: every field with this label gets the length handler.
constexpr char kLengthLabel[] = "Bis Länge (mm)";

// The rows bound to drawing parameters change the current drawing setting as well as selecting by
// it. The last row names no handler; its handler is attached once the field exists.
const DialogField kSelection[] = {
    menu("Standard", "Stift", drawingVariable<&P::Line_Pen>(), kVarUnsignedByte,
         "plotstift_dicke.grp", selectBy<byPen>,
         "Dieses Programm gruppiert alle Einträge, die zu einer Stiftweite gehören."),
    menu("Standard", "Linientyp", drawingVariable<&P::LineType>(), kVarUnsignedByte,
         "AVAILABLE_QUILMER_LINETYPES", selectBy<byLineType>,
         "Dieses Programm gruppiert alle Einträge, die zu einer Linientype gehören.",
         kLineTypeMenuGroup),
    menu("Standard", "Weite", drawingVariable<&P::Line_Width>(), kVarUnsignedByte,
         "linienweite.grp", selectBy<byWidth>,
         "Dieses Programm gruppiert alle Einträge, die zu einer Linienweite gehören."),
    table("Farbe", drawingVariable<&P::OutlineColor>(), selectBy<byColour>,
          "Dieses Programm gruppiert alle Einträge, die zu einer Linienfarbe gehören."),
    table("Füllfarbe", drawingVariable<&P::Surface_FillColor>(), selectBy<byFill>,
          "Dieses Programm gruppiert alle Einträge, die zu einer Füllfarbe gehören."),
    menu("Standard", "Opaque", drawingVariable<&P::OPENGL_Opaque>(), kVarUnsignedByte,
         "opaque.grp", selectBy<byOpacity>,
         "Dieses Programm gruppiert alle Einträge, die zu einer Durchsichtigkeit gehören. "
         "(Opaque)"),
    menu("Folie", "Folie", drawingVariable<&P::Layer>(), kVarUnsignedByte,
         "AVAILABLE_QUILMER_LAYER", selectBy<byLayer>,
         "Dieses Programm gruppiert alle Einträge, die zu einer Folie gehören.",
         kLayerMenuGroup),
    menu("Wand", "Wandstärke", drawingVariable<&P::Wall_Width>(), kVarFloat, "mauer_dicke.grp",
         selectBy<byWallWidth>,
         "Dieses Programm gruppiert alle Einträge, die zu einer Wanddicke gehören."),
    menu("Wand", "Typ", kSharedByte, kVarUnsignedByte, "mauertyp.grp", selectBy<byWallType>,
         "Dieses Programm gruppiert alle Einträge, die zu einer Wandart gehören. "
         "(Hintermauerung oder Verblender)"),
    menu("Misc", "Geometrie", kSharedByte, kVarUnsignedByte, "geoms.grp", selectBy<byGeometry>,
         "Dieses Programm gruppiert alle Einträge, die zu einer Geometriegruppe gehören. "
         "(Linie, Fläche, etc.)"),
    menu("Misc", "Applikation", kSharedByte, kVarUnsignedByte, "applikationen.grp",
         selectBy<byApplication>,
         "Dieses Programm gruppiert alle Einträge, die zu einer Applikation gehören. "
         "(Feinunterscheidung einer Geometrie)"),
    menu("Misc", "Attribut", kSharedText, kVarText, "attribute.grp", selectBy<byAttribute>,
         "Dieses Programm gruppiert alle Einträge, die zu einem Attribut gehören."),
    // Typed in millimetres, kept in metres; acts when the field is left.
    {.page = "Misc", .label = kLengthLabel, .kind = Kind::TextField, .variable = kLength,
     .type = kVarFloat, .divisor = 1000.0f,
     .help = "Geben Sie die Länge ein, bis zu der eine Linie gruppiert wird.\n"
             "Mit dieser Routine können Sie Einträge gruppieren, deren Länge bzw. Ausdehnung "
             "kleiner als die eingegebene Mindestgröße ist.\n"
             "Diese Werte werden in Millimetern eingegeben.",
     .width = 150},
};

int resetSelection(Widget widget, ViewRecord*, XtPointer) {
  // The command number travels in the pointer value itself, not as an address; the step through
  // std::intptr_t gives it pointer width first. This routine doesn't look at active.
  pd_callcommand(widget,
                 reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(cmd::SelectionReset)));
  return 1;
}

}  // namespace selection_table
}  // namespace

// Returns the dialog's shell, or nullptr when there is neither a parent nor a top-level widget, or
// when the view record can't be allocated.
Widget dialog_selection_Create(Widget parent) {
  using namespace selection_table;
  // Kept between calls, so a later call finds the record of the dialog already built.
  static ViewRecord* view = nullptr;
  static constexpr char kTag[] = "dialog_selection_Create";
  static const DialogTable dialog{kTag, "Auswahl", true, kButtonApply | kButtonCancel | kButtonInfo,
                                  kSelection};
  if (parent == nullptr) parent = qmWidget_TopLevel;
  if (parent == nullptr || !qm_AllocCBMemory(&view, nullptr, kTag)) return nullptr;
  // Must be read before qmCAD_ParameterDialog runs, because afterwards the shell no longer tells a
  // first build from a repeated call.
  const bool building = view->shell == nullptr;
  if (building) {
    view->buttons[1].routine = resetSelection;
    view->buttons[1].label = "Zurücksetzen";
    view->buttons[1].tooltip = "Setzen Sie die Auswahl zurück.";
  }
  Widget shell = qmCAD_ParameterDialog(&view, parent, dialog);
  // The call above received the address of view and could change it, hence the null test. The
  // handler is attached on the first build only.
  if (building && view != nullptr) {
    // lastFieldIndex is used as an exclusive bound, and empty slots are skipped.
    for (short i = 0; i < view->lastFieldIndex; ++i) {
      ViewField* field = view->fields[i];
      if (field != nullptr && std::strcmp(field->labelText, kLengthLabel) == 0)
        field->events.bank[0][EV_LEAVE_FIELD] = selectBy<byLength>;
    }
  }
  // Has to follow the dialog call: set earlier, the values filled in during the first build would
  // each run a selection.
  active = 1;
  return shell;
}
