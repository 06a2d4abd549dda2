// The opening generator in the CAD frame with the shipped option files: the
// dialog is built once and bound to the drawing parameters, and confirming
// writes the door or window drawing into the library of QM_MAU, read back
// record by record, and starts placing it; a library root that cannot be
// made writes nothing.
#include "frame_drawing.h"  // before the X headers (their macros clash with gtest)

#include "dialog_fields.h"

#include "building_commands.h"
#include "command_numbers.h"
#include "drawing_fixture.h"
#include "drawing_records.h"
#include "drawn_windows.h"

#include "qm_answers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_view.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kTitle[] = "Generiere Wandöffnungselement.";

// The entities of the drawing folder/name.
struct Read {
  // Records stand in index order, so record number n of the file is records[n - 1]. Their
  // dataOffset values point into data below, and the two are only meaningful together.
  std::vector<talvo_test::FixtureIndexRecord> records;
  talvo_test::Bytes data;
};
// Takes the drawing straight from its two files, the index in .iii and the entity data in .ddd,
// instead of opening it in the program. So the drawing the user has open is not disturbed by the
// check.
Read read(const std::string& folder, const std::string& name) {
  Read r;
  const talvo_test::Bytes index = talvo_test::readBytes(folder + "/" + name + ".iii");
  r.data = talvo_test::readBytes(folder + "/" + name + ".ddd");
  // The records follow 55 leading bytes and take 23 bytes each: an index of 308 bytes gives (308 -
  // 55) / 23 = 11 records. The cast to a signed type matters, because an empty index then gives a
  // negative count and the loop does not run, while an unsigned subtraction would wrap to a huge
  // number.
  const long count = (static_cast<long>(index.size()) - 55) / 23;
  for (long n = 1; n <= count; ++n) r.records.push_back(talvo_test::parseIndexRecord(index, n));
  return r;
}

class OpeningGenerator : public talvo_test::FrameDrawingTest {
 protected:
  OpeningGenerator() : FrameDrawingTest("opengen") {}

  void SetUp() override {
    FrameDrawingTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the dialog would be built on a half prepared frame.
    if (HasFatalFailure()) return;
    talvo_test::installOptionFiles();
    qm_ClearAnswers();
    // The library root lies below QM_MAU because the generator refuses a root such as the drawing
    // folder, which the last test checks.
    root_ = talvo_test::qmDir("QM_MAU") + "/lib";
    fs::create_directories(root_);
    setRoot(root_);
    // Built first, as the user sees it: its option menus and radio boxes
    // take their first entry for a value they do not list (the radio boxes'
    // are a fresh drawing's zeros); the sizes are then typed freely.
    zeichnung.openingKind = zeichnung.openingMaterial = zeichnung.openingWings = 0;
    erzeugemaueroeffnungen(area_, nullptr, nullptr);
    // Copied before the lines below overwrite the three variables, so a test can still compare
    // what the build left in them.
    heldAtBuild_ = {zeichnung.openingKind, zeichnung.openingMaterial, zeichnung.openingWings};
    zeichnung.Wall_Width = 0.24F;
    // The air gap is set although there is no facing. It must then leave no mark: the folder is
    // 0240 alone, and becomes 0240_0060_0115 only when Wall_2Width is 0.115.
    zeichnung.Wall_Between = 0.06F;
    zeichnung.Wall_2Width = 0;
    zeichnung.Wall_WindowWidth = 1.01F;
    zeichnung.Wall_WindowHeight = 1.385F;
    // These choices make up the drawing name together with the sizes, which are written in
    // thousandths. 1.01 by 1.385 without a facing, stop right, kind 2, material 0 and one wing
    // give 1010_1385_1_r_iv68_ks_1f; kind 1 gives tuer and material 1 gives hz.
    zeichnung.openingKind = 2;
    zeichnung.openingMaterial = 0;
    zeichnung.openingWings = 1;
    zeichnung.openingStopLeft = 0;
    // 0 sends the drawing to the 2d folder of the root, 1 to the 3d folder.
    zeichnung.opening3D = 0;
    // Cleared so that the command number found after confirm() can only come from the generator
    // having started the placing.
    global_KommandoModus = 0;
    talvosys.openingReload = 0;
  }
  void TearDown() override {
    // The command mode is a global that outlives the fixture, so a placing started by one test
    // must not still be active in the next.
    global_KommandoModus = 0;
    FrameDrawingTest::TearDown();
  }

  static void setRoot(const std::string& root) {
    // The target is a fixed field of the global drawing record. A path longer than the field is
    // cut without a message, and the expected folders built from root_ would then no longer match.
    std::snprintf(zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT],
                  sizeof zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT], "%s", root.c_str());
  }

  // Builds or raises the dialog and presses its confirm button.
  ViewRecord* confirm() {
    // The dialog exists since SetUp, so this call raises it and leaves the parameters to be taken
    // as the test has set them.
    erzeugemaueroeffnungen(area_, nullptr, nullptr);
    ViewRecord* view = dialog_fields::viewTitled(kTitle);
    if (view == nullptr) {
      // The ASSERT macros return without a value and cannot be used in a function that returns a
      // pointer. The failure is recorded here and the callers stop on the null result.
      ADD_FAILURE() << "no dialog";
      return nullptr;
    }
    // The button's routine is called directly, with the arguments the dialog would pass, so no X
    // event has to be sent and the result is there on return.
    view->buttons[0].routine(view->shell, view, nullptr);
    return view;
  }

  std::string root_;
  // The order is the same as that of the boxes table in the test of the first opening, which uses
  // one index for both.
  std::array<std::int16_t, 3> heldAtBuild_{};  // kind, material, wings
};

// Looks a field up by the address of the variable it writes to, because the radio boxes have an
// empty label and cannot be told apart by text. Slots without a field are skipped, and null is
// returned when nothing is bound to the variable.
ViewField* boundTo(ViewRecord* view, const void* variable) {
  for (short i = 0; i < view->lastFieldIndex; ++i)
    if (view->fields[i] != nullptr && view->fields[i]->variable == variable)
      return view->fields[i];
  return nullptr;
}

// The value of the one choice a radio box shows set, -1 for none or more.
std::intptr_t shownValue(const ViewField* box) {
  std::intptr_t shown = -1;
  int set = 0;
  // The button list ends with a null pointer. A field that has no list at all counts as showing
  // nothing and gives -1.
  for (int k = 0; box->itemWidgets != nullptr && box->itemWidgets[k] != nullptr; ++k) {
    if (!XmToggleButtonGetState(box->itemWidgets[k])) continue;
    ++set;
    XtPointer value = nullptr;  // a radio button carries its value as user data
    // XtVaGetValues writes as many bytes as the resource has, so the target has to be a full
    // XtPointer; a smaller integer would be overrun. The number is taken out of the pointer
    // afterwards.
    XtVaGetValues(box->itemWidgets[k], XmNuserData, &value, nullptr);
    shown = reinterpret_cast<std::intptr_t>(value);
  }
  // With two buttons set, shown would hold just the last one and could match by chance, so only a
  // single set button counts.
  return set == 1 ? shown : -1;
}

// Coordinates are stored as floats, so exact comparison would fail on rounding. 1e-5 is far below
// the smallest distance told apart here, the 0.0125 between the two glass lines.
bool near(float a, float b) { return std::fabs(a - b) < 1e-5F; }

// Lines of the drawing that join the two points (either way), at height z.
int linesBetween(const Read& r, float x1, float y1, float x2, float y2, float z,
                 int marker = -1) {
  int count = 0;
  for (const auto& rec : r.records) {
    // The kind has to be checked before parsing, since the bytes at dataOffset are laid out as a
    // line only for a line record.
    if (rec.geometryKind != GEOMETRY_LINE) continue;
    // The default marker -1 switches this filter off; 0 and 1 select lines by their opening
    // marker.
    if (marker >= 0 && rec.openingMarker != marker) continue;
    const auto l = talvo_test::parseLine(r.data, static_cast<std::size_t>(rec.dataOffset));
    // A line has no preferred direction for the tests, so both orders of its end points count. A
    // line is still counted once even if both orders match.
    const bool forward = near(l.start[0], x1) && near(l.start[1], y1) && near(l.end[0], x2) &&
                         near(l.end[1], y2);
    const bool backward = near(l.start[0], x2) && near(l.start[1], y2) && near(l.end[0], x1) &&
                          near(l.end[1], y1);
    if ((forward || backward) && near(l.start[2], z) && near(l.end[2], z)) ++count;
  }
  return count;
}

int countOf(const Read& r, int kind) {
  int count = 0;
  for (const auto& rec : r.records) count += rec.geometryKind == kind ? 1 : 0;
  return count;
}

TEST_F(OpeningGenerator, TheDialogIsBuiltOnceWithItsFieldsBoundToTheParameters) {
  erzeugemaueroeffnungen(area_, nullptr, nullptr);
  ViewRecord* view = dialog_fields::viewTitled(kTitle);
  ASSERT_NE(view, nullptr);
  Widget shell = view->shell;
  erzeugemaueroeffnungen(area_, nullptr, nullptr);
  // The same shell widget after a second call shows that the existing dialog was used, since a new
  // one would have its own shell.
  EXPECT_EQ(dialog_fields::viewTitled(kTitle)->shell, shell) << "raised, not built again";
  struct Bound {
    const char* label;  // "" for a radio box: its label titles its frame
    void* variable;
  };
  // The parameters are compared by address, so a field bound to a neighbouring variable of the
  // same type and value is still caught.
  for (const Bound& b : {Bound{"Breite", &zeichnung.Wall_WindowWidth},
                         Bound{"Höhe", &zeichnung.Wall_WindowHeight},
                         Bound{"Wanddicke", &zeichnung.Wall_Width},
                         Bound{"Luftschichtdicke", &zeichnung.Wall_Between},
                         Bound{"Verblenderdicke", &zeichnung.Wall_2Width},
                         Bound{"", &zeichnung.openingKind},
                         Bound{"", &zeichnung.openingMaterial},
                         Bound{"", &zeichnung.openingWings},
                         Bound{"Anschlag links", &zeichnung.openingStopLeft},
                         Bound{"3D", &zeichnung.opening3D}}) {
    ViewField* bound = nullptr;
    for (short i = 0; i < view->lastFieldIndex; ++i)
      if (view->fields[i] != nullptr && view->fields[i]->variable == b.variable)
        bound = view->fields[i];
    ASSERT_NE(bound, nullptr) << b.label;
    EXPECT_STREQ(bound->labelText, b.label);
    if (*b.label == '\0') {
      EXPECT_EQ(bound->wtyp, WTYP_RADIOBOX);
    }
  }
  // Goes through the field itself: the typed text has to arrive as a number in the parameter,
  // which the address comparison above does not show.
  dialog_fields::choose(dialog_fields::fieldOf(view, "Breite"), "1.26");
  EXPECT_FLOAT_EQ(zeichnung.Wall_WindowWidth, 1.26F);
  EXPECT_EQ(view->buttons[0].routine, view->buttons[1].routine) << "confirm and apply generate";
}

// At the first opening each radio box holds the choice it shows: a window
// chosen by its kind alone has one wing and its panes.
TEST_F(OpeningGenerator, AtTheFirstOpeningTheBoxesHoldWhatTheyShow) {
  ViewRecord* view = dialog_fields::viewTitled(kTitle);
  ASSERT_NE(view, nullptr);
  // The build started from 0, 0, 0. Kind and wings have no entry with value 0, so the build must
  // have moved them to their first entry 1, while material 0 is a listed choice and stays.
  const struct {
    const char* what;
    std::int16_t* variable;
    std::int16_t held;
  } boxes[] = {{"Öffnung: Tür", &zeichnung.openingKind, 1},
               {"Material: Kunststoff", &zeichnung.openingMaterial, 0},
               {"Flügel: 1 flüglig", &zeichnung.openingWings, 1}};
  // SetUp has since put its own values into the variables. After the checks the loop writes the
  // built values back, so the rest of the test runs with exactly what the user would find.
  for (std::size_t n = 0; n < std::size(boxes); ++n) {
    SCOPED_TRACE(boxes[n].what);
    ViewField* box = boundTo(view, boxes[n].variable);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shownValue(box), heldAtBuild_[n]) << "shown and held";
    EXPECT_EQ(heldAtBuild_[n], boxes[n].held);
    *boxes[n].variable = heldAtBuild_[n];
  }
  // The user picks the window IV68 and leaves the wings as they are shown.
  XmToggleButtonSetState(boundTo(view, &zeichnung.openingKind)->itemWidgets[1], True, True);
  // The button was set with notification on, so its callback ran and moved the bound variable from
  // 1 to 2. Setting the button silently would leave the door chosen.
  ASSERT_EQ(zeichnung.openingKind, 2);
  ASSERT_NE(confirm(), nullptr);
  const std::string folder = root_ + "/2d/0240", name = "1010_1385_1_r_iv68_ks_1f";
  ASSERT_TRUE(fs::exists(folder + "/" + name + ".iii")) << "one wing in the name";
  const Read r = read(folder, name);
  // Two widths of 0.078 and 0.031 come off each side of the opening, so the panes run from 0.109
  // to 0.901.
  const float from = 0.078F + 0.031F, to = 1.01F - 0.078F - 0.031F;
  EXPECT_EQ(linesBetween(r, from, -0.04575F, to, -0.04575F, 0.015F, 1), 1) << "pane";
  EXPECT_EQ(linesBetween(r, from, -0.05825F, to, -0.05825F, 0.015F, 1), 1) << "pane";
}

// The fields of the page as laid out and shown: no radio button, check box
// or menu lies on a button or label of another field.
TEST_F(OpeningGenerator, NoFieldOfThePageLiesOnAnother) {
  erzeugemaueroeffnungen(area_, nullptr, nullptr);
  ViewRecord* view = dialog_fields::viewTitled(kTitle);
  ASSERT_NE(view, nullptr);
  // Positions and sizes are final only once the window has been laid out and mapped. Measuring
  // earlier could compare widgets that have not yet been placed.
  ASSERT_TRUE(talvo_test::pumpUntil(area_, [view] { return talvo_test::isViewable(view->shell); },
                                    20000))
      << "the dialog is shown";
  talvo_test::settle(area_);
  struct Box {
    int field;
    std::string what;
    int x1, y1, x2, y2;  // root pixels
  };
  std::vector<Box> boxes;
  // Every shown widget of a field: its label and every button of a box.
  int at = 0;  // the field being added
  // Records one widget under the field number held in at, which the lambda reads by reference; at
  // must therefore be set before the first call for a field. Widgets that are missing, unrealized
  // or unmanaged take up no room and are left out.
  const auto add = [&](Widget w, const std::string& what) {
    if (w == nullptr || !XtIsRealized(w) || !XtIsManaged(w)) return;
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    // Translated to root coordinates, because the widgets have different parents and their own x
    // and y could not be compared.
    XtTranslateCoords(w, 0, 0, &x, &y);
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    boxes.push_back({at, what, x, y, x + width, y + height});
  };
  for (int i = 0; i <= view->lastFieldIndex; ++i) {
    const ViewField* field = view->fields[i];
    if (field == nullptr) continue;
    at = i;
    add(field->label, std::string(field->labelText) + " (label)");
    // Boxes are taken apart into their buttons: the container also covers empty space between them
    // and would report overlaps that nobody sees.
    const bool box = field->wtyp == WTYP_RADIOBOX || field->wtyp == WTYP_TOGGLEBOX;
    if (!box || field->itemWidgets == nullptr) {
      add(field->widget, field->labelText);
      continue;
    }
    for (int k = 0; field->itemWidgets[k] != nullptr; ++k)
      add(field->itemWidgets[k], std::string(field->labelText) + " item " + std::to_string(k));
  }
  // Guards against an empty pass: if no widget had been collected, the loops below would compare
  // nothing and succeed.
  ASSERT_GE(boxes.size(), 10u) << "the five menus, seven choices and two checks";
  for (std::size_t a = 0; a < boxes.size(); ++a)
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      const Box &p = boxes[a], &q = boxes[b];
      if (p.field == q.field) continue;  // a label beside its menu, the buttons of one box
      // The right and lower edges are exclusive, so widgets that just touch are apart: one ending
      // at x 50 and one starting at x 50 do not overlap.
      const bool apart = p.x2 <= q.x1 || q.x2 <= p.x1 || p.y2 <= q.y1 || q.y2 <= p.y1;
      EXPECT_TRUE(apart) << p.what << " (" << p.x1 << "," << p.y1 << " " << p.x2 << "," << p.y2
                         << ") lies on " << q.what << " (" << q.x1 << "," << q.y1 << " " << q.x2
                         << "," << q.y2 << ")";
    }
}

TEST_F(OpeningGenerator, AWindowWithoutFacingHasItsHoleRevealsFrameAndGlass) {
  // Counts the records of the open drawing, to be compared after the generator has written a
  // different one.
  const long before = functiongetmaxrecords_lng();
  ASSERT_NE(confirm(), nullptr);
  const std::string folder = root_ + "/2d/0240", name = "1010_1385_1_r_iv68_ks_1f";
  ASSERT_TRUE(fs::exists(folder + "/" + name + ".iii")) << talvo_test::traceSince(0);
  const Read r = read(folder, name);
  EXPECT_EQ(countOf(r, GEOMETRY_SURFACE), 5) << "blanking, two frames, two sashes";
  // The wall is centred on y = 0, so its 0.24 thickness puts the faces at 0.12 and -0.12. The
  // reveals join the faces at both ends of the opening.
  EXPECT_EQ(linesBetween(r, 0, 0.12F, 0, -0.12F, 0.03F, 0), 1) << "reveal at 0";
  EXPECT_EQ(linesBetween(r, 1.01F, -0.12F, 1.01F, 0.12F, 0.03F, 0), 1) << "reveal at W";
  EXPECT_EQ(linesBetween(r, 0, 0.12F, 1.01F, 0.12F, 0.03F, 1), 1) << "face line +y";
  EXPECT_EQ(linesBetween(r, 0, -0.12F, 1.01F, -0.12F, 0.03F, 1), 1) << "face line -y";
  const float from = 0.078F + 0.031F, to = 1.01F - 0.078F - 0.031F;
  // The glass lies 0.068 in from the face at -0.12, at -0.052, and its two lines are 0.00625 to
  // each side of that: -0.04575 and -0.05825.
  EXPECT_EQ(linesBetween(r, from, -0.04575F, to, -0.04575F, 0.015F, 1), 1);
  EXPECT_EQ(linesBetween(r, from, -0.05825F, to, -0.05825F, 0.015F, 1), 1);
  // Two reveals, two face lines and two glass lines, so no further line may have been drawn.
  EXPECT_EQ(countOf(r, GEOMETRY_LINE), 6);
  int unmarked = 0;
  for (const auto& rec : r.records) unmarked += rec.openingMarker == 0 ? 1 : 0;
  EXPECT_EQ(unmarked, 2) << "only the reveal lines";

  EXPECT_EQ(global_KommandoModus, cmd::DoPlaceWallopening_Fix);
  EXPECT_NE(talvosys.openingReload, 0);
  EXPECT_STREQ(zeichnung.openingName, name.c_str());
  // Both paths are resolved first, so a different spelling of the same directory does not count as
  // a difference.
  EXPECT_EQ(fs::canonical(zeichnung.workDirectory[WORKDIR_OPENINGS]), fs::canonical(folder));
  EXPECT_EQ(functiongetmaxrecords_lng(), before) << "the user's drawing stays as it was";
  EXPECT_STREQ(talvosys.drawingName, "plan");
}

TEST_F(OpeningGenerator, AFacingMovesTheFrameAndAddsItsHoleAndClosures) {
  // The facing is measured outwards from the face at -0.12: the 0.06 gap ends at -0.18 and the
  // 0.115 facing at -0.295. The third part of the name changes from 1 to 2.
  zeichnung.Wall_2Width = 0.115F;
  ASSERT_NE(confirm(), nullptr);
  const std::string folder = root_ + "/2d/0240_0060_0115", name = "1010_1385_2_r_iv68_ks_1f";
  ASSERT_TRUE(fs::exists(folder + "/" + name + ".iii"));
  const Read r = read(folder, name);
  EXPECT_EQ(linesBetween(r, 0, 0.12F, 1.01F, 0.12F, 0.03F), 1) << "wall face +y kept";
  EXPECT_EQ(linesBetween(r, 0, -0.12F, 1.01F, -0.12F, 0.03F), 0) << "wall face -y gone";
  // The hole in the facing is narrower than the one in the wall by 0.06 on each side, so it runs
  // from 0.06 to 0.95 instead of from 0 to 1.01.
  EXPECT_EQ(linesBetween(r, 0.06F, -0.295F, 0.95F, -0.295F, 0.03F), 1) << "facing outer face";
  EXPECT_EQ(linesBetween(r, 0.06F, -0.18F, 0.06F, -0.295F, 0.015F), 1) << "facing reveal";
  EXPECT_EQ(linesBetween(r, 0.95F, -0.295F, 0.95F, -0.18F, 0.015F), 1) << "facing reveal";
  EXPECT_EQ(linesBetween(r, 0, -0.12F, 0, -0.18F, 0.015F), 1) << "closure";
  // At the right end the closure runs along the inner side of the facing, from 1.01 over 0.115 to
  // 1.125.
  EXPECT_EQ(linesBetween(r, 1.01F, -0.18F, 1.125F, -0.18F, 0.015F), 1) << "closure";
  // The same 0.068 now counts from -0.18, which gives -0.112; the line tested lies at -0.10575. So
  // the glass has moved out by the 0.06 of the gap.
  const float mid = -0.18F + 0.068F;
  EXPECT_EQ(linesBetween(r, 0.109F, mid + 0.00625F, 0.901F, mid + 0.00625F, 0.015F), 1)
      << "glass at y0 = -0.18";
  EXPECT_EQ(countOf(r, GEOMETRY_SURFACE), 6);
}

TEST_F(OpeningGenerator, DoorsHaveLeavesAndSwingArcs) {
  zeichnung.openingKind = 1;
  zeichnung.openingMaterial = 1;
  zeichnung.Wall_WindowHeight = 2.135F;
  struct Case {
    const char* what;
    std::uint8_t stopLeft;
    std::int16_t wings;
    const char* name;
    std::vector<std::array<float, 2>> hinges;  // arc centres, leaves along +y
    float length;
  };
  // Hinges sit 0.0125 in from the ends of the 1.01 opening, at 0.0125 and 0.9975, and 0.005
  // outside the face at 0.12. That leaves 1.01 - 2 * 0.0125 = 0.985 for one leaf or 0.4925 for
  // each of two. The names all differ, so the file of an earlier case cannot stand in for a later
  // one.
  const Case cases[] = {
      {"one wing, stop left", 1, 1, "1010_2135_1_l_tuer_hz_1f", {{0.9975F, 0.125F}}, 0.985F},
      {"one wing, stop right", 0, 1, "1010_2135_1_r_tuer_hz_1f", {{0.0125F, 0.125F}}, 0.985F},
      {"two wings", 0, 2, "1010_2135_1_r_tuer_hz_2f",
       {{0.9975F, 0.125F}, {0.0125F, 0.125F}}, 0.4925F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeichnung.openingStopLeft = c.stopLeft;
    zeichnung.openingWings = c.wings;
    ASSERT_NE(confirm(), nullptr);
    const std::string folder = root_ + "/2d/0240";
    ASSERT_TRUE(fs::exists(folder + "/" + c.name + ".iii"));
    const Read r = read(folder, c.name);
    EXPECT_EQ(countOf(r, GEOMETRY_ARC), static_cast<int>(c.hinges.size()));
    EXPECT_EQ(countOf(r, GEOMETRY_SURFACE), 1) << "the blanking, no face lines";
    for (const auto& h : c.hinges) {
      // Leaves are drawn open, at a right angle to the wall, from the hinge along +y.
      EXPECT_EQ(linesBetween(r, h[0], h[1], h[0], h[1] + c.length, 0.015F), 1) << "leaf";
      int arcs = 0;
      for (const auto& rec : r.records) {
        if (rec.geometryKind != GEOMETRY_ARC) continue;
        const auto a = talvo_test::parseArc(r.data, static_cast<std::size_t>(rec.dataOffset));
        // Elements 12 to 14 of the matrix hold the arc's centre. The sweep is compared without its
        // sign, because a leaf may turn either way depending on its hinge side.
        if (near(a.matrix[12], h[0]) && near(a.matrix[13], h[1]) && near(a.matrix[14], 0.015F) &&
            std::fabs(a.radius - c.length) < 1e-4F && std::fabs(std::fabs(a.sweep) - 90) < 1e-3F)
          ++arcs;
      }
      EXPECT_EQ(arcs, 1) << "arc about " << h[0] << ", " << h[1];
    }
  }
}

TEST_F(OpeningGenerator, In3DTheHolesAreVoidsAndTheLeafOrGlassIsSolid) {
  zeichnung.opening3D = 1;
  struct Case {
    std::int16_t kind;
    const char* name;
  };
  for (const Case& c : {Case{1, "1010_1385_1_r_tuer_ks_1f"}, Case{2, "1010_1385_1_r_iv68_ks_1f"}}) {
    SCOPED_TRACE(c.name);
    zeichnung.openingKind = c.kind;
    ASSERT_NE(confirm(), nullptr);
    const Read r = read(root_ + "/3d/0240", c.name);
    std::string signs;
    for (const auto& rec : r.records)
      if (rec.geometryKind == GEOMETRY_SOLID)
        signs += static_cast<char>(r.data[static_cast<std::size_t>(rec.dataOffset)]);
    // Each solid's data begins with a letter for its sign. Exactly one n followed by one p is
    // expected: the void of the hole first, then the solid leaf or glass.
    EXPECT_EQ(signs, "np");
  }
}

TEST_F(OpeningGenerator, ARootThatCannotBeMadeOrLiesOutsideWritesNothing) {
  TALVO_BIND_PERMISSIONS();
  const std::string locked = root_ + "/locked";
  fs::create_directories(locked);
  // Mode 0500 lets the directory be read and entered but nothing be created in it, so making inner
  // below it has to fail.
  ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
  struct Case {
    std::string root;
    bool notice;  // a refused root is told with a notice; a failed one with an error
  };
  // The first root fails when it is made. The other two are refused beforehand: the drawing's own
  // folder, and a path that climbs out of root_ with two dots.
  for (const Case& c : {Case{locked + "/inner", false}, Case{dir_, true},
                        Case{root_ + "/../elsewhere", true}}) {
    SCOPED_TRACE(c.root);
    setRoot(c.root);
    global_KommandoModus = 0;
    qm_ClearAnswers();
    // The answer must be waiting before confirm(), since the message is shown inside that call and
    // takes its reply from the queue.
    qm_QueueAnswer(0);  // the notice's key or the error window's button
    const std::size_t mark = talvo_test::traceMark();
    ASSERT_NE(confirm(), nullptr);
    EXPECT_EQ(global_KommandoModus, 0) << "placing does not start";
    EXPECT_FALSE(fs::exists(c.root + "/2d")) << "nothing written";
    int left = 0;
    // An empty queue proves that a message was shown, because nothing else in this case takes the
    // answer.
    EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "the notice was shown";
    if (!c.notice) {
      // For the failed root the trace must also name the folder that could not be made.
      EXPECT_NE(talvo_test::traceSince(mark).find(locked + "/inner/2d/0240"), std::string::npos)
          << talvo_test::traceSince(mark);
    }
  }
  ::chmod(locked.c_str(), 0700);
}

}  // namespace
