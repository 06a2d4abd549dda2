// Stand-ins for the DXF entity readers of polylines, faces and solids until
// they are built: each skips its entity, which pass 2
// reports as not handled.
#include "dxf_import.h"

namespace {

void skipDxfEntity(Widget widget, const char* entity) {
  constexpr const char* kNoKnownNames[] = {nullptr};
  qmDXF_isNotResolved(widget, "_doEntities", entity, kNoKnownNames);
}

}  // namespace

void __dopolyline(Widget widget, const char* entity) { skipDxfEntity(widget, entity); }
void __dolwpolyline(Widget widget, const char* entity) { skipDxfEntity(widget, entity); }
void __dovertex(Widget widget, const char* entity) { skipDxfEntity(widget, entity); }
void __doseqend(Widget widget, const char* entity) { skipDxfEntity(widget, entity); }
void __do3dface(Widget widget, const char* entity) { skipDxfEntity(widget, entity); }
void __dosolid(Widget widget, const char* entity) { skipDxfEntity(widget, entity); }
