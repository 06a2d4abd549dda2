// Solids from surfaces: a surface and its moved copy joined into a simple
// solid (or side faces for an open surface), roof slabs, rotation bodies,
// the solid between two picked surfaces and one complex solid over the
// selected surfaces. Commands 278, 279 and 323-327.
#include "command_dispatch.h"
#include "command_numbers.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "geometry.h"
#include "hidden_records.h"
#include "manipulation.h"
#include "picking.h"
#include "selection.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_dim.h"
#include "qm_error.h"
#include "qm_formula.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_widgets.h"
#include "qm_work_records.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace surface_solids {
namespace {

// Builds solids by pairing a surface with a second one: a displaced copy, a series of rotated
// copies, or another picked surface; selected surfaces can also be joined as the faces of one
// complex solid. The interactive commands keep their input in the static states one and two, and
// global_times tells which step the next point belongs to. Displacements are placed in the matrix
// levels first, and then manipulateentity makes the copy that solidgenerate2planes or the rotation
// code joins to its source. Since cadindex and the work range are shared, code that needs a record
// or a contour reads it again after other work.
constexpr const char* kSource = "tlv4solid";
// Upper limit for the faces that complexSolidOfSelection collects into one solid.
constexpr int kMaximalFaces = 1024;
constexpr double kDegree = 0.017453292520882225;

constexpr const char* kZDirectionQuestion = "Körper in Z-Richtung";
constexpr const char* kZDirectionText =
    "Sie können eine Fläche zu einem Körper ausdehnen.\n"
    "Dabei können Sie wählen, ob Sie die Ausdehnung in Z-Richtung (Höhe) durchführen möchten. "
    "Sie können auch eine frei definierte Ausdehnungsrichtung auswählen.";
constexpr const char* kHeightTitle = "Höhe des Körpers";
constexpr const char* kAngleTitle = "Rotationswinkel";
constexpr const char* kZeroAngle = "Der Rotationswinkel muss ungleich 0 sein.";
constexpr const char* kBadResolution = "Die Kreisauflösung %d ist ungültig.";
constexpr const char* kEdgeCountsDiffer =
    "Die gewählten Flächen müssen die gleiche Anzahl Kanten haben.";
constexpr const char* kTooManyFaces = "Es können nicht alle gruppierte Flächen verwendet werden.";

bool layerDisplayed(std::uint8_t layer) { return zeichnung.layerVisible[layer] != 0; }

// Tests the record currently in cadindex, so a successful functionreadindex_short must come
// directly before it.
bool solidSurfaceKind() {
  return cadindex.geometryKind == GEOMETRY_SURFACE &&
         (cadindex.applicationType == APPLICATION_NORMAL_SURFACE ||
          cadindex.applicationType == APPLICATION_OPEN_SURFACE);
}

// The selected surfaces of the kinds a solid takes, among the records that
// existed when the walk started.
std::vector<long> selectedSolidSurfaces() {
  // The list is complete before the caller makes the first solid, because making solids reads
  // other records into cadindex and appends new ones.
  std::vector<long> found;
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0) continue;
    if (layerDisplayed(cadindex.layer) && IsGrouped(cadindex.flags) != 0 && solidSurfaceKind())
      found.push_back(n);
  }
  return found;
}

// Matrix level 1 of the current window as the translation by (dx, dy, dz).
void translationLevel(short level, float dx, float dy, float dz) {
  const float one = 1, zero = 0;
  // Identity rows followed by the shift. The level is the one passed in; rotationBody uses levels
  // 1 and 3.
  generatemx(level, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &dx, &dy, &dz);
}

// Rows of the rotation by `angle` about the axis (0 x, 1 y, 2 z; others x).
void rotationLevel(short level, short axis, double angle) {
  // The angle is in radians. Each variant passes three rows and a zero shift; a quarter turn about
  // z gives the rows (0,1,0), (-1,0,0) and (0,0,1).
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  const float one = 1, zero = 0, minusS = -s;
  switch (axis) {
    case 1:
      generatemx(level, &c, &zero, &minusS, &zero, &one, &zero, &s, &zero, &c, &zero, &zero, &zero);
      break;
    case 2:
      generatemx(level, &c, &s, &zero, &minusS, &c, &zero, &zero, &zero, &one, &zero, &zero, &zero);
      break;
    default:
      generatemx(level, &one, &zero, &zero, &zero, &c, &s, &zero, &minusS, &c, &zero, &zero, &zero);
      break;
  }
}

// The surface of record n as a fresh work range; false when it cannot be read.
bool readSurfaceContour(Widget widget, long n) {
  // Clearing first keeps edges of an earlier contour out of the range, which lets pointTwoSurfaces
  // take lineRangeEnd as the number of edges. On success cadindex holds record n.
  resetlinep();
  if (functionreadindex_short(&n) == 0) return false;
  return functionreadsurf_short(widget, 1, nullptr, nullptr) != 0;
}

// Any other answer to the sign question ends the command in the start functions.
bool isSign(const std::string& sign) { return sign == "p" || sign == "n"; }

// The step data of new_drawsolid1surf, kept between its calls.
struct OneSurfaceState {
  short groupAnswer = 0;  // -1 a single entry, 0 the group
  std::string sign;
  float from[3] = {};
  // End of the displacement, or for the rotation body the point its axis passes through.
  float to[3] = {};
  // The profile of the rotation body or the new surface that is extended. Surfaces picked in step
  // 3 are passed on directly and not kept here.
  std::int32_t surface = 0;
  int stepCount = 0;
  double stepAngle = 0;  // radians
  float lastAngle = 0;   // degrees, offered again
  char lastHeight[1280] = "";
};

OneSurfaceState one;

// Holds the first picked surface while the command waits for the second.
struct TwoSurfaceState {
  std::string sign;
  std::int32_t first = 0;
};

TwoSurfaceState two;

// Leaves the command mode and returns 0, so a start function can pass the result straight on.
short endCommand() {
  global_KommandoModus = 0;
  return 0;
}

// A height typed in the editor with the last text as default; false when
// not confirmed.
bool askHeight(Widget widget, double& height) {
  char text[1280];
  // The editor works on a copy, so an unconfirmed input changes neither the remembered text nor
  // height. Callers test for a height of 0 themselves.
  std::snprintf(text, sizeof text, "%s", one.lastHeight);
  if (qm_TextEditorUnescaped(widget, kHeightTitle, text, "") != -1) return false;
  std::snprintf(one.lastHeight, sizeof one.lastHeight, "%s", text);
  short ok = 0;
  height = functionevaluate_dbl(widget, text, &ok);
  return true;
}

// The solid over a new surface: the sign, then either a typed height (the
// solid is made and the command ends) or the steps that follow. The
// command's return value when it ends here; nullopt when the steps go on.
std::optional<short> startFromNewSurface(Widget widget) {
  one.sign = functionfragenachsolidpositiv_str(widget, 1);
  if (!isSign(one.sign)) return 0;
  const short zDirection = janein(widget, kZDirectionQuestion, kZDirectionText);
  // The answer -1 means vertical extension, 0 a free direction given by two points; anything else
  // ends the command. The vertical case ends here even if no height was entered.
  if (zDirection == -1) {
    double height = 0;
    if (askHeight(widget, height) && height != 0) {
      one.surface = modulglobal.newRecord;
      dothesolidfromplane(widget, one.surface, 0, 0, 0, 0, 0, static_cast<float>(height),
                          one.sign.c_str(), "");
    }
    return endCommand();
  }
  if (zDirection != 0) return 0;
  return std::nullopt;
}

// The rotation body's angle, typed, and its steps at the circle resolution;
// false when the resolution is out of range, the input is not confirmed or
// the angle is 0.
bool askRotation(Widget widget) {
  // rotationSteps computes 360 / Circle_Steps in whole numbers and then divides by the result. A
  // value of 0 would fail in the first division, and one above 360 would give the divisor 0 in the
  // second.
  if (zeichnung.Circle_Steps < 1 || zeichnung.Circle_Steps > 360) {
    char text[80];
    std::snprintf(text, sizeof text, kBadResolution, zeichnung.Circle_Steps);
    qm_Error(QM_ERR_PROGRAM, text, kSource, "new_drawsolid1surf", __LINE__);
    return false;
  }
  char text[1280];
  std::snprintf(text, sizeof text, "%s", functiongetinputformat_str(one.lastAngle));
  if (qm_TextEditorUnescaped(widget, kAngleTitle, text, "") != -1) return false;
  short ok = 0;
  const double angle = functionevaluate_dbl(widget, text, &ok);
  if (angle == 0) {
    qm_Error(QM_ERR_PROGRAM, kZeroAngle, kSource, "new_drawsolid1surf", __LINE__);
    return false;
  }
  // Stored only after the zero test, so a refused angle is not offered next time. Negative angles
  // are accepted and turn the other way.
  one.lastAngle = static_cast<float>(angle);
  double stepDegrees = 0;
  rotationSteps(angle, zeichnung.Circle_Steps, &one.stepCount, &stepDegrees);
  one.stepAngle = stepDegrees * kDegree;
  return true;
}

// The solids over picked surfaces or a group: group or entry, the sign and
// what the command asks for; a group is done at once by height and by roof
// thickness. The command's return value when it ends here; nullopt when
// the steps go on.
std::optional<short> startFromPickedSurfaces(Widget widget, short command) {
  one.groupAnswer = 0;
  if (manipgrouporentry(widget, &one.groupAnswer) == 0) return 0;
  if (one.groupAnswer == -1) selectreset();
  one.sign = functionfragenachsolidpositiv_str(widget, 1);
  if (!isSign(one.sign)) return 0;
  const bool group = one.groupAnswer == 0;
  if (command == cmd::RotationFromSurfCreate) {
    if (!askRotation(widget)) return 0;
  } else if (command == cmd::SolidFromSurfUsingZCreate) {
    double height = 0;
    if (!askHeight(widget, height) || height == 0) return 0;
    // Origin to (0, 0, height) describes the vertical displacement in the same form as two picked
    // points, so pickedSurfaceSolid can treat both cases alike.
    one.from[0] = one.from[1] = one.from[2] = 0;
    one.to[0] = one.to[1] = 0;
    one.to[2] = static_cast<float>(height);
    if (group) {
      dothesolidfromplanebygroup(widget, 0, 0, 0, 0, 0, one.to[2], one.sign.c_str(), "");
      return endCommand();
    }
    // Height and direction are already known, so the two point steps are skipped and step 3 picks
    // the surfaces.
    global_times = 3;
  } else if (command == cmd::RoofThicken) {
    if (group) {
      dothedachsolidfromplanebygroup(widget, 0, 0, zeichnung.roofThickness, one.sign.c_str());
      return endCommand();
    }
    // The thickness comes from the drawing settings, so no displacement points are needed here
    // either.
    global_times = 3;
  }
  return std::nullopt;
}

short startOneSurface(Widget widget, short command) {
  // Set before the start functions run, because startFromPickedSurfaces may move it on to step 3.
  global_times = 1;
  const std::optional<short> ended = command == cmd::SolidFromNewSurfUsingZCreate
                                         ? startFromNewSurface(widget)
                                         : startFromPickedSurfaces(widget, command);
  if (ended) return *ended;
  talvosys.rubberBandOn = 0;
  showStepPrompt(widget, command);
  return -1;
}

// The surface picked at the point in *index; false on a miss.
bool pickSurface(Widget widget, float x, float y, float z, std::int32_t* index) {
  return remoteindicateentity_short(widget, index, x, y, z, "2", "8,10", 1) != 0;
}

// Makes a rotated copy of the profile for each step, joins neighbouring copies with solids and
// then deletes the copies. For 90 degrees in steps of 15 that is 6 copies and 6 solids, the first
// solid starting at the profile itself.
void rotationBody(Widget widget) {
  const float* p = one.to;
  // The next free record and both length marks are taken before the first copy, so they describe
  // the drawing as it was before this body.
  const long firstCopy = functiongetnextfreezindexrecord_lng();
  std::int32_t indexMark = talvosys.targetIndexLength;
  std::int32_t dataMark = talvosys.targetDataLength;
  std::int32_t firstRecord = static_cast<std::int32_t>(firstCopy);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  {
    const WaitingCursorScope waiting(widget);
    // A setting outside 0 to 2 falls back to the x axis.
    const short axis =
        zeichnung.manipAxis >= 0 && zeichnung.manipAxis <= 2 ? zeichnung.manipAxis : 0;
    const short savedLevel = talvosys.matrixLevel;
    std::vector<long> copies;
    for (int i = 1; i <= one.stepCount; ++i) {
      // The three levels together turn about an axis through p instead of through the origin: the
      // shift by -p brings p to the origin, level 2 rotates, and the shift by p moves it back.
      translationLevel(1, p[0], p[1], p[2]);
      // Every copy starts from the original profile with the full angle i * stepAngle, so rounding
      // errors do not add up from copy to copy.
      rotationLevel(2, axis, i * one.stepAngle);
      translationLevel(3, -p[0], -p[1], -p[2]);
      talvosys.matrixLevel = 3;
      long source = one.surface;
      if (functionreadindex_short(&source) == 0) break;
      const long before = functiongetnextfreezindexrecord_lng();
      manipulateentity(widget, &source, 3, 1, 0);
      // A copy takes the number that was free before the call. If the next free number has not
      // moved, nothing was written and the step adds nothing to the chain.
      if (functiongetnextfreezindexrecord_lng() > before) copies.push_back(before);
    }
    // The loop raised the level to 3; the earlier value is put back before the solids are built.
    talvosys.matrixLevel = savedLevel;
    long previous = one.surface;
    for (long copy : copies) {
      addnewkomplexsolidfrom2planes(nullptr, previous, copy, one.sign.c_str(), "", 0);
      previous = copy;
    }
    // Each inner copy closes one solid and opens the next, so deleting has to wait until the whole
    // chain is built.
    for (long copy : copies) dodeleteentity(copy);
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  const short kept = functionfragebehalten_short(widget, &firstRecord, &indexMark, &dataMark);
  if (kept == 0 || talvosys.targetIndexLength > indexMark) dodeleteentity(one.surface);
}

void pickedSurfaceSolid(Widget widget, short command, std::int32_t index) {
  // The picked surface becomes the only selection while its solid is made, and the selection is
  // cleared at the end.
  qmCAD_InitSelection(widget);
  qmCAD_SelectEntity(widget, index, 1, 1);
  if (command == cmd::RoofThicken) {
    long n = index;
    // The shift of 0 in x and y places the second roof surface vertically above or below the
    // first, depending on the sign of the thickness.
    float shift = 0, thickness = zeichnung.roofThickness;
    dodachsolid(widget, &n, &shift, &shift, &thickness, one.sign.c_str());
  } else {
    dothesolidfromplane(widget, index, one.from[0], one.from[1], one.from[2], one.to[0],
                        one.to[1], one.to[2], one.sign.c_str(), "");
  }
  selectreset();
}

// In step 1 the rotation command picks its profile while the others take the start of the
// displacement. Step 2 takes the end point and finishes at once for a rotation, a new surface or a
// group. A single entry goes on to step 3.
void pointOneSurface(Widget widget, short command, float x, float y, float z) {
  takeCurrentPoint(x, y, z);
  switch (global_times) {
    case 1:
      if (command == cmd::RotationFromSurfCreate) {
        if (!pickSurface(widget, x, y, z, &one.surface)) return;
      } else {
        one.from[0] = x, one.from[1] = y, one.from[2] = z;
        talvosys.rubberBandOn = -1;
      }
      global_times = 2;
      break;
    case 2:
      one.to[0] = x, one.to[1] = y, one.to[2] = z;
      if (command == cmd::RotationFromSurfCreate) {
        rotationBody(widget);
        endCommand();
        return;
      }
      // Tested before groupAnswer, which the command for a new surface does not set and which may
      // still hold the value of an earlier command.
      if (command == cmd::SolidFromNewSurfUsingZCreate) {
        dothesolidfromplane(widget, modulglobal.newRecord, one.from[0], one.from[1], one.from[2],
                            x, y, z, one.sign.c_str(), "");
        endCommand();
        return;
      }
      if (one.groupAnswer == 0) {
        dothesolidfromplanebygroup(widget, one.from[0], one.from[1], one.from[2], x, y, z,
                                   one.sign.c_str(), "");
        endCommand();
        return;
      }
      talvosys.rubberBandOn = 0;
      global_times = 3;
      break;
    // The step stays at 3, so further surfaces can be picked with the same displacement. After a
    // miss only the prompt is shown again.
    default: {
      std::int32_t index = 0;
      if (pickSurface(widget, x, y, z, &index)) pickedSurfaceSolid(widget, command, index);
      break;
    }
  }
  showStepPrompt(widget, command);
}

}  // namespace
}  // namespace surface_solids

// Splits an angle into equal steps near the circle resolution. With 24 steps per circle, largest
// is 15: 10 degrees stays one step, -90 becomes 6 steps of -15, and 100 becomes 6 steps of about
// 16.7, because the count is rounded down. circleSteps must lie between 1 and 360.
void rotationSteps(double angle, short circleSteps, int* count, double* stepDegrees) {
  const int largest = 360 / circleSteps;
  if (std::fabs(angle) < largest) {
    *count = 1;
    *stepDegrees = angle;
    return;
  }
  *count = static_cast<int>(std::fabs(angle) / largest);
  *stepDegrees = angle / *count;
}

// The type of surfaceA alone decides between side faces for an open surface and a closed solid.
// The result tells whether surfaceA could be read, not whether a solid was written.
short solidgenerate2planes(Widget, long* surfaceA, long* surfaceB, const char* sign,
                           const char* attribute) {
  long n = *surfaceA;
  const short read = functionreadindex_short(&n);
  if (read == 0) return read;
  if (cadindex.applicationType == APPLICATION_OPEN_SURFACE) {
    addnewopensolid(nullptr, surfaceA, surfaceB, attribute);
  } else {
    long solid = 0;
    addnewsolid(surfaceA, surfaceB, sign, APPLICATION_NORMAL, attribute, &solid);
  }
  return read;
}

// Copies the surface through matrix level 1 and joins both. The caller has to set that level
// first, as dothesolidfromplane and dodachsolid do.
void dosolidfromplanecopy(Widget widget, long* surface, const char* sign, const char* attribute) {
  long n = *surface;
  if (functionreadindex_short(&n) == 0) return;
  const long before = functiongetnextfreezindexrecord_lng();
  manipulateentity(widget, &n, 1, 1, 0);
  // The copy has the number that was free before the call; 0 stands for no copy, and then no solid
  // is made.
  long copy = functiongetnextfreezindexrecord_lng() > before ? before : 0;
  qmCAD_RemoveFromDisplayList(widget, *surface);
  if (copy != 0) qmCAD_RemoveFromDisplayList(widget, copy);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  // n was handed to manipulateentity by address, so it is set again before the original record is
  // read back into cadindex.
  n = *surface;
  if (copy != 0 && functionreadindex_short(&n) != 0)
    solidgenerate2planes(widget, surface, &copy, sign, attribute);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

void dothesolidfromplane(Widget widget, std::int32_t surface, float x1, float y1, float z1,
                         float x2, float y2, float z2, const char* sign, const char* attribute) {
  // Only the difference of the two points counts: from (5,5,0) to (5,5,3) gives the same solid as
  // from the origin to (0,0,3).
  surface_solids::translationLevel(1, x2 - x1, y2 - y1, z2 - z1);
  long n = surface;
  dosolidfromplanecopy(widget, &n, sign, attribute);
}

void dothesolidfromplanebygroup(Widget widget, float x1, float y1, float z1, float x2, float y2,
                                float z2, const char* sign, const char* attribute) {
  for (long n : surface_solids::selectedSolidSurfaces())
    dothesolidfromplane(widget, static_cast<std::int32_t>(n), x1, y1, z1, x2, y2, z2, sign,
                        attribute);
}

// Reads the contour for its plane and turns the thickness, measured at right angles to the roof,
// into a vertical shift. Returns without a solid if the contour cannot be read, has no area or
// stands vertically.
void dodachsolid(Widget widget, long* surface, const float* shiftX, const float* shiftY,
                 const float* thickness, const char* sign) {
  if (!surface_solids::readSurfaceContour(widget, *surface)) return;
  if (qmCad_Calculateplaneparameter() == 0 || plane.c == 0) return;
  // The normal has length 1, so its c is the cosine of the pitch. A thickness of 0.2 at 60
  // degrees, with c = 0.5, needs a shift of 0.4. The absolute value makes the result independent
  // of the contour's direction.
  surface_solids::translationLevel(1, *shiftX, *shiftY,
                                   static_cast<float>(*thickness / std::fabs(plane.c)));
  dosolidfromplanecopy(widget, surface, sign, "");
}

void dothedachsolidfromplanebygroup(Widget widget, float shiftX, float shiftY, float thickness,
                                    const char* sign) {
  for (long n : surface_solids::selectedSolidSurfaces())
    dodachsolid(widget, &n, &shiftX, &shiftY, &thickness, sign);
}

namespace surface_solids {
namespace {

void complexSolidOfSelection(Widget widget) {
  // One unused entry at index 0 lets the first surface land at index 1, and the count is size() -
  // 1.
  std::vector<std::int32_t> faces(1);  // faces[1..count]
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0) continue;
    // Open surfaces are left out here, unlike in selectedSolidSurfaces.
    if (IsGrouped(cadindex.flags) == 0 || !layerDisplayed(cadindex.layer) ||
        cadindex.geometryKind != GEOMETRY_SURFACE ||
        cadindex.applicationType != APPLICATION_NORMAL_SURFACE)
      continue;
    if (!readSurfaceContour(widget, n)) continue;
    // The size includes the unused entry, so this applies when 1024 faces are stored and one more
    // is found. After the message the solid is still built from those 1024.
    if (static_cast<int>(faces.size()) > kMaximalFaces) {
      qm_InfoWait(4, "", kTooManyFaces);
      break;
    }
    faces.push_back(static_cast<std::int32_t>(n));
    qmCAD_RemoveFromDisplayList(widget, n);
  }
  resetlinep();
  const short count = static_cast<short>(faces.size() - 1);
  // With nothing collected no record is written; the work range has already been cleared.
  if (count == 0) return;
  const ArrayDescriptor facesAd{1, sizeof(std::int32_t), {0, 0}, {0, count}, "faces"};
  const std::int32_t solid =
      functionaddnewksolid_lng(nullptr, &facesAd, faces.data(), count, "p", APPLICATION_NORMAL, "");
  if (solid == 0) return;
  PutEntity2Model(widget, &solid);
  showentity(solid, 2);
}

short oneSurfaceHandler(Widget widget, short command, short phase, float x, float y, float z,
                        short pointFlag) {
  return pointSteps(
      phase, pointFlag, [&] { return startOneSurface(widget, command); },
      [&] { pointOneSurface(widget, command, x, y, z); },
      [&] {
        // The command for a new surface is excepted because it does not set groupAnswer, so the
        // value could come from an earlier command.
        if (command != cmd::SolidFromNewSurfUsingZCreate && one.groupAnswer == -1) selectreset();
        endSteps();
      });
}

// Asks the solids' sign, then waits for the first surface.
short startTwoSurfaces(Widget widget, short command) {
  global_times = 1;
  two.sign = functionfragenachsolidpositiv_str(widget, 1);
  if (!isSign(two.sign)) return 0;
  talvosys.rubberBandOn = 0;
  showStepPrompt(widget, command);
  return -1;
}

// Picks the first surface, then the second, and joins both.
void pointTwoSurfaces(Widget widget, short command, float x, float y, float z) {
  std::int32_t index = 0;
  // A miss leaves the step as it is, and in step 2 the first surface is kept.
  if (!pickSurface(widget, x, y, z, &index)) return;
  if (global_times == 1) {
    two.first = index;
    global_times = 2;
    showStepPrompt(widget, command);
    return;
  }
  long a = two.first, b = index;
  if (!readSurfaceContour(widget, a)) return;
  // Both contours go through the same work range, so this count has to be saved before the second
  // read clears it.
  const int edgesA = talvosys.lineRangeEnd;
  if (!readSurfaceContour(widget, b)) return;
  const int edgesB = talvosys.lineRangeEnd;
  resetlinep();
  // Edges are joined in pairs, so the counts must agree. In either case the command returns to
  // step 1 with the sign already chosen.
  if (edgesA == edgesB) {
    qmCAD_RemoveFromDisplayList(widget, a);
    qmCAD_RemoveFromDisplayList(widget, b);
    qmCAD_SyncEntry2Model(widget, 1);
    solidgenerate2planes(widget, &a, &b, two.sign.c_str(), "");
    qmCAD_SyncEntry2Model(widget, 3);
  } else {
    qm_InfoWait(4, "", kEdgeCountsDiffer);
  }
  global_times = 1;
  showStepPrompt(widget, command);
}

// Passes no closing action, since these steps select nothing that would have to be released.
short twoSurfaceHandler(Widget widget, short command, short phase, float x, float y, float z,
                        short pointFlag) {
  return pointSteps(
      phase, pointFlag, [&] { return startTwoSurfaces(widget, command); },
      [&] { pointTwoSurfaces(widget, command, x, y, z); });
}

}  // namespace
}  // namespace surface_solids

void drawkomplexsolid(Widget widget) { surface_solids::complexSolidOfSelection(widget); }

short new_drawsolid1surf(Widget widget, short command, short phase, float x, float y, float z,
                         short pointFlag) {
  return surface_solids::oneSurfaceHandler(widget, command, phase, x, y, z, pointFlag);
}

short new_drawsolid2surf(Widget widget, short command, short phase, float x, float y, float z,
                         short pointFlag) {
  return surface_solids::twoSurfaceHandler(widget, command, phase, x, y, z, pointFlag);
}
