// Small commands on single entries: the move of entries with their parts to
// the current layer, lights, camera support points and the point handed to
// a suspended command.
#include "entry_assignments.h"

#include "layer_dialogs.h"
#include "object_parts.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "picking.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_attrib.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_widgets.h"
#include "record_io.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// A layer change here reads an index record into the shared cadindex, overwrites its layer byte
// and writes the record back; for solids and walls the records they refer to follow in the same
// way. The command handlers are called once per phase and point, so global_times tells which point
// is due and markerCommands carries the points from one call to the next. The read functions fill
// shared globals (cadindex, attribut, ksolid), so whatever is needed from one record has to be
// taken out before the next one is read.
constexpr char kLayerMovesSource[] = "layer_moves.cpp";

using MarkerPoint = std::array<float, 3>;

struct SmallCommandState {
  // The first point has to outlive the handler call that delivered it, because the line is written
  // when the second point arrives in a later call.
  MarkerPoint light[2]{};
  MarkerPoint camera[2]{};
  int cameraCounter = 0;
  // Set by the first move and never cleared: every later end of the layer
  // move redisplays the drawing.
  short moved = 0;
};

SmallCommandState markerCommands;

// Puts record n on the layer; unreadable records are skipped (false).
bool putOnLayer(long n, short layer) {
  // Zero stands for a part that is not there, so it is refused before the read. After a true
  // result cadindex holds record n, which callers may build on.
  if (n <= 0 || functionreadindex_short(&n) == 0) return false;
  // The layer is kept in one byte, so only 0 to 255 survive the cast.
  cadindex.layer = static_cast<std::uint8_t>(layer);
  writeindex(&n);
  return true;
}

void keepMarkerPoint(MarkerPoint& slot, float x, float y, float z) { takeStepPoint(slot.data(), x, y, z); }

// A line with the current drawing parameters, application type and text;
// its display entries are added.
void writeMarkerLine(Widget widget, const MarkerPoint& a, const MarkerPoint& b, std::uint8_t applicationType,
                     const std::string& attribute) {
  // The two sync calls bracket the append: kSyncMark before the line is written, kSyncDraw after
  // it.
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  // The line writer has no argument for the application type; it is handed over in the shared
  // cadindex and must be set before the call.
  cadindex.applicationType = applicationType;
  functionaddnewline_lng(a[0], a[1], a[2], b[0], b[1], b[2], zeichnung.Layer, zeichnung.OutlineColor,
                         zeichnung.OutlineColor, zeichnung.Line_Pen, zeichnung.LineType,
                         zeichnung.Line_Width, attribute.c_str());
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

// The first point of a marker line: kept, the rubber band on for the second.
void startMarkerLine(MarkerPoint (&points)[2], float x, float y, float z) {
  keepMarkerPoint(points[0], x, y, z);
  // Step 2 sends the next click into the finishing branch of new_light or new_camera.
  global_times = 2;
  talvosys.rubberBandOn = -1;
}

// The second point of a marker line: kept, the line written, the next
// point a first one again.
void finishMarkerLine(Widget widget, MarkerPoint (&points)[2], float x, float y, float z,
                      std::uint8_t applicationType, const std::string& attribute) {
  keepMarkerPoint(points[1], x, y, z);
  writeMarkerLine(widget, points[0], points[1], applicationType, attribute);
  global_times = 1;
  talvosys.rubberBandOn = 0;
}

}  // namespace

// Works on the complex solid whose index record was read last, since the reader takes no record
// number. Call it directly after a successful read of that solid.
void _changekomplexlayer(short layer) {
  if (functionreadkomplexsolid_short() == 0) return;
  // The copy keeps the face list independent of the global while putOnLayer reads other records.
  const ComplexSolid solid = ksolid;
  object_parts::forEachFace(solid, [layer](std::int32_t face) { putOnLayer(face, layer); });
}

// Moves one record and then the records it refers to. The moved flag is optional and is set before
// the read, so it also stands when the record cannot be read.
void _changelayer(short* moved, short layer, long record) {
  if (moved != nullptr) *moved = 1;
  long n = record;
  if (functionreadindex_short(&n) == 0) return;
  cadindex.layer = static_cast<std::uint8_t>(layer);
  writeindex(&n);
  const IndexRecord entry = cadindex;
  switch (entry.geometryKind) {
    case GEOMETRY_SOLID: {
      SimpleSolid solid{};
      // The solid's data must be read before the first putOnLayer, which replaces cadindex and
      // with it the data offset used here.
      record_io::readAt<kSimpleSolidSize>(
          talvosys.dataHandle, cadindex.dataOffset, solid,
          record_io::Stop{kLayerMovesSource, "_changelayer", __LINE__});
      // Surface references are stored with a bias, which is taken off to get the record number.
      putOnLayer(solid.surface1 - kEntityReferenceBias, layer);
      putOnLayer(solid.surface2 - kEntityReferenceBias, layer);
      break;
    }
    case GEOMETRY_COMPLEX_SOLID:
      _changekomplexlayer(layer);
      break;
    case GEOMETRY_LINE: {
      // A line that is not a wall has no parts and is finished with its own record.
      if (entry.applicationType != APPLICATION_WALL) break;
      readattribut();
      const object_parts::WallParts parts = object_parts::wallPartsOf(attribut);
      for (std::int32_t side : parts.sideLines) putOnLayer(side, layer);
      // With at least one side surface the solid and both surfaces are moved singly. With neither,
      // the solid is moved first, which leaves its record in cadindex, and its faces are then
      // reached through _changekomplexlayer.
      if (parts.sideSurfaces[0] != 0 || parts.sideSurfaces[1] != 0) {
        putOnLayer(parts.solid, layer);
        for (std::int32_t surface : parts.sideSurfaces) putOnLayer(surface, layer);
      } else if (putOnLayer(parts.solid, layer)) {
        _changekomplexlayer(layer);
      }
      break;
    }
    default:
      break;
  }
}

// A group is moved completely in the start phase and needs no steps; for a single entry the start
// phase opens the steps and each click moves the entry it hits.
short new_movelayer(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag) {
  switch (phase) {
    case kPhaseStart: {
      const short answer = functioneintragodergruppe_short(widget);
      if (answer == 27) return 0;
      if (answer == 0) {
        const long last = functiongetmaxrecords_lng();
        for (long n = 1; n <= last; ++n) {
          // The read takes its argument by address, so it gets a copy and cannot disturb the loop
          // counter.
          long m = n;
          if (functionreadindex_short(&m) == 0) continue;
          // Read as a signed byte, below -64 means the top bit is set and the next one clear: 0x81
          // is -127 and passes, 0xC0 is -64 and does not.
          const auto flags = static_cast<std::int8_t>(cadindex.flags);
          if (flags < -64 && zeichnung.layerVisible[cadindex.layer] != 0 &&
              cadindex.applicationType != APPLICATION_WALL_LINE)
            _changelayer(&markerCommands.moved, zeichnung.Layer, n);
        }
        selectreset();
        LayerDialog_Refresh(widget, nullptr, 0);
        return 0;
      }
      return startSteps(widget, command);
    }
    case kPhaseStep:
      // Mere pointer motion skips the pick and just refreshes the prompt and the drag matrix.
      if (pointFlag != kPointMotion) {
        takeCurrentPoint(x, y, z);
        std::int32_t index = 0;
        if (remoteindicateentity_short(widget, &index, x, y, z, "0", "0", 1) != 0) {
          _changelayer(&markerCommands.moved, zeichnung.Layer, index);
          LayerDialog_Refresh(widget, nullptr, 0);
        }
      }
      showStepPrompt(widget, command);
      calcnewxormatrix(global_times, x, y, z, 1.0f, 1.0f, 1.0f, "");
      return 0;
    case kPhaseEnd:
      if (markerCommands.moved != 0) qmCAD_DisplayDrawing(widget, 0);
      endSteps();
      return 0;
    default:
      return 0;
  }
}

short new_light(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag) {
  return pickingSteps(widget, command, phase, pointFlag, [&] {
    if (global_times == 1) {
      startMarkerLine(markerCommands.light, x, y, z);
    } else {
      char text[200];
      // The precision limits the colour to the size of its field, so it needs no terminator there.
      // An angle of 45 and an intensity of 80 end the text with "liga=45;ligi=80;".
      std::snprintf(text, sizeof text, "ligc=%.*s;liga=%d;ligi=%d;",
                    static_cast<int>(sizeof zeichnung.OPENGL_Lightcolor),
                    zeichnung.OPENGL_Lightcolor, zeichnung.OPENGL_LightAngle,
                    zeichnung.OPENGL_LightIntensity);
      finishMarkerLine(widget, markerCommands.light, x, y, z, APPLICATION_LIGHT_SOURCE, text);
    }
  });
}

namespace {

// Command 51: a new order number for the picked support point.
void renameCamera(Widget widget, float x, float y, float z) {
  std::int32_t index = 0;
  if (remoteindicateentity_short(widget, &index, x, y, z, "1", "17", 1) == 0) {
    qm_Info(4, "", "Sie haben keinen Eintrag ausgewählt.");
    return;
  }
  // This test relies on the pick having left the entry's index record in cadindex.
  if (cadindex.geometryKind == GEOMETRY_ELEMENT) {
    qm_Info(4, "", "Dieser Text gehört zu einem Element.");
    return;
  }
  long n = index;
  if (functionreadindex_short(&n) == 0) return;
  readattribut();
  char value[kAttributeTextSize] = {};
  if (qmCAD_GetAtrib1V(attribut, "cam=", value) != 1) {
    qm_Info(4, "", "Dieser Eintrag hat keine Kennung. (cam=)");
    return;
  }
  std::array<char, 1280> text{};
  std::snprintf(text.data(), text.size(), "%s", value);
  if (qm_TextEditorDefault(widget, 0, "Geben Sie die neue Ordnungsziffer ein.", text.data(), 0,
                           "") == 0)
    return;
  // The new value is first put into the shared attribut; the whole text is then copied out by its
  // stored length, so that addnewattribut is not given a pointer into that buffer.
  if (functionaktualisierungattribut1_short("cam=", text.data()) == 0) return;
  const std::string changed(attribut, static_cast<std::size_t>(cadindex.attributeLength));
  // Set again because the earlier read had n by address.
  n = index;
  addnewattribut(nullptr, &n, changed.c_str());
}

}  // namespace

short new_camera(Widget widget, short command, short phase, float x, float y, float z,
                 short pointFlag) {
  return pickingSteps(
      widget, command, phase, pointFlag,
      [&] {
        // Numbering begins anew with each start of the command: the first line gets "cam=1;", the
        // second "cam=2;".
        markerCommands.cameraCounter = 0;
        return startSteps(widget, command);
      },
      [&] {
        if (global_times == 1) {
          if (command == cmd::CameraVertexCreate) {
            startMarkerLine(markerCommands.camera, x, y, z);
          } else {
            // Commands other than create keep the point without advancing global_times, so the
            // next click is again a first point.
            keepMarkerPoint(markerCommands.camera[0], x, y, z);
            if (command == cmd::CameraVertexRename) renameCamera(widget, x, y, z);
          }
        } else {
          ++markerCommands.cameraCounter;
          finishMarkerLine(widget, markerCommands.camera, x, y, z, APPLICATION_CAMERA_POINT,
                           "cam=" + std::to_string(markerCommands.cameraCounter) + ";");
        }
      });
}

short new_schnapppunkt(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag) {
  return pointSteps(
      phase, pointFlag, [&] { return startSteps(widget, command); },
      [&] {
        if (global_times != 1) return;
        takeCurrentPoint(x, y, z);
        global_KommandoModus = 0;
      },
      [] { qm_Info(0, "", ""); });
}
