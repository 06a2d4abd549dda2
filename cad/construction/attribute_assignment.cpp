// Attribute and texture assignment: one attribute item (a free text, a
// quantity key with its article number, a procedural or a bitmap texture)
// written into picked entries or into every grouped entry.
#include "entry_assignments.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"
#include "picking.h"
#include "selection.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

struct QuantityKey {
  short command;
  const char* key;
};

// quantityKeyOf searches this table from the top, so a command needs a row here to be accepted by
// new_attributzuweisung. The "=" is part of the key, as it is in "te=" and "txt=", and is handed
// on unchanged to functionsetattribut_short.
constexpr QuantityKey kQuantityKeys[] = {
    {cmd::Attrib_Calc_DoLength, "lae="},
    {cmd::Attrib_Calc_DoArea, "fla="},
    {cmd::Attrib_Calc_DoVolume, "vol="},
    {cmd::Attrib_Calc_DoAequator, "umf="},
    {cmd::Attrib_Calc_DoSurface, "obf="},
    {cmd::Attrib_Calc_DoSurface2, "of2="},
    {cmd::Attrib_Calc_DoPieces, "stk="},
    {cmd::Attrib_Calc_DoWallbottomArea, "mbo="},
    {cmd::Attrib_Calc_DoWallVolume, "mvo="},
    {cmd::Attrib_Calc_DoWallLength, "mln="},
    {cmd::Attrib_Calc_DoWallInnerLength, "mli="},
    {cmd::Attrib_Calc_DoWallOuterLength, "mla="},
    {cmd::Attrib_Calc_DoWallInnerOuterLength, "ml2="},
    {cmd::Attrib_Calc_DoWallSurface, "mfl="},
    {cmd::Attrib_Calc_DoWallInnerSurface, "mfi="},
    {cmd::Attrib_Calc_DoWallOuterSurface, "mfa="},
    {cmd::Attrib_Calc_DoWallInnerOuterSurface, "mf2="},
    {cmd::Attrib_Calc_DoMaxLength, "mxl="},
    {cmd::Attrib_Calc_DoMaxArea, "mxf="},
};

constexpr char kTextureKey[] = "txt=";
// Eighteen fields in the order of the arguments in buildTextureCode: two texts, two integers, five
// measures and nine coordinates. Both places must change together. The precision limits what is
// kept: a scale of 1.26 is written as 1.3, an edge of 0.004 as 0.00.
constexpr char kTextureFormat[] =
    "%s,%s,%d,%d,%.1f,%.2f,%.2f,%.1f,%.1f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f";
constexpr char kGroupExplanation[] =
    "Es ist eine Gruppe vorhanden.\n"
    "Wollen Sie die Attribute dieser gesamten Gruppe zuweisen oder wollen Sie einen einzelnen "
    "Eintrag bearbeiten?";
constexpr char kKeepGroupShown[] = "Wollen Sie die aktuelle Gruppe weiterhin anzeigen?";
constexpr char kKeepGroupExplanation[] =
    "Sie können alle gruppierten Einträge ausblenden.\n"
    "Damit werden diese Bereiche unsichtbar.\n"
    "Bei Bedarf können Sie diese Gruppe wieder einblenden.";
constexpr char kAttributeGroupQuestion[] =
    "Wollen Sie das Attribut %s der gesamten Gruppe zuweisen?";
constexpr char kTextureGroupQuestion[] = "Wollen Sie die Textur %s der gesamten Gruppe zuweisen?";
// A frame edge shorter than this does not advance bitmapFramePoint, so the same corner is asked
// for again.
constexpr float kLeastFrameEdge = 0.00001f;

using TexturePoint = std::array<float, 3>;

// What outlives a command: the key and value, the texture codes and the
// frame of the bitmap texture.
struct AssignmentState {
  // Key and value form the current item, which assignToWholeGroup and assignToPickedEntry write.
  // Set them through setAssignedItem before either of these runs.
  std::string key;
  std::string value;
  std::string textureCode;
  // Changes only after a successful write; a refused entry leaves the earlier number.
  long lastRecord = 0;
  // The corner taken at step n is stored at index n, so 1 to 3 are used and index 0 stays zero.
  std::array<TexturePoint, 4> frame{};
  // Distance from corner 1 to corner 2, as secondEdge is from 2 to 3. Both stay after the command,
  // and the code built at the next start carries them; they are 0 until a frame has been picked.
  float firstEdge = 0;
  float secondEdge = 0;
};

AssignmentState assignment;
// The free text offered again by the next command 41.
std::array<char, 1280> freeText{};

const char* quantityKeyOf(short command) {
  for (const QuantityKey& k : kQuantityKeys)
    if (k.command == command) return k.key;
  return nullptr;
}

// Stops at the first null byte or after size bytes, whichever comes first, so a field filled to
// its last byte needs no terminator: "abcd" in four bytes gives four characters.
std::string scratchField(const char* field, std::size_t size) {
  std::size_t length = 0;
  while (length < size && field[length] != '\0') ++length;
  return std::string(field, length);
}

std::string assignedTextureName() {
  return scratchField(modulglobal.textureName, sizeof modulglobal.textureName);
}

// Name and directory are read from modulglobal at the time of the call, so the texture must be
// chosen before. With kind 0, tiling 1, scale and edges 1, value and depth 0 and the unit frame,
// the part after the two names is 0,1,1.0,1.00,1.00,0.0,0.0 followed by the corners
// 0.000,0.000,0.000,1.000,0.000,0.000,1.000,1.000,0.000.
std::string buildTextureCode(int kind, int tiling, float scale, float edge1, float edge2, float value,
                        float depth, const std::array<TexturePoint, 3>& frame) {
  const std::string name = assignedTextureName();
  const std::string directory =
      scratchField(modulglobal.textureDirectory, sizeof modulglobal.textureDirectory);
  const auto d = [](float v) { return static_cast<double>(v); };
  return _gtprintf(kTextureFormat, name.c_str(), directory.c_str(), kind, tiling, d(scale),
                   d(edge1), d(edge2), d(value), d(depth), d(frame[0][0]), d(frame[0][1]),
                   d(frame[0][2]), d(frame[1][0]), d(frame[1][1]), d(frame[1][2]),
                   d(frame[2][0]), d(frame[2][1]), d(frame[2][2]));
}

// Stands in where no frame has been picked: two edges of length 1 that meet at a right angle in
// the second corner.
constexpr std::array<TexturePoint, 3> kUnitTextureFrame = {TexturePoint{0, 0, 0}, TexturePoint{1, 0, 0}, TexturePoint{1, 1, 0}};

float frameDistance(const TexturePoint& a, const TexturePoint& b) {
  const double dx = static_cast<double>(b[0]) - a[0], dy = static_cast<double>(b[1]) - a[1],
               dz = static_cast<double>(b[2]) - a[2];
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Rebuilds the display entries of a rewritten entry and draws them pickable.
void redisplayAssigned(Widget widget, long record) {
  qmCAD_RemoveFromDisplayList(widget, record);
  const auto n = static_cast<std::int32_t>(record);
  PutEntity2Model(widget, &n);
  showentity(n, 2);
}

// Writes the current item into every grouped entry on a shown layer but the
// parts of walls and complex solids; the one redraw at the end rebuilds the
// display entries of every entry from the model.
void assignToWholeGroup(Widget widget) {
  // The bound is read once, so records appended while the loop runs would not be visited.
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    // The read gets a copy because it takes the number by pointer, and the loop counter must not
    // depend on it. It has to be the first test, as the others look at the cadindex it fills.
    long m = n;
    if (functionreadindex_short(&m) == 0 || zeichnung.layerVisible[cadindex.layer] == 0 ||
        IsGrouped(cadindex.flags) == 0 || cadindex.applicationType == APPLICATION_WALL_LINE)
      continue;
    // The result is ignored on purpose of the loop: an entry that refuses the item is passed over
    // and the rest are still written.
    qm_GiveeingabekennungAttribut(widget, assignment.key.c_str(), assignment.value.c_str(), n);
  }
  qmCAD_DisplayDrawing(widget, 0);
}

enum class GroupAnswer { Pick, Ended };

// Offers the group when there is one: Yes writes the item into it and ends
// the command, Escape ends it, No goes on with picking.
GroupAnswer assignmentGroupStep(Widget widget, const std::string& question) {
  if (functioncheck4group_short() == 0) return GroupAnswer::Pick;
  const short answer = janein(widget, question.c_str(), kGroupExplanation);
  if (answer == 27) return GroupAnswer::Ended;
  // -1 is Yes. Any answer other than -1 and 27 counts as No and leads to picking.
  if (answer != -1) return GroupAnswer::Pick;
  assignToWholeGroup(widget);
  return GroupAnswer::Ended;
}

GroupAnswer attributeGroupStep(Widget widget) {
  return assignmentGroupStep(widget, _gtprintf(kAttributeGroupQuestion, assignment.value.c_str()));
}

GroupAnswer textureGroupStep(Widget widget) {
  // The question names only the texture, not the whole value, which here is the long code with its
  // coordinates.
  return assignmentGroupStep(widget, _gtprintf(kTextureGroupQuestion,
                                     assignedTextureName().c_str()));
}

// Phase 1 after the group step: the command ends (0) or picks at step 1.
short startAssignmentPicks(Widget widget, short command, GroupAnswer answer) {
  if (answer == GroupAnswer::Ended) return 0;
  return startSteps(widget, command);
}

// Picks an entry of any kind at the point and writes the current item into it.
void assignToPickedEntry(Widget widget, float x, float y, float z) {
  takeCurrentPoint(x, y, z);
  std::int32_t index = 0;
  if (remoteindicateentity_short(widget, &index, x, y, z, "0", "0", 1) == 0) return;
  // The display is rebuilt only when the write reports success; a refused entry keeps its display
  // entries.
  if (qm_GiveeingabekennungAttribut(widget, assignment.key.c_str(), assignment.value.c_str(),
                                    index) != 0)
    redisplayAssigned(widget, index);
}

void assignmentPreview(Widget widget, short command, float x, float y, float z) {
  showStepPrompt(widget, command);
  calcnewxormatrix(global_times, x, y, z, 1.0f, 1.0f, 1.0f, "");
}

// Phase 5: offers to hide the group.
void endAssignmentCommand(Widget widget) {
  endSteps();
  if (functioncheck4group_short() == 0) return;
  // 0 is No, the one answer that hides something; Yes and Escape both leave the display as it is.
  if (janein(widget, kKeepGroupShown, kKeepGroupExplanation) == 0) {
    selectinvert();
    doblanking(widget, 1);
  }
}

// Phases 3 and 5 of the commands that write the item into picked entries.
short pickingPhase(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag) {
  if (phase == kPhaseStep) {
    // Pointer motion never writes; it only reaches the preview below, which runs after a click as
    // well.
    if (pointFlag != kPointMotion && global_times == 1) assignToPickedEntry(widget, x, y, z);
    assignmentPreview(widget, command, x, y, z);
  } else if (phase == kPhaseEnd) {
    endAssignmentCommand(widget);
  }
  return 0;
}

void setAssignedItem(const char* key, std::string value) {
  assignment.key = key;
  assignment.value = std::move(value);
}

}  // namespace

// Reads the entry, changes one item in its attribute text and writes the entry back with the new
// text. Returns 1 when it was written and 0 when any stage refused. It leaves the display alone,
// so the caller must redraw.
short qm_GiveeingabekennungAttribut(Widget, const char* key, const char* value, long record) {
  long n = record;
  if (functionreadindex_short(&n) == 0) return 0;
  if (cadindex.geometryKind == GEOMETRY_SURFACE && cadindex.applicationType == APPLICATION_NORMAL)
    return 0;
  readattribut();
  // An entry without attributes starts from an empty text, so the item is not added to whatever
  // the shared buffer holds.
  if (cadindex.attributeLength <= 0) {
    attribut[0] = '\0';
    cadindex.attributeLength = 0;
  }
  if (functionsetattribut_short(key, value) == 0) return 0;
  // The writer reads the text while it rewrites the current records.
  static std::array<char, kAttributeTextSize> text;
  // The whole buffer is copied, and the last byte is then forced to null so that the text ends
  // even if the buffer was full. The copy is static, so each call overwrites the one before.
  std::memcpy(text.data(), attribut, text.size());
  text.back() = '\0';
  // Set again because the read above had n by pointer; the write must go to the record asked for.
  n = record;
  if (addnewattribut(nullptr, &n, text.data()) == 0) return 0;
  assignment.lastRecord = record;
  return 1;
}

short new_attributzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag) {
  switch (phase) {
    case kPhaseStart: {
      talvosys.rubberBandOn = 0;
      if (command == cmd::Attrib_Text) {
        if (qm_TextEditorDefault(widget, 0, "Freier Text", freeText.data(), 0, "") == 0) return 0;
        // Cut to one byte less than Global_MassCalcItem, so the copy of size() + 1 bytes below
        // fits with its terminator.
        const std::string text = scratchField(freeText.data(), sizeof Global_MassCalcItem - 1);
        std::memcpy(Global_MassCalcItem, text.c_str(), text.size() + 1);
        setAssignedItem("te=", scratchField(Global_MassCalcItem, sizeof Global_MassCalcItem));
      } else if (const char* key = quantityKeyOf(command)) {
        // The quantity is not calculated here: the value is the text Global_MassCalcItem holds
        // when the command starts, and it stays fixed for the picks that follow.
        setAssignedItem(key, scratchField(Global_MassCalcItem, sizeof Global_MassCalcItem));
      } else {
        qm_Info(4, "", "Nicht definiert");
        return 0;
      }
      // The item must be set by now, since the group question shows its value and a Yes writes it
      // at once.
      return startAssignmentPicks(widget, command, attributeGroupStep(widget));
    }
    default:
      return pickingPhase(widget, command, phase, x, y, z, pointFlag);
  }
}

short new_texturzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag) {
  switch (phase) {
    case kPhaseStart:
      talvosys.rubberBandOn = 0;
      // A procedural texture needs no frame, so its code is complete at the start and the picks
      // reuse it unchanged. Kind is 0 here and -1 for bitmaps.
      assignment.textureCode = buildTextureCode(0, 1, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, kUnitTextureFrame);
      setAssignedItem(kTextureKey, assignment.textureCode);
      return startAssignmentPicks(widget, command, textureGroupStep(widget));
    default:
      return pickingPhase(widget, command, phase, x, y, z, pointFlag);
  }
}

namespace {

// The bitmap steps 1 to 3 take the frame; from step 4 on each point picks.
void bitmapFramePoint(Widget widget, float x, float y, float z) {
  const TexturePoint p{x, y, z};
  takeCurrentPoint(x, y, z);
  auto& frame = assignment.frame;
  switch (global_times) {
    case 1:
      frame[1] = p;
      global_times = 2;
      talvosys.rubberBandOn = -1;
      return;
    case 2:
      frame[2] = p;
      assignment.firstEdge = frameDistance(frame[1], frame[2]);
      // With corners too close together the step stays at 2, and the next click replaces the
      // second corner.
      if (assignment.firstEdge >= kLeastFrameEdge) global_times = 3;
      return;
    case 3:
      frame[3] = p;
      assignment.secondEdge = frameDistance(frame[2], frame[3]);
      talvosys.rubberBandOn = 0;
      // The click that completes the frame writes nothing; picking entries begins with the next
      // one.
      if (assignment.secondEdge >= kLeastFrameEdge) global_times = 4;
      return;
    default:
      break;
  }
  // Built anew for each pick, so changes to the drawing's texture settings between two clicks take
  // effect. The three corners now replace the unit frame used at the start.
  assignment.textureCode = buildTextureCode(
      -1, zeichnung.Texture_IsTiled, zeichnung.Texture_Scale, assignment.firstEdge,
      assignment.secondEdge, zeichnung.Bump_Ambient, zeichnung.Texture_Depth,
      {frame[1], frame[2], frame[3]});
  setAssignedItem(kTextureKey, assignment.textureCode);
  // Called directly because pickingPhase writes only at step 1, while bitmap picks happen at step
  // 4.
  assignToPickedEntry(widget, x, y, z);
}

}  // namespace

short new_bitmaptexturzuweisung(Widget widget, short command, short phase, float x, float y,
                                float z, short pointFlag) {
  switch (phase) {
    case kPhaseStart: {
      talvosys.rubberBandOn = 0;
      // This code serves the group answer, which comes before any corner is picked; hence the unit
      // frame and the fixed tiling 2.
      assignment.textureCode =
          buildTextureCode(-1, 2, zeichnung.Texture_Scale, assignment.firstEdge, assignment.secondEdge,
                      zeichnung.Bump_Ambient, zeichnung.Texture_Depth, kUnitTextureFrame);
      setAssignedItem(kTextureKey, assignment.textureCode);
      if (textureGroupStep(widget) == GroupAnswer::Ended) return 0;
      // Settings 0 and 1 need a frame and begin with its first corner; 2 goes straight to picking
      // at step 4. Another value leaves global_times as it was.
      switch (zeichnung.Texture_IsTiled) {
        case 0:
        case 1:
          global_times = 1;
          break;
        case 2:
          global_times = 4;
          break;
        default:
          break;
      }
      // startSteps is not used here, as the first step may be 4; the prompt has to follow the
      // choice above.
      showStepPrompt(widget, command);
      return -1;
    }
    case kPhaseStep:
      // The click is handled first, so the prompt and preview below already show the step it led
      // to.
      if (pointFlag != kPointMotion) bitmapFramePoint(widget, x, y, z);
      assignmentPreview(widget, command, x, y, z);
      return 0;
    case kPhaseEnd:
      endAssignmentCommand(widget);
      return 0;
    default:
      return 0;
  }
}

// Bump textures are not offered yet: the command tells so and ends.
short new_bumptexturzuweisung(Widget, short, short phase, float, float, float, short) {
  // The message appears once, at the start; calls for other phases do nothing.
  if (phase != kPhaseStart) return 0;
  constexpr char kNotYet[] = "Diese Funktion ist in dieser Version noch nicht verfügbar.";
  qm_Info(1, "", kNotYet);
  ctrace(1, kNotYet);
  return 0;
}
