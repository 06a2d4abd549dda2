// The fixture of the dimension tests: a picked-command drawing (window 1 in
// plan) with the substitute font as dimension font, text height 0.0025 at
// the reference scale 100, anchor in the middle, no step, metres, and
// readers of written dimension lines ("tb4=" numbers, items, ends).
#pragma once

#include "drawn_windows.h"
#include "talvo_test.h"
#include "text_settings.h"

#include "dimensions.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"

#include "qm_attrib.h"
#include "qm_parameters.h"
#include "qm_text.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace talvo_test {

class DimensionDrawing : public PickedCommandTest {
 protected:
  void SetUp() override {
    PickedCommandTest::SetUp();
    if (HasFatalFailure()) return;
    TALVO_REQUIRE(installSubstituteFont(qmDir("QM_USE")),
                  "fonts-liberation (Liberation Sans Narrow)");
    fillTextSettings(*zeichnung.textParameters);
    zeichnung.textParameters->Flag_UseText = 1;
    for (short w = 1; w <= 4; ++w) fenster[w].dimensionsShown = 1;  // drawn, so that picks find them
    zeichnung.Dimension_Size = 0.0025f;
    zeichnung.Dimension_ReferenceScale = 100;
    zeichnung.Dimension_Alignment = 1;
    zeichnung.Dimension_EdgeRatio = 1;
    zeichnung.Dimension_Fineness = 0;
    zeichnung.Use_Masskettendarstellung = 0;
    zeichnung.Dimension_Pen = 3;
    zeichnung.Dimension_3D = 0;
    zeichnung.Dimension_AutoAdd = 0;
    std::strcpy(zeichnung.Dimension_Font, "arialn");
    std::strcpy(zeichnung.Dimension_Line_OutlineColor, "blue");
    std::strcpy(zeichnung.Dimension_FillColor, "black");
    std::strcpy(zeichnung.Dimension_OutlineColor, "red");
    std::strcpy(zeichnung.Dimension_AreaColor, "white");
    zeichnung.dimensionTextAbove[0] = zeichnung.dimensionTextBelow[0] = '\0';
  }

  long records() const { return functiongetmaxrecords_lng(); }
  FixtureIndexRecord record(long n) const { return drawingRecord(dir_, n); }
  FixtureLine line(long n) const { return drawingLine(dir_, n); }
  std::string attributeOf(long n) const {
    const auto r = record(n);
    if (r.attributeLength <= 0) return "";
    const Bytes d = drawingData(dir_);
    return std::string(d.begin() + r.attributeOffset,
                       d.begin() + r.attributeOffset + r.attributeLength);
  }
  // Item `key` of record n's attribute text, escapes decoded ("" when missing).
  std::string item(long n, const char* key) const { return itemOf(attributeOf(n), key); }
  static std::string itemOf(const std::string& attribute, const char* key) {
    AttributeText value;
    if (qmCAD_GetAtrib1V(attribute.c_str(), key, value) == 0) return "";
    convertfromascii(value);
    return value;
  }
  // The numbers of "tb4=", counted from 0.
  static std::vector<double> numbersOf(const std::string& attribute) {
    std::istringstream in(itemOf(attribute, "tb4="));
    std::vector<double> numbers;
    for (double v = 0; in >> v;) numbers.push_back(v);
    return numbers;
  }
  // The dimension lines of the drawing (application type 6), not erased.
  std::vector<long> dimensionLines() const {
    std::vector<long> found;
    for (long n = 1; n <= records(); ++n) {
      const auto r = record(n);
      if (r.dataOffset > 0 && r.applicationType == APPLICATION_DIMENSION) found.push_back(n);
    }
    return found;
  }
  // A plain visible line, drawn (display list and pick records).
  static long plainLine(float x1, float y1, float x2, float y2, const char* color = "black",
                        std::uint8_t type = APPLICATION_NORMAL) {
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    cadindex = IndexRecord{};
    cadindex.applicationType = type;
    const std::int32_t n =
        functionaddnewline_lng(x1, y1, 0, x2, y2, 0, 1, color, "opaque", 1, 1, 1, "");
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    return n;
  }
};

// A raised digit byte (200 + d) as a text.
inline std::string raised(int d) { return std::string(1, static_cast<char>(200 + d)); }

}  // namespace talvo_test
