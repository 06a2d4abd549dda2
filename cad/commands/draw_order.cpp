// Draw order and solid sign (commands 232-235, 411, 412): a picked entry
// or the group moves one step or all the way to the back or front, every
// other entry makes room; a solid becomes positive or negative. The parts
// of walls and solids follow their object, each record at most once per
// command run.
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
#include "picking.h"
#include "talvo_commands.h"

#include "qm_attrib.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "record_io.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace order_detail {
namespace {

constexpr char kSource[] = "tlv4order";

// Answer of the entry-or-group question for the running command.
short groupAnswer = 0;

bool orderCommand(short command) {
  return command >= cmd::Order1Step2Background && command <= cmd::Order2Foreground;
}
bool signCommand(short command) {
  return command == cmd::SetSolid2Positive || command == cmd::SetSolid2Negative;
}

std::uint8_t newOrder(std::uint8_t order, short command, short mode) {
  const int o = order;
  switch (command) {
    case cmd::Order1Step2Background:
      return static_cast<std::uint8_t>(mode == 1 ? std::max(o - 1, 0) : o);
    case cmd::Order1Step2Foreground:
      return static_cast<std::uint8_t>(mode == 1 ? std::min(o + 1, 255) : o);
    case cmd::Order2Background:
      return static_cast<std::uint8_t>(mode == 1 ? 0 : std::min(o + 1, 255));
    case cmd::Order2Foreground:
      return static_cast<std::uint8_t>(mode == 1 ? 255 : std::max(o - 1, 0));
    default: return order;
  }
}

// Gives the solid record R (N bytes) of cadindex the sign `sign` in place.
template <typename R, std::size_t N>
void rewriteSign(std::uint8_t sign) {
  const record_io::Stop stop{kSource, "_SwitchSolidSign", __LINE__};
  R solid{};
  record_io::readAt<N>(talvosys.dataHandle, cadindex.dataOffset, solid, stop);
  solid.sign = static_cast<char>(sign);
  record_io::writeAt<N>(talvosys.dataHandle, cadindex.dataOffset, solid, stop);
  zeichnung.drawingModified = -1;
}

// One command run: the records whose order changed in it.
class OrderRun {
 public:
  OrderRun() : changed_(static_cast<std::size_t>(functiongetmaxrecords_lng()) + 1, false) {}

  // Reads `record` and treats it and its parts.
  void set(std::int32_t record, short command, short mode) {
    long n = record;
    if (record <= 0 || functionreadindex_short(&n) == 0) return;
    apply(record, command, mode);
  }

  // Treats `record`, already read into cadindex, and its parts; a record
  // changed before in this run stays as it is.
  void apply(std::int32_t record, short command, short mode) {
    if (!applyOne(record, command, mode)) return;
    const IndexRecord main = cadindex;
    if (main.geometryKind == GEOMETRY_SOLID) {
      SimpleSolid solid{};
      if (!record_io::readAt<kSimpleSolidSize>(talvosys.dataHandle, cadindex.dataOffset, solid))
        return;
      setOne(solid.surface1 - kEntityReferenceBias, command, mode);
      setOne(solid.surface2 - kEntityReferenceBias, command, mode);
    } else if (main.geometryKind == GEOMETRY_COMPLEX_SOLID) {
      setFaces(command, mode);
    } else if (main.geometryKind == GEOMETRY_LINE && main.applicationType == APPLICATION_WALL) {
      setWallParts(record, command, mode);
    }
  }

  bool changed(std::int32_t record) const {
    return record > 0 && static_cast<std::size_t>(record) < changed_.size() &&
           changed_[static_cast<std::size_t>(record)];
  }

 private:
  // The record alone; false when it cannot be read or changed before.
  bool setOne(std::int32_t record, short command, short mode) {
    long n = record;
    if (record <= 0 || changed(record) || functionreadindex_short(&n) == 0) return false;
    return applyOne(record, command, mode);
  }

  bool applyOne(std::int32_t record, short command, short mode) {
    if (record <= 0 || changed(record)) return false;
    long n = record;
    cadindex.depth = newOrder(cadindex.depth, command, mode);
    writeindex(&n);
    if (static_cast<std::size_t>(record) < changed_.size())
      changed_[static_cast<std::size_t>(record)] = true;
    return true;
  }

  void setFaces(short command, short mode) {
    ComplexSolid solid{};
    if (!record_io::readAt<kComplexSolidSize>(talvosys.dataHandle, cadindex.dataOffset, solid))
      return;
    object_parts::forEachFace(solid, [&](std::int32_t face) { setOne(face, command, mode); });
  }

  void setWallParts(std::int32_t record, short command, short mode) {
    long n = record;
    if (functionreadindex_short(&n) == 0) return;
    readattribut();
    const object_parts::WallParts parts = object_parts::wallPartsOf(attribut);
    setOne(parts.solid, command, mode);
    for (std::int32_t part : parts.sideSurfaces) setOne(part, command, mode);
    for (std::int32_t part : parts.sideLines) setOne(part, command, mode);
  }

  std::vector<bool> changed_;
};

bool onVisibleLayer() { return zeichnung.layerVisible[cadindex.layer] != 0; }

// The group moves (mode 1), then every other readable record on a visible
// layer makes room (mode 0). One read per record: the others are kept from
// the first pass, since only their order changes meanwhile.
void orderGroup(short command) {
  OrderRun run;
  struct Kept {
    std::int32_t number;
    IndexRecord record;
  };
  std::vector<Kept> others;
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    long r = n;
    if (functionreadindex_short(&r) == 0 || !onVisibleLayer()) continue;
    if ((cadindex.flags & INDEX_SELECTED) != 0)
      run.apply(static_cast<std::int32_t>(n), command, 1);
    else
      others.push_back({static_cast<std::int32_t>(n), cadindex});
  }
  for (const Kept& kept : others) {
    if (run.changed(kept.number)) continue;
    cadindex = kept.record;
    run.apply(kept.number, command, 0);
  }
}

// The picked record moves (mode 1), every other readable record on a
// visible layer makes room (mode 0).
void orderAround(std::int32_t picked, short command) {
  OrderRun run;
  run.set(picked, command, 1);
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    if (n == picked || run.changed(static_cast<std::int32_t>(n))) continue;
    long r = n;
    if (functionreadindex_short(&r) == 0 || !onVisibleLayer()) continue;
    run.apply(static_cast<std::int32_t>(n), command, 0);
  }
}

// Every readable, selected record on a visible layer gets the sign.
void signGroup(std::uint8_t sign) {
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    long r = n;
    if (functionreadindex_short(&r) == 0 || !onVisibleLayer()) continue;
    if ((cadindex.flags & INDEX_SELECTED) != 0)
      _SwitchSolidSign(sign, static_cast<std::int32_t>(n));
  }
}

short startOrder(Widget widget, short command) {
  talvosys.rubberBandOn = 0;
  if (orderCommand(command) || signCommand(command)) {
    groupAnswer = 0;
    if (manipgrouporentry(widget, &groupAnswer) == 0) return 0;
    if (groupAnswer == 0) {
      if (orderCommand(command))
        orderRecords(command, 0);
      else
        signGroup(command == cmd::SetSolid2Positive ? 'p' : 'n');
      qmCAD_DisplayDrawing(widget, 0);
      showStepPrompt(widget, command);
      return 0;
    }
  }
  return promptFirstStep(widget, command);
}

// Moves the entry picked at the point in the draw order or switches its
// sign.
void orderPicked(Widget widget, short command, float x, float y, float z) {
  std::int32_t record = 0;
  if (orderCommand(command)) {
    if (remoteindicateentity_short(widget, &record, x, y, z, "0", "0", 1) != 0) {
      orderRecords(command, record);
      qmCAD_DisplayDrawing(widget, 0);
    }
  } else if (signCommand(command)) {
    if (remoteindicateentity_short(widget, &record, x, y, z, "3,9", "0", 1) != 0 &&
        _SwitchSolidSign(command == cmd::SetSolid2Positive ? 'p' : 'n',
                         currentDisplayEntry().index.modelIndex))
      qmCAD_DisplayDrawing(widget, 0);
  }
}

}  // namespace
}  // namespace order_detail

void orderRecords(short command, std::int32_t picked) {
  if (picked > 0)
    order_detail::orderAround(picked, command);
  else
    order_detail::orderGroup(command);
}

void _SetOrdersort(std::int32_t record, short command, short mode) {
  order_detail::OrderRun run;
  run.set(record, command, mode);
}

bool _SwitchSolidSign(std::uint8_t sign, std::int32_t record) {
  long n = record;
  if (record <= 0 || functionreadindex_short(&n) == 0) return false;
  if (cadindex.geometryKind == GEOMETRY_SOLID) {
    order_detail::rewriteSign<SimpleSolid, kSimpleSolidSize>(sign);
    return true;
  }
  if (cadindex.geometryKind == GEOMETRY_COMPLEX_SOLID) {
    order_detail::rewriteSign<ComplexSolid, kComplexSolidSize>(sign);
    return true;
  }
  return false;
}

short new_order(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag) {
  using namespace order_detail;
  return pickingSteps(widget, command, phase, pointFlag,
                      [&] { return startOrder(widget, command); },
                      [&] { orderPicked(widget, command, x, y, z); });
}
