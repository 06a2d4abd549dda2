// The text commands: a text written between two points (331) or as a
// dimension value (81), a text lined up with a reference point (435), a
// text taken from one entry and given to others (350), the current text
// content given to texts (332) and the override texts to dimensions (88),
// the current text or dimension settings applied by area to texts (349)
// and dimensions (341), and the sheet of every drawing font (313). Texts
// and dimensions are line entities whose attribute text holds the text
// record; every change rewrites that text.
#include "text_surfaces.h"

#include "building_commands.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "dimensions.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "manipulation.h"
#include "picking.h"
#include "record_io.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_view_data.h"
#include "qm_window_records.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

constexpr char kChangeParameterSource[] = "tlv4txt1-changeparameter";
constexpr std::int16_t kDimensionKind = 43;
constexpr std::int16_t kTextKind = 0;
constexpr std::int16_t kAlignLeftBase = 128;
constexpr char kTextTypes[] = "7";
constexpr char kDimensionTypes[] = "6";
constexpr char kLinesAndArcs[] = "1,5";

TextParameters& textDefaults() { return *zeichnung.textParameters; }

// The state of the running text command.
struct TextRun {
  float first[3] = {0, 0, 0};      // 331, 81: the first point
  float reference[3] = {0, 0, 0};  // 435: the reference point
  bool groupRun = false;           // 332, 88, 349, 341: the group was changed at the start
} run;

// --- Settings by area ---------------------------------------------------------

template <std::size_t N>
void setName(char (&field)[N], const char* source, std::size_t size) {
  qm_field::fillFixed(field, N, qm_field::within(source, size));
}

// One row of the area table: what the code copies into a text (349) and
// into a dimension (341); null copies nothing.
struct AreaRow {
  short code;
  void (*text)(TextRecord&);
  void (*dimension)(TextRecord&);
};

// Rows that take the text settings for dimensions as well.
void takeTextArea(TextRecord& r) {
  r.areaMode = textDefaults().Text_Area_Mode;
  r.areaOffset = textDefaults().Text_Area_Offset;
}
void takeTextLineDistance(TextRecord& r) { r.lineDistance = textDefaults().Text_LineDistance; }

#define TEXT_NAME(field, source) \
  [](TextRecord& r) { setName(r.field, textDefaults().source, sizeof textDefaults().source); }
#define DIMENSION_NAME(field, source) \
  [](TextRecord& r) { setName(r.field, zeichnung.source, sizeof zeichnung.source); }

const AreaRow kAreaRows[] = {
    {5, TEXT_NAME(textColorName, Text_FillColor),
     DIMENSION_NAME(textColorName, Dimension_FillColor)},
    {6, TEXT_NAME(outlineColorName, Text_OutlineColor),
     DIMENSION_NAME(outlineColorName, Dimension_OutlineColor)},
    {7, [](TextRecord& r) { r.height = textDefaults().Text_Size; },
     [](TextRecord& r) { r.height = zeichnung.Dimension_Size; }},
    {8, TEXT_NAME(fontName, Text_Font), DIMENSION_NAME(fontName, Dimension_Font)},
    {9, [](TextRecord& r) { r.alignment = textDefaults().Text_Alignment; },
     [](TextRecord& r) { r.alignment = zeichnung.Dimension_Alignment; }},
    {13, nullptr, [](TextRecord& r) { r.alignment = zeichnung.Dimension_Alignment; }},
    {14, TEXT_NAME(areaColorName, Text_AreaColor),
     DIMENSION_NAME(areaColorName, Dimension_AreaColor)},
    {15, takeTextArea, takeTextArea},
    {17,
     [](TextRecord& r) {
       r.scaleFactor = static_cast<std::int16_t>(std::trunc(textDefaults().Text_ReferenceScale));
     },
     [](TextRecord& r) {
       r.scaleFactor = static_cast<std::int16_t>(std::trunc(zeichnung.Dimension_ReferenceScale));
     }},
    {18, takeTextLineDistance, takeTextLineDistance},
};

#undef TEXT_NAME
#undef DIMENSION_NAME

// Copies the settings of area `code` (0: every row) into the current text
// record.
void copyArea(bool dimension, short code) {
  for (const AreaRow& row : kAreaRows) {
    if (code != 0 && code != row.code) continue;
    void (*copy)(TextRecord&) = dimension ? row.dimension : row.text;
    if (copy != nullptr) copy(currentTextRecord());
  }
}

// Pen (codes 0, 12) and colour (0, 10) of a dimension's line header or
// arc record at `at`, rewritten in place; a line also takes its second
// colour with code 0.
template <std::size_t Size, typename Header>
void rewriteDimensionHeader(long at, short code) {
  const record_io::Stop stop{kChangeParameterSource, "_dodimtextparaaktualisierung", __LINE__};
  Header header{};
  record_io::readAt<Size>(talvosys.dataHandle, at, header, stop);
  if (code == 0 || code == 12) header.pen = zeichnung.Dimension_Pen;
  if (code == 0 || code == 10)
    setName(header.color, zeichnung.Dimension_Line_OutlineColor,
            sizeof zeichnung.Dimension_Line_OutlineColor);
  if constexpr (std::is_same_v<Header, LineHeader>) {
    if (code == 0)
      setName(header.secondColor, zeichnung.Surface_FillColor, sizeof zeichnung.Surface_FillColor);
  }
  record_io::writeAt<Size>(talvosys.dataHandle, at, header, stop);
  syncdhandle();
}

void changeDimensionHeader(const IndexRecord& entry, short code) {
  if (code != 0 && code != 10 && code != 12) return;
  if (entry.geometryKind == GEOMETRY_LINE)
    rewriteDimensionHeader<kLineHeaderSize, LineHeader>(entry.dataOffset, code);
  else if (entry.geometryKind == GEOMETRY_ARC)
    rewriteDimensionHeader<kArcRecordSize, ArcRecord>(entry.dataOffset, code);
}

// Fits the carrier line of text record n to its text as the current text
// record now holds it: from its start S along its direction to the width
// of the laid-out text times the display reference scale.
void fitCarrierLine(long n) {
  TextRecord& textRecord = currentTextRecord();
  if (functionreadindex_short(&n) == 0 || functionreadlinie_short() == 0) return;
  const ModelPoint s = workPoint(talvosys.pointRangeStart);
  const ModelPoint e = workPoint(talvosys.pointRangeStart + 1);
  float ux = 0, uy = 0, uz = 0, length = 0;
  if (qmCAD_Get3DVector(s.x, s.y, s.z, e.x, e.y, e.z, &ux, &uy, &uz, &length) == 0) return;
  const std::string font = qm_field::text(textRecord.fontName);
  if (qm_LoadActualTTFfont(font.c_str()) == nullptr) return;
  std::string text = qm_field::text(textRecord.text1);
  convertfromascii(text.data());
  text2dtext(text.data(), s.x, s.y, 1.0f, 0.0f, textRecord.height / cadm.glyphUnit);
  const float width = (dtext.maxX - dtext.minX) * textDefaults().Display_ReferenceScale;
  float x1 = s.x, y1 = s.y, z1 = s.z;
  float x2 = s.x + width * ux, y2 = s.y + width * uy, z2 = s.z + width * uz;
  updatelinekoordinates(&n, &x1, &y1, &z1, &x2, &y2, &z2);
}

// Puts a changed entry back into the display list and draws it pickable.
void redraw(Widget widget, std::int32_t record) {
  qmCAD_RemoveFromDisplayList(widget, record);
  PutEntity2Model(widget, &record);
  showentity(record, 2);
}

// Every valid, selected and shown record of application type `type` whose
// geometry kind `accepts`.
template <typename Accepts, typename Each>
void forSelectedEntries(std::uint8_t type, Accepts accepts, Each each) {
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0) continue;
    if ((cadindex.flags & INDEX_SELECTED) == 0 || (cadindex.flags & INDEX_HIDDEN) != 0) continue;
    if (cadindex.applicationType != type || !accepts(cadindex.geometryKind)) continue;
    each(static_cast<std::int32_t>(n));
  }
}

// The picked line or arc entry of application types `types` at the point;
// 0 when none.
std::int32_t pickEntry(Widget widget, float x, float y, float z, const char* types) {
  takeCurrentPoint(x, y, z);
  std::int32_t index = 0;
  return remoteindicateentity_short(widget, &index, x, y, z, kLinesAndArcs, types, 1) != 0 ? index
                                                                                           : 0;
}

// What a command on one entry or the group changes: entries of one
// application type and of the geometry kinds `accepts` lets through.
struct EntryChange {
  std::uint8_t type;
  bool (*accepts)(std::uint8_t kind);
  void (*change)(Widget widget, short command, std::int32_t record);
};

bool lineOrArc(std::uint8_t kind) { return kind == GEOMETRY_LINE || kind == GEOMETRY_ARC; }
bool notElement(std::uint8_t kind) { return kind != GEOMETRY_ELEMENT; }

// 332: the current text content into text record n; 88: the override
// texts into dimension n (converted once, by schreibedimneu).
void giveContents(Widget widget, short command, std::int32_t n) {
  if (command == cmd::DimValueNew) {
    schreibedimneu(widget, n, qm_field::text(zeichnung.dimensionTextAbove).c_str(),
                   qm_field::text(zeichnung.dimensionTextBelow).c_str());
  } else {
    schreibetextneu(widget, n, qm_field::text(textDefaults().newText).c_str());
  }
}

// 349, 341: the settings of the chosen area into text or dimension n.
void applySettings(Widget widget, short command, std::int32_t n) {
  const short code =
      command == cmd::UpdateDimParameter ? zeichnung.dimensionChangeMode : zeichnung.textChangeMode;
  _dodimtextparaaktualisierung(widget, n, command, code);
}

EntryChange entryChangeOf(short command) {
  switch (command) {
    case cmd::TextValueNew:
      return {APPLICATION_TEXT, lineOrArc, giveContents};
    case cmd::DimValueNew:
      return {APPLICATION_DIMENSION, lineOrArc, giveContents};
    case cmd::UpdateDimParameter:
      return {APPLICATION_DIMENSION, notElement, applySettings};
    default:
      return {APPLICATION_TEXT, notElement, applySettings};
  }
}

// The start: asks for one entry or the group. The group is changed at once
// and the command ends (0, the display rebuilt at its end); a single entry
// waits for its pick (-1); cancelled: 0.
short entryOrGroupStart(Widget widget, short command) {
  run.groupRun = false;
  const short answer = functioneintragodergruppe_short(widget);
  if (answer == 27) return 0;
  if (answer != 0) return startSteps(widget, command);
  run.groupRun = true;
  const EntryChange change = entryChangeOf(command);
  forSelectedEntries(change.type, change.accepts,
                     [&](std::int32_t n) { change.change(widget, command, n); });
  return 0;
}

void entryPick(Widget widget, short command, float x, float y, float z) {
  const EntryChange change = entryChangeOf(command);
  const std::int32_t n = pickEntry(
      widget, x, y, z, change.type == APPLICATION_DIMENSION ? kDimensionTypes : kTextTypes);
  if (n == 0) return;
  change.change(widget, command, n);
  redraw(widget, n);
}

// --- The steps ------------------------------------------------------------------

// 331, 81: the first point, then the text from it towards the second.
void textStep(Widget widget, short command, float x, float y, float z) {
  if (global_times == 1) {
    takeStepPoint(run.first, x, y, z);
    global_times = 2;
    talvosys.rubberBandOn = -1;
  } else {
    takeCurrentPoint(x, y, z);
    std::string text = qm_field::text(textDefaults().newText);
    if (command == cmd::DimCreate) text = _Text2Mass(widget, text.c_str());
    qmCAD_SyncEntry2Model(widget, kSyncMark);
    std::int32_t record = 0;
    addnewtext(text.c_str(), run.first[0], run.first[1], run.first[2], x, y, z, &record);
    qmCAD_SyncEntry2Model(widget, kSyncDraw);
    global_times = 1;
    talvosys.rubberBandOn = 0;
  }
  showStepPrompt(widget, command);
}

// Makes the carrier line S-E of text n axis-parallel with length 0.5.
void straighten(Widget widget, long n, float* s, float* e) {
  const bool vertical = std::fabs(s[1] - e[1]) > std::fabs(s[0] - e[0]);
  e[0] = s[0] + (vertical ? 0.0f : 0.5f);
  e[1] = s[1] + (vertical ? 0.5f : 0.0f);
  e[2] = s[2];
  updatelinekoordinates(&n, &s[0], &s[1], &s[2], &e[0], &e[1], &e[2]);
  redraw(widget, static_cast<std::int32_t>(n));
}

// 435: the reference point, then each picked text moved to it in x or y.
void alignStep(Widget widget, short command, float x, float y, float z) {
  if (global_times == 1) {
    takeStepPoint(run.reference, x, y, z);
    global_times = 2;
    showStepPrompt(widget, command);
    return;
  }
  takeCurrentPoint(x, y, z);
  std::int32_t index = 0;
  if (remoteindicateentity_short(widget, &index, x, y, z, "1", kTextTypes, 1) != 0) {
    long n = index;
    if (functionreadindex_short(&n) != 0 && functionreadlinie_short() != 0) {
      const ModelPoint& a = workPoint(talvosys.pointRangeStart);
      const ModelPoint& b = workPoint(talvosys.pointRangeStart + 1);
      float s[3] = {a.x, a.y, a.z}, e[3] = {b.x, b.y, b.z};
      if (textDefaults().straighten != 0) straighten(widget, n, s, e);
      const std::int32_t axis = textDefaults().alignmentDirection;
      float shift[3] = {0, 0, 0};
      if (axis == cmd::TextAlignmentHorizontal) shift[0] = run.reference[0] - s[0];
      if (axis == cmd::TextAlignmentVertical) shift[1] = run.reference[1] - s[1];
      PlacementParameters move{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {shift[0], shift[1], shift[2]}};
      generatemx_neu(1, &move);
      MoveInScreenByIndex(index, -1, 1, 1);
      manipulateentity(widget, &n, 1, 0, 0);
    }
  }
  showStepPrompt(widget, command);
}

// 350: the text of the first picked text becomes the current text content
// (blanks trimmed, the dialogs refreshed); every later pick receives it.
void takeOrGiveStep(Widget widget, float x, float y, float z) {
  TextRecord& textRecord = currentTextRecord();
  const std::int32_t index = pickEntry(widget, x, y, z, kTextTypes);
  if (index == 0) return;
  if (global_times == 1) {
    readattribut();
    if (holetext(widget) == 0) return;
    const std::string_view taken = qm_field::within(textRecord.text1, sizeof textRecord.text1);
    qm_field::fillTerminated(textDefaults().newText, qm_field::trimmedBlanks(taken));
    qmVw_SyncAllCBValues(widget);
    global_times = 2;
    return;
  }
  schreibetextneu(widget, index, qm_field::text(textDefaults().newText).c_str());
  redraw(widget, index);
}

// The end of a command that may have changed the group: the drawing shown again.
void endGroupSteps(Widget widget) {
  if (run.groupRun) qmCAD_DisplayDrawing(widget, 0);
  run.groupRun = false;
  endSteps();
}

// --- The font sample sheet ----------------------------------------------------------

void sheetText(const char* text, const char* font, float size, float x, float y) {
  TextParameters& settings = textDefaults();
  qm_field::fillFixed(settings.Text_Font, font);
  settings.Text_Size = size;
  std::int32_t record = 0;
  addnewtext(text, x, y, 0, x + 1, y, 0, &record);
}

}  // namespace

short new_textedit(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag) {
  return pointSteps(
      phase, pointFlag, [&] { return startSteps(widget, command); },
      [&] {
        if (command == cmd::TextAlignment)
          alignStep(widget, command, x, y, z);
        else
          textStep(widget, command, x, y, z);
      });
}

short new_textholenundueberarbeiten(Widget widget, short command, short phase, float x, float y,
                                    float z, short pointFlag) {
  return pickingSteps(widget, command, phase, pointFlag, [&] { takeOrGiveStep(widget, x, y, z); });
}

short new_textneuzuweisen(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag) {
  return pickingSteps(
      widget, command, phase, pointFlag, [&] { return entryOrGroupStart(widget, command); },
      [&] { entryPick(widget, command, x, y, z); }, [&] { endGroupSteps(widget); });
}

short new_dimneuzuweisen(Widget widget, short command, short phase, float x, float y, float z,
                         short pointFlag) {
  return new_textneuzuweisen(widget, command, phase, x, y, z, pointFlag);
}

short new_dimtextparachange(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag) {
  return pickingSteps(
      widget, command, phase, pointFlag, [&] { return entryOrGroupStart(widget, command); },
      [&] { entryPick(widget, command, x, y, z); }, [&] { endGroupSteps(widget); });
}

void _dodimtextparaaktualisierung(Widget widget, std::int32_t record, short command, short code) {
  TextRecord& textRecord = currentTextRecord();
  const DrawingParameters saved = zeichnung;
  long n = record;
  if (functionreadindex_short(&n) == 0) return;
  const IndexRecord entry = cadindex;
  readattribut();
  if (holetext(widget) == 0) return;
  const bool dimension = command == cmd::UpdateDimParameter;
  textRecord.placementFlag = dimension ? kDimensionKind : kTextKind;
  copyArea(dimension, code);
  if (dimension) {
    changeDimensionHeader(entry, code);
    if (code == 0 || code == 13) {
      qm_field::fillFixed(textRecord.text1, functiongetdimtext_str(textRecord.dimensionValue));
      textRecord.text1Length = static_cast<std::int16_t>(strnlen(textRecord.text1, sizeof textRecord.text1));
    }
  }
  cadindex = entry;
  if (addnewattribut(nullptr, &n, CreateDimTextAttributString(&textRecord)) == 0) {
    qm_Error(QM_ERR_PROGRAM, "", kChangeParameterSource, "_dodimtextparaaktualisierung", __LINE__);
  } else if (!dimension) {
    fitCarrierLine(n);
  }
  const bool fontChanged =
      std::strncmp(zeichnung.Current_Font, saved.Current_Font, sizeof saved.Current_Font) != 0;
  zeichnung = saved;
  // The loaded font and the name beside it stay in step for the display.
  if (fontChanged && saved.Current_Font[0] != '\0')
    qm_LoadActualTTFfont(qm_field::text(saved.Current_Font).c_str());
}

short functiontoleranzequal_short(const float* a, const float* b, const float* tolerance) {
  return std::fabs(*a - *b) <= *tolerance ? -1 : 0;
}

void drawallfonts(Widget) {
  TextParameters& settings = textDefaults();
  settings.Text_Alignment = kAlignLeftBase;
  qm_field::fillFixed(settings.Text_OutlineColor, "opaque");
  qm_field::fillFixed(settings.Text_FillColor, "black");
  char heading[1280];
  std::snprintf(heading, sizeof heading, "source directory: %s/fnt", qm_userDevice());
  sheetText(heading, "arialn", 0.003f, 0, 0);
  float column = 0, row = 0;
  for (int slot = 0; slot < kFontTableEntries - 1; ++slot) {
    const FontEntry* entry = FTool[slot];
    if (entry == nullptr || entry->name[0] == '\0') continue;
    row -= 0.5f;
    if (row < -30.0f) {
      column += 20.0f;
      row = 0;
    }
    const std::string font = qm_field::text(entry->name);
    sheetText(font.c_str(), "arialn", 0.0025f, column, row);
    sheetText("the quick brown fox jumps over the lazy dog", font.c_str(), 0.002f, column + 2, row);
    sheetText("0123456789", font.c_str(), 0.002f, column + 12, row);
    sheetText("\\164\\162", font.c_str(), 0.002f, column + 15, row);
  }
}
