// The group: bit 0x80 of every index record and display entry that belongs
// to it. Selecting a record spreads over its object (a wall axis brings its
// side lines, side surfaces and solid, a solid its faces); the whole-group
// operations walk the display list or the index; new_selectentity is the
// selection command. Properties are selected in selection_by_property.cpp,
// the outline behind SelectByArea is found in area_search.cpp.
#include "selection.h"

#include "object_parts.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "geometry.h"
#include "picking.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_widgets.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

namespace selection_detail {
namespace {

constexpr char kSource[] = "tlv4selc";
constexpr char kBaseSource[] = "tlv4selc-base";
constexpr char kBlankingSource[] = "tlv4selc-blanking";

constexpr char kReminderTitle[] = "Erinnerung";
constexpr char kReminderText[] = "Das Gruppieren steht auf 'Zurücksetzen'.";
constexpr char kNoArea[] = "Es wird keine zusammenhängende Fläche gefunden.";
constexpr char kDrawingEmpty[] = "Die Zeichnung ist leer.";

// Mode numbers are read separately by the two comparison functions: 6 means the colour name in
// entryMatchesString but the line width in entryByte.
constexpr short kModeColor = 6;
constexpr short kModeElement = 16;

// The record handled last by qmCAD_SelectEntity or qmCAD_SelectPicIndex. Both skip a repeat of it,
// whatever the state asked for, so a new run has to begin with qmCAD_InitSelection, which sets it
// to 0.
std::int32_t lastRecord = 0;
// Limits the reminder to one showing for as long as the group mode stays on reset; see
// showReminder.
std::uint8_t reminderShown = 0;
// The first window corner has to outlive the call, since the second corner arrives with a later
// one.
float firstCorner[3] = {0, 0, 0};

std::uint8_t addMode() { return zeichnung.groupAddMode != 0 ? 1 : 0; }

// Changes the group bit alone and keeps the others. With the bit 0x80, flags 0x05 become 0x85 for
// a nonzero state and 0x05 again for state 0.
std::uint8_t withState(std::uint8_t flags, std::uint8_t state) {
  return state != 0 ? static_cast<std::uint8_t>(flags | INDEX_SELECTED)
                    : static_cast<std::uint8_t>(flags & ~INDEX_SELECTED);
}

// Setting one record: only a readable record changes.
void setRecord(std::int32_t record, std::uint8_t state) {
  // The read loads cadindex, which is then changed and written back. On success cadindex is left
  // holding this record, and changeSolidIndices builds on that.
  long n = record;
  if (record <= 0 || functionreadindex_short(&n) == 0) return;
  cadindex.flags = withState(cadindex.flags, state);
  writeindex(&n);
}

// The attribute text of the readable record `record`; false when it cannot
// be read.
bool attributeOf(std::int32_t record, std::string& text) {
  long n = record;
  if (record <= 0 || functionreadindex_short(&n) == 0) return false;
  readattribut();
  // Copied out of the shared attribut buffer, so that the text survives later attribute reads.
  text.assign(attribut);
  return true;
}

// Expects a readable record, as _changeindices has checked: the solid's data is located through
// the cadindex that setRecord leaves behind.
void changeSolidIndices(std::int32_t record, std::uint8_t state) {
  setRecord(record, state);
  SimpleSolid solid{};
  record_io::readAt<kSimpleSolidSize>(
      talvosys.dataHandle, cadindex.dataOffset, solid,
      record_io::Stop{kBaseSource, "_changesolidindices", __LINE__});
  // The surfaces are stored as record number plus kEntityReferenceBias. A reference equal to the
  // bias yields 0, which setRecord ignores. Both references were read into the local solid
  // beforehand, so it does no harm that setRecord replaces cadindex.
  setRecord(solid.surface1 - kEntityReferenceBias, state);
  setRecord(solid.surface2 - kEntityReferenceBias, state);
}

// Sets the solid's own record first and then its faces. If the solid's data cannot be read, the
// record keeps its new state and the faces stay as they were.
void changeComplexSolidIndices(std::int32_t record, std::uint8_t state) {
  long n = record;
  if (record <= 0 || functionreadindex_short(&n) == 0) return;
  cadindex.flags = withState(cadindex.flags, state);
  writeindex(&n);
  if (functionreadkomplexsolid_short() == 0) return;
  // A local copy of the shared ksolid, so the walk over the faces does not depend on what the
  // record calls inside it do to the globals.
  const ComplexSolid solid = ksolid;
  object_parts::forEachFace(solid, [state](std::int32_t face) { setRecord(face, state); });
}

void changeWallIndices(std::int32_t record, std::uint8_t state) {
  std::string text;
  // The attribute text names the wall's parts, so it is fetched before anything is written; an
  // unreadable axis leaves the whole wall unchanged.
  if (!attributeOf(record, text)) return;
  setRecord(record, state);
  const object_parts::WallParts parts = object_parts::wallPartsOf(text.c_str());
  for (std::int32_t part : parts.sideLines) setRecord(part, state);
  for (std::int32_t part : parts.sideSurfaces) setRecord(part, state);
  // Part number 0 stands for a wall without a solid. The solid goes through the complex form so
  // that its faces follow as well.
  if (parts.solid != 0) changeComplexSolidIndices(parts.solid, state);
}

// Warns once that selecting currently removes from the group. Turning add mode on and selecting
// something rearms the warning for the next change back to reset.
void showReminder() {
  if (addMode() != 0) {
    reminderShown = 0;
    return;
  }
  if (reminderShown != 0) return;
  qm_InfoWait(4, kReminderTitle, kReminderText);
  reminderShown = 1;
}

// Reads raw index record n (erased and hidden ones included) into cadindex;
// false past the end of the index or when the read falls short.
bool readRawIndex(long n, const char* source, const char* function) {
  // Record numbers start at 1 and the last valid one is the maximum itself. A failed read may
  // still have touched cadindex, so callers use it only after true.
  if (n > functiongetmaxrecords_lng() || talvosys.indexHandle == nullptr) return false;
  record_io::seek(talvosys.indexHandle, indexRecordPosition(n),
                  record_io::Stop{source, function, __LINE__});
  return record_io::read<kIndexRecordSize>(talvosys.indexHandle, cadindex);
}

bool sameName(const char* field, std::size_t size, const char* text) {
  // strncmp stops at the field size, so a name filling its field without a terminator still
  // compares correctly. The length test rejects longer texts with the same start: a 4-byte field
  // holding "blau" matches "blau" but not "blaugrau".
  return std::strncmp(field, text, size) == 0 && (std::strlen(text) <= size);
}

// The comparison text of the entry for selectstringbypicindex.
bool entryMatchesString(const DisplayEntry& entry, short mode, const char* text,
                        std::int32_t previousModel) {
  // The text "-99" asks for entries without the property: it matches where the mode has nothing to
  // compare and, for colours, also a surface none of whose edges bears that name.
  const auto unmatched = [text](const DisplayEntry&) { return std::strcmp(text, "-99") == 0; };
  if (mode == kModeColor) {
    return visitDisplayEntry(entry, DisplayEntryVisitor{
        [text](const DisplayEntry&, const DisplayLineRecord& line) {
          return sameName(line.colorName, sizeof line.colorName, text);
        },
        [&](const DisplayEntry& surfaceEntry, const DisplaySurfaceRecord& surface) {
          // One edge with the wanted colour is enough for the whole surface to match.
          for (std::uint32_t i = 0; i < surface.edgeCount; ++i) {
            const DisplaySurfaceEdge& edge =
                surface.edges[dim1(&surface.edges_ad, static_cast<int>(i))];
            if (sameName(edge.colorName, sizeof edge.colorName, text)) return true;
          }
          return unmatched(surfaceEntry);
        },
        unmatched});
  }
  if (mode == 5) {
    return visitDisplayEntry(entry, DisplayEntryVisitor{
        [text](const DisplayEntry&, const DisplaySurfaceRecord& surface) {
          return sameName(surface.fillColorName, sizeof surface.fillColorName, text);
        },
        unmatched});
  }
  if (mode == kModeElement) {
    long n = entry.index.modelIndex;
    // The model is looked up once per run of neighbouring display entries, as the name costs an
    // index read and an attribute read. The read also loads cadindex, from which
    // qmCAD_getNameOfElement takes the element.
    if (entry.index.modelIndex != previousModel && functionreadindex_short(&n) != 0)
      return std::strcmp(qmCAD_getNameOfElement(), text) == 0;
  }
  return unmatched(entry);
}

// The compared byte of the entry for selectitembypicindex; -99 for what
// the mode does not cover. For surfaces in modes 2 and 6 any edge point
// with the value counts.
int entryByte(const DisplayEntry& entry, short mode, short value) {
  // The caller selects where the result equals the wanted value, so asking for -99 picks out the
  // entries that the mode does not cover.
  const auto uncovered = [](const DisplayEntry&) { return -99; };
  switch (mode) {
    case 2:
    case 6:
      return visitDisplayEntry(entry, DisplayEntryVisitor{
          [mode](const DisplayEntry&, const DisplayLineRecord& line) -> int {
            return mode == 2 ? line.lineType : line.width;
          },
          [mode, value](const DisplayEntry&, const DisplaySurfaceRecord& surface) -> int {
            // Returns the wanted value itself as soon as one edge has it. With edges of width 1
            // and 3, asking for 3 gives 3, while asking for 2 runs through to -99.
            for (std::uint32_t i = 0; i < surface.edgeCount; ++i) {
              const DisplaySurfaceEdge& edge =
                  surface.edges[dim1(&surface.edges_ad, static_cast<int>(i))];
              if ((mode == 2 ? edge.lineType : edge.width) == value) return value;
            }
            return -99;
          },
          uncovered});
    case 3:
      return entry.index.layer;
    case 4:
      return entry.index.applicationType;
    case 5:
      return entry.index.geometryKind;
    case 11:
      return visitDisplayEntry(entry, DisplayEntryVisitor{
          [](const DisplayEntry&, const DisplaySurfaceRecord& surface) -> int {
            return surface.opacity;
          },
          uncovered});
    default:
      return -99;
  }
}

// Sets or clears the bit of the entry; written (and current) when it changed.
void setEntryBit(const DisplayEntry& entry, std::uint8_t state) {
  const std::uint8_t flags = withState(entry.index.flags, state);
  // An unchanged entry is not written and not made current, so code that draws the current entry
  // afterwards must check for a change first, as qmCAD_SelectEntity does.
  if (flags == entry.index.flags) return;
  DisplayEntry changed = entry;
  changed.index.flags = flags;
  putDisplayEntry(changed);
}

}  // namespace
}  // namespace selection_detail


// --- Single records -----------------------------------------------------------

void qmCAD_InitSelection(Widget) { selection_detail::lastRecord = 0; }

// Reads the record to learn its kind and application, then hands over to the helper that knows the
// parts of such an object. Unreadable records and numbers below 1 are ignored. Only index records
// change here; the display entries are the caller's task.
void _changeindices(std::int32_t record, std::uint8_t state) {
  using namespace selection_detail;
  long n = record;
  if (record <= 0 || functionreadindex_short(&n) == 0) return;
  const std::uint8_t kind = cadindex.geometryKind;
  const std::uint8_t application = cadindex.applicationType;
  // Solids of type APPLICATION_WALL_LINE are excluded from the spreading and drop through to
  // setRecord, so they change alone.
  if (kind == GEOMETRY_SOLID && application != APPLICATION_WALL_LINE)
    changeSolidIndices(record, state);
  else if (kind == GEOMETRY_COMPLEX_SOLID && application != APPLICATION_WALL_LINE)
    changeComplexSolidIndices(record, state);
  else if (kind == GEOMETRY_LINE && application == APPLICATION_WALL)
    changeWallIndices(record, state);
  else
    setRecord(record, state);
}

// Selects by model record: first the index records of the object, then, with display 1, the
// display entries of that record together with their picture. Callers handling many records pass 0
// and redraw once at the end.
void qmCAD_SelectEntity(Widget widget, std::int32_t record, std::uint8_t state,
                        std::uint8_t display) {
  using namespace selection_detail;
  // Several picks often belong to one record, and the spreading over its parts need not be
  // repeated for each of them.
  if (record == lastRecord) return;
  lastRecord = record;
  showReminder();
  _changeindices(record, state);
  if (display != 1) return;
  walkDisplayList({.entries = DisplayEntries::Every, .growing = true},
                  [&](const DisplayEntry& entry) {
                    if (entry.index.modelIndex != record) return;
                    // Entries already in the wanted state are passed over, which also guarantees
                    // that setEntryBit below writes and makes the entry current.
                    if (((entry.index.flags & INDEX_SELECTED) != 0) == (state != 0)) return;
                    setEntryBit(entry, state);
                    // A hidden entry takes the new bit but must not appear on the screen.
                    if ((entry.index.flags & INDEX_HIDDEN) != 0) return;
                    // Both calls act on the entry that setEntryBit has just made current: the old
                    // picture is erased before it is drawn in its new state.
                    showpicindex(widget, kDrawEraseNoPick);
                    showpicindex(widget, kDrawNormal);
                  });
  qmGL_FlushAndShowDrawingPlane(false);
}

void qmCAD_SelectPicIndex(Widget, std::int32_t entry, std::uint8_t state) {
  using namespace selection_detail;
  // The display entry is set before the repeat test. Thus a model with several display entries
  // gets the bit on each one passed in, while its index records are changed once per run.
  setEntryBit(storedDisplayEntry(entry), state);
  const std::int32_t record = storedDisplayEntry(entry).index.modelIndex;
  if (record == lastRecord) return;
  lastRecord = record;
  showReminder();
  _changeindices(record, state);
}

// --- The whole group --------------------------------------------------------

void selectreset() {
  using namespace selection_detail;
  Widget widget = qmWidget_TopLevel;
  const WaitingCursorScope watch(widget);
  walkDisplayList({}, [](const DisplayEntry& entry) {
    if ((entry.index.flags & INDEX_SELECTED) == 0) return;
    // Goes straight to _changeindices, past the lastRecord test and the reminder, neither of which
    // applies to clearing the group.
    _changeindices(entry.index.modelIndex, 0);
    setEntryBit(entry, 0);
  });
  qmCAD_ShowDisplayList(widget, 1);
}

void selectinvert() {
  using namespace selection_detail;
  Widget widget = qmWidget_TopLevel;
  const WaitingCursorScope watch(widget);
  std::int32_t previousModel = 0;
  walkDisplayList({}, [&previousModel](const DisplayEntry& entry) {
    const std::uint8_t newState = (entry.index.flags & INDEX_SELECTED) != 0 ? 0 : 1;
    // Neighbouring entries of one model change its index records once. If entries 1 and 2 both
    // show model 7 unselected, entry 1 selects the record and entry 2 only gets its own display
    // bit.
    if (entry.index.modelIndex != previousModel) _changeindices(entry.index.modelIndex, newState);
    previousModel = entry.index.modelIndex;
    setEntryBit(entry, newState);
  });
  qmCAD_ShowDisplayList(widget, 1);
}

void selectstringbypicindex(Widget widget, short mode, const char* text) {
  using namespace selection_detail;
  const WaitingCursorScope watch(widget);
  // Forgets the last record, so that a first match equal to it is not skipped.
  qmCAD_InitSelection(widget);
  const std::string wanted = qm_field::orEmpty(text);
  std::int32_t previousModel = 0;
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    if (entryMatchesString(entry, mode, wanted.c_str(), previousModel))
      qmCAD_SelectPicIndex(widget, entry.number, addMode());
    // Updated for unmatched entries too, because the element comparison looks at the immediate
    // predecessor in the list.
    previousModel = entry.index.modelIndex;
  });
  qmCAD_ShowDisplayList(widget, 1);
}

void selectitembypicindex(Widget widget, short mode, short value) {
  using namespace selection_detail;
  const WaitingCursorScope watch(widget);
  qmCAD_InitSelection(widget);
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    // The add mode decides whether matching entries join the group or leave it; entries that do
    // not match keep their state.
    if (entryByte(entry, mode, value) == value) qmCAD_SelectPicIndex(widget, entry.number, addMode());
  });
  qmCAD_ShowDisplayList(widget, 1);
}

void qmCAD_SelectByWindow(Widget widget, float x1, float y1, float z1, float x2, float y2,
                          float z2, short command) {
  const WaitingCursorScope watch(widget);
  // The selection changes index records without touching the picture, hence the full redraw that
  // follows.
  selectPicksInBox(widget, x1, y1, z1, x2, y2, z2, command);
  qmCAD_DisplayDrawing(widget, 0);
}

// Compares the stored pick lines of the current window with the box in screen coordinates and
// selects or deselects the models behind the hits. The picture is left to the caller.
long selectPicksInBox(Widget widget, float x1, float y1, float z1, float x2, float y2,
                            float z2, short command) {
  using namespace selection_detail;
  // Both corners go first to the picture plane and then to screen pixels, the order in which each
  // conversion works on the result of the one before.
  transform2bildebene(&x1, &y1, &z1);
  transform2bildebene(&x2, &y2, &z2);
  std::int32_t px1 = 0, py1 = 0, px2 = 0, py2 = 0;
  functionmodel2screen_short(&x1, &y1, &px1, &py1);
  functionmodel2screen_short(&x2, &y2, &px2, &py2);
  // The corners may be given in any order: (300, 50) and (100, 200) make the box x 100 to 300, y
  // 50 to 200.
  const float minX = static_cast<float>(std::min(px1, px2));
  const float maxX = static_cast<float>(std::max(px1, px2));
  const float minY = static_cast<float>(std::min(py1, py2));
  const float maxY = static_cast<float>(std::max(py1, py2));
  qmCAD_InitSelection(widget);
  const std::uint8_t mode = addMode();
  const WindowRecord& window = fenster[zeichnung.currentWindow];
  const std::int32_t count = window.pickRecordCount;
  std::FILE* mouse = window.mouseFile;
  long hits = 0;
  // Pick records in blocks; selecting writes only the index and display
  // files, never the mouse file.
  constexpr std::int32_t kBlock = 256;
  std::array<std::uint8_t, kBlock * kPickRecordSize> block;
  for (std::int32_t first = 1; first <= count && mouse != nullptr; first += kBlock) {
    // The last block is usually short. With 600 records the blocks start at 1, 257 and 513 and
    // hold 256, 256 and 88 records.
    const std::int32_t records = std::min(kBlock, count - first + 1);
    const long bytes = static_cast<long>(records) * static_cast<long>(kPickRecordSize);
    // A failed read ends the search; what was selected up to then stays, and the count covers it.
    if (!record_io::readBytesAt(
            mouse, static_cast<long>(first - 1) * static_cast<long>(kPickRecordSize),
            block.data(), bytes))
      break;
    for (std::int32_t k = 0; k < records; ++k) {
      PickRecord pick{};
      decodeRecord(std::span<const std::uint8_t>(block).subspan(
                       static_cast<std::size_t>(k) * kPickRecordSize, kPickRecordSize),
                   pick);
      const bool selected = (pick.entryFlags & INDEX_SELECTED) != 0;
      // Picks already in the wanted state are skipped before the box test and the display entry
      // read.
      if (selected == (mode != 0)) continue;
      const short code = qmCAD_proofLineContactsBox(pick.x1, pick.y1, pick.x2, pick.y2, minX,
                                                    minY, maxX, maxY);
      // Result 1 is a miss for both commands; result 4 counts as a hit for SelectByCut alone.
      if (code == 1 || (code == 4 && command != cmd::SelectByCut)) continue;
      const std::optional<DisplayEntry> picked = readDisplayEntry(pick.entry);
      if (!picked) continue;
      qmCAD_SelectEntity(widget, picked->index.modelIndex, mode, 0);
      // Counts pick records, not models: two hit lines of the same model add 2, although the
      // second call to qmCAD_SelectEntity returns at once.
      ++hits;
    }
  }
  return hits;
}

// Selects the entries whose lines form the outline around the point. It passes state 1 directly,
// so the add mode does not decide here.
void doselectarea(Widget widget, float x, float y, float z) {
  using namespace selection_detail;
  // The empty range 1 to 0 keeps old work lines out of the outline; the loop below runs over the
  // lines that the search leaves in this range.
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
  if (qmCAD_getAreaSurface(widget, x, y, z) == 0) {
    qm_InfoWait(4, "", kNoArea);
    return;
  }
  qmCAD_InitSelection(widget);
  for (int line = talvosys.lineRangeStart; line <= talvosys.lineRangeEnd; ++line) {
    const std::optional<DisplayEntry> found = readDisplayEntry(workLine(line).displayEntry);
    // A work line without a readable display entry is passed over and the others are still
    // selected.
    if (!found) continue;
    qmCAD_SelectEntity(widget, found->index.modelIndex, 1, 0);
  }
  qmCAD_DisplayDrawing(widget, 0);
}

// With a nonzero mode the group stays visible and is dissolved while the rest is hidden; mode 0
// shows the hidden records and makes the visible ones the group. One call undoes the other:
// selected A and plain B become plain A and hidden B, then selected A and plain B again.
void doblanking(Widget widget, short mode) {
  using namespace selection_detail;
  const WaitingCursorScope watch(widget);
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    // Records without a positive data offset hold no entry and keep their flags.
    if (!readRawIndex(n, kBlankingSource, "doblanking") || cadindex.dataOffset <= 0) continue;
    std::uint8_t flags = cadindex.flags;
    if (mode != 0) {
      flags = (flags & INDEX_SELECTED) != 0
                  ? static_cast<std::uint8_t>(flags & ~(INDEX_SELECTED | INDEX_HIDDEN))
                  : static_cast<std::uint8_t>(flags | INDEX_HIDDEN);
    } else {
      flags = (flags & INDEX_HIDDEN) != 0 ? static_cast<std::uint8_t>(flags & ~INDEX_HIDDEN)
                                          : static_cast<std::uint8_t>(flags | INDEX_SELECTED);
    }
    cadindex.flags = flags;
    writeindex(&n);
  }
  qmCAD_DisplayDrawing(widget, 0);
}

std::int32_t qmCAD_DeleteSelection(Widget widget) {
  using namespace selection_detail;
  {
    // The inner block ends the waiting cursor before checkifempty, which may put up a message.
    const WaitingCursorScope watch(widget);
    std::int32_t previousModel = 0;
    walkDisplayList({}, [&previousModel](const DisplayEntry& entry) {
      if ((entry.index.flags & INDEX_SELECTED) == 0) return;
      const std::int32_t model = entry.index.modelIndex;
      eraseDisplayEntry(entry);
      // A model with several neighbouring display entries loses each of them, but its index record
      // is erased once.
      if (model != previousModel) {
        long n = model;
        eraseindex(&n);
      }
      previousModel = model;
    });
    qmCAD_ShowDisplayList(widget, 1);
  }
  // The result is the data offset of the first entry left, or 0 when the drawing has become empty.
  return checkifempty(widget);
}

std::int32_t checkifempty(Widget) {
  using namespace selection_detail;
  // Raw reading lets hidden entries count, so a drawing with everything hidden is not reported as
  // empty. The loop ends at the first failed read, normally past the last record.
  for (long n = 1; readRawIndex(n, kSource, "checkifempty"); ++n) {
    if (cadindex.dataOffset > 0) return cadindex.dataOffset;
  }
  // The drawing keeps its files and backups, so that undo brings the
  // entries back.
  qm_InfoWait(4, "", kDrawingEmpty);
  return 0;
}

// Works on the current cadindex, which the caller must have loaded. The result lies in temporary
// memory and is an empty string when the record is no element or one of the two attributes is
// absent.
char* qmCAD_getNameOfElement() {
  using namespace selection_detail;
  std::string path;
  if (cadindex.geometryKind == GEOMETRY_ELEMENT && readelement() != 0) {
    readattribut();
    AttributeText folder, file;
    // Both parts are required: "pfad=" with a/b and "file=" with c give a/b/c, while one alone
    // leaves the path empty.
    if (qmCAD_GetAtrib1V(attribut, "pfad=", folder) == 1 &&
        qmCAD_GetAtrib1V(attribut, "file=", file) == 1)
      path = std::string(folder) + "/" + file;
  }
  char* result = qm_TempMemory("qmCAD_getNameOfElement", static_cast<long>(path.size()) + 1);
  // The extra byte takes the terminator along, and the block was requested with room for it.
  std::memcpy(result, path.c_str(), path.size() + 1);
  return result;
}

// --- The selection command ----------------------------------------------------

namespace {

// The command's selection at the point.
void selectAt(Widget widget, short command, float x, float y, float z) {
  using namespace selection_detail;
  switch (command) {
    case cmd::Select: {
      std::int32_t record = 0;
      if (remoteindicateentity_short(widget, &record, x, y, z, "0", "0", 1) == 0) break;
      // A copy of the picked entry, as the selection below makes other entries current.
      const DisplayEntry picked = currentDisplayEntry();
      const bool hidden = (picked.index.flags & INDEX_HIDDEN) != 0;
      const bool selected = (picked.index.flags & INDEX_SELECTED) != 0;
      // Nothing to do for a hidden entry or one already in the state that the add mode asks for.
      if (hidden || selected == (addMode() != 0)) break;
      // Without this, picking the same entry again after switching the add mode would be taken for
      // a repeat and ignored.
      qmCAD_InitSelection(widget);
      qmCAD_SelectEntity(widget, picked.index.modelIndex, addMode(), 1);
      break;
    }
    case cmd::SelectByArea:
      doselectarea(widget, x, y, z);
      break;
    case cmd::SelectByColor: {
      std::int32_t record = 0;
      if (remoteindicateentity_short(widget, &record, x, y, z, "0", "0", 1) == 0) break;
      // The picked line's colour, or the colour of its surface's last edge.
      const std::optional<std::string> color = visitDisplayEntry(currentDisplayEntry(), DisplayEntryVisitor{
          [](const DisplayEntry&, const DisplayLineRecord& line) -> std::optional<std::string> {
            // The length is bounded by the field, since a name may fill it without a terminator.
            return std::string(line.colorName, strnlen(line.colorName, sizeof line.colorName));
          },
          [](const DisplayEntry&, const DisplaySurfaceRecord& surface) -> std::optional<std::string> {
            if (surface.edgeCount == 0) return std::string();
            // The edge index counts from 0, so a surface with 4 edges is read at index 3.
            const DisplaySurfaceEdge& edge =
                surface.edges[dim1(&surface.edges_ad, static_cast<int>(surface.edgeCount) - 1)];
            return std::string(edge.colorName, strnlen(edge.colorName, sizeof edge.colorName));
          }});
      // Entries that are neither line nor surface have no colour to search for, and the group
      // stays as it is.
      if (!color) break;
      selectstringbypicindex(widget, kModeColor, color->c_str());
      break;
    }
    case cmd::SelectByCut:
    case cmd::SelectByWindow:
      // Two points make a window. Step 1 stores the corner and turns the rubber band on; step 2
      // selects and goes back to step 1, so the next window can follow without restarting the
      // command.
      if (global_times == 1) {
        takeStepPoint(firstCorner, x, y, z);
        talvosys.rubberBandOn = -1;
        global_times = 2;
      } else {
        takeCurrentPoint(x, y, z);
        qmCAD_SelectByWindow(widget, firstCorner[0], firstCorner[1], firstCorner[2], x, y, z,
                             command);
        global_times = 1;
        talvosys.rubberBandOn = 0;
      }
      break;
    case cmd::SelectByLibrary: {
      std::int32_t record = 0;
      if (remoteindicateentity_short(widget, &record, x, y, z, "4", "0", 1) == 0) break;
      // Copied at once, because the walk that follows calls qmCAD_getNameOfElement again for the
      // entries it compares.
      const std::string path = qmCAD_getNameOfElement();
      selectstringbypicindex(widget, kModeElement, path.c_str());
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Runs the selection command through pickingSteps with three actions: preparing the rubber band,
// selecting at the point, and cleaning up.
short new_selectentity(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag) {
  using namespace selection_detail;
  return pickingSteps(
      widget, command, phase, pointFlag,
      [&] {
        // The current form is put aside before the box replaces it; the closing action brings it
        // back with argument 1, so the two calls must stay paired.
        pushpopxorform(0);
        talvosys.xorForm = kXorFormBox;
        return startSteps(widget, command);
      },
      [&] { selectAt(widget, command, x, y, z); },
      [] {
        endSteps();
        pushpopxorform(1);
      });
}
