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

// Built on first call and shared by every function here; map nodes stay put, so a reference to one
// matrix's entry survives the adding of others.
std::map<Widget, MatrixRead>& readByMatrix() {
  static std::map<Widget, MatrixRead> all;
  return all;
}

void forgetDestroyedMatrix(Widget matrix, XtPointer, XtPointer) { readByMatrix().erase(matrix); }

MatrixRead& rowsReadOf(Widget matrix) {
  auto [entry, added] = readByMatrix().try_emplace(matrix);
  // Only a new entry registers the callback, so each entry is erased once, with its matrix.
  if (added) XtAddCallback(matrix, XmNdestroyCallback, forgetDestroyedMatrix, nullptr);
  return entry->second;
}

}  // namespace

std::shared_ptr<const RowValues> qmTbl_RowReadOfCopy(const TableRecord* copy,
                                                    const std::vector<short>& columns) {
  if (copy == nullptr) return nullptr;
  // Slots start without a value, which marks a column the load did not read; a read column whose
  // value is null becomes "" instead.
  auto read = std::make_shared<RowValues>(
      static_cast<std::size_t>(std::min(copy->columnCount, kColumnSlots)));
  for (const short column : columns) {
    // With 5 slots, columns -1 and 5 are skipped and 4 is kept.
    if (column < 0 || static_cast<std::size_t>(column) >= read->size()) continue;
    const ColumnRecord* record = copy->columns[column];
    (*read)[static_cast<std::size_t>(column)] =
        record->currentValue != nullptr ? record->currentValue : "";
  }
  return read;
}

std::string qmTbl_KeyOfRowRead(ViewRecord* view, short table, const RowValues& read,
                               const short* keys, short keyCount) {
  for (short k = 0; k < keyCount; ++k) {
    const auto column = static_cast<std::size_t>(keys[k]);
    // A key column without a value leaves the copy's current value in place, and the condition is
    // built from that.
    if (keys[k] >= 0 && column < read.size() && read[column].has_value())
      qm_valcpy(view->tables, table, keys[k], read[column]->c_str());
  }
  return pKeyWhere(view, table, keys, keyCount);
}

void qmTbl_ForgetRowsRead(Widget matrix) {
  if (matrix != nullptr) rowsReadOf(matrix) = MatrixRead{true, {}};
}

bool qmTbl_WasLoaded(Widget matrix) {
  // A plain find, so asking adds neither an entry nor a callback.
  const auto found = readByMatrix().find(matrix);
  return found != readByMatrix().end() && found->second.loaded;
}

void qmTbl_NoteRowRead(Widget matrix, int row, std::shared_ptr<const RowValues> read) {
  if (matrix == nullptr || read == nullptr) return;
  // List and row share one record: qmDB_SaveTable finds removed rows by comparing addresses, so
  // equal values in a separate object would not match.
  rowsReadOf(matrix).rows.push_back(read);
  xbae_ext::setRowRead(matrix, row, std::move(read));
}

const GridRowsRead& qmTbl_RowsRead(Widget matrix) {
  static const GridRowsRead none;
  if (matrix == nullptr) return none;
  return rowsReadOf(matrix).rows;
}

void qmTbl_SetRowsRead(Widget matrix, GridRowsRead rows) {
  // Leaves `loaded` as it was; only qmTbl_ForgetRowsRead sets it.
  if (matrix != nullptr) rowsReadOf(matrix).rows = std::move(rows);
}
