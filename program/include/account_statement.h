// The selection of the account statement: kept in the free area of the
// view record that runs it, filled by the statement dialog and by the
// address form, read by the statement run.
#pragma once

#include "qm_view.h"

inline constexpr int kStatementTextSize = 128;

struct StatementSelection {
  unsigned char costCentres;       // 1: one section per cost centre
  unsigned char compressed;        // 1: accounts follow one another; 0: a page each
  unsigned char voucherSubtotals;  // 1: a subtotal at each change of voucher
  char yearFrom[kStatementTextSize];
  char yearTo[kStatementTextSize];
  char monthFrom[kStatementTextSize];
  char monthTo[kStatementTextSize];
  char accountFrom[kStatementTextSize];
  char costCentreFrom[kStatementTextSize];
  char costCentreTo[kStatementTextSize];
  char accountTo[kStatementTextSize];
};
static_assert(sizeof(StatementSelection) <= kViewFreeAreaSize);

// The selection of the view (zeroed with the view record).
inline StatementSelection* statementSelection(ViewRecord* view) {
  return reinterpret_cast<StatementSelection*>(view->freeArea);
}
