// Element display switches: full drawing or placeholder box, and the
// element's dimension chains on or off, for every element, the group or
// picked elements.
#include "entry_assignments.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "construction_commands.h"
#include "element_gate.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "picking.h"
#include "record_io.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"

#include "qm_parameters.h"
#include "qm_system.h"

namespace {

// Sets or clears one bit in stored element records, rewriting each changed record where it lies in
// the data file. The step function finds the command's table row, which fixes the bit, the flag
// and the scope; whole-drawing and group runs finish at once, otherwise each pick switches one
// element. These routes end in switchElementBit, by way of _changeelement or
// _dochangeelementmassketten, which give the flag its meaning. An index read replaces the shared
// cadindex, so the routines hand on record numbers and read the entry again.
constexpr char kSwitchSource[] = "tlv4poly-funcs";
constexpr std::uint8_t kDimensionsOff = 0x02;

// Sets or clears `bit` of element entry `record`.
void switchElementBit(Widget widget, std::uint8_t bit, bool set, short redraw, long record,
                      short* changed, const char* function) {
  long n = record;
  if (functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_ELEMENT) return;
  const long at = cadindex.dataOffset;
  const record_io::Stop stop{kSwitchSource, function, __LINE__};
  ElementRecord element{};
  record_io::readAt<kElementRecordSize>(talvosys.dataHandle, at, element, stop);
  const auto flags = static_cast<std::uint8_t>(set ? element.flags | bit : element.flags & ~bit);
  // An unchanged byte means no write, no redraw and no mark in `changed`, so repeating a command
  // on an element costs only the reads.
  if (flags == element.flags) return;
  element.flags = flags;
  record_io::writeAt<kElementRecordSize>(talvosys.dataHandle, at, element, stop);
  syncdhandle();
  if (changed != nullptr) *changed = 1;
  if (redraw == 0) return;
  // The old image goes first, then the entry is put back into the display model. This runs after
  // the write, so a display routine that reads the record finds the new flags.
  qmCAD_RemoveFromDisplayList(widget, record);
  const auto entry = static_cast<std::int32_t>(record);
  PutEntity2Model(widget, &entry);
  showentity(entry, 2);
}

struct SwitchCommand {
  short command;
  bool dimensions;  // the dimension bit, else the placeholder bit
  short flag;
  bool wholeDrawing;
};

// The same flag value works in opposite ways: for the placeholder bit -1 sets and 0 clears, for
// the dimension bit 0 sets and -1 clears, because that bit means off.
constexpr SwitchCommand kSwitchCommands[] = {
    {cmd::Dummies2Libraries, false, 0, true},
    {cmd::Libraries2Dummies, false, -1, true},
    {cmd::Dummy2Library, false, 0, false},
    {cmd::Library2Dummy, false, -1, false},
    {cmd::LibraryDimsOff, true, 0, false},
    {cmd::LibraryDimsOn, true, -1, false},
};

const SwitchCommand* switchCommandOf(short command) {
  for (const SwitchCommand& c : kSwitchCommands)
    if (c.command == command) return &c;
  return nullptr;
}

void switchElement(Widget widget, const SwitchCommand& c, short redraw, long record,
                   short* changed) {
  if (c.dimensions)
    _dochangeelementmassketten(widget, c.flag, redraw, record, changed);
  else
    _changeelement(widget, c.flag, redraw, record, changed);
}

// Every element on a shown layer, selected and not hidden when `groupOnly`.
template <typename Visit>
void forEachShownElement(bool groupOnly, Visit visit) {
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0 || cadindex.geometryKind != GEOMETRY_ELEMENT ||
        zeichnung.layerVisible[cadindex.layer] == 0)
      continue;
    // As a signed byte the flags must lie below -64, which needs the top bit set and the next one
    // clear: 0x80 is -128 and passes, 0xC0 is -64 and is skipped, 0x40 is 64 and is skipped.
    if (groupOnly && static_cast<std::int8_t>(cadindex.flags) >= -64) continue;
    visit(n);
  }
}

// The whole drawing or the group at once, or the steps that pick one
// element each.
short startSwitching(Widget widget, short command, const SwitchCommand& c) {
  if (c.wholeDrawing) {
    short changed = 0;
    // Elements are switched without a redraw of their own; `changed` collects whether one really
    // changed, and a single redraw of the drawing follows.
    forEachShownElement(false, [&](long n) { switchElement(widget, c, 0, n, &changed); });
    if (changed != 0) qmCAD_DisplayDrawing(widget, 0);
    return 0;
  }
  const short answer = functioneintragodergruppe_short(widget);
  if (answer == 27) return 0;
  if (answer == 0) {
    forEachShownElement(true, [&](long n) { switchElement(widget, c, 1, n, nullptr); });
    return 0;
  }
  return startSteps(widget, command);
}

}  // namespace

void _changeelement(Widget widget, short flag, short redraw, long record, short* changed) {
  switchElementBit(widget, ELEMENT_PLACEHOLDER, flag == -1, redraw, record, changed,
                   "_changeelement");
}

void _dochangeelementmassketten(Widget widget, short flag, short redraw, long record,
                                short* changed) {
  switchElementBit(widget, kDimensionsOff, flag == 0, redraw, record, changed,
                   "_dochangeelementmassketten");
}

short new_changeelement2platzhalter(Widget widget, short command, short phase, float x, float y,
                                    float z, short pointFlag) {
  const SwitchCommand* c = switchCommandOf(command);
  if (c == nullptr) return 0;
  return pickingSteps(
      widget, command, phase, pointFlag, [&] { return startSwitching(widget, command, *c); },
      [&] {
        if (const std::int32_t picked = element_gate::pickedElement(widget, x, y, z); picked > 0)
          switchElement(widget, *c, 1, picked, nullptr);
      });
}
