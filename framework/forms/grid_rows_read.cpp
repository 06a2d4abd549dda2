// The records of the stored rows a grid's matrix was loaded with, kept per
// matrix until it is destroyed; the rows carry theirs in xbae_ext.
#include "grid_rows_read.h"

#include "qm_sqlmeta.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "xbae_ext.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// What a matrix read: whether it was loaded from its table, and the rows.
struct MatrixRead {
  bool loaded = false;
  GridRowsRead rows;
};

std::map<Widget, MatrixRead>& readByMatrix() {
  static std::map<Widget, MatrixRead> all;
  return all;
}

void forgetDestroyedMatrix(Widget matrix, XtPointer, XtPointer) { readByMatrix().erase(matrix); }

MatrixRead& rowsReadOf(Widget matrix) {
  auto [entry, added] = readByMatrix().try_emplace(matrix);
  if (added) XtAddCallback(matrix, XmNdestroyCallback, forgetDestroyedMatrix, nullptr);
  return entry->second;
}

}  // namespace

std::shared_ptr<const GridRowRead> qmTbl_RowReadOfCopy(ViewRecord* view, short table,
                                                      const std::vector<short>& columns,
                                                      const short* keys, short keyCount) {
  const TableRecord* copy = table > 0 && table < kTableSlots ? view->tables[table] : nullptr;
  if (copy == nullptr || keyCount <= 0) return nullptr;
  auto read = std::make_shared<GridRowRead>();
  read->key = pKeyWhere(view, table, keys, keyCount);
  read->values.resize(static_cast<std::size_t>(std::min(copy->columnCount, kColumnSlots)));
  for (const short column : columns) {
    if (column < 0 || column >= static_cast<short>(read->values.size()) ||
        marksSaves(column) || copy->columns[column] == nullptr)
      continue;
    const char* value = copy->columns[column]->currentValue;
    read->values[static_cast<std::size_t>(column)] = value != nullptr ? value : "";
  }
  return read;
}

void qmTbl_ForgetRowsRead(Widget matrix) {
  if (matrix != nullptr) rowsReadOf(matrix) = MatrixRead{true, {}};
}

bool qmTbl_WasLoaded(Widget matrix) {
  const auto found = readByMatrix().find(matrix);
  return found != readByMatrix().end() && found->second.loaded;
}

void qmTbl_NoteRowRead(Widget matrix, int row, std::shared_ptr<const GridRowRead> read) {
  if (matrix == nullptr || read == nullptr) return;
  rowsReadOf(matrix).rows.push_back(read);
  xbae_ext::setRowRead(matrix, row, std::move(read));
}

const GridRowsRead& qmTbl_RowsRead(Widget matrix) {
  static const GridRowsRead none;
  if (matrix == nullptr) return none;
  return rowsReadOf(matrix).rows;
}

void qmTbl_SetRowsRead(Widget matrix, GridRowsRead rows) {
  if (matrix != nullptr) rowsReadOf(matrix).rows = std::move(rows);
}
