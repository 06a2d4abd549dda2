// What the current window shows, turned into a new two-dimensional drawing:
// command 280 cuts a box out of the window's projection, save3dto2d writes
// the whole projection. Both read the display list, never the model, and
// leave the current drawing as they found it.
#include "command_dispatch.h"
#include "command_handlers.h"
#include "derived_views.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "construction_commands.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_optimiser.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "geometry.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies what the display list holds into a second, flat drawing. new_ausschnitt collects a file
// name and two corners in `region`; saveRegionAsDrawing then clips lines and surface sides into a
// temporary file, and opens the target only after that to write them out as plain lines.
// save3dto2d has neither box nor work file: it writes during the walk and keeps surfaces as
// surfaces. Both paths hand data over in kernel globals such as the current line record and
// `cadindex`, so what is set there has to be used before the next entry overwrites it.
constexpr char kRegionSource[] = "tlv4iou1";
constexpr char kRegionQuestion[] = "Wollen Sie diesen Ausschnitt speichern?";
constexpr char kMakingFlatFile[] = "Bilde die zweidimensionale Datei %s aus %s.";
constexpr char kRegionExplanation[] =
    "Der gewählte Ausschnitt wird als eigenständige Zeichnung unter einem neuen Namen "
    "gespeichert.\nDiese neue Zeichnung ist zweidimensional.";
constexpr char kPreviewBackground[] = "DarkSeaGreen1";
// Widens the box on all four sides, so that a line lying on the drawn border still counts as
// inside after rounding. Corners at 2 and 10 give a box from 1.9995 to 10.0005.
constexpr float kRegionMargin = 0.0005f;

// Entries of these types are left out of a region. save3dto2d does not ask this; it decides on
// texts and dimensions by display kind.
bool isHelpDimensionOrText(std::uint8_t applicationType) {
  return applicationType == 5 || applicationType == 6 || applicationType == 7;
}

// The clipped lines of the region, one 96-byte display-line image each (the
// entry's layer in the unused byte 44), in a private temporary file that is
// removed whatever way the region ends.
class RegionWorkFile {
 public:
  RegionWorkFile() {
    path_ = std::string(qm_privateTmpDevice()) + "/lines-XXXXXX";
    // mkostemp replaces the six X in place, so `path_` holds the real name from here on, for the
    // error texts and for the unlink.
    const int fd = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd < 0) servus_err(QM_ERR_OPEN, path_.c_str(), kRegionSource, "new_ausschnitt", __LINE__);
    file_ = ::fdopen(fd, "w+b");
    if (file_ == nullptr) servus_err(QM_ERR_OPEN, path_.c_str(), kRegionSource, "new_ausschnitt", __LINE__);
  }
  ~RegionWorkFile() {
    if (file_ != nullptr) std::fclose(file_);
    ::unlink(path_.c_str());
  }
  // The object owns both the stream and the name on disk; a copy would close and unlink them a
  // second time.
  RegionWorkFile(const RegionWorkFile&) = delete;
  RegionWorkFile& operator=(const RegionWorkFile&) = delete;

  void append(const DisplayLineRecord& line, std::uint8_t layer) {
    std::array<std::uint8_t, kDisplayLineRecordSize> image{};
    encodeRecord(line, image);
    // Has to follow encodeRecord, which fills the image; forEach reads the layer back from the
    // same byte.
    image[44] = layer;
    if (std::fwrite(image.data(), image.size(), 1, file_) != 1)
      servus_err(QM_ERR_WRITE, path_.c_str(), kRegionSource, "new_ausschnitt", __LINE__);
  }

  // Replays the records in the order they were appended. `visit` gets a reference to one record
  // that is reused for the next line, so it must copy what it wants to keep.
  void forEach(const std::function<void(const DisplayLineRecord&, std::uint8_t)>& visit) {
    // A stream opened for update needs a flush or a seek between writing and reading; the seek
    // also goes back to the first record.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
      servus_err(QM_ERR_SEEK, path_.c_str(), kRegionSource, "new_ausschnitt", __LINE__);
    std::array<std::uint8_t, kDisplayLineRecordSize> image{};
    DisplayLineRecord line{};
    while (std::fread(image.data(), image.size(), 1, file_) == 1) {
      decodeRecord(image, line);
      visit(line, image[44]);
    }
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

// The box of the region in the view plane, ordered.
struct RegionBox {
  // outCode and the clipping rely on min not exceeding max; saveRegionAsDrawing orders the corners
  // before it fills this.
  float minX, minY, maxX, maxY;
};

// Appends the clipped segment of `line` when something of it lies in the box
// (clipped as the current line record).
void addClipped(RegionWorkFile& work, RegionBox box, const DisplayLineRecord& line,
                std::uint8_t layer) {
  // The clipping function has no line parameter. It reads the current line record and, on success,
  // replaces the ends there, so the record is loaded first and the appended line is the clipped
  // one, not `line`.
  DisplayLineRecord& current = currentLineRecord();
  current = line;
  if (functionaddclipline_short(&box.minX, &box.minY, &box.maxX, &box.maxY) != 0)
    work.append(current, layer);
}

// Fills the work file from the display list. Lines are clipped as they are, while a surface is
// broken into its sides and each side is clipped as a line, so a cut surface leaves open outlines
// and no fill.
void collectRegion(RegionWorkFile& work, const RegionBox& box, std::array<std::uint8_t, 2> accepted) {
  const DisplayEntryVisitor clip{
      [&](const DisplayEntry& entry, const DisplayLineRecord& line) {
        addClipped(work, box, line, entry.index.layer);
      },
      [&](const DisplayEntry& entry, const DisplaySurfaceRecord& surface) {
        forEachSurfaceSide(surface, [&](const DisplaySurfaceEdge& a, const DisplaySurfaceEdge& b,
                                        std::int32_t) {
          // A side takes colour, pen, width and line type from the edge record at its start. The
          // second colour stays empty, which writeRegionLine later turns into "opaque".
          DisplayLineRecord side{};
          std::memcpy(side.colorName, a.colorName, sizeof side.colorName);
          side.pen = a.pen, side.width = a.width, side.lineType = a.lineType;
          side.x1 = a.x, side.y1 = a.y, side.z1 = a.z;
          side.x2 = b.x, side.y2 = b.y, side.z2 = b.z;
          addClipped(work, box, side, entry.index.layer);
        });
      }};
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    // The top two flag bits must equal one of the accepted values exactly. Flags 0x85 give 0x80
    // and pass in both modes, 0x05 gives 0x00 and passes for the whole drawing only, and 0x40 or
    // 0xC0 passes in neither.
    const std::uint8_t marks = entry.index.flags & 0xC0;
    if (marks != accepted[0] && marks != accepted[1]) return;
    if (isHelpDimensionOrText(entry.index.applicationType)) return;
    visitDisplayEntry(entry, clip);
  });
}

std::string fieldText(const char* field, std::size_t size) { return qm_field::text(field, size); }

// One line entity of application type 1 at z 0, as a region writes it.
void writeRegionLine(const DisplayLineRecord& line, std::uint8_t layer) {
  cadindex.applicationType = 1;
  const std::string color = fieldText(line.colorName, sizeof line.colorName);
  std::string second = fieldText(line.secondColorName, sizeof line.secondColorName);
  if (second.empty()) second = "opaque";
  functionaddnewline_lng(line.x1, line.y1, 0, line.x2, line.y2, 0, layer, color.c_str(),
                         second.c_str(), line.pen, line.lineType, line.width, "");
}

// Cohen-Sutherland out-code: 8 left, 4 right, 2 below, 1 above.
int outCode(float x, float y, const RegionBox& box) {
  int code = 0;
  if (x < box.minX) code |= 8;
  else if (x > box.maxX) code |= 4;
  if (y < box.minY) code |= 2;
  else if (y > box.maxY) code |= 1;
  return code;
}

}  // namespace

// Clips the current line record against the box in the view plane. Returns -1 with the record
// replaced by the flat clipped segment, or 0 with the record untouched when the line projects to
// nothing or misses the box.
short functionaddclipline_short(float* minX, float* minY, float* maxX, float* maxY) {
  DisplayLineRecord& line = currentLineRecord();
  float x1 = line.x1, y1 = line.y1, z1 = line.z1;
  float x2 = line.x2, y2 = line.y2, z2 = line.z2;
  if (functiontransformline2bildebene_short(&x1, &y1, &z1, &x2, &y2, &z2) == 0) return 0;
  const RegionBox box{*minX, *minY, *maxX, *maxY};
  int code1 = outCode(x1, y1, box), code2 = outCode(x2, y2, box);
  // Each pass moves one outside end onto the box line it lies beyond.
  for (int pass = 0; pass < 4 && (code1 | code2) != 0; ++pass) {
    // Both ends lie beyond the same side, so nothing can be visible. The test is repeated in each
    // pass because a moved end can reveal it: with a box from 0 to 10, (-5, 8) to (5, 18) starts
    // with codes 8 and 1, the first end moves to (0, 13) with code 1, and now both are above.
    if ((code1 & code2) != 0) return 0;
    const bool first = code1 != 0;
    const int code = first ? code1 : code2;
    float x = 0, y = 0;
    if (code & 1) {
      // The divisor cannot be zero: this end is above the box and the other is not, or the test
      // before would have returned. The same holds for the other three sides. For example, (-5, 0)
      // to (5, 10) against a left side at 0 gives y = 0 + 10 * 5 / 10 = 5.
      x = x1 + (x2 - x1) * (box.maxY - y1) / (y2 - y1), y = box.maxY;
    } else if (code & 2) {
      x = x1 + (x2 - x1) * (box.minY - y1) / (y2 - y1), y = box.minY;
    } else if (code & 4) {
      y = y1 + (y2 - y1) * (box.maxX - x1) / (x2 - x1), x = box.maxX;
    } else {
      y = y1 + (y2 - y1) * (box.minX - x1) / (x2 - x1), x = box.minX;
    }
    if (first) x1 = x, y1 = y, code1 = outCode(x1, y1, box);
    else x2 = x, y2 = y, code2 = outCode(x2, y2, box);
  }
  // Four passes are enough for two ends that each need one cut in x and one in y; an end still
  // outside after them means the line is dropped.
  if ((code1 | code2) != 0) return 0;
  // The ends are now view plane coordinates, so z is 0 and the record must not be projected again.
  line.x1 = x1, line.y1 = y1, line.z1 = 0;
  line.x2 = x2, line.y2 = y2, line.z2 = 0;
  return -1;
}

// Writes the region between two view plane corners, given in either order, as a new drawing.
// Returns -1 when it was written and 0 when the target is unusable or cannot be opened.
short saveRegionAsDrawing(Widget widget, const char* directory, const char* name, float x1,
                          float y1, float x2, float y2, std::uint8_t wholeDrawing) {
  const std::string folder = qm_field::trimmedBlanksAndTabs(directory);
  const std::string target = qm_field::trimmedBlanksAndTabs(name);
  const std::string base = folder + "/" + target;
  if (!targetUsable(widget, folder.c_str(), target.c_str())) return 0;
  const RegionBox box{std::min(x1, x2) - kRegionMargin, std::min(y1, y2) - kRegionMargin,
                      std::max(x1, x2) + kRegionMargin, std::max(y1, y2) + kRegionMargin};
  // The pair holds the accepted flag marks; when the group alone is wanted, the same value stands
  // twice so that collectRegion needs one form of test.
  const std::array<std::uint8_t, 2> accepted =
      wholeDrawing != 0 ? std::array<std::uint8_t, 2>{0x00, 0x80} : std::array<std::uint8_t, 2>{0x80, 0x80};
  RegionWorkFile work;
  bool stored = false;
  {
    const WaitingCursorScope waiting(widget);
    // The walk over the display list is complete before the target is touched, so reading the
    // source and writing the result never overlap.
    collectRegion(work, box, accepted);

    killzieldatei(folder.c_str(), target.c_str());
    stored = openzieldatei(widget, folder.c_str(), target.c_str());
    if (stored) {
      pppausgabesingleline(widget, box.minX, box.minY, box.maxX, box.maxY, base.c_str(),
                           target.c_str(), kPhaseStart, kPreviewBackground);
      work.forEach([&](const DisplayLineRecord& line, std::uint8_t layer) {
        writeRegionLine(line, layer);
        // The preview call takes the box and the names but no line, so the line to show is placed
        // in the current line record first.
        currentLineRecord() = line;
        pppausgabesingleline(widget, box.minX, box.minY, box.maxX, box.maxY, base.c_str(),
                             target.c_str(), kPhaseStep, kPreviewBackground);
      });
      pppausgabesingleline(widget, box.minX, box.minY, box.maxX, box.maxY, base.c_str(),
                           target.c_str(), kPhaseEnd, kPreviewBackground);
    }
  }
  // Both calls run even if the target did not open, which is why the early return stands after
  // them.
  closezieldatei();
  cadfile2z();
  if (!stored) return 0;
  short spare = 0;
  abschlusshiddenlines(widget, folder.c_str(), target.c_str(), -1, &spare);
  return -1;
}

namespace {

// What the command remembers between its phases: startRegion fills the names and the mode, the
// first step stores the corner in model coordinates, and the second step uses them all.
struct RegionCommand {
  char directory[1280] = "";
  char name[1280] = "";
  std::uint8_t wholeDrawing = 1;
  float first[3] = {};
};
RegionCommand region;

// The chosen name without its extension.
void dropExtension(char* name) {
  std::string text = name;
  const std::size_t dot = text.rfind('.');
  if (dot != std::string::npos && dot > 0) text.erase(dot);
  qm_field::fillTerminated(name, sizeof region.name, text);
}

// Asks for the extent and then for the file, and returns 0 if either is not answered, before the
// steps begin. An extent answer of -1 means the whole drawing, 0 the group.
short startRegion(Widget widget, short command) {
  pushpopxorform(0);
  const short answer = functionallesodergruppe_short(widget);
  if (answer != -1 && answer != 0) return 0;
  region.wholeDrawing = answer == -1 ? 1 : 0;
  region.directory[0] = region.name[0] = '\0';
  if (qm_SelectFile(widget, 15, 1, region.directory, region.name) == 0) return 0;
  dropExtension(region.name);
  startSteps(widget, command);
  talvosys.xorForm = kXorFormBox;
  return -1;
}

// Projects both corners before they are used, because the box is defined in the view plane and not
// in the model. The box display is switched on and off with the same coordinates around the
// question, and a declined question writes nothing.
void secondCorner(Widget widget, short command, float x, float y, float z) {
  float ax = region.first[0], ay = region.first[1], az = region.first[2];
  float bx = x, by = y, bz = z;
  transform2bildebene(&ax, &ay, &az);
  transform2bildebene(&bx, &by, &bz);
  if (command != cmd::SaveByWindow) return;
  zeigeausschnittbox(1, ax, ay, bx, by);
  const short answer = janein(widget, kRegionQuestion, kRegionExplanation);
  zeigeausschnittbox(0, ax, ay, bx, by);
  if (answer == -1)
    saveRegionAsDrawing(widget, region.directory, region.name, ax, ay, bx, by, region.wholeDrawing);
  global_KommandoModus = 0;
}

}  // namespace

// Drives the command by `global_times`: 1 waits for the first corner, 2 for the second, after
// which it returns to 1. The start phase returns -1 when the command may go on.
short new_ausschnitt(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag) {
  switch (phase) {
    case kPhaseStart:
      return startRegion(widget, command);
    case kPhaseStep:
      // Pointer motion sets no corner but still reaches calcnewxormatrix below, which keeps the
      // rubber band following the pointer.
      if (pointFlag != kPointMotion) {
        takeCurrentPoint(x, y, z);
        if (global_times == 1) {
          region.first[0] = x, region.first[1] = y, region.first[2] = z;
          talvosys.rubberBandOn = -1;
          global_times = 2;
          showStepPrompt(widget, command);
        } else if (global_times == 2) {
          secondCorner(widget, command, x, y, z);
          global_times = 1;
          talvosys.rubberBandOn = 0;
          showStepPrompt(widget, command);
        }
      }
      calcnewxormatrix(global_times, x, y, z, 1, 1, 1, "");
      return 0;
    case kPhaseEnd:
      endStepsPoppingForm();
      return 0;
    default:
      return 0;
  }
}

// --- The whole projection as a 2D drawing --------------------------------------------

namespace {

// The applications that become normal surfaces in 2D.
bool becomesNormalSurface(std::uint8_t type) {
  // projectSurface writes surfaces of these types as type 10; other types keep their own number.
  static constexpr std::array<std::uint8_t, 11> kTypes = {1, 3, 21, 22, 23, 31, 32, 33, 41, 42, 43};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// The model entry's attribute text with "src=3dto2d;", in `attribut`;
// false when the model record cannot be read.
bool markedAttributeOf(std::int32_t modelIndex) {
  // The read takes a pointer, so it works on a copy and the caller's index stays as it was.
  long n = modelIndex;
  if (functionreadindex_short(&n) == 0) return false;
  readattribut();
  cadindex.attributeLength = static_cast<std::int32_t>(std::strlen(attribut));
  functionsetattribut_short("src=", "3dto2d");
  return true;
}

// Writes one display line flat. Texts and dimensions keep their application type and are dropped
// when the window does not show them; other lines become type 1.
void projectLine(Widget, const DisplayIndexRecord& entry, const DisplayLineRecord& line,
                 bool textsShown) {
  const std::uint8_t layer = entry.layer;
  if (!markedAttributeOf(entry.modelIndex)) return;
  const bool textOrDimension = entry.displayKind == DISPLAY_KIND_TEXT || entry.displayKind == DISPLAY_KIND_DIMENSION;
  if (textOrDimension && !textsShown) return;
  float x1 = line.x1, y1 = line.y1, z1 = line.z1;
  float x2 = line.x2, y2 = line.y2, z2 = line.z2;
  // A line that projects to nothing is left out.
  if (functiontransformline2bildebene_short(&x1, &y1, &z1, &x2, &y2, &z2) == 0) return;
  cadindex.applicationType = textOrDimension ? entry.applicationType : 1;
  const std::string color = fieldText(line.colorName, sizeof line.colorName);
  std::string second = fieldText(line.secondColorName, sizeof line.secondColorName);
  if (second.empty()) second = "opaque";
  // `attribut` is a shared buffer, so the writer is handed a separate copy of the text.
  const std::string text = attribut;
  functionaddnewline_lng(x1, y1, 0, x2, y2, 0, layer, color.c_str(), second.c_str(), line.pen,
                         line.lineType, line.width, text.c_str());
}

// Rebuilds the surface in the work arrays as a closed ring of projected points and hands these to
// the surface writer.
void projectSurface(const DisplayIndexRecord& entry, const DisplaySurfaceRecord& surface) {
  if (!markedAttributeOf(entry.modelIndex)) return;
  const std::int32_t count = static_cast<std::int32_t>(surface.edgeCount);
  // Points and lines are stored from index 1, so a count equal to the upper bound is already
  // refused. A surface that does not fit is left out whole, not shortened.
  if (count < 1 || count >= koor_ad.upper[1] || count >= linep_ad.upper[1]) return;
  resetkoorzaehler();
  for (std::int32_t i = 0; i < count; ++i) {
    const DisplaySurfaceEdge& edge = surface.edges[dim1(&surface.edges_ad, i)];
    ModelPoint& p = workPoint(i + 1);
    p = {edge.x, edge.y, edge.z};
    transform2bildebene(&p.x, &p.y, &p.z);
    p.z = 0;
    WorkLine& line = workLine(i + 1);
    line = WorkLine{};
    line.startPoint = static_cast<std::int16_t>(i + 1);
    // The last line returns to point 1: four edges give 1-2, 2-3, 3-4 and 4-1.
    line.endPoint = static_cast<std::int16_t>(i + 1 == count ? 1 : i + 2);
    std::memcpy(line.color, edge.colorName, sizeof line.color);
    std::memcpy(line.secondColor, surface.fillColorName, sizeof line.secondColor);
    line.opacity = surface.opacity;
    line.pen = edge.pen, line.width = edge.width, line.lineType = edge.lineType;
    line.layer = entry.layer;
  }
  talvosys.pointRangeStart = 1, talvosys.pointRangeEnd = static_cast<std::int16_t>(count);
  talvosys.lineRangeStart = 1, talvosys.lineRangeEnd = static_cast<std::int16_t>(count);
  const std::uint8_t type = becomesNormalSurface(entry.applicationType) ? 10 : entry.applicationType;
  // The writer takes layer, opacity, shininess and ambient from the drawing
  // settings: the entry's for this call. The display record keeps no
  // shininess or ambient (its bytes 26 and 25 are never written).
  struct Settings {
    // The initialisers take the current settings when `kept` is created, so it has to stand before
    // the assignments below; the destructor puts them back on leaving the function.
    std::uint8_t layer = zeichnung.Layer, opaque = zeichnung.OPENGL_Opaque,
                 shininess = zeichnung.OPENGL_Shininess, ambient = zeichnung.OPENGL_Ambient;
    ~Settings() {
      zeichnung.Layer = layer, zeichnung.OPENGL_Opaque = opaque;
      zeichnung.OPENGL_Shininess = shininess, zeichnung.OPENGL_Ambient = ambient;
    }
  } kept;
  zeichnung.Layer = entry.layer;
  zeichnung.OPENGL_Opaque = surface.opacity;
  zeichnung.OPENGL_Shininess = 0;
  zeichnung.OPENGL_Ambient = 0;
  const std::string text = attribut;
  functionaddnewsurf_lng(type, 0, 255, text.c_str(), &linep_ad, linep, &koor_ad, koor);
  resetkoorzaehler();
}

}  // namespace

// Returns 1 on success, unlike saveRegionAsDrawing with its -1, and 0 when the target is unusable
// or does not open. The display flags are not tested here, so entries that a region leaves out by
// their marks are written too.
short save3dto2d(Widget widget, const char* directory, const char* name) {
  const std::string folder = qm_field::trimmedBlanksAndTabs(directory);
  const std::string target = qm_field::trimmedBlanksAndTabs(name);
  if (!targetUsable(widget, folder.c_str(), target.c_str())) return 0;
  qm_Info(0, "", _gtprintf(qm_LangTrans(kMakingFlatFile), target.c_str(),
                           qm_field::trimmedBlanksAndTabs(talvosys.drawingName).c_str()));
  killzieldatei(folder.c_str(), target.c_str());
  if (!openzieldatei(widget, folder.c_str(), target.c_str())) {
    qm_Info(0, "", "");
    closezieldatei();
    cadfile2z();
    return 0;
  }
  const WindowRecord& window = fenster[dim1(&fenster_ad, zeichnung.currentWindow)];
  // Texts need the window's dimension switch as well as the drawing's text flag; without text
  // parameters they are left out.
  const bool textsShown = window.dimensionsShown != 0 && zeichnung.textParameters != nullptr &&
                          zeichnung.textParameters->Flag_UseText != 0;
  const DisplayEntryVisitor project{
      [&](const DisplayEntry& entry, const DisplayLineRecord& line) {
        projectLine(widget, entry.index, line, textsShown);
      },
      [](const DisplayEntry& entry, const DisplaySurfaceRecord& surface) {
        projectSurface(entry.index, surface);
      }};
  walkDisplayList({}, [&](const DisplayEntry& entry) { visitDisplayEntry(entry, project); });
  qm_Info(0, "", "");
  closezieldatei();
  cadfile2z();
  // Runs on the finished file by name, so the target has to be closed first.
  optimierezeichnung(widget, folder.c_str(), target.c_str());
  return 1;
}
