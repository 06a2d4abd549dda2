// Pressing on an entity while no command runs: button 1 takes over the
// entity's settings and requests the command that draws one more of its
// kind, button 2 the command that changes such entities, Shift with
// button 1 selection by window. A press on another layer first makes that
// layer current.
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_font.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_readers.h"
#include "picking.h"
#include "surface_display.h"

#include "qm_attrib.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_view_data.h"
#include "qm_window_layout.h"
#include "qm_work_records.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr char kSource[] = "tlv4call-entities";

// The placing commands an element's "how=" may request.
constexpr short kFirstPlacing = cmd::DoPlaceLibraryUsing1P,
                kLastPlacing = cmd::DoPlaceWallopening_Scale;

// Chooses between the two command columns of kPressRows and, for elements, between the two halves
// of pressOnElement.
enum class Press { kNew, kUpdate };

// Only stores the number; nothing is run here. A second call during the same press would replace
// the first.
void request(short command) { global_KommandoModus = command; }

// The callers write their settings into zeichnung first, so the status display and the widgets are
// brought up to date with the new values.
void refreshStatus(Widget widget) {
  qmCAD_ShowDrawingStatus(widget);
  qmVw_SyncAllCBValues(widget, nullptr, nullptr);
}

// Pen, line type, width and both colours of a work line.
void takeWorkLine(const WorkLine& line) {
  qm_field::fillTerminated(zeichnung.OutlineColor, qm_field::within(line.color, kColorNameSize));
  qm_field::fillTerminated(zeichnung.Surface_FillColor,
                           qm_field::within(line.secondColor, kColorNameSize));
  zeichnung.Line_Pen = line.pen;
  zeichnung.Line_Width = line.width;
  zeichnung.LineType = line.lineType;
}

// An entry referenced by an attribute item ("<key><record + 3> ..."):
// its index record read into cadindex; false when it cannot be read.
bool readReferenced(const char* key) {
  // Looks the key up in the global attribut, which must still hold the referring entity's text. On
  // success cadindex describes the referenced record instead of the referring one, so a caller
  // that still needs the old record has to save it.
  AttributeText value{};
  if (qmCAD_GetAtrib1V(attribut, key, value) == 0) return false;
  // With a bias of 3, the item ">ws=15" leads to record 12. Text without digits converts to 0 and
  // ends up negative, so it fails the n > 0 test below just as the numbers 1 to 3 do.
  long n = std::strtol(value, nullptr, 10) - kEntityReferenceBias;
  return n > 0 && functionreadindex_short(&n) != 0;
}

// The line settings of the current display entry (the one picked) into
// `color`.
void takeDisplayLine(char (&color)[kColorNameSize]) {
  // Works on the picked display entry, not on cadindex. One of the two handlers runs, depending on
  // whether the entry is a surface or a line. Pen, type and width always go to the same zeichnung
  // fields; only the outline colour has a target chosen by the caller, so that dimensions can keep
  // their own.
  visitDisplayEntry(currentDisplayEntry(), DisplayEntryVisitor{
      [&color](const DisplayEntry&, const DisplaySurfaceRecord& surface) {
        for (std::uint32_t e = 0; e < surface.edgeCount; ++e) {
          const DisplaySurfaceEdge& edge = surface.edges[e];
          // Edges of line type 0 supply no settings; the first other edge decides for the whole
          // surface. With types 0, 0, 2 the third edge is taken. If all are 0, pen, type, width
          // and `color` keep their former values.
          if (edge.lineType == 0) continue;
          zeichnung.Line_Pen = edge.pen;
          zeichnung.LineType = edge.lineType;
          zeichnung.Line_Width = edge.width;
          qm_field::fillTerminated(color, qm_field::within(edge.colorName, kColorNameSize));
          break;
        }
        // Outside the loop, so the fill colour is taken even when no edge qualified.
        qm_field::fillTerminated(zeichnung.Surface_FillColor,
                                 qm_field::within(surface.fillColorName, kColorNameSize));
      },
      [&color](const DisplayEntry&, const DisplayLineRecord& line) {
        zeichnung.Line_Pen = line.pen;
        zeichnung.LineType = line.lineType;
        zeichnung.Line_Width = line.width;
        qm_field::fillTerminated(color, qm_field::within(line.colorName, kColorNameSize));
        // A line entry brings no fill colour of its own; the fixed name replaces whatever an
        // earlier surface left behind.
        qm_field::fillTerminated(zeichnung.Surface_FillColor, "opaque");
      }});
}

// The text record of the current index record's attribute text; false
// when there is none.
bool readText(Widget widget) {
  // The attribute text has to be loaded first, because holetext gets no record passed and works
  // from the current one. The result is then found through currentTextRecord().
  readattribut();
  return holetext(widget) != 0;
}

// Valid only after readText has succeeded, since it copies from the current text record. Shared by
// texts and dimensions, which keep their layout in the same TextParameters.
void takeTextLayout(TextParameters& text) {
  TextRecord& textRecord = currentTextRecord();
  text.Text_Alignment = textRecord.alignment;
  text.Text_Area_Mode = textRecord.areaMode;
  text.Text_Area_Offset = textRecord.areaOffset;
}

// The attribute's "pfad=" and "file=" into a directory and a name; false
// when either is missing.
bool elementFile(char (&directory)[1024], char (&name)[255]) {
  AttributeText folder{}, file{};
  // Both items are looked up before either target is written, so a failed call leaves directory
  // and name as they were. This matters because the targets are mostly live fields of zeichnung.
  if (qmCAD_GetAtrib1V(attribut, "pfad=", folder) == 0 ||
      qmCAD_GetAtrib1V(attribut, "file=", file) == 0)
    return false;
  qm_field::fillTerminated(directory, qm_field::within(folder, sizeof directory));
  qm_field::fillTerminated(name, qm_field::within(file, sizeof name));
  return true;
}

// Needed beside wallKind, which returns 0 both for a missing item and for a real "!W=0".
bool hasWallKind() {
  AttributeText value{};
  return qmCAD_GetAtrib1V(attribut, "!W=", value) != 0;
}

// 0 selects the Wall_ settings, any other number the Wall_2 settings. Ask hasWallKind first where
// a missing item must be told apart.
short wallKind() {
  AttributeText value{};
  qmCAD_GetAtrib1V(attribut, "!W=", value);
  return static_cast<short>(std::strtol(value, nullptr, 10));
}

// Expects cadindex to hold the element's record. Unlike the other take-overs it requests its
// command itself, because that depends on the "how=" item and not on the table row.
void pressOnElement(Press press) {
  readattribut();
  AttributeText how{};
  const bool hasHow = qmCAD_GetAtrib1V(attribut, "how=", how) != 0;
  const long value = hasHow ? std::strtol(how, nullptr, 10) : 0;
  // Only the placing commands; anything else counts as missing.
  const bool placing = hasHow && value >= kFirstPlacing && value <= kLastPlacing;
  // Wall openings keep their directory in a slot of the work directories, other library elements
  // in elementDir; the two never overwrite each other.
  char (&openingDir)[1024] = zeichnung.workDirectory[WORKDIR_OPENINGS];
  char elementDir[1024], elementName[255];
  // A trial run into local buffers: an element without "pfad=" or "file=" ends the press before
  // any setting is changed or command requested. The later calls read the same attribut, so their
  // results need no check.
  if (!elementFile(elementDir, elementName)) return;
  if (press == Press::kNew) {
    if (placing && (value == cmd::DoPlaceWallopening_Fix || value == cmd::DoPlaceWallopening_Scale))
      elementFile(openingDir, zeichnung.openingName);
    else
      elementFile(zeichnung.elementDir, zeichnung.elementName);
    // The command that placed the element is requested again. Without a usable "how=" it falls
    // back to placing by three points. The cast loses nothing, as `placing` has limited the value
    // to the range between two short constants.
    request(placing ? static_cast<short>(value) : cmd::DoPlaceLibraryUsing3P);
    return;
  }
  // A scaled opening gets its own change command and takes over no file, so the names in zeichnung
  // stay as they are.
  if (placing && value == cmd::DoPlaceWallopening_Scale) {
    request(cmd::UpdateWallopening2Wallwidth);
    return;
  }
  if (placing && value == cmd::DoPlaceWallopening_Fix)
    elementFile(openingDir, zeichnung.openingName);
  else
    elementFile(zeichnung.elementDir, zeichnung.elementName);
  request(cmd::LibraryRaise);
}

}  // namespace

// Needs no index record or attribute text, only the picked display entry.
void SetLineParameterFromPicindex(Widget widget) {
  takeDisplayLine(zeichnung.OutlineColor);
  refreshStatus(widget);
}

void SetWallParameterFromPicindex(Widget widget) {
  readattribut();
  qmCAD_GetHatchParameterFromAttribut(widget, attribut, &zeichnung.hatchParameters);
  AttributeText w1{}, w2{}, z1{}, z2{}, kind{};
  // The three items are checked in turn and the first one missing is reported. Thickness and
  // height then stay unchanged, but the line settings further down are still taken over.
  if (qmCAD_GetAtrib2V(attribut, "ww=", w1, w2) == 0) {
    qm_Error(5, "Der Eintrag hat keine Wanddicken-Attribute.", kSource,
             "SetWallParameterFromPicindex", __LINE__);
  } else if (qmCAD_GetAtrib2V(attribut, "wz=", z1, z2) == 0) {
    qm_Error(5, "Der Eintrag hat keine Wand-Z-Attribute.", kSource, "SetWallParameterFromPicindex",
             __LINE__);
  } else if (qmCAD_GetAtrib1V(attribut, "!W=", kind) == 0) {
    qm_Error(5, "Der Eintrag hat keine Wand-Attribute.", kSource, "SetWallParameterFromPicindex",
             __LINE__);
  } else {
    // "ww=" holds the positions of the two wall faces, so the thickness is their difference: -0.12
    // and 0.12 give 0.24.
    const float thickness = std::strtof(w2, nullptr) - std::strtof(w1, nullptr);
    const float base = std::strtof(z1, nullptr);
    if (std::strtol(kind, nullptr, 10) == 0) {
      zeichnung.Wall_Width = thickness;
      zeichnung.Wall_Height = base;
    } else {
      zeichnung.Wall_2Width = thickness;
      zeichnung.Wall_2Height = base;
    }
  }

  // The line settings of the wall's solid, else of its axis.
  const std::string wallAttribute = attribut;
  // readReferenced replaces cadindex, and the reads that follow may replace attribut; both are
  // saved here and put back at the end, so that the caller still finds the wall.
  const IndexRecord wall = cadindex;
  short hasArcs = 0;
  bool taken = false;
  if (readReferenced(">ws=") && functionreadsurf_short(widget, 1, &hasArcs, nullptr) != 0) {
    // The range includes its end index. The search stops at the first line whose type is not 0.
    for (int l = talvosys.lineRangeStart; l <= talvosys.lineRangeEnd && !taken; ++l) {
      if (linep[l].lineType == 0) continue;
      takeWorkLine(linep[l]);
      taken = true;
    }
  }
  // Reached when the solid is not referenced, cannot be read or has only lines of type 0. The
  // wall's own text must be back in attribut before ">we=" is looked up in it.
  if (!taken) {
    qm_field::fillTerminated(attribut, wallAttribute);
    if (readReferenced(">we=") && functionreadlinie_short() != 0) takeWorkLine(linep[talvosys.lineRangeStart]);
  }
  cadindex = wall;
  qm_field::fillTerminated(attribut, wallAttribute);
}

void SetTextParameterFromPicindex(Widget widget) {
  TextRecord& textRecord = currentTextRecord();
  TextParameters* text = zeichnung.textParameters;
  // Without text parameters or a readable text nothing is taken over, but the status is still
  // refreshed. The reference above was bound before the read, so it relies on currentTextRecord()
  // naming the same record afterwards.
  if (text != nullptr && readText(widget)) {
    text->Text_Size = textRecord.height;
    text->Text_LineDistance = textRecord.lineDistance;
    takeTextLayout(*text);
    qm_field::fillTerminated(text->Text_Font, qm_field::within(textRecord.fontName, sizeof textRecord.fontName));
    qm_field::fillFixed(text->Text_FillColor, textRecord.textColorName);
    qm_field::fillFixed(text->Text_OutlineColor, textRecord.outlineColorName);
    qm_field::fillFixed(text->Text_AreaColor, textRecord.areaColorName);
  }
  refreshStatus(widget);
}

void SetDimParameterFromPicindex(Widget widget) {
  TextRecord& text = currentTextRecord();
  if (readText(widget)) {
    zeichnung.Dimension_Size = text.height;
    zeichnung.Dim_LineDistance = text.lineDistance;
    if (zeichnung.textParameters != nullptr) takeTextLayout(*zeichnung.textParameters);
    qm_field::fillTerminated(zeichnung.Dimension_Font,
                             qm_field::within(text.fontName, sizeof text.fontName));
    qm_field::fillFixed(zeichnung.Dimension_FillColor, text.textColorName);
    qm_field::fillFixed(zeichnung.Dimension_OutlineColor, text.outlineColorName);
    qm_field::fillFixed(zeichnung.Dimension_AreaColor, text.areaColorName);
  }
  // Done even when no text could be read. Pen, type, width and fill colour land in the general
  // line settings; only the outline colour goes to the dimension's own field.
  takeDisplayLine(zeichnung.Dimension_Line_OutlineColor);
  refreshStatus(widget);
}

void _setcurrentlayer(Widget widget, short layer) {
  // With 0 all layers share one set of settings, so only the layer number changes.
  if (talvosys.ParameterProFolie == 0) {
    zeichnung.Layer = static_cast<std::uint8_t>(layer);
    return;
  }
  // Settings and last point must be stored while zeichnung.Layer still names the old layer. Going
  // from 2 to 5, this files them under 2; after the assignment below they would overwrite those of
  // 5.
  qmCAD_LayerSetZeichnung(zeichnung.Layer, &zeichnung);
  qmCAD_LayerSetModelLast(zeichnung.Layer, talvosys.currentPoint[0], talvosys.currentPoint[1],
                          talvosys.currentPoint[2]);
  zeichnung.Layer = static_cast<std::uint8_t>(layer);
  qmCAD_LayerGetZeichnung(layer, &zeichnung);
  // The load above fills the whole of zeichnung, Layer included, so the number is set once more in
  // case the stored copy carries another one.
  zeichnung.Layer = static_cast<std::uint8_t>(layer);
  qmCAD_LayerGetModelLast(layer, &talvosys.currentPoint[0], &talvosys.currentPoint[1],
                          &talvosys.currentPoint[2]);
  // From here on, everything that depends on the loaded settings is renewed: window sizes,
  // pulldown parameters and the font, which is loaded by the name just fetched. These steps must
  // therefore follow the load.
  closemousefile();
  setzediefenstergroessen(&zeichnung.CAD_DrawingArea_Num, 0);
  initdiefenstergroessen(&zeichnung.CAD_DrawingArea_Num, 0);
  initpulldownparameter(widget);
  FFILE = qm_LoadActualTTFfont(zeichnung.Current_Font);
}

namespace {

// What a press takes over before it requests its command.
enum class TakeOver { kNothing, kLine, kDimension, kText, kSurface, kWall, kArc, kElement };

// The commands are defaults: pressOnEntity replaces newCommand for facing walls and for full
// circles. The element row has 0 in both columns because pressOnElement makes the request.
struct PressRow {
  std::uint16_t kind;
  std::uint16_t application;  // 0: any
  TakeOver takeOver;
  short newCommand;     // button 1, 0: nothing
  short updateCommand;  // button 2, 0: nothing
};

// The first row matching kind and application type holds.
constexpr PressRow kPressRows[] = {
    {GEOMETRY_LINE, APPLICATION_NORMAL, TakeOver::kLine, cmd::LineCreate,
     cmd::UpdateLineAttributes},
    {GEOMETRY_LINE, APPLICATION_WALL, TakeOver::kWall, cmd::Wall1Create, cmd::UpdateWallsize},
    {GEOMETRY_LINE, APPLICATION_HELP_LINE, TakeOver::kNothing, cmd::HL_2P, 0},
    {GEOMETRY_LINE, APPLICATION_DIMENSION, TakeOver::kDimension, cmd::DimFreeCreate,
     cmd::UpdateDimParameter},
    {GEOMETRY_LINE, APPLICATION_TEXT, TakeOver::kText, cmd::TextCreate, cmd::UpdateTextParameter},
    // Camera points and lights are lines.
    {GEOMETRY_LINE, APPLICATION_CAMERA_POINT, TakeOver::kNothing, cmd::CameraVertexCreate, 0},
    {GEOMETRY_LINE, APPLICATION_LIGHT_SOURCE, TakeOver::kNothing, cmd::LightCreate, 0},
    {GEOMETRY_SURFACE, APPLICATION_OPEN_SURFACE, TakeOver::kSurface, cmd::PolygonCreate,
     cmd::UpdateLineAttributes},
    {GEOMETRY_SURFACE, APPLICATION_NORMAL_SURFACE, TakeOver::kSurface, cmd::PolygonCreate,
     cmd::UpdateLineAttributes},
    {GEOMETRY_SURFACE, APPLICATION_DIMENSION_REFERENCE, TakeOver::kNothing,
     cmd::PolygonReferenceCreate, 0},
    {GEOMETRY_SURFACE, APPLICATION_AREA_SURFACE, TakeOver::kNothing, cmd::Attrib_Floor,
     cmd::Attrib_Floor},
    {GEOMETRY_SURFACE, APPLICATION_CAMERA_POINT, TakeOver::kNothing, cmd::CameraVertexCreate, 0},
    {GEOMETRY_SURFACE, APPLICATION_SCALE_FIXED_POINT, TakeOver::kNothing,
     cmd::PolygonScaleLimiterCreate, 0},
    {GEOMETRY_SURFACE, APPLICATION_LIGHT_SOURCE, TakeOver::kNothing, cmd::LightCreate, 0},
    {GEOMETRY_SOLID, 0, TakeOver::kNothing, cmd::SolidFromSurfCreate, cmd::UpdateLineAttributes},
    {GEOMETRY_ELEMENT, 0, TakeOver::kElement, 0, 0},
    {GEOMETRY_ARC, APPLICATION_HELP_LINE, TakeOver::kNothing, cmd::HL_CircleUsingCenter, 0},
    {GEOMETRY_ARC, APPLICATION_DIMENSION, TakeOver::kNothing, cmd::DimAngle2Lines,
     cmd::UpdateDimParameter},
    {GEOMETRY_ARC, 0, TakeOver::kArc, cmd::CircleArcUsingCenterCreate, cmd::UpdateLineAttributes},
    {GEOMETRY_COMPLEX_SOLID, 0, TakeOver::kNothing, cmd::CutRemove, cmd::UpdateLineAttributes},
};

// Searches from the top, so a row with application 0 must come after the specific rows of its
// kind. If the general arc row stood first, help line and dimension arcs would be treated as
// ordinary arcs. Lines and surfaces have no general row; an unlisted application gives nullptr.
const PressRow* rowFor(std::uint16_t kind, std::uint16_t application) {
  for (const PressRow& row : kPressRows)
    if (row.kind == kind && (row.application == 0 || row.application == application)) return &row;
  return nullptr;
}

void pressOnEntity(Widget widget, Press press, float x, float y, float z) {
  std::int32_t index = 0;
  std::uint16_t kind = 0, application = 0;
  // 0 means that no entity was found at the point, and the press has no effect.
  if (remoteindicateentity4info_short(widget, &index, x, y, z, &kind, &application) == 0) return;
  long n = index;
  // The layer has to change before anything is taken over, because loading the new layer's
  // settings would overwrite the values just copied. It happens before the row lookup, so even an
  // entity without a row can switch the layer. If the index record cannot be read, the layer stays
  // and the press goes on.
  if (functionreadindex_short(&n) != 0 && cadindex.layer != zeichnung.Layer)
    _setcurrentlayer(widget, cadindex.layer);
  const PressRow* row = rowFor(kind, application);
  if (row == nullptr) return;
  const bool isNew = press == Press::kNew;
  short command = isNew ? row->newCommand : row->updateCommand;
  switch (row->takeOver) {
    case TakeOver::kNothing: break;
    case TakeOver::kLine: SetLineParameterFromPicindex(widget); break;
    case TakeOver::kDimension: SetDimParameterFromPicindex(widget); break;
    case TakeOver::kText: SetTextParameterFromPicindex(widget); break;
    case TakeOver::kSurface:
      readattribut();
      qmCAD_GetHatchParameterFromAttribut(widget, attribut, &zeichnung.hatchParameters);
      refreshStatus(widget);
      SetLineParameterFromPicindex(widget);
      break;
    case TakeOver::kWall: {
      readattribut();
      // A wall line without "!W=" ends the press with no command.
      if (!hasWallKind()) return;
      const bool facing = wallKind() != 0;
      SetWallParameterFromPicindex(widget);
      // Only button 1 distinguishes the two wall kinds: "!W=1" leads to Wall2Create, while button
      // 2 keeps UpdateWallsize for both.
      if (isNew && facing) command = cmd::Wall2Create;
      break;
    }
    case TakeOver::kArc:
      SetLineParameterFromPicindex(widget);
      if (isNew) {
        if (readarc() == 0) return;
        // The sign of the sweep does not matter: -90 requests an arc, 360 or -360 a circle. The
        // limit of 359 lets a circle stored slightly short, such as 359.5, still count as full.
        command = std::abs(arc.sweep) <= 359.0f ? cmd::CircleArcUsingCenterCreate
                                                : cmd::CircleUsingCenterCreate;
      }
      break;
    case TakeOver::kElement: {
      // The record is read again because a layer change may have come in between and
      // pressOnElement relies on cadindex. The return skips the request below, which would only
      // see the row's 0.
      long again = index;
      if (functionreadindex_short(&again) != 0) pressOnElement(press);
      return;
    }
  }
  // Solids and complex solids take the line settings over for a change.
  if (!isNew && command == cmd::UpdateLineAttributes && row->takeOver == TakeOver::kNothing)
    SetLineParameterFromPicindex(widget);
  // 0 leaves the pending command untouched, as with button 2 on help lines, cameras and lights.
  if (command != 0) request(command);
}

}  // namespace

// Layer and settings change during this call; the command itself is only left as a number in the
// global.
void newdrawing_event(Widget widget, float x, float y, float z) {
  pressOnEntity(widget, Press::kNew, x, y, z);
}

void updateentry_event(Widget widget, float x, float y, float z) {
  pressOnEntity(widget, Press::kUpdate, x, y, z);
}

// Ignores the position and picks nothing, so neither the layer nor the settings change.
void selectentry_event(Widget, float, float, float) { request(cmd::SelectByWindow); }
