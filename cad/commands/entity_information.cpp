// The information text of one entry: header, kind block with the look of
// the entity, appearance, measurements and the building attributes, built
// line by line into the text buffer that the measurement displays share.
// The on-line query builds the same text without side effects.
#include "entity_information.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_readers.h"
#include "geometry.h"
#include "measuring.h"
#include "picking.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_attrib.h"
#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_format.h"
#include "qm_display_records.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_outside.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view_fields.h"
#include "qm_work_records.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// --- The text buffer -----------------------------------------------------------

char infoBuffer[kInfoTextSize];
// Counts the bytes in use without the terminator. It stays at or below kInfoTextSize - 1, and
// infoTextAppend relies on that when it subtracts it from the size.
std::size_t infoLength = 0;

// Length of the longest prefix of `text` that fits `room` bytes without
// splitting a UTF-8 sequence.
std::size_t fittingPrefix(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text.size();
  // At this point the text is longer than the room, so text[cut] is a valid index. The loop steps
  // back over bytes of the form 10xxxxxx. With "aü" (3 bytes) and room 2, text[2] is a
  // continuation byte and text[1] is the lead byte, so the cut ends at 1 and the "ü" is dropped
  // whole.
  std::size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// --- Attribute items -----------------------------------------------------------

struct AttributeItem {
  // The two arrays have no initial value, so their text has a meaning only after a reader has run,
  // and found tells whether the key was there.
  bool found = false;
  char first[QM_ATTRIBUTE_SIZE];
  char second[QM_ATTRIBUTE_SIZE];
};

// Reads a key with one value. Clearing second keeps a pair read earlier from lingering when the
// same item is used for one key after another.
void readItem1(const std::string& text, const char* key, AttributeItem& item) {
  item.second[0] = '\0';
  item.found = qmCAD_GetAtrib1V(text.c_str(), key, item.first) != 0;
}

// Reads a key with two values, such as the thickness pair "ww=" or the pair of side lines ">we=".
void readItem2(const std::string& text, const char* key, AttributeItem& item) {
  item.found = qmCAD_GetAtrib2V(text.c_str(), key, item.first, item.second) != 0;
}

const char* translated(const char* text) { return qm_LangTrans(text); }

// A picture name from a drawing: no folder part, no "..".
bool isPlainPictureName(const char* name) {
  // "holz" passes, while "", "a/holz" and "../holz" are refused. A name such as "a..b" is refused
  // as well, because two dots are rejected wherever they stand.
  const std::string_view text(name);
  return !text.empty() && text.find('/') == std::string_view::npos &&
         text.find("..") == std::string_view::npos;
}

void infoLine(const char* label, std::string_view value) { infoTextLine(label, value); }

// The attribute lets the compiler check the arguments against the format, which is parameter 2,
// with the values starting at parameter 3.
void lineFormatted(const char* label, const char* format, ...) __attribute__((format(printf, 2, 3)));
void lineFormatted(const char* label, const char* format, ...) {
  // Room for the value part alone; the label is written separately by infoTextLine and does not
  // count against it.
  char value[256];
  va_list arguments;
  va_start(arguments, format);
  qm_text::vformat(value, sizeof value, format, arguments);
  va_end(arguments);
  infoTextLine(label, value);
}

// After infoTextLine, which ends its own line, this gives an empty row. After a _tabbit_int or
// _tabbit_float text, which carries no newline, it merely ends that row.
void infoBlankLine() { infoTextAppend("\n"); }

// A line holding only the word.
void wordLine(const char* word) {
  infoTextAppend(translated(word));
  infoTextAppend("\n");
}

// The unit is translated here and the label further down in infoTextLine, so callers pass both as
// untranslated keys. A value of 2.5 in "Meter" gives "2.5000" and the translated unit.
void measureLine(const char* label, double value, const char* unit) {
  lineFormatted(label, "%.4f %s", value, translated(unit));
}

// --- Reading ---------------------------------------------------------------------

bool readIndexRecord(std::int32_t record) {
  // The reader takes a pointer to long, hence the copy. Success makes the record the current one
  // in cadindex, so a caller that still needs the previous record must read it again.
  long n = record;
  return record >= 1 && functionreadindex_short(&n) != 0;
}

// The entry's index record and its attribute text.
void loadEntry(std::int32_t entry) {
  long n = entry;
  // The index record comes first because readattribut takes no entry number and entryAttributes
  // cuts the text at the length held in cadindex.
  functionreadindex_short(&n);
  readattribut();
}

// Valid only while the line range starts at 1 or higher; lookOfSurface tests this before it calls.
WorkLine& firstLine() { return workLine(talvosys.lineRangeStart); }

// The five appearance values of the kind block.
struct Appearance {
  // The initial values are what appearanceBlock prints when a reader fails and leaves the look
  // untouched: empty colours, pen 0, line type 1, width 1 and opacity 100.
  std::string color;
  std::string fill;
  int pen = 0;
  int lineType = 1;
  int width = 1;
  int opacity = 100;
};

std::string entryField(const char* field, std::size_t size) {
  // A field filled to its last byte may have no terminator, so the search for the end stops at
  // size.
  return std::string(field, strnlen(field, size));
}

// Takes its values from the global linieheader, so functionreadlinie_short has to run first.
// Opacity is set to 100 because nothing is taken for it from the header.
void lookOfLine(Appearance& look) {
  look.color = entryField(linieheader.color, sizeof linieheader.color);
  look.fill = entryField(linieheader.secondColor, sizeof linieheader.secondColor);
  look.pen = linieheader.pen;
  look.lineType = linieheader.lineType;
  look.width = linieheader.width;
  look.opacity = 100;
}

// Edge look of the first line of the work range, fill and opacity from
// the surface header.
void lookOfSurface(Appearance& look) {
  // An empty range has its end before its start. In that case the edge values keep what the caller
  // had, and just fill and opacity are replaced below.
  if (talvosys.lineRangeEnd >= talvosys.lineRangeStart && talvosys.lineRangeStart >= 1) {
    const WorkLine& edge = firstLine();
    look.color = entryField(edge.color, sizeof edge.color);
    look.pen = edge.pen;
    look.width = edge.width;
    look.lineType = edge.lineType;
  }
  look.fill = entryField(polygheader.fillColor, sizeof polygheader.fillColor);
  look.opacity = polygheader.opacity;
}

// Leaves its result in polygheader and in the work lines and points, where lookOfSurface,
// transformWorkPoints and polygonArea pick it up. The arc flag is required by the call and not
// used further.
bool readSurface(Widget widget) {
  short hasArcs = 0;
  return functionreadsurf_short(widget, 0, &hasArcs, nullptr) != 0;
}

// The fill and opacity of a complex solid's first face.
void lookOfFirstFace(Widget widget, Appearance& look, bool edges) {
  // References to other entries are stored with kEntityReferenceBias added, so it is subtracted
  // before the number can be used as a record.
  const std::int32_t face = ksolid.firstFace - kEntityReferenceBias;
  // From here on the face is the current index record instead of the solid. Callers therefore copy
  // ksolid.sign beforehand, and measurementBlock loads the entry again.
  if (face < 1 || !readIndexRecord(face) || !readSurface(widget)) return;
  // With edges the whole look comes from the face. Without them the colour, pen, width and line
  // type already taken from the wall line remain, and just fill and opacity change.
  if (edges) {
    lookOfSurface(look);
    return;
  }
  look.fill = entryField(polygheader.fillColor, sizeof polygheader.fillColor);
  look.opacity = polygheader.opacity;
}

// Options of one build: the on-line query has no side effects.
struct BuildOptions {
  bool sideEffects = true;
};
// Set by the two public query functions before they build, and read by wallMessage, textureLines
// and showTexturePicture. Being global, it spares passing the option through each level.
BuildOptions buildOptions;

void wallMessage(const char* text) {
  // The message is issued in both modes; the quiet build merely goes through qm_Info instead of
  // qm_InfoWait.
  if (buildOptions.sideEffects)
    qm_InfoWait(4, "", text);
  else
    qm_Info(1, "", text);
}

// --- Hatch lines -------------------------------------------------------------

void hatchLines(const std::string& text) {
  AttributeItem item;
  readItem1(text, "hm=", item);
  // "hm=" is the switch for the whole block: if it is missing, zero or not a number, nothing is
  // printed, not even the blank line.
  if (!item.found || std::atoi(item.first) == 0) return;
  infoBlankLine();
  readItem1(text, "ho=", item);
  if (item.found) lineFormatted("Offset", "%.4f", std::atof(item.first));
  readItem1(text, "hd=", item);
  if (item.found) lineFormatted("Abstand", "%.4f", std::atof(item.first));
  readItem1(text, "ha=", item);
  if (item.found) {
    // Converts radians to degrees. The cast below cuts off decimals, so rounding has to come
    // first: 0.785398 gives about 44.99999, which the cast alone would turn into 44 instead of 45.
    const float degrees = round001(static_cast<float>(std::atof(item.first) * 57.29577951));
    lineFormatted("Winkel", "%d", static_cast<int>(degrees));
  }
  readItem1(text, "hg=", item);
  // Text that is not a number also counts as 0 here and so selects the X axis.
  if (item.found) infoLine("Alignment", translated(std::atoi(item.first) == 0 ? "X-Achse" : "Erste Flächenkante"));
  readItem1(text, "ht=", item);
  if (item.found) lineFormatted("Linientyp", "%d", std::atoi(item.first));
  readItem1(text, "hc=", item);
  if (item.found) lineFormatted("Stift", "%d", std::atoi(item.first));
  readItem1(text, "hw=", item);
  if (item.found) lineFormatted("Weite", "%d", std::atoi(item.first));
  readItem1(text, "hh=", item);
  if (item.found) infoLine("Farbe", item.first);
  readItem1(text, "sf=", item);
  if (item.found) lineFormatted("Größe", "%.4f", std::atof(item.first));
  readItem1(text, "sp=", item);
  if (item.found) infoLine("Verzeichnis", item.first);
  readItem1(text, "sn=", item);
  if (item.found) infoLine("Symbol", item.first);
}

// --- Kind block --------------------------------------------------------------

std::string pointText(const ModelPoint& p) {
  // The floats are widened to double for the %f formats, and the returned std::string holds its
  // own copy, so a later _gtprintf call cannot change it.
  return _gtprintf("%.3f %.3f %.3f", static_cast<double>(p.x), static_cast<double>(p.y),
                   static_cast<double>(p.z));
}

// Takes a size so that it serves both the fixed record fields, which may lack a terminator, and
// ordinary strings passed with their length.
std::string colourWithNumber(const char* name, std::size_t size) {
  const std::string colour = entryField(name, size);
  return colour + " (" + qm_GetColorNumberFromName(nullptr, colour.c_str()) + ")";
}

void textLines() {
  // Works on the text record that holetext has loaded; kindBlock calls this only after holetext
  // reported success.
  TextRecord& text = currentTextRecord();
  // One byte longer than the field, so a completely filled text1 still gets its terminator. The
  // conversion works in place, and using this copy leaves the record itself unchanged.
  char decoded[sizeof text.text1 + 1];
  qm_field::fillTerminated(decoded, sizeof decoded, qm_field::within(text.text1, sizeof text.text1));
  convertfromascii(decoded);
  infoLine("Text", decoded);
  const std::string second = entryField(text.text2, sizeof text.text2);
  // An empty second text suppresses its line here and also the "Offset 2" line further down.
  if (!second.empty()) {
    qm_field::fillTerminated(decoded, sizeof decoded, second);
    convertfromascii(decoded);
    infoLine("Text 2", decoded);
  }
  infoLine("Font", entryField(text.fontName, sizeof text.fontName));
  // The height is shown times 1000, so 0.0025 appears as 2.50. _tabbit_float returns the line
  // without a newline, which the next call supplies.
  infoTextAppend(_tabbit_float("Textgröße", static_cast<double>(text.height) * 1000));
  infoBlankLine();
  infoLine("Textfarbe", colourWithNumber(text.outlineColorName, sizeof text.outlineColorName));
  infoLine("Text Füllfarbe", colourWithNumber(text.textColorName, sizeof text.textColorName));
  infoLine("Texthintergrund", colourWithNumber(text.areaColorName, sizeof text.areaColorName));
  static const char* const horizontal[] = {"Links,", "Mitte,", "Rechts,", ""};
  static const char* const vertical[] = {"Oberhalb", "Mittig", "Unterhalb", ""};
  static const char* const adjustment[] = {"Linksbündig", "Mittig", "Rechtsbündig", ""};
  // Three choices are packed in two bits each: horizontal in bits 0 and 1, vertical in bits 2 and
  // 3, adjustment in bits 4 and 5. A value of 22 (binary 010110) gives 2, 1 and 1: "Rechts,",
  // "Mittig" and "Mittig". The mask keeps each index within its four entries, and 3 selects the
  // empty text.
  const int alignment = text.alignment;
  const char* h = horizontal[alignment & 3];
  const char* v = vertical[(alignment >> 2) & 3];
  const char* a = adjustment[(alignment >> 4) & 3];
  // The comma belongs to the horizontal word, so both parts are simply joined. An empty choice is
  // not sent through the translation.
  infoLine("Aufsetzpunkt", std::string(*h != '\0' ? translated(h) : "") + (*v != '\0' ? translated(v) : ""));
  infoLine("Ausrichtung", *a != '\0' ? translated(a) : "");
  const ModelPoint offset{text.text1Position[0], text.text1Position[1], text.text1Position[2]};
  infoLine("Offset", pointText(offset));
  if (!second.empty()) {
    const ModelPoint offset2{text.text2Position[0], text.text2Position[1],
                             text.text2Position[2]};
    infoLine("Offset 2", pointText(offset2));
  }
  // Both the first point and the one after it are printed, so the range must hold at least two
  // points.
  if (talvosys.pointRangeEnd >= talvosys.pointRangeStart + 1 && talvosys.pointRangeStart >= 1) {
    infoLine("Messpunkt 1", pointText(workPoint(talvosys.pointRangeStart)));
    infoLine("Messpunkt 2", pointText(workPoint(talvosys.pointRangeStart + 1)));
  }
  lineFormatted("Skalierung", "%d", static_cast<int>(text.scaleFactor));
}

const char* placementText(const std::string& attributes) {
  static const char* const texts[] = {
      "Das Element wurde über 1 Punkt gesetzt.",
      "Das Element wurde über 3 Punkte gesetzt.",
      "Das Element wurde über 3 Punkte gesetzt und mit der Maus in alle Richtungen skaliert.",
      "Das Element wurde über 3 Punkte gesetzt und in X skaliert.",
      "Das Element wurde über 3 Punkte gesetzt und mit der Maus in XY skaliert.",
      "Das Element wurde über 3 Punkte gesetzt und über Faktoren skaliert.",
      "Das Element wurde über 3 Punkte gesetzt und in Y skaliert.",
      "Das Element wurde über 3 Punkte gesetzt und in Z skaliert.",
      "Das Element wurde auf den Ursprung gesetzt.",
      "Die Wandöffnung wurde als festes Element eingesetzt.",
      "Die Wandöffnung wurde als skalierbares Element eingesetzt.",
  };
  AttributeItem item;
  // The result is returned untranslated; elementLines translates it, including the fallback text.
  readItem1(attributes, "how=", item);
  const int how = item.found ? std::atoi(item.first) : 0;
  // The table covers the codes 96 to 106, so 99 picks index 3, the text for scaling in X. A
  // missing key gives 0 and thus the fallback.
  if (how < 96 || how > 106) return "Keine Angaben";
  return texts[how - 96];
}

void elementLines(const std::string& attributes) {
  infoBlankLine();
  AttributeItem file, folder;
  readItem1(attributes, "file=", file);
  readItem1(attributes, "pfad=", folder);
  // Name and folder are shown as a pair; if either is missing, neither is printed and the line for
  // an undefined name takes their place.
  if (file.found && folder.found) {
    infoLine("Name", file.first);
    infoLine("Verzeichnis", folder.first);
  } else {
    infoLine("", translated("Undefinierter Elementname"));
  }
  infoLine("Position", translated(placementText(attributes)));
  infoBlankLine();
  static const char* const rows[] = {"x=", "y=", "z=", "to="};
  // Rows and columns count from 1, and dim2 turns them into the position in mx with the help of
  // the descriptor mx_ad. The label table counts from 0, hence row - 1.
  for (int row = 1; row <= 4; ++row) {
    char value[160];
    std::snprintf(value, sizeof value, "%s%.2f %.2f %.2f %.2f", rows[row - 1],
                  mx[dim2(&mx_ad, row, 1)], mx[dim2(&mx_ad, row, 2)], mx[dim2(&mx_ad, row, 3)],
                  mx[dim2(&mx_ad, row, 4)]);
    // The label stands on the first row alone. The other rows still begin with a colon and two
    // tabs, because infoTextLine writes those for an empty label too, which keeps the columns
    // aligned.
    infoLine(row == 1 ? "Matrix" : "", value);
  }
}

void signWord(char sign, bool withJa) {
  // Any sign other than 'p' counts as negative. Walls get the word as a label with "Ja", while
  // stand-alone solids get a line with just the word.
  const char* word = sign == 'p' ? "Positiver Körper" : "Negativer Körper";
  if (withJa)
    infoLine(word, translated("Ja"));
  else
    wordLine(word);
}

void wallKindBlock(Widget widget, Appearance& look) {
  // Copied before anything else is read, because the calls below make another index record current
  // and entryAttributes depends on the current one.
  const std::string attributes = entryAttributes();
  functionreadlinie_short();
  lookOfLine(look);
  AttributeItem solid, surfaces;
  readItem1(attributes, ">wso=", solid);
  readItem2(attributes, ">ws=", surfaces);
  // The two keys decide what the wall consists of. Without ">wso=" there is no solid and the look
  // of the line stands. With ">wso=" and ">ws=" the solid is a simple one, and with ">wso=" alone
  // it is a complex one. wallMeasurements makes the same distinction.
  if (!solid.found) {
    hatchLines(attributes);
    return;
  }
  const std::int32_t record = std::atoi(solid.first) - kEntityReferenceBias;
  if (surfaces.found) {
    // The preset counts when the record cannot be reached: the reader is then not called and the
    // wall is reported as positive.
    char sign[3] = "p";
    // Replaces the look of the wall line by that of the solid's surface, but only if both reads
    // succeed.
    if (readIndexRecord(record) && functionreadsimplesolid_short(widget, sign, 0) != 0) lookOfSurface(look);
    signWord(sign[0], true);
    hatchLines(attributes);
    return;
  }
  if (readIndexRecord(record) && functionreadkomplexsolid_short() != 0) {
    // Kept in a local variable before lookOfFirstFace moves on to the record of the face.
    const char sign = ksolid.sign;
    lookOfFirstFace(widget, look, false);
    signWord(sign, true);
  }
}

void kindBlock(Widget widget, Appearance& look) {
  // Relies on the entry having been loaded by loadEntry. Some branches leave another record
  // current, so nothing after this block may count on cadindex still describing the entry.
  switch (cadindex.geometryKind) {
    case GEOMETRY_LINE: {
      const std::uint8_t type = cadindex.applicationType;
      if (type == APPLICATION_WALL) {
        wallKindBlock(widget, look);
        return;
      }
      functionreadlinie_short();
      lookOfLine(look);
      // Dimensions and texts are stored as lines with a text record attached. The line supplies
      // the look, and textLines runs only when holetext has found the record.
      if ((type == APPLICATION_DIMENSION || type == APPLICATION_TEXT) && holetext(widget) != 0)
        textLines();
      return;
    }
    case GEOMETRY_SURFACE: {
      const std::uint8_t type = cadindex.applicationType;
      const std::string attributes = entryAttributes();
      if (readSurface(widget)) lookOfSurface(look);
      if (type == APPLICATION_NORMAL_SURFACE) {
        hatchLines(attributes);
      } else if (type != APPLICATION_SCALE_FIXED_POINT) {
        // Reached by surfaces that are neither normal ones, which show their hatch instead, nor
        // scaling fixed points, which print nothing here. Curve modes other than 1 and 2 add no
        // type line.
        lineFormatted("Kanten", "%d", static_cast<int>(polygheader.edgeUnits));
        if (polygheader.curveMode == 1) infoLine("Typ", translated("Bezier"));
        if (polygheader.curveMode == 2) infoLine("Typ", translated("Spline"));
      }
      return;
    }
    case GEOMETRY_SOLID: {
      char sign[3] = "p";
      if (functionreadsimplesolid_short(widget, sign, 0) != 0) lookOfSurface(look);
      signWord(sign[0], false);
      return;
    }
    case GEOMETRY_ELEMENT: {
      const std::string attributes = entryAttributes();
      readelement();
      // An element has no look of its own to show, so a phrase stands in place of both colour
      // names. appearanceBlock passes it through the colour lookup like any other name.
      look.color = look.fill = translated("Wie das Original");
      look.pen = look.lineType = look.width = 0;
      look.opacity = 100;
      elementLines(attributes);
      return;
    }
    case GEOMETRY_ARC:
      if (readarc() != 0) {
        look.color = entryField(arc.color, sizeof arc.color);
        look.fill = entryField(arc.secondColor, sizeof arc.secondColor);
        look.lineType = arc.lineType;
        look.pen = arc.pen;
        look.width = arc.width;
      }
      infoBlankLine();
      lineFormatted("Radius", "%.4f", static_cast<double>(arc.radius));
      lineFormatted("Winkel", "%.1f", static_cast<double>(arc.sweep));
      lineFormatted("Auflösung", "%.0f", static_cast<double>(arc.segments));
      return;
    case GEOMETRY_COMPLEX_SOLID: {
      char sign = 'p';
      if (functionreadkomplexsolid_short() != 0) {
        // Copied before the first face is read, and printed after the look has been collected. If
        // the solid cannot be read, the preset 'p' is printed.
        sign = ksolid.sign;
        lookOfFirstFace(widget, look, true);
      }
      signWord(sign, false);
      return;
    }
    default:
      return;
  }
}

// --- Appearance --------------------------------------------------------------

void appearanceBlock(const Appearance& look) {
  infoBlankLine();
  infoLine("Stärke", getNameOfLinienstaerke(look.pen));
  // The clamp protects the table access only; the number printed is the one from the entry. A line
  // type of 200 shows as 200 with the names of table entry 127.
  const int type = std::clamp(look.lineType, 0, 127);
  const LineType& entry = xltype[dim1(&xltype_ad, type)];
  const std::string name = entryField(entry.name, sizeof entry.name);
  const std::string shown = entryField(entry.displayName, sizeof entry.displayName);
  // Both names are shown when they differ, otherwise one is enough.
  if (name != shown)
    lineFormatted("Typ", "%d,(%s,%s)", look.lineType, name.c_str(), shown.c_str());
  else
    lineFormatted("Typ", "%d,(%s)", look.lineType, shown.c_str());
  lineFormatted("Weite", "%dx", look.width);
  infoLine("Farbe", colourWithNumber(look.color.c_str(), look.color.size()));
  infoLine("Füllung", colourWithNumber(look.fill.c_str(), look.fill.size()));
  lineFormatted("Opaque", "%d%%", look.opacity);
  infoBlankLine();
}

// --- Measurements ------------------------------------------------------------

// The solid value with the sign rule: negative for a void.
double signedValue(float value, char sign) {
  // The magnitude is taken first, so the sign of the calculated value has no influence: -3.5 with
  // 'p' gives 3.5, and 3.5 with any other sign gives -3.5.
  const double magnitude = std::fabs(static_cast<double>(value));
  return sign == 'p' ? magnitude : -magnitude;
}

void solidValueLines(char sign, float volume, float surface, float extent) {
  measureLine("Volumen", signedValue(volume, sign), "cbm");
  measureLine("Oberfläche", signedValue(surface, sign), "qm");
  measureLine("Oberfläche/2", signedValue(surface / 2, sign), "qm");
  // The extent is a length, so it is printed without the sign rule.
  measureLine("Maximale Ausdehnung", extent, "Meter");
}

void transformWorkPoints() {
  // Changes the points in place, so it must run once after each read: a second run would transform
  // them twice. The test for n >= 1 keeps an unset range from reaching workPoint(0).
  for (int n = talvosys.pointRangeStart; n <= talvosys.pointRangeEnd && n >= 1; ++n) {
    ModelPoint& p = workPoint(n);
    transform(&p.x, &p.y, &p.z);
  }
}

// Takes no polygon, because berechneflaeche works on the lines and points that were loaded last.
// Whatever needs the area must read, and where required transform, the geometry directly before.
float polygonArea(float* perimeter) {
  float area = 0;
  *perimeter = 0;
  berechneflaeche(&area, perimeter);
  return area;
}

// Length of a wall side line: the distance of a line's end points, the arc
// length of an arc, else 0.
float sideLineLength(std::int32_t record) {
  // Makes the side line the current index record, which is why wallMeasurements goes back to the
  // wall entry afterwards.
  if (!readIndexRecord(record)) return 0;
  if (cadindex.geometryKind == GEOMETRY_LINE) {
    if (functionreadlinie_short() == 0) return 0;
    const ModelPoint a = workPoint(talvosys.pointRangeStart);
    const ModelPoint b = workPoint(talvosys.pointRangeStart + 1);
    return functionlinienlaenge3d_sng(&a.x, &a.y, &a.z, &b.x, &b.y, &b.z);
  }
  if (cadindex.geometryKind == GEOMETRY_ARC) {
    // readarc supplies the arc data and buildarc turns it into work geometry, so the order is
    // fixed. The perimeter of that geometry is then the arc length, and the area is ignored.
    if (readarc() == 0 || buildarc() == 0) return 0;
    float perimeter = 0;
    polygonArea(&perimeter);
    return perimeter;
  }
  return 0;
}

// The area of face `record` in the current placement; false after the
// message when it cannot be read.
bool faceArea(Widget widget, std::int32_t record, const char* damaged, float* area) {
  if (!readIndexRecord(record)) {
    char text[160];
    // The message has a %s for the record, so the number is turned into text first.
    std::snprintf(text, sizeof text, translated("Der gesuchte Eintrag %s ist gelöscht."),
                  std::to_string(record).c_str());
    wallMessage(text);
    return false;
  }
  if (!readSurface(widget)) {
    wallMessage(translated(damaged));
    return false;
  }
  // The order counts: the read fills the work points, the transformation places them, and only
  // then is the area calculated.
  transformWorkPoints();
  float perimeter = 0;
  *area = polygonArea(&perimeter);
  return true;
}

void complexWallMeasurements(Widget widget, std::int32_t solidRecord) {
  wordLine("Geschnitten");
  short readResult = 0;
  char sign[3] = "p";
  float volume = 0, surface = 0, extent = 0;
  // Gets no record number, so it depends on the caller having just made the solid the current
  // index record.
  komplexvolumen(widget, &readResult, sign, &volume, &surface, &extent);
  measureLine("Volumen", signedValue(volume, sign[0]), "cbm");
  std::int32_t inner = 0, outer = 0, floor = 0;
  // The results are used as record numbers directly, without subtracting the bias. A value of 0
  // means that the wall has no such face.
  functiongetkomplexiabflaechen_short(&solidRecord, &inner, &outer, &floor);
  float innerArea = 0, outerArea = 0, floorArea = 0;
  if (inner > 0) {
    // An unreadable inner face counts as 0, so the combined lines below then hold the outer area
    // alone.
    if (!faceArea(widget, inner, "Die Innenfläche ist nicht in Ordnung.", &innerArea))
      innerArea = 0;
    else
      measureLine("Innenfläche", innerArea, "qm");
  }
  if (outer > 0 && faceArea(widget, outer, "Die Außenfläche ist nicht in Ordnung.", &outerArea)) {
    // The combined lines depend on a readable outer face. With 10 inside and 12 outside they show
    // 22 as the sum and 11 as the mean.
    measureLine("Außenfläche", outerArea, "qm");
    measureLine("Innen- und Außenfläche", innerArea + outerArea, "qm");
    measureLine("Fläche", (innerArea + outerArea) / 2, "qm");
  }
  if (floor > 0 && faceArea(widget, floor, "Die Bodenfläche ist nicht in Ordnung.", &floorArea))
    measureLine("Bodenfläche", floorArea, "qm");
}

void wallMeasurements(Widget widget, std::int32_t entry) {
  const std::string attributes = entryAttributes();
  AttributeItem item;
  readItem2(attributes, "ww=", item);
  // The pair holds the offsets of the two wall sides, and the difference times 100 gives the
  // thickness. Offsets of -0.12 and 0.12 give 24, printed as "24.0er".
  const double thickness = item.found ? (std::atof(item.second) - std::atof(item.first)) * 100 : 0;
  lineFormatted("Stärke", "%.1fer", thickness);
  // The height is the mean of the two values, so 2.5 and 2.7 give 2.6. It is used again below for
  // the side areas of a simple wall.
  readItem2(attributes, "wz=", item);
  const float height =
      item.found ? static_cast<float>((std::atof(item.first) + std::atof(item.second)) / 2) : 0;
  measureLine("Höhe", height, "Meter");
  float innerLength = 0, outerLength = 0;
  readItem2(attributes, ">we=", item);
  if (item.found) {
    // An unreadable side line gives length 0 and does not stop the other lines.
    innerLength = sideLineLength(std::atoi(item.first) - kEntityReferenceBias);
    outerLength = sideLineLength(std::atoi(item.second) - kEntityReferenceBias);
    // The two sides are listed separately only when they differ. Sides of 4.8 and 5.2 are printed
    // both, followed by the mean of 5; equal sides give the mean line alone.
    if (innerLength != outerLength) {
      measureLine("Außenlänge", outerLength, "Meter");
      measureLine("Innenlänge", innerLength, "Meter");
    }
    measureLine("Länge", (innerLength + outerLength) / 2, "Meter");
  }
  // The side lines were made current one after the other, so the wall entry is loaded again before
  // the next steps.
  readIndexRecord(entry);
  AttributeItem surfaces;
  readItem2(attributes, ">ws=", surfaces);
  if (surfaces.found) {
    // Stays 0 if the floor face cannot be read, and the line is printed all the same. Unlike in
    // faceArea, no message is issued.
    float area = 0;
    const std::int32_t floor = std::atoi(surfaces.first) - kEntityReferenceBias;
    if (readIndexRecord(floor) && readSurface(widget)) {
      transformWorkPoints();
      float perimeter = 0;
      area = polygonArea(&perimeter);
    }
    measureLine("Bodenfläche", area, "qm");
  }
  AttributeItem solid;
  readItem1(attributes, ">wso=", solid);
  if (!solid.found) return;
  const std::int32_t solidRecord = std::atoi(solid.first) - kEntityReferenceBias;
  if (!readIndexRecord(solidRecord)) {
    wallMessage(translated("Das Wandstück ist gelöscht."));
    return;
  }
  // Without ">ws=" the solid is a complex one. Its record has just been made current, and
  // complexWallMeasurements depends on that.
  if (!surfaces.found) {
    complexWallMeasurements(widget, solidRecord);
    return;
  }
  char sign[3] = "p";
  float volume = 0, surface = 0, extent = 0, bottom = 0, top = 0, side = 0;
  // Reads the solid made current by the check above. If this fails, the volume stays 0 and the
  // line still appears.
  if (functionreadsimplesolid_short(widget, sign, 0) != 0) {
    transformWorkPoints();
    functionberechnesolid_short(&volume, &surface, &extent, &bottom, &top, &side);
  }
  measureLine("Volumen", signedValue(volume, sign[0]), "cbm");
  // For a simple wall the side areas are height times side length, not measured on the solid: 2.6
  // times 5 gives 13. Without ">we=" the lengths, and so the areas, are 0.
  const float innerArea = height * innerLength, outerArea = height * outerLength;
  if (innerArea != outerArea) {
    measureLine("Innenfläche", innerArea, "qm");
    measureLine("Außenfläche", outerArea, "qm");
  }
  measureLine("Fläche", (innerArea + outerArea) / 2, "qm");
}

void measurementBlock(Widget widget, std::int32_t entry) {
  // kindBlock may have left a face or a wall solid as the current record, so the entry and its
  // attributes are loaded afresh.
  loadEntry(entry);
  resetlinep();
  const std::uint8_t type = cadindex.applicationType;
  switch (cadindex.geometryKind) {
    case GEOMETRY_LINE:
      if (type == APPLICATION_NORMAL && functionreadlinie_short() != 0) {
        // Has to stand between reading and measuring, since it works on the geometry just read.
        // The surface, solid and arc branches keep the same order.
        scaleifelement();
        const std::int16_t first = talvosys.lineRangeStart;
        measureLine("Länge", functionberechnelaenge_sng(&first), "Meter");
      } else if (type == APPLICATION_WALL && cadindex.attributeOffset > 0) {
        wallMeasurements(widget, entry);
      }
      return;
    case GEOMETRY_SURFACE:
      if ((type == APPLICATION_OPEN_SURFACE || type == APPLICATION_NORMAL_SURFACE) &&
          readSurface(widget)) {
        scaleifelement();
        float perimeter = 0;
        const float area = polygonArea(&perimeter);
        // An open surface is a run of edges, so its perimeter is shown as a length and its area is
        // left out.
        if (type == APPLICATION_OPEN_SURFACE) {
          measureLine("Länge", perimeter, "Meter");
        } else {
          measureLine("Umfang", perimeter, "Meter");
          measureLine("Fläche", area, "qm");
        }
      }
      return;
    case GEOMETRY_SOLID: {
      // Solids of the wall line type print no figures of their own; the same holds for complex
      // solids below.
      if (type == APPLICATION_WALL_LINE) return;
      char sign[3] = "p";
      if (functionreadsimplesolid_short(widget, sign, 0) == 0) return;
      scaleifelement();
      float volume = 0, surface = 0, extent = 0, bottom = 0, top = 0, side = 0;
      functionberechnesolid_short(&volume, &surface, &extent, &bottom, &top, &side);
      solidValueLines(sign[0], volume, surface, extent);
      measureLine("Bodenfläche", signedValue(bottom, sign[0]), "qm");
      measureLine("Seitenfläche", signedValue(side, sign[0]), "qm");
      return;
    }
    case GEOMETRY_ARC:
      if (type == APPLICATION_NORMAL && readarc() != 0 && buildarc() != 0) {
        scaleifelement();
        float perimeter = 0;
        const float area = polygonArea(&perimeter);
        measureLine("Umfang", perimeter, "Meter");
        measureLine("Fläche", area, "qm");
      }
      return;
    case GEOMETRY_COMPLEX_SOLID: {
      if (type == APPLICATION_WALL_LINE) return;
      short readResult = 0;
      char sign[3] = "p";
      float volume = 0, surface = 0, extent = 0;
      komplexvolumen(widget, &readResult, sign, &volume, &surface, &extent);
      solidValueLines(sign[0], volume, surface, extent);
      return;
    }
    // Elements and the remaining kinds have no measurement lines.
    default:
      return;
  }
}

// --- Attributes --------------------------------------------------------------

struct ArticleKey {
  // The key includes the equals sign, as it stands in the attribute text.
  const char* key;
  const char* label;
};
// The order of this table is the order of the lines in the output. Each value is an article number
// that _CheckArticle also looks up in the database.
constexpr ArticleKey kArticleKeys[] = {
    {"lae=", "Länge"},
    {"fla=", "Fläche"},
    {"vol=", "Volumen"},
    {"umf=", "Umfang"},
    {"obf=", "Oberfläche"},
    {"of2=", "Oberfläche/2"},
    {"stk=", "Stück"},
    {"bod=", "Bodenfläche"},
    {"mbo=", "Wandboden"},
    {"mli=", "Wandlänge innen"},
    {"mla=", "Wandlänge außen"},
    {"ml2=", "Wandlänge innen/außen"},
    {"mfi=", "Wandfläche innen"},
    {"mfa=", "Wandfläche außen"},
    {"mf2=", "Wandfläche innen/außen"},
    {"mvo=", "Wandvolumen"},
    {"mxl=", "Maximale Länge"},
    {"mxf=", "Maximale Fläche"},
};

// Same shape as ArticleKey, but these values are printed as they are, without a database lookup.
struct TextKey {
  const char* key;
  const char* label;
};
constexpr TextKey kPlaceKeys[] = {
    {"et=", "Etage"}, {"wo=", "Wohnung"}, {"ra=", "Raum"}, {"f%=", "Faktor"}};
constexpr TextKey kInfoKeys[] = {
    {"te=", "Info"}, {"*U=", "Flächenumfang"}, {"*F=", "Flächenberechnung Fläche"}};
constexpr TextKey kProductKeys[] = {{"*p=", "Produkt"}, {"Src=", "Quelle"}};

void textKeyLines(const std::string& attributes, const TextKey* keys, std::size_t count) {
  AttributeItem item;
  for (std::size_t i = 0; i < count; ++i) {
    readItem1(attributes, keys[i].key, item);
    if (item.found) infoLine(keys[i].label, item.first);
  }
}

// Expects three consecutive floats; textureLines passes pointers into the middle of the values
// array.
std::string vectorText(const float* v) {
  return _gtprintf("%.3f %.3f %.3f", static_cast<double>(v[0]), static_cast<double>(v[1]),
                   static_cast<double>(v[2]));
}

void showTexturePicture(Widget widget, const char* name) {
  // The quiet query still prints the texture lines and skips the picture alone.
  if (!buildOptions.sideEffects) return;
  _ShowTexture(widget, (std::string(name) + ".png").c_str());
}

void textureLines(Widget widget, const char* definition) {
  TextureDefinition texture;
  parseTextureDefinition(definition, texture);
  infoBlankLine();
  infoBlankLine();
  // A zero flag marks a procedural texture, which has a name and a picture but none of the bitmap
  // values printed below.
  if (texture.bitmap == 0) {
    infoLine("Prozedurale Textur", texture.name);
    // The line with the name is already written at this point. A quiet build, or a name with a
    // folder part, ends here without a picture.
    if (!buildOptions.sideEffects || !isPlainPictureName(texture.name)) return;
    const std::string folder = entryField(zeichnung.proceduralTextureDir,
                                         sizeof zeichnung.proceduralTextureDir);
    const std::string path = folder + "/" + texture.name + ".xpm";
    if (exist_short(path.c_str()) != 0) viewpicture(path.c_str());
    return;
  }
  const float* v = texture.values;
  infoLine("Bitmaptextur", texture.name);
  infoLine("Texturverzeichnis", texture.directory);
  // The scale is printed for the tiled and the wrapped mode, under different labels. Mode 0 fits
  // the surface and has no scale line, and an unknown mode prints nothing.
  switch (texture.mode) {
    case 1:
      lineFormatted("Bitmapmodus", "%g", static_cast<double>(v[kTextureScale]));
      infoLine("Bitmapmodus", translated("Gekachelt"));
      break;
    case 2:
      lineFormatted("Bitmap Skalierung", "%g", static_cast<double>(v[kTextureScale]));
      infoLine("Bitmapmodus", translated("Umwickeln"));
      break;
    case 0:
      infoLine("Bitmapmodus", translated("Passend auf Fläche"));
      break;
    default:
      break;
  }
  lineFormatted("Bump Tiefe", "%.2f", static_cast<double>(v[kTextureDepth]));
  lineFormatted("Eigenleuchten", "%.2f", static_cast<double>(v[kTextureSelfIllumination]));
  infoTextLine("Ursprung", vectorText(v + kTextureOrigin));
  // The nullptr marks the end of the argument list of _gtconcat and must not be dropped.
  infoTextLine(_gtconcat("1.", translated("Ausrichtung"), nullptr), vectorText(v + kTextureFirstDirection));
  infoTextLine(_gtconcat("2.", translated("Ausrichtung"), nullptr), vectorText(v + kTextureSecondDirection));
  showTexturePicture(widget, texture.name);
}

void bumpLines(Widget widget, const char* definition) {
  TextureDefinition texture;
  parseTextureDefinition(definition, texture);
  // Only a bitmap produces a line and a picture. The two blank rows below are written in either
  // case.
  if (texture.bitmap != 0) {
    lineFormatted("Bump Textur", "%s, %.2f, %.2f", texture.name,
                  static_cast<double>(texture.values[kTextureScale]),
                  static_cast<double>(texture.values[kTextureDepth]));
    showTexturePicture(widget, texture.name);
  }
  infoBlankLine();
  infoBlankLine();
}

void basicFormLines(const std::string& attributes) {
  AttributeItem form, a, b, h;
  readItem1(attributes, "*t=", form);
  if (!form.found) return;
  readItem1(attributes, "*a=", a);
  readItem1(attributes, "*b=", b);
  readItem1(attributes, "*h=", h);
  const std::string kind = form.first;
  // The same keys carry different dimensions depending on the form. For "R" and "T", "*a=" is the
  // length and "*b=" the width, while for "D,R" they are width and height. An unknown form prints
  // nothing.
  if (kind == "R") {
    infoLine("Grundform", translated("Rechteck"));
    infoLine("Länge", a.first);
    infoLine("Breite", b.first);
  } else if (kind == "T") {
    infoLine("Grundform", translated("Trapez"));
    infoLine("Länge", a.first);
    infoLine("Breite", b.first);
    infoLine("Höhe", h.first);
  } else if (kind == "D,R") {
    infoLine("Grundform", translated("Dreieck"));
    infoLine("Breite", a.first);
    infoLine("Höhe", b.first);
  }
}

void attributeBlock(Widget widget, std::int32_t entry, bool withAttribute) {
  long n = entry;
  // The measurements may have moved on to faces or solids, so the index record of the entry is
  // read again before its attributes are.
  functionreadindex_short(&n);
  // An offset below 1 means the entry has no attribute text. Leaving here also avoids showing text
  // still held from another entry.
  if (cadindex.attributeOffset < 1) {
    infoTextAppend(translated("Keine weiteren Informationen"));
    infoBlankLine();
    return;
  }
  readattribut();
  const std::string attributes = entryAttributes();
  infoBlankLine();
  // Each call reads the attributes anew through entryAttributes, so the entry must stay current
  // during the loop. The buffer argument is ignored there; the output goes through infoTextAppend.
  for (const ArticleKey& article : kArticleKeys)
    _CheckArticle(widget, article.label, article.key, infoBuffer);
  textKeyLines(attributes, kPlaceKeys, std::size(kPlaceKeys));
  AttributeItem item;
  readItem1(attributes, "txt=", item);
  if (item.found) textureLines(widget, item.first);
  readItem1(attributes, "bmp=", item);
  if (item.found) bumpLines(widget, item.first);
  textKeyLines(attributes, kInfoKeys, std::size(kInfoKeys));
  basicFormLines(attributes);
  textKeyLines(attributes, kProductKeys, std::size(kProductKeys));
  if (withAttribute) {
    infoBlankLine();
    infoLine("Attribut", attributes);
  }
}

// --- Header ------------------------------------------------------------------

void headerBlock(std::int32_t entry) {
  infoTextAppend(_tabbit_int("Eintrag", entry));
  infoBlankLine();
  const int depth = cadindex.depth;
  // The ends of the range, 0 and 255, are shown as words, values in between as numbers.
  if (depth == 0)
    infoLine("Tiefe", translated("Hinten"));
  else if (depth == 255)
    infoLine("Tiefe", translated("Vorne"));
  else
    lineFormatted("Tiefe", "%d", depth);
  infoLine("Detail", getNameOfDetailview(cadindex.detailView));
  const char* layer = qmCAD_LayerName(cadindex.layer);
  // Turns a missing layer name into an empty string before it is formatted.
  const std::string layerName = qm_field::orEmpty(layer);
  char value[64];
  // At most 8 bytes of the layer name are shown: layer 3 named "Grundriss" becomes "3,Grundris",
  // followed by ".DT." when the detail mode is on.
  std::snprintf(value, sizeof value, "%d,%.8s%s", static_cast<int>(cadindex.layer),
                layerName.c_str(), zeichnung.Layer_DetailMode != 0 ? ".DT." : "");
  infoLine("Folie", value);
  infoLine("Geometrie", _GeomName(cadindex.geometryKind));
  infoLine("Applikation", _ApplicationName(cadindex.applicationType));
  if (IsGrouped(cadindex.flags) != 0) infoLine("Gruppiert", translated("Ja"));
}

char* buildInformation(Widget widget, std::int32_t entry, bool withAttribute) {
  infoTextClear();
  // The header and the kind block both use this loaded state. The header comes first because
  // kindBlock can change the current record; the measurement and attribute blocks load the entry
  // again themselves.
  loadEntry(entry);
  headerBlock(entry);
  Appearance look;
  kindBlock(widget, look);
  appearanceBlock(look);
  measurementBlock(widget, entry);
  attributeBlock(widget, entry, withAttribute);
  // The result goes through qm_StrAlloc because the next user of the shared buffer starts again
  // from its beginning.
  return qm_StrAlloc("queryentity_str", infoBuffer);
}

// The table of display names: the name, or the number after a blank.
char* nameOrNumber(const char* name, int value) {
  // Shared by _GeomName and _ApplicationName. A code without a name, such as 14, gives " 14".
  if (name != nullptr) return qm_StrAlloc("_GeomName", translated(name));
  return _gtprintf(" %d", value);
}

}  // namespace

std::string entryAttributes() {
  // The text ends at the terminator or at the recorded length, whichever comes first. A negative
  // length is raised to 0 before the cast, since it would otherwise become a huge unsigned number
  // and the limit would be lost.
  const std::size_t length = std::min<std::size_t>(
      strnlen(attribut, sizeof attribut),
      static_cast<std::size_t>(std::max<std::int32_t>(cadindex.attributeLength, 0)));
  return std::string(attribut, length);
}

void parseTextureDefinition(const char* definition, TextureDefinition& texture) {
  // The parser fills values[0] to values[13] in order, and the kTexture constants are positions in
  // this same array.
  float* v = texture.values;
  gettexturoptions(nullptr, definition, texture.name, texture.directory, &texture.bitmap,
                   &texture.mode, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                   &v[9], &v[10], &v[11], &v[12], &v[13]);
}

void infoTextClear() {
  infoLength = 0;
  infoBuffer[0] = '\0';
}

void infoTextAppend(std::string_view text) {
  // One byte is kept back for the terminator. When the buffer is full the room is 0 and further
  // text is dropped without a message; what is already there stays intact and terminated.
  const std::size_t take = fittingPrefix(text, kInfoTextSize - 1 - infoLength);
  std::memcpy(infoBuffer + infoLength, text.data(), take);
  infoLength += take;
  infoBuffer[infoLength] = '\0';
}

void infoTextLine(const char* label, std::string_view value) {
  // An empty label is not sent through the translation, but the colon and tabs follow all the
  // same. The value is written as given, so callers translate it where needed.
  infoTextAppend(*label != '\0' ? translated(label) : "");
  infoTextAppend(":\t\t");
  infoTextAppend(value);
  infoTextAppend("\n");
}

// Gives out the live buffer, so the text behind the pointer changes with the next append or clear.
const char* infoText() { return infoBuffer; }

// Same layout as infoTextLine, but the text is returned instead of appended and has no newline at
// its end.
char* _tabbit(const char* label, const char* value) {
  return _gtprintf("%s:\t\t%s", *label != '\0' ? translated(label) : "", value);
}

char* _tabbit_int(const char* label, long value) {
  return _gtprintf("%s:\t\t%ld", *label != '\0' ? translated(label) : "", value);
}

char* _tabbit_float(const char* label, double value) {
  return _gtprintf("%s:\t\t%.2f", *label != '\0' ? translated(label) : "", value);
}

char* _GeomName(int kind) {
  // The position is the geometry code, so entries may not be moved or removed; nullptr holds the
  // place of codes without a name. Code 9 gives the complex solid, and 6 falls back to " 6".
  static const char* const names[] = {nullptr,   "Linie", "Fläche", "Körper", "Element",
                                      "Bogen, Kreis", nullptr, nullptr, "Symbol Schraffur",
                                      "Komplexer Körper"};
  return nameOrNumber(kind >= 0 && kind < 10 ? names[kind] : nullptr, kind);
}

char* _ApplicationName(int type) {
  static const char* const names[] = {nullptr,
                                      "Normal",
                                      "Wand",
                                      "Wandlinie",
                                      nullptr,
                                      "Hilfslinie",
                                      "Bemaßung",
                                      "Text",
                                      "Offene Fläche",
                                      "Linienschraffur",
                                      "Normale Fläche",
                                      "Schnittlinie",
                                      "Wand-Schnitt-Linie",
                                      "Flächen-Schnitt-Linie",
                                      nullptr,
                                      "Bemaßung Referenzlinie",
                                      "Flächenberechnung Fläche",
                                      "Kamerastützpunkt",
                                      "Skalierung Fixpunkt"};
  // The bound must match the number of table entries, 19. Codes outside it and the gaps 0, 4 and
  // 14 are shown as numbers.
  return nameOrNumber(type >= 0 && type < 19 ? names[type] : nullptr, type);
}

char* queryentity_str(Widget widget, std::int32_t entry, std::uint8_t withAttribute) {
  buildOptions.sideEffects = true;
  return buildInformation(widget, entry, withAttribute != 0);
}

char* queryentityquiet_str(Widget widget, std::int32_t entry) {
  buildOptions.sideEffects = false;
  char* text = buildInformation(widget, entry, false);
  // Set back so that texture or message calls outside a quiet build behave normally again.
  buildOptions.sideEffects = true;
  return text;
}

// The argument is ignored: the hatch lines of the currently loaded entry go to the shared buffer.
void _CheckHatch(char*) { hatchLines(entryAttributes()); }

void _CheckArticle(Widget widget, const char* label, const char* key, char*) {
  AttributeItem item;
  readItem1(entryAttributes(), key, item);
  if (!item.found) return;
  infoTextAppend(translated(label));
  // These lines have a single tab and no colon, unlike those of infoTextLine.
  infoTextAppend("\t");
  infoTextAppend(item.first);
  infoTextAppend("\n");
  const int table = dbnr_noinfo("artikel");
  // Without the table or a database connection the article number already written stands alone,
  // without a description.
  if (table < 0 || db[table] == nullptr || mysql == nullptr) return;
  // The value comes from the drawing, so it is turned into an SQL literal with qmSql_Literal
  // instead of being pasted in as it is.
  const std::string statement =
      "select * from artikel where ARTIKELNUMMER=" + qmSql_Literal(mysql, item.first) + ";";
  if (!qmSql_FindEntry(widget, statement.c_str(), db[table]->columns)) return;
  // The row found sits in the column records of the table. The loop is bounded both by the real
  // column count and by the number of slots in the array.
  for (int column = 0; column < db[table]->columnCount && column < kColumnSlots; ++column) {
    const ColumnRecord* record = db[table]->columns[column];
    // Stops at the first column with this name; a null value in it adds an empty line.
    if (record == nullptr || std::strcmp(record->columnName, "BEZEICHNUNG") != 0) continue;
    infoTextAppend(qm_field::orEmpty(record->currentValue));
    infoTextAppend("\n");
    return;
  }
}

void _ShowTexture(Widget, const char* fileName) {
  // Checked here as well as in textureLines, because showTexturePicture hands over bitmap names
  // without a check of its own.
  if (!isPlainPictureName(fileName)) {
    ctrace(1, _gtprintf("_ShowTexture: Der Bildname %s wird nicht angenommen.", fileName));
    return;
  }
  const std::string bitmaps =
      entryField(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[SYSDIR_QUM]) +
      "/textur/bitmaps";
  std::vector<std::string> files, folders;
  if (holealleeintraege(bitmaps.c_str(), "", files, folders) == 0) return;
  for (std::size_t i = 1; i < folders.size(); ++i) {
    const std::string folder = bitmaps + "/" + folders[i];
    // An empty result means the path was not accepted, so it is tested before the file is looked
    // up.
    const std::string path = qm_ResolveInLibrary(folder + "/" + fileName, bitmaps);
    // The search goes on after a hit, so a name that occurs in several folders shows a picture for
    // each.
    if (!path.empty() && exist_short(path.c_str()) != 0) viewpicture(path.c_str());
  }
}

char* querysurf_str(Widget widget, std::int32_t entry) {
  infoTextClear();
  // An unreadable entry gives an empty string, and the shared buffer has been cleared by then.
  if (!readIndexRecord(entry)) return qm_StrAlloc("querysurf_str", "");
  resetlinep();
  readSurface(widget);
  char text[256];
  std::snprintf(text, sizeof text, "\n%s\t%s:%d %s:%d\n", translated("Eckpunkte"), translated("Von"),
                static_cast<int>(talvosys.pointRangeStart), translated("Bis"),
                static_cast<int>(talvosys.pointRangeEnd));
  infoTextAppend(text);
  std::snprintf(text, sizeof text, "\n%s\t%s:%d %s:%d\n", translated("Kanten"), translated("Von"),
                static_cast<int>(talvosys.lineRangeStart), translated("Bis"),
                static_cast<int>(talvosys.lineRangeEnd));
  infoTextAppend(text);
  // An empty range, or one that starts below 1, gives no edge lines.
  for (int n = talvosys.lineRangeStart; n <= talvosys.lineRangeEnd && n >= 1; ++n) {
    const WorkLine& edge = workLine(n);
    // An edge holds the numbers of its end points, not coordinates, so both are looked up among
    // the work points.
    const ModelPoint a = workPoint(edge.startPoint), b = workPoint(edge.endPoint);
    std::snprintf(text, sizeof text, "%s %d  %s:%.4f %.4f %.4f  -> %.4f %.4f %.4f\n", translated("Kante"),
                  n, translated("Koordinate"), static_cast<double>(a.x), static_cast<double>(a.y),
                  static_cast<double>(a.z), static_cast<double>(b.x), static_cast<double>(b.y),
                  static_cast<double>(b.z));
    infoTextAppend(text);
  }
  infoTextAppend("\n");
  infoTextAppend(translated("Drehsinn"));
  infoTextAppend("\t");
  // Only -1 selects the right-hand rule; any other result is reported as the left-hand rule.
  infoTextAppend(translated(proofsurfaceorientation() == -1 ? "Rechte Hand Regel (entgegen Uhrzeigersinn)"
                                                    : "Linke Hand Regel (im Uhrzeigersinn)"));
  return qm_StrAlloc("querysurf_str", infoBuffer);
}
