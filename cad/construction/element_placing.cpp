// Placing elements: commands 96 to 104 put the drawing chosen in the element
// window into the current drawing under the drag preview, by one point, at
// the origin or by three points with a scale mode each; and the writer of
// an element entry, which composes the placement on the current window's
// matrix stack and refuses a drawing placed into itself.
#include "element_commands.h"

#include "element_gate.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "cursor_geometry.h"
#include "display_list.h"
#include "drag_lines.h"
#include "drawing_records.h"
#include "geometry.h"
#include "solid_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_fields.h"
#include "qm_formula.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_widgets.h"
#include "qm_window_records.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace element_placing {
namespace {

// Turns picked points into the position, axes and scales of an element and writes the entry.
// new_elementplace is called once per phase or pointer event; `global_times` tells which point is
// due, and `placing` carries the earlier points and the typed scale between calls. Motion only
// moves the preview, while a click stores a point or places the element. Both ways of placing end
// in elementdispwrite, which builds the matrix, has the drawing checked and appends the entry.
constexpr char kScaleTitle[] = "Skalierung '1:x 1:y 1:z'";
constexpr char kScaleFormat[] = "Geben Sie die Werte in dem Format 'X Y Z' korrekt ein. ";

// Shortest plane normal accepted; below it the three points count as lying on one line.
constexpr double kCollinear = 0.00001;
constexpr float kSmallestScale = 0.0001f;

using Point = std::array<float, 3>;

// What a scale factor of the three-point placing is made of.
enum class Factor : std::uint8_t { one, firstLength, secondLength, typed };

// Commands 97 to 103: the drag constraint of the preview and the scales from
// L1 = |p2 - p1| and L2 = |p3 - p2|.
struct ThreePointMode {
  short command;
  // Handed to the preview on pointer motion; it does not affect the entry written, whose scales
  // come from the factors below.
  const char* constraint;
  // With p1 = (0,0,0), p2 = (2,0,0) and a third point (2,3,0), L1 is 2 and L2 is 3, so the
  // XYMouseScale row gives the scales 2, 3, 2.
  Factor x, y, z;
};

constexpr ThreePointMode kThreePointModes[] = {
    {cmd::DoPlaceLibraryUsing3P, "", Factor::one, Factor::one, Factor::one},
    {cmd::DoPlaceLibraryUsing3P_MouseScale, "G", Factor::firstLength, Factor::firstLength,
     Factor::firstLength},
    {cmd::DoPlaceLibraryUsing3P_XScale, "X", Factor::firstLength, Factor::one, Factor::one},
    {cmd::DoPlaceLibraryUsing3P_XYMouseScale, "XY", Factor::firstLength, Factor::secondLength,
     Factor::firstLength},
    {cmd::DoPlaceLibraryUsing3P_XYZScale, "E", Factor::typed, Factor::typed, Factor::typed},
    {cmd::DoPlaceLibraryUsing3P_YScale, "Y", Factor::one, Factor::firstLength, Factor::one},
    {cmd::DoPlaceLibraryUsing3P_ZScale, "Z", Factor::one, Factor::one, Factor::firstLength},
};

// Null for the one-point and the origin command, which have no row; callers must test for it.
const ThreePointMode* threePointModeOf(short command) {
  for (const ThreePointMode& mode : kThreePointModes)
    if (mode.command == command) return &mode;
  return nullptr;
}

// The typed scale of command 101 lives until the program ends.
struct PlacingState {
  // Always set together with typedText, so that the text offered next time matches the scale in
  // force.
  Point typedScale{1, 1, 1};
  std::string typedText = "1 1 1";
  // Set by the clicks of steps 1 and 2 and read at step 3.
  Point first{}, second{};
};

PlacingState placing;

// Returns a temporary: its c_str() lasts only to the end of the call it is passed to.
std::string fieldText(const char* field, std::size_t size) {
  return qm_field::trimmedBlanksAndTabs(qm_field::text(field, size));
}

// The typed scale from "x y z" (each a formula, below 0.0001 taken as 1);
// an empty text is 1 1 1. False when fewer than three values are given.
bool readTypedScale(const std::string& text, Point& scale) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = text.find(' ', at);
    parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    // After the last part `at` becomes npos, from where the next search finds nothing and the loop
    // ends.
    at = end;
  }
  if (parts.empty()) {
    scale = {1, 1, 1};
    return true;
  }
  if (parts.size() < 3) return false;
  for (std::size_t k = 0; k < 3; ++k) {
    char formula[1280];
    std::snprintf(formula, sizeof formula, "%s", parts[k].c_str());
    short ok = 0;
    const auto value = static_cast<float>(functionevaluate_dbl(nullptr, formula, &ok));
    // Zero and negative values fall under the limit too: values of 2, 0 and -3 give the scale 2,
    // 1, 1.
    scale[k] = value < kSmallestScale ? 1.0f : value;
  }
  return true;
}

// Asks until the text is empty or holds three values; cancelling the
// editor goes back to the last text accepted.
void askTypedScale(Widget widget) {
  std::string text = placing.typedText;
  for (;;) {
    char buffer[1280];
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    // A refused text stays in `text` and is offered again for correction. Cancelling takes the
    // accepted text, which starts as "1 1 1" and passes the test below, so the loop ends.
    text = qm_TextEditorUnescaped(widget, kScaleTitle, buffer, "") == -1
               ? qm_field::trimmedBlanksAndTabs(buffer)
               : placing.typedText;
    Point scale{};
    if (readTypedScale(text, scale)) {
      placing.typedText = text;
      placing.typedScale = scale;
      return;
    }
    qm_InfoWait(4, "", kScaleFormat);
  }
}

float factorOf(Factor factor, int axis, float firstLength, float secondLength) {
  switch (factor) {
    case Factor::firstLength:
      return firstLength;
    case Factor::secondLength:
      return secondLength;
    case Factor::typed:
      return placing.typedScale[static_cast<std::size_t>(axis)];
    case Factor::one:
    default:
      return 1.0f;
  }
}

std::string howItem(short command) { return "how=" + std::to_string(command) + ";"; }

// The chosen element, axis-parallel and unscaled at `at`.
void placeUnturned(Widget widget, short command, const Point& at) {
  // The x axis (1,0,0) with the normal (0,0,-1) yields y = (0,1,0) and z = (0,0,1) in
  // elementdispwrite, so the element is not turned.
  long record = 0;
  elementdispwrite(widget, fieldText(zeichnung.elementDir, sizeof zeichnung.elementDir).c_str(),
                   fieldText(zeichnung.elementName, sizeof zeichnung.elementName).c_str(),
                   howItem(command).c_str(), 1, 1, 1, at[0], at[1], at[2], 1, 0, 0, 0, 0, -1,
                   &record);
}

// Places the element in the plane of p1, p2 and the third point; writes
// nothing for collinear points.
bool placeByThreePoints(Widget widget, short command, const Point& third) {
  const ThreePointMode* mode = threePointModeOf(command);
  if (mode == nullptr) return false;
  const Point& p1 = placing.first;
  const Point& p2 = placing.second;
  double a = 0, b = 0, c = 0, d = 0;
  if (functionplaneparameter_short(&a, &b, &c, &d, &p1[0], &p1[1], &p1[2], &p2[0], &p2[1], &p2[2],
                                   &third[0], &third[1], &third[2]) == 0)
    return false;
  const double normal = std::sqrt(a * a + b * b + c * c);
  // Has to come before the divisions by `normal` below.
  if (normal < kCollinear) return false;
  const float dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
  const float firstLength = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float ex = third[0] - p2[0], ey = third[1] - p2[1], ez = third[2] - p2[2];
  const float secondLength = std::sqrt(ex * ex + ey * ey + ez * ez);
  long record = 0;
  // p1 becomes the element's origin and the direction from p1 to p2 its x axis; the third point
  // only fixes the plane and, in some modes, a scale.
  elementdispwrite(widget, fieldText(zeichnung.elementDir, sizeof zeichnung.elementDir).c_str(),
                   fieldText(zeichnung.elementName, sizeof zeichnung.elementName).c_str(),
                   howItem(command).c_str(), factorOf(mode->x, 0, firstLength, secondLength),
                   factorOf(mode->y, 1, firstLength, secondLength),
                   factorOf(mode->z, 2, firstLength, secondLength), p1[0], p1[1], p1[2],
                   dx / firstLength, dy / firstLength, dz / firstLength, a / normal, b / normal,
                   c / normal, &record);
  // True means that the points gave a plane, not that an entry exists: a drawing refused by the
  // gate ends here as well.
  return true;
}

}  // namespace
}  // namespace element_placing

short elementdispwrite(Widget widget, const char* dir, const char* name, const char* items,
                       float sx, float sy, float sz, float p1x, float p1y, float p1z, float ux,
                       float uy, float uz, double nx, double ny, double nz, long* outRecord) {
  using namespace element_placing;
  // Cleared first, so that a caller finds 0 after every failing return.
  if (outRecord != nullptr) *outRecord = 0;
  const float one = 1, zero = 0;
  // Level 1 shifts to p1, level 2 turns and level 3 scales, so the scales act along the element's
  // own axes.
  generatemx(1, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &p1x, &p1y, &p1z);
  // y is the cross product of u and n, and z is -n. For a unit u perpendicular to a unit n the
  // three axes are right-handed.
  const auto vx = static_cast<float>(uy * nz - uz * ny);
  const auto vy = static_cast<float>(uz * nx - ux * nz);
  const auto vz = static_cast<float>(ux * ny - uy * nx);
  const auto wx = static_cast<float>(-nx), wy = static_cast<float>(-ny),
             wz = static_cast<float>(-nz);
  generatemx(2, &ux, &uy, &uz, &vx, &vy, &vz, &wx, &wy, &wz, &zero, &zero, &zero);
  generatemx(3, &sx, &zero, &zero, &zero, &sy, &zero, &zero, &zero, &sz, &zero, &zero, &zero);
  const short below = 2;
  transformmatrix(&below);  // level 3 once more, now into `matrix`
  // Values 12 to 14 hold the shift; the fourth column is set to 0, 0, 0, 1 exactly, as a plain
  // placement needs it.
  matrix.values[3] = matrix.values[7] = matrix.values[11] = 0;
  matrix.values[15] = 1;

  const std::string file = qm_field::trimmedBlanksAndTabs(name);
  // The check comes after the matrix work, so a refusal leaves `matrix` changed but writes no
  // entry.
  const std::string folder = element_gate::acceptedFolder(widget, qm_field::orEmpty(dir), file);
  if (folder.empty()) return 0;

  const WaitingCursorScope cursor(widget);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  long record = 0;
  addnewelement(folder.c_str(), file.c_str(), &matrix, items, &record);
  // Runs before the record is tested, so the mark set above is followed by its draw call even when
  // nothing was written.
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  if (record <= 0) return 0;
  if (outRecord != nullptr) *outRecord = record;
  return 1;
}

short new_elementplace(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag) {
  using namespace element_placing;
  switch (phase) {
    case kPhaseStart:
      // Asked before the preview is set up, because motion already uses the typed scale.
      if (command == cmd::DoPlaceLibraryUsing3P_XYZScale) askTypedScale(widget);
      pushpopxorform(0);
      dispcdm(widget, fieldText(zeichnung.elementDir, sizeof zeichnung.elementDir).c_str(),
              fieldText(zeichnung.elementName, sizeof zeichnung.elementName).c_str(), cdmline);
      talvosys.rubberBandOn = -1;
      return promptFirstStep(widget, command);
    case kPhaseStep:
      break;
    case kPhaseEnd:
      // Counterpart of the call with 0 in the start phase.
      pushpopxorform(1);
      endSteps();
      dragelement.reserved = 0;
      return 0;
    default:
      return 0;
  }

  // Motion returns before the current point and the step are touched, so only clicks advance the
  // command.
  if (pointFlag == kPointMotion) {
    const ThreePointMode* mode = threePointModeOf(command);
    if (command == cmd::DoPlaceLibraryUsing3P_XYZScale)
      calcnewxormatrix(global_times, x, y, z, placing.typedScale[0], placing.typedScale[1],
                       placing.typedScale[2], "E");
    else
      calcnewxormatrix(global_times, x, y, z, 1, 1, 1, mode != nullptr ? mode->constraint : "");
    return 0;
  }
  const Point point{x, y, z};
  takeCurrentPoint(x, y, z);
  switch (global_times) {
    case 1:
      placing.first = point;
      if (command == cmd::DoPlaceLibraryUsing1P) {
        // `global_times` stays 1, so the next click places another copy.
        placeUnturned(widget, command, point);
      } else if (command == cmd::DoPlaceLibraryUsingNULL) {
        // The clicked point is ignored: the click only triggers the placing at the origin, after
        // which the command mode is cleared and no further prompt is shown.
        placeUnturned(widget, command, Point{0, 0, 0});
        global_KommandoModus = 0;
        return 0;
      } else {
        global_times = 2;
        talvosys.rubberBandOn = -1;
      }
      break;
    case 2:
      placing.second = point;
      global_times = 3;
      if (command == cmd::DoPlaceLibraryUsing3P) {
        float tx = 0, ty = 0, tz = 0;
        GetThirdPlanePositionPoint(0, placing.first[0], placing.first[1], placing.first[2], x, y,
                                   z, &tx, &ty, &tz);
      }
      break;
    case 3:
      // On success the command starts over with a new first point. For collinear points it stays
      // at step 3, and only the third point has to be picked again.
      if (placeByThreePoints(widget, command, point)) {
        global_times = 1;
        talvosys.rubberBandOn = -1;
      }
      break;
    default:
      break;
  }
  showStepPrompt(widget, command);
  return 0;
}
