// Values between a view's fields and its table copies: loading a copy's
// row into the fields (following links to further tables, two and more
// levels deep), taking the fields back into the copies before a save, and
// clearing or resetting a view to the column defaults. Values travel as
// stored text; quotes are data and pass unchanged.
#include "view_field_walk.h"

#include "column_buffers.h"
#include "qm_containers.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_grid.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

unsigned char modul_retainfields = 0;

namespace {

constexpr int kDateType = 10;  // MYSQL_TYPE_DATE
constexpr int kTimeType = 11;  // MYSQL_TYPE_TIME
constexpr char kPictureNoneColour[] = "#F0F0F0";  // the transparent colour of pictures

// Links are followed at most this many levels deep.
constexpr int kDeepestLink = 8;

// The nesting of qmSql_DB2View and the link group chosen at depth 0.
int loadDepth = 0;
const char* groupInForce = nullptr;

short valueTable(const ViewField* field, int slot = 0) { return field->binding[kRoleValueTable][slot]; }
short valueColumn(const ViewField* field, int slot = 0) {
  return field->binding[kRoleValueColumn][slot];
}
short linkTable(const ViewField* field, int slot = 0) { return field->binding[kRoleLinkTable][slot]; }
short linkColumn(const ViewField* field, int slot = 0) {
  return field->binding[kRoleLinkColumn][slot];
}

bool hasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// The column record of a copy, or null outside its columns.
ColumnRecord* columnOfCopy(TableRecord* copy, int column) {
  if (copy == nullptr || column < 0 || column >= copy->columnCount || column >= kColumnSlots)
    return nullptr;
  return copy->columns[column];
}

const char* copyValue(ViewRecord* view, int table, int column) {
  const ColumnRecord* record = columnOfCopy(viewCopy(view, table), column);
  return record != nullptr && record->currentValue != nullptr ? record->currentValue : "";
}

bool isActive(Widget widget) { return widget != nullptr && XtIsSensitive(widget) != False; }

void kindNotDefined(const char* function, int line) {
  std::printf("%s %s %d; CB->wtyp not defined in function.\n", __FILE__, function, line);
}

// Every copy the load of `table` touches must exist: the table itself and
// the tables linked from it. False after reporting the first missing one.
bool copiesPresent(ViewRecord* view, short table) {
  auto missing = [&](int number) {
    if (viewCopy(view, number) != nullptr) return false;
    const bool known = number > 0 && number < kTableSlots && db[number] != nullptr;
    qm_Error(QM_ERR_PROGRAM,
             _gtprintf("Die Datenbanktabelle %s ist nicht initialisiert.",
                       known ? db[number]->lookupName : std::to_string(number).c_str()),
             __FILE__, "qmSql_DB2View", __LINE__);
    return true;
  };
  if (missing(table)) return false;
  bool present = true;
  forEachViewField(view, [&](short, ViewField* field) {
    if (!present || field->wtyp == WTYP_TABLE || field->wtyp == WTYP_LIST ||
        field->wtyp == WTYP_INFO)
      return;
    if (linkTable(field) == table && valueTable(field) > 0 && missing(valueTable(field)))
      present = false;
  });
  return present;
}

void showOwnValue(Widget widget, ViewRecord* view, short index, ViewField* field,
                  const char* value) {
  switch (field->wtyp) {
    case WTYP_TEXT: {
      if (modul_retainfields != 0 && (field->flags & kFlagKeepContents) != 0) return;
      const bool raise = view->loadingDefaults != 0 && isActive(field->widget);
      if (raise) qm_ExecuteUserDefinedRoutines(field->widget, field, view, EV_FOCUS_IN);
      qmVw_PutValue2Field(field->widget, field, value);
      if (field->variable != nullptr) _AssignVariableValues_CB(field->widget, field, nullptr);
      field->valueState = kValueLoaded;
      if (raise) qm_ExecuteUserDefinedRoutines(field->widget, field, view, EV_RETURN);
      qmVw_HideIfEmptyField(widget, view, index);
      return;
    }
    case WTYP_CHECKBOX:
      if (field->widget != nullptr)
        XmToggleButtonSetState(field->widget, std::strcmp(value, "J") == 0 ? True : False,
                               False);
      field->valueState = kValueLoaded;
      return;
    case WTYP_LINK:
      qm_valcpy(view->tables, linkTable(field), linkColumn(field), value);
      field->valueState = kValueLoaded;
      return;
    case WTYP_PICTURE: {
      // Values stored the old way carry byte 255 for a double quote.
      ColumnRecord* record = columnOfCopy(viewCopy(view, valueTable(field)), valueColumn(field));
      if (record != nullptr && record->currentValue != nullptr)
        qm_ConvStr255To34(record->currentValue);
      qmVw_ShowPicture2Field(field, copyValue(view, valueTable(field), valueColumn(field)),
                             kPictureNoneColour);
      field->valueState = kValueLoaded;
      return;
    }
    case WTYP_RADIOBOX:
      _qmVw_SyncVariableValues2Fields_CB(field->widget, field, nullptr);
      return;
    default:
      kindNotDefined("qmSql_DB2View", __LINE__);
      return;
  }
}

// The column list of the link query without a group: every column of
// `table` that a binding of any field names, then the key columns.
std::string linkedColumnList(ViewRecord* view, short table) {
  TableRecord* copy = viewCopy(view, table);
  std::string list;
  auto add = [&](int column) {
    if (const ColumnRecord* record = columnOfCopy(copy, column)) {
      list += qmSql_Name(record->columnName);
      list += ',';
    }
  };
  forEachViewField(view, [&](short, ViewField* field) {
    for (int slot = 0; slot < kBindingSlots; ++slot) {
      if (valueTable(field, slot) == table) add(valueColumn(field, slot));
      if (linkTable(field, slot) == table) add(linkColumn(field, slot));
    }
  });
  short keys[16] = {};
  short count = 0;
  if (getPrimaryKey(view->tables, table, keys, &count))
    for (short k = 0; k < count; ++k) add(keys[k]);
  qm_RemoveDoubleFields(list.data());
  list.resize(std::strlen(list.c_str()));
  if (!list.empty() && list.back() == ',') list.pop_back();
  return list;
}

// Loads the row of the field's table T0 that belongs to the loaded row of
// S0, then shows it (and what links from it) one level deeper.
void loadLinkedRow(Widget widget, ViewRecord* view, ViewField* field, const char* group,
                   int traverse, int events) {
  const short target = valueTable(field);
  TableRecord* copy = viewCopy(view, target);
  const ColumnRecord* keyColumn = columnOfCopy(copy, valueColumn(field));
  if (keyColumn == nullptr) return;
  const std::string lookedFor = copyValue(view, linkTable(field), linkColumn(field));

  std::string statement;
  if (hasText(groupInForce)) {
    std::string list;
    forEachViewField(view, [&](short, ViewField* other) {
      if (!hasText(other->linkGroup) || std::strcmp(other->linkGroup, groupInForce) != 0 ||
          valueTable(other) != target)
        return;
      if (const ColumnRecord* record = columnOfCopy(copy, valueColumn(other))) {
        if (!list.empty()) list += ',';
        list += qmSql_Name(record->columnName);
      }
    });
    statement = "select " + list + " from " + qmSql_Name(copy->sqlName) + " where " +
                qmSql_Name(keyColumn->columnName) + " = " + qmSql_Literal(mysql, lookedFor) +
                " limit 1;";
  } else {
    statement = "select " + linkedColumnList(view, target) + " from " +
                qmSql_Name(copy->sqlName) + " where " + qmSql_Name(keyColumn->columnName) +
                "=" + qmSql_Literal(mysql, lookedFor);
    for (int slot = 1; slot < kBindingSlots; ++slot) {
      if (linkTable(field, slot) <= 0 || linkColumn(field, slot) <= 0) continue;
      const ColumnRecord* record = columnOfCopy(copy, valueColumn(field, slot));
      if (record == nullptr) continue;
      statement += " and " + qmSql_Name(record->columnName) + "=" +
                   qmSql_Literal(mysql, copyValue(view, linkTable(field, slot),
                                                     linkColumn(field, slot)));
    }
    statement += " limit 1;";
  }

  for (int c = 0; c < copy->columnCount && c < kColumnSlots; ++c) {
    ColumnRecord* record = copy->columns[c];
    if (record == nullptr) continue;
    if (record->currentValue != nullptr) record->currentValue[0] = '\0';
    if (record->loadedValue != nullptr) record->loadedValue[0] = '\0';
  }
  if (!qmSql_FindEntry_RetainValues(widget, statement.c_str(), copy->columns))
    qm_valcpy(view->tables, target, valueColumn(field), lookedFor.c_str());

  ++loadDepth;
  qmSql_DB2View(widget, view, target, group, traverse, events);
  --loadDepth;
}

void setNewEntryStates(ViewRecord* view, unsigned char state) {
  forEachViewField(view, [&](short, ViewField* field) {
    if ((field->moreFlags & kMoreFlagNewEntryOnly) != 0) field->locked = state;
  });
}

// The clear and the reset: the same steps between their two events.
int clearToDefaults(Widget widget, ViewRecord* view, XtPointer traversal, bool retain) {
  if (view == nullptr) return 0;
  raiseOnViewFields(nullptr, view, retain ? EV_BEFORE_RESET : EV_BEFORE_CLEAR);
  const short table = view->mainTable;
  if (!retain || table > 0) {
    if (retain) modul_retainfields = 1;
    // A view without a main table (a dialog on variables) has no row to clear.
    if (table > 0) CBCheck(view, table);
    if (TableRecord* copy = viewCopy(view, table)) {
      qmSql_SetTblValues2Defaults(copy->columns, table);
      view->loadingDefaults = 1;
      qmSql_DB2View(widget, view, table, nullptr, 1, 0);
      view->loadingDefaults = 0;
    }
    const short previous = view->currentFieldIndex;
    short top = -1;
    if (qmTbl_GetTopRefreshTable(widget, view, &top)) {
      view->currentFieldIndex = top;
      table_refresh(widget, view, 0);
    }
    forEachViewField(view, [&](short i, ViewField* field) {
      if ((field->wtyp != WTYP_TABLE && field->wtyp != WTYP_LIST) || field->emptyGridOnClear == 0)
        return;
      if (retain && (field->flags & kFlagKeepContents) != 0) return;
      view->currentFieldIndex = i;
      table_direct_refresh(widget, view, 1);
      table_direct_refresh(widget, view, 5);
    });
    view->currentFieldIndex = previous;
    setNewEntryStates(view, 0);
    qmVw_Traverse2FirstActiveField(widget, view, traversal);
    view->changed = 0;
    forEachViewField(view, [](short, ViewField* field) { field->valueState = kValueSetToDefault; });
    modul_retainfields = 0;
  }
  raiseOnViewFields(nullptr, view, retain ? EV_AFTER_RESET : EV_AFTER_CLEAR);
  return 1;
}

// One field of a load from the table: its own value when it shows the
// table's column (and belongs to the link group in force), the linked row
// when it links the table to another.
void loadField(Widget widget, ViewRecord* view, short i, ViewField* field, short table,
               const char* linkGroup, int traverse, int events) {
  if (field->wtyp == WTYP_TABLE || field->wtyp == WTYP_LIST || field->wtyp == WTYP_INFO) return;
  if (loadDepth == 0) groupInForce = hasText(linkGroup) ? linkGroup : field->linkGroup;
  if (valueTable(field) == table) {
    if (hasText(groupInForce) && hasText(field->linkGroup) &&
        std::strcmp(field->linkGroup, groupInForce) != 0)
      return;
    if (TableRecord* copy = viewCopy(view, table)) copy->changed = 0;
    showOwnValue(widget, view, i, field, copyValue(view, table, valueColumn(field)));
  }
  if (linkTable(field) != table || valueTable(field) <= 0 || valueTable(field) == table ||
      viewCopy(view, valueTable(field)) == nullptr)
    return;
  // Links that lead back to a table already on the way would not end.
  if (loadDepth >= kDeepestLink) {
    ctrace(1, _gtprintf("qmSql_DB2View: Verknüpfung zu tief (%d Ebenen), %s nicht geladen.",
                        loadDepth, viewCopy(view, valueTable(field))->lookupName));
    return;
  }
  loadLinkedRow(widget, view, field, linkGroup, traverse, events);
}

}  // namespace

void qmSql_DB2View(Widget widget, ViewRecord* view, short table, const char* linkGroup,
                   int traverse, int events) {
  if (view == nullptr || table <= 0 || table >= kTableSlots) return;
  if (loadDepth == 0 && !copiesPresent(view, table)) return;
  if (events != 0)
    forEachViewField(view, [&](short, ViewField* field) {
      if (valueTable(field) == table)
        qm_ExecuteUserDefinedRoutines(field->widget, field, view, EV_BEFORE_LOAD);
    });
  const WaitingCursorScope waiting(widget, loadDepth == 0 && widget != nullptr);
  if (table == view->currentTable) setNewEntryStates(view, 0);

  forEachViewField(view, [&](short i, ViewField* field) {
    loadField(widget, view, i, field, table, linkGroup, traverse, events);
  });
  if (loadDepth != 0) return;
  groupInForce = nullptr;

  forEachViewField(view, [&](short, ViewField* field) {
    if (field->variable != nullptr) _qmVw_SyncVariableValues2Fields_CB(field->widget, field, nullptr);
  });
  if (events != 0)
    forEachViewField(view, [&](short, ViewField* field) {
      if (valueTable(field) == table || linkTable(field) == table)
        qm_ExecuteUserDefinedRoutines(field->widget, field, view, EV_AFTER_LOAD);
    });
  if (traverse != 0) qmVw_Traverse2FirstActiveField(widget, view, nullptr);
  if (table == view->currentTable) setNewEntryStates(view, 1);
}

void MoveView2db(Widget, ViewRecord* view) {
  if (view == nullptr) return;
  const short main = view->mainTable;
  forEachViewField(view, [&](short, ViewField* field) {
    if ((field->flags & kFlagNoSave) != 0) return;
    const short table = valueTable(field);
    const bool ownTable = table > 0 && table == main;
    const bool linked = !ownTable && linkTable(field) > 0;
    if (!ownTable && !linked) return;
    switch (field->wtyp) {
      case WTYP_TEXT: {
        const char* value = qmVw_GetValueFromField(field->widget, field, 0);
        if (ownTable)
          qm_valcpy(view->tables, table, valueColumn(field), value);
        else
          qm_valcpy(view->tables, linkTable(field), linkColumn(field), value);
        return;
      }
      case WTYP_CHECKBOX: {
        const bool set = field->widget != nullptr && XmToggleButtonGetState(field->widget);
        qm_valcpy(view->tables, table, valueColumn(field), set ? "J" : "N");
        return;
      }
      case WTYP_LINK:
        if (ownTable) {
          const std::string value = copyValue(view, table, valueColumn(field));
          qm_valcpy(view->tables, linkTable(field), linkColumn(field), value.c_str());
        } else {
          const std::string value = copyValue(view, linkTable(field), linkColumn(field));
          qm_valcpy(view->tables, table, valueColumn(field), value.c_str());
        }
        return;
      case WTYP_PICTURE:  // stored as it stands: quotes are data
      case WTYP_TABLE:
      case WTYP_LIST:
      case WTYP_INFO:
        return;
      case WTYP_RADIOBOX:
        if (linked) kindNotDefined("MoveView2db", __LINE__);
        return;
      default:
        kindNotDefined("MoveView2db", __LINE__);
        return;
    }
  });
}

void qmSql_SetTblValues2Defaults(ColumnRecord** columns, int table) {
  if (columns == nullptr || table <= 0 || table >= kTableSlots || db[table] == nullptr) return;
  const TableRecord* meta = db[table];
  for (int c = 0; c < meta->columnCount && c < kColumnSlots; ++c) {
    const ColumnRecord* source = meta->columns[c];
    ColumnRecord* target = columns[c];
    if (source == nullptr || target == nullptr || target->currentValue == nullptr) continue;
    const char* fallback = qm_field::orEmpty(source->defaultValue);
    const bool isDate = source->typeCode == kDateType;
    const bool isTime = source->typeCode == kTimeType;
    const char* value = fallback;
    if (isDate && (fallback[0] == '\0' || std::strcmp(fallback, "0000-00-00") == 0))
      value = qmSql_GetDate();
    else if (isTime && (fallback[0] == '\0' || std::strcmp(fallback, "00:00:00") == 0))
      value = qmSql_GetTime();
    // Stored whole: a default as wide as its column (a date in a date
    // column) fills the value size and needs the byte for its end.
    storeColumnValue(target, value, false);
    // Defaults are no row as loaded: the copy's save inserts.
    if (target->loadedValue != nullptr) target->loadedValue[0] = '\0';
  }
}

int qmVw_ZeroWithDefaults(Widget widget, ViewRecord* view, XtPointer traversal) {
  return clearToDefaults(widget, view, traversal, false);
}

int qmVw_RetainViewWithDefaults(Widget widget, ViewRecord* view, XtPointer traversal) {
  return clearToDefaults(widget, view, traversal, true);
}
