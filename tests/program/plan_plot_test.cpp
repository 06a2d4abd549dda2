// The plot of a plan (command 251) in a program that links the office
// library, as talvo does: the plan of a garage written through the
// kernel's entity writers, plotted with the shipped "PDF-Datei.prd" into a
// PDF file, and the page rendered by pdftoppm. The office library has a
// report routine of the plot's own name; the plot must run its own.
#include "../documents/report_fixture.h"

#include "frame_drawing.h"
#include "grey_pages.h"
#include "text_settings.h"
#include "work_shapes.h"
#include "program_driver.h"

#include "command_handlers.h"
#include "dimensions.h"
#include "display_list.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "plot_output.h"
#include "talvo_commands.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_main_window.h"
#include "qm_parameters.h"
#include "qm_window_records.h"
#include "qm_windows.h"
#include "view_geometry.h"
#include "drag_lines.h"
#include "command_dispatch.h"
#include "command_requests.h"
#include "qm_window_layout.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr short kPlotCommand = 251;

struct FramePart : talvo_test::CadFrameTest {
  using CadFrameTest::area_;
  using CadFrameTest::startOnEmptyPlan;
  using CadFrameTest::TearDown;
  void TestBody() override {}
};

class PlanPlot : public report_test::ReportFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(frame_.startOnEmptyPlan("garage"));
    qm_ClearAnswers();
    talvo_test::fillTextSettings(*zeichnung.textParameters);
    zeichnung.textParameters->Flag_UseText = 1;
    zeichnung.textParameters->Text_Size = 0.005f;
    zeichnung.textParameters->Display_ReferenceScale = 100;
    zeichnung.textParameters->Text_ReferenceScale = 100;
    std::memcpy(zeichnung.Plot_Papersize, "A4\0\0", 4);
    zeichnung.Plot_ScaleSize = 0;
    zeichnung.Plot_Rotate = 1;
    zeichnung.Plot_Opaque = 100;
    zeichnung.Plot_Nums = 1;
    zeichnung.PEN_COLOR_FLAG = 0;
    zeichnung.DISPLAY_LINE_MONOCHROM = 0;
    zeichnung.DISPLAY_SURF_GREYSCALED = 0;
    zeichnung.DISPLAY_SURF_FILLED = 1;
    zeichnung.DISPLAY_TEXTAREA_FILLED = 0;
    zeichnung.Wall_AxialFlag = 0;
    zeichnung.hiddenLayersPassive = 0;
  }
  void TearDown() override {
    qm_ClearAnswers();
    frame_.TearDown();
    ReportFixture::TearDown();
  }

  // The garage: four walls 24 cm thick round 5.76 x 3.76 m, a door and a
  // window as their plan symbols, a dimension of 4 m in front (apart from
  // the walls' columns) and a text.
  void drawGarage() {
    const std::vector<std::vector<std::array<float, 3>>> walls = {
        {{0, 0, 0}, {6.24f, 0, 0}, {6.24f, 0.24f, 0}, {0, 0.24f, 0}},
        {{0, 4, 0}, {6.24f, 4, 0}, {6.24f, 4.24f, 0}, {0, 4.24f, 0}},
        {{0, 0.24f, 0}, {0.24f, 0.24f, 0}, {0.24f, 4, 0}, {0, 4, 0}},
        {{6, 0.24f, 0}, {6.24f, 0.24f, 0}, {6.24f, 4, 0}, {6, 4, 0}}};
    for (const auto& wall : walls)
      ASSERT_GT(talvo_test::writeOutline(wall, APPLICATION_NORMAL_SURFACE, true, "black"), 0);
    cadindex.applicationType = APPLICATION_NORMAL;
    // The door's leaf and its swing, the window's two panes.
    ASSERT_GT(functionaddnewline_lng(1.49f, 0.24f, 0, 1.49f, 1.125f, 0, talvo_test::kLayer, "black",
                                     "opaque", 3, 1, 1, ""), 0);
    ASSERT_GT(addnewarc(1.49f, 0.24f, 0, 0.885f, 90, 0, 0, -1, 1, 0, 0, APPLICATION_NORMAL,
                        talvo_test::kLayer, "black", "opaque", 3, 1, 1, ""), 0);
    for (const float y : {4.08f, 4.16f})
      ASSERT_GT(functionaddnewline_lng(2.5f, y, 0, 3.88f, y, 0, talvo_test::kLayer, "black",
                                       "opaque", 3, 1, 1, ""), 0);
    zeichnung.Dimension_Size = 0.0025f;
    zeichnung.Dimension_ReferenceScale = 100;
    zeichnung.Dimension_Alignment = 1;
    zeichnung.Dimension_EdgeRatio = 1;
    zeichnung.Dimension_Pen = 7;
    std::strcpy(zeichnung.Dimension_Font, "arialn");
    std::strcpy(zeichnung.Dimension_Line_OutlineColor, "black");
    std::strcpy(zeichnung.Dimension_FillColor, "black");
    std::strcpy(zeichnung.Dimension_OutlineColor, "black");
    std::strcpy(zeichnung.Dimension_AreaColor, "white");
    ASSERT_EQ(do2ppdimline(frame_.area_, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 5, 0, 0, "", ""), 1);
    std::int32_t text = 0;
    ASSERT_GT(addnewtext("Garage", 2.5f, 2, 0, 3.5f, 2, 0, &text), 0);
    qmCAD_DisplayDrawing(frame_.area_, 1);
    for (short w = 1; w <= 4; ++w) fenster[w].dimensionsShown = -1;
  }

  FramePart frame_;
};

TEST_F(PlanPlot, TheGaragePlottedToPdfShowsItsWallsAndDimension) {
  ASSERT_NO_FATAL_FAILURE(drawGarage());
  const std::string folder = talvo_test::workPath("ablage");
  std::filesystem::create_directories(folder);
  qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PROJECTS], folder);
  const std::size_t mark = talvo_test::traceMark();

  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer(printerPath("PDF-Datei.prd").c_str());
  ASSERT_EQ(new_plot(frame_.area_, kPlotCommand, kPhaseStart, 0, 0, 0, kPointMotion), -1);
  ASSERT_NE(qmPlt_view, nullptr);
  qm_QueueAnswer(-1);  // "Wollen Sie diesen Ausschnitt ausplotten?"
  for (const auto& [x, y] : {std::pair{-1.0f, -2.0f}, {7.5f, 5.5f}}) {
    new_plot(frame_.area_, kPlotCommand, kPhaseStep, x, y, 0, kPointMotion);
    new_plot(frame_.area_, kPlotCommand, kPhaseStep, x, y, 0, kPointGiven);
  }
  qm_QueueAnswer(-1);  // the file chooser
  qm_QueueTextAnswer((folder + "/garage.pdf").c_str());
  new_plot(frame_.area_, kPlotCommand, kPhaseEnd, 0, 0, 0, kPointMotion);
  int left = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "every question was asked";
  const std::string traced = talvo_test::traceSince(mark);
  EXPECT_FALSE(talvo_test::contains(traced, "kontobew")) << traced;
  EXPECT_FALSE(talvo_test::contains(traced, "qmSql_CloneDBTbl")) << traced;

  const std::string pdf = folder + "/garage.pdf";
  ASSERT_EQ(talvo_test::readFile(pdf).rfind("%PDF-", 0), 0u) << "no PDF at " << pdf;
  const std::string base = talvo_test::workPath("seite");
  ASSERT_EQ(report_test::run({"pdftoppm", "-gray", "-r", "100", "-f", "1", "-l", "1", pdf, base}).status, 0);
  const talvo_test::GreyPage page = talvo_test::readGreyPage(base + "-1.pgm");
  ASSERT_GT(page.width, page.height) << "a landscape page";

  // The back and front walls are the page's longest horizontal runs, the
  // side walls its longest vertical ones: 6.24 by 4.24; below the front
  // wall the dimension line, 4 m long.
  int wide = 0, high = 0;
  for (int y = 0; y < page.height; ++y) wide = std::max(wide, page.longestRowRun(y));
  for (int x = 0; x < page.width; ++x) high = std::max(high, page.longestColumnRun(x));
  ASSERT_GT(wide, page.width / 2) << "the plan fills the page";
  ASSERT_GT(high, 0);
  EXPECT_NEAR(static_cast<double>(wide) / high, 6.24 / 4.24, 0.06);
  std::vector<int> bands;  // the last row of each band of wall rows
  for (int y = 0; y < page.height; ++y) {
    const bool wall = page.longestRowRun(y) > wide * 9 / 10;
    if (wall && (bands.empty() || bands.back() != y - 1)) bands.push_back(y);
    if (wall) bands.back() = y;
  }
  ASSERT_EQ(bands.size(), 2u) << "the back wall and the front wall";
  bool dimension = false;
  for (int y = bands.back() + 1; y < page.height; ++y) {
    const int run = page.longestRowRun(y);
    dimension = dimension || (run > wide * 55 / 100 && run < wide * 80 / 100);
  }
  EXPECT_TRUE(dimension) << "a line of about 4 / 6.24 of the walls below the front wall";
}

// The plot through the drawing area's event handler, the corners given as
// typed points are: the step of the second corner asks for the region,
// plots it and ends the command. Its end, the PDF and the chooser "PDF
// Auswahl", comes with it: no further event is sent, as none may come when
// the user's answer took the events after the corner.
// A command's start focuses the drawing area, and the test moves the
// pointer: on an X server of its own.
class PlanPlotOnOwnDisplay : public PlanPlot {
 protected:
  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(PlanPlotOnOwnDisplay, ThePdfChooserComesWithThePdfAfterTheLastCorner) {
  ASSERT_NO_FATAL_FAILURE(drawGarage());
  const std::string folder = talvo_test::workPath("ablage");
  std::filesystem::create_directories(folder);
  qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PROJECTS], folder);
  Widget area = frame_.area_;
  // The pointer off the main window: a window shown or hidden on the way
  // (the progress window) gives the drawing area no crossing event.
  Display* display = XtDisplay(area);
  const Window root = DefaultRootWindow(display);
  XWindowAttributes screen{}, main{};
  ASSERT_TRUE(XGetWindowAttributes(display, root, &screen));
  ASSERT_TRUE(XGetWindowAttributes(display, XtWindow(qmWidget_TopLevel), &main));
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(display, XtWindow(qmWidget_TopLevel), root, 0, 0, &left, &top, &child);
  ASSERT_TRUE(left + main.width < screen.width - 1 || top + main.height < screen.height - 1)
      << "the main window covers the screen's lower right corner";
  XWarpPointer(display, None, root, 0, 0, 0, 0, screen.width - 1, screen.height - 1);
  XSync(display, False);
  const auto sendTo = [&](int type, const std::array<float, 3>& point) {
    // A typed point: it takes the place of the pointer's position.
    NEXTPOINT = 1;
    NEXTPOINT_x = point[0], NEXTPOINT_y = point[1], NEXTPOINT_z = point[2];
    XEvent event{};
    event.type = type;
    event.xany.display = XtDisplay(area);
    event.xany.window = cadmain_window;
    XSendEvent(XtDisplay(area), cadmain_window, False, 0, &event);
    XFlush(XtDisplay(area));
  };

  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer(printerPath("PDF-Datei.prd").c_str());
  pd_callcommand(area, reinterpret_cast<XtPointer>(static_cast<long>(kPlotCommand)), nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(area, [] { return qmPlt_view != nullptr; }, 20000))
      << "waited for the plot's start";
  talvo_test::settle(area);  // the wake-up's steps
  sendTo(MotionNotify, {-1, -2, 0});
  ASSERT_TRUE(talvo_test::pumpUntil(area, [] { return global_times == 2; }, 20000))
      << "waited for the first corner";
  qm_QueueAnswer(-1);  // "Wollen Sie diesen Ausschnitt ausplotten?"
  qm_QueueAnswer(-1);  // the file chooser
  const std::string pdf = folder + "/garage.pdf";
  qm_QueueTextAnswer(pdf.c_str());
  sendTo(MotionNotify, {7.5f, 5.5f, 0});
  EXPECT_TRUE(talvo_test::pumpUntil(area, [&] { return talvo_test::fileExists(pdf); }, 20000))
      << "waited for the chooser's PDF after the second corner, without another event";
  EXPECT_EQ(talvo_test::readFile(pdf).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(commandDispatchState().running, 0);
}

}  // namespace
