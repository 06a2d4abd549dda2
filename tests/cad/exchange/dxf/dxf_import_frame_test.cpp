// The DXF import as a user meets it in the CAD frame: command 71 asks for
// the file, opens "Import Verhältnis", and "Import" brings the plan into a
// new drawing; a pen colour chosen in the dialog reaches "system.ini"
// through "Sichern".
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "dialog_fields.h"
#include "dxf_import_run.h"
#include "dxf_writer.h"
#include "text_settings.h"

#include "command_requests.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_progress.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_windows.h"

#include <Xbae/Matrix.h>
#include <Xm/Xm.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Opens the colour table of the field as a click does and picks the cell
// of `colour`.
void chooseColour(ViewField* field, const char* colour) {
  // The activate callbacks run inside this call, without a pointer event, and must leave the
  // colour table in `optionTableView`. A failing ASSERT here ends only this helper, so the calling
  // test still runs its own checks.
  XtCallCallbacks(field->widget, XmNactivateCallback, nullptr);
  ASSERT_NE(field->optionTableView, nullptr);
  Widget shell = field->optionTableView->shell;
  ASSERT_TRUE(talvo_test::pumpUntil(shell, [&] { return talvo_test::isViewable(shell); }, 10000))
      << "waited for the colour table";
  Widget matrix = XtNameToWidget(shell, "*table");
  ASSERT_NE(matrix, nullptr);
  for (int row = 0; row < XbaeMatrixNumRows(matrix); ++row) {
    for (int column = 0; column < XbaeMatrixNumColumns(matrix); ++column) {
      // A cell carries its colour name as user data. Cells without one are passed over before
      // `strcmp`, which must not get a null pointer.
      const auto* data = static_cast<const char*>(XbaeMatrixGetCellUserData(matrix, row, column));
      if (data == nullptr || std::strcmp(data, colour) != 0) continue;
      // Value-initialised, so the members not set below, the X event among them, reach the
      // callback as null or zero.
      XbaeMatrixSelectCellCallbackStruct call{};
      call.reason = XbaeSelectCellReason;
      call.row = row;
      call.column = column;
      XtCallCallbacks(matrix, XmNselectCellCallback, &call);
      return;
    }
  }
  ADD_FAILURE() << "no cell " << colour;
}

// gtest constructs the members before `SetUp` runs, so `ownDisplay_` exists before the frame
// starts. Declared first, it is also destroyed last, after `pointerLock_`.
class DxfImportInFrame : public ::testing::Test {
 protected:
  // The command runs through the frame's event handler and its windows take
  // the focus: on an X server of its own, where no other test's window
  // interferes.
  const talvo_test::PrivateDisplay ownDisplay_;
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("dxfimport"));
    // Read only after the frame has started. Both tests hand this widget to the command and wait
    // on it.
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    talvo_test::installOptionFiles();
    ASSERT_TRUE(talvo_test::installSubstituteFont(talvosys.directory[SYSDIR_USE]));
    // An answer left in the queue would be taken by the first question of the test in place of the
    // one queued for it.
    qm_ClearAnswers();
  }

  Widget area_ = nullptr;
  talvo_test::PointerLock pointerLock_;
};

TEST_F(DxfImportInFrame, Command71ImportsAPlanAndSavesThePens) {
  const std::string dxf = talvo_test::workDir() + "/plan.dxf";
  fs::copy_file(std::string(TALVO_SOURCE_DIR) + "/tests/cad/exchange/dxf/fixtures/plan_r2000.dxf", dxf,
                fs::copy_options::overwrite_existing);
  // Preset so that the dialog opens on "Millimeter"; choosing "1" below then has to change the
  // value.
  zeichnung.dxfImportFactor = 0.001f;
  // Both answers are queued before the command runs, because it asks for the file while it is
  // being called: first the path, then the confirmation.
  qm_QueueTextAnswer(dxf.c_str());
  qm_QueueAnswer(kAnswerChosen);
  pd_callcommand(area_, reinterpret_cast<XtPointer>(71L), nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(
      area_, [] { return dialog_fields::viewTitled("Import Verhältnis") != nullptr; }, 20000))
      << "waited for the dialog \"Import Verhältnis\"";
  ViewRecord* view = dialog_fields::viewTitled("Import Verhältnis");
  ASSERT_TRUE(talvo_test::pumpUntil(area_, [&] { return talvo_test::isViewable(view->shell); },
                                    10000))
      << "waited for the dialog to be mapped";
  // The buttons are pressed by index further down; these labels make sure that 0 imports and 1
  // saves.
  EXPECT_EQ(talvo_test::labelText(view->buttons[0].widget), "Import");
  EXPECT_EQ(talvo_test::labelText(view->buttons[1].widget), "Sichern");

  ViewField* factor = dialog_fields::fieldOf(view, "Faktor");
  ASSERT_NE(factor, nullptr);
  EXPECT_EQ(dialog_fields::shownLabel(factor), "Millimeter");
  dialog_fields::choose(factor, "1");
  EXPECT_EQ(zeichnung.dxfImportFactor, 1.0f);
  dialog_fields::press(view->buttons[0].widget);

  EXPECT_STREQ(qmCAD_LayerName(qmDXF_GetLayerNumber("Wand")), "Wand");
  // Number 0 stands for a layer name that was not found.
  EXPECT_NE(qmDXF_GetLayerNumber("Achse"), 0);
  const talvo_test::ImportedLines imported = talvo_test::importedLines();
  EXPECT_EQ(imported.unreadable, 0);
  EXPECT_EQ(imported.lines, 3) << imported.records << " records";
  // 3 lines + 1 arc + 1 circle + 4 sides of the point's square = 9 records. The sides are not
  // among the 3 counted in `lines`.
  EXPECT_EQ(imported.records, 9) << "three lines, an arc, a circle and the point's square";
  // The import moves the smallest coordinates to the origin, so the minimum is 0 whatever the
  // factor.
  EXPECT_FLOAT_EQ(imported.minimum[0], 0);
  EXPECT_FLOAT_EQ(imported.minimum[1], 0);

  ViewField* pen2 = dialog_fields::fieldOf(view, "DXF Stift 2");
  ASSERT_NE(pen2, nullptr);
  chooseColour(pen2, "green");
  // The dialog counts pens from 1 and the array from 0, so "DXF Stift 2" is `dxfPen[1]`, and its
  // key in the settings file ends in 1.
  EXPECT_STREQ(zeichnung.dxfPen[1].color, "green");
  EXPECT_EQ(zeichnung.dxfPen[1].pixel, fn_getcolor("green")) << "the field callback sets the pixel";
  dialog_fields::press(view->buttons[1].widget);
  const std::string ini = talvo_test::readFile(std::string(qm_homeDevice()) + "/system.ini");
  // The key is searched for as the settings file spells it, with "DFX".
  const std::size_t at = ini.find("DFX_PEN__COLOR1");
  ASSERT_NE(at, std::string::npos);
  // Only the key's own line is searched, so "green" in another entry cannot satisfy the check.
  // Without a line feed after it, the rest of the file is taken.
  EXPECT_TRUE(talvo_test::contains(ini.substr(at, ini.find('\n', at) - at), "green"));
}


// Presses "Abbrechen" as soon as it shows, as a user watching the display.
void pressWhenMapped(Widget widget, XtPointer, XEvent* event, Boolean*) {
  // The mask chosen for this handler also delivers unmapping and resizing; only the mapping counts
  // as the button showing.
  if (event->type == MapNotify) XtCallCallbacks(widget, XmNactivateCallback, nullptr);
}

// The cancel button is fetched and watched before the import starts. The import shows it while
// writing, the handler presses it from within the running import, and the checks then look at what
// was written up to there.
TEST_F(DxfImportInFrame, AbbrechenInTheProgressDisplayEndsTheWritingPass) {
  talvo_test::DxfWriter w;
  w.beginSection("ENTITIES");
  // Enough lines that many are still unwritten when the button is pressed; each lies at its own
  // height y = i.
  for (int i = 0; i < 5000; ++i)
    w.item("LINE", {{8, "0"}, {10, "0"}, {20, std::to_string(i)}, {11, "1"}, {21, std::to_string(i)}});
  w.endSection();
  w.end();
  ASSERT_TRUE(w.write(talvo_test::workDir() + "/lines.dxf"));
  // The display made once, so that its button can be watched.
  qmVw_DisplayProcedure(nullptr, "", 1, 0, 1);
  qmVw_DisplayProcedure(nullptr, "", 1, 1, 5);
  Widget cancel = qmVw_ProcedureCancelButton();
  ASSERT_NE(cancel, nullptr);
  EXPECT_FALSE(XtIsManaged(cancel)) << "not offered by a plain progress display";
  EXPECT_EQ(talvo_test::labelText(cancel), "Abbrechen");
  XtAddEventHandler(cancel, StructureNotifyMask, False, pressWhenMapped, nullptr);

  // Command 71 on the file, "Import" in its dialog.
  zeichnung.dxfImportFactor = 1;
  qm_QueueTextAnswer((talvo_test::workDir() + "/lines.dxf").c_str());
  qm_QueueAnswer(kAnswerChosen);
  pd_callcommand(area_, reinterpret_cast<XtPointer>(71L), nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(
      area_, [] { return dialog_fields::viewTitled("Import Verhältnis") != nullptr; }, 20000))
      << "waited for the dialog \"Import Verhältnis\"";
  ViewRecord* view = dialog_fields::viewTitled("Import Verhältnis");
  ASSERT_TRUE(talvo_test::pumpUntil(area_, [&] { return talvo_test::isViewable(view->shell); },
                                    10000))
      << "waited for the dialog to be mapped";
  dialog_fields::choose(dialog_fields::fieldOf(view, "Faktor"), "1");
  // Import and cancellation both happen within this call, so the results can be checked without
  // waiting.
  dialog_fields::press(view->buttons[0].widget);
  EXPECT_TRUE(qmDXF_ImportCancelled());
  EXPECT_TRUE(qmVw_ProcedureCancelled());
  EXPECT_FALSE(XtIsManaged(cancel)) << "withdrawn when the display ends";
  const talvo_test::ImportedLines imported = talvo_test::importedLines();
  // Lines written before the press stay in the drawing, so the count lies from 1000 to 4999.
  EXPECT_GE(imported.lines, 1000) << "written up to the press";
  EXPECT_LT(imported.lines, 5000) << "and no further";
  // The directory field is padded with blanks, which would otherwise end up in the middle of the
  // path.
  const std::string log = talvo_test::readFile(
      qm_field::trimmedBlanks(talvosys.directory[SYSDIR_TMP]) + "/tmp.log");
  EXPECT_TRUE(talvo_test::contains(log, "DXF-Import abgebrochen.")) << log;
}

}  // namespace
