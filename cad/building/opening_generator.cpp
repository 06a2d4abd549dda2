// The opening generator (command 408): a dialog of sizes and kinds whose
// confirmation writes a door or window drawing into the wall-opening
// library, named so that the fixed placement (105) reads its width and
// shells from the name, and starts that placement with it.
#include "building_commands.h"

#include "opening_library.h"
#include "wall_model.h"

#include "command_numbers.h"
#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "geometry.h"
#include "parameter_dialogs.h"
#include "solid_writers.h"
#include "surface_writers.h"

#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace opening_generator {
namespace {

using P = DrawingParameters;
using Kind = DialogFieldKind;

constexpr char kTag[] = "erzeugemaueroeffnungen";
constexpr char kGenerateTip[] = "Diese Funktion erstellt eine Öffnung mit angegebenen Größen.";

// The numbers land in openingKind, where 1 selects the door branch, 2 the IV68 measures and 3 the
// IV92 ones. drawingName() also uses them as an index into its suffix table, so a new kind needs
// an entry and a wider range check there.
constexpr DialogChoice kKinds[] = {
    {"Tür", 1, "1 flüglige Tür"},
    {"IV68", 2, "Fenster IV68 mit Doppelglas."},
    {"IV92", 3, "Fenster IV91 mit Dreifachverglasung."},
};
// Counted from 0, unlike the kinds and wings, because the value indexes kMaterialSuffix directly.
// The material changes the name of the drawing but none of its geometry.
constexpr DialogChoice kMaterials[] = {
    {"Kunststoff", 0, "Das Fenster besteht aus Kunststoff."},
    {"Holz", 1, "Das Fenster besteht aus Holz."},
};
constexpr DialogChoice kWings[] = {
    {"1 flüglig", 1, "Fenster mit 1 Fensterflügel."},
    {"2 flüglig", 2, "Fenster mit 2 Fensterflügel."},
};

constexpr DialogField menu(const char* label, DialogVariable variable, const char* source,
                           const char* help) {
  return {.page = "Größen", .label = label, .kind = Kind::OptionMenu, .variable = variable,
          .type = kVarFloat, .source = source, .help = help};
}

// The fields are bound to the same drawing parameters that currentSizes() and drawingName() read.
// The help texts speak of centimetres, while the code below takes the lengths as metres.
const DialogField kFields[] = {
    menu("Breite", drawingVariable<&P::Wall_WindowWidth>(), "maueroeffnung_groessen.grp",
         "Bestimmen Sie die Breite der einzusetzenden Öffnung in Zentimeter."),
    menu("Höhe", drawingVariable<&P::Wall_WindowHeight>(), "maueroeffnung_groessen.grp",
         "Bestimmen Sie die Höhe der einzusetzenden Öffnung in Zentimeter."),
    menu("Wanddicke", drawingVariable<&P::Wall_Width>(), "mauer_dicke.grp",
         "Bestimmen Sie die Wanddicke in Zentimetern."),
    menu("Luftschichtdicke", drawingVariable<&P::Wall_Between>(), "luftschicht_dicke.grp",
         "Bestimmen Sie die Luftschichtstärke in Zentimeter."),
    menu("Verblenderdicke", drawingVariable<&P::Wall_2Width>(), "verblender_dicke.grp",
         "Bestimmen Sie die Verblendungsstärke in Zentimeter."),
    {.page = "Größen", .label = "Öffnung", .kind = Kind::RadioBox,
     .variable = drawingVariable<&P::openingKind>(), .type = kVarShort,
     .help = "Wählen Sie die Art der Öffnung.", .choices = kKinds},
    {.page = "Größen", .label = "Material", .kind = Kind::RadioBox,
     .variable = drawingVariable<&P::openingMaterial>(), .type = kVarShort,
     .help = "Wählen Sie die Art der Öffnung.", .choices = kMaterials},
    {.page = "Größen", .label = "Flügel", .kind = Kind::RadioBox,
     .variable = drawingVariable<&P::openingWings>(), .type = kVarShort,
     .help = "Wie viele Fensterflügel hat Ihr Fenster?", .choices = kWings},
    {.page = "Größen", .label = "Anschlag links", .kind = Kind::Check,
     .variable = drawingVariable<&P::openingStopLeft>(), .type = kVarBoolByte,
     .help = "Soll der Anschlag des Türblattes links sein?\n"
             "Andernfalls wird der Anschlag rechtsbündig verwendet."},
    {.page = "Größen", .label = "3D", .kind = Kind::Check,
     .variable = drawingVariable<&P::opening3D>(), .type = kVarBoolByte,
     .help = "Soll die Wandöffnung zweidimensional oder dreidimensional gezeichnet werden?"},
};

// Whole millimetres, halves away from zero.
long mm(float metres) { return std::lround(static_cast<double>(metres) * 1000.0); }

// The look of the entries written next.
struct Look {
  // Colour names: `line` goes to the writers as the first colour, `fill` as the second. The
  // opacity reaches surfaces but not line(), whose writer call has no argument for it.
  const char* line;
  const char* fill;
  short pen, lineType, width;
  std::uint8_t opacity;
};
constexpr Look kBlack{"black", "black", 1, 1, 1, 100};
constexpr Look kBlanking{"background", "background", 2, 1, 2, 100};
constexpr Look kHole{"opaque", "white", 1, 1, 1, 50};

using Point = std::array<float, 3>;

void line(const Point& a, const Point& b, const Look& look) {
  // Set before each line because surface() leaves the type at APPLICATION_NORMAL_SURFACE.
  cadindex.applicationType = APPLICATION_NORMAL;
  functionaddnewline_lng(a[0], a[1], a[2], b[0], b[1], b[2], 1, look.line, look.fill, look.pen,
                         look.lineType, look.width, "");
}

// A surface over the closed polygon of the corners.
template <std::size_t N>
long surface(const std::array<Point, N>& corners, const Look& look) {
  // Room for the closing vertex the writer adds behind the last corner.
  std::array<ModelPoint, N + 2> points{};
  // Both arrays count from 1 and leave slot 0 empty. With four corners they have six slots: 1 to 4
  // hold the corners and 5 is the spare one.
  std::array<WorkLine, N + 2> lines{};
  // The upper bound N + 1 is the last index of an array of N + 2 elements; bound and array size
  // must change together.
  const ArrayDescriptor pointsAd{1, sizeof(ModelPoint), {0, 0}, {0, static_cast<int>(N + 1)},
                                 "opening points"};
  const ArrayDescriptor linesAd{1, sizeof(WorkLine), {0, 0}, {0, static_cast<int>(N + 1)},
                                "opening lines"};
  for (std::size_t i = 1; i <= N; ++i) {
    points[i] = {corners[i - 1][0], corners[i - 1][1], corners[i - 1][2]};
    WorkLine& l = lines[i];
    l.startPoint = static_cast<std::int16_t>(i);
    // The last edge runs back to point 1: four corners give 1-2, 2-3, 3-4 and 4-1.
    l.endPoint = static_cast<std::int16_t>(i < N ? i + 1 : 1);
    qm_field::fillFixed(l.color, look.line);
    qm_field::fillFixed(l.secondColor, look.fill);
    l.opacity = look.opacity;
    l.layer = 1;
    l.pen = static_cast<std::uint8_t>(look.pen);
    l.lineType = static_cast<std::uint8_t>(look.lineType);
    l.width = static_cast<std::uint8_t>(look.width);
  }
  // The used range leaves out slot 0 and the spare slot at the end. These are shared globals,
  // which SettingsKeeper puts back after the drawing is written.
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = static_cast<std::int16_t>(N);
  cadindex.applicationType = APPLICATION_NORMAL_SURFACE;
  return functionaddnewsurf_lng(APPLICATION_NORMAL_SURFACE, 0, 255,
                                GenAdditionalSurfAtribs(nullptr), &linesAd, lines.data(),
                                &pointsAd, points.data());
}

std::array<Point, 4> rectangle(float x1, float y1, float x2, float y2, float z) {
  // Corners go round the outline from (x1, y1). x2 may be smaller than x1, as windowFrame() passes
  // it for the right jamb; the sense of rotation is then reversed.
  return {Point{x1, y1, z}, Point{x2, y1, z}, Point{x2, y2, z}, Point{x1, y2, z}};
}

// Two vertical faces joined into a solid with the sign.
void solid(Widget widget, const std::array<Point, 4>& a, const std::array<Point, 4>& b,
           const Look& look, const char* sign) {
  long first = surface(a, look);
  long second = surface(b, look);
  // The surfaces are of application type 10 and stand in the target, which
  // the solid writer reads: the solid of two surfaces with application type 1.
  long solid = 0;
  // The sign is "n" for the holes and "p" for door leaves and glass.
  addnewsolid(&first, &second, sign, APPLICATION_NORMAL, GenAdditionalSurfAtribs(widget), &solid);
}

// The sizes of the drawing (metres).
struct Sizes {
  // d is the wall thickness, a the air gap, f the facing thickness, w and h the width and height
  // of the opening. e is the amount by which the hole in the facing is narrower on each side.
  float d, a, f, w, h, e;
  bool door() const { return zeichnung.openingKind == 1; }
  // A facing thickness of 0 means a wall of one shell; the air gap is then left out of both the
  // folder name and the drawing.
  bool facing() const { return f > 0; }
};

Sizes currentSizes() {
  Sizes s{zeichnung.Wall_Width, zeichnung.Wall_Between, zeichnung.Wall_2Width,
          zeichnung.Wall_WindowWidth, zeichnung.Wall_WindowHeight, 0};
  // A window 1.00 wide gets a facing hole from 0.06 to 0.94, so the facing overlaps the wall hole
  // by 6 cm at each jamb. A door's two holes are equally wide.
  s.e = s.door() ? 0.0F : 0.06F;
  return s;
}

std::string targetFolder(const Sizes& s) {
  const std::string root = qm_field::text(zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT],
                                          sizeof zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT]);
  const char* kind = zeichnung.opening3D != 0 ? "3d" : "2d";
  // A 0.24 wall drawn in 2D gives "<root>/2d/0240". With a 0.04 air gap and a 0.115 facing it
  // becomes "<root>/2d/0240_0040_0115".
  if (!s.facing()) return _gtprintf("%s/%s/%04ld", root.c_str(), kind, mm(s.d));
  return _gtprintf("%s/%s/%04ld_%04ld_%04ld", root.c_str(), kind, mm(s.d), mm(s.a), mm(s.f));
}

std::string drawingName(const Sizes& s) {
  // A door 1.01 by 2.01 in a wall without facing, stop not left, plastic, one wing, becomes
  // "1010_2010_1_r_tuer_ks_1f". The digit after the sizes is the number of shells.
  std::string name = _gtprintf("%04ld_%04ld_%s", mm(s.w), mm(s.h), s.facing() ? "2" : "1");
  name += zeichnung.openingStopLeft != 0 ? "_l" : "_r";
  constexpr const char* kKindSuffix[] = {"", "_tuer", "_iv68", "_iv92"};
  constexpr const char* kMaterialSuffix[] = {"_ks", "_hz"};
  constexpr const char* kWingSuffix[] = {"", "_1f", "_2f", "_3f"};
  // The range checks keep the table index valid; a value outside leaves its suffix out of the
  // name. Entry 0 is an empty filler, since kinds and wings count from 1.
  if (zeichnung.openingKind >= 1 && zeichnung.openingKind <= 3)
    name += kKindSuffix[zeichnung.openingKind];
  if (zeichnung.openingMaterial >= 0 && zeichnung.openingMaterial <= 1)
    name += kMaterialSuffix[zeichnung.openingMaterial];
  if (zeichnung.openingWings >= 1 && zeichnung.openingWings <= 3)
    name += kWingSuffix[zeichnung.openingWings];
  return name;
}

// A hole: in 3D a negative solid between its base and its top, in 2D the
// blanking over the faces with the face lines of the mask (windows only).
void hole(Widget widget, const Sizes& s, const std::array<Point, 4>& base, int mask) {
  if (zeichnung.opening3D != 0) {
    // The base lies at z 0, so lifting a copy of it to s.h gives the full height of the opening.
    std::array<Point, 4> top = base;
    for (Point& p : top) p[2] = s.h;
    solid(widget, base, top, kHole, "n");
    return;
  }
  constexpr float z = 0.015F, over = 0.01F;
  // Corners 0 and 3 lie on the face with the larger y, 1 and 2 on the opposite one. Moving them 1
  // cm outwards makes the blanking reach past both faces. Callers must keep this corner order.
  const std::array<Point, 4> cover{Point{base[0][0], base[0][1] + over, z},
                                   Point{base[1][0], base[1][1] - over, z},
                                   Point{base[2][0], base[2][1] - over, z},
                                   Point{base[3][0], base[3][1] + over, z}};
  surface(cover, kBlanking);
  if (s.door()) return;
  // The face lines lie at 0.03, above the blanking at 0.015.
  const auto at = [](const Point& p) { return Point{p[0], p[1], 0.03F}; };
  // Bit 1 draws the face with the larger y, bit 2 the one with the smaller y.
  if ((mask & 1) != 0) line(at(base[0]), at(base[3]), kBlack);
  if ((mask & 2) != 0) line(at(base[1]), at(base[2]), kBlack);
}

// One door leaf of length r hinged at (hx, n); `rightJamb` when the hinge
// sits at the right jamb.
void leaf(Widget widget, const Sizes& s, float hx, float n, float r, bool rightJamb) {
  constexpr float z = 0.015F;
  const Point hinge{hx, n, z};
  const Point open{hx, n + r, z};
  const Point closed{rightJamb ? hx - r : hx + r, n, z};
  // The arc runs counterclockwise for either hinge: at the left jamb from the closed position (0
  // degrees) to the open one (90), at the right jamb from open (90) to closed (180).
  const Point& from = rightJamb ? open : closed;
  const Point& to = rightJamb ? closed : open;
  cadindex.applicationType = APPLICATION_NORMAL;
  float angle = 0, radius = 0;
  dodrawcircle(widget, 53, hinge[0], hinge[1], hinge[2], from[0], from[1], from[2], to[0], to[1],
               to[2], &angle, &radius, 0);
  // The swing arc is written in both modes. In 2D a line stands for the open leaf, in 3D a solid
  // does.
  if (zeichnung.opening3D == 0) {
    line(hinge, open, kBlack);
    return;
  }
  constexpr Look kLeaf{"grey", "grey", 1, 1, 1, 100};
  const float top = s.h - z;
  // The leaf's 2.5 cm thickness grows from the hinge towards the middle of the opening, so the
  // open leaf does not reach over the jamb.
  const float shift = rightJamb ? -0.025F : 0.025F;
  const std::array<Point, 4> first{Point{hx, n, z}, Point{hx, n + r, z}, Point{hx, n + r, top},
                                   Point{hx, n, top}};
  std::array<Point, 4> second = first;
  for (Point& p : second) p[0] += shift;
  solid(widget, first, second, kLeaf, "p");
}

void doorLeaves(Widget widget, const Sizes& s) {
  // 5 mm in front of the wall face with the larger y. The facing lies on the other side, so doors
  // swing away from it.
  const float n = s.d / 2 + 0.005F;
  if (zeichnung.openingWings >= 2) {
    // For a width of 2.00 each leaf is 0.9875 long; from hinges at 0.0125 and 1.9875 both meet at
    // 1.00. The stop setting plays no part here, though it still enters the name.
    const float r = s.w / 2 - 0.0125F;
    leaf(widget, s, s.w - 0.0125F, n, r, true);
    leaf(widget, s, 0.0125F, n, r, false);
    return;
  }
  // Leaves 1.25 cm free at each jamb. A stop on the left puts the hinge on the right, and the
  // other way round.
  const float r = s.w - 0.025F;
  if (zeichnung.openingStopLeft != 0)
    leaf(widget, s, s.w - 0.0125F, n, r, true);
  else
    leaf(widget, s, 0.0125F, n, r, false);
}

void windowFrame(Widget widget, const Sizes& s, float x0, float y0) {
  const bool iv68 = zeichnung.openingKind == 2;
  // q is the frame's extent along the wall, p its depth. Every kind other than 2 that gets here
  // takes the second set of values.
  const float q = iv68 ? 0.078F : 0.092F;
  const float p = iv68 ? 0.068F : 0.092F;
  if (zeichnung.opening3D != 0) {
    constexpr Look kGlass{"opaque", "yellow", 1, 1, 1, 30};
    // In 3D the window is a single pane 2 cm thick, centred on y0, with 1 cm free at each side and
    // 1.5 cm at top and bottom. No frame is drawn.
    const float x1 = x0 + 0.01F, x2 = x0 + s.w - 0.01F, z1 = 0.015F, z2 = s.h - 0.015F;
    const auto pane = [&](float y) {
      return std::array<Point, 4>{Point{x1, y, z1}, Point{x2, y, z1}, Point{x2, y, z2},
                                  Point{x1, y, z2}};
    };
    solid(widget, pane(y0 - 0.01F), pane(y0 + 0.01F), kGlass, "p");
    return;
  }
  constexpr float z = 0.015F;
  constexpr Look kFrame{"black", "background", 1, 1, 1, 100};
  // The sign mirrors the frame. For IV68 and a width of 1.00 the left profile runs from 0 to
  // 0.078, the right one from 1.00 back to 0.922.
  for (const float side : {1.0F, -1.0F}) {
    const float jamb = side > 0 ? x0 : x0 + s.w;
    const float corner = jamb + side * q;
    surface(rectangle(jamb, y0, corner, y0 + p, z), kFrame);
    // A second profile, 6 by 4 cm, is centred on the inner corner of the first.
    surface(rectangle(corner - 0.03F, y0 + p - 0.02F, corner + 0.03F, y0 + p + 0.02F, z), kFrame);
  }
  // The glass lines begin 1 mm past the second profile, which reaches 3 cm beyond the corner. IV68
  // with a width of 1.00 gives 0.109 to 0.891.
  const float from = x0 + q + 0.031F, to = x0 + s.w - q - 0.031F, mid = y0 + p;
  // The third value is filler to match the other array; the loop stops after two panes for IV68.
  const std::array<float, 3> iv68Panes{mid + 0.00625F, mid - 0.00625F, 0};
  const std::array<float, 3> iv92Panes{mid + 0.0125F, mid, mid - 0.0125F};
  for (int i = 0; i < (iv68 ? 2 : 3); ++i) {
    const float y = iv68 ? iv68Panes[i] : iv92Panes[i];
    line({from, y, z}, {to, y, z}, kBlack);
  }
}

// Fills the target drawing; every setting changed here is the caller's to
// restore.
void drawOpening(Widget widget, const Sizes& s) {
  // The drawing's origin is the left jamb on the centre line of the wall: x runs from 0 to the
  // width, y from -half to half, and the facing follows below -half.
  const float half = s.d / 2;
  const std::array<Point, 4> wallHole{Point{0, half, 0}, Point{0, -half, 0}, Point{s.w, -half, 0},
                                      Point{s.w, half, 0}};
  if (zeichnung.hatchParameters != nullptr) zeichnung.hatchParameters->Hatch_AutoMode = 0;
  zeichnung.surfaceAttributeFlag = 1;
  // Starts from a blank index record, so nothing of an entry read or written earlier carries over
  // into the new ones.
  cadindex = IndexRecord{};
  cadindex.openingMarker = 1;
  // With a facing, the wall hole draws just its face away from the facing; the facing hole adds
  // the outer face with mask 2. Without one, both faces belong to the wall hole.
  hole(widget, s, wallHole, s.facing() ? 1 : 3);

  cadindex.openingMarker = 0;
  // The pairs are the left and right jambs of the wall hole. Their lines are written with the
  // opening marker off, unlike the reveals of the facing below.
  for (const auto& [a, b] : {std::pair{wallHole[0], wallHole[1]}, std::pair{wallHole[2], wallHole[3]}}) {
    constexpr Look kReveal{"black", "black", 1, 1, 2, 100};
    line({a[0], a[1], 0.03F}, {b[0], b[1], 0.03F}, kReveal);
  }

  cadindex.openingMarker = 1;
  if (s.facing()) {
    // For a 0.24 wall, a 0.04 gap and a 0.115 facing, l is -0.12, inner -0.16 and outer -0.275.
    const float l = -half, inner = l - s.a, outer = l - s.a - s.f;
    const std::array<Point, 4> facingHole{Point{s.e, inner, 0}, Point{s.e, outer, 0},
                                          Point{s.w - s.e, outer, 0}, Point{s.w - s.e, inner, 0}};
    hole(widget, s, facingHole, 2);
    constexpr float z = 0.015F;
    constexpr Look kReveal{"black", "black", 1, 1, 2, 100};
    const auto at = [](const Point& p) { return Point{p[0], p[1], 0.015F}; };
    line(at(facingHole[0]), at(facingHole[1]), kReveal);
    line(at(facingHole[2]), at(facingHole[3]), kReveal);
    // Three lines at each jamb, from the wall across the air gap, outwards by the facing thickness
    // and back to the wall, outline a closure of the gap beside the opening.
    for (const float side : {0.0F, 1.0F}) {
      const float x = side * s.w, out = side > 0 ? s.w + s.f : -s.f;
      line({x, l, z}, {x, inner, z}, kBlack);
      line({x, inner, z}, {out, inner, z}, kBlack);
      line({out, inner, z}, {out, l, z}, kBlack);
    }
  }

  zeichnung.Circle_Steps = 36;
  if (s.door())
    doorLeaves(widget, s);
  else if (zeichnung.openingWings >= 1 && zeichnung.openingWings <= 3)
    windowFrame(widget, s, 0, s.facing() ? -half - s.a : -half);
  cadindex.openingMarker = 0;
}

// The settings the generation changes, kept for the scope's life.
class SettingsKeeper {
 public:
  SettingsKeeper()
      : system_(std::make_unique<SystemRecord>(talvosys)),
        drawing_(std::make_unique<DrawingParameters>(zeichnung)) {}
  ~SettingsKeeper() {
    // This body runs before the members are destroyed, so hatch_ is released after zeichnung has
    // its old values back. The hatch settings need their own keeper because zeichnung refers to
    // them through a pointer.
    talvosys = *system_;
    zeichnung = *drawing_;
  }
  SettingsKeeper(const SettingsKeeper&) = delete;
  SettingsKeeper& operator=(const SettingsKeeper&) = delete;

 private:
  std::unique_ptr<SystemRecord> system_;
  std::unique_ptr<DrawingParameters> drawing_;
  wall_model::HatchKeeper hatch_;
};

// Writes the drawing of the dialog's opening and starts placing it;
// false when its folder is refused or cannot be made, or the drawing
// cannot take the opening (the user is told).
bool generateOpening(Widget widget) {
  const Sizes sizes = currentSizes();
  const std::string folder = targetFolder(sizes);
  // Checked before the folder is made, so a refused path leaves no directory behind.
  if (!opening_library::acceptedTarget(folder)) return false;
  if (qm_mkdir(folder.c_str()) == 0) {
    qm_Error(0, folder.c_str(), "tlv4wal1", "erzeugemaueroeffnungen", __LINE__);
    return false;
  }
  const std::string name = drawingName(sizes);
  if (!targetUsable(widget, folder.c_str(), name.c_str())) return false;
  bool stored = false;
  {
    // The inner scope decides what survives: everything set in it is undone at its closing brace,
    // while the results written further down stay.
    const SettingsKeeper keeper;
    killzieldatei(folder.c_str(), name.c_str());
    stored = openzieldatei(widget, folder.c_str(), name.c_str());
    if (stored) drawOpening(widget, sizes);
    // Runs also when the target could not be opened, and still before the settings are put back.
    closezieldatei();
  }
  cadfile2z();
  if (!stored) return false;
  // These assignments must follow the keeper's scope; inside it, the folder, name and reload flag
  // would be overwritten by the saved records and the placement would not get them.
  qm_field::fillFixed(zeichnung.workDirectory[WORKDIR_OPENINGS], folder.c_str());
  qm_field::fillFixed(zeichnung.openingName, name.c_str());
  global_KommandoModus = cmd::DoPlaceWallopening_Fix;
  talvosys.openingReload = -1;
  return true;
}

int generate(Widget widget, ViewRecord*, XtPointer) {
  const RefusedEntitiesReport refused(widget);  // run from the dialog, not a command
  // The result is dropped: the dialog gets 1 even when nothing was written, as the user has been
  // told by then.
  generateOpening(widget);
  return 1;
}

}  // namespace
}  // namespace opening_generator

void erzeugemaueroeffnungen(Widget widget, XtPointer, XtPointer) {
  using namespace opening_generator;
  // Static, so that later calls find the same dialog record again.
  static ViewRecord* view = nullptr;
  if (qmWidget_TopLevel == nullptr || !qm_AllocCBMemory(&view, nullptr, kTag)) return;
  // The buttons are set up as long as the dialog has no shell. The first two share one routine, so
  // either of them writes the drawing and starts the placement.
  if (view->shell == nullptr) {
    view->buttons[0].routine = generate;
    view->buttons[0].tooltip = kGenerateTip;
    view->buttons[1].routine = generate;
    view->buttons[1].tooltip = kGenerateTip;
  }
  static const DialogTable table{kTag, "Generiere Wandöffnungselement.", true,
                                 kButtonOk | kButtonApply | kButtonCancel | kButtonInfo,
                                 opening_generator::kFields};
  qmCAD_ParameterDialog(&view, widget, table);
}
