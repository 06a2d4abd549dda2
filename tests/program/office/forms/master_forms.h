// The fixture of the master-data forms: the screen fixture with helpers to
// type into a form's fields, show a stored row, save and delete through
// the navigation menu's routines, and read the last message window.
#pragma once

#include "office_screen.h"

#include "qm_answers.h"
#include "qm_containers.h"
#include "qm_view_data.h"
#include "qm_windows.h"

#include <Xm/TextF.h>
#include <Xm/Text.h>

#include <string>
#include <vector>

namespace office_test {

class MasterFormTest : public OfficeScreenTest {
 protected:
  // The text into the field's widget, the view marked changed as typing
  // would.
  static void enter(ViewRecord* view, short field, const std::string& text) {
    Widget widget = view->fields[field]->widget;
    if (XmIsTextField(widget))
      XmTextFieldSetString(widget, const_cast<char*>(text.c_str()));
    else if (XmIsText(widget))
      XmTextSetString(widget, const_cast<char*>(text.c_str()));
    else
      ADD_FAILURE() << "field " << field << " takes no typing";
    view->changed = 1;
  }
  static std::string shownText(ViewRecord* view, short field) {
    return talvo_test::widgetText(view->fields[field]->widget);
  }
  // The first row of the table that the condition finds, shown in the
  // view as paging or a list choice would show it.
  void show(ViewRecord* view, const char* table, const std::string& condition) {
    const short number = static_cast<short>(dbnr_noinfo(table));
    const std::string query =
        "select * from " + qmSql_Name(db[number]->sqlName) + " where " + condition + ";";
    ASSERT_TRUE(qmSql_FindEntry(shell_, query.c_str(), view->tables[number]->columns)) << query;
    qmSql_DB2View(shell_, view, number, nullptr, 0, 0);
    view->changed = 0;
  }
  // "Speichern" and "Löschen" with the queued answers; what is left of them
  // (each answer should be taken).
  std::string save(ViewRecord* view, std::initializer_list<int> answers) {
    for (int answer : answers) qm_QueueAnswer(answer);
    SaveView_CB(view->fields[0]->widget, view, nullptr);
    return talvo_test::takeUnusedAnswers();
  }
  std::string erase(ViewRecord* view, std::initializer_list<int> answers) {
    for (int answer : answers) qm_QueueAnswer(answer);
    EraseView_CB(view->fields[0]->widget, view, nullptr);
    return talvo_test::takeUnusedAnswers();
  }
  // Title, headline and text of the last message window; "" when none
  // came since `calls`.
  static std::string messageSince(int calls) {
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    if (call.calls == calls) return "";
    return call.title + "|" + call.heading + "|" + talvo_test::compoundText(call.text);
  }
  static int messages() { return qmVw_LastInformationWindowCall().calls; }
  // The questions asked since the trace mark, in order.
  std::vector<std::string> questions() const {
    const std::string log = traced();
    const std::string tag = "qm_Query2Choices: ";
    std::vector<std::string> asked;
    for (std::size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
      const std::size_t start = at + tag.size();
      asked.push_back(log.substr(start, log.find(" -> ", start) - start));
    }
    return asked;
  }
};

}  // namespace office_test
