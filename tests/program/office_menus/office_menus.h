// The fixture of the office tools as the program's menu bar reaches them:
// the office schema with clients 1 and 2 (client 1 current) behind the
// program's own menu bar, built into the frame's top level on the test
// display, which is wide enough to show every title of the bar.
#pragma once

#include "master_forms.h"
#include "menu_support.h"

#include "qm_menu.h"

#include <string>

namespace office_menus_test {

class OfficeMenus : public office_test::MasterFormTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TALVO_REQUIRE_DISPLAY(testDisplay);
    (void)testDisplay;
    modul_init_mode = 1;
    menu_test::useSettingsWithAdministrator(false);
    menu_test::useTestDirectories();
    Widget mainForm = nullptr;
    bar_ = menu_test::buildProgramMenuBar(&mainForm);
    ASSERT_NE(bar_, nullptr);
    shell_ = XtParent(mainForm);
    XtVaSetValues(shell_, XmNx, 0, XmNy, 0, XmNwidth, 1270, nullptr);
    XtVaSetValues(mainForm, XmNwidth, 1270, nullptr);
    talvo_test::settle(shell_);
    useSchema();
    if (HasFatalFailure()) return;
    addClients();
  }

  // The entry labelled `label` in the menu or cascade labelled `container`.
  int entry(const char* label, const char* container) const {
    return menu_test::entryOf(*bar_, label, container);
  }

  MenuDescription* bar_ = nullptr;
};

}  // namespace office_menus_test
