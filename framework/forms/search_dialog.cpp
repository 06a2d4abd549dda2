// The search window of a view's top grid: the typed term, in upper case,
// becomes the grid's search text, and the grid's current column is
// searched from its first row (shortened down to two characters). One
// window for the program; the view that opened it last is the one searched.
#include "qm_selection_lists.h"

#include "qm_containers.h"
#include "qm_encodings.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_grid.h"
#include "qm_text.h"
#include "qm_text_fields.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <string>

namespace {

constexpr char kSearchTag[] = "search_Create";

// Null until search_Create has passed its address to qm_AllocCBMemory. The callbacks below get no
// client data; they reach the searched view through this record's callingView at the time they
// run.
ViewRecord* searchView = nullptr;

// The top grid of the view that opened the search window last.
ViewField* searchedGrid() {
  ViewRecord* calling = searchView != nullptr ? searchView->callingView : nullptr;
  short top = -1;
  if (calling == nullptr || !qmTbl_GetTopRefreshTable(nullptr, calling, &top)) return nullptr;
  return calling->fields[top];
}

std::string typedTerm(Widget text) {
  // XmTextFieldGetString hands out an allocated copy, so the text must be in the std::string
  // before XtFree releases it.
  char* typed = XmTextFieldGetString(text);
  std::string term = qm_field::orEmpty(typed);
  XtFree(typed);
  return qm_GermanUppercase(term);
}

void storeTerm(Widget text, XtPointer, XtPointer) {
  if (ViewField* grid = searchedGrid())
    qm_field::fillTerminated(grid->searchText, typedTerm(text));
}

void moveGrid(Widget, XtPointer, XtPointer) {
  ViewField* grid = searchedGrid();
  if (grid == nullptr) return;
  int row = 0, column = -1;
  // qmTbl_EditCell runs only after a hit, so a term without a match starts no move from here. The
  // term is read from searchText, not from the text field, which is why storeTerm has to run
  // first.
  if (findeEintragInTabelle(grid->widget, grid->searchText, &column, &row, true))
    qmTbl_EditCell(grid->widget, row, column);
}

void showInsertion(Widget text, XtPointer, XtPointer) {
  // On focus the caret goes behind the last character and is scrolled into view, so typing
  // continues the term that is already there.
  XmTextFieldSetInsertionPosition(text, XmTextFieldGetLastPosition(text));
  XmTextFieldShowPosition(text, XmTextFieldGetLastPosition(text));
}

void closeSearch(Widget widget, XtPointer, XtPointer callData) {
  // Registered with null client data, so searchView is filled in here as the view that cancel_CB
  // gets. Return in the text field and the clear button both end up here.
  cancel_CB(widget, searchView, callData);
}

void showSearchHelp(Widget widget, XtPointer, XtPointer) {
  const ViewField* grid = searchedGrid();
  if (grid != nullptr && grid->helpText != nullptr && grid->helpText[0] != '\0')
    qm_DisplayInformation(widget, qm_LangTrans("Suche"), grid->helpText, 4);
}

void buildSearch(Widget widget, const ViewField* grid) {
  searchView->fields[searchView->lastFieldIndex]->suppressReturn = 1;
  Widget form = qmVw_ContainerInit(widget, grid->searchTitle, searchView, kContainerDialog);
  Widget textGroup = qmVw_Group(form);
  Widget text = qmVw_CreateTextfield(searchView, textGroup, 1, grid->searchLabel, "A", "U", 40, 0,
                                     306, 1,
                                     qm_LangTrans("Bestimmen Sie den Suchbegriff für die Datenbank."));
  if (text != nullptr) {
    // Xt runs callbacks in the order they were added. With "a" stored and "b" typed after it,
    // storeTerm first writes "AB" and moveGrid then looks for "AB"; in the other order the grid
    // would be searched for the previous term, "A".
    XtAddCallback(text, XmNvalueChangedCallback, storeTerm, nullptr);
    XtAddCallback(text, XmNvalueChangedCallback, moveGrid, nullptr);
    XtAddCallback(text, XmNfocusCallback, showInsertion, nullptr);
    XtAddCallback(text, XmNactivateCallback, closeSearch, nullptr);
  }
  qmVw_AddItem(&searchView, kSearchTag);
  XtManageChild(textGroup);

  Widget buttonGroup = qmVw_Group(form);
  Widget row = qmVw_RowColumn(buttonGroup, XmHORIZONTAL);
  qmVw_AddID(searchView, "_set_search_buttons");
  qmVw_CreateIcon(searchView, row, 1, "quilmer_clearall.xpm", qm_LangTrans("Entfernen"), 0, nullptr,
                  nullptr, closeSearch, nullptr, 0, 0,
                  "Beendet diesen Dialog, ohne eine Suche durchzuführen.");
  qmVw_AddItem(&searchView, kSearchTag);
  qmVw_AddID(searchView, "_set_search_buttons");
  qmVw_CreateIcon(searchView, row, 1, "quilmer_help.xpm", qm_LangTrans("Information"), 0, nullptr,
                  nullptr, showSearchHelp, nullptr, 0, 0,
                  "Diese Funktion stellt Informationen über den aktuellen Dialog dar.");
  qmVw_AddItem(&searchView, kSearchTag);
  XtManageChild(row);
  XtManageChild(buttonGroup);
  qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, textGroup, buttonGroup);
  qmVw_ContainerFinish(widget, form, searchView);
}

}  // namespace

void search_Create(Widget widget, ViewRecord* calling) {
  if (!qm_AllocCBMemory(&searchView, calling, kSearchTag)) return;
  // Must follow qm_AllocCBMemory, because searchedGrid goes through searchView and its
  // callingView. A view without a top grid gets no window.
  const ViewField* grid = searchedGrid();
  if (grid == nullptr) return;
  if (searchView->shell == nullptr) {
    buildSearch(widget, grid);
    return;
  }
  qmVw_RaiseShell(widget, searchView, nullptr);
}
