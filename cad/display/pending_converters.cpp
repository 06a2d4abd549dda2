// Stand-ins for the display converters of walls, dimensions, texts,
// surfaces, complex solids, elements, arcs and symbol hatches until they are built:
// such entries are not shown.
#include "display_list.h"

#include "qm_trace.h"

#include <string>

namespace {

void notShown(const char* converter) {
  ctrace(1, (std::string(converter) + ": Anzeige noch nicht verfügbar").c_str());
}

}  // namespace

void displaywall(Widget, const std::int32_t*, const std::uint8_t*) { notShown("displaywall"); }
void displaydims(Widget, const std::int32_t*, const std::uint8_t*) { notShown("displaydims"); }
void displaytext(Widget, std::int32_t, const std::uint8_t*) { notShown("displaytext"); }
void displayopensurface(Widget, const std::int32_t*, const std::uint8_t*) {
  notShown("displayopensurface");
}
void displaynormalsurface(Widget, const std::int32_t*, const std::uint8_t*) {
  notShown("displaynormalsurface");
}
void displayreferencesurface(Widget, const std::int32_t*, const std::uint8_t*) {
  notShown("displayreferencesurface");
}
void displayscalelimitersurface(Widget, const std::int32_t*, const std::uint8_t*) {
  notShown("displayscalelimitersurface");
}
void displayelement(Widget, const std::int32_t*) { notShown("displayelement"); }
void displayarc(Widget, const std::int32_t*) { notShown("displayarc"); }
void displaysymbolhatch(Widget, const std::int32_t*, const std::uint8_t*) {
  notShown("displaysymbolhatch");
}
void displaykomplexsolid(Widget, const std::int32_t*, const std::uint8_t*, const std::uint8_t*) {
  notShown("displaykomplexsolid");
}
