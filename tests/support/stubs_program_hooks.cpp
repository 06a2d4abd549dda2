// Stand-ins for the program's hooks that libqum and libtalvo call, for test
// and benchmark executables that do not exercise them. The save hooks
// record their calls, the client list is a real selection list
// (program_hooks.h).
#include "program_hooks.h"
#include "talvo_program.h"

#include "qm_containers.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_selection_lists.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"

#include <strings.h>

#include <cstdio>

namespace talvo_test {

int clientListOpened = 0;
ViewRecord* clientList = nullptr;
SaveHookCalls saveHookCalls;
std::vector<ArticleListCall> articleListCalls;

}  // namespace talvo_test

namespace {

// The client list's routine before a row is handed over: every other open
// view is reset.
int resetOtherViews(Widget widget, ViewRecord* list, XtPointer) {
  list->groupName = nullptr;
  return qmVw_SendEvent2AllViews(widget, list, 2, false);
}

short columnOf(short table, const char* name) {
  for (int i = 0; i < db[table]->columnCount && i < kColumnSlots; ++i)
    if (db[table]->columns[i] != nullptr && strcasecmp(db[table]->columns[i]->columnName, name) == 0)
      return static_cast<short>(i);
  return -1;
}

// One read-only column of the open grid bound to mandant.
void clientColumn(ViewRecord* list, short table, const char* name, const char* title,
                  const char* type, int width) {
  ViewField* grid = list->fields[list->lastFieldIndex];
  GridColumn* column = grid->columns[grid->lastColumnIndex];
  column->boundTable = table;
  column->boundColumn = columnOf(table, name);
  qmTbl_CreateGridItem(list, 1, title, type, "", width, nullptr);
  qmTbl_AddItem(&list, "mandant_sl");
}

void buildClientList(Widget parent, ViewRecord* list) {
  Widget form = qmVw_ContainerInit(parent, "Mandant", list, kContainerDialog);
  const short table = static_cast<short>(dbnr("mandant"));
  list->mainTable = list->currentTable = table;
  qmSql_CloneDBTbl(list->tables, db, "mandant");
  ViewField* grid = list->fields[list->lastFieldIndex];
  std::snprintf(grid->searchTitle, sizeof grid->searchTitle, "%s", "Mandant Suche");
  std::snprintf(grid->searchLabel, sizeof grid->searchLabel, "%s", "Suchbegriff");
  grid->lastColumnIndex = 0;
  clientColumn(list, table, "MANDANTEN_NR", "Nr", "N", 5);
  clientColumn(list, table, "NAME", "Name", "A", 25);
  const short name = columnOf(table, "NAME");
  grid->binding[kRoleValueColumn][0] = name;
  grid->binding[kRoleReturnTable][0] = table;
  grid->binding[kRoleReturnColumn][0] = name;
  grid->orderClause = "order by mandanten_nr";
  grid->events.bank[0][EV_BEFORE_LIST_CHOICE] = resetOtherViews;
  Widget matrix = qmVw_CreateGrid(list, nullptr, form, 1, 0, 0, "", 0, 0, 0, 0, 12, table,
                                  "Auswahl", "Wählen Sie Ihren Mandanten aus.");
  list->currentFieldIndex = list->lastFieldIndex;
  qmVw_AddItem(&list, "mandant_sl");
  Widget buttons = qmSl_Navigation(form, list);
  qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, matrix, buttons);
  qmVw_ContainerFinish(parent, form, list);
}

}  // namespace

// The client list, a selection list over mandant built as the program
// builds it: the chosen row goes to the owner's copy of mandant (by NAME)
// and its on-choice routine. Without a display it cannot be shown.
int mandant_sl(Widget parent, ViewRecord* owner, XtPointer) {
  ++talvo_test::clientListOpened;
  ViewRecord*& list = talvo_test::clientList;
  if (!qm_AllocCBMemory(&list, owner, "mandant_sl")) return 0;
  list->callerWidget = parent;
  if (list->shell == nullptr) {
    if (qmWidget_TopLevel == nullptr || parent == nullptr) return 0;
    buildClientList(parent, list);
  }
  return qmSl_RaiseSelection(parent, list, nullptr);
}

int CheckTableBeforeSave(Widget, ViewRecord* view, XtPointer) {
  ++talvo_test::saveHookCalls.beforeSave;
  talvo_test::saveHookCalls.lastView = view;
  return 0;
}

int CheckTableBeforeUpdate(Widget, ViewRecord* view, XtPointer) {
  ++talvo_test::saveHookCalls.beforeUpdate;
  talvo_test::saveHookCalls.lastView = view;
  return 0;
}

// Every client pays in euros.
const char* qm_getMandantWaehrung(Widget) { return "EUR"; }
const char* qm_GetWaehrungsKurzzeichen(const char*) { return "€"; }

// The article list by trade: records the view and the choice value parked
// on its copy of "artikel"; nothing is chosen.
int artikel_by_gewerk_sl(Widget, ViewRecord* view, XtPointer) {
  int value = 0;
  const int table = dbnr_noinfo("artikel");
  if (view != nullptr && table > 0 && view->tables[table] != nullptr)
    value = view->tables[table]->onChoiceValue;
  talvo_test::articleListCalls.push_back({view, value});
  return 0;
}
