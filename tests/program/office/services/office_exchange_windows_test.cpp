// The address import and the vCard export as the menu starts them on the
// test display: the import's type list and the export's directory chooser
// and mailing list are shown, and a row handed over by the list (or a node
// pressed in the chooser) runs the next step; the file chooser and the
// questions answer from the queue.
#include "office_screen.h"

#include "office_exchange.h"
#include "office_forms.h"
#include "talvo_program.h"

#include "qm_files.h"
#include "qm_parameters.h"
#include "qm_selection_lists.h"
#include "qm_system.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include <Xm/Container.h>
#include <Xm/PushB.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class OfficeExchangeWindows : public office_test::OfficeScreenTest {
 protected:
  // The windows are answered through keys and the focus: on an X server of
  // its own, where no other test's window takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  static ViewRecord* listView(const char* tag) {
    for (const office::ListEntry& entry : office::officeLists())
      if (std::string(entry.tag) == tag) return *entry.view;
    return nullptr;
  }
  // Hands the grid row whose first cell is `key` to the list's owner.
  void choose(const char* tag, const std::string& key) {
    ViewRecord* list = listView(tag);
    ASSERT_NE(list, nullptr) << tag << " was not opened";
    ASSERT_TRUE(shown(list->shell)) << tag << " was not shown";
    Widget grid = list->fields[0]->widget;
    const Strings keys = cells(grid, 0);
    for (std::size_t row = 0; row < keys.size(); ++row)
      if (keys[row] == key) {
        qmTbl_EditCell(grid, static_cast<int>(row), 0);
        SLGrid2View_CB(grid, list, nullptr);
        return;
      }
    ADD_FAILURE() << tag << " shows no row " << key;
  }
  // The push-button node of a directory chooser with that label.
  static Widget node(Widget shell, const std::string& label) {
    Widget found = nullptr;
    std::function<void(Widget)> walk = [&](Widget widget) {
      if (XmIsPushButton(widget) && XmIsContainer(XtParent(widget)) &&
          talvo_test::labelText(widget) == label)
        found = widget;
      if (!XtIsComposite(widget)) return;
      WidgetList children = nullptr;
      Cardinal count = 0;
      XtVaGetValues(widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
      for (Cardinal i = 0; i < count; ++i) walk(children[i]);
    };
    walk(shell);
    return found;
  }
};

TEST_F(OfficeExchangeWindows, TheImportAsksForTheTypeAndTheExportForADirectoryAndAMailing) {
  talvo_test::PointerLock lock;
  exec("insert into adressentyp (Mandant_Id, TYP, NAME) values (1, 1, 'Kunde'), "
       "(1, 2, 'Lieferant')");
  // The file chooser of "Ascii Text" opens in the exchange folder.
  std::snprintf(zeichnung.workDirectory[WORKDIR_DATA_EXCHANGE],
                sizeof zeichnung.workDirectory[WORKDIR_DATA_EXCHANGE], "%s",
                talvo_test::workDir().c_str());
  const std::string path = talvo_test::workPath("adressen.asc");
  talvo_test::writeFile(path, "suchbegriff|name|telefon1|kennung\nMeier|Meier|0711|G1\n");
  ASSERT_EQ(adressen_misc_import(shell_, nullptr, nullptr), 1);
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(path.c_str());
  choose("adressentyp_sl", "2");
  EXPECT_EQ(one("select concat(SUCHBEGRIFF, '|', TYP) from adressen"), "Meier|2")
      << "the type chosen in the list";

  // The export's directory chooser starts in the program folder.
  const std::string program = talvo_test::workPath("programm");
  ASSERT_EQ(qm_mkdir((program + "/export").c_str()), 1);
  std::snprintf(talvosys.directory[SYSDIR_PROGRAM], sizeof talvosys.directory[0], "%s",
                program.c_str());
  exec("insert into mailerhdr (Mandant_Id, NR, BESCHREIBUNG) values (1, 7, 'Post')");
  exec("insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (1, 7, 'G1')");
  ASSERT_EQ(adressen_vcf_export(shell_, nullptr), 1);
  ViewRecord* exportView = nullptr;
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->shell != nullptr && node(view->shell, "export") != nullptr)
      exportView = view;
  ASSERT_NE(exportView, nullptr) << "no directory chooser below " << program;
  ASSERT_TRUE(shown(exportView->shell));
  XmPushButtonCallbackStruct press{};
  press.reason = XmCR_ACTIVATE;
  XtCallCallbacks(node(exportView->shell, "export"), XmNactivateCallback, &press);
  for (int answer : {-1, -1, -1}) qm_QueueAnswer(answer);  // both questions, the final window
  choose("mailer_sl", "7");
  const std::string written = talvo_test::readFile(program + "/export/7/Adresses.vcf");
  EXPECT_NE(written.find("N:Meier;;;;\r\n"), std::string::npos) << written;
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading, "Der Export wurde durchgef\xC3\xBChrt.");
}

// The import asks for the type in the list of the client's address types:
// every type shows, also after the address form used the same list for an
// address of the first type; another client's types never show.
TEST_F(OfficeExchangeWindows, TheImportsTypeListShowsEveryTypeOfTheClient) {
  exec("insert into adressentyp (Mandant_Id, TYP, NAME) values (1, 1, 'Kunden'), "
       "(1, 2, 'Lieferanten'), (1, 3, 'Mitarbeiter'), (2, 4, 'Fremd')");
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
       "(1, 'ALT', 1, 10000, 'Alt')");
  ASSERT_NE(View_Adressen(shell_, nullptr, nullptr), nullptr);
  ViewRecord* form = nullptr;
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->shell != nullptr && std::string(view->title) == "Adressen")
      form = view;
  ASSERT_NE(form, nullptr);
  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from adressen where SUCHBEGRIFF='ALT';",
                              form->tables[adressen]->columns));
  qmSql_DB2View(shell_, form, adressen, nullptr, 0, 1);
  adressentyp_sl(shell_, form, nullptr);
  ViewRecord* list = listView("adressentyp_sl");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(shown(list->shell));
  EXPECT_EQ(cells(list->fields[0]->widget, 1),
            (Strings{"Kunden", "Lieferanten", "Mitarbeiter"}));
  UnmapWidget_CB(list->shell, list, nullptr);

  ASSERT_EQ(adressen_misc_import(shell_, nullptr, nullptr), 1);
  ASSERT_TRUE(shown(list->shell));
  EXPECT_EQ(cells(list->fields[0]->widget, 0), (Strings{"1", "2", "3"}));
  EXPECT_EQ(cells(list->fields[0]->widget, 1),
            (Strings{"Kunden", "Lieferanten", "Mitarbeiter"}));
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
}

}  // namespace
