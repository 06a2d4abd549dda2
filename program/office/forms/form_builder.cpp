// The builder of the office forms: walks an OfficeForm once into a view
// (container, table copies, navigation menu, head group, fields, notebooks
// of any depth, grids below the head group) and raises it on every call. Bindings are looked up by
// column name in db; what the database lacks is reported and left unbound.
// Also the look-up helper the forms' routines compose their queries with.
#include "office_forms.h"

#include "qm_containers.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_menu.h"
#include "qm_navigation.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_tabbook.h"
#include "qm_text_fields.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace office {

namespace {

// Distance used wherever one widget is attached below another. The one attachment that does
// without it ties a block to the bottom block beneath it and passes 0.
constexpr short kAttachOffset = 4;

// Finds a column by name without regard to case and returns its index, or -1 when the table has
// none. The lengths are compared first because strncasecmp looks at just name.size() characters:
// "NAME" would otherwise match a column called "NAMENSZUSATZ". db[table] must not be null.
short columnNamed(short table, std::string_view name) {
  const TableRecord* record = db[table];
  // Two limits apply: the number of columns the table reports and the number of slots the array
  // has. A table with more columns than slots is searched up to the last slot.
  for (int i = 0; i < record->columnCount && i < kColumnSlots; ++i) {
    const ColumnRecord* column = record->columns[i];
    if (column != nullptr && name.size() == std::strlen(column->columnName) &&
        strncasecmp(column->columnName, name.data(), name.size()) == 0)
      return static_cast<short>(i);
  }
  return -1;
}

// Labels shown as written: "Nr", "ME" and "L".
const char* shownLabel(const char* label) {
  // The comparison is exact and respects case: "Nr" comes back as the same pointer, while "NR"
  // would go through the translation.
  for (const char* plain : {"Nr", "ME", "L"})
    if (std::strcmp(label, plain) == 0) return label;
  return qm_LangTrans(label);
}

void reportMissingColumn(std::string_view table, std::string_view column) {
  // A string_view need not end in a zero byte, so both names are printed with %.*s, which takes
  // the length as an int before the pointer.
  const std::string text = _gtprintf("Die Spalte %.*s fehlt in der Datenbanktabelle %.*s.",
                                     static_cast<int>(column.size()), column.data(),
                                     static_cast<int>(table.size()), table.data());
  // The error names resolveBinding as its place, since that is the function whose look-up failed;
  // the line number is the one here.
  qm_Error(QM_ERR_PROGRAM, text.c_str(), __FILE__, "resolveBinding", __LINE__);
}

// A choice the user makes in a radio box marks its form changed, so that
// the save writes it.
void markChangedByChoice(Widget, XtPointer view, XtPointer call) {
  // A radio box calls back for the button that is released as well as for the one that is chosen,
  // and the test of set keeps the chosen one. A change made by the program carries no event, so
  // filling the form with a record does not mark it as changed.
  const auto* toggle = static_cast<const XmToggleButtonCallbackStruct*>(call);
  if (toggle != nullptr && toggle->set != 0 && toggle->event != nullptr)
    static_cast<ViewRecord*>(view)->changed = 1;
}

// The parents of the rows being built: the head group, pages, frames.
struct Nesting {
  // The kind decides what close() does: a group gets the head group managed if that is still to be
  // done, a block has its grids laid out first, and notebook, page and frame are simply managed.
  enum class Kind { kGroup, kNotebook, kPage, kFrame, kBlock };
  Kind kind;
  Widget widget;  // the notebook, or the group fields go into
  std::vector<Widget> grids{};  // the grids of a block, laid out when it closes
  Widget lastFrame = nullptr;  // the frame a further frame of this group stands below
};

// Serves one build and is then thrown away. Every row goes through buildRow, which either opens or
// closes a nesting level or fills the view's open field, the one at lastFieldIndex. The back of
// nesting_ decides which widget is the parent of a new one. The view is reached again through
// *view_ after each step, because qmVw_AddItem gets the address of the pointer and may change it.
class FormBuilder {
 public:
  // The form is kept by reference, so it must outlive the builder.
  FormBuilder(const OfficeForm& form, ViewRecord** view, Widget parent)
      : form_(form), tag_(form.tag), view_(view), parent_(parent) {}
  // Rows into `holder` of a view built elsewhere.
  FormBuilder(const char* tag, ViewRecord** view, Widget holder)
      : form_(kNoForm), tag_(tag), view_(view), parent_(holder), container_(holder) {}

  // The rows; the first widget they placed directly in the holder.
  Widget buildInto(std::span<const FormRow> rows) {
    // The caller's holder becomes the outermost level, so rows without a page or frame of their
    // own go straight into it.
    nesting_.push_back({Nesting::Kind::kGroup, container_});
    // There is no head group in this case. With the flag set, closing the outermost level does
    // nothing, and the holder is left for the caller to manage.
    head_managed_ = true;
    for (const FormRow& row : rows) buildRow(row);
    while (!nesting_.empty()) close();
    // openNotebook is the one place that sets this, so the result is null when the rows contain no
    // notebook.
    return first_;
  }

  // The order matters: container, table copies, menu, head group, rows, finish, defaults. Each
  // step uses what the one before it has set up.
  void build(XtPointer mode) {
    ViewRecord* view = *view_;
    container_ = qmVw_ContainerInit(parent_, qm_LangTrans(form_.title), view, kContainerKeepSize);
    // The copies must exist before the first row is built, since bind() skips a field whose table
    // has none.
    cloneTables(view);
    MenuDescription* menu = qmPm_Navigation_NEU(parent_, container_, view, 1);
    qmPm_Navigation_NEU(parent_, container_, view, 3);
    // The form's own entries are added between the second and the third navigation call, using the
    // menu that the first call returned.
    if (form_.menu != nullptr && menu != nullptr) form_.menu(menu, view);
    // From here on menu is the result of this last call, and its menu bar is what the head group
    // is attached to.
    menu = qmPm_Navigation_NEU(parent_, container_, view, 5);
    head_ = qmVw_Group(container_);
    if (menu != nullptr && menu->menuBar != nullptr)
      qmVw_Align2TopWidget(head_, menu->menuBar, kAttachOffset);
    // Releasing the bottom lets the head group end below its content and leaves room for
    // notebooks, blocks and grids.
    qmVw_Align2BottomNone(head_);
    block_ = head_;
    nesting_.push_back({Nesting::Kind::kGroup, head_});
    // The events of the whole form are stored with field 0. addFieldEvent overwrites by event
    // code, so of two entries with the same code the later one wins.
    for (const FormEvent& event : form_.events) addFieldEvent((*view_)->fields[0]->events, event);
    below_ = head_;
    for (const FormRow& row : form_.rows) buildRow(row);
    while (!nesting_.empty()) close();
    // Comes after every level has been closed, when all groups are managed. The defaults follow as
    // the last step, because they need the finished fields.
    qmVw_ContainerFinish(parent_, container_, *view_);
    qmVw_ZeroWithDefaults(parent_, *view_, mode);
  }

 private:
  void cloneTables(ViewRecord* view) {
    // openOfficeForm has already refused a main table unknown to db, so the number is positive
    // here.
    view->mainTable = view->currentTable = static_cast<short>(dbnr(form_.mainTable));
    qmSql_CloneDBTbl(view->tables, db, form_.mainTable);
    // A further table that the database lacks is skipped, and the form still opens. The fields
    // bound to it then stay unbound.
    for (const char* table : form_.tables)
      if (dbnr(table) > 0) qmSql_CloneDBTbl(view->tables, db, table);
  }

  // Once the rows have closed the head group themselves, no level is left, and what follows goes
  // directly into the container.
  Widget parent() const { return nesting_.empty() ? container_ : nesting_.back().widget; }
  ViewField* open() const { return (*view_)->fields[(*view_)->lastFieldIndex]; }

  // A binding text into the field's binding slot 0 of the role pair.
  void bind(ViewField* field, const char* text, int tableRole) {
    // A role takes two neighbouring places, the table number at tableRole and the column number
    // right after it. bindVariable reads the second one as kRoleValueColumn, so the table and
    // column roles must stay next to each other in this order.
    short table = 0, column = 0;
    if (text == nullptr || !resolveBinding(text, (*view_)->mainTable, &table, &column)) return;
    if ((*view_)->tables[table] == nullptr) return;  // not cloned: stays unbound
    field->binding[tableRole][0] = table;
    field->binding[tableRole + 1][0] = column;
  }

  // Has to run before createField: option tables and radio boxes read the binding from the field
  // while they are being created.
  void settings(const FormRow& row) {
    ViewField* field = open();
    bind(field, row.binding, kRoleValueTable);
    bind(field, row.reference, kRoleLinkTable);
    if (row.follows != nullptr) bind(field, row.follows, kRoleGridTable);
    field->linkGroup = row.linkGroup;
    field->selectionRoutine = row.list;
    field->zoomViewRoutine = row.zoomView;
    field->zoomFunctionRoutine = row.zoomFunction;
    field->flags = row.flags;
    field->moreFlags = row.moreFlags;
    // Assigned just when the row brings proposals, so that a list already present in the field is
    // not replaced by null.
    if (row.proposals != nullptr) field->valueList = row.proposals;
    for (const FormEvent& event : row.events) addFieldEvent(field->events, event);
  }

  // The bound column's value buffer as the field's text variable; with
  // `unbind` the field keeps the variable alone.
  void bindVariable(ViewField* field, bool unbind = false) {
    const short table = field->binding[kRoleValueTable][0];
    const short column = field->binding[kRoleValueColumn][0];
    // A field that could not be bound has table number 0 and gets no variable here.
    if (table <= 0) return;
    ColumnRecord* record = (*view_)->tables[table]->columns[column];
    // The field shares the buffer in the view's table copy instead of owning one. What is written
    // through the variable is in the copy at once, and bufferSize is the limit for it.
    field->variable = record->currentValue;
    field->variableType = kVarText;
    field->variableSize = record->bufferSize;
    if (!unbind) return;
    field->binding[kRoleValueTable][0] = 0;
    field->binding[kRoleValueColumn][0] = 0;
  }

  void buildRow(const FormRow& row) {
    // Rows that open or close a level, and plain labels, return from here without using up a field
    // of the view.
    switch (row.kind) {
      case FormRowKind::kNotebook: return openNotebook();
      case FormRowKind::kPage: return openPage(row);
      case FormRowKind::kFrame: return openFrame(row);
      case FormRowKind::kBlock: return openBlock(row);
      case FormRowKind::kEnd: return close();
      case FormRowKind::kLabel:
        qmVw_CreateLabel(parent(), qm_LangTrans(row.label), row.x, row.y, nullptr);
        return;
      default: break;
    }
    settings(row);
    // Returns before qmVw_AddItem is reached; a second closing would count one field too many.
    if (row.kind == FormRowKind::kGrid) return buildGrid(row);
    // Read before qmVw_AddItem, because afterwards lastFieldIndex need not stand for this row any
    // more.
    const short field = (*view_)->lastFieldIndex;
    createField(row);
    qmVw_AddItem(view_, tag_);
    // Lets the routines of a form find a field by its id instead of its position. An id of 0 means
    // that the row has none.
    if (row.id != 0 && form_.fields != nullptr) form_.fields[row.id] = field;
  }

  // The grid closes its field itself. A list grid chooses as its row
  // says; the grids of a block are laid out when it closes; past the head
  // group a grid stands below the head group (or the grid before it) down
  // to the form's bottom.
  void buildGrid(const FormRow& row) {
    if (row.grid == nullptr) return;
    // For a read-only grid the last mode argument comes from the grid's own chooseOnDoublePress,
    // for the others from the row's edit.
    const bool list = row.grid->readOnly;
    Widget grid = createOfficeGrid(view_, tag_, *row.grid, parent(), list ? 0 : 1,
                                   list ? row.grid->chooseOnDoublePress : row.edit, row.x, row.y);
    if (grid == nullptr) return;
    if (!nesting_.empty() && nesting_.back().kind == Nesting::Kind::kBlock) {
      nesting_.back().grids.push_back(grid);
      return;
    }
    // Inside a page, a frame or the head group the grid keeps the x and y of its row. The
    // attachments below are for a grid placed directly in the container.
    if (!nesting_.empty()) return;
    qmVw_Align2TopWidget(grid, below_, kAttachOffset);
    qmVw_Align2BottomForm(grid);
    // The next such grid is attached to this one, so the first stands below the head group, the
    // second below the first, and so on.
    below_ = grid;
  }

  void createField(const FormRow& row) {
    ViewRecord* view = *view_;
    // The translated help and label are held in local strings because the pointers taken from them
    // must stay valid until the field has been created.
    const std::string helpText = translatedLines(qm_field::orEmpty(row.help));
    const char* help = helpText.c_str();
    // A label with line breaks is translated line by line, any other as a whole. strchr reads the
    // label, so it must not be null; an empty one is fine.
    const std::string labelText = std::strchr(row.label, '\n') != nullptr
                                      ? translatedLines(row.label)
                                      : std::string(shownLabel(row.label));
    const char* label = labelText.c_str();
    switch (row.kind) {
      case FormRowKind::kText:
        // The font size is a setting of the framework, not an argument of the field. It is
        // switched back right after the field so that the next one is not enlarged too.
        if (row.largeFont) qmVw_FontSizeMultiplier(1);
        qmVw_CreateTextfield(view, parent(), row.edit, label, row.type, row.mode, row.x, row.y,
                             row.width, row.lines, help);
        if (row.largeFont) qmVw_FontSizeMultiplier(0);
        if (row.fillBelow != kTextPlaced) fillGroup(row.fillBelow);
        break;
      case FormRowKind::kCheck:
        qmVw_CreateCheck(view, parent(), row.edit, label, row.x, row.y, help);
        break;
      case FormRowKind::kLink:
        qmVw_CreateLink(view);
        break;
      case FormRowKind::kPicture:
        qmVw_CreatePicture(view, parent(), row.edit, label, row.x, row.y, row.width, row.lines,
                           help);
        break;
      case FormRowKind::kInfo: {
        ViewField* field = open();
        field->variableType = kVarShort;  // keys read as integers
        int entry = 0;
        for (const FormChoice& choice : row.choices) {
          // Stops one short of the array size, so further choices are dropped and the last slot is
          // not written here.
          if (entry == kInfoEntries - 1) break;
          // Keys must be numbers written as text: "3" becomes 3, and a text without leading digits
          // becomes 0.
          field->infoValues[entry] = std::atoi(choice.value);
          field->infoTexts[entry++] = qm_LangTrans(choice.label);
        }
        qmVw_CreateInfo4Textfield(view, parent(), row.x, row.y);
        break;
      }
      case FormRowKind::kOptionTable:
        // Copies the binding into the variable and then clears it, so the option table works
        // through the variable alone. A radio box keeps both.
        bindVariable(open(), true);
        qmVw_CreateOptionTableFromFile(view, parent(), row.edit, label, row.source, row.x, row.y,
                                       help);
        break;
      case FormRowKind::kRadio:
        bindVariable(open());
        // The choices are collected in the view first, and the call after the loop builds the box
        // from them.
        for (const FormChoice& choice : row.choices)
          qmVw_AddToRadioItem(view, qm_LangTrans(choice.label), markChangedByChoice,
                              choice.value, translatedLines(qm_field::orEmpty(choice.help)).c_str());
        qmVw_CreateRadiobox(parent(), label, view, row.x, row.y, 1, help);
        break;
      default:
        break;
    }
  }

  // The open field's scrolled window stretched over the rest of its group:
  // the whole group, or below the input of field `below` from its left side.
  void fillGroup(short below) {
    Widget text = open()->widget;
    if (text == nullptr) return;
    // The text widget sits inside a scrolled window, and that window is the child of the group.
    // The attachments therefore go to the parent, not to the text.
    Widget window = XtParent(text);
    if (below == kTextFillsGroup) {
      qmVw_Align2Form(window);
      return;
    }
    // `below` is the index of a field in the view, and its row must stand earlier in the form, or
    // there is no widget to attach to.
    Widget input = (*view_)->fields[below]->widget;
    qmVw_Align2TopWidget(window, input, kAttachOffset);
    qmVw_Align2LeftOppositeWidget(window, input);
    qmVw_Align2RightForm(window);
    qmVw_Align2BottomForm(window);
    // build() has released the bottom of the head group. It is attached again here, as a group
    // that ends at its content would give the text no height to fill.
    if (parent() == head_) qmVw_Align2BottomForm(head_);
  }

  void openNotebook() {
    // True while just the outermost level is open. The notebook then goes into the container below
    // the head group instead of into it, and any deeper one goes into the group it stands in.
    const bool top = nesting_.size() == 1;
    Widget holder = top ? container_ : parent();
    Widget notebook = qmVw_NotebookManager(holder, nullptr, nullptr);
    if (top && head_ != nullptr) {
      qmVw_Align2TopWidget(notebook, head_, kAttachOffset);
      closeHeadGroup();
    }
    if (first_ == nullptr) first_ = notebook;
    // The head group stays on the stack underneath, so rows after the notebook's end still belong
    // to it.
    nesting_.push_back({Nesting::Kind::kNotebook, notebook});
  }

  // A block of the container placed after the block before it.
  void openBlock(const FormRow& row) {
    // Blocks do not nest: a block row inside any other level is ignored.
    if (nesting_.size() != 1) return;
    if (!head_managed_) closeHeadGroup();
    // With a label the block is a frame around a group, without one it is the group alone. The
    // attachments are set on the outer widget, the fields go into the inner one.
    Widget block = row.label[0] != '\0' ? qmVw_Frame(container_, qm_LangTrans(row.label))
                                         : qmVw_Group(container_);
    Widget group = row.label[0] != '\0' ? qmVw_Group(block) : block;
    switch (row.place) {
      case BlockPlace::kBelow:
        qmVw_Align2TopWidget(block, block_, kAttachOffset);
        qmVw_Align2BottomNone(block);
        break;
      case BlockPlace::kFill:
        qmVw_Align2TopWidget(block, block_, kAttachOffset);
        break;
      // The bottom block gives up its top and the block before it is tied to it instead, so a
      // filling block followed by a bottom block takes the space between.
      case BlockPlace::kBottom:
        qmVw_Align2TopNone(block);
        qmVw_Align2LowerWidget(block_, block, 0);
        break;
    }
    block_ = block;
    nesting_.push_back({Nesting::Kind::kBlock, group});
  }

  // One grid of a block fills it; two stand side by side, the second
  // keeping its width.
  static void layOutGrids(const Nesting& block) {
    // A block with no grid, or with more than two, gets no attachments here.
    if (block.grids.size() == 1) qmVw_Align2Form(block.grids.front());
    if (block.grids.size() == 2)
      qmSl_Attach2Widgets2FormHorizontal_FixSize2RightWidget(block.widget, block.grids[0],
                                                              block.grids[1]);
  }

  void openPage(const FormRow& row) {
    // A page is accepted just inside a notebook, so each page needs its own end row before the
    // next one starts, as in kSachkontoRows.
    if (nesting_.back().kind != Nesting::Kind::kNotebook) return;
    // The source of a page row is a prefix that is put before the title untranslated.
    const std::string title = std::string(row.source != nullptr ? row.source : "") +
                              qm_LangTrans(row.label);
    Widget notebook = qmVw_NotebookButton(parent(), title.c_str());
    nesting_.push_back({Nesting::Kind::kPage, qmVw_Group(notebook)});
  }

  void openFrame(const FormRow& row) {
    Widget frame = qmVw_Frame(parent(), qm_LangTrans(row.label));
    // A frame with coordinates is placed there, scaled by the framework. One at 0, 0 is stacked
    // below the previous frame of the same level.
    if (row.x != 0 || row.y != 0) {
      qmVw_Align2None(frame);
      XtVaSetValues(frame, XmNx, qm_AdjHorpos(row.x), XmNy, qm_AdjVerpos(row.y), nullptr);
    } else if (!nesting_.empty()) {
      // This refers to an element of nesting_ and must not be used after the push_back below,
      // which may move the elements.
      Widget& above = nesting_.back().lastFrame;
      if (above != nullptr) {
        // The earlier frame lets go of the bottom so that the new one fits beneath it. The last
        // frame of a level is not changed in this way.
        qmVw_Align2BottomNone(above);
        qmVw_Align2TopWidget(frame, above, kAttachOffset);
      }
      above = frame;
    }
    nesting_.push_back({Nesting::Kind::kFrame, qmVw_Group(frame)});
  }

  void closeHeadGroup() {
    if (head_ != nullptr) qm_ManageChild(head_);
    head_managed_ = true;
  }

  void close() {
    if (nesting_.empty()) return;
    // A copy, because pop_back destroys the element while its kind, widget and grids are still
    // needed.
    const Nesting top = nesting_.back();
    nesting_.pop_back();
    if (top.kind == Nesting::Kind::kGroup) {
      if (!head_managed_) closeHeadGroup();
      return;
    }
    if (top.kind == Nesting::Kind::kBlock) layOutGrids(top);
    // Managed just now, when all children exist, so the group is laid out with its whole content.
    qm_ManageChild(top.widget);
  }

  // Gives the form_ reference something lasting to refer to when rows are built without a form.
  static constexpr OfficeForm kNoForm{"", "", "", {}, {}, {}};
  const OfficeForm& form_;
  const char* tag_;
  ViewRecord** view_;
  Widget parent_;
  Widget container_ = nullptr;
  Widget head_ = nullptr;
  Widget block_ = nullptr;  // the block the next one is placed after
  Widget first_ = nullptr;
  Widget below_ = nullptr;  // what a grid past the head group stands below
  // Set once the head group has been managed, by a notebook, a block or its own end, and from the
  // start in buildInto.
  bool head_managed_ = false;
  std::vector<Nesting> nesting_;
};

}  // namespace

void addFieldEvent(FieldEventTable& events, const FormEvent& event) {
  // These two checks have no place in the field's table. They remain in the form's event array,
  // which a SaveChecks object such as kLedgerSaveChecks can pass on.
  if (event.code == kEventCheckSave || event.code == kEventCheckUpdate) return;
  events.bank[0][event.code] = event.routine;
}

std::string translatedLines(std::string_view text) {
  // Each line is translated by itself and the line breaks are put back between them. For "A\nB"
  // the first pass finds the break at 1 and adds A, the second finds none and adds a break and B.
  // A break at the very end is lost, because the remaining text is then empty.
  std::string lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (!lines.empty()) lines += '\n';
    lines += qm_LangTrans(std::string(text.substr(0, end)).c_str());
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool resolveBinding(const char* binding, short defaultTable, short* table, short* column) {
  const std::string_view text = binding;
  // "KENNUNG" belongs to the default table, while "land.KUERZEL" is split into the table land and
  // the column KUERZEL.
  const std::size_t dot = text.find('.');
  std::string tableName;
  if (dot == std::string_view::npos) {
    if (defaultTable <= 0 || db[defaultTable] == nullptr) return false;
    *table = defaultTable;
    tableName = db[defaultTable]->lookupName;
  } else {
    tableName = std::string(text.substr(0, dot));
    // An unknown table just yields false, whereas a missing column is also reported further down.
    const int number = dbnr_noinfo(tableName.c_str());
    if (number <= 0) return false;
    *table = static_cast<short>(number);
  }
  const std::string_view name = dot == std::string_view::npos ? text : text.substr(dot + 1);
  *column = columnNamed(*table, name);
  // On failure table may already be set and column may be -1, so callers must look at the result
  // before they use either.
  if (*column >= 0) return true;
  reportMissingColumn(tableName, name);
  return false;
}

Widget buildOfficeRows(ViewRecord** view, const char* tag, Widget holder,
                       std::span<const FormRow> rows) {
  return FormBuilder(tag, view, holder).buildInto(rows);
}

Widget openOfficeForm(const OfficeForm& form, ViewRecord** view, Widget parent,
                      ViewRecord* calling, XtPointer mode) {
  // The view exists before the form is built, and any later call passes here as well. Null is
  // returned when there is no view to work with.
  if (!qm_AllocCBMemory(view, calling, form.tag)) return nullptr;
  if ((*view)->shell == nullptr) {
    if (dbnr(form.mainTable) <= 0) {
      // Gives the view back, so that the next call starts afresh instead of finding a half-made
      // one.
      qm_FreeCBMemory(view);
      return nullptr;
    }
    FormBuilder(form, view, parent).build(mode);
  }
  // Runs for a new window and for an existing one. mode has been used just by the build, so on
  // later calls it has no effect here.
  qmVw_RaiseView(parent, *view, calling);
  return (*view)->shell;
}

std::string officeLookup(const char* what, const char* table,
                         std::initializer_list<std::pair<const char*, std::string_view>> equals) {
  // Column names and values pass through the quoting helpers, but `what` goes into the statement
  // as it stands. It must be fixed SQL text such as "mandant_id" and not something the user typed.
  const int number = dbnr(table);
  std::string statement = std::string("select ") + what + " from " +
                          qmSql_Name(number > 0 ? db[number]->sqlName : table);
  // The first condition is joined by "where", each further one by "and". An empty list gives a
  // statement without any condition, which covers the whole table.
  const char* joint = " where ";
  for (const auto& [column, value] : equals) {
    statement += joint + qmSql_Name(column) + "=" + qmSql_Literal(mysql, value);
    joint = " and ";
  }
  return statement + ";";
}

Lookup officeRowExists(const char* table,
                       std::initializer_list<std::pair<const char*, std::string_view>> equals) {
  // The selected column does not matter, just whether a row comes back.
  return qmSql_Lookup(officeLookup("mandant_id", table, equals).c_str());
}

Lookup officeValue(const char* what, const char* table,
                   std::initializer_list<std::pair<const char*, std::string_view>> equals,
                   std::string* value) {
  // The result tells a missing row from a look-up that got no answer. Callers should test for
  // Unknown before they trust the value.
  return qmSql_LookupValue(officeLookup(what, table, equals).c_str(), value);
}

void informNormal(const std::string& heading, const char* line) {
  // The line is translated here, but the heading is shown as it is passed. The compound string
  // belongs to this function, which frees it once the display call has returned.
  XmString text = XmStringCreateLtoR(const_cast<char*>(qm_LangTrans(line)), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qm_toplevelWidget(), qm_LangTrans("Info"), heading.c_str(),
                                  text, 0, 1);
  XmStringFree(text);
}

}  // namespace office
