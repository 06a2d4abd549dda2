// Dimension texts and dimension lines: a length as the drawing's dimension
// text, the text record of a dimension filled into the current text record,
// and the writers that append dimension lines (application type 6) through
// the line writer.
#include "dimensions.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "help_line_services.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_formula.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kSource[] = "tlv4txt1-funcs";
// A text taken by _Text2Mass is cut to one character less than this, so its terminator still fits
// into the buffer.
constexpr long kText2MassSize = 65535;
constexpr std::int16_t kDimensionPlacement = 43;
constexpr float kDegenerate = 0.001f;
// A raised digit is stored as this base plus the digit, so a third decimal of 5 becomes character
// code 205. The codes in use are 201 to 209, because metreText drops a zero.
constexpr std::uint8_t kRaisedDigitBase = 200;
// An override text made up of these characters alone is evaluated as a formula; one other
// character, such as a letter or an asterisk, makes it literal text.
constexpr char kFormulaCharacters[] = "0123456789,.-+ ";

constexpr char kNoTextFormTrace[] =
    "Fehler Die gewählte Maßkettendarstellung ist nicht vorhanden.";
constexpr char k3DRefused[] =
    "Die dreidimensionale Bemaßung kann nur mit eingeschalteter dreidimensionaler "
    "Bemaßungsanzeige verwendet werden.";
constexpr char k2DRefused[] =
    "Die Bemaßung kann nur in der Aufsicht eingegeben werden oder Sie müssen die "
    "dreidimensionale Bemaßungsoption einschalten.";

// A drawing without text parameters gets a zero-initialised record, so dimtextattribut can read
// the settings without testing the pointer.
const TextParameters& textSettings() {
  static const TextParameters none{};
  return zeichnung.textParameters != nullptr ? *zeichnung.textParameters : none;
}

// A colour field of the drawing parameters as a terminated text.
std::string colorName(const char (&field)[20]) { return std::string(qm_field::within(field, 20)); }

// The result lies in memory from qm_TempMemory and is not freed here. Callers that go on to other
// text functions first take it into a std::string, as dimlengthattribut does.
char* ringCopy(const std::string& text) {
  char* out = qm_TempMemory("functiongetdimtext_str", static_cast<long>(text.size()) + 1);
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// The step must not be zero, since the value is divided by it. With a step of 0.005, 1.237 gives
// 247.4 steps, is rounded to 247 and comes back as 1.235.
double roundToStep(double value, double step) {
  return static_cast<double>(round_long(value / step)) * step;
}

// Metres with the third decimal raised (form 0).
std::string metreText(double length) {
  const double step = zeichnung.Dimension_Fineness;
  if (step != 0) length = roundToStep(length, step);
  const bool negative = length < 0;
  if (negative) length = -length;
  // Tested after the rounding, so a length that rounds down to nothing also prints as a plain 0,
  // without sign or decimals.
  if (length == 0) return "0";
  char printed[64];
  std::snprintf(printed, sizeof printed, "%12.3f", length);
  std::string all(printed);
  const std::size_t point = all.find('.');
  std::string whole = all.substr(0, point);
  // The fixed width of 12 pads short numbers with blanks on the left, which must not get into the
  // text.
  whole.erase(0, whole.find_first_not_of(' '));
  std::string decimals = all.substr(all.size() - 3);
  const char third = decimals[2];
  decimals.pop_back();
  // 2.365 ends as 2.36 followed by the raised 5, while 2.360 ends as 2.36 with nothing after it.
  if (third != '0') decimals.push_back(static_cast<char>(kRaisedDigitBase + (third - '0')));
  std::string text;
  // Below one metre the whole part and the point are left out, which leaves centimetres: 0.365
  // gives 36 and the raised 5.
  if (std::strtol(whole.c_str(), nullptr, 10) != 0) {
    text = whole + "." + decimals;
  } else {
    text = decimals;
    // One leading zero goes at most: 0.050 becomes 5, and 0.005 keeps a 0 in front of its raised
    // 5.
    if (!text.empty() && text[0] == '0') text.erase(0, 1);
  }
  return negative ? "-" + text : text;
}

// Makes the dimension font the current one (the loader keeps it cached).
void loadDimensionFont() {
  const std::string font(qm_field::within(zeichnung.Dimension_Font, sizeof zeichnung.Dimension_Font));
  qm_LoadActualTTFfont(font.c_str());
}

// The number a text starts with, 0 when it starts with none.
float leadingNumber(const char* text) { return std::strtof(qm_field::orEmpty(text), nullptr); }

float distance3d(float x1, float y1, float z1, float x2, float y2, float z2) {
  // The differences are taken in double, so that large coordinates lying close together do not
  // lose further digits before the root.
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1,
               dz = static_cast<double>(z2) - z1;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Appends the dimension line with its attribute text; its record number or 0.
std::int32_t writeDimensionLine(float x1, float y1, float z1, float x2, float y2, float z2,
                                const char* attribute) {
  // The type reaches the line writer through the shared index record and not as an argument, so it
  // has to be set before the call.
  cadindex.applicationType = APPLICATION_DIMENSION;
  return functionaddnewline_lng(x1, y1, z1, x2, y2, z2, zeichnung.Layer,
                                colorName(zeichnung.Dimension_Line_OutlineColor).c_str(),
                                colorName(zeichnung.Surface_FillColor).c_str(),
                                zeichnung.Dimension_Pen, 1, 1, attribute);
}

// The override text above (or below) the line, "" when unset.
std::string overrideText(const char (&field)[1280]) {
  return std::string(qm_field::within(field, sizeof field));
}

// One axis-parallel dimension, framed: the line from a to b, direction
// `direction`, reference points r1 and r2.
int writeAxisDimension(Widget widget, float from, float to, const float (&a)[3],
                       const float (&b)[3], int axis, const float (&r1)[3], const float (&r2)[3]) {
  const float length = std::fabs(to - from);
  // Nothing has been marked or written yet at this point, so a degenerate dimension leaves the
  // drawing and the current text record as they were.
  if (length <= kDegenerate) return 0;
  const float sign = to > from ? 1.0f : to < from ? -1.0f : 0.0f;
  float direction[3] = {0, 0, 0};
  // The sign follows the order of the ends: from 5 to 2 on the x axis gives the direction (-1, 0,
  // 0) and a length of 3.
  direction[axis] = sign;
  // The mark comes before the new record is appended and the matching draw call after it; the two
  // calls must keep enclosing the write.
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  short fits = 0;
  const char* attribute =
      dimlengthattribut(widget, "", &fits, length, direction[0], direction[1], direction[2],
                        r1[0], r1[1], r1[2], r2[0], r2[1], r2[2]);
  const std::int32_t n = writeDimensionLine(a[0], a[1], a[2], b[0], b[1], b[2], attribute);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  return n > 0 ? 1 : 0;
}

// Rewrites record n's texts through `change` (on the current text record)
// and draws it again.
template <typename Change>
std::int32_t rewriteTexts(Widget widget, std::int32_t record, const char* function,
                          Change change) {
  long n = record;
  // An unreadable record ends the rewrite before the display list is touched. The number is
  // returned on this path too, so the result does not tell callers whether the texts changed.
  if (functionreadindex_short(&n) == 0) return record;
  qmCAD_RemoveFromDisplayList(widget, n);
  // The stored attribute is loaded into the current text record before the change runs. The change
  // therefore sets just the texts it replaces, and position, font and colours are written back
  // from what was stored.
  readattribut();
  holetext(widget);
  change();
  // A failed write is reported, but the entity is still shown again afterwards, because it was
  // already taken off the display list above.
  if (addnewattribut(nullptr, &n, CreateDimTextAttributString(&currentTextRecord())) == 0)
    qm_Error(5, "", kSource, function, __LINE__);
  showentity(record, 0);
  return record;
}

}  // namespace

// Form 0 gives metres with a raised third decimal, form 1 whole millimetres, so 2.365 prints as
// 2365. Form 1 does not apply Dimension_Fineness.
char* functiongetdimtext_str(float length) {
  switch (zeichnung.Use_Masskettendarstellung) {
    case 0:
      return ringCopy(metreText(length));
    case 1: {
      char printed[64];
      std::snprintf(printed, sizeof printed, "%.0f", static_cast<double>(length) * 1000.0);
      return ringCopy(printed);
    }
    default:
      ctrace(1, kNoTextFormTrace);
      // An unknown form yields an empty text and not null, because callers build a std::string
      // straight from the result.
      return ringCopy("");
  }
}

float round4massstufe(float value) {
  return static_cast<float>(roundToStep(value, zeichnung.Dimension_Fineness));
}

// The commas are replaced in the caller's own buffer as well as in the returned copy, so the
// argument must be writable. Null gives an empty text.
char* functionkomma2punkt_str(char* text) {
  if (text == nullptr) return ringCopy("");
  std::replace(text, text + std::strlen(text), ',', '.');
  return ringCopy(text);
}

char* _Text2Mass(Widget widget, const char* text) {
  char* out = qm_TempMemory("_Text2Mass", kText2MassSize);
  const std::string given(qm_field::within(text, kText2MassSize - 1));
  const std::size_t first = given.find_first_not_of(' ');
  if (first == std::string::npos) return out;
  // A text such as "3.5 m" is taken over unchanged, including its blanks, and is neither evaluated
  // nor rounded.
  if (given.find_first_not_of(kFormulaCharacters) != std::string::npos) {
    std::memcpy(out, given.c_str(), given.size() + 1);
    return out;
  }
  std::string formula = given;
  short ok = 0;
  // Plain numbers take this path too and are formatted like a measured length. In form 0 with no
  // rounding step, 1.5+0.24 evaluates to 1.74 and prints as 1.74.
  const double value = functionevaluate_dbl(widget, formula.data(), &ok);
  char printed[64];
  std::snprintf(printed, sizeof printed, "%12.4f", value);
  std::replace(printed, printed + std::strlen(printed), ',', '.');
  const std::string dimension = functiongetdimtext_str(std::strtof(printed, nullptr));
  std::memcpy(out, dimension.c_str(), dimension.size() + 1);
  return out;
}

// Fills the current text record and turns it into the attribute string. The direction is used as a
// unit vector, and the text positions are offsets from the start of the line, since neither
// reference point is added to them.
char* dimtextattribut(const char* text1, const char* text2, short* fits, float dx, float dy,
                      float dz, float x1, float y1, float z1, float x2, float y2, float z2) {
  const double length = distance3d(x1, y1, z1, x2, y2, z2);
  const double s = zeichnung.Dimension_Size, r = zeichnung.Dimension_ReferenceScale;
  const double a = dx, b = dy, c = dz;
  const int anchorMode = zeichnung.Dimension_Alignment & 3;
  // The two low bits of the alignment choose the anchor: 1 the middle, 2 the end, 0 and 3 the
  // start. A length of 4 with mode 1 puts it 2 along the direction.
  const double along = anchorMode == 1 ? length / 2 : anchorMode == 2 ? length : 0.0;
  const double anchor[3] = {a * along, b * along, c * along};

  // The width below is measured with the current font, so the dimension font has to be loaded
  // first.
  loadDimensionFont();
  const double width = functioncalcfonttextlen_short(qm_field::orEmpty(text1)) * s * r / 256.0;
  double anchor1[3] = {anchor[0], anchor[1], anchor[2]};
  // The flag is 0 when the first text fits between the ends and -1 when it is wider than the
  // length.
  const short fit = length >= width ? 0 : -1;
  if (fit != 0) {
    const double k = r * s * zeichnung.Dimension_EdgeRatio;
    // A text that does not fit moves sideways in plan, at right angles to the line: for a line
    // along +x it goes towards +y. The second text keeps the unshifted anchor.
    anchor1[0] -= b * k;
    anchor1[1] += a * k;
  }
  if (fits != nullptr) *fits = fit;

  TextRecord& t = currentTextRecord();
  // The first text stands slightly to the left of the direction, the second one and a half text
  // heights to the right. With a size of 0.002 and a scale of 100 these offsets are 0.025 and 0.3.
  const double up = 0.00025 * r, down = 1.5 * s * r;
  // Adding +0 stores a zero from a negated term as +0.
  t.text1Position[0] = static_cast<float>(anchor1[0] - b * up + 0.0);
  t.text1Position[1] = static_cast<float>(anchor1[1] + a * up + 0.0);
  t.text1Position[2] = static_cast<float>(anchor1[2] + c * up + 0.0);
  t.text2Position[0] = static_cast<float>(anchor[0] + b * down + 0.0);
  t.text2Position[1] = static_cast<float>(anchor[1] - a * down + 0.0);
  t.text2Position[2] = static_cast<float>(anchor[2] - c * down + 0.0);
  t.kind = 4;
  t.height = zeichnung.Dimension_Size;
  t.placementFlag = kDimensionPlacement;
  t.reference1[0] = x1, t.reference1[1] = y1, t.reference1[2] = z1;
  t.reference2[0] = x2, t.reference2[1] = y2, t.reference2[2] = z2;
  const TextParameters& settings = textSettings();
  t.areaMode = settings.Text_Area_Mode;
  t.areaOffset = settings.Text_Area_Offset;
  t.alignment = zeichnung.Dimension_Alignment;
  t.scaleFactor = static_cast<std::int16_t>(std::trunc(zeichnung.Dimension_ReferenceScale));
  // The value is the distance between the reference points, whatever the first text says, so an
  // override text does not change it.
  t.dimensionValue = static_cast<float>(length);
  t.generation3Value = leadingNumber(text2);
  t.lineDistance = settings.Text_LineDistance;
  t.text1Length = static_cast<std::int16_t>(
      qm_field::copyTerminated(t.text1, sizeof t.text1, qm_field::within(text1, sizeof t.text1)));
  qm_field::fillFixed(t.text2, text2);
  // The count is bounded by the field size, so a text that fills the whole field is still counted
  // correctly.
  t.text2Length = static_cast<std::int16_t>(strnlen(t.text2, sizeof t.text2));
  qm_field::fillTerminated(t.fontName, zeichnung.Dimension_Font);
  qm_field::fillFixed(t.textColorName, zeichnung.Dimension_FillColor);
  qm_field::fillFixed(t.outlineColorName, zeichnung.Dimension_OutlineColor);
  qm_field::fillFixed(t.areaColorName, zeichnung.Dimension_AreaColor);
  return CreateDimTextAttributString(&t);
}

char* dimlengthattribut(Widget widget, const char* text2, short* fits, float length, float dx,
                        float dy, float dz, float x1, float y1, float z1, float x2, float y2,
                        float z2) {
  // The drawing's override texts take precedence: the upper one replaces the measured length, the
  // lower one the caller's second text. Both go through _Text2Mass, so they may be formulas.
  const std::string above = overrideText(zeichnung.dimensionTextAbove);
  const std::string below = overrideText(zeichnung.dimensionTextBelow);
  const std::string first =
      above.empty() ? functiongetdimtext_str(length) : _Text2Mass(widget, above.c_str());
  const std::string second =
      below.empty() ? std::string(qm_field::orEmpty(text2)) : _Text2Mass(widget, below.c_str());
  return dimtextattribut(first.c_str(), second.c_str(), fits, dx, dy, dz, x1, y1, z1, x2, y2,
                         z2);
}

// The line runs through p, parallel in plan to the direction from the first to the second dir
// point; the two q points are projected onto it and dimensioned.
int do2ppdimline(Widget widget, float px, float py, float pz, float dirX1, float dirY1,
                 float dirZ1, float dirX2, float dirY2, float dirZ2, float qx1, float qy1,
                 float qz1, float qx2, float qy2, float qz2, const char* text1,
                 const char* text2) {
  if (distance3d(dirX1, dirY1, dirZ1, dirX2, dirY2, dirZ2) <= kDegenerate) return 0;
  if (distance3d(qx1, qy1, qz1, qx2, qy2, qz2) <= kDegenerate) return 0;
  double d[2] = {static_cast<double>(dirX2) - dirX1, static_cast<double>(dirY2) - dirY1};
  const double plan = std::hypot(d[0], d[1]);
  if (plan > 0) {
    d[0] /= plan, d[1] /= plan;
  } else {
    // A purely vertical direction has no plan part. The zero vector makes the measured length
    // below zero, and the function then returns without writing.
    d[0] = d[1] = 0;
  }
  // The length counts along the direction in plan: for direction (1, 0) the points (1, 5) and (4,
  // 9) are 3 apart, whatever their y and z.
  const double g = std::fabs(d[0] * (static_cast<double>(qx2) - qx1) +
                             d[1] * (static_cast<double>(qy2) - qy1));
  if (static_cast<float>(g) <= kDegenerate) return 0;
  // Starts at p and steps back by its distance from q along the direction. With p (0, 2), q (1, 5)
  // and direction (1, 0), t is -1 and the foot is (1, 2). The height is that of p.
  const auto foot = [&](float qx, float qy, float* out) {
    const double t = d[0] * (static_cast<double>(px) - qx) + d[1] * (static_cast<double>(py) - qy);
    out[0] = static_cast<float>(px - d[0] * t);
    out[1] = static_cast<float>(py - d[1] * t);
    out[2] = pz;
  };
  float e1[3], e2[3];
  foot(qx1, qy1, e1);
  foot(qx2, qy2, e2);
  short fits = 0;
  const float ux = static_cast<float>(d[0]), uy = static_cast<float>(d[1]);
  // A first text from the caller is used as it stands, past the drawing's override texts and the
  // number formatting; without one the measured length is used.
  const char* attribute =
      text1 != nullptr && text1[0] != '\0'
          ? dimtextattribut(text1, qm_field::orEmpty(text2), &fits, ux, uy, 0, e1[0], e1[1],
                            e1[2], e2[0], e2[1], e2[2])
          : dimlengthattribut(widget, qm_field::orEmpty(text2), &fits, static_cast<float>(g), ux,
                              uy, 0, e1[0], e1[1], e1[2], e2[0], e2[1], e2[2]);
  return writeDimensionLine(e1[0], e1[1], e1[2], e2[0], e2[1], e2[2], attribute) > 0 ? 1 : 0;
}

int do3D2ppdimline(Widget widget, double a, double b, double c, double d, float x1, float y1,
                   float z1, float x2, float y2, float z2) {
  float p1[3], p2[3];
  // Both projections must succeed before the marking starts, so a failure here leaves nothing half
  // done.
  if (projPoint2Plane(a, b, c, d, x1, y1, z1, &p1[0], &p1[1], &p1[2]) == 0) return 0;
  if (projPoint2Plane(a, b, c, d, x2, y2, z2, &p2[0], &p2[1], &p2[2]) == 0) return 0;
  float ux = 0, uy = 0, uz = 0, length = 0;
  qmCAD_Get3DVector(p1[0], p1[1], p1[2], p2[0], p2[1], p2[2], &ux, &uy, &uz, &length);
  // Written as a negated comparison so that a length that is not a number is refused as well.
  if (!(length >= 0.00001f)) return 0;
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  short fits = 0;
  // The line and the printed length come from the projected points, while the record keeps the
  // original points as its references.
  const char* attribute =
      dimlengthattribut(widget, "", &fits, length, ux, uy, uz, x1, y1, z1, x2, y2, z2);
  const std::int32_t n = writeDimensionLine(p1[0], p1[1], p1[2], p2[0], p2[1], p2[2], attribute);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  return n > 0 ? 1 : 0;
}

int dohordimline(Widget widget, float, float py, float pz, float from, float to, float x1, float,
                 float, float x2, float, float) {
  // The reference points take over y and z of the line, so their distance is purely the difference
  // in x. The unnamed parameters have no effect.
  return writeAxisDimension(widget, from, to, {from, py, pz}, {to, py, pz}, 0, {x1, py, pz},
                            {x2, py, pz});
}

int doverdimline(Widget widget, float px, float, float pz, float from, float to, float,
                 float y1, float, float, float y2, float) {
  return writeAxisDimension(widget, from, to, {px, from, pz}, {px, to, pz}, 1, {px, y1, pz},
                            {px, y2, pz});
}

int doheightdimline(Widget widget, float px, float py, float, float from, float to, float x1,
                    float y1, float z1, float x2, float y2, float z2) {
  // Unlike the two horizontal variants, the reference points are passed on complete, with their
  // own x and y.
  return writeAxisDimension(widget, from, to, {px, py, from}, {px, py, to}, 2, {x1, y1, z1},
                            {x2, y2, z2});
}

void schreibemass(Widget widget, float* x1, float* y1, float* z1, float* x2, float* y2,
                  float* z2, float* dx, float* dy, float* dz, char* attribute, short* fits,
                  short* written) {
  const float length = distance3d(*x1, *y1, *z1, *x2, *y2, *z2);
  const double step = zeichnung.Dimension_Fineness;
  // A length that rounds to less than one step is not written: 0.004 with a step of 0.01 rounds to
  // 0. The outputs stay untouched on this path, so the caller must preset them.
  if (step != 0 && roundToStep(length, step) < step) return;
  short fit = 0;
  const char* text = dimlengthattribut(widget, "", &fit, length, *dx, *dy, *dz, *x1, *y1, *z1,
                                       *x2, *y2, *z2);
  if (writeDimensionLine(*x1, *y1, *z1, *x2, *y2, *z2, text) == 0) return;
  // The caller's buffer must hold kDimensionAttributeSize characters. The outputs are set after
  // the line has been written, and each may be null.
  if (attribute != nullptr)
    qm_field::fillTerminated(attribute, kDimensionAttributeSize, text);
  if (fits != nullptr) *fits = fit;
  if (written != nullptr) *written = -1;
}

std::int32_t schreibedimneu(Widget widget, std::int32_t record, const char* text1,
                            const char* text2) {
  // The reference is taken before rewriteTexts loads the record, so the change depends on
  // currentTextRecord giving the same object throughout.
  TextRecord& text = currentTextRecord();
  return rewriteTexts(widget, record, "schreibedimneu", [&] {
    // A null or empty text leaves the stored one in place, so either text can be replaced alone.
    if (text1 != nullptr && text1[0] != '\0') {
      const std::string first = _Text2Mass(widget, text1);
      text.text1Length = static_cast<std::int16_t>(
          qm_field::copyTerminated(text.text1, sizeof text.text1, first));
    }
    if (text2 != nullptr && text2[0] != '\0') {
      qm_field::fillFixed(text.text2, _Text2Mass(widget, text2));
      text.text2Length = static_cast<std::int16_t>(strnlen(text.text2, sizeof text.text2));
    }
  });
}

std::int32_t schreibetextneu(Widget widget, std::int32_t record, const char* text) {
  TextRecord& textRecord = currentTextRecord();
  return rewriteTexts(widget, record, "schreibetextneu", [&] {
    // The text is stored literally, without the formula evaluation of schreibedimneu, and an empty
    // one is not skipped but replaces the old text. The length must be updated with it, as it is
    // stored separately.
    textRecord.text1Length = static_cast<std::int16_t>(qm_field::copyTerminated(
        textRecord.text1, sizeof textRecord.text1, qm_field::within(text, sizeof textRecord.text1)));
  });
}

short control4Enable3DDims(Widget) {
  if (zeichnung.Dimension_3D != 0) return 1;
  qm_InfoWait(4, "", k3DRefused);
  return 0;
}

short control4Enable2DDims(Widget) {
  const WindowRecord& window = fenster[zeichnung.currentWindow];
  // Either condition is enough: a suitable view in the current window, or the 3D option, which
  // permits the input in other views too.
  if (qmCad_CheckCadView(static_cast<std::uint8_t>(window.viewNumber), 1) != 0 ||
      zeichnung.Dimension_3D != 0)
    return 1;
  qm_InfoWait(4, "", k2DRefused);
  return 0;
}
