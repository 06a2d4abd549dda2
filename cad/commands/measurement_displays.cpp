// The measurement displays: distance, slopes, an angle, direction angles
// and a point as short texts in the read-only text window, built in the
// text buffer of the entity information.
#include "entity_information.h"

#include "geometry.h"

#include "qm_frame.h"
#include "qm_numbers.h"
#include "qm_services.h"
#include "qm_windows.h"

#include <cstdio>

namespace {

constexpr double kDegreesPerRadian = 57.29577951;

// The number is formatted into a local 96-byte buffer, where snprintf cuts anything longer, and
// then added as one labelled line to the shared information text.
void valueLine(const char* label, const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  infoTextLine(label, text);
}

// The angle from the vector function is scaled as radians to degrees, narrowed to float and
// rounded by round001. The order of the two points matters, because the angle is that of the
// direction from the first to the second.
double directionDegrees(float a1, float b1, float a2, float b2) {
  return round001(static_cast<float>(vektoren2winkelangabe_rechterhand_sng(a1, b1, a2, b2) *
                                     kDegreesPerRadian));
}

// Rise over run in percent of the projected segment; 0 when it is too
// short or has no run.
double slopePercent(float a1, float b1, float a2, float b2) {
  // A segment from (0, 0) to (4, 1) gives ub / ua = 0.25 and so 25 percent; falling segments come
  // out negative. A vertical one has ua = 0 and returns 0 before the division.
  float ua = 0, ub = 0, length = 0;
  functionvektorparameter2d_short(&a1, &b1, &a2, &b2, &ua, &ub, &length);
  if (length < 0.00001f || functionequalzero_short(&ua) != 0) return 0;
  return round001(ub / ua * 100);
}

Widget showText() { return qmVw_DisplayTextstring(qmWidget_TopLevel, infoText()); }

}  // namespace

Widget qm_InfoDisplayDistance(Widget, float x1, float y1, float z1, float x2, float y2, float z2) {
  infoTextClear();
  float ux = 0, uy = 0, uz = 0, distance = 0;
  qmCAD_Get3DVector(x1, y1, z1, x2, y2, z2, &ux, &uy, &uz, &distance);
  // The total distance picks the unit for the three differences too, so the four lines can be
  // compared: 2.5 shows as "2.5000 mtr", 0.5 as "50.00 cm" and 0.05 as "50.0 mm".
  float factor = 1;
  const char* format = "%.4f mtr";
  if (distance < 0.1f) {
    factor = 1000;
    format = "%.1f mm";
  } else if (distance < 1) {
    factor = 100;
    format = "%.2f cm";
  }
  const float values[] = {distance, x2 - x1, y2 - y1, z2 - z1};
  const char* const labels[] = {"Dis", "DX", "DY", "DZ"};
  // Scaling comes before rounding, so the rounding applies to the unit that is shown.
  for (int i = 0; i < 4; ++i) valueLine(labels[i], format, round0001(values[i] * factor));
  valueLine("Winkel XZ", "%.2f°", directionDegrees(x1, z1, x2, z2));
  valueLine("Winkel YZ", "%.2f°", directionDegrees(y1, z1, y2, z2));
  return showText();
}

Widget qm_InfoDisplayIncrease(Widget, float x1, float y1, float z1, float x2, float y2, float z2) {
  infoTextClear();
  valueLine("XZ", "%.2f%%", slopePercent(x1, z1, x2, z2));
  valueLine("YZ", "%.2f%%", slopePercent(y1, z1, y2, z2));
  valueLine("XY", "%.2f%%", slopePercent(x1, y1, x2, y2));
  return showText();
}

Widget qm_InfoDisplayAngle(Widget, const char* label, float degrees) {
  infoTextClear();
  valueLine(label, "%.2f°", round001(degrees));
  return showText();
}

Widget qm_InfoDisplayAngle2Planes(Widget, float x1, float y1, float z1, float x2, float y2,
                                  float z2) {
  infoTextClear();
  valueLine("XZ", "%.2f°", directionDegrees(x1, z1, x2, z2));
  valueLine("YZ", "%.2f°", directionDegrees(y1, z1, y2, z2));
  valueLine("XY", "%.2f°", directionDegrees(x1, y1, x2, y2));
  return showText();
}

Widget qm_InfoDisplayPoint(Widget, float x, float y, float z) {
  infoTextClear();
  char text[128];
  // Three coordinates share one line here, so the text is built directly; valueLine takes a single
  // number.
  std::snprintf(text, sizeof text, "%.4f %.4f %.4f", static_cast<double>(round0001(x)),
                static_cast<double>(round0001(y)), static_cast<double>(round0001(z)));
  infoTextLine("Messpunkt XYZ. (Meter vom Ursprung)", text);
  return showText();
}
