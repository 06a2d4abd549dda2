// HTML forms of the writer: two-column tables of a bold label cell and an
// input element (text fields, text areas, hidden values, choice lists from
// a fixed list or a database query), the button row, and a plain post form.
#include "qm_html.h"

#include "html_state.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"

#include <string>
#include <vector>

#include "../../runtime/text/plain_helpers.h"

using qm_plain::textOf;

namespace {


// Opens three nested font tags for face, colour and size and closes none of them, so whoever calls
// this must later write three closing font tags.
void writeFieldFont(const char* colour, int size) {
  HPrint("<font face=\"%s\">", "Arial,Helvetica");
  HPrint("<font color=\"%s\">", colour);
  HPrint("<font size=%d>", size);
}

// Starts a table row and fills its first cell. The row stays open on purpose: openFieldCell and
// closeFieldCell have to follow, in that order, to add the second cell and end the row.
void writeLabelCell(const std::string& colour, const char* label) {
  htmlWrite("<tr>");
  qmHtm_BeginTableColumn(colour.c_str(), 2);
  writeFieldFont("#000000", modul_basisfontsize);
  htmlWrite("<b>");
  HPrint("%s:", htmlConverted(textOf(label)).c_str());
  htmlWrite("</b></font></font></font></td>");
}

// Leaves the cell and its three font tags open so that the caller can write one input element
// straight into it.
void openFieldCell(const std::string& colour, const char* textColour) {
  qmHtm_BeginTableColumn(colour.c_str(), 0);
  writeFieldFont(textColour, modul_basisfontsize);
}

// Closes the fonts and cell from openFieldCell and also the row that writeLabelCell began.
void closeFieldCell() { htmlWrite("</font></font></font></td></tr>"); }

// The values of the query's rows in the given column of the table.
std::vector<std::string> columnValues(int table, int column, const std::string& query) {
  std::vector<std::string> values;
  // The table number is checked before it indexes db, and the column against both the table's own
  // count and the fixed slot limit. A failed check yields an empty list, which
  // qmHtm_FormTableOptions turns into a choice list without options.
  if (table < 0 || table >= kTableSlots || db[table] == nullptr || column < 0 ||
      column >= db[table]->columnCount || column >= kColumnSlots)
    return values;
  TableRecord* record = db[table];
  MYSQL_RES* result = nullptr;
  long count = 0;
  int fields = 0;
  // The last argument selects the step: 1 comes first and supplies the count that bounds the loop,
  // 3 is called once per row, and 5 comes last. The same result pointer must be passed through all
  // of them.
  if (qmSql_FindSet(nullptr, query.c_str(), mysql, &result, record, 0, &count, &fields, 1)) {
    for (long row = 0; row < count; ++row) {
      if (!qmSql_FindSet(nullptr, query.c_str(), mysql, &result, record, row, &count, &fields, 3))
        break;
      // Each row is read from the table's shared record, so the value is copied into the vector
      // before the next call. A missing column or value becomes an empty string, which keeps one
      // entry per row read.
      const ColumnRecord* c = record->columns[column];
      values.push_back(c && c->currentValue ? c->currentValue : "");
    }
  }
  // Depends on the result pointer and not on success, so this step also runs after the loop was
  // left early.
  if (result != nullptr)
    qmSql_FindSet(nullptr, query.c_str(), mysql, &result, record, 0, &count, &fields, 5);
  return values;
}

}  // namespace

// The colours are kept in the shared writer state and read when a row is written, so they must be
// set before the form starts. The label and field colours serve the query-based choice list; the
// other rows use the form colour.
void qmHtm_SetFormStyleColors(const char* formColour, const char* labelColour,
                              const char* fieldColour) {
  HtmlWriterState& state = htmlState();
  state.formColour = textOf(formColour);
  state.labelColour = textOf(labelColour);
  state.fieldColour = textOf(fieldColour);
}

// Opens the form and its table. Both stay open for the rows until qmHtm_EndForm closes them.
void qmHtm_BeginForm(const char* name, const char* action, const char* method,
                     const char* onSubmit) {
  const std::string handler = textOf(onSubmit);
  // Without a handler the onSubmit attribute is left out entirely instead of being written empty.
  if (!handler.empty())
    HPrint("<form name=\"%s\" action=\"%s\" method=\"%s\" onSubmit=\"%s\">\n",
           textOf(name).c_str(), textOf(action).c_str(), textOf(method).c_str(), handler.c_str());
  else
    HPrint("<form name=\"%s\" action=\"%s\" method=\"%s\">\n", textOf(name).c_str(),
           textOf(action).c_str(), textOf(method).c_str());
  htmlWrite(htmlTableOpening(htmlState().formColour, 6));
}

void qmHtm_FormField(const char* label, const char* name, short size, short maxLength) {
  const std::string& colour = htmlState().formColour;
  writeLabelCell(colour, label);
  openFieldCell(colour, "#FFFFFF");
  HPrint("<input NAME=\"%s\" TYPE=Text SIZE=\"%d\" MAXLENGTH=\"%d\">", textOf(name).c_str(), size,
         maxLength);
  closeFieldCell();
}

// The parameters take columns before rows, while the tag is written with rows first; keep the
// order of the format arguments in step with it.
void qmHtm_FormTextarea(const char* label, const char* name, short columns, short rows) {
  const std::string& colour = htmlState().formColour;
  writeLabelCell(colour, label);
  openFieldCell(colour, "#FFFFFF");
  HPrint("<textarea name=\"%s\" rows=\"%d\" cols=\"%d\"></textarea>", textOf(name).c_str(), rows,
         columns);
  closeFieldCell();
}

// The hidden input sits in the first cell and its label, in the tiny font size, in the second, so
// the row keeps the two-column shape of the table.
void qmHtm_FormHiddenValue(const char* name, const char* value, const char* label) {
  const std::string& colour = htmlState().formColour;
  htmlWrite("<tr>");
  qmHtm_BeginTableColumn(colour.c_str(), 2);
  HPrint("<input type=hidden name=\"%s\" value=\"%s\">\n", textOf(name).c_str(),
         textOf(value).c_str());
  htmlWrite("</td>");
  qmHtm_BeginTableColumn(colour.c_str(), 0);
  writeFieldFont("#FFFFFF", modul_tinyfontsize);
  htmlWrite("<b>");
  HPrint("%s:", textOf(label).c_str());
  htmlWrite("</b></font></font></font></td></tr>");
}

// The submitted value is the entry's position counted from 1, not its text: "red,green" gives
// value 1 for red and 2 for green. Reordering the list therefore changes what the receiver gets.
// An empty entry between two commas still takes a number.
void qmHtm_FormOptions(const char* label, const char* name, const char* list) {
  const std::string& colour = htmlState().formColour;
  writeLabelCell(colour, label);
  openFieldCell(colour, "#FFFFFF");
  HPrint("<select name=\"%s\" size=\"1\">\n", textOf(name).c_str());
  const std::string entries = textOf(list);
  std::size_t start = 0;
  for (int number = 1;; ++number) {
    const std::size_t comma = entries.find(',', start);
    // For the last entry comma is npos, and substr cuts the oversized length down to the rest of
    // the text. The loop ends only after writing it, so an empty list still produces one blank
    // option.
    const std::string entry = entries.substr(start, comma - start);
    HPrint("<option value=\"%d\">%s</option>\n", number, entry.c_str());
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  htmlWrite("</select>\n");
  closeFieldCell();
}

void qmHtm_FormTableOptions(const char* label, const char* name, short table, short column,
                            const char* query, const char* selected) {
  const HtmlWriterState& state = htmlState();
  writeLabelCell(state.labelColour, label);
  openFieldCell(state.fieldColour, "#000000");
  HPrint("<select name=\"%s\" size=1>", textOf(name).c_str());
  // Both sides are upper-cased, so the preselection ignores case. If several rows match, each of
  // them is marked as selected.
  const std::string wanted = b_ucase_str(textOf(selected).c_str());
  for (const std::string& value : columnValues(table, column, textOf(query))) {
    // The attribute gets the escaped value, while the visible text passes through htmlConverted as
    // well.
    const std::string shown = htmlEscaped(value);
    const bool chosen = wanted == b_ucase_str(value.c_str());
    HPrint(chosen ? "<option selected value=\"%s\">%s</option>\n"
                  : "<option value=\"%s\">%s</option>\n",
           shown.c_str(), htmlConverted(shown).c_str());
  }
  htmlWrite("</select>");
  closeFieldCell();
}

// The first cell stays empty so that the buttons line up under the input column. This must be the
// last call of a form, as it closes the table and form opened by qmHtm_BeginForm.
void qmHtm_EndForm(const char* submitLabel, const char* resetLabel) {
  const std::string& colour = htmlState().formColour;
  htmlWrite("<tr>");
  qmHtm_BeginTableColumn(colour.c_str(), 0);
  htmlWrite("</td>");
  qmHtm_BeginTableColumn(colour.c_str(), 0);
  const std::string submit = htmlConverted(textOf(submitLabel));
  HPrint("<input type=\"submit\" name=\"submit\" value=\"%s\" class=\"button\">"
         "<input type=\"reset\" name=\"reset\" value=\"%s\" class=\"button\">",
         submit.c_str(), htmlConverted(textOf(resetLabel)).c_str());
  htmlWrite("</td></tr></table></form>");
}

// Starts a form without a table, to be ended by qmHtm_FinishPost and not by qmHtm_EndForm, which
// would also close a table.
void qmHtm_Init_post(const char* action) {
  HPrint("\n\n<FORM method=\"post\" action=\"%s\">\n", textOf(action).c_str());
}

// An input of type button has no sending action of its own in HTML, so a click submits the form
// only if page script does so.
void qmHtm_ButtonPost(const char* name, const char* value, const char* buttonColour) {
  HPrint("\t<input type=button name=\"%s\" value=\"%s\" BGCOLOR=\"%s\" class=\"button\">",
         textOf(name).c_str(), textOf(value).c_str(), textOf(buttonColour).c_str());
}

void qmHtm_FinishPost() { htmlWrite("</FORM>\n\n"); }
