// Grid fields: completing a grid's declared columns with the hidden
// row-order column, and creating its Xbae matrix with the column geometry,
// alignments and input limits the column types ask for, the cell callbacks
// and the optional row-button bar. Rows are loaded by the grid functions.
#include "qm_containers.h"
#include "qm_colour_functions.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_grid.h"
#include "qm_parameters.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xbae/Matrix.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a grid in a fixed order: the call's settings are recorded in the view's last field, the
// row-order column is added if none is declared, and then the matrix is created and configured
// from the finished columns. The columns must be declared before qmVw_CreateGrid runs, since it
// takes their number and types from the field. Type letters are turned into parallel per-column
// arrays that are handed to the matrix together. Depending on title and buttons, the widget
// returned is the frame, the group or the matrix itself.
constexpr short kRowOrderColumn = 3;  // ListRec
constexpr int kColourNameSize = 20;
constexpr int kGuardLine = 3081;

struct ColumnRule {
  unsigned char alignment;  // cell and label alignment
  int maxLength;
  bool multiLine;
};

// The rule of a column's type letters: exactly one letter counts.
ColumnRule ruleOf(const char* type) {
  // A missing type or one of several letters, such as "CB", gets the rule at the end: left-aligned
  // with up to 512 characters.
  const std::string_view letters = qm_field::orEmpty(type);
  if (letters.size() == 1) {
    switch (letters[0]) {
      case 'N':
      case 'P':
      case 'C':
      case 'I':
        return {XmALIGNMENT_END, 80, false};
      case 'D':
        return {XmALIGNMENT_CENTER, 10, false};
      case 'T':
        return {XmALIGNMENT_CENTER, 8, false};
      case 'M':
        return {XmALIGNMENT_BEGINNING, 32767, true};
      case 'V':
        return {XmALIGNMENT_BEGINNING, 10, false};
      default:
        break;
    }
  }
  return {XmALIGNMENT_BEGINNING, 512, false};
}

bool hasRowOrderColumn(const ViewField* field, short table) {
  for (int c = 0; c < field->lastColumnIndex; ++c) {
    const GridColumn* column = field->columns[c];
    // Both the table and the column must match. A column bound to the same position in a different
    // table does not count, and the grid then still gets its own row-order column.
    if (column != nullptr && column->boundTable == table && column->boundColumn == kRowOrderColumn)
      return true;
  }
  return false;
}

// Too many columns for the row-order column: reported, and the last
// declared column gives its slot to it.
void makeRoomForRowOrder(ViewRecord* view, ViewField* field) {
  // The titles are collected before the last column is released, so the report still names the
  // column that is lost.
  std::string titles;
  for (int c = 0; c < field->lastColumnIndex; ++c)
    if (field->columns[c] != nullptr) titles += std::string(field->columns[c]->title) + ",";
  const std::string text =
      _gtprintf("%s %s %d:\nyou use #gridfields:%d in grid:[%s][%s]\n[col:%s],\n#max. allowed:%d",
                "vrn4view", "qmVw_CreateGrid", kGuardLine, field->lastColumnIndex + 1,
                field->labelText, qm_field::orEmpty(field->identifier),
                titles.c_str(), kMaxFinishedGridColumns);
  ctrace(2, text.c_str());
  qm_Error(QM_ERR_PROGRAM, text.c_str(), "vrn4view", "qmVw_CreateGrid", kGuardLine);
  const int last = kMaxFinishedGridColumns - 1;
  // The slot is freed and allocated anew, so nothing of the old column, such as its routines or
  // flags, carries over into the row-order column. The index then points at this slot, where the
  // definition goes next.
  qm_FreeTaMemory(&field->columns[last]);
  qm_AllocTAMemory(nullptr, &field->columns[last], "qmVw_CreateGrid");
  field->lastColumnIndex = static_cast<short>(last);
  (void)view;
}

void addRowOrderColumn(ViewRecord* view, ViewField* field, short table) {
  // Room has to be made before the slot is fetched, because making room changes lastColumnIndex
  // and replaces the column behind it.
  if (field->lastColumnIndex >= kMaxFinishedGridColumns) makeRoomForRowOrder(view, field);
  GridColumn* open = field->columns[field->lastColumnIndex];
  if (open == nullptr) return;
  // Binding and hidden flag can be set first because qmTbl_CreateGridItem fills the same slot and
  // touches neither. It finds the slot through the view, so the field must be the one at
  // lastFieldIndex. The width of 20 does not show: a hidden column is given width 0.
  open->boundTable = table;
  open->boundColumn = kRowOrderColumn;
  open->flags |= kColumnFlagHidden;
  qmTbl_CreateGridItem(view, 1, "", "I", "", 20, nullptr);
  qmTbl_AddItem(&view, "qmVw_CreateGrid");
}

char* colourName(const char* name) {
  // The names live in buffers of 20 bytes including the terminator, so a longer one is cut. malloc
  // is used because storeColumnColours releases them with free; if it fails, the column simply
  // counts as having no colour.
  char* copy = static_cast<char*>(std::malloc(kColourNameSize));
  if (copy != nullptr) qm_field::fillTerminated(copy, kColourNameSize, name);
  return copy;
}

void storeColumnColours(ViewField* field, int count) {
  for (int c = 0; c < count; ++c) {
    // Columns 0 to count - 1 must be present; there is no null check here. Not editable, not saved
    // or closed to input: one of these is enough for a column to get the active colours instead of
    // the passive ones.
    const GridColumn* column = field->columns[c];
    const bool readOnly =
        column->editable == 0 || (column->flags & (kColumnFlagNoSave | kColumnFlagNoInput)) != 0;
    // The old names are released before new ones are stored, so the entries must be null or come
    // from malloc.
    std::free(field->columnBackground[c]);
    std::free(field->columnForeground[c]);
    field->columnBackground[c] = colourName(readOnly ? zeichnung.ActiveBGC : zeichnung.PassivBGC);
    field->columnForeground[c] = colourName(readOnly ? zeichnung.ActiveFGC : zeichnung.PassivFGC);
  }
}

void recordField(ViewField* field, const char* identifier, char editable, short navigation,
                 char editableGrid, const char* title, short x, short y, short width, short height,
                 short visibleRows, short table, const char* help) {
  field->identifier = identifier;
  qm_field::fillTerminated(field->labelText, sizeof field->labelText, title);
  qm_field::fillTerminated(field->typeLetters, sizeof field->typeLetters, "CB");
  field->labelWidth = x;
  field->row = y;
  field->width = width;
  field->lines = height;
  field->editable = static_cast<unsigned char>(editable);
  field->rowButtonKind = navigation;
  // This choice decides later which matrix is created and which columns get buttons, so the field
  // has to be recorded before the matrix is made.
  field->wtyp = editableGrid != 0 ? WTYP_TABLE : WTYP_LIST;
  qm_field::fillTerminated(field->gridTitle, sizeof field->gridTitle, title);
  field->visibleRows = visibleRows;
  field->gridTable = table;
  // A help text that is already there is kept, and the one from the call is ignored.
  if (field->helpText == nullptr && help != nullptr && help[0] != '\0')
    field->helpText = strdup(help);
}

// The per-column resource arrays of the matrix.
struct ColumnArrays {
  // The labels point into the titles of the columns and are not copies, so the columns must
  // outlive these arrays.
  std::vector<String> labels;
  std::vector<short> widths;
  std::vector<unsigned char> alignments;
  std::vector<int> maxLengths;
  Boolean multiLine = False;  // one setting for the whole matrix
  // Boolean is the toolkit's own type. A std::vector<bool> would pack its values and has no data()
  // to pass to the matrix.
  std::vector<Boolean> buttons;
};

ColumnArrays columnArrays(ViewField* field, Widget matrix, int count) {
  ColumnArrays arrays;
  for (int c = 0; c < count; ++c) {
    GridColumn* column = field->columns[c];
    const ColumnRule rule = ruleOf(column->typeLetters);
    arrays.labels.push_back(const_cast<String>(column->title[0] != '\0' ? column->title : " "));
    // Width 0 is what hides a column. It stays in the matrix, so column numbers remain the same in
    // the matrix and in the field.
    arrays.widths.push_back((column->flags & kColumnFlagHidden) != 0
                                ? 0
                                : qm_AdjWidth(static_cast<short>(column->width)));
    arrays.alignments.push_back(rule.alignment);
    arrays.maxLengths.push_back(rule.maxLength);
    if (rule.multiLine) arrays.multiLine = True;
    bool button = false;
    // Buttons follow three cases: a field that is not editable gets none, an edit grid gets them
    // on columns with a selection routine, and an editable list grid gets one on each column.
    if (field->editable == 0) {
      qmTbl_SetColumnSensitive(matrix, c, false);
    } else if (field->wtyp == WTYP_TABLE) {
      qmTbl_SetColumnSensitive(matrix, c, column->editable != 0);
      if (column->selectionRoutine != nullptr) {
        button = true;
        // Storing the matrix here lets getVfNrFromButtonWidget lead from the widget back to this
        // column.
        column->widget = matrix;
      }
    } else {
      button = true;
    }
    arrays.buttons.push_back(button ? True : False);
  }
  // The label list ends with a null, so it is one entry longer than the other arrays.
  arrays.labels.push_back(nullptr);
  return arrays;
}

void configureMatrix(Widget matrix, ViewRecord* view, ViewField* field, int count) {
  ColumnArrays arrays = columnArrays(field, matrix, count);
  // The number of columns is set before the other arrays are passed, because the matrix reads as
  // many entries from each array as it has columns.
  XtVaSetValues(matrix, XmNcolumns, count, XmNcolumnWidths, arrays.widths.data(), XmNrows,
                static_cast<int>(field->visibleRows), nullptr);
  qmTbl_SetVisibleColumns(matrix, count);
  qmTbl_SetVisibleRows(matrix, field->visibleRows);
  XtVaSetValues(matrix, XmNbuttonLabelBackground, static_cast<Pixel>(fn_getcolor("grey90")),
                XmNcolumnButtonLabels, arrays.buttons.data(), XmNcolumnLabelAlignments,
                arrays.alignments.data(), XmNmultiLineCell, arrays.multiLine, XmNcolumnMaxLengths,
                arrays.maxLengths.data(), XmNcolumnAlignments, arrays.alignments.data(), nullptr);
  qmTbl_SetColumnLabelValue(matrix, arrays.labels.data());
  qmTbl_SetColumnLabelForegroundColor(matrix, static_cast<Pixel>(fn_getcolor("grey10")));
  // Only the colour names are stored at this point. They reach the cells later, for example
  // through qmTbl_SetCellColors2Default, which needs rows to colour.
  storeColumnColours(field, count);
  XtAddCallback(matrix, XmNenterCellCallback, cellEnter_CB, view);
  XtAddCallback(matrix, XmNselectCellCallback, cellSelect_CB, view);
  XtAddCallback(matrix, XmNmodifyVerifyCallback, cellModify_CB, view);
  XtAddCallback(matrix, XmNvalueChangedCallback, cellValueChanged_CB, view);
  XtAddCallback(matrix, XmNleaveCellCallback, cellLeave_CB, view);
  XtManageChild(matrix);
  const LayoutUnits units = qm_LayoutUnits();
  if (field->width != 0) XtVaSetValues(matrix, XmNwidth, qm_AdjWidth(field->width), nullptr);
  // The height is given in tenths of a font height: 55 with a font height of 20 gives 20 * 5.5 =
  // 110 pixels. A value of 0 leaves the height to the matrix.
  if (field->lines != 0)
    XtVaSetValues(matrix, XmNheight,
                  static_cast<Dimension>(units.fontHeight * (field->lines * 0.1)), nullptr);
  qmTbl_SetNumRows(matrix, -1);
}

}  // namespace

Widget qmVw_CreateGrid(ViewRecord* view, const char* identifier, Widget parent, char editable,
                       short navigation, char editableGrid, const char* title, short x, short y,
                       short width, short height, short visibleRows, short table, const char*,
                       const char* help) {
  if (view == nullptr || parent == nullptr || view->lastFieldIndex < 0 ||
      view->lastFieldIndex >= kMaxViewFields)
    return nullptr;
  ViewField* field = view->fields[view->lastFieldIndex];
  if (field == nullptr) return nullptr;
  // Recording comes before the row-order column is added, because the report about too many
  // columns uses the field's label and identifier.
  recordField(field, identifier, editable, navigation, editableGrid, title, x, y, width, height,
              visibleRows, table, help);
  if (!hasRowOrderColumn(field, table)) addRowOrderColumn(view, field, table);

  const bool titled = title != nullptr && title[0] != '\0';
  const bool withButtons = navigation == kRowButtons || navigation == kRowButtonsWithRemove;
  Widget frame = nullptr, group = nullptr, holder = parent;
  if (titled) {
    frame = qmVw_Frame(parent, title);
    group = qmVw_Group(frame);
  } else if (withButtons) {
    group = qmVw_Group(parent);
  }
  // The position applies to the group. A grid with neither title nor buttons has no group, and x
  // and y are then only recorded in the field.
  if (group != nullptr) {
    holder = group;
    if (x != 0) XtVaSetValues(group, XmNx, qm_AdjHorpos(x), nullptr);
    if (y != 0) XtVaSetValues(group, XmNy, qm_AdjVerpos(y), nullptr);
  }
  // The count is read only now, so that the row-order column is included.
  const int count = field->lastColumnIndex;
  Widget matrix = field->wtyp == WTYP_TABLE ? CreateMainEditTable(holder, view, count)
                                            : CreateMainListTable(holder, view, count);
  field->widget = matrix;
  if (matrix == nullptr) return nullptr;
  configureMatrix(matrix, view, field, count);

  Widget result = matrix;
  if (withButtons) {
    const short gridIndex = view->lastFieldIndex;
    // The bar is created inside the group, which exists here even without a title because
    // withButtons alone is enough to create one.
    Widget bar = navigation == kRowButtons
                     ? qmTbl_Navigation(nullptr, group, &view, gridIndex)
                     : qmTbl_Navigation_Remove(nullptr, group, &view, gridIndex);
    qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(group, matrix, bar);
    XtManageChild(group);
    result = group;
  }
  if (titled) {
    XtManageChild(group);
    // The alignment goes to the widget directly inside the frame's group or to the group itself,
    // so it must happen before result is switched to the frame.
    qmVw_Align2Form(result);
    result = frame;
  }
  // The outermost widget is also left in the global LastWidget. The early returns with null do not
  // change it.
  LastWidget = result;
  return result;
}
