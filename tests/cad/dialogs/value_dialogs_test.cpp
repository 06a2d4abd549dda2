// The value dialogs of the running commands in the CAD frame with the
// shipped option files: typed numbers are evaluated and angles kept in
// radians, the shared manipulation pages edit one parameter for all their
// dialogs, "Verwackeln" scribbles at once, and "Flächenberechnung" starts
// the area take-off only with all four names.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "dialog_fields.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_fixture.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "drawing_test.h"
#include "layer_records.h"
#include "parameter_dialogs.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_windows.h"
#include "value_dialogs.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace value_dialogs_test {

namespace fs = std::filesystem;

using dialog_fields::choose;
using dialog_fields::shownLabel;
using dialog_fields::viewOf;

// Returns the match after skipping the first skip ones, so skip 1 gives the second field with that
// label. Slots 0 to lastFieldIndex - 1 are searched, and slots without a field or a widget are
// passed over. A null view gives nullptr, so a missing dialog shows up as a missing field.
ViewField* fieldOf(ViewRecord* view, const char* label, int skip = 0) {
  for (short i = 0; view != nullptr && i < view->lastFieldIndex; ++i) {
    ViewField* field = view->fields[i];
    // skip-- must stay last in this condition: the && chain stops early at fields that do not
    // match, so they do not use up the skip count.
    if (field != nullptr && field->widget != nullptr && std::strcmp(field->labelText, label) == 0 &&
        skip-- == 0)
      return field;
  }
  return nullptr;
}

// Gives the labels in field order, so the comparisons check the order of the pages too. Buttons
// are left out. The view must not be null here, unlike in fieldOf.
std::vector<std::string> labelsOf(ViewRecord* view) {
  std::vector<std::string> labels;
  for (short i = 0; i < view->lastFieldIndex; ++i) {
    ViewField* field = view->fields[i];
    if (field != nullptr && field->widget != nullptr && field->wtyp != WTYP_BUTTON)
      labels.emplace_back(field->labelText);
  }
  return labels;
}

// Sets the text and then calls the assign callback by hand with the field as its client data, so
// no keyboard events or focus are needed. A null field ends only this helper: the failure is
// recorded, but the calling test goes on with its next line.
void typeInto(ViewField* field, const char* text) {
  ASSERT_NE(field, nullptr);
  XmTextFieldSetString(field->widget, const_cast<char*>(text));
  _AssignVariableValues_CB(field->widget, field, nullptr);
}

class ValueDialogs : public ::testing::Test {
 protected:
  // The order counts: the frame must be started before its drawing area is read, and area_ is the
  // parent that the tests pass to the create functions.
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("valuedlg"));
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    talvo_test::installOptionFiles();
    // A named layer: the layer menus have entries.
    std::snprintf(layertable[1]->name, sizeof layertable[1]->name, "%s", "Wand");
    // Each test queues its own answers. An answer left over from before would be taken first and
    // shift the ones that follow.
    qm_ClearAnswers();
  }
  // Some tests leave a command mode such as 309 or 40 in this global. It is set back so that the
  // next test does not begin inside a command.
  void TearDown() override {
    global_KommandoModus = 0;
  }

  Widget area_ = nullptr;
};

TEST_F(ValueDialogs, TypedValuesAreEvaluatedAndAnglesKeptInRadians) {
  // One row opens a dialog, types into the field with this label and reads the result through
  // stored. That pointer aims into the global drawing parameters, so it shows the value after the
  // typing.
  struct Case {
    Widget (*create)(Widget);
    const char* title;
    const char* label;
    const char* typed;
    const float* stored;
    float expected;
  };
  // Angles are typed in degrees and expected in radians: 30 * pi / 180 = 0.523599. Other values
  // are the plain result of the expression, such as 2.8/16 = 0.175. The percent factors are kept
  // as percent, so 50*2 is stored as 100 and not as 1.
  const Case cases[] = {
      {dialog_Angles4Roof_Create, "Dachneigung", "Neigung an Kante A", "30",
       &zeichnung.roofAngleA, 0.523599f},
      {dialog_Angles4Roof_Create, "Dachneigung", "Neigung an Kante B", "45",
       &zeichnung.roofAngleB, 0.785398f},
      {dialog_StepWidth_Create, "Schrittweite", "Schrittweite", "2*1.5", &zeichnung.stepWidth,
       3.0f},
      {dialog_2Radius_Create, "Radien", "Der Radius um den zweiten Punkt", "0.75",
       &zeichnung.radius[1], 0.75f},
      {dialog_2Angles_Create, "Ebenenwinkel", "Der Winkel zur XY-Ebene", "90",
       &zeichnung.helpLineElevation, 1.570796f},
      {dialog_Angle2Line_Create, "Winkel", "Winkel zu Linie", "15", &zeichnung.lineAngle,
       0.261799f},
      {dialog_AbstandUndKopien_Create, "Abstand und Kopien", "Abstand", "1.25+1",
       &zeichnung.manipDistance, 2.25f},
      {dialog_DachThickness_Create, "Dicke", "Dicke", "0.2", &zeichnung.roofThickness, 0.2f},
      {dialog_Abschnitt_Create, "Abschnitte", "Abschnittslänge", "3/4", &zeichnung.sectionLength,
       0.75f},
      {dialog_Angle2Plane_Create, "Winkel", "Ebenenwinkel", "60", &zeichnung.planeAngle,
       1.047198f},
      {dialog_ManipScaleProzent_Create, "Skalieren", "X Faktor", "150", &zeichnung.manipScale[0],
       150.0f},
      {dialog_ManipScaleProzent_Create, "Skalieren", "Z Faktor", "50*2", &zeichnung.manipScale[2],
       100.0f},
      {dialog_ManipScale_Create, "Skalieren", "Bezugslänge", "2.5", &zeichnung.manipScaleLength,
       2.5f},
      {dialog_ManipZDiff_Create, "Höhe", "Versatzhöhe", "2.8/16", &zeichnung.manipRise, 0.175f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Widget shell = c.create(area_);
    ASSERT_NE(shell, nullptr);
    // A second call must hand back the same shell. The later tests rely on this when they call a
    // create function again just to reach its view.
    EXPECT_EQ(c.create(area_), shell) << "built once";
    ViewRecord* view = viewOf(shell);
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->title, c.title);
    typeInto(fieldOf(view, c.label), c.typed);
    // The expected numbers are rounded to six decimals, so the comparison allows 1e-5.
    EXPECT_NEAR(*c.stored, c.expected, 1e-5f);
  }
  // Compares the whole list, so an extra, missing or swapped field fails as well as a wrong label.
  EXPECT_EQ(labelsOf(viewOf(dialog_2Radius_Create(area_))),
            (std::vector<std::string>{"Der Radius um den ersten Punkt",
                                      "Der Radius um den zweiten Punkt"}));
}

TEST_F(ValueDialogs, ManipulationPagesShareTheirParameters) {
  // The axis chosen in "Symmetrie" shows in "Drehen".
  ViewRecord* mirror = viewOf(dialog_ManipCopySym_Create(area_));
  ViewRecord* turn = viewOf(dialog_ManipTurn_Create(area_));
  ASSERT_TRUE(mirror != nullptr && turn != nullptr);
  EXPECT_STREQ(mirror->title, "Symmetrie");
  EXPECT_EQ(mirror->buttonMask, kButtonInfo);
  EXPECT_EQ(labelsOf(mirror), (std::vector<std::string>{"Achse", "Abfrage"}));
  EXPECT_EQ(labelsOf(turn), (std::vector<std::string>{"Winkel", "Achse", "Abfrage"}));
  // The choice writes the value 2 to the shared parameter at once. The menu in the other dialog is
  // checked only after the sync below.
  choose(fieldOf(mirror, "Achse"), "2");
  EXPECT_EQ(zeichnung.manipAxis, 2);
  choose(fieldOf(turn, "Winkel"), "90");
  // 90 degrees is pi / 2, written here with four decimals, hence the wider tolerance of 1e-4.
  EXPECT_NEAR(zeichnung.manipAngle, 1.5708f, 1e-4f);
  // Brings the widgets up to date with the variables. The assertion after it depends on this call,
  // since the axis was chosen in the other dialog.
  qmVw_SyncAllCBValues(area_);
  EXPECT_EQ(shownLabel(fieldOf(turn, "Achse")), "Z-Achse");

  // "Abfrage" set in "Kopieren" shows in "Platzieren".
  ViewRecord* copy = viewOf(dialog_ManipCopyMove_Create(area_));
  ViewRecord* place = viewOf(dialog_ManipPlace_Create(area_));
  ASSERT_TRUE(copy != nullptr && place != nullptr);
  EXPECT_EQ(labelsOf(copy), (std::vector<std::string>{"Kopien", "Versatz", "Versatzhöhe",
                                                      "Abfrage"}));
  EXPECT_EQ(labelsOf(place), (std::vector<std::string>{"Modus", "Abfrage"}));
  // Starts from a known off state, in the variable and after the sync in the toggles too, so that
  // switching on is a real change from 0 to 1.
  zeichnung.Use_QueryManip = 0;
  qmVw_SyncAllCBValues(area_);
  ViewField* query = fieldOf(copy, "Abfrage");
  ASSERT_NE(query, nullptr);
  // The second True asks Motif to run the value-changed callback. With False the button would look
  // set, but the callback that stores the 1 would not run.
  XmToggleButtonSetState(query->widget, True, True);
  EXPECT_EQ(zeichnung.Use_QueryManip, 1);
  qmVw_SyncAllCBValues(area_);
  EXPECT_TRUE(XmToggleButtonGetState(fieldOf(place, "Abfrage")->widget));

  // One count of copies (32 bits) for "Kopien" and "Anzahl".
  choose(fieldOf(copy, "Kopien"), "10");
  EXPECT_EQ(zeichnung.manipCopies, 10);
  // The field has another label and sits in another dialog, yet it must overwrite the 10 chosen
  // above with 3.
  ViewRecord* distance = viewOf(dialog_AbstandUndKopien_Create(area_));
  choose(fieldOf(distance, "Anzahl"), "3");
  EXPECT_EQ(zeichnung.manipCopies, 3);
  choose(fieldOf(copy, "Versatz"), "2");
  EXPECT_EQ(zeichnung.manipRiseMode, 2);
  choose(fieldOf(place, "Modus"), "5");
  EXPECT_EQ(zeichnung.manipScaleMode, 5);

  ViewRecord* copyTurn = viewOf(dialog_ManipCopyTurn_Create(area_));
  // The copying form of turning joins the fields of both simple dialogs: angle and axis from
  // turning, then copies, offset and rise from copying. The query they share appears once, at the
  // end.
  EXPECT_EQ(labelsOf(copyTurn), (std::vector<std::string>{"Winkel", "Achse", "Kopien", "Versatz",
                                                          "Versatzhöhe", "Abfrage"}));
  ViewRecord* copyPlace = viewOf(dialog_ManipCopyPlace_Create(area_));
  EXPECT_EQ(labelsOf(copyPlace), (std::vector<std::string>{"Modus", "Kopien", "Versatz",
                                                           "Versatzhöhe", "Abfrage"}));
  // For these dialogs the loop checks only that they can be built.
  for (Widget (*create)(Widget) :
       {dialog_manippara_Create, dialog_ManipKopien_Create, dialog_XYZ_Create, dialog_Axis_Create,
        dialog_Teilungen_Create, dialog_Angle2Line2Point_Create})
    EXPECT_NE(create(area_), nullptr);
  choose(fieldOf(viewOf(dialog_Teilungen_Create(area_)), "Abschnitte"), "4");
  EXPECT_EQ(zeichnung.divisions, 4);
}

TEST_F(ValueDialogs, ScribbleStrengthScribblesAtOnce) {
  talvo_test::FixtureDrawing drawing;
  // Keeps the number of the index record. It is needed later to find the data of this line in the
  // saved files.
  const long line = drawing.addLine(talvo_test::lineOf({0, 0, 0}, {4, 0, 0}));
  const std::string dir = talvo_test::workDir() + "/scribble";
  fs::create_directories(dir);
  // The plan must be open and displayed before a strength is chosen, because the choice itself
  // changes the line.
  talvo_test::openPlanInWindowOne(area_, dir, drawing);
  qmCAD_DisplayDrawing(area_, 1);

  Widget shell = dialog_scribble2d_Create(area_);
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = viewOf(shell);
  EXPECT_STREQ(view->title, "Verwackeln");
  EXPECT_EQ(view->buttonMask, kButtonCancel | kButtonInfo);
  // A positive amplitude, half of it on each coordinate, width 1. Strength
  // 50 makes the amplitude sqrt(4 m) * (50 * 0.0001 + 0.0125) = 0.035.
  for (double r : {0.9, 0.5, 0.5, 0.5, 0.5, 0.3}) qm_QueueRandom(r);
  // No button is pressed after this: the choice alone must both store the strength and move the
  // line. The random numbers are therefore queued before it.
  choose(fieldOf(view, "Stärke"), "50");
  EXPECT_EQ(zeichnung.Scribble_Factor, 50);

  // Writes out what is still buffered. The test reads the plan files directly from disk and could
  // otherwise see the line as it was before the move.
  vdisk_fflushall();
  const talvo_test::Bytes index = talvo_test::readBytes(dir + "/plan.iii");
  // Goes from the index record to the line: the record in the .iii file holds the offset at which
  // the line's data begins in the .ddd file.
  const talvo_test::FixtureLine moved = talvo_test::parseLine(
      talvo_test::readBytes(dir + "/plan.ddd"),
      static_cast<std::size_t>(talvo_test::parseIndexRecord(index, line).dataOffset));
  // A second run would have moved it again by numbers of the generator.
  EXPECT_FLOAT_EQ(moved.start[0], 0.0175f);
  EXPECT_FLOAT_EQ(moved.start[1], 0.0175f);
  // Half the amplitude is 0.035 / 2 = 0.0175, added to the old coordinate: 4 + 0.0175 = 4.0175.
  EXPECT_FLOAT_EQ(moved.end[0], 4.0175f);
  EXPECT_FLOAT_EQ(moved.end[1], 0.0175f);
  EXPECT_EQ(moved.width, 1);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  closescreenfile();
  closecadfile();
}

// Counts the calls of the handler put in its place, then runs it.
int handled = 0;
// Holds one replaced handler, so counting works for one field at a time: the field given to
// count() last.
ViewRoutine countedHandler = nullptr;
// Passes on the result of the real handler, so the field behaves as it did without counting. A
// field that had no handler gets 1.
int countingHandler(Widget widget, ViewRecord* view, XtPointer data) {
  ++handled;
  return countedHandler != nullptr ? countedHandler(widget, view, data) : 1;
}
// Saves the handler before replacing it and starts the count at zero. Do not call it twice for the
// same field: the second call would save countingHandler itself, which would then call itself
// without end. The old handler is not put back.
void count(ViewField* field) {
  ASSERT_NE(field, nullptr);
  countedHandler = field->events.bank[0][EV_VALUE_ASSIGNED];
  field->events.bank[0][EV_VALUE_ASSIGNED] = countingHandler;
  handled = 0;
}

TEST_F(ValueDialogs, DimensionPlacementBitsFreeSizesAndRedraws) {
  ViewRecord* view = viewOf(dialog_masspara_Create(area_));
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view->title, "Bemaßungsparameter");
  // The three menus share one variable and each sets its own bits. Starting from 0, the choices
  // add up: 8, then 8 + 1 = 9, then 9 + 16 = 25. A menu that overwrote the whole value would lose
  // the earlier bits.
  zeichnung.dimensionPlacement = 0;
  choose(fieldOf(view, "Vertikal"), "8");
  EXPECT_EQ(zeichnung.dimensionPlacement, 8);
  choose(fieldOf(view, "Horizontal"), "1");
  EXPECT_EQ(zeichnung.dimensionPlacement, 9);
  choose(fieldOf(view, "Ausrichtung"), "16");
  EXPECT_EQ(zeichnung.dimensionPlacement, 25);

  ViewField* size = fieldOf(view, "Größe");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->events.bank[0][EV_VALUE_ASSIGNED], nullptr) << "a size change does not redraw";
  // Both answers must be queued before the choice, which uses them while it runs. The typed 3.5 is
  // stored as a thousandth of that, 0.0035.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("3.5");
  choose(size, "");
  EXPECT_NEAR(zeichnung.Dimension_Size, 0.0035f, 1e-7f) << "typed through \"Freie Eingabe\"";
  EXPECT_EQ(fieldOf(view, "Folie")->events.bank[0][EV_VALUE_ASSIGNED], _ParaRefreshDrawing);
  ViewRecord* angle = viewOf(dialog_massangle_Create(area_));
  ASSERT_NE(angle, nullptr);
  // The same size parameter does redraw when changed from this dialog, so the handler belongs to
  // the dialog's field and not to the parameter.
  EXPECT_EQ(fieldOf(angle, "Größe")->events.bank[0][EV_VALUE_ASSIGNED], _ParaRefreshDrawing);
  // Comes after the check above, because counting replaces the handler which that check looks at.
  count(fieldOf(angle, "Größe"));
  choose(fieldOf(angle, "Größe"), "0.005");
  EXPECT_EQ(handled, 1);
  EXPECT_FLOAT_EQ(zeichnung.Dimension_Size, 0.005f);

  // The dimension texts stand below the notebook: shown with its first page.
  ViewField* above = fieldOf(view, "Oben");
  ASSERT_NE(above, nullptr);
  const auto bothShown = [](ViewField* a, ViewField* b) {
    return talvo_test::isViewable(a->widget) && talvo_test::isViewable(b->widget);
  };
  // Widgets become viewable only once the X server has handled the mapping, so the test keeps
  // processing events until both are shown or the time runs out.
  EXPECT_TRUE(talvo_test::pumpUntil(area_, [&] { return bothShown(above, size); }, 5000));
  EXPECT_TRUE(talvo_test::isViewable(fieldOf(view, "Unten")->widget));
  Position aboveY = 0, sizeY = 0, x = 0;
  // Turns each widget's origin into root window coordinates, so that widgets with different
  // parents can be compared. In X, y grows downwards, so the larger value is the lower widget. The
  // x result is not used.
  XtTranslateCoords(above->widget, 0, 0, &x, &aboveY);
  XtTranslateCoords(size->widget, 0, 0, &x, &sizeY);
  EXPECT_GT(aboveY, sizeY) << "below the notebook";

  // "Oben" keeps 1,279 characters and its end.
  const std::string longText(1500, 'o');
  // Cleared first, so that a character found here after the typing can only have been written by
  // it.
  std::memset(zeichnung.dimensionTextBelow, 0, sizeof zeichnung.dimensionTextBelow);
  typeInto(fieldOf(view, "Oben"), longText.c_str());
  // The typed 1500 characters are cut to the array size less one, which leaves room for the
  // closing zero.
  EXPECT_EQ(std::strlen(zeichnung.dimensionTextAbove), sizeof zeichnung.dimensionTextAbove - 1);
  EXPECT_EQ(zeichnung.dimensionTextBelow[0], '\0') << "nothing written past the text";

  struct Range {
    Widget (*create)(Widget);
    const std::int16_t* stored;
    const char* value;
  };
  // Each of the three dialogs has the same title and field label but must write to its own
  // variable, so the row names the variable to look at.
  for (const Range r : {Range{dialog_dimstype_Create, &zeichnung.dimensionChangeMode, "13"},
                        Range{dialog_texttype_Create, &zeichnung.textChangeMode, "17"},
                        Range{dialog_paratype_Create, &zeichnung.parameterChangeMode, "11"}}) {
    ViewRecord* range = viewOf(r.create(area_));
    ASSERT_NE(range, nullptr);
    EXPECT_STREQ(range->title, "Auswahl");
    choose(fieldOf(range, "Bereich"), r.value);
    EXPECT_EQ(*r.stored, std::stoi(r.value));
  }
  ViewRecord* which = viewOf(dialog_massWhich_Create(area_));
  choose(fieldOf(which, "Maßtext"), "2");
  EXPECT_EQ(zeichnung.DimsWhich, 2);
}

TEST_F(ValueDialogs, PointerSnappingExcludesAndTextValuesLand) {
  ViewRecord* pointer = viewOf(dialog_setcurssize_Create(area_));
  ASSERT_NE(pointer, nullptr);
  EXPECT_STREQ(pointer->title, "Zeiger");
  EXPECT_EQ(pointer->buttonMask, kButtonCancel | kButtonInfo);
  ViewField* preview = fieldOf(pointer, "Vorschau Zeiger");
  ASSERT_NE(preview, nullptr);
  // The first menu entry must carry both its mnemonic and its key shortcut as resources on the
  // entry widget.
  const std::vector<Widget> entries = talvo_test::optionEntries(preview->widget);
  ASSERT_FALSE(entries.empty());
  KeySym mnemonic = 0;
  String accelerator = nullptr;
  XtVaGetValues(entries.front(), XmNmnemonic, &mnemonic, XmNaccelerator, &accelerator, nullptr);
  EXPECT_EQ(mnemonic, static_cast<KeySym>('R'));
  EXPECT_STREQ(accelerator, "Shift Ctrl<Key>r");
  // A value other than zero, so that the 0 expected after choosing divisions proves that the
  // choice cleared it.
  zeichnung.CURSOR_CATCH_SEGMENT_LENGTH = 0.5f;
  // The counting handler still runs the real one, so the clearing of the length is tested together
  // with the count.
  count(fieldOf(pointer, "Teilung"));
  choose(fieldOf(pointer, "Teilung"), "4");
  EXPECT_EQ(zeichnung.CURSOR_CATCH_PARTS, 4);
  // Divisions and length exclude each other: choosing 4 divisions sets the length to 0, and
  // choosing the length 0.25 below sets the divisions to 0.
  EXPECT_EQ(zeichnung.CURSOR_CATCH_SEGMENT_LENGTH, 0.0f);
  EXPECT_EQ(handled, 1);
  choose(fieldOf(pointer, "Strecke"), "0.25");
  EXPECT_FLOAT_EQ(zeichnung.CURSOR_CATCH_SEGMENT_LENGTH, 0.25f);
  EXPECT_EQ(zeichnung.CURSOR_CATCH_PARTS, 0);
  choose(fieldOf(pointer, "Teilung"), "0");
  EXPECT_FLOAT_EQ(zeichnung.CURSOR_CATCH_SEGMENT_LENGTH, 0.25f) << "divisions 0 leave the length";
  choose(fieldOf(pointer, "Winkel"), "15");
  EXPECT_NEAR(zeichnung.Ortho_Angle, 0.2618f, 1e-4f);

  Widget radiusShell = dialog_Radius_Create(area_);
  ViewRecord* radius = viewOf(radiusShell);
  ASSERT_NE(radius, nullptr);
  // This title is also that of the step width dialog. The two differ in their field, which is why
  // the radius is typed and checked next.
  EXPECT_STREQ(radius->title, "Schrittweite");
  typeInto(fieldOf(radius, "Radius"), "0.5");
  EXPECT_FLOAT_EQ(zeichnung.filletRadius, 0.5f);

  ViewRecord* circle = viewOf(dialog_kreispara_Create(area_));
  ASSERT_NE(circle, nullptr);
  EXPECT_NE(fieldOf(circle, "Stift"), nullptr) << "the line pages first";
  choose(fieldOf(circle, "Kreisauflösung"), "72");
  EXPECT_EQ(zeichnung.Circle_Steps, 72);

  TextParameters& text = *zeichnung.textParameters;
  ViewRecord* alignment = viewOf(dialog_TextAlignment_Create(area_));
  ASSERT_NE(alignment, nullptr);
  EXPECT_STREQ(alignment->title, "Text Anlehnung");
  // The radio box is looked up by its type instead of its label. If there were several, the last
  // one would be used.
  ViewField* direction = nullptr;
  for (short i = 0; i < alignment->lastFieldIndex; ++i)
    if (alignment->fields[i] != nullptr && alignment->fields[i]->wtyp == WTYP_RADIOBOX)
      direction = alignment->fields[i];
  ASSERT_NE(direction, nullptr);
  // The second button is set first, so that going back to the first one is a change as well and
  // runs its callback.
  XmToggleButtonSetState(direction->itemWidgets[1], True, True);
  EXPECT_EQ(text.alignmentDirection, 437);
  XmToggleButtonSetState(direction->itemWidgets[0], True, True);
  EXPECT_EQ(text.alignmentDirection, 436);

  ViewRecord* texts = viewOf(dialog_textpara_Create(area_));
  ASSERT_NE(texts, nullptr);
  // The text area stands below the notebook: shown with its first page.
  ViewField* area = fieldOf(texts, "");
  ASSERT_NE(area, nullptr);
  // The field must point at the text buffer of the drawing parameters itself and not at a copy.
  EXPECT_EQ(area->variable, static_cast<void*>(zeichnung.textParameters->newText));
  ViewField* font = fieldOf(texts, "Größe");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(talvo_test::pumpUntil(
      area_,
      [&] { return talvo_test::isViewable(area->widget) && talvo_test::isViewable(font->widget); },
      5000));
  // As with the dimension texts, two menus set bits in one variable: 32 + 4 = 36.
  text.placement = 0;
  choose(fieldOf(texts, "Ausrichtung"), "32");
  choose(fieldOf(texts, "Vertikal"), "4");
  EXPECT_EQ(text.placement, 36);
  // The same free entry as for the dimension size: 5 is stored as 0.005.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("5");
  choose(fieldOf(texts, "Größe"), "");
  EXPECT_NEAR(text.Text_Size, 0.005f, 1e-7f);
  ViewField* body = fieldOf(texts, "");
  ASSERT_NE(body, nullptr);
  EXPECT_GT(body->lines, 1) << "a multi-line field";
  EXPECT_NE(body->flags & kFlagAutoClear, 0);
}

TEST_F(ValueDialogs, WallValuesAreSharedAndOpeningsMarkedOutdated) {
  ViewRecord* join = viewOf(dialog_mauerconnectpara_Create(area_));
  ViewRecord* wall = viewOf(dialog_mauerpara_Create(area_));
  ASSERT_TRUE(join != nullptr && wall != nullptr);
  EXPECT_STREQ(wall->title, "Wand");
  EXPECT_NE(fieldOf(wall, "Art"), nullptr) << "the hatch page";
  choose(fieldOf(join, "Reststücklänge"), "0.25");
  EXPECT_FLOAT_EQ(zeichnung.Wall_RestLimit, 0.25f);
  qmVw_SyncAllCBValues(area_);
  // The value was chosen in the joining dialog under another label. The wall dialog must find the
  // entry for 0.25 and show it as 25 cm.
  EXPECT_EQ(shownLabel(fieldOf(wall, "Restlänge")), "25 cm");
  // Three fields of this dialog are labelled "Wand". The skip count tells them apart: 0 is the
  // width, 1 the height and 2 the alignment, so a change in the order of the pages breaks these
  // lines.
  choose(fieldOf(wall, "Wand"), "0.24");
  EXPECT_FLOAT_EQ(zeichnung.Wall_Width, 0.24f);
  choose(fieldOf(wall, "Wand", 1), "2.75");
  EXPECT_FLOAT_EQ(zeichnung.Wall_Height, 2.75f);
  choose(fieldOf(wall, "Luftschicht"), "0.04");
  EXPECT_FLOAT_EQ(zeichnung.Wall_Between, 0.04f);
  choose(fieldOf(wall, "Wand", 2), "AU");
  // Compares exactly two characters, so the test does not need a closing zero in the array.
  EXPECT_EQ(std::string(zeichnung.Wall_Alignment, 2), "AU");

  for (int pageFlag : {1, 0}) {
    ViewRecord* opening = viewOf(dialog_maueropeningpara_Create(area_, pageFlag));
    ASSERT_NE(opening, nullptr);
    EXPECT_STREQ(opening->title, "Öffnungsparameter");
    // Reset in each pass. Otherwise the -1 from the first pass would let the second one succeed
    // without any effect of its own.
    talvosys.openingReload = 0;
    choose(fieldOf(opening, "Breite"), "1.01");
    EXPECT_EQ(talvosys.openingReload, -1);
    EXPECT_FLOAT_EQ(zeichnung.Wall_WindowWidth, 1.01f);
  }
}

// The grouped ones of index records 1..count.
std::string grouped(long count) {
  std::string marks;
  for (long n = 1; n <= count; ++n) {
    // The reading function takes the address of the number, so it gets a copy and the loop counter
    // stays untouched.
    long record = n;
    // Fills the global cadindex, whose flags the next line tests. Records are numbered from 1, so
    // the first mark stands for record 1.
    functionreadindex_short(&record);
    marks += (cadindex.flags & INDEX_SELECTED) != 0 ? 'x' : '-';
  }
  return marks;
}

TEST_F(ValueDialogs, SelectionHandsEveryChangeToItsFunction) {
  // Pen 3 on layer 1 (10 m), pen 1 on layer 2 (0.2 m), pen 3 on layer 1 (0.25 m).
  talvo_test::FixtureDrawing drawing;
  const struct {
    std::uint8_t pen, layer;
    float length;
  } lines[] = {{3, 1, 10.0f}, {1, 2, 0.2f}, {3, 1, 0.25f}};
  float y = 0;
  for (const auto& l : lines) {
    talvo_test::FixtureLine line;
    line.pen = l.pen;
    // y is raised before it is assigned, so the lines lie level at heights 1, 2 and 3 and their
    // length is just the x of the end point.
    line.start[1] = line.end[1] = y += 1.0f;
    line.end[0] = l.length;
    talvo_test::FixtureIndexRecord record;
    record.layer = l.layer;
    drawing.add(talvo_test::lineImage(line), record);
  }
  // Layer 2 needs a name to have an entry in the layer menu. SetUp named layer 1 only.
  std::snprintf(layertable[2]->name, sizeof layertable[2]->name, "%s", "Decke");
  const std::string dir = talvo_test::workDir() + "/selection";
  fs::create_directories(dir);
  talvo_test::openPlanInWindowOne(area_, dir, drawing);
  qmCAD_DisplayDrawing(area_, 1);
  zeichnung.groupAddMode = 1;
  // None of the three lines has pen 2, and the later check for pen 3 cannot pass on this starting
  // value.
  zeichnung.Line_Pen = 2;

  Widget shell = dialog_selection_Create(area_);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(grouped(3), "---") << "the first opening selects nothing";
  ViewRecord* view = viewOf(shell);
  EXPECT_STREQ(view->title, "Auswahl");
  EXPECT_EQ(view->buttonMask, kButtonApply | kButtonCancel | kButtonInfo);

  choose(fieldOf(view, "Stift"), "3");
  EXPECT_EQ(grouped(3), "x-x");
  EXPECT_EQ(zeichnung.Line_Pen, 3) << "the pen is the current pen";
  // Empties the group, so that the marks after the next choice come from that choice alone.
  selectreset();
  choose(fieldOf(view, "Folie"), "2");
  EXPECT_EQ(grouped(3), "-x-");
  EXPECT_EQ(zeichnung.Layer, 2);
  selectreset();

  ViewField* length = fieldOf(view, "Bis Länge (mm)");
  ASSERT_NE(length, nullptr);
  // The sum is evaluated in millimetres: 200 + 50 = 250 mm = 0.25 m. The lines of 0.2 m and 0.25 m
  // are then selected and the one of 10 m is not, so the limit itself is included.
  typeInto(length, "200+50");
  EXPECT_EQ(grouped(3), "---") << "only leaving the field selects";
  ASSERT_NE(length->events.bank[0][EV_LEAVE_FIELD], nullptr);
  // Calls the leave handler by hand in place of a real change of focus. Assigning the value above
  // must not have selected anything yet.
  length->events.bank[0][EV_LEAVE_FIELD](length->widget, view, nullptr);
  EXPECT_EQ(grouped(3), "-xx") << "up to 0.25 m";

  EXPECT_EQ(dialog_selection_Create(area_), shell);
  // Set to 0 before the button's routine runs, so that the 309 found afterwards must come from
  // that routine.
  global_KommandoModus = 0;
  ASSERT_NE(view->buttons[1].routine, nullptr);
  EXPECT_STREQ(view->buttons[1].label, "Zurücksetzen");
  view->buttons[1].routine(view->buttons[1].widget, view, nullptr);
  EXPECT_EQ(global_KommandoModus, 309);
  closescreenfile();
  closecadfile();
}

TEST_F(ValueDialogs, AttributeDialogRemovesOnlyOnAChoice) {
  // A trap for a question asked too early: if building the dialog asked one, it would use up this
  // answer and the take below would fail.
  qm_QueueAnswer(27);
  Widget shell = dialog_removeattribut_Create(area_);
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = viewOf(shell);
  EXPECT_STREQ(view->title, "Attribut");
  EXPECT_EQ(view->buttonMask, kButtonCancel | kButtonInfo);
  int answer = 0;
  // Also empties the queue again, so that the next answer queued is the one the choice receives.
  ASSERT_TRUE(qm_TakeQueuedAnswer(&answer)) << "building the menu asked nothing";
  qm_QueueAnswer(27);  // the question cancelled
  choose(fieldOf(view, "Attribut"), "mas=");
  // The key is stored although the question was cancelled.
  EXPECT_STREQ(removeattributKey, "mas=");
  EXPECT_FALSE(qm_TakeQueuedAnswer(&answer)) << "the choice asked";
}

TEST_F(ValueDialogs, AreaTakeOffStartsOnlyWithAllFourNames) {
  struct Case {
    const char* floor;
    const char* flat;
    const char* room;
    const char* factor;
    bool starts;
  };
  // Each of the first four rows leaves out a different name, so a check that forgot one of them
  // would fail in its own row. The last row has all four.
  const Case cases[] = {
      {"", "we1", "Bad", "1.00", false},
      {"EG", "", "Bad", "1.00", false},
      {"EG", "we1", "", "1.00", false},
      {"EG", "we1", "Bad", "", false},
      {"EG", "we1", "Bad", "1.00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.floor) + "/" + c.flat + "/" + c.room + "/" + c.factor);
    std::snprintf(zeichnung.areaFloor, sizeof zeichnung.areaFloor, "%s", c.floor);
    std::snprintf(zeichnung.areaFlat, sizeof zeichnung.areaFlat, "%s", c.flat);
    std::snprintf(zeichnung.areaRoom, sizeof zeichnung.areaRoom, "%s", c.room);
    std::snprintf(zeichnung.areaFactor, sizeof zeichnung.areaFactor, "%s", c.factor);
    // Any mode but 40 would do here: it shows that a refused start leaves the running command as
    // it was.
    global_KommandoModus = 7;
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    qm_QueueAnswer(0);  // the notice's key press
    EXPECT_EQ(checkAreaTakeOffNames(), c.starts);
    int left = 0;
    // The answer is still queued exactly when no notice was shown. With an empty floor the notice
    // takes it, so the result is false, like starts. Taking it here also clears the queue for the
    // next row.
    EXPECT_EQ(qm_TakeQueuedAnswer(&left), c.starts) << "a notice took the key press";
    EXPECT_EQ(global_KommandoModus, c.starts ? 40 : 7);
  }
}

}  // namespace value_dialogs_test
}  // namespace
