// The view "Setup" in the CAD frame on the test display: the background
// colour takes effect and redraws at once, the other choices reach
// "system.ini" only through OK, which then tells the user to restart.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_appearance.h"
#include "qm_colour_functions.h"
#include "qm_grid.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_windows.h"
#include "talvo_hooks.h"

#include <Xbae/Matrix.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

int redraws = 0;
int countingRedraw(Widget widget, ViewRecord* view, XtPointer data) {
  ++redraws;
  return _ParaRefreshDrawing(widget, view, data);
}

class AppearanceSetup : public ::testing::Test {
 protected:
  // Raising a view warps the pointer and takes the focus: on an X server of
  // its own, where no other test's window covers the view or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("setup"));
    const fs::path dlg = fs::path(talvosys.directory[SYSDIR_USE]) / "dlg";
    fs::create_directories(dlg);
    for (const char* name : {"xfont_size.grp", "icon_size.grp"})
      fs::copy_file(fs::path(TALVO_SOURCE_DIR) / "share" / "dlg" / name, dlg / name,
                    fs::copy_options::overwrite_existing);
    qm_ClearAnswers();
  }

  static ViewRecord* viewOf(Widget shell) {
    for (ViewRecord* view : CBP)
      if (view != nullptr && view->shell == shell) return view;
    return nullptr;
  }
  static ViewField* fieldBoundTo(ViewRecord* view, const void* variable) {
    for (ViewField* field : view->fields)
      if (field != nullptr && field->variable == variable && field->widget != nullptr) return field;
    return nullptr;
  }
  // Takes the colour as the colour table's cell selection does. (The table
  // itself is not opened: in the CAD frame the fallback resources give every
  // widget an Xft render table, which the matrix cannot draw with.)
  static void choose(ViewField* field, const char* colour) {
    XtVaSetValues(field->widget, XmNuserData, const_cast<char*>(colour), nullptr);
    _AssignVariableValues_CB(field->widget, field, nullptr);
  }
};

// The frame's fallback resources give every widget an Xft render table,
// which a matrix cannot draw with: grids keep a core font of their own.
TEST_F(AppearanceSetup, AGridInTheFrameIsShownWithItsCoreFont) {
  Widget shell = XtVaCreatePopupShell("grid_probe", topLevelShellWidgetClass, qmWidget_TopLevel,
                                      XmNwidth, 300, XmNheight, 200, nullptr);
  Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
  Widget matrix = CreateMainListTable(form, nullptr, 2);
  ASSERT_NE(matrix, nullptr);
  XbaeMatrixAddRows(matrix, 0, nullptr, nullptr, nullptr, 1);
  XbaeMatrixSetCell(matrix, 0, 0, const_cast<char*>("Grün"));
  XtPopup(shell, XtGrabNone);
  ASSERT_TRUE(talvo_test::pumpUntil(matrix, [&] { return talvo_test::isViewable(matrix); }, 10000));
  XtDestroyWidget(shell);
}

TEST_F(AppearanceSetup, BackgroundAtOnceTheRestAfterOk) {
  const talvo_test::PointerLock pointer;  // raising the view warps the pointer
  const std::string ini = std::string(qm_homeDevice()) + "/system.ini";
  std::strcpy(zeichnung.BackGround_ColorTop, "white");
  std::strcpy(zeichnung.PassivFGC, "black");
  ASSERT_TRUE(writetalvo_ini(nullptr));
  const std::string saved = talvo_test::readFile(ini);

  Widget shell = dialog_TALVOSetup_Create(qmWidget_TopLevel, nullptr);
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(shell, [&] { return talvo_test::isViewable(shell); }, 10000));
  ViewRecord* view = viewOf(shell);
  ASSERT_NE(view, nullptr);
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  EXPECT_STREQ(title, "Setup");

  ViewField* background = fieldBoundTo(view, zeichnung.BackGround_ColorTop);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->events.bank[0][EV_VALUE_ASSIGNED], _SetupBackground_CB);
  EXPECT_EQ(background->events.bank[1][EV_VALUE_ASSIGNED], _ParaRefreshDrawing);
  background->events.bank[1][EV_VALUE_ASSIGNED] = countingRedraw;
  choose(background, "red");
  EXPECT_STREQ(zeichnung.BackGround_ColorTop, "red");
  EXPECT_EQ(zeichnung.backgroundTopPixel, fn_getcolor("red"));
  EXPECT_EQ(zeichnung.canvasBackgroundPixel, fn_getcolor("red"));
  EXPECT_EQ(redraws, 1);

  // Every colour of the form toolkit and both sizes have their field.
  for (const void* setting :
       {static_cast<const void*>(zeichnung.PassivFGC), static_cast<const void*>(zeichnung.FormBGC),
        static_cast<const void*>(zeichnung.PassivTableBGC),
        static_cast<const void*>(&talvosys.FONT_SIZE),
        static_cast<const void*>(&talvosys.ICON_SIZE)})
    EXPECT_NE(fieldBoundTo(view, setting), nullptr);

  ViewField* passive = fieldBoundTo(view, zeichnung.PassivFGC);
  ASSERT_NE(passive, nullptr);
  choose(passive, "red");
  EXPECT_STREQ(zeichnung.PassivFGC, "red");
  XtCallCallbacks(view->buttons[2].widget, XmNactivateCallback, nullptr);
  EXPECT_EQ(talvo_test::readFile(ini), saved) << "Abbruch saves nothing";

  EXPECT_EQ(dialog_TALVOSetup_Create(qmWidget_TopLevel, nullptr), shell);
  ASSERT_TRUE(talvo_test::pumpUntil(shell, [&] { return talvo_test::isViewable(shell); }, 10000));
  const int shown = qmVw_LastInformationWindowCall().calls;
  XtCallCallbacks(view->buttons[0].widget, XmNactivateCallback, nullptr);
  EXPECT_TRUE(talvo_test::contains(talvo_test::readFile(ini), "-->PassivFGC = red\n"));
  EXPECT_TRUE(talvo_test::contains(talvo_test::readFile(ini), "-->BackGround_ColorTop = red\n"));
  const InformationWindowCall& notice = qmVw_LastInformationWindowCall();
  EXPECT_EQ(notice.calls, shown + 1);
  EXPECT_EQ(notice.title, "Setup");
  EXPECT_EQ(notice.heading, "Hinweis");
  EXPECT_EQ(talvo_test::compoundText(notice.text),
            "Sie müssen dieses Programm beenden und erneut starten. Ihre Änderungen werden dann "
            "aktiv.");

  Widget plain = XtVaCreateManagedWidget("farbe", xmFormWidgetClass, qmWidget_MainForm, nullptr);
  qmVw_SetWidgetBackground(plain, "");
  qmVw_SetWidgetForeground(plain, "blue");
  Pixel back = 0, fore = 0;
  XtVaGetValues(plain, XmNbackground, &back, XmNforeground, &fore, nullptr);
  EXPECT_EQ(back, 0xFF0000u);
  EXPECT_EQ(fore, static_cast<Pixel>(fn_getcolor("blue")));
}

TEST_F(AppearanceSetup, OkWhenTheSettingsCannotBeWrittenShowsNoNotice) {
  TALVO_BIND_PERMISSIONS();
  const talvo_test::PointerLock pointer;
  Widget shell = dialog_TALVOSetup_Create(qmWidget_TopLevel, nullptr);
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = viewOf(shell);
  ASSERT_NE(view, nullptr);
  const std::string home = qm_homeDevice();
  chmod(home.c_str(), 0500);
  // The write error is reported; its window is answered by the queue.
  qm_QueueAnswer(1);
  set_TALVOSetup(view->buttons[0].widget, view, nullptr);
  chmod(home.c_str(), 0700);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_NE(qmVw_LastInformationWindowCall().heading, "Hinweis");
}

}  // namespace
