// Windows and doors in walls: placing an opening drawing into a wall axis
// under the drag preview (commands 105 fixed, 106 scalable) and fitting
// placed openings to the opening parameters (353) or to their wall (354).
// The opening's element text names its wall and scales, so that a refit
// can rebuild the placement matrix.
#include "wall_openings.h"

#include "opening_library.h"
#include "wall_model.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "display_list.h"
#include "drag_lines.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_commands.h"
#include "entity_readers.h"
#include "geometry.h"
#include "picking.h"
#include "record_io.h"
#include "solid_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"
#include "walls.h"

#include "qm_attrib.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_formula.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_window_records.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace wall_openings {
namespace {

constexpr char kSource[] = "tlv4wal1";

constexpr char kNameSyntax[] = "Der Dateiname entspricht nicht der Syntax.";
constexpr char kWidthUnreadable[] = "Die Breite kann nicht aus dem Zeichnungsnamen gelesen werden.";
constexpr char kShellsUnreadable[] =
    "Die Ein- oder Mehrschaligkeit kann nicht aus dem Zeichnungsnamen gelesen werden.";
constexpr char kNotFixed[] = "Es ist keine feste Wandöffnung.";
constexpr char kReadManual[] = "Lesen Sie das Handbuch.";
constexpr char kWrongOffset[] = "Es ist ein falscher Wandoffsetwert.";
constexpr char kNoDirection[] = "Sie haben keine definierte Richtung bestimmt.";
constexpr char kStopTitle[] = "Anschlag";
constexpr char kWidthTitle[] = "Breite des Eintrags";
constexpr char kHeightTitle[] = "Höhe des Eintrags";
constexpr char kUndefinedFolder[] = "Undefiniertes Verzeichnis %s";
// The keys must match those in readItems and in the setItem calls, or a placed opening cannot be
// refitted. "how" holds the placing command, which later tells a fixed opening from a scalable
// one.
constexpr char kOpeningItems[] = "wl=%ld;ofz=%.4f;scx=%.4f;scy=%.4f;scz=%.4f;how=%d;";

constexpr float kEqual = 0.00001F;
constexpr float kShellStop = 0.12F;  // stop of a facing: a two-shell opening starts it before

std::string fieldText(const char* field, std::size_t size) { return qm_field::text(field, size); }

std::string openingFolder() {
  return fieldText(zeichnung.workDirectory[WORKDIR_OPENINGS],
                   sizeof zeichnung.workDirectory[WORKDIR_OPENINGS]);
}
std::string openingName() {
  return qm_field::trimmedBlanksAndTabs(
      fieldText(zeichnung.openingName, sizeof zeichnung.openingName).c_str());
}

// The argument list ends at the first null, so unused parts may be left out from the right.
void notice(const char* first, const char* second = nullptr, const char* third = nullptr) {
  qm_InfoWait(4, "", _gtconcat(first, second, third, nullptr));
}

// The wall axis an opening belongs to, as a refit reads it.
struct Axis {
  ModelPoint start{}, end{};
  float w1 = 0, w2 = 0;
};

// Axis record `n` when it is a valid wall axis with a text; false otherwise.
bool readAxis(long n, Axis& axis) {
  // The index decides before any text is read: a line of the wall application that has a text.
  // readLineAt then reads the index once more and fetches the ends.
  if (n <= 0 || functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_LINE ||
      cadindex.applicationType != APPLICATION_WALL || cadindex.attributeLength <= 0)
    return false;
  readattribut();
  const wall_model::WallText text = wall_model::parseWallText(attribut);
  axis.w1 = text.w1;
  axis.w2 = text.w2;
  LineHeader header{};
  return wall_model::readLineAt(n, header, axis.start, axis.end);
}

// The opening items a refit needs, read from its element text.
struct Items {
  long wall = 0;
  float parapet = 0, width = 0, thickness = 0, height = 0;
  int how = 0;
};

// All six items must be present; on false, items may be partly filled. A value that is no number
// reads as 0 and does not count as missing.
bool readItems(const char* text, Items& items) {
  char value[QM_ATTRIBUTE_SIZE];
  const auto number = [&](const char* key, float& out) {
    if (qmCAD_GetAtrib1V(text, key, value) == 0) return false;
    out = static_cast<float>(std::atof(value));
    return true;
  };
  if (qmCAD_GetAtrib1V(text, "wl=", value) == 0) return false;
  items.wall = std::atol(value);
  if (!number("ofz=", items.parapet) || !number("scx=", items.width) ||
      !number("scy=", items.thickness) || !number("scz=", items.height) ||
      qmCAD_GetAtrib1V(text, "how=", value) == 0)
    return false;
  items.how = std::atoi(value);
  return true;
}

// The opening as a refit reads it: its items, its wall and the placement
// stored after its element record.
struct Opening {
  // matrixPosition is the file offset at which rewriteOpening overwrites the matrix. The origin
  // and the first row come from the stored placement and give the position and direction the
  // opening has now.
  long record = 0;
  std::string text;
  Items items;
  Axis axis;
  long matrixPosition = 0;
  float originX = 0, originY = 0;
  float firstRowX = 0, firstRowY = 0;
};

// Reads opening `n`: nothing (false) unless it is a usable element with a
// text on a shown layer; the old-version notice (false) when an item is
// missing; false without a notice when its wall no longer reads.
bool readOpening(long n, Opening& opening) {
  long m = n;
  if (functionreadindex_short(&m) == 0 || zeichnung.layerVisible[cadindex.layer] == 0 ||
      cadindex.geometryKind != GEOMETRY_ELEMENT || cadindex.attributeLength <= 0)
    return false;
  readattribut();
  opening.record = n;
  opening.text = attribut;
  if (!readItems(opening.text.c_str(), opening.items)) {
    meldealteversion();
    return false;
  }
  if (!readAxis(opening.items.wall, opening.axis)) return false;
  // readAxis moved cadindex to the wall, so the opening's index is read again; readelement and the
  // matrix position depend on it.
  m = n;
  if (functionreadindex_short(&m) == 0 || readelement() == 0) return false;
  opening.matrixPosition = cadindex.dataOffset + static_cast<long>(kElementRecordSize);
  // Row 4 of the placement is its translation, row 1 the direction of the opening's width.
  opening.originX = static_cast<float>(mx[dim2(&mx_ad, 4, 1)]);
  opening.originY = static_cast<float>(mx[dim2(&mx_ad, 4, 2)]);
  opening.firstRowX = static_cast<float>(mx[dim2(&mx_ad, 1, 1)]);
  opening.firstRowY = static_cast<float>(mx[dim2(&mx_ad, 1, 2)]);
  return true;
}

// The axis turned when the opening was placed against its direction: the
// placed direction stays, and the side offsets change sides with it.
Axis placedDirection(const Opening& opening) {
  // The sign of the dot product tells whether the opening runs with the axis. An axis from (0,0)
  // to (5,0) and a first row of (-1,0) give -5, so the ends are swapped. The right-hand normal
  // turns with them, so w1 = 0.1 and w2 = -0.2 become 0.2 and -0.1, which describes the same two
  // wall faces.
  Axis axis = opening.axis;
  const float dx = axis.end.x - axis.start.x, dy = axis.end.y - axis.start.y;
  if (dx * opening.firstRowX + dy * opening.firstRowY >= 0) return axis;
  std::swap(axis.start, axis.end);
  const float w1 = axis.w1;
  axis.w1 = -axis.w2;
  axis.w2 = -w1;
  return axis;
}

// Writes the new placement in place, the changed items appended, and shows
// the opening anew.
void rewriteOpening(Widget widget, const Opening& opening, const PlacementMatrix& placement,
                    const char* function) {
  // The caller must have put the opening's complete new text into attribut, and no other text may
  // be read before addnewattribut. The matrix has a fixed size and can be overwritten where it
  // stands.
  record_io::writeAt<kPlacementMatrixSize>(talvosys.dataHandle, opening.matrixPosition, placement,
                                           record_io::Stop{kSource, function, __LINE__});
  syncdhandle();
  long n = opening.record;
  addnewattribut(nullptr, &n, attribut);
  wall_model::hideAxis(widget, n);
  wall_model::showAxis(widget, n);
}

// Replaces one number item of `attribut`.
void setItem(const char* key, const char* value) { functionaktualisierungattribut1_short(key, value); }

// Fits the opening with new scales; the thickness scale comes from the wall.
float refit(const Opening& opening, float parapet, float newWidth, float height,
            PlacementMatrix& placement) {
  // Works on copies of the origin, because generiereneuewallopeningmatrix shifts the one it is
  // given. The returned thickness is the value to store under "scy=".
  const Axis axis = placedDirection(opening);
  float ox = opening.originX, oy = opening.originY, thickness = 0;
  const float oldWidth = opening.items.width;
  const short fixed = opening.items.how == cmd::DoPlaceWallopening_Fix ? 1 : 0;
  generiereneuewallopeningmatrix(&axis.start.x, &axis.start.y, &axis.start.z, &axis.end.x,
                                 &axis.end.y, &axis.end.z, &axis.w1, &axis.w2, &ox, &oy, &parapet,
                                 &oldWidth, &newWidth, &thickness, &height, &fixed, &placement);
  return thickness;
}

// "%g" writes six significant digits without trailing zeros, so 1.20 is stored as 1.2.
std::string gText(float value) { return _gtprintf("%g", value); }

// --- Placing ---------------------------------------------------------------------

// The placing values; they last from run to run, so that a failed read
// keeps those of the last one.
struct PlacingValues {
  float widthScale = 1, heightScale = 1, parapet = 0, offset = 0;
};
// Filled by prepareOpening and used by secondPoint for the stored items and for the position.
PlacingValues values;

// What the first point leaves for the second: the wall that must be hit again, its axis and the
// thickness scale.
struct PlacingState {
  std::int32_t wall = 0;
  Axis axis;
  float thickness = 1;
  ModelPoint first{};
};
PlacingState placing;

// Ruling of the library: the chosen opening must come from its tree.
bool chosenOpeningAccepted() { return opening_library::accepted(openingFolder(), openingName()); }

// The request is cleared first, so a missing or refused opening is not tried again at each mouse
// move.
void prepareOpening(Widget widget, short command) {
  talvosys.openingReload = 0;
  const std::string name = openingName();
  if (name.empty() || !chosenOpeningAccepted()) return;
  getwopenenvironment(widget, command, openingFolder().c_str(), name.c_str(), &values.widthScale,
                      &values.heightScale, &values.parapet, &values.offset);
  dispcdm(widget, openingFolder().c_str(), name.c_str(), cdmline);
  // The preview gets the scales and offsets the placed opening will have, except for the
  // thickness, which stays 1 here because no wall has been picked yet.
  cdm_faktor_x = values.widthScale;
  cdm_faktor_y = 1;
  cdm_faktor_z = values.heightScale;
  cdm_offset_x = values.offset;
  cdm_offset_y = 0;
  cdm_offset_z = values.parapet;
}

std::int32_t pickAxis(Widget widget, float x, float y, float z, Axis& axis) {
  std::int32_t record = 0;
  if (remoteindicateaxialline(widget, &record, x, y, z, &axis.start.x, &axis.start.y,
                              &axis.start.z, &axis.end.x, &axis.end.y, &axis.end.z, &axis.w1,
                              &axis.w2, 0) == 0)
    return 0;
  return record;
}

void firstPoint(Widget widget, short command, float x, float y, float z) {
  Axis axis;
  // Without a wall under the point the command stays at its first step.
  const std::int32_t wall = pickAxis(widget, x, y, z, axis);
  if (wall == 0) return;
  placing.wall = wall;
  placing.axis = axis;
  // A scalable opening is stretched to the wall's thickness: offsets of 0.1 and -0.2 give 0.3. A
  // fixed one keeps its drawn size.
  placing.thickness =
      command == cmd::DoPlaceWallopening_Fix ? 1 : std::fabs(axis.w1) + std::fabs(axis.w2);
  placing.first = {x, y, z};
  takeCurrentPoint(x, y, z);
  global_times = 2;
}

// The direction point: only on the wall of the first point; the direction
// runs from the foot of the first point to that of this one on its axis.
void secondPoint(Widget widget, short command, float x, float y, float z) {
  Axis picked;
  const std::int32_t wall = pickAxis(widget, x, y, z, picked);
  // A point on another wall is ignored and the command goes on waiting for the direction.
  if (wall == 0 || wall != placing.wall) return;
  const Axis& axis = placing.axis;
  float f1x = 0, f1y = 0, f2x = 0, f2y = 0;
  calcnormonline(&placing.first.x, &placing.first.y, &axis.start.x, &axis.start.y, &axis.end.x,
                 &axis.end.y, &f1x, &f1y);
  calcnormonline(&x, &y, &axis.start.x, &axis.start.y, &axis.end.x, &axis.end.y, &f2x, &f2y);
  float vx = 0, vy = 0, vz = 0, length = 0;
  // Both feet are given the same height, so the direction lies in plan. Two points with the same
  // foot have no length and end in the notice, still at the second step.
  if (qmCAD_Get3DVector(f1x, f1y, axis.start.z, f2x, f2y, axis.start.z, &vx, &vy, &vz, &length) ==
      0) {
    notice(kNoDirection);
    return;
  }
  takeCurrentPoint(x, y, z);
  // Tested again although prepareOpening did so: folder and name are read anew from the parameters
  // and may have changed since the drawing was loaded.
  if (!chosenOpeningAccepted()) return;
  const char* items = _gtprintf(kOpeningItems, static_cast<long>(wall), values.parapet,
                                values.widthScale, placing.thickness, values.heightScale,
                                static_cast<int>(command));
  long record = 0;
  // The origin is the first foot moved by the offset along the direction: a foot at x = 2, a
  // direction of (1,0) and an offset of -0.5 give x = 1.5. The scales must equal those in the
  // items, since a refit rebuilds the matrix from the items.
  elementdispwrite(widget, openingFolder().c_str(), openingName().c_str(), items,
                   values.widthScale, placing.thickness, values.heightScale,
                   f1x + values.offset * vx, f1y + values.offset * vy,
                   axis.start.z + values.parapet, vx, vy, 0, 0, 0, -1, &record);
  // Back to the first step, so that the next opening can be placed without a restart.
  global_times = 1;
}

// --- Fitting ------------------------------------------------------------------------

struct AdjustState {
  // 0 fits the selected entries in one go; another value lets the user pick openings one by one.
  short answer = 0;
};
AdjustState adjusting;

void fitPicked(Widget widget, short command, float x, float y, float z) {
  takeCurrentPoint(x, y, z);
  std::int32_t record = 0;
  if (remoteindicateentity_short(widget, &record, x, y, z, "4", "0", 1) == 0) return;
  if (command == cmd::UpdateWallopening2Wallwidth)
    doupdatewallwopen(widget, record);
  else
    _doadjustwallwopen(widget, record);
}

void fitSelected(Widget widget) {
  // The end is taken before the loop, so records added meanwhile are not visited.
  const long last = functiongetmaxrecords_lng();
  for (long r = 1; r <= last; ++r) {
    long n = r;
    // The flag is tested before the fit, which moves cadindex to other records. Selected entries
    // that are not openings are turned away by readOpening.
    if (functionreadindex_short(&n) == 0 || (cadindex.flags & INDEX_SELECTED) == 0) continue;
    _doadjustwallwopen(widget, r);
  }
}

}  // namespace

}  // namespace wall_openings

// --- The library ----------------------------------------------------------------------

namespace opening_library {

namespace {

// The real path of an existing folder, "" otherwise.
std::string realFolder(const std::string& folder) {
  // realpath fails as soon as one part of the path does not exist; acceptedTarget relies on this
  // to find the part that does.
  char real[PATH_MAX];
  return ::realpath(folder.c_str(), real) != nullptr ? std::string(real) : std::string();
}

// Compares whole parts between slashes: "x/../y" is found, "x/a..b" is not. The last part ends at
// the string's size, which also ends the loop.
bool hasParentPart(const std::string& folder) {
  std::size_t at = 0;
  while (at <= folder.size()) {
    const std::size_t slash = std::min(folder.find('/', at), folder.size());
    if (folder.compare(at, slash - at, "..") == 0) return true;
    at = slash + 1;
  }
  return false;
}

}  // namespace

// QM_MAU takes precedence when it is set and not empty. The result is "" when the folder does not
// exist, and both acceptance tests then refuse everything.
std::string root() {
  if (const char* variable = std::getenv("QM_MAU"); variable != nullptr && *variable != '\0')
    return realFolder(variable);
  return realFolder(qm_field::text(talvosys.directory[SYSDIR_PROGRAM],
                                   sizeof talvosys.directory[SYSDIR_PROGRAM]) +
                    "/mau");
}


bool accepted(const std::string& folder, const std::string& name) {
  // The name must be a single path part: not blank, without a slash and without "..". The folder
  // is judged separately, by resolving it inside the library.
  const bool plainName = name.find_first_not_of(" \t") != std::string::npos &&
                         name.find('/') == std::string::npos &&
                         name.find("..") == std::string::npos;
  if (!plainName) {
    qm_InfoWait(4, "", _gtconcat(wall_openings::kNameSyntax, name.c_str(), nullptr));
    return false;
  }
  const std::string library = root();
  if (!library.empty() && !qm_ResolveInLibrary(folder, library).empty()) return true;
  qm_InfoWait(4, "", _gtprintf(wall_openings::kUndefinedFolder, folder.c_str()));
  return false;
}

// Judges a folder that may not exist yet. A ".." part is refused at once, because the parts still
// to be created cannot be resolved.
bool acceptedTarget(const std::string& folder) {
  const std::string library = root();
  bool ok = !library.empty() && !folder.empty() && !hasParentPart(folder);
  if (ok) {
    // Climbs to the nearest existing folder and judges that one. If just /lib exists, /lib/a/b is
    // cut to /lib/a and then to /lib. A path of which nothing exists ends as "" and is refused.
    std::string existing = folder;
    while (!existing.empty() && realFolder(existing).empty())
      existing = existing.substr(0, existing.find_last_of('/') == std::string::npos
                                        ? 0
                                        : existing.find_last_of('/'));
    ok = !existing.empty() && !qm_ResolveInLibrary(existing, library).empty();
  }
  if (!ok) qm_InfoWait(4, "", _gtprintf(wall_openings::kUndefinedFolder, folder.c_str()));
  return ok;
}

}  // namespace opening_library

// --- Public functions -------------------------------------------------------------------

void generiereneuewallopeningmatrix(const float* sx, const float* sy, const float* sz,
                                    const float* ex, const float* ey, const float* ez,
                                    const float* w1, const float* w2, float* ox, float* oy,
                                    const float* parapet, const float* oldWidth,
                                    const float* newWidth, float* thickness, const float* height,
                                    const short* fixed, PlacementMatrix* out) {
  // Start and end must differ in plan, since the direction is divided by the length.
  const float dx = *ex - *sx, dy = *ey - *sy, dz = *ez - *sz;
  const float length = std::sqrt(dx * dx + dy * dy);
  // The origin moves back by half the change in width, so the opening's middle stays in place.
  // From 1 to 1.4 along +x it moves by -0.2, and the middle stays 0.5 from the old origin. The
  // caller's ox and oy are changed.
  const float ux = dx / length, uy = dy / length;
  *ox -= ux * (*newWidth - *oldWidth) / 2;
  *oy -= uy * (*newWidth - *oldWidth) / 2;
  // A second point at right angles to the axis; its line through the origin meets the axis at the
  // foot (fx, fy). The foot is preset with the origin.
  const float px = *ox + uy, py = *oy - ux;
  float fx = *ox, fy = *oy;
  functionschnittpunkt_short(sx, sy, ex, ey, ox, oy, &px, &py, &fx, &fy);
  // The foot's fraction of the axis, taken along the larger extent to keep the divisor away from
  // 0. It gives the axis height there: z from 0 to 1 and t = 0.4 give 0.4 above the start.
  const float t = std::fabs(dy) > std::fabs(dx) ? (fy - *sy) / dy : (fx - *sx) / dx;
  const float z0 = *sz + dz * t;
  // Offset of the wall's middle from its axis: 0.1 and -0.2 give -0.05, with a thickness of 0.3.
  const float m = (*w1 + *w2) / 2;
  *thickness = *fixed != 0 ? 1.0F : std::fabs(*w1) + std::fabs(*w2);

  const float one = 1, zero = 0;
  const float tx = fx + uy * m, ty = fy - ux * m, tz = z0 + *parapet;
  // Matrix 1 moves to the middle of the wall at parapet height, matrix 2 turns the x axis into the
  // wall direction and matrix 3 scales by width, thickness and height.
  generatemx(1, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &tx, &ty, &tz);
  const float vx = -uy;
  generatemx(2, &ux, &uy, &zero, &vx, &ux, &zero, &zero, &zero, &one, &zero, &zero, &zero);
  generatemx(3, newWidth, &zero, &zero, &zero, thickness, &zero, &zero, &zero, height, &zero,
             &zero, &zero);
  const short below = 2;
  transformmatrix(&below);
  // Sets the fourth column to exactly 0, 0, 0, 1, whatever the multiplication left there.
  matrix.values[3] = matrix.values[7] = matrix.values[11] = 0;
  matrix.values[15] = 1;
  // out may be null; the result also stays in the global matrix.
  if (out != nullptr) *out = matrix;
}

short doupdatewallwopen(Widget widget, long record) {
  using namespace wall_openings;
  // The result is -1 whether or not the opening could be read, so it does not tell if anything was
  // changed.
  Opening opening;
  if (!readOpening(record, opening)) return -1;
  const bool fixed = opening.items.how == cmd::DoPlaceWallopening_Fix;
  // A fixed opening has its real size: only its parapet height follows.
  const float width = fixed ? 1.0F : zeichnung.Wall_WindowWidth;
  const float height = fixed ? 1.0F : zeichnung.Wall_WindowHeight;
  PlacementMatrix placement{};
  const float thickness =
      refit(opening, zeichnung.Wall_WindowVerticalOffset, width, height, placement);
  // attribut holds the wall's text by now, as readOpening read the wall after the opening; the
  // opening's own text is put back before its items are replaced.
  std::snprintf(attribut, sizeof attribut, "%s", opening.text.c_str());
  // The items must follow the matrix: the next refit takes its old width from "scx=" and would
  // shift the origin wrongly if that were out of date.
  setItem("scx=", gText(width).c_str());
  setItem("scy=", gText(thickness).c_str());
  setItem("scz=", gText(height).c_str());
  setItem("ofz=", gText(zeichnung.Wall_WindowVerticalOffset).c_str());
  rewriteOpening(widget, opening, placement, "doupdatewallwopen");
  return -1;
}

short _doadjustwallwopen(Widget widget, long record) {
  using namespace wall_openings;
  Opening opening;
  if (!readOpening(record, opening)) return -1;
  PlacementMatrix placement{};
  // Old and new width are the same here, so the origin is not shifted along the wall; the opening
  // follows the wall's position and thickness with its own width, height and parapet.
  const float thickness = refit(opening, opening.items.parapet, opening.items.width,
                                opening.items.height, placement);
  std::snprintf(attribut, sizeof attribut, "%s", opening.text.c_str());
  // The thickness is the one scale a refit to the wall can change, so the other items stay as they
  // are.
  setItem("scy=", qm_field::trimmedBlanks(b_str_str(thickness)).c_str());
  rewriteOpening(widget, opening, placement, "_doadjustwallwopen");
  return -1;
}

// Offset of the opening's origin from the picked foot along the wall. For a width of 1, mode 2
// gives -0.5 with one shell and (0.12 - 1)/2 = -0.44 with two; mode 3 gives -1 and -0.88. An
// unknown mode shows a notice and leaves the offset unchanged, yet also returns -1, so the caller
// has to check the mode itself.
short functiongetwallopeningoffset(Widget widget, short mode, short shells, float* offset,
                                   float width) {
  using namespace wall_openings;
  const bool twoShells = shells >= 2;
  switch (mode) {
    case 0: {
      char buffer[1280];
      // The current offset is the proposal in the input field, and it stays when the answer is not
      // -1.
      std::snprintf(buffer, sizeof buffer, "%s", functiongetinputformat_str(*offset));
      const int answer = qm_TextEditorUnescaped(widget, kStopTitle, buffer, "");
      if (answer == -1) {
        short ok = 0;
        *offset = static_cast<float>(functionevaluate_dbl(widget, buffer, &ok));
      }
      return static_cast<short>(answer);
    }
    case 1:
      *offset = 0;
      return -1;
    case 2:
      *offset = twoShells ? (kShellStop - width) / 2 : -width / 2;
      return -1;
    case 3:
      *offset = twoShells ? kShellStop - width : -width;
      return -1;
    default:
      notice(kWrongOffset);
      return -1;
  }
}

// Sets the scales, parapet and offset for placing. The result is 0 when no name is given, a fixed
// name does not parse, or the offset is not confirmed; outputs may be written by then. The
// directory is not used.
short getwopenenvironment(Widget widget, short command, const char* directory, const char* name,
                          float* widthScale, float* heightScale, float* parapet, float* offset) {
  using namespace wall_openings;
  (void)directory;
  const std::string file = qm_field::orEmpty(name);
  if (file.empty()) return 0;
  float width = 0;
  short shells = 0;
  if (command == cmd::DoPlaceWallopening_Fix) {
    *widthScale = *heightScale = 1;
    const char* first = nullptr;
    // A fixed opening has its width in thousandths in characters 0 to 3, underscores at 4 and 9
    // and the number of shells at 10. "1010_2010_1" gives a width of 1.01 and one shell. The
    // length is tested first, so that the indexed characters exist.
    if (file.size() <= 10)
      first = kNameSyntax;
    else if (file[4] != '_')
      first = kWidthUnreadable;
    else if (file[9] != '_')
      first = kShellsUnreadable;
    if (first == nullptr) {
      width = static_cast<float>(std::atoi(file.substr(0, 4).c_str())) * 0.001F;
      // A character that is no digit falls outside 1 to 9 and is refused below.
      shells = static_cast<short>(file[10] - '0');
      if (width <= 0)
        first = kWidthUnreadable;
      else if (shells <= 0 || shells > 9)
        first = kShellsUnreadable;
    }
    if (first != nullptr) {
      notice(first, kNotFixed, kReadManual);
      return 0;
    }
  } else {
    *widthScale = zeichnung.Wall_WindowWidth;
    *heightScale = zeichnung.Wall_WindowHeight;
    // The number of shells stays 0 for a scalable opening, so it is treated as having one shell.
    width = zeichnung.Wall_WindowWidth;
  }
  *parapet = zeichnung.Wall_WindowVerticalOffset;
  const short mode = zeichnung.Wall_WindowOffset;
  const short answer = functiongetwallopeningoffset(widget, mode, shells, offset, width);
  return mode <= 3 && answer == -1 ? -1 : 0;
}

short functiongetbreiteundhoehe_short(Widget widget, float* width, float* height) {
  using namespace wall_openings;
  // The last values serve as proposals for the next call. A width that was entered is kept even if
  // the height is then cancelled.
  static float lastWidth = 1, lastHeight = 1;
  const auto ask = [&](const char* title, float& value) {
    for (;;) {
      char buffer[1280];
      std::snprintf(buffer, sizeof buffer, "%s", functiongetinputformat_str(value));
      if (qm_TextEditorUnescaped(widget, title, buffer, "") != -1) return false;
      short ok = 0;
      const auto typed = static_cast<float>(functionevaluate_dbl(widget, buffer, &ok));
      // Zero and negative input is asked again, with the last valid value as the proposal.
      if (typed > 0) {
        value = typed;
        return true;
      }
    }
  };
  for (;;) {
    if (!ask(kWidthTitle, lastWidth)) return 27;
    if (ask(kHeightTitle, lastHeight)) break;  // a cancelled height asks the width again
  }
  *width = lastWidth;
  *height = lastHeight;
  return -1;
}

short new_wallplaceopenings(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag) {
  using namespace wall_openings;
  switch (phase) {
    case kPhaseStart:
      pushpopxorform(0);
      // Requests the opening's drawing; the first step loads it through prepareOpening.
      talvosys.openingReload = -1;
      talvosys.rubberBandOn = -1;
      return promptFirstStep(widget, command);
    case kPhaseStep:
      break;
    case kPhaseEnd:
      endStepsPoppingForm();
      return 0;
    default:
      return 0;
  }
  // Done on mouse moves too and before a point is taken, since both preview and placing need the
  // loaded values.
  if (talvosys.openingReload != 0) prepareOpening(widget, command);
  if (pointFlag != kPointMotion) {
    // The else matters: firstPoint sets global_times to 2, and the same click must not count as
    // the direction point as well.
    if (global_times == 1)
      firstPoint(widget, command, x, y, z);
    else if (global_times == 2)
      secondPoint(widget, command, x, y, z);
    showStepPrompt(widget, command);
  }
  // Comes last, so the preview already shows the step that the click led to.
  calcnewxormatrix(global_times, x, y, z, 1, 1, 1, "");
  return 0;
}

short new_walladjustwopen(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag) {
  using namespace wall_openings;
  switch (phase) {
    case kPhaseStart:
      if (command == cmd::UpdateWallopeningParameter) {
        adjusting.answer = 0;
        // A 0 ends the command before any step starts.
        if (manipgrouporentry(widget, &adjusting.answer) == 0) return 0;
        if (adjusting.answer == 0) {
          fitSelected(widget);
          return 0;
        }
        // Picking one by one begins without the old selection.
        selectreset();
      }
      return startSteps(widget, command);
    case kPhaseStep:
      break;
    case kPhaseEnd:
      endSteps();
      return 0;
    default:
      return 0;
  }
  // Mouse moves fit nothing; they just renew the preview below.
  if (pointFlag != kPointMotion) {
    fitPicked(widget, command, x, y, z);
    showStepPrompt(widget, command);
  }
  calcnewxormatrix(global_times, x, y, z, 1, 1, 1, "");
  return 0;
}
