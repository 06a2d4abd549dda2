// Selection by property: every visible entry that shares a wall kind, a
// wall width, a pen, a short side or an attribute joins the group (or,
// with the add mode off, leaves it).
#include "selection.h"

#include "command_handlers.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_fields.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_widgets.h"
#include "qm_window_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace property_detail {
namespace {

constexpr char kValuePrompt[] =
    "Geben Sie den Wert des Attributes ein. Eine leere Eingabe wählt alles aus.";
constexpr float kWidthTolerance = 0.00001f;

// Items of the quantity take-off and of the living-area take-off.
constexpr const char* kQuantityKeys[] = {"lae=", "fla=", "vol=", "umf=", "obf=", "of2=", "stk=",
                                         "mbo=", "mln=", "mli=", "mla=", "ml2=", "mfl=", "mfi=",
                                         "mfa=", "mf2=", "mvo=", "mxl=", "mxf="};
constexpr const char* kLivingAreaKeys[] = {"et=", "wo=", "ra=", "ar=", "f%="};

// The value asked for last time; kept for the program's run.
std::string lastAttributeValue;

const DisplaySurfaceEdge& edgeAt(const DisplaySurfaceRecord& surface, std::uint32_t i) {
  return surface.edges[dim1(&surface.edges_ad, static_cast<int>(i))];
}

// The attribute text of the entry's model record, when it can be read and
// has one.
const char* modelAttribute(const DisplayEntry& entry) {
  long n = entry.index.modelIndex;
  if (functionreadindex_short(&n) == 0 || cadindex.attributeOffset <= 0) return nullptr;
  readattribut();
  return attribut;
}

// The common frame: every valid visible entry that `matches` is selected
// with the add mode as state; then all windows are redrawn.
template <typename Match>
void selectMatching(Widget widget, Match matches) {
  const WaitingCursorScope waiting(widget);
  qmCAD_InitSelection(widget);
  const std::uint8_t state = zeichnung.groupAddMode != 0 ? 1 : 0;
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    if (matches(entry)) qmCAD_SelectPicIndex(widget, entry.number, state);
  });
  qmCAD_ShowDisplayList(widget, 1);
}

bool hasAnyKey(const char* text, std::span<const char* const> keys) {
  for (const char* key : keys)
    if (qm_FindAttributeKey(text, key) != std::string_view::npos) return true;
  return false;
}

// Whether the item's value, trimmed and upper-cased, starts with `wanted`
// (already trimmed and upper-cased; empty takes every item).
bool valueStartsWith(const char* text, const char* key, const std::string& wanted) {
  AttributeText value;
  if (qmCAD_GetAtrib1V(text, key, value) != 1) return false;
  if (wanted.empty()) return true;
  const char* item = qm_TrimUcase(value);
  return std::strncmp(item, wanted.c_str(), wanted.size()) == 0;
}

}  // namespace
}  // namespace property_detail

void selectwalltype(Widget widget, std::int32_t kind) {
  using namespace property_detail;
  selectMatching(widget, [kind](const DisplayEntry& entry) {
    const char* text = modelAttribute(entry);
    AttributeText value;
    if (text == nullptr || qmCAD_GetAtrib1V(text, "!W=", value) != 1) return false;
    return std::strtod(value, nullptr) == static_cast<double>(kind);
  });
}

void selectwallwidth(Widget widget, float width) {
  using namespace property_detail;
  selectMatching(widget, [width](const DisplayEntry& entry) {
    const char* text = modelAttribute(entry);
    AttributeText first, second;
    if (text == nullptr || qmCAD_GetAtrib2V(text, "ww=", first, second) != 1) return false;
    const double sum = std::fabs(std::strtod(first, nullptr)) + std::fabs(std::strtod(second, nullptr));
    return std::fabs(sum - width) < kWidthTolerance;
  });
}

void selectpenwidth(Widget widget, std::int32_t pen) {
  using namespace property_detail;
  selectMatching(widget, [pen](const DisplayEntry& entry) {
    return visitDisplayEntry(entry, DisplayEntryVisitor{
        [pen](const DisplayEntry&, const DisplayLineRecord& line) { return line.pen == pen; },
        [pen](const DisplayEntry&, const DisplaySurfaceRecord& surface) {
          for (std::uint32_t i = 0; i < surface.edgeCount; ++i)
            if (edgeAt(surface, i).pen == pen) return true;
          return false;
        }});
  });
}

void selectminlength(Widget widget, float length) {
  using namespace property_detail;
  const auto shortLine = [length](const DisplayEntry&, const DisplayLineRecord& line) {
    return functionget3dlaengefloat_sng(&line.x1, &line.y1, &line.z1, &line.x2, &line.y2,
                                        &line.z2) <= length;
  };
  const auto shortSide = [length](const DisplayEntry&, const DisplaySurfaceRecord& surface) {
    return forEachSurfaceSide(surface, [length](const DisplaySurfaceEdge& a,
                                                const DisplaySurfaceEdge& b, std::int32_t) {
      const bool isShort = functionget3dlaengefloat_sng(&a.x, &a.y, &a.z, &b.x, &b.y, &b.z) <= length;
      return isShort ? WalkStep::Stop : WalkStep::Next;
    });
  };
  selectMatching(widget, [&](const DisplayEntry& entry) {
    // Lines of line entities and sides of surface entities only.
    if (entry.index.geometryKind == GEOMETRY_LINE) return visitDisplayEntry(entry, shortLine);
    if (entry.index.geometryKind == GEOMETRY_SURFACE) return visitDisplayEntry(entry, shortSide);
    return false;
  });
}

void selectattribut(Widget widget, const char* key) {
  using namespace property_detail;
  const std::string wantedKey = qm_field::orEmpty(key);
  if (wantedKey.empty()) return;
  if (wantedKey == "mas=" || wantedKey == "woh=") {
    const std::span<const char* const> keys =
        wantedKey == "mas=" ? std::span<const char* const>(kQuantityKeys)
                            : std::span<const char* const>(kLivingAreaKeys);
    selectMatching(widget, [keys](const DisplayEntry& entry) {
      const char* text = modelAttribute(entry);
      return text != nullptr && hasAnyKey(text, keys);
    });
    return;
  }
  char value[1281] = {};
  std::strncpy(value, lastAttributeValue.c_str(), sizeof value - 1);
  if (qm_TextEditorDefault(widget, 0, kValuePrompt, value, 0, "") == 0) return;
  lastAttributeValue = value;
  const std::string wanted = qm_TrimUcase(value);
  selectMatching(widget, [&wantedKey, &wanted](const DisplayEntry& entry) {
    const char* text = modelAttribute(entry);
    return text != nullptr && valueStartsWith(text, wantedKey.c_str(), wanted);
  });
}
