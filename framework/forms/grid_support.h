// Small look-ups shared by the grid files: a grid field's column and the
// decimals of the column a grid column is bound to.
#pragma once

#include "qm_view.h"

// The grid column `column` of the field, or null outside its columns.
GridColumn* qmTbl_GridColumnAt(const ViewField* field, int column);
// The decimals of column `column` of table slot `table` (the view's copy,
// else the metadata); -1 when the binding is incomplete.
short qmTbl_BoundDecimals(const ViewRecord* view, short table, short column);
