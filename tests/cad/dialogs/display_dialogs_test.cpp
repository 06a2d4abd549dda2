// The dialogs "Flächenparameter", "Textur Parameter", "Bump Parameter",
// "Lichtdefinition" and "Darstellung" in the CAD frame with the shipped
// option files: each field writes its own parameter, colours set their
// pixels, the background choice and the perspective of the current window
// act at once; on Xlib "Kein GLX" stands in place of the OpenGL fields.
#include "drawing_fixture.h"
#include "text_settings.h"
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "command_handlers.h"
#include "dialog_fields.h"
#include "display_list.h"
#include "drawing_management.h"
#include "parameter_dialogs.h"
#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_drawing.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_window_records.h"
#include "qm_windows.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace display_dialogs_test {

namespace fs = std::filesystem;
using dialog_fields::choose;
using dialog_fields::fieldOf;
using dialog_fields::viewOf;
using dialog_fields::viewTitled;

// Collects the labelled input fields of a view in the order of its field array, leaving out empty
// slots, fields without a widget or label, and buttons. The pointers still belong to the view.
std::vector<ViewField*> fieldsOf(ViewRecord* view) {
  std::vector<ViewField*> fields;
  for (short i = 0; i < view->lastFieldIndex; ++i) {
    ViewField* field = view->fields[i];
    if (field != nullptr && field->widget != nullptr && field->labelText[0] != '\0' &&
        field->wtyp != WTYP_BUTTON)
      fields.push_back(field);
  }
  return fields;
}

// Keeps the order of the fields, so comparing the result with a list checks the sequence of a
// dialog as well as its contents.
std::vector<std::string> labelsOf(ViewRecord* view) {
  std::vector<std::string> labels;
  for (ViewField* field : fieldsOf(view)) labels.emplace_back(field->labelText);
  return labels;
}

// Picks `colour` in an option table as a click into its colour grid does:
// the value becomes the button's choice and is assigned.
void chooseColour(ViewField* field, const char* colour) {
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->wtyp, WTYP_OPTIONTABLE);
  // The widget keeps only the pointer, not the characters, so the colour must outlive its use; the
  // callers pass string literals.
  XtVaSetValues(field->widget, XmNuserData, colour, nullptr);
  // The assignment callback is called directly, so no pointer event and no open colour grid are
  // needed.
  _AssignVariableValues_CB(field->widget, field, nullptr);
}

// Sets the opposite state silently first, so the second call is a real change whatever the state
// was before, and its notification runs the field's callback exactly once.
void toggle(ViewField* field, bool on) {
  ASSERT_NE(field, nullptr);
  XmToggleButtonSetState(field->widget, on ? False : True, False);
  XmToggleButtonSetState(field->widget, on ? True : False, True);
}

// Counts the calls of countRedraws; start() sets it back to 0 for each test.
int redraws = 0;
// Has the signature of a field's event handler, so countInstead() can put it into the handler
// slot.
int countRedraws(Widget, ViewRecord*, XtPointer) {
  ++redraws;
  return 1;
}

// Starts the CAD frame, loads a one-line drawing named "plan" and leaves the answer queue empty.
// The dialogs bind their fields to the global drawing parameters, so the tests read the results
// there.
class DisplayDialogs : public ::testing::Test {
 protected:
  void SetUp() override { start(false); }
  // A fatal assertion leaves only this function, but SetUp() does nothing after it, and the
  // framework then skips the test body.
  void start(bool xlib) {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("dispdlg", xlib));
    // The drawing area exists only once the frame has started, so it is fetched here and serves as
    // parent for the dialogs.
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    talvo_test::installOptionFiles();
    // A drawing to redraw and rebuild, with a named layer for the layer menus.
    ASSERT_TRUE(talvo_test::installSubstituteFont(talvosys.directory[SYSDIR_USE]));
    const std::string work = talvo_test::workDir() + "/darstellung";
    fs::create_directories(work);
    talvo_test::FixtureDrawing drawing;
    talvo_test::FixtureLine line;
    line.end[0] = 2;
    drawing.addLine(line);
    drawing.write(work, "plan");
    doloadfile(area_, work.c_str(), "plan", 0);
    ASSERT_STREQ(talvosys.drawingName, "plan");
    qmCAD_LayerSetName(1, "Wand");
    // Drops answers that starting and loading may have left, so that a test begins with an empty
    // queue.
    qm_ClearAnswers();
    redraws = 0;
  }

  // Puts the redraw counter in place of a field's handler.
  static void countInstead(ViewField* field) {
    ASSERT_NE(field, nullptr);
    // Replaces the handler for an assigned value, so a test can count the call without a real
    // redraw. The parameter itself is still written by the assignment.
    field->events.bank[0][EV_VALUE_ASSIGNED] = countRedraws;
  }

  Widget area_ = nullptr;
};

TEST_F(DisplayDialogs, SmallDialogsWriteTheirOwnParameters) {
  struct Case {
    Widget (*open)(Widget);
    const char* title;
    std::uint32_t buttons;
    std::vector<std::string> labels;
  };
  // The nine labels that open both the surface and the light dialog. With their own fields added,
  // the surface dialog has 21 labels and the light dialog 12.
  const std::vector<std::string> linePages = {"Stift", "Linientyp", "Weite", "Linie", "Füllung",
                                              "Opaque", "Folie", "Detail", "Offset"};
  std::vector<std::string> surface = linePages;
  // "Stift", "Linientyp", "Weite" and "Offset" now occur twice in this dialog, so a lookup by
  // label is unambiguous only for the others, such as "Körper".
  for (const char* label : {"Art", "Stift", "Linientyp", "Weite", "Farbe", "Winkel", "Abstand",
                            "Offset", "Größe", "Ausrichtung", "Umfelderkennung", "Körper"})
    surface.emplace_back(label);
  std::vector<std::string> light = linePages;
  for (const char* label : {"Lichtfarbe", "Winkel", "Lichtstärke"}) light.emplace_back(label);
  const Case cases[] = {
      {dialog_surfpara_Create, "Flächenparameter", kButtonInfo, surface},
      {dialog_texturpara_Create, "Textur Parameter", kButtonInfo,
       {"Größe", "Ausrichtung", "Eigenleuchten"}},
      {dialog_bumppara_Create, "Bump Parameter", kButtonInfo, {"Größe", "Tiefe", "Ausrichtung"}},
      {dialog_Light_Create, "Lichtdefinition", kButtonCancel | kButtonInfo, light},
  };
  // Opening a dialog again must return the same shell. The later steps rely on this when they call
  // the create functions once more just to reach the view.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Widget shell = c.open(area_);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(c.open(area_), shell) << "built once";
    ViewRecord* view = viewOf(shell);
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->title, c.title);
    EXPECT_EQ(view->buttonMask, c.buttons);
    EXPECT_EQ(labelsOf(view), c.labels);
  }

  // Each bump field stays bound to its own parameter.
  ViewRecord* bump = viewOf(dialog_bumppara_Create(area_));
  // Different start values for the neighbouring parameters make a write to the wrong one visible.
  // The field "Tiefe" is bound to Bump_Ambient, so Bump_Depth has to stay at 0.3.
  zeichnung.Bump_Scale = 1.0f;
  zeichnung.Bump_IsTiled = 0;
  zeichnung.Bump_Depth = 0.3f;
  choose(fieldOf(bump, "Tiefe"), "0.75");
  EXPECT_FLOAT_EQ(zeichnung.Bump_Ambient, 0.75f);
  EXPECT_FLOAT_EQ(zeichnung.Bump_Scale, 1.0f);
  EXPECT_EQ(zeichnung.Bump_IsTiled, 0);
  EXPECT_FLOAT_EQ(zeichnung.Bump_Depth, 0.3f);
  choose(fieldOf(bump, "Ausrichtung"), "2");
  EXPECT_EQ(zeichnung.Bump_IsTiled, 2);

  ViewRecord* texture = viewOf(dialog_texturpara_Create(area_));
  // "Eigenleuchten" is bound to Texture_Depth, and Texture_Ambient is set to 0 to show that it is
  // not touched.
  zeichnung.Texture_Ambient = 0.0f;
  choose(fieldOf(texture, "Eigenleuchten"), "0.5");
  EXPECT_FLOAT_EQ(zeichnung.Texture_Depth, 0.5f);
  EXPECT_FLOAT_EQ(zeichnung.Texture_Ambient, 0.0f);
  choose(fieldOf(texture, "Größe"), "2");
  EXPECT_FLOAT_EQ(zeichnung.Texture_Scale, 2.0f);

  ViewRecord* surfaceView = viewOf(dialog_surfpara_Create(area_));
  choose(fieldOf(surfaceView, "Körper"), "2");
  EXPECT_EQ(zeichnung.Solid_AutoMode, 2);
  zeichnung.Area_UmfeldAuto = 0;
  toggle(fieldOf(surfaceView, "Umfelderkennung"), true);
  EXPECT_NE(zeichnung.Area_UmfeldAuto, 0);

  // The light colour sets its pixel; angle and intensity their values.
  ViewRecord* lightView = viewOf(dialog_Light_Create(area_));
  // Starts from another colour and a pixel of 0, so both the name and the pixel must come from the
  // choice. The names are compared without regard to case.
  std::snprintf(zeichnung.OPENGL_Lightcolor, sizeof zeichnung.OPENGL_Lightcolor, "%s", "white");
  zeichnung.lightPixel = 0;
  chooseColour(fieldOf(lightView, "Lichtfarbe"), "blue");
  EXPECT_STRCASEEQ(zeichnung.OPENGL_Lightcolor, "blue");
  EXPECT_EQ(zeichnung.lightPixel, fn_getcolor("blue"));
  choose(fieldOf(lightView, "Winkel"), "360");
  EXPECT_EQ(zeichnung.OPENGL_LightAngle, 360);
  choose(fieldOf(lightView, "Lichtstärke"), "75");
  EXPECT_EQ(zeichnung.OPENGL_LightIntensity, 75);
}

// With OpenGL active the dialog has its rendering fields and no "Kein GLX" button. The test then
// follows some fields from the choice to the parameter and its handler.
TEST_F(DisplayDialogs, DisplayDialogOnOpenGL) {
  ASSERT_EQ(qmGL_isGLX(), 1);
  Widget shell = dialog_detailview_Create(area_);
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = viewOf(shell);
  EXPECT_STREQ(view->title, "Darstellung");
  EXPECT_EQ(view->buttonMask, kButtonCancel | kButtonInfo);
  // The asterisk finds the notebook at any depth below the shell. The tabs are looked up without
  // it, so each must be a direct child of the notebook.
  Widget notebook = XtNameToWidget(shell, "*tab_manager");
  ASSERT_NE(notebook, nullptr);
  for (const char* tab : {"Standard", "Ansicht", "Hilfslinien", "Wand", "Text/Maß", "Schraffur",
                          "Misc"})
    EXPECT_NE(XtNameToWidget(notebook, tab), nullptr) << tab;
  EXPECT_EQ(fieldOf(view, "Kein GLX"), nullptr);
  for (const char* label : {"Tageslicht", "Aliasing", "Rendern", "Hintergrund", "Perspektive"})
    EXPECT_NE(fieldOf(view, label), nullptr) << label;
  ViewField* grid = fieldOf(view, "Raster");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->mnemonic, 'R');
  EXPECT_STREQ(grid->accelerator, "Shift Alt <Key>r");
  EXPECT_STREQ(grid->acceleratorText, "Shift-Alt-r");
  // Compares the handlers without running them: the grid needs only a redraw from the loaded data,
  // while the wall edges need the drawing loaded again.
  EXPECT_EQ(fieldOf(view, "Raster")->events.bank[0][EV_VALUE_ASSIGNED], _ParaRefreshDrawing);
  EXPECT_EQ(fieldOf(view, "Wandkanten")->events.bank[0][EV_VALUE_ASSIGNED], _ParaReloadDrawing);
  // The pen colours stand in a second column, starting at the top.
  ViewField* firstPen = fieldOf(view, "0.13mm");
  ASSERT_NE(firstPen, nullptr);
  EXPECT_EQ(firstPen->widget->core.y, grid->widget->core.y);
  EXPECT_GT(firstPen->widget->core.x, grid->widget->core.x);

  // Types follow the parameters' widths.
  zeichnung.OPENGL_ShadingMode = 0;
  // Set to 0 so that a write which misses the shading mode and lands here would show.
  zeichnung.OPENGL_Fog = 0;
  choose(fieldOf(view, "Rendern"), "2");
  EXPECT_EQ(zeichnung.OPENGL_ShadingMode, 2);
  EXPECT_FLOAT_EQ(zeichnung.OPENGL_Fog, 0.0f);
  // The same kind of menu text ends in different types: "0.5" becomes a float for the grid step,
  // "2" an integer for the detail mode.
  choose(fieldOf(view, "Rasterweite"), "0.5");
  EXPECT_FLOAT_EQ(zeichnung.Grid_Steps, 0.5f);
  choose(fieldOf(view, "Maßstab Details"), "2");
  EXPECT_EQ(zeichnung.Use_Detail_ViewMode, 2);

  // "Dialoge dynamisch" changes the parameter without a redraw.
  ViewField* dynamic = fieldOf(view, "Dialoge dynamisch");
  ASSERT_NE(dynamic, nullptr);
  EXPECT_EQ(dynamic->events.bank[0][EV_VALUE_ASSIGNED], nullptr);
  zeichnung.Dynamic_Dialogs = 0;
  toggle(dynamic, true);
  EXPECT_NE(zeichnung.Dynamic_Dialogs, 0);
  ViewField* text = fieldOf(view, "Text");
  zeichnung.textParameters->Flag_UseText = 0;
  // Must come before the toggle, or the real handler would run and the counter would stay at 0.
  countInstead(text);
  toggle(text, true);
  EXPECT_NE(zeichnung.textParameters->Flag_UseText, 0);
  // One toggle means one call, because the helper's first state change is silent.
  EXPECT_EQ(redraws, 1);

  // One pen colour renews the pixels of all eight pens from their names.
  for (PenColorSlot& pen : zeichnung.PEN_COLOR) {
    std::snprintf(pen.name, sizeof pen.name, "%s", "green");
    pen.pixel = 0;
  }
  std::snprintf(zeichnung.PEN_COLOR[0].name, sizeof zeichnung.PEN_COLOR[0].name, "%s", "black");
  chooseColour(fieldOf(view, "0.25mm"), "red");
  EXPECT_STRCASEEQ(zeichnung.PEN_COLOR[3].name, "red");
  EXPECT_EQ(zeichnung.PEN_COLOR[3].pixel, fn_getcolor("red"));
  EXPECT_EQ(zeichnung.PEN_COLOR[0].pixel, fn_getcolor("black"));
  for (int pen : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(zeichnung.PEN_COLOR[pen].pixel, fn_getcolor("green"));
}

// Choices of the background menu act at once: 2 opens the chooser, 0 clears the sky texture, 1
// turns on the two-coloured screen.
TEST_F(DisplayDialogs, BackgroundAndPerspective) {
  Widget shell = dialog_detailview_Create(area_);
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = viewOf(shell);
  const std::string sky = talvo_test::workDir() + "/himmel";
  fs::create_directories(sky);
  // A directory, a name and an id are set beforehand, so the choice of 0 has something to clear.
  std::snprintf(zeichnung.skyTextureDir, sizeof zeichnung.skyTextureDir, "%s", sky.c_str());
  std::snprintf(zeichnung.skyTextureName, sizeof zeichnung.skyTextureName, "%s", "wolken");
  global_skyid = 5;

  ViewField* background = fieldOf(view, "Hintergrund");
  choose(background, "2");
  ViewRecord* chooser = viewTitled("Hintergrund Auswahl");
  // The chooser may be there already or appear only after events have been handled, so the events
  // are pumped only if it is not found at once.
  EXPECT_TRUE(chooser != nullptr ||
              talvo_test::pumpUntil(area_, [] { return viewTitled("Hintergrund Auswahl") != nullptr; },
                                    5000));
  EXPECT_STREQ(zeichnung.skyTextureName, "wolken") << "2 only opens the chooser";
  // Set to 1 so that the choice of 0 has to change it.
  zeichnung.DISPLAY_2COLORED_SCREEN = 1;
  choose(background, "0");
  EXPECT_STREQ(zeichnung.skyTextureDir, "");
  EXPECT_STREQ(zeichnung.skyTextureName, "");
  EXPECT_EQ(global_skyid, 0u);
  EXPECT_EQ(zeichnung.DISPLAY_2COLORED_SCREEN, 0);
  choose(background, "1");
  EXPECT_EQ(zeichnung.DISPLAY_2COLORED_SCREEN, 1);

  // Bound to the window current at the raise: window 2 here.
  ASSERT_GE(zeichnung.windowCount, 1);
  const short current = zeichnung.currentWindow;
  // Perspective is on with a factor of 10 before the dialog is raised, so switching it off later
  // is a visible change.
  fenster[current].perspective = 1;
  fenster[current].perspectiveFactor = 10.0f;
  // Raising the dialog again binds the perspective field to the window that is current now. The
  // view stays valid, since the shell is built only once, but the field is looked up after this
  // call.
  dialog_detailview_Create(area_);
  ViewField* perspective = fieldOf(view, "Perspektive");
  ASSERT_NE(perspective, nullptr);
  EXPECT_EQ(perspective->variable, &fenster[current].perspectiveFactor);
  // A factor of 0 also clears the window's perspective flag, and 25 sets it again. The field thus
  // drives two values, and its handler must keep them in step.
  choose(perspective, "0");
  EXPECT_FLOAT_EQ(fenster[current].perspectiveFactor, 0.0f);
  EXPECT_EQ(fenster[current].perspective, 0);
  EXPECT_GT(fenster[current].scale, 0.0f) << "refitted";
  choose(perspective, "25");
  EXPECT_EQ(fenster[current].perspective, 1);
  EXPECT_EQ(zeichnung.currentWindow, current);
}

class DisplayDialogsOnXlib : public DisplayDialogs {
 protected:
  // Does not call the base version, which would start the frame with OpenGL first.
  void SetUp() override { start(true); }
};

TEST_F(DisplayDialogsOnXlib, KeinGlxStandsInPlaceOfTheOpenGLFields) {
  ASSERT_EQ(qmGL_isGLX(), 0);
  Widget shell = dialog_detailview_Create(area_);
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = viewOf(shell);
  for (const char* label : {"Tageslicht", "Lampen", "Aliasing", "Prozedurale Textur", "Rendern",
                            "Atmosphäre", "Hintergrund"})
    EXPECT_EQ(fieldOf(view, label), nullptr) << label;
  EXPECT_NE(fieldOf(view, "Perspektive"), nullptr);
  ViewField* button = fieldOf(view, "Kein GLX");
  ASSERT_NE(button, nullptr);
  // The call counter runs on through the process, so the test compares with its value before the
  // press.
  const int calls = qmVw_LastInformationWindowCall().calls;
  // Runs the button's callbacks directly, without call data.
  XtCallCallbacks(button->widget, XmNactivateCallback, nullptr);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, calls + 1);
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "System");
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading, "GLX ist nicht aktiv.");
}

}  // namespace display_dialogs_test
