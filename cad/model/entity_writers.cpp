// The entity writers of lines, help lines, arcs and texts. Each builds its
// records in the current records (cadindex, linieheader, liniedata, arc,
// matrix, the current text record) and appends them to the target drawing
// in one pass: gap byte and geometry, attribute text, then the index record.
#include "entity_writers.h"

#include "entity_append.h"

#include "drawing_file_io.h"

#include "drawing_files.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "record_io.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

using record_io::Stop;

namespace {

// Turns the parameters of a new line, help line, arc or text into encoded bytes and has
// appendEntity store them as one entity. Help lines and texts end up as lines: both go through
// functionaddnewline_lng and are told apart by the application type in cadindex. That field is
// shared state which appendEntity writes out but does not set, so it must be filled before the
// append. Parameters are checked before the first byte is written, and a return of 0 means that no
// entity was added.
constexpr char kLineSource[] = "tlv4write_line";
constexpr char kArcSource[] = "tlv4write_arc";

// The limit is spelled out in the text and does not follow kMaxAttributeLength; a change of one
// needs a change of the other.
constexpr char kAttributeTooLong[] =
    "Der Attributtext ist zu lang (%zu Zeichen); erlaubt sind höchstens 1278.";
// 59 and 61 are the decimal character codes of ";" and "=", hence the escapes named to the user.
constexpr char kRawSeparator[] =
    "Der Wert \"%s\" enthält \";\" oder \"=\"; diese Zeichen werden als \\059 und "
    "\\061 geschrieben.";

constexpr std::size_t kTextSize = sizeof(TextRecord::text1);  // 1280
// Below this distance two points give no usable direction; addnewtext divides by the distance.
constexpr double kMinimumDirection = 0.00001;
// Room for the gap byte, the largest line or arc geometry and its attribute
// text: they go to the data file in one write.
constexpr std::size_t kAppendBufferSize = 2048;

// Rejects a value for the text attribute that carries a raw ";" or "=".
bool isPlainValue(const std::string& value) {
  if (value.find_first_of(";=") == std::string::npos) return true;
  // The format's own size covers the fixed words and the terminator, the value's size the inserted
  // text, so the message is not cut.
  std::string message(sizeof kRawSeparator + value.size(), '\0');
  const int length = std::snprintf(message.data(), message.size(), kRawSeparator, value.c_str());
  // Drops the unused zero bytes behind the text; a negative result of snprintf becomes an empty
  // message.
  message.resize(static_cast<std::size_t>(std::max(length, 0)));
  qm_Error(QM_ERR_PROGRAM, message.c_str(), kWriterSource, "addnewtext", __LINE__);
  return false;
}

}  // namespace

// Returns the length to store, 0 for a null attribute. Failure is SIZE_MAX and not 0, because an
// empty attribute is valid; callers must test for it before they use the length.
std::size_t checkedAttributeLength(const char* attribute, const char* function,
                                   const char* source) {
  if (attribute == nullptr) return 0;
  // Looking one character past the limit is enough to tell a full text from one that is too long;
  // the whole string is measured only for the error message.
  const std::size_t length = strnlen(attribute, kMaxAttributeLength + 1);
  if (length <= static_cast<std::size_t>(kMaxAttributeLength)) return length;
  char message[160];
  std::snprintf(message, sizeof message, kAttributeTooLong, std::strlen(attribute));
  qm_Error(QM_ERR_PROGRAM, message, source, function, __LINE__);
  return SIZE_MAX;
}

// Fills the shared matrix row by row: the direction u, the cross product u x n, the reversed
// normal -n, and the centre. n and u are taken as they come, so the rows are orthonormal only if
// the caller passes perpendicular unit vectors.
void fillPlacement(float cx, float cy, float cz, double nx, double ny, double nz, float ux,
                   float uy, float uz) {
  const double u[3] = {ux, uy, uz};
  // With n = (0,0,1) and u = (1,0,0) the rows become (1,0,0), (0,-1,0), (0,0,-1); the third is the
  // cross product of the first two, so the axes stay right-handed.
  const double rows[16] = {u[0], u[1], u[2], 0.0,
                           nz * u[1] - ny * u[2], nx * u[2] - nz * u[0], ny * u[0] - nx * u[1], 0.0,
                           -nx, -ny, -nz, 0.0,
                           cx, cy, cz, 1.0};
  // Adding +0 stores a zero from a negated or cancelled term as +0.
  for (int i = 0; i < 16; ++i) matrix.values[i] = static_cast<float>(rows[i] + 0.0);
}

// Example with a data length of 1000, 100 bytes of geometry and 20 of attribute text: the gap byte
// goes to 1000, the geometry to 1001, the text to 1101, and the new length is 1121. Returns the
// new index record number, or 0 when there is no room. The caller sets cadindex.applicationType
// beforehand.
std::int32_t appendEntity(std::span<const std::uint8_t> geometry,
                          const char* attribute, std::size_t attributeLength,
                          std::uint8_t layer, std::uint8_t flags,
                          std::uint8_t kind, const char* source,
                          const char* function) {
  assert(talvosys.targetIndexHandle != nullptr && talvosys.targetDataHandle != nullptr);
  const long n = functiongetnextfreezindexrecord_lng();
  const std::int32_t dataLength = talvosys.targetDataLength;
  // Room on disk first: a record number is only given for an entity whose
  // bytes the disk will hold.
  const long dataEnd = static_cast<long>(dataLength) + 1 + static_cast<long>(geometry.size()) +
                       static_cast<long>(attributeLength);
  const long indexEnd = indexRecordPosition(n) + static_cast<long>(kIndexRecordSize);
  // A refusal leaves before cadindex and both files are touched, so nothing has to be undone.
  if (!reserveTargetRoom(dataEnd, indexEnd)) {
    noteRefusedEntity(kind);
    return 0;
  }

  // The stored offset skips the gap byte and points at the geometry itself.
  cadindex.dataOffset = dataLength + 1;
  cadindex.dataLength = static_cast<std::uint32_t>(geometry.size());
  cadindex.detailView = static_cast<std::uint8_t>(zeichnung.Use_Detail_ViewMode);
  cadindex.depth = 255;
  cadindex.layer = layer;
  cadindex.flags = flags;
  cadindex.geometryKind = kind;

  std::FILE* data = talvosys.targetDataHandle;
  const Stop stop{source, function, __LINE__};
  const std::size_t geometrySize = geometry.size();
  const std::size_t total = 1 + geometrySize + attributeLength;
  // cadindex is reused from entity to entity; without this reset an entity without text would
  // inherit the attribute reference of an earlier one.
  cadindex.attributeOffset = 0;
  cadindex.attributeLength = 0;
  if (attributeLength > 0) {
    cadindex.attributeOffset = static_cast<std::int32_t>(dataLength + 1 + geometrySize);
    cadindex.attributeLength = static_cast<std::int32_t>(attributeLength);
  }
  // Gap byte, geometry and attribute text in one write where they fit.
  std::array<std::uint8_t, kAppendBufferSize> bytes;
  if (total <= bytes.size()) {
    bytes[0] = 0;
    std::memcpy(bytes.data() + 1, geometry.data(), geometrySize);
    if (attributeLength > 0)
      std::memcpy(bytes.data() + 1 + geometrySize, attribute, attributeLength);
    record_io::writeBytesAt(data, dataLength, bytes.data(), static_cast<long>(total), stop);
  } else {
    // For longer texts the three parts follow one another: only the first write seeks, the next
    // two continue where it ended.
    const std::uint8_t gap = 0;
    record_io::writeBytesAt(data, dataLength, &gap, 1, stop);
    record_io::writeBytes(data, geometry.data(), static_cast<long>(geometrySize), stop);
    if (attributeLength > 0)
      record_io::writeBytes(data, attribute, static_cast<long>(attributeLength), stop);
  }
  // The lengths reach the ends of the writes (a failed write has stopped).
  drawing_io::raiseLengthTo(dataEnd, data, talvosys.targetDataLength, talvosys.dataHandle,
                            talvosys.dataLength);
  // The index record goes last, so that it refers to data already handed to the data file.
  record_io::writeAt<kIndexRecordSize>(talvosys.targetIndexHandle, indexRecordPosition(n),
                                       cadindex, stop);
  drawing_io::raiseLengthTo(indexEnd, talvosys.targetIndexHandle, talvosys.targetIndexLength,
                            talvosys.indexHandle, talvosys.indexLength);

  // An append into the current drawing changes it.
  if (talvosys.targetIndexHandle == talvosys.indexHandle) zeichnung.drawingModified = -1;
  return static_cast<std::int32_t>(n);
}

// Encodes the header and both end points into one buffer and appends it. The application type in
// cadindex is left as the caller set it; addnewhelpline and addnewtext rely on that.
std::int32_t functionaddnewline_lng(float x1, float y1, float z1, float x2,
                                    float y2, float z2, short layer,
                                    const char* color, const char* secondColor,
                                    short pen, short lineType, short width,
                                    const char* attribute) {
  const std::size_t attributeLength = checkedAttributeLength(attribute, "functionaddnewline_lng");
  if (attributeLength == SIZE_MAX) return 0;

  qm_field::fillFixed(linieheader.color, color);
  qm_field::fillFixed(linieheader.secondColor, secondColor);
  linieheader.opacity = 0;
  linieheader.byte41 = 0;
  linieheader.byte42 = 0;
  // The narrowing casts keep the low eight bits: 255 stays 255, but 256 would be stored as 0.
  linieheader.lineType = static_cast<std::uint8_t>(lineType);
  linieheader.pen = static_cast<std::uint8_t>(pen);
  linieheader.width = static_cast<std::uint8_t>(width);
  linieheader.byte46 = 0;

  std::array<std::uint8_t, kLineGeometrySize> geometry;
  const std::span<std::uint8_t> bytes(geometry);
  encodeRecord(linieheader, bytes);
  // liniedata serves both ends in turn, so the first point must be encoded before the second
  // replaces it.
  liniedata = {x1, y1, z1};
  encodeRecord(liniedata, bytes.subspan(kLineHeaderSize));
  liniedata = {x2, y2, z2};
  encodeRecord(liniedata, bytes.subspan(kLineHeaderSize + kLinePointSize));

  return appendEntity(geometry, attribute, attributeLength, static_cast<std::uint8_t>(layer), 0,
                      GEOMETRY_LINE, kLineSource, "functionaddnewline_lng");
}

// With a positive length, d is a direction and the line runs from p + length * d to p - length *
// d. Otherwise d is the second end point itself. For p = (10,0,0), d = (1,0,0) and length 5 the
// ends are x = 15 and x = 5.
std::int32_t addnewhelpline(float px, float py, float pz, float dx, float dy,
                            float dz, float length) {
  float start[3] = {px, py, pz};
  float end[3] = {dx, dy, dz};
  if (length > 0) {
    start[0] = px + length * dx;
    start[1] = py + length * dy;
    start[2] = pz + length * dz;
    end[0] = px - length * dx;
    end[1] = py - length * dy;
    end[2] = pz - length * dz;
  }
  cadindex.applicationType = APPLICATION_HELP_LINE;
  // The extra zero byte terminates the name even when it fills the whole colour field of the
  // drawing.
  char color[kColorNameSize + 1] = {};
  std::memcpy(color, zeichnung.helpLineColor, kColorNameSize);
  return functionaddnewline_lng(start[0], start[1], start[2], end[0], end[1], end[2],
                                zeichnung.Layer, color, color, 1,
                                zeichnung.HelpLine_LineType, 1, "");
}

// Stores the arc record followed by its placement matrix. Unlike the line writer it takes the
// application type as a parameter and sets it here, after the attribute check, so a rejected call
// leaves cadindex alone.
std::int32_t addnewarc(float cx, float cy, float cz, float radius, float sweep,
                       double nx, double ny, double nz, float ux, float uy,
                       float uz, short applicationType, short layer,
                       const char* color, const char* secondColor, short pen,
                       short lineType, short width, const char* attribute) {
  const std::size_t attributeLength = checkedAttributeLength(attribute, "addnewarc");
  if (attributeLength == SIZE_MAX) return 0;

  qm_field::fillFixed(arc.color, color);
  qm_field::fillFixed(arc.secondColor, secondColor);
  arc.lineType = static_cast<std::uint8_t>(lineType);
  arc.pen = static_cast<std::uint8_t>(pen);
  arc.width = static_cast<std::uint8_t>(width);
  arc.byte43 = 0;
  arc.radius = radius;
  arc.sweep = sweep;
  // The segment count is fixed at creation from the drawing's present setting; the record keeps it
  // when the setting changes later.
  arc.segments = static_cast<float>(zeichnung.Circle_Steps);

  fillPlacement(cx, cy, cz, nx, ny, nz, ux, uy, uz);

  std::array<std::uint8_t, kArcGeometrySize> geometry;
  const std::span<std::uint8_t> bytes(geometry);
  encodeRecord(arc, bytes);
  encodeRecord(matrix, bytes.subspan(kArcRecordSize));

  cadindex.applicationType = static_cast<std::uint8_t>(applicationType);
  return appendEntity(geometry, attribute, attributeLength, static_cast<std::uint8_t>(layer), 1,
                      GEOMETRY_ARC, kArcSource, "addnewarc");
}

// A text is stored as a line along its baseline whose attribute carries the text record.
// (dx,dy,dz) is a second point that gives the direction, not a vector, and its distance does not
// matter beyond the minimum; the end point comes from the measured width.
std::int32_t addnewtext(const char* text, float x, float y, float z, float dx,
                        float dy, float dz, std::int32_t* recordNumber) {
  TextRecord& textRecord = currentTextRecord();
  const double ex = static_cast<double>(dx) - x;
  const double ey = static_cast<double>(dy) - y;
  const double ez = static_cast<double>(dz) - z;
  const double distance = std::sqrt(ex * ex + ey * ey + ez * ez);
  // Coinciding points would lead to a division by zero below.
  if (distance < kMinimumDirection) return 0;
  const double ux = ex / distance, uy = ey / distance, uz = ez / distance;

  assert(zeichnung.textParameters != nullptr);
  const TextParameters& settings = *zeichnung.textParameters;
  const std::string passed(qm_field::within(text, kTextSize));
  const std::string font = qm_field::text(settings.Text_Font);
  const std::string fillColor = qm_field::text(settings.Text_FillColor);
  const std::string outlineColor = qm_field::text(settings.Text_OutlineColor);
  const std::string areaColor = qm_field::text(settings.Text_AreaColor);
  // The values are checked before the shared text record is changed and before anything is
  // appended, so one bad value rejects the whole text.
  for (const std::string* value : {&passed, &font, &fillColor, &outlineColor, &areaColor})
    if (!isPlainValue(*value)) return 0;

  // Measure the decoded text with the text's font; the loader reports a
  // font that cannot be read.
  if (qm_LoadActualTTFfont(font.c_str()) == nullptr) return 0;
  // Only this copy is decoded for measuring; the record below receives the text as passed, still
  // with its escapes.
  std::string decoded = passed;
  convertfromascii(decoded.data());
  textRecord.areaOffset = settings.Text_Area_Offset;
  textRecord.lineDistance = settings.Text_LineDistance;
  text2dtext(decoded.data(), x, y, 1.0f, 0.0f, settings.Text_Size / cadm.glyphUnit);
  // The extent is measured along x and then laid along the direction. From (10,0,0) towards
  // (10,4,0) the unit vector is (0,1,0), and a width of 25 gives the end point (10,25,0).
  const double w = (static_cast<double>(dtext.maxX) - dtext.minX) * settings.Display_ReferenceScale;
  const float endX = static_cast<float>(x + w * ux);
  const float endY = static_cast<float>(y + w * uy);
  const float endZ = static_cast<float>(z + w * uz);

  qm_field::fillFixed(textRecord.textColorName, fillColor.c_str());
  qm_field::fillFixed(textRecord.outlineColorName, outlineColor.c_str());
  qm_field::fillFixed(textRecord.areaColorName, areaColor.c_str());
  textRecord.placementFlag = 0;
  textRecord.reference1[0] = x;
  textRecord.reference1[1] = y;
  textRecord.reference1[2] = z;
  textRecord.reference2[0] = endX;
  textRecord.reference2[1] = endY;
  textRecord.reference2[2] = endZ;
  std::fill(std::begin(textRecord.text1Position), std::end(textRecord.text1Position), 0.0f);
  textRecord.height = settings.Text_Size;
  textRecord.areaMode = settings.Text_Area_Mode;
  textRecord.alignment = settings.Text_Alignment;
  // Truncation drops the fraction: a scale of 2.9 is stored as 2.
  textRecord.scaleFactor = static_cast<std::int16_t>(std::trunc(settings.Text_ReferenceScale));
  textRecord.dimensionValue = 0;
  textRecord.generation3Value = 0;
  qm_field::fillFixed(textRecord.text1, passed.c_str());
  textRecord.text1Length = static_cast<std::int16_t>(passed.size());
  qm_field::fillFixed(textRecord.text2, "");
  textRecord.text2Length = 0;
  qm_field::fillFixed(textRecord.fontName, font.c_str());

  // Must precede the line writer, which stores this field unchanged; otherwise the entity would be
  // filed under the type of an earlier one.
  cadindex.applicationType = APPLICATION_TEXT;
  const char* attribute = CreateDimTextAttributString(&textRecord);
  const std::int32_t n = functionaddnewline_lng(x, y, z, endX, endY, endZ, zeichnung.Layer,
                                                "opaque", "opaque", 0, 2, 1, attribute);
  // On failure the caller's number keeps its old value.
  if (n > 0 && recordNumber != nullptr) *recordNumber = n;
  return n;
}
