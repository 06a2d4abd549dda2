// Melting elements: the entries of the drawing an element places are
// copied through its placement into the drawing that holds it (commands
// 193 and the 1:1 insert of auxiliary drawings), and the drawing an element
// names is replaced (command 196). The element drawing is opened one
// nesting level deeper through the element-path gate and only read; the
// manipulation writers append the copies to the holding drawing.
#include "element_commands.h"

#include "element_gate.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "geometry.h"
#include "manipulation.h"
#include "picking.h"
#include "record_io.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_widgets.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <cstring>
#include <string>

namespace element_melting {
namespace {

constexpr char kMeltSource[] = "tlv4elements";
constexpr char kMeltRecordSource[] = "tlv4poly-funcs";
constexpr char kNoFolderItem[] = "Undefiniertes Elementverzeichnis";
constexpr char kNoNameItem[] = "Undefinierter Elementname";
constexpr char kToOrigin1[] = "Das Element wird an den Ursprung gesetzt.";
constexpr char kToOrigin2[] =
    "Das bedeutet, dass der Ursprung des Elementes an den Ursprung Ihrer Zeichnung justiert "
    "wird.";
constexpr char kNotReplaced[] = "Das Attribut des Elements kann nicht ersetzt werden.";

constexpr short kNestingLimit = 8;
constexpr short kChooseLibraryDrawing = 2;

// The drawing chosen for command 196.
element_gate::NamedDrawing replacement;

// The element's placement as readelement left it in `mx`.
PlacementMatrix placementFromWorkMatrix() {
  PlacementMatrix placement{};
  for (int row = 1; row <= 4; ++row)
    for (int column = 1; column <= 4; ++column)
      placement.values[(row - 1) * 4 + (column - 1)] =
          static_cast<float>(mx[dim2(&mx_ad, row, column)]);
  return placement;
}

void toWorkMatrix(const PlacementMatrix& placement) {
  for (int row = 1; row <= 4; ++row)
    for (int column = 1; column <= 4; ++column)
      mx[dim2(&mx_ad, row, column)] = placement.values[(row - 1) * 4 + (column - 1)];
}

// Entries whose copy takes the source's attribute text (the writers give
// wall axes, dimensions, texts and complex solids texts of their own).
bool takesSourceText(const IndexRecord& source) {
  switch (source.geometryKind) {
    case GEOMETRY_LINE:
      return source.applicationType != APPLICATION_WALL &&
             source.applicationType != APPLICATION_DIMENSION &&
             source.applicationType != APPLICATION_TEXT;
    case GEOMETRY_SURFACE:
    case GEOMETRY_SOLID:
    case GEOMETRY_ELEMENT:
    case GEOMETRY_ARC:
    case GEOMETRY_SYMBOL_HATCH:
      return true;
    default:
      return false;
  }
}

// Target record `record` gets a copy of `text` (blanks trimmed) behind the
// target data; an empty text clears its attribute fields.
void giveText(long record, const std::string& text) {
  long n = record;
  if (qm_field::trimmedBlanksAndTabs(text).empty()) {
    if (functionreadzindex_short(n) == 0) return;
    cadindex.attributeOffset = 0;
    cadindex.attributeLength = 0;
    writezindex(n);
    return;
  }
  addnewattribut(nullptr, &n, text.c_str());
}

// The side lines of a wall and a simple solid with its surfaces are written
// with their source's attribute pointer, which means nothing in the target:
// each gets a copy of the text it points to in the element drawing. Faces
// of a complex solid and the solid itself come with texts of their own.
void copyCarriedTexts(long first, long last) {
  if (last <= first) return;  // the entry alone, without parts
  bool complexWritten = false;
  for (long r = first; r <= last; ++r)
    if (functionreadzindex_short(r) != 0 && cadindex.geometryKind == GEOMETRY_COMPLEX_SOLID)
      complexWritten = true;
  for (long r = first + 1; r <= last; ++r) {
    if (functionreadzindex_short(r) == 0 || cadindex.attributeOffset <= 0 ||
        cadindex.attributeLength <= 0)
      continue;
    const bool carried =
        (cadindex.geometryKind == GEOMETRY_LINE &&
         cadindex.applicationType == APPLICATION_WALL_LINE) ||
        cadindex.geometryKind == GEOMETRY_SOLID ||
        (cadindex.geometryKind == GEOMETRY_SURFACE && !complexWritten);
    if (!carried) continue;
    readattribut();  // from the element drawing, where the pointer belongs
    giveText(r, attribut);
  }
}

// The element entry back on screen after it could not be melted.
void showAgain(Widget widget, long record) {
  const auto entry = static_cast<std::int32_t>(record);
  PutEntity2Model(widget, &entry);
  showentity(entry, 2);
}

// Command 193 and the 1:1 insert: the entry leaves the display, is melted
// in one undo step and erased when that succeeded.
void meltAndErase(Widget widget, long record) {
  qmCAD_RemoveFromDisplayList(widget, record);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  const bool melted = _meltelement(widget, record) == -1;
  if (melted) {
    long n = record;
    eraseindex(&n);
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  if (!melted) showAgain(widget, record);
}

void treatElement(Widget widget, short command, long record) {
  if (command == cmd::LibraryMelt)
    meltAndErase(widget, record);
  else
    _doelementreplace(widget, record, replacement.directory.c_str(), replacement.name.c_str());
}

// Command 196 first: the replacement drawing; false when none was chosen
// or it cannot be named by an element.
bool chooseReplacement(Widget widget) {
  char directory[1280] = "";
  char name[1280] = "";
  if (qm_SelectFile(widget, kChooseLibraryDrawing, 0, directory, name) == 0) return false;
  std::string drawing = qm_field::trimmedBlanksAndTabs(name);
  if (const std::size_t dot = drawing.rfind('.'); dot != std::string::npos) drawing.resize(dot);
  const std::string folder = element_gate::acceptedFolder(widget, directory, drawing);
  if (folder.empty()) return false;
  replacement = {folder, drawing};
  return true;
}

}  // namespace
}  // namespace element_melting

short _domeltelement(Widget widget, long record, short level) {
  using namespace element_melting;
  long n = record;
  if (functionreadindex_short(&n) == 0) return 0;
  zeichnung.Layer = cadindex.layer;
  const IndexRecord source = cadindex;
  std::string text;
  if (source.attributeLength > 0) {
    readattribut();
    text = attribut;
  }
  const long first = functiongetnextfreezindexrecord_lng();
  manipulateentity(widget, &n, level, -1, 0);
  const long last = functiongetnextfreezindexrecord_lng() - 1;
  if (last < first) return 0;
  copyCarriedTexts(first, last);
  // The copy came with the source's pointer: the text itself goes along
  // (none when it could not be read).
  if (takesSourceText(source) && source.attributeOffset > 0 && source.attributeLength > 0)
    giveText(first, text);
  return -1;
}

short _meltelement(Widget widget, long record) {
  using namespace element_melting;
  long n = record;
  if (functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_ELEMENT) return 0;
  if (readelement() == 0) return 0;
  const PlacementMatrix placement = placementFromWorkMatrix();
  readattribut();
  const element_gate::NamedDrawing named = element_gate::namedDrawingOf(attribut);
  if (named.directory.empty() || named.name.empty()) {
    qm_InfoWait(4, "", named.directory.empty() ? kNoFolderItem : kNoNameItem);
    return 0;
  }
  const LocatedElement located = locateElementDrawing(named.directory, named.name, "_meltelement");
  if (!located.found || talvosys.nestingLevel >= kNestingLimit) {
    element_gate::noticeUndefinedFolder(named.directory + "/" + named.name + ".iii");
    return 0;
  }

  manipulationStepBegins();
  const auto layer = zeichnung.Layer;
  const std::int16_t matrixLevel = talvosys.matrixLevel;
  const bool melted = visitElementDrawing(
      widget, located, static_cast<std::int32_t>(record), "_meltelement", [&] {
        const std::int16_t level = talvosys.nestingLevel;
        DrawingStackEntry& holder = stapelbuffer[dim1(&stapelbuffer_ad, level)];
        // The copies go into the drawing that holds the element.
        talvosys.targetIndexHandle = holder.indexHandle;
        talvosys.targetDataHandle = holder.dataHandle;
        talvosys.targetIndexLength = holder.indexLength;
        talvosys.targetDataLength = holder.dataLength;
        toWorkMatrix(placement);
        talvosys.matrixLevel = level;
        matrixincrement();
        const long last = functiongetmaxrecords_lng();
        for (long source = 1; source <= last; ++source) _domeltelement(widget, source, level);
        holder.indexLength = talvosys.targetIndexLength;
        holder.dataLength = talvosys.targetDataLength;
      });
  zeichnung.Layer = layer;
  talvosys.matrixLevel = matrixLevel;
  return melted ? -1 : 0;
}

void insertelement1zu1(Widget widget, const char* question, const char* dir, const char* name) {
  using namespace element_melting;
  const std::string folder = qm_field::trimmedBlanksAndTabs(dir);
  const std::string drawing = qm_field::trimmedBlanksAndTabs(name);
  if (exist_short((folder + "/" + drawing + ".iii").c_str()) == 0) return;
  const std::string explanation = std::string(kToOrigin1) + "\n" + kToOrigin2;
  if (janein(widget, question, explanation.c_str()) != -1) return;
  const float origin[3] = {0, 0, 0}, second[3] = {10, 0, 0}, third[3] = {10, 10, 0};
  double a = 0, b = 0, c = 0, d = 0;
  functionplaneparameter_short(&a, &b, &c, &d, &origin[0], &origin[1], &origin[2], &second[0],
                               &second[1], &second[2], &third[0], &third[1], &third[2]);
  long record = 0;
  const std::string how = "how=" + std::to_string(cmd::DoPlaceLibraryUsingNULL) + ";";
  if (elementdispwrite(widget, folder.c_str(), drawing.c_str(), how.c_str(), 1, 1, 1, 0, 0, 0, 1,
                       0, 0, a, b, c, &record) == 0)
    return;
  meltAndErase(widget, record);
}

short _doelementreplace(Widget widget, long record, const char* dir, const char* name) {
  using namespace element_melting;
  long n = record;
  if (functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_ELEMENT) return 0;
  const long at = cadindex.dataOffset;
  const std::string text = std::string(" pfad=") + qm_field::orEmpty(dir) + ";file=" +
                           qm_field::orEmpty(name) + "; ";
  if (!elementNameIsPlain(dir, name)) return 0;
  if (addnewattribut(nullptr, &n, text.c_str()) == 0) {
    qm_Error(QM_ERR_PROGRAM, kNotReplaced, kMeltSource, "_doelementreplace", __LINE__);
    return 0;
  }
  const record_io::Stop stop{kMeltRecordSource, "_doelementreplace", __LINE__};
  ElementRecord placed{};
  record_io::readAt<kElementRecordSize>(talvosys.dataHandle, at, placed, stop);
  std::memset(placed.oldFileName, 0, sizeof placed.oldFileName);
  record_io::writeAt<kElementRecordSize>(talvosys.dataHandle, at, placed, stop);
  syncdhandle();
  qmCAD_RemoveFromDisplayList(widget, record);
  showAgain(widget, record);
  return -1;
}

namespace {

// The group's elements at once, or the steps that pick one element each.
short startElementChange(Widget widget, short command) {
  using namespace element_melting;
  if (command == cmd::LibraryReplace && !chooseReplacement(widget)) return 0;
  const short answer = functioneintragodergruppe_short(widget);
  if (answer == 27) return 0;
  if (answer == -1) return startSteps(widget, command);
  const WaitingCursorScope cursor(widget);
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0 || cadindex.geometryKind != GEOMETRY_ELEMENT ||
        IsGrouped(cadindex.flags) == 0 || zeichnung.layerVisible[cadindex.layer] == 0)
      continue;
    treatElement(widget, command, n);
  }
  return 0;
}

}  // namespace

short new_elementchange(Widget widget, short command, short phase, float x, float y, float z,
                        short pointFlag) {
  return pickingSteps(
      widget, command, phase, pointFlag, [&] { return startElementChange(widget, command); },
      [&] {
        if (const std::int32_t picked = element_gate::pickedElement(widget, x, y, z); picked > 0)
          element_melting::treatElement(widget, command, picked);
      });
}
