// Small look-ups shared by the grid files: a grid field's column and the
// decimals of the column a grid column is bound to.
#pragma once

#include "qm_view.h"

#include <Xm/Xm.h>

#include <string>
#include <vector>

// Rows of a grid field's binding table that hold its four links.
inline constexpr int kLinkColumnRow = 1;    // G: column of the grid table
inline constexpr int kMasterTableRow = 2;   // M: master table
inline constexpr int kMasterColumnRow = 3;  // C: master column

// A picture or mask that was made (neither none nor the unspecified pixmap).
inline bool isRealPixmap(Pixmap pixmap) { return pixmap != 0 && pixmap != XmUNSPECIFIED_PIXMAP; }

// The grid column `column` of the field, or null outside its columns.
GridColumn* qmTbl_GridColumnAt(const ViewField* field, int column);
// The text grid column `column` of the field shows for the stored value
// (what qmTbl_SetCellVfValue writes into a cell).
std::string qmTbl_CellTextOf(ViewField* field, int column, const char* stored);
// The decimals of column `column` of table slot `table` (the view's copy,
// else the metadata); -1 when the binding is incomplete.
short qmTbl_BoundDecimals(const ViewRecord* view, short table, short column);

// The grid field (kind WTYP_TABLE or WTYP_LIST) whose matrix is `matrix`,
// with its index; null when the matrix is no grid of the view.
ViewField* qmTbl_GridOfMatrix(Widget matrix, ViewRecord* view, short* index = nullptr);

// Sets the view's cell guard while it lives; the old value comes back.
class GridCellGuard {
 public:
  explicit GridCellGuard(ViewRecord* view) : view_(view), old_(view->cellGuard) {
    view_->cellGuard = 1;
  }
  ~GridCellGuard() { view_->cellGuard = old_; }
  GridCellGuard(const GridCellGuard&) = delete;
  GridCellGuard& operator=(const GridCellGuard&) = delete;

 private:
  ViewRecord* view_;
  unsigned char old_;
};

// The selects refresh_childtables sends for the grids that follow row `row`
// of the parent grid, as their plans and the view's copies make them now.
std::vector<std::string> qmTbl_ChildGridSelects(ViewRecord* view, short parentIndex, int row);

// The columns of table number `table` a load of the grid reads (those its
// columns are bound or linked to, then the primary key) that the view's
// copy holds, but those that mark saves.
std::vector<short> qmTbl_GridColumnsRead(ViewRecord* view, short fieldIndex, short table);

// The colours the field's column settings give its first `columns`
// columns (XmUNSPECIFIED_PIXEL where a column has none).
std::vector<Pixel> qmTbl_ColumnColours(const ViewField* field, int columns, bool background);

// The normal font's height F, from which row heights are computed.
int qmTbl_NormalFontHeight();

// A list that may choose, in a view opened by another view, hands its row
// over (ok_sl_CB with its own shell, else apply_sl_CB); false otherwise.
bool qmTbl_ChooseListRow(Widget matrix, ViewRecord* view, const ViewField* field);
