// A view's copy of a table, walking the fields of a view in field order,
// and raising a plain event on each of them. Internal to the database
// layer.
#pragma once

#include "qm_view.h"

// The view's copy of the table, or null (no view, no such number, no copy).
inline TableRecord* viewCopy(ViewRecord* view, int table) {
  return view != nullptr && table > 0 && table < kTableSlots ? view->tables[table] : nullptr;
}

// Calls visit(index, field) for every finished field of the view.
template <typename Visit>
void forEachViewField(ViewRecord* view, Visit&& visit) {
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i)
    if (ViewField* field = view->fields[i]) visit(i, field);
}

// Raises the plain event on every field, with `widget`, or with each
// field's own widget when it is null.
inline void raiseOnViewFields(Widget widget, ViewRecord* view, short code) {
  forEachViewField(view, [&](short, ViewField* field) {
    qm_ExecuteUserDefinedRoutines(widget != nullptr ? widget : field->widget, field, view, code);
  });
}
