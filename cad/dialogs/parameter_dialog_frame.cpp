// The frame of every parameter dialog of the kernel: one builder walks a
// dialog's table, writes each row's binding into the view's open field,
// creates the field in its group (a notebook page or the one group of the
// dialog) and adds it to the view; a built dialog is only raised again. A
// modal dialog's two buttons and its window's close answer it.
// Also the two redraw handlers the fields call after a stored change.
#include "parameter_dialogs.h"

#include "display_list.h"
#include "qm_containers.h"
#include "qm_dialog_layout.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_navigation.h"
#include "qm_parameters.h"
#include "qm_tabbook.h"
#include "qm_text_fields.h"
#include "qm_translate.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_window_layout.h"

#include <X11/IntrinsicP.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
namespace dialog_frame {

bool isNumeric(short type) { return type >= kVarUnsignedByte && type <= kVarFloat; }

// The help text with each sentence translated, joined line by line.
std::string translatedHelp(const char* help) {
  std::string joined;
  std::string_view rest = qm_field::orEmpty(help);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string sentence(rest.substr(0, end));
    if (!joined.empty()) joined += '\n';
    joined += qm_LangTrans(sentence.c_str());
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return joined;
}

void bindOpenField(ViewRecord* view, const DialogField& row) {
  ViewField* field = view->fields[view->lastFieldIndex];
  if (field == nullptr) return;
  field->variable = row.variable.address != nullptr ? row.variable.address() : nullptr;
  field->variableType = row.type;
  field->variableSize = row.variable.size;
  field->fixedText = row.fixedText ? 1 : 0;
  field->scaleFactor = row.divisor;
  field->bitMask = row.mask;
  field->tolerance = row.freeFactor;
  if (row.kind != DialogFieldKind::Button) field->events.bank[0][EV_VALUE_ASSIGNED] = row.handler;
  field->mnemonic = static_cast<unsigned char>(row.mnemonic);
  field->accelerator = row.accelerator;
  field->acceleratorText = row.acceleratorText;
  qmVw_AddID(view, row.identifier);
  field->flags |= row.flags;
  if (row.valueList != nullptr) field->valueList = const_cast<const char**>(row.valueList);
  if (row.kind == DialogFieldKind::TextField && isNumeric(row.type)) {
    field->textVariable = 1;
    field->flags |= kFlagAutoClear;
  }
}

// A button row's handler, called with the button and its view.
void pressButton(Widget widget, XtPointer client, XtPointer) {
  const auto* row = static_cast<const DialogField*>(client);
  if (row != nullptr && row->handler != nullptr) row->handler(widget, nullptr, nullptr);
}

Widget createField(ViewRecord* view, Widget group, const DialogField& row, short x, short y) {
  const std::string label = qm_LangTrans(row.label);
  const std::string help = translatedHelp(row.help);
  switch (row.kind) {
    case DialogFieldKind::OptionMenu:
      return qmVw_CreateOptionMenuFromFile(view, group, 1, label.c_str(), row.source, x, y,
                                           help.c_str());
    case DialogFieldKind::OptionTable:
      return qmVw_CreateOptionTableFromFile(view, group, 1, label.c_str(), row.source, x, y,
                                            help.c_str());
    case DialogFieldKind::OptionSql:
      return qmVw_CreateOptionMenuFromSQL(view, group, 1, label.c_str(), row.source, row.sqlColumn,
                                          x, y, help.c_str());
    case DialogFieldKind::TextField: {
      const char* format = row.lines > 1 ? "M" : isNumeric(row.type) ? "N" : "A";
      return qmVw_CreateTextfield(view, group, 1, label.c_str(), format, "", x, y, row.width,
                                  std::max<short>(row.lines, 1), help.c_str());
    }
    case DialogFieldKind::Check:
      return qmVw_CreateCheck(view, group, 1, label.c_str(), x, y, help.c_str());
    case DialogFieldKind::ToggleBox:
      return qmVw_CreateTogglebox(group, label.c_str(), view, x, y, 1, help.c_str());
    case DialogFieldKind::RadioBox:
      for (const DialogChoice& choice : row.choices)
        qmVw_AddToRadioItem(view, qm_LangTrans(choice.label), nullptr,
                            reinterpret_cast<const char*>(choice.value),
                            translatedHelp(choice.help).c_str());
      // At (0, 0) the box stands in a frame titled with its label.
      return row.framed ? qmVw_CreateRadiobox(group, label.c_str(), view, 0, 0, 0, help.c_str())
                        : qmVw_CreateRadiobox(group, label.c_str(), view, x, y, 0, help.c_str());
    case DialogFieldKind::Button: {
      Widget button = qmVw_CreateButton(view, group, 1, label.c_str(), row.mnemonic,
                                        row.accelerator, row.acceleratorText, nullptr, pressButton,
                                        const_cast<DialogField*>(&row), x, y, row.background,
                                        help.c_str());
      if (ViewField* field = view->fields[view->lastFieldIndex]; field != nullptr) {
        field->widget = button;
        field->wtyp = WTYP_BUTTON;
        field->variable = nullptr;
      }
      return button;
    }
  }
  return nullptr;
}

// The first layout column at or right of the pixel position.
short columnAt(int pixels) {
  short units = 0;
  while (units < 4000 && qm_AdjHorpos(units) < pixels) ++units;
  return units;
}

int rightEdge(Widget widget) {
  if (widget == nullptr) return 0;
  XtWidgetGeometry size{};
  XtQueryGeometry(widget, nullptr, &size);
  return widget->core.x + std::max<int>(size.width, widget->core.width);
}

// The bottom edge, in the group's pixels, of a box of choices: the top of
// the group's child that holds it plus the heights its buttons ask for (the
// box itself has no size of its own before it is shown).
int boxBottomIn(Widget group, const ViewField& field) {
  Widget top = field.widget;
  while (top != nullptr && XtParent(top) != group) top = XtParent(top);
  if (top == nullptr || field.itemWidgets == nullptr) return 0;
  int height = 0;
  for (int k = 0; field.itemWidgets[k] != nullptr; ++k) {
    XtWidgetGeometry size{};
    XtQueryGeometry(field.itemWidgets[k], nullptr, &size);
    height += std::max<int>(size.height, field.itemWidgets[k]->core.height);
  }
  return top->core.y + height;
}

// The first row after `row` that starts below the pixel edge: a field
// taller than a row (a radio box of several choices) keeps the rows it
// covers to itself.
short rowBelow(short row, int edge) {
  short next = static_cast<short>(row + 1);
  while (next < 400 && qm_AdjVerpos(static_cast<short>(next * zadd)) < edge) ++next;
  return next;
}

// Walks the table's fields into `container`: a notebook gets a page per
// page name, anything else holds one group. The groups are managed.
std::vector<Widget> addFields(Widget container, ViewRecord* view, const DialogTable& table,
                              bool notebook) {
  qm_InitDialogLayout();
  std::vector<Widget> groups;
  Widget group = nullptr;
  const char* page = nullptr;
  short row = 0, column = xpos;
  int columnEnd = 0;  // right edge of the current column's widgets
  for (const DialogField& field : table.fields) {
    const bool newPage = notebook && field.page != nullptr &&
                         (page == nullptr || std::string_view(page) != field.page);
    if (group == nullptr || newPage) {
      if (notebook) qmVw_NotebookButton(container, qm_LangTrans(qm_field::orEmpty(field.page)));
      group = qmVw_Group(container);
      groups.push_back(group);
      page = field.page;
      row = 0;
      column = xpos;
      columnEnd = 0;
    }
    if (field.secondColumn) {
      // A second column as wide for its labels as the first, right of it.
      column = std::max<short>(static_cast<short>(xpos + 180), columnAt(columnEnd) + xpos);
      row = 0;
      columnEnd = 0;
    }
    bindOpenField(view, field);
    Widget widget = createField(view, group, field, column, static_cast<short>(row * zadd));
    ViewField* open = view->fields[view->lastFieldIndex];
    if (widget == nullptr && open != nullptr) {
      // Left out: the parameter keeps its value.
      open->variable = nullptr;
      open->events.bank[0][EV_VALUE_ASSIGNED] = nullptr;
    } else if (open != nullptr) {
      columnEnd = std::max(columnEnd, rightEdge(open->widget));
    }
    // A box of several choices may cover more than its row.
    const bool box =
        field.kind == DialogFieldKind::RadioBox || field.kind == DialogFieldKind::ToggleBox;
    const bool measured = box && !field.framed && widget != nullptr && open != nullptr;
    const int bottom = measured ? boxBottomIn(group, *open) : 0;
    qmVw_AddItem(&view, table.tag);
    row = rowBelow(row, bottom);
  }
  for (Widget built : groups) XtManageChild(built);
  return groups;
}

// The two answering buttons of a modal dialog, before its button row is made.
void setAnswerButtons(ViewRecord* view, const DialogAnswers& answers) {
  view->buttons[0] = {nullptr, qmVw_AnswerChosen_CB, nullptr, answers.accept, nullptr};
  view->buttons[2] = {nullptr, qmVw_AnswerCancelled_CB, nullptr, answers.cancel, nullptr};
}

}  // namespace dialog_frame
}  // namespace

void qmCAD_AddDialogPages(Widget notebook, ViewRecord* view, const DialogTable& table) {
  if (notebook == nullptr || view == nullptr) return;
  dialog_frame::addFields(notebook, view, table, true);
}

Widget qmCAD_AddDialogGroup(Widget parent, ViewRecord* view, const DialogTable& table) {
  if (parent == nullptr || view == nullptr) return nullptr;
  const std::vector<Widget> groups = dialog_frame::addFields(parent, view, table, false);
  return groups.empty() ? nullptr : groups.front();
}

Widget qmCAD_ParameterDialog(ViewRecord** view, Widget parent, const DialogTable& table,
                             std::span<const SharedPages> pages) {
  // Without windows (no display) there is no dialog to show.
  if (parent == nullptr) parent = qmWidget_TopLevel;
  if (parent == nullptr) return nullptr;
  if (!qm_AllocCBMemory(view, nullptr, table.tag)) return nullptr;
  ViewRecord* record = *view;
  if (record->shell == nullptr) {
    record->modal = table.answers != nullptr ? 1 : 0;
    Widget form = qmVw_ContainerInit(parent, qm_LangTrans(table.title), record, kContainerDialog);
    Widget top = nullptr;
    Widget middle = nullptr;
    if (table.notebook) {
      top = qmVw_NotebookManager(form, nullptr, nullptr);
      dialog_frame::addFields(top, record, table, true);
      for (SharedPages add : pages) add(top, record);
      XtManageChild(top);
      if (!table.below.empty()) {
        const DialogTable lower{table.tag, "", false, 0, table.below};
        Widget frame = table.belowTitle != nullptr
                           ? qmVw_Frame(form, qm_LangTrans(table.belowTitle))
                           : nullptr;
        const std::vector<Widget> groups =
            dialog_frame::addFields(frame != nullptr ? frame : form, record, lower, false);
        middle = frame != nullptr ? frame : groups.empty() ? nullptr : groups.front();
      }
    } else {
      const std::vector<Widget> groups = dialog_frame::addFields(form, record, table, false);
      if (!groups.empty()) top = groups.front();
    }
    record->buttonMask = table.buttons;
    if (table.answers != nullptr) {
      dialog_frame::setAnswerButtons(record, *table.answers);
      _qmVw_AddProcToShellbutton(record->shell, "WM_DELETE_WINDOW", qmVw_CloseUnanswered_CB,
                                 record);
    }
    Widget buttons = qmVw_Navigation(nullptr, form, record);
    if (top != nullptr && middle != nullptr && buttons != nullptr)
      qmSl_Attach3Widgets_FixSize2TopAndLowerWidgets(form, top, middle, buttons);
    else if (top != nullptr && buttons != nullptr)
      qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, top, buttons);
    qmVw_ContainerFinish(nullptr, form, record);
  }
  qmVw_RaiseView(parent, record, nullptr);
  return record->shell;
}

int _ParaRefreshDrawing(Widget widget, ViewRecord*, XtPointer) {
  qmCAD_ShowDisplayList(widget, 1);
  return 1;
}

int _ParaReloadDrawing(Widget widget, ViewRecord*, XtPointer) {
  qmCAD_DisplayDrawing(widget, 0);
  return 1;
}
