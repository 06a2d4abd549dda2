// Reference texts of views: the quick help page of a view's fields (read
// back as HTML, checked by tidy and chromium, handed to a recording
// viewer) and the printed values of a view, from field records bound to a
// real table of the test database.
#include "documentation_fixture.h"

#include "html_support.h"

#include "qm_docviews.h"
#include "qm_frame.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"

#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace view_reference_test {

using documentation_test::pageHolding;
using talvo_test::contains;

// The column number of a column of a table of db; -1.
short columnNumber(int table, const char* name) {
  // The comparison is exact and case-sensitive, so the name must be spelt as the create statement
  // has it: "NAME" gives 2 for bauteil, "name" gives -1.
  for (int i = 0; i < db[table]->columnCount; ++i)
    if (std::strcmp(db[table]->columns[i]->columnName, name) == 0) return static_cast<short>(i);
  return -1;
}

// Each test builds its own view on top of SetUp: field() appends records, bind() ties one to a
// bauteil column, column() and options() fill grids and radio boxes, then the test calls the
// view's callback.
class ViewReference : public documentation_test::DocumentationFixture {
 protected:
  // The order matters: bauteil is created first, so that the table descriptions read again by
  // InitializeMySql can contain it and dbnr_noinfo finds its number. The client is loaded once
  // more because the base SetUp loaded it before ResetMySql.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DocumentationFixture::SetUp());
    exec("create table bauteil (mandant_id int, NR int not null, NAME varchar(30),"
         " ART enum('Wand','Dach'), NOTIZ varchar(50), primary key (mandant_id, NR))");
    ResetMySql();
    ASSERT_TRUE(InitializeMySql(mysql, db));
    table_ = dbnr_noinfo("bauteil");
    ASSERT_GT(table_, 0);
    ASSERT_TRUE(qmSql_GetEnumOptions(mysql, table_));
    loadClient();
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "view_reference_test"));
    std::snprintf(view_->title, sizeof view_->title, "%s", "Bauteile");
  }
  // GoogleTest calls TearDown even when an assertion ended SetUp early, so view_ may still be null
  // here. The view goes before the base fixture takes down its own state.
  void TearDown() override {
    if (view_ != nullptr) qm_FreeCBMemory(&view_);
    DocumentationFixture::TearDown();
  }

  // Appends a finished field of the kind.
  ViewField* field(short kind, const char* label, const char* type = "A",
                   const char* help = nullptr) {
    // The increment comes first, so the first field sits in slot 1 and this helper leaves slot 0
    // unused.
    const short at = ++fields_;
    // An ASSERT cannot stand here because it needs a function returning void; a failed allocation
    // is reported, but the code below still runs.
    EXPECT_TRUE(qm_AllocVFMemory(&view_, &view_->fields[at], "view_reference_test"));
    ViewField* f = view_->fields[at];
    f->wtyp = kind;
    f->editable = 1;
    std::snprintf(f->labelText, sizeof f->labelText, "%s", label);
    std::snprintf(f->typeLetters, sizeof f->typeLetters, "%s", type);
    if (help != nullptr) f->helpText = strdup(help);
    // Despite its name the index is one past the newest field: after the first field, in slot 1,
    // it is 2.
    view_->lastFieldIndex = static_cast<short>(at + 1);
    return f;
  }
  void bind(ViewField* f, const char* column) {
    f->binding[kRoleValueTable][0] = static_cast<short>(table_);
    f->binding[kRoleValueColumn][0] = columnNumber(table_, column);
    // Besides -1 for an unknown name this also rejects column 0, mandant_id. The assertion leaves
    // bind() only; the calling test goes on.
    ASSERT_GT(f->binding[kRoleValueColumn][0], 0) << column;
  }
  GridColumn* column(ViewField* grid, const char* title, const char* type, const char* help) {
    // The new column takes the old counter value, and the counter then stands one past it, as
    // lastFieldIndex does for fields.
    const int at = grid->lastColumnIndex++;
    EXPECT_TRUE(qm_AllocTAMemory(nullptr, &grid->columns[at], "view_reference_test"));
    GridColumn* c = grid->columns[at];
    std::snprintf(c->title, sizeof c->title, "%s", title);
    std::snprintf(c->typeLetters, sizeof c->typeLetters, "%s", type);
    if (help != nullptr) c->helpText = strdup(help);
    return c;
  }
  // Each item takes four pointers: the label in the first, the help in the fourth, and the two
  // between stay null from XtCalloc. Two items give optionWords 8, with labels at 0 and 4 and help
  // at 3 and 7.
  void options(ViewField* box, const std::vector<std::pair<const char*, const char*>>& items) {
    box->optionWords = static_cast<int>(items.size() * 4);
    box->optionList = reinterpret_cast<char**>(XtCalloc(box->optionWords, sizeof(char*)));
    for (std::size_t i = 0; i < items.size(); ++i) {
      box->optionList[i * 4] = XtNewString(items[i].first);
      // XtNewString measures its argument, so an item without help must bypass it and store null.
      box->optionList[i * 4 + 3] = items[i].second ? XtNewString(items[i].second) : nullptr;
    }
  }

  int table_ = -1;
  // Slot of the field added last, 0 before the first; a test can reach that field again through
  // it.
  short fields_ = 0;
  ViewRecord* view_ = nullptr;
};

TEST_F(ViewReference, QuickHelpDescribesEveryFieldWithHelpAndIsShown) {
  ViewField* name = field(WTYP_TEXT, "Bezeichnung", "A", "x < 1");
  // The 30 characters expected on the page match the varchar(30) of NAME; the field record itself
  // sets no length.
  bind(name, "NAME");
  name->upperCase = 1;
  name->flags = 0x02;
  ViewField* note = field(WTYP_TEXT, "Notiz", "M", "Langer Text");
  bind(note, "NOTIZ");
  ViewField* kind = field(WTYP_TEXT, "Art", "A", "Wand oder Dach");
  bind(kind, "ART");
  kind->editable = 0;
  kind->moreFlags = 0x01;
  field(WTYP_TEXT, "Kürzel", "MX", "zwei Buchstaben");
  field(WTYP_TEXT, "Menge", "N", "Stückzahl")->typingLimits[0] = 1;
  // fields_ still points at "Menge" here, so this line must stay ahead of the next field() call.
  // Both limits together give the expected "1 - 100".
  view_->fields[fields_]->typingLimits[1] = 100;
  // Only the upper limit is set; the page is expected to say just "(Numerisch)", without a range.
  field(WTYP_TEXT, "Anteil", "N", "Prozentanteil")->typingLimits[1] = 100;
  field(16, "Sonderfeld", "A", "unbekannte Art");
  field(WTYP_TEXT, "", "D", "ohne Namen");
  // This field has no help text and is expected to be missing from the page, whereas the grid and
  // the radio box below appear although they have none of their own.
  field(WTYP_TEXT, "Versteckt", "A");
  ViewField* grid = field(WTYP_TABLE, "Positionen", "");
  column(grid, "Pos", "I", "Spaltenhilfe")->editable = 0;
  column(grid, "Text", "A", nullptr)->editable = 1;
  ViewField* box = field(WTYP_RADIOBOX, "Dachform", "");
  options(box, {{"Satteldach", "zwei Flächen"}, {"Pultdach", nullptr}});

  HelpView_CB(nullptr, view_, nullptr);
  const std::string path = tmp_ + "/Talvo_quick_help.html";
  const std::string page = talvo_test::readFile(path);
  const char* parts[] = {
      "Bauteile",
      "(Alphanumerisch, 30 Zeichen, Gro&szlig;schrift, Inhalt behalten)",
      "x &lt; 1",
      "(Langtext)",
      "(Alphanumerisch, 4 Zeichen, Keine Eingabe, Erzwinge Eingabe., Wand, Dach)",
      "([MX])",
      "(Numerisch, Eingabebereich: 1 - 100)",
      "(Numerisch)",
      "[16] Sonderfeld",
      "(Kein Feldname)",
      "(Datum)",
      "Tabelle Positionen",
      "(Ganzzahl, Keine Eingabe)",
      "Spaltenhilfe",
      "(Alphanumerisch)",
      "Radiobox Dachform",
      "Satteldach",
      "zwei Fl&auml;chen",
      "Pultdach",
  };
  for (const char* part : parts) EXPECT_TRUE(contains(page, part)) << part << "\n" << page;
  EXPECT_FALSE(contains(page, "Versteckt"));
  EXPECT_FALSE(contains(page, "Eingabebereich: 0")) << "a range from 0 is not shown";
  EXPECT_EQ(html_test::tidyErrors(path), "");
  EXPECT_EQ(html_test::chromiumConsole(path), "");
  // The viewer's record may appear only after the callback has returned, hence the wait. The
  // newline after the path makes sure the recorded argument ends there.
  const std::string arguments = talvo_test::waitForRecord(programs_.argumentFile("htmlviewer", 1));
  EXPECT_TRUE(contains(arguments, path + "\n")) << "waited for the viewer's argument record";
}

TEST(RemoveTrailingCRs, RemovesMarksAtBothEndsOfLongerTexts) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"<br>Hilfe<BR><br>", "Hilfe"},          // one mark in front, two behind
      {"Hilfe", "Hilfe"},                      // nothing to remove
      {"Zeile<br>Zeile", "Zeile<br>Zeile"},    // marks inside stay
      {"<br>", ""},                            // four characters: removed
      {"<bR>ab", "ab"},                        // any case
      {"ab<br>", "ab"},
      {"abc", "abc"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The function edits its argument in place, so each literal is copied into a writable buffer;
    // the + 1 takes the terminator along.
    std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
    _removeTrailingCRs(text.data());
    EXPECT_STREQ(text.data(), c.expected) << c.text;
  }
  // Nothing is compared here: the call passes if null is tolerated without a crash.
  _removeTrailingCRs(nullptr);
}

TEST_F(ViewReference, PrintedValuesStandBesideTheirLabels) {
  // The form is parent of all value widgets, so destroying it once after printing removes them
  // all.
  Widget form = XmCreateForm(qmWidget_TopLevel, const_cast<char*>("werte"), nullptr, 0);
  ViewField* name = field(WTYP_TEXT, "Bezeichnung", "A");
  name->widget = XmCreateTextField(form, const_cast<char*>("name"), nullptr, 0);
  XmTextFieldSetString(name->widget, const_cast<char*>("Wand 12"));
  ViewField* empty = field(WTYP_TEXT, "Notiz", "A");
  empty->widget = XmCreateTextField(form, const_cast<char*>("notiz"), nullptr, 0);
  ViewField* shown = field(WTYP_CHECKBOX, "Sichtbar", "B");
  shown->widget = XmCreateToggleButton(form, const_cast<char*>("sichtbar"), nullptr, 0);
  // The last argument, False, sets the state without running value-changed callbacks. "Gesperrt"
  // stays unset, so the two toggles cover J and N.
  XmToggleButtonSetState(shown->widget, True, False);
  ViewField* locked = field(WTYP_CHECKBOX, "Gesperrt", "B");
  locked->widget = XmCreateToggleButton(form, const_cast<char*>("gesperrt"), nullptr, 0);
  ViewField* longLabel =
      field(WTYP_TEXT, "Äußerst langer Feldname für die Ausgabe der Werte", "A");
  longLabel->widget = XmCreateTextField(form, const_cast<char*>("lang"), nullptr, 0);
  field(WTYP_TABLE, "Positionen", "");
  field(WTYP_BUTTON, "Knopfzeile", "");

  // The answers must be queued before the callback runs, the definition first and the target file
  // second, because its choosers take them from the queue.
  const std::string copy = queuePrintedRun();
  PrintView_CB(nullptr, view_, nullptr);
  XtDestroyWidget(form);
  const std::vector<std::string> text = pages(copy);
  ASSERT_EQ(text.size(), 1u);
  const std::string& page = text[0];
  EXPECT_TRUE(contains(page, "Talvo OnlinePrint")) << page;
  EXPECT_TRUE(contains(page, "Bauteile")) << page;
  const auto lineOf = [&](const std::string& label) {
    const std::size_t at = page.find(label);
    if (at == std::string::npos) return std::string("no " + label);
    // For a label on the first line rfind gives npos, and adding 1 wraps it to 0, the start of the
    // page.
    const std::size_t start = page.rfind('\n', at) + 1;
    return page.substr(start, page.find('\n', at) - start);
  };
  const std::vector<std::pair<std::string, std::string>> besides{
      {"Bezeichnung", "Wand 12"}, {"Sichtbar", "J"}, {"Gesperrt", "N"}};
  for (const auto& [label, value] : besides) {
    // The search starts behind the label, so letters of the label cannot pass for the value. A
    // missing label yields "no Sichtbar", with nothing after it, and fails too.
    const std::string line = lineOf(label);
    EXPECT_NE(line.find(value, line.find(label) + label.size()), std::string::npos)
        << label << ": " << line;
  }
  // Counted in characters, with Ä, ß and ü as one each, the 38th is the b of "Ausgabe", so the
  // final e is cut off.
  EXPECT_TRUE(contains(page, "Äußerst langer Feldname für die Ausgab")) << page;
  EXPECT_FALSE(contains(page, "Ausgabe")) << "a label shows its first 38 characters";
  EXPECT_TRUE(contains(page, "Notiz"));
  EXPECT_TRUE(contains(page, "Positionen"));
  EXPECT_FALSE(contains(page, "Knopfzeile")) << "buttons have no value";
  EXPECT_EQ(pageHolding(text, "Inhalt"), -1);
}

}  // namespace view_reference_test
