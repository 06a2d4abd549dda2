// A fixture for views on the office schema: the schema with its aliases,
// client 1 current, Motif widgets of a shell that is not the frame's top
// level (error windows then go to the trace), and builders of views and
// their fields bound to table columns.
#pragma once

#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_grid.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <X11/Intrinsic.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <initializer_list>
#include <string>

namespace talvo_test {

class OfficeViewTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TALVO_REQUIRE_DISPLAY(dpy);
    ASSERT_EQ(qm_CreateTableDefinitions(nullptr, 0, 0), 1);
    ASSERT_TRUE(InitializeMySql(mysql, db));
    qmSQL_Create_Application_Table_Definitions();
    ASSERT_TRUE(makeClientCurrent("1"));
    openToolkit(dpy);
    shell_ = XtAppCreateShell("talvo", "Talvo", applicationShellWidgetClass, dpy, nullptr, 0);
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell_, nullptr);
    qm_ClearAnswers();
  }
  void TearDown() override {
    for (ViewRecord*& view : views_)
      if (view != nullptr) qm_FreeCBMemory(&view);
    DatabaseTest::TearDown();
  }

  static int table(const char* name) { return dbnr(name); }
  // Column names are upper case in the metadata.
  static short column(const char* tableName, const char* name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return static_cast<short>(columnIndex(dbnr(tableName), upper.c_str()));
  }
  // Rows written on the program's connection (its session fills the
  // columns a statement leaves out).
  static void insert(const std::string& statement) { talvo_test::exec(mysql, statement); }

  // A view on `mainTable` holding copies of it and of `others`.
  ViewRecord* newView(const char* mainTable, std::initializer_list<const char*> others = {}) {
    ViewRecord*& view = views_[used_++];
    EXPECT_TRUE(qm_AllocCBMemory(&view, nullptr, "OfficeViewTest"));
    EXPECT_TRUE(qmSql_CloneDBTbl(view->tables, db, mainTable));
    for (const char* other : others) EXPECT_TRUE(qmSql_CloneDBTbl(view->tables, db, other));
    view->mainTable = view->currentTable = static_cast<short>(table(mainTable));
    return view;
  }

  // A field of the kind bound to tableName.columnName, linked from
  // linkTable.linkColumn when given; the field is finished.
  ViewField* addField(ViewRecord* view, short kind, const char* tableName, const char* columnName,
                      const char* linkTableName = nullptr, const char* linkColumnName = nullptr) {
    ViewField* field = view->fields[view->lastFieldIndex];
    field->wtyp = kind;
    field->editable = 1;
    field->typeLetters[0] = 'A';
    std::snprintf(field->labelText, sizeof field->labelText, "%s", columnName);
    field->binding[kRoleValueTable][0] = static_cast<short>(table(tableName));
    field->binding[kRoleValueColumn][0] = column(tableName, columnName);
    if (linkTableName != nullptr) {
      field->binding[kRoleLinkTable][0] = static_cast<short>(table(linkTableName));
      field->binding[kRoleLinkColumn][0] = column(linkTableName, linkColumnName);
    }
    if (kind == WTYP_TEXT)
      field->widget = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, form_, nullptr);
    else if (kind == WTYP_CHECKBOX)
      field->widget = XtVaCreateManagedWidget("check", xmToggleButtonWidgetClass, form_, nullptr);
    else if (kind == WTYP_PICTURE)
      field->widget = XtVaCreateManagedWidget("picture", xmLabelWidgetClass, form_, nullptr);
    qmVw_AddItem(&view, "OfficeViewTest");
    return field;
  }

  struct GridColumnSpec {
    const char* name;
    const char* type;
  };
  // A grid of the view on detailTable, its link column tied to
  // masterTable.masterColumn, with the columns, loaded from the table; its
  // field index in *index.
  ViewField* addGrid(ViewRecord* view, const char* detailTable, const char* linkColumn,
                     const char* masterTable, const char* masterColumn,
                     std::initializer_list<GridColumnSpec> columns, short* index,
                     bool loaded = true) {
    *index = view->lastFieldIndex;
    ViewField* grid = view->fields[*index];
    grid->wtyp = WTYP_TABLE;
    const short detail = static_cast<short>(table(detailTable));
    grid->gridTable = detail;
    grid->binding[1][0] = column(detailTable, linkColumn);
    grid->binding[2][0] = static_cast<short>(table(masterTable));
    grid->binding[3][0] = column(masterTable, masterColumn);
    for (const GridColumnSpec& c : columns) {
      GridColumn* open = grid->columns[grid->lastColumnIndex];
      open->boundTable = detail;
      open->boundColumn = column(detailTable, c.name);
      qmTbl_CreateGridItem(view, 1, c.name, c.type, "", 10, nullptr);
      qmTbl_AddItem(&view, "OfficeViewTest");
    }
    grid->widget = CreateMainEditTable(form_, view, static_cast<int>(columns.size()));
    qmVw_AddItem(&view, "OfficeViewTest");
    view->currentFieldIndex = *index;
    view->quietRefresh = 1;
    // A grid that is not loaded is filled by program code.
    if (loaded) table_refresh(nullptr, view, 0);
    return grid;
  }

  static void type(ViewField* field, const char* text) {
    XmTextFieldSetString(field->widget, const_cast<char*>(text));
  }
  static std::string shown(ViewField* field) {
    char* text = XmTextFieldGetString(field->widget);
    std::string value = text != nullptr ? text : "";
    XtFree(text);
    return value;
  }
  static std::string value(ViewRecord* view, const char* tableName, const char* columnName) {
    return view->tables[table(tableName)]->columns[column(tableName, columnName)]->currentValue;
  }
  static void set(ViewRecord* view, const char* tableName, const char* columnName,
                  const char* text) {
    qm_valcpy(view->tables, table(tableName), column(tableName, columnName), text);
  }

  Widget shell_ = nullptr;
  Widget form_ = nullptr;
  ViewRecord* views_[8] = {};
  int used_ = 0;
};

}  // namespace talvo_test
