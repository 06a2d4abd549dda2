// The stored rows a grid was loaded with. Every loaded row carries the
// record of its stored row (xbae_ext's row record: it moves with the row
// and goes with it), and the grid keeps the records of its last load, so
// that a save knows which rows the user removed and what each row held
// when it was read: it deletes only those, and writes a row only while it
// still holds what was read. A record is a row of the grid table's copy
// holding the values of the columns the load read (the others without a
// value).
#pragma once

#include "../database/rows_as_read.h"

#include <X11/Intrinsic.h>

#include <memory>
#include <string>
#include <vector>

struct TableRecord;
struct ViewRecord;

using GridRowsRead = std::vector<std::shared_ptr<const RowValues>>;

// The record of the row now in the copy: the values of `columns`.
std::shared_ptr<const RowValues> qmTbl_RowReadOfCopy(const TableRecord* copy,
                                                    const std::vector<short>& columns);
// The key condition of the row as read (pKeyWhere's text); the key values
// are put into the view's copy of `table` for it.
std::string qmTbl_KeyOfRowRead(ViewRecord* view, short table, const RowValues& read,
                               const short* keys, short keyCount);
// A load of the matrix from its table begins: no row is read yet.
void qmTbl_ForgetRowsRead(Widget matrix);
// Whether the matrix was loaded from its table (a grid filled by program
// code only was not).
bool qmTbl_WasLoaded(Widget matrix);
// Matrix row `row` shows the stored row of `read`, which the load read.
void qmTbl_NoteRowRead(Widget matrix, int row, std::shared_ptr<const RowValues> read);
// The records of the rows read since the load (or the last save), in order.
const GridRowsRead& qmTbl_RowsRead(Widget matrix);
// After a save: the rows read are `rows`.
void qmTbl_SetRowsRead(Widget matrix, GridRowsRead rows);
