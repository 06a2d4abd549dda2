// The display list entry by entry: a walk reads the entries in index order
// and hands each one it takes (its number and a copy of its index record)
// to the caller; visitDisplayEntry is the one place that turns an entry's
// display kind into its record: the line record of a line, text, dimension
// or arc-chord entry, the surface of a surface entry, read and handed to
// the visitor's call for that record. The records handed over are the
// current ones of qm_display_records.h (picline, picsurf; picindex holds
// the entry), so the display's functions that draw or move "the current
// entry" see them too; they hold until the next entry or record is read.
#pragma once

#include "display_list.h"
#include "drawing_records.h"
#include "object_parts.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <type_traits>

// Which entries a walk takes.
enum class DisplayEntries : std::uint8_t {
  Shown,      // present, not hidden (0x40), on a layer shown in the list
  AllLayers,  // present, not hidden, on any layer; `layerHidden` tells
  Present,    // present (display record number above 0), any flags and layer
  Every,      // every entry as stored, erased ones too
};

struct DisplayWalk {
  DisplayEntries entries = DisplayEntries::Shown;
  std::int32_t after = 0;  // the walk starts with entry after + 1
  // Also the entries appended while it runs; else it ends at the entry
  // count of its start.
  bool growing = false;
};

// One entry as a walk or a read hands it over.
struct DisplayEntry {
  std::int32_t number = 0;  // from 1; 0 for the current entry when not known
  DisplayIndexRecord index{};
  bool layerHidden = false;  // AllLayers: its layer is not shown in the list
};

// What a walk does after a call that returns it (a call may return void).
enum class WalkStep : bool { Stop, Next };

// A visitor of lambdas: the calls of visitDisplayEntry are overloads.
template <typename... Calls>
struct DisplayEntryVisitor : Calls... {
  using Calls::operator()...;
};
template <typename... Calls>
DisplayEntryVisitor(Calls...) -> DisplayEntryVisitor<Calls...>;

namespace display_entries_detail {

inline bool layerShown(std::uint8_t layer) { return zeichnung.layerVisible[layer] != 0; }

// Reads entry n into `entry` (and picindex); true when `which` takes it.
inline bool takes(DisplayEntries which, std::int32_t n, DisplayEntry& entry) {
  const bool present = getpicindex(n) != 0;
  entry.number = n;
  entry.index = picindex;
  entry.layerHidden = false;
  switch (which) {
    case DisplayEntries::Shown:
      return present && (picindex.flags & INDEX_HIDDEN) == 0 && layerShown(picindex.layer);
    case DisplayEntries::AllLayers:
      entry.layerHidden = !layerShown(picindex.layer);
      return present && (picindex.flags & INDEX_HIDDEN) == 0;
    case DisplayEntries::Present:
      return present;
    case DisplayEntries::Every:
      return true;
  }
  return false;
}

// True when `call` returned WalkStep::Stop (never for void).
template <typename Call, typename... Args>
bool stops(Call& call, Args&&... args) {
  if constexpr (std::is_void_v<std::invoke_result_t<Call&, Args...>>) {
    call(static_cast<Args&&>(args)...);
    return false;
  } else {
    return call(static_cast<Args&&>(args)...) == WalkStep::Stop;
  }
}

template <typename V>
inline constexpr bool takesLine = std::is_invocable_v<V&, const DisplayEntry&, DisplayLineRecord&>;
template <typename V>
inline constexpr bool takesSurface =
    std::is_invocable_v<V&, const DisplayEntry&, DisplaySurfaceRecord&>;
template <typename V>
inline constexpr bool takesOther = std::is_invocable_v<V&, const DisplayEntry&>;

template <typename V>
auto resultOf() {
  if constexpr (takesLine<V>)
    return std::type_identity<std::invoke_result_t<V&, const DisplayEntry&, DisplayLineRecord&>>{};
  else if constexpr (takesSurface<V>)
    return std::type_identity<std::invoke_result_t<V&, const DisplayEntry&, DisplaySurfaceRecord&>>{};
  else
    return std::type_identity<std::invoke_result_t<V&, const DisplayEntry&>>{};
}

}  // namespace display_entries_detail

// Calls each(const DisplayEntry&) for every entry of the walk in index
// order; a call that returns WalkStep::Stop ends it. Entries are read one
// at a time (a DisplayListWalk of the caller reads them in runs).
template <typename Each>
void walkDisplayList(const DisplayWalk& walk, Each&& each) {
  const std::int32_t end = talvosys.displayEntryCount;
  DisplayEntry entry;
  for (std::int32_t n = walk.after + 1; n <= (walk.growing ? talvosys.displayEntryCount : end);
       ++n) {
    if (!display_entries_detail::takes(walk.entries, n, entry)) continue;
    if (display_entries_detail::stops(each, static_cast<const DisplayEntry&>(entry))) return;
  }
}

// Entry n (>= 1) when present (display record number above 0), read into
// picindex as well.
inline std::optional<DisplayEntry> readDisplayEntry(std::int32_t n) {
  DisplayEntry entry;
  if (!display_entries_detail::takes(DisplayEntries::Present, n, entry)) return std::nullopt;
  return entry;
}

// Entry n (>= 1) as stored, erased or not, read into picindex as well.
inline DisplayEntry storedDisplayEntry(std::int32_t n) {
  DisplayEntry entry;
  display_entries_detail::takes(DisplayEntries::Every, n, entry);
  return entry;
}

// The entry picindex holds (read last, or left by a pick).
inline DisplayEntry currentDisplayEntry(std::int32_t number = 0) {
  return DisplayEntry{number, picindex, false};
}

// Writes the entry's index record back as entry `number`; it becomes the
// current one.
inline void putDisplayEntry(const DisplayEntry& entry) {
  picindex = entry.index;
  putpicindex(entry.number);
}

// Marks the entry erased (flag 0x40, record number negated) without reading
// it again, as erasepicindex does.
inline void eraseDisplayEntry(DisplayEntry entry) {
  entry.index.flags |= INDEX_HIDDEN;
  entry.index.record = -std::abs(entry.index.record);
  putDisplayEntry(entry);
}

// The one switch on the display kind. Reads the record of the entry's kind
// when the visitor takes it and calls
//   visitor(entry, DisplayLineRecord&)     kinds 0, 2, 3, 6 (picline),
//   visitor(entry, DisplaySurfaceRecord&)  kind 1 (picsurf),
//   visitor(entry)                         any entry whose record it does not take.
// Returns that call's result; a value-initialised result when no call fits.
template <typename Visitor>
auto visitDisplayEntry(const DisplayEntry& entry, Visitor&& visitor) {
  using V = std::remove_reference_t<Visitor>;
  using namespace display_entries_detail;
  static_assert(takesLine<V> || takesSurface<V> || takesOther<V>,
                "a display-entry visitor takes a line, a surface or the entry alone");
  using Result = typename decltype(resultOf<V>())::type;
  const std::uint8_t kind = entry.index.displayKind;
  if constexpr (takesLine<V>) {
    if (object_parts::lineLikeEntry(kind)) {
      getpicline(&entry.index.record);
      return static_cast<Result>(visitor(entry, picline));
    }
  }
  if constexpr (takesSurface<V>) {
    if (kind == DISPLAY_KIND_SURFACE) {
      getpicsurf(&entry.index.record);
      return static_cast<Result>(visitor(entry, picsurf));
    }
  }
  if constexpr (takesOther<V>)
    return static_cast<Result>(visitor(entry));
  else
    return Result();
}

// Calls side(from, to, i) for every side of the surface, edge point i to
// the next one (the last to the first); a call that returns WalkStep::Stop
// ends it. True when one did.
template <typename Side>
bool forEachSurfaceSide(const DisplaySurfaceRecord& surface, Side&& side) {
  const auto count = static_cast<std::int32_t>(surface.edgeCount);
  for (std::int32_t i = 0; i < count; ++i) {
    const DisplaySurfaceEdge& from = surface.edges[dim1(&surface.edges_ad, i)];
    const DisplaySurfaceEdge& to = surface.edges[dim1(&surface.edges_ad, i + 1 < count ? i + 1 : 0)];
    if (display_entries_detail::stops(side, from, to, i)) return true;
  }
  return false;
}

// The current records of the display list: the line and surface record
// its readers leave and its drawing functions read ("the current entry").
// Callers above the display reach them only through these.
DisplayLineRecord& currentLineRecord();
DisplaySurfaceRecord& currentSurfaceRecord();

// Holds the current surface record on the surface stack for its life and
// puts it back at its end.
class HeldSurfaceRecord {
 public:
  HeldSurfaceRecord();
  ~HeldSurfaceRecord();
  HeldSurfaceRecord(const HeldSurfaceRecord&) = delete;
  HeldSurfaceRecord& operator=(const HeldSurfaceRecord&) = delete;
};
