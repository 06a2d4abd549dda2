// The builder of the selection lists: walks an OfficeList once into a list
// view (container, table copies, grids with their columns, list and return
// bindings, an optional filter radio box, the button row) and raises it on
// every call; the filter routine of radio-box lists; the picture choosers.
// The grid builder is shared with the grid fields of the forms.
#include "office_forms.h"

#include "qm_containers.h"
#include "qm_frame_widgets.h"
#include "qm_grid.h"
#include "qm_selection_lists.h"
#include "qm_services.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xm/ToggleB.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace office {

namespace {

// Column titles shown as written.
bool untranslatedTitle(const char* title) {
  // These two titles reach the grid as they stand; addColumn sends any other title through
  // qm_LangTrans.
  return std::strcmp(title, "Nr") == 0 || std::strcmp(title, "ME") == 0;
}

// Each line is translated on its own, so the catalogue needs single lines, not whole blocks. The
// first null entry ends the text, and entries after a gap are not read.
std::string joinedHelp(const std::array<const char*, 4>& lines) {
  std::string help;
  for (const char* line : lines) {
    if (line == nullptr) break;
    if (!help.empty()) help += '\n';
    help += qm_LangTrans(line);
  }
  return help;
}

// Fills the column that is open in the open field: bindings first, then the grid item itself, then
// flags, routines and help, and last qmTbl_AddItem to finish it. The field and column pointers are
// fetched before that last call and are not used after it.
void addColumn(ViewRecord** view, const char* tag, short gridTable, const GridColumnRow& row) {
  ViewField* field = (*view)->fields[(*view)->lastFieldIndex];
  GridColumn* column = field->columns[field->lastColumnIndex];
  short table = 0, number = 0;
  // The same two variables serve all three bindings. That works because they are read only after
  // resolveBinding has returned true, so a failed look-up leaves its pair in the column as it was.
  if (resolveBinding(row.column, gridTable, &table, &number)) {
    column->boundTable = table;
    column->boundColumn = number;
  }
  if (row.further != nullptr && resolveBinding(row.further, gridTable, &table, &number)) {
    column->furtherTable = table;
    column->furtherColumn = number;
  }
  if (row.lookup != nullptr && resolveBinding(row.lookup, gridTable, &table, &number)) {
    column->linkTable = table;
    column->linkColumn = number;
  }
  qmTbl_CreateGridItem(*view, row.search ? 1 : 0,
                       untranslatedTitle(row.title) ? row.title : qm_LangTrans(row.title),
                       row.type, row.upper ? "U" : "", row.width, nullptr);
  // Flags are OR-ed in after qmTbl_CreateGridItem, so bits already set for the column, for
  // instance by its search or type arguments, stay set.
  if (row.hidden) column->flags |= kColumnFlagHidden;
  column->flags |= row.flags;
  for (const FormEvent& event : row.events) addFieldEvent(column->events, event);
  column->zoomViewRoutine = row.zoomView;
  if (row.lookupRoutine != nullptr)
    qmTbl_AddLookUp2GridItem(*view, row.lookupRoutine, row.lookupParameter);
  // translatedLines returns a temporary string, so the column needs an allocated copy that
  // outlives this statement.
  if (row.help != nullptr) column->helpText = qm_AllocString(translatedLines(row.help).c_str());
  qmTbl_AddItem(view, tag);
}

// A binding text into slot `slot` of a role pair of the grid field.
void bindSlot(ViewField* field, int tableRole, int slot, const char* text, short defaultTable) {
  short table = 0, column = 0;
  // A missing or unresolved text leaves the slot untouched, which lets callers pass optional
  // bindings without testing them first.
  if (text == nullptr || !resolveBinding(text, defaultTable, &table, &column)) return;
  // Roles come in neighbouring pairs, table first and column right after it. A call with
  // kRoleReturnTable and slot 1 therefore writes the table to [kRoleReturnTable][1] and the column
  // to [kRoleReturnTable + 1][1]. Pass only the table role of a pair.
  field->binding[tableRole][slot] = table;
  field->binding[tableRole + 1][slot] = column;
}

// The list column of the grid: given, else the first column's.
const char* listColumnOf(const OfficeGrid& grid) {
  // Null comes back only when the grid names no list column and has no columns either;
  // createOfficeGrid then sets neither a list column nor a default return pair.
  if (grid.listColumn != nullptr) return grid.listColumn;
  return grid.columns.empty() ? nullptr : grid.columns.front().column;
}

// The list's panel under `grid` in `group`, the grid stretching.
void addPanel(ViewRecord** view, const OfficeList& list, Widget group, Widget grid) {
  // Without a panel the grid alone is fitted to its form; with one, the panel keeps its size below
  // and the grid takes the remaining height.
  if (list.panel == nullptr) {
    qmVw_Align2Form(grid);
    return;
  }
  Widget panel = list.panel(group, *view);
  qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(group, grid, panel);
}

// The grids side by side, each in a group of its own, the panel under the
// last; all but the last keep their width. The widget holding them.
Widget createGridsSideBySide(ViewRecord** view, const OfficeList& list, Widget parent) {
  Widget outer = qmVw_Group(parent);
  std::vector<Widget> groups;
  short first = -1;
  for (const OfficeGrid& grid : list.grids) {
    // Taken before the grid is built: createOfficeGrid fills the field at lastFieldIndex and then
    // closes it, so afterwards the index no longer serves to name this grid's field.
    const short index = (*view)->lastFieldIndex;
    Widget group = qmVw_Group(outer);
    Widget widget = createOfficeGrid(view, list.tag, grid, group, 0, grid.chooseOnDoublePress,
                                     0, 0);
    // A grid of an unknown table is skipped. Its group is neither managed nor recorded, and it
    // cannot become the current field.
    if (widget == nullptr) continue;
    if (first < 0) first = index;
    // The loop runs by reference over the span's own elements, so comparing addresses finds the
    // last grid. Looping over copies would break this test.
    if (&grid == &list.grids.back())
      addPanel(view, list, group, widget);
    else
      qmVw_Align2Form(widget);
    qm_ManageChild(group);
    groups.push_back(group);
  }
  if (groups.size() == 3)
    qmSl_Attach3Widgets2FormHorizontal_FixSize2LeftWidgets(outer, groups[0], groups[1],
                                                           groups[2]);
  // Building moved on through the fields; this makes the first grid that was really built the
  // current one again.
  if (first >= 0) (*view)->currentFieldIndex = first;
  qm_ManageChild(outer);
  return outer;
}

// The grids of the list into `parent`, one below the other; the widget
// holding them.
Widget createGrids(ViewRecord** view, const OfficeList& list, Widget parent) {
  if (list.sideBySide) return createGridsSideBySide(view, list, parent);
  // A single grid goes straight into the parent without a group around it, and returns from inside
  // the loop. It relies on buildList having set currentFieldIndex to its field beforehand.
  const bool single = list.grids.size() == 1;
  Widget holder = single ? parent : qmVw_Group(parent);
  Widget above = nullptr;
  short first = -1;
  for (const OfficeGrid& grid : list.grids) {
    const short index = (*view)->lastFieldIndex;
    Widget widget = createOfficeGrid(view, list.tag, grid, holder, 0, grid.chooseOnDoublePress,
                                     0, 0);
    if (widget == nullptr) continue;
    if (first < 0) first = index;
    if (single && list.panel != nullptr) {
      addPanel(view, list, holder, widget);
      return holder;
    }
    if (single) return widget;
    // From the second grid on, each is placed 4 units below its predecessor, whose bottom
    // attachment is then released. With three grids this step runs twice.
    if (above != nullptr) {
      qmVw_Align2TopWidget(widget, above, 4);
      qmVw_Align2BottomNone(above);
    }
    above = widget;
  }
  if (first >= 0) (*view)->currentFieldIndex = first;
  qm_ManageChild(holder);
  return holder;
}

// The filter radio box at the right of the grids; the group holding both.
Widget createFilteredGrids(ViewRecord** view, const OfficeList& list, Widget container) {
  Widget outer = qmVw_Group(container);
  Widget inner = qmVw_Group(outer);
  // The grids are built before the radio box, so they take the lower field numbers and
  // lastFieldIndex afterwards names the field for the box.
  Widget grids = createGrids(view, list, inner);
  qm_ManageChild(inner);
  ViewField* field = (*view)->fields[(*view)->lastFieldIndex];
  field->variable = list.filterVariable;
  field->variableType = kVarInt;
  // The choice's number travels inside the pointer argument: value 2 is passed as address 2, not
  // as text. This goes with kVarInt above, so it must never be read as a string.
  for (const ListFilter& filter : list.filters)
    qmVw_AddToRadioItem(*view, qm_LangTrans(filter.label), filter.routine,
                        reinterpret_cast<const char*>(static_cast<std::intptr_t>(filter.value)),
                        qm_LangTrans(filter.help));
  const std::string help = translatedLines(list.filterHelp);
  Widget radio = qmVw_CreateRadiobox(outer, "Vorauswahl", *view, 0, 0, 1, help.c_str());
  qmVw_AddItem(view, list.tag);
  qmSl_Attach2Widgets2FormHorizontal_FixSize2RightWidget(outer, inner, radio);
  (void)grids;
  qm_ManageChild(outer);
  return outer;
}

void buildList(const OfficeList& list, ViewRecord** view, Widget caller) {
  ViewRecord* record = *view;
  Widget container = qmVw_ContainerInit(caller, qm_LangTrans(list.title), record, kContainerDialog);
  // The cast relies on openOfficeList having checked that the main table is known before calling
  // here.
  record->mainTable = record->currentTable = static_cast<short>(dbnr(list.mainTable));
  qmSql_CloneDBTbl(record->tables, db, list.mainTable);
  // The main table was cloned just above and must not be cloned twice; empty slots and unknown
  // tables are passed over.
  for (const char* table : list.clones)
    if (table != nullptr && std::strcmp(table, list.mainTable) != 0 && dbnr(table) > 0)
      qmSql_CloneDBTbl(record->tables, db, table);
  // Unlike `clones`, this span is not tested for null, so each entry must be a real table name.
  for (const char* table : list.moreClones)
    if (std::strcmp(table, list.mainTable) != 0 && dbnr(table) > 0)
      qmSql_CloneDBTbl(record->tables, db, table);
  // The field open at this point is the one the first grid will fill, so the list starts on that
  // grid.
  record->currentFieldIndex = record->lastFieldIndex;
  Widget body = list.filters.empty() ? createGrids(view, list, container)
                                     : createFilteredGrids(view, list, container);
  Widget buttons = qmSl_Navigation(container, *view);
  qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(container, body, buttons);
  qmVw_ContainerFinish(caller, container, *view);
}

}  // namespace

// Works on the field that is open at entry. The columns come first, because the list column, the
// default return pair and qmVw_CreateGrid build on them, and qmVw_AddItem closes the field at the
// end.
Widget createOfficeGrid(ViewRecord** view, const char* tag, const OfficeGrid& grid,
                        Widget parent, char editableGrid, char editable, short x, short y) {
  const int number = dbnr(grid.table);
  // Leaving before the field is touched keeps it open and unchanged, so the caller can use it for
  // its next grid.
  if (number <= 0) return nullptr;
  const short table = static_cast<short>(number);
  ViewRecord* record = *view;
  ViewField* field = record->fields[record->lastFieldIndex];
  // Both search texts are copied into fixed buffers of the field; a longer translation is cut off
  // but still terminated.
  std::snprintf(field->searchTitle, sizeof field->searchTitle, "%s",
                qm_LangTrans(grid.searchTitle));
  std::snprintf(field->searchLabel, sizeof field->searchLabel, "%s",
                qm_LangTrans(grid.searchLabel));
  // Column numbering starts at 0 for each grid, since addColumn writes to the column at this
  // index.
  field->lastColumnIndex = 0;
  for (const GridColumnRow& column : grid.columns) addColumn(view, tag, table, column);
  short listTable = 0, listColumn = 0;
  const char* listText = listColumnOf(grid);
  // Only the column number is kept. If no list column is given and the first column resolves to
  // number 3, slot 0 gets 3, and the default return pair below uses the same 3.
  if (listText != nullptr && resolveBinding(listText, table, &listTable, &listColumn))
    field->binding[kRoleValueColumn][0] = listColumn;
  bindSlot(field, kRoleLinkTable, 0, grid.master, table);
  short secondTable = 0, secondColumn = 0;
  if (grid.secondListColumn != nullptr &&
      resolveBinding(grid.secondListColumn, table, &secondTable, &secondColumn)) {
    // The second list column and its master share slot 1, as the first pair shares slot 0. The
    // master is bound only if the second column resolved.
    field->binding[kRoleValueColumn][1] = secondColumn;
    bindSlot(field, kRoleLinkTable, 1, grid.secondMaster, table);
  }
  // Explicit return pairs win, even over noReturn, and a null second entry is ignored by bindSlot.
  // Otherwise the grid returns its own list column; listColumn is still 0 if that did not resolve,
  // and then no pair is set.
  if (grid.returns[0] != nullptr) {
    for (std::size_t slot = 0; slot < grid.returns.size(); ++slot)
      bindSlot(field, kRoleReturnTable, static_cast<int>(slot), grid.returns[slot], table);
  } else if (!grid.noReturn && listColumn > 0) {
    field->binding[kRoleReturnTable][0] = table;
    field->binding[kRoleReturnColumn][0] = listColumn;
  }
  // A grid of a form holding the rows of the shown master row: the form's
  // row may be deleted.
  if (editableGrid != 0 && grid.master != nullptr)
    bindSlot(field, kRoleValueTable, 1, grid.master, table);
  field->filterClause = grid.condition;
  field->orderClause = grid.order;
  field->keyColumn = grid.requiredColumn;
  for (const FormEvent& event : grid.events) addFieldEvent(field->events, event);
  const std::string help = joinedHelp(grid.help);
  Widget widget = qmVw_CreateGrid(
      record, grid.identifier, parent, editable, grid.rowButtons, editableGrid,
      grid.frame != nullptr ? qm_LangTrans(grid.frame) : "", x, y, grid.width, 0,
      grid.visibleRows, table, "Auswahl", help.c_str());
  qmVw_AddItem(view, tag);
  return widget;
}

int openOfficeList(const OfficeList& list, ViewRecord** view, Widget caller, ViewRecord* owner) {
  // Runs on every call, so a list that is already built still gets its current owner.
  if (!qm_AllocCBMemory(view, owner, list.tag)) return 0;
  (*view)->callerWidget = caller;
  // A null shell means the list has not been built yet. Later calls skip this block and only raise
  // the list.
  if ((*view)->shell == nullptr) {
    // Checked before anything is built, and the memory just obtained is given back, so a failed
    // opening leaves no half-built list behind.
    if (dbnr(list.mainTable) <= 0) {
      qm_FreeCBMemory(view);
      return 0;
    }
    buildList(list, view, caller);
  }
  return qmSl_RaiseSelection(caller, *view, nullptr);
}

int officeListFilter(Widget widget, ViewRecord* list, XtPointer toggleCall,
                     const char* condition) {
  // Ignores toggles that fire before the list was first raised, when there is no shown grid to
  // reload.
  if (list == nullptr || list->raisedOnce == 0) return 0;
  const auto* toggle = static_cast<const XmToggleButtonCallbackStruct*>(toggleCall);
  // A Motif radio box reports both the toggle going off and the one going on. Only the latter may
  // act, otherwise each change would reload the grid twice. Null call data counts as switched on.
  if (toggle != nullptr && toggle->set == 0) return 0;
  short index = 0;
  if (!qmTbl_GetViewByID(widget, list, "T1", &index)) return 0;
  // The condition replaces the grid's former one rather than adding to it, so choosing another
  // filter drops the previous choice.
  list->fields[index]->filterClause = condition;
  // Both indices must point to the grid before table_refresh, which receives only the view and no
  // field number.
  list->currentFieldIndex = list->refreshGridIndex = index;
  table_refresh(widget, list, 0);
  return 0;
}

int openOfficeChooser(const OfficeChooser& chooser, ViewRecord** view, Widget caller,
                      ViewRecord* owner) {
  if (!qm_AllocCBMemory(view, owner, chooser.tag)) return 0;
  ViewRecord* record = *view;
  record->callerWidget = caller;
  // Built once, like the lists; later calls only update the caller and bring the window forward.
  if (record->shell == nullptr) {
    Widget container =
        qmVw_ContainerInit(caller, qm_LangTrans(chooser.title), record, kContainerDialog);
    Widget group = qmVw_Group(container);
    const std::string directory = std::string(qm_progDevice()) + "/templates";
    qmVw_CreateFileselection(record, group, 1, chooser.contents, "Bildauswahl", directory.c_str(),
                             "*.xpm", 0, 0, 0, 0);
    ViewField* field = record->fields[record->lastFieldIndex];
    // A help text that the field already has is kept; the chooser's own is only a fallback.
    if (field->helpText == nullptr) field->helpText = qm_AllocString(qm_LangTrans(chooser.help));
    qmVw_AddItem(view, chooser.tag);
    qm_ManageChild(group);
    qmVw_ContainerFinish(caller, container, *view);
  }
  // Mapping comes first, so a window that was hidden is shown again before it is raised above the
  // others.
  XtMapWidget(record->shell);
  XRaiseWindow(XtDisplay(record->shell), XtWindow(record->shell));
  return 1;
}

}  // namespace office
