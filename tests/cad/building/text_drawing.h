// The fixture of the text tests: the dimension tests' drawing (window 1 in
// plan, the substitute font) with texts shown, texts of height 0.0025 at
// the scale 100 (0.25 in the drawing), left on the base line; texts written
// and drawn pickable, entries selected as a user's group would be.
#pragma once

#include "dimension_drawing.h"

#include "display_list.h"
#include "drawing_files.h"
#include "entity_writers.h"

#include "qm_parameters.h"
#include "qm_window_records.h"

namespace talvo_test {

class TextDrawing : public DimensionDrawing {
 protected:
  void SetUp() override {
    DimensionDrawing::SetUp();
    if (HasFatalFailure()) return;
    TextParameters& text = settings();
    text.Text_Size = 0.0025f;
    text.Display_ReferenceScale = 100;
    text.Text_ReferenceScale = 100;
    text.Text_Alignment = 128;
    text.Text_LineDistance = 1.5f;
    text.Text_Area_Mode = 133;
    text.Text_Area_Offset = 0;
    text.Flag_UseText = 1;
    for (short w = 1; w <= 4; ++w) fenster[w].dimensionsShown = -1;
  }

  static TextParameters& settings() { return *zeichnung.textParameters; }

  // A text entry from (x, y) towards (dx, dy), drawn pickable.
  static std::int32_t text(const char* content, float x, float y, float dx, float dy) {
    std::int32_t n = 0;
    EXPECT_NE(addnewtext(content, x, y, 0, dx, dy, 0, &n), 0) << content;
    PutEntity2Model(nullptr, &n);
    showentity(n, 2);
    return n;
  }

  // Selects record n and its display entries.
  static void select(long n) {
    ASSERT_NE(functionreadindex_short(&n), 0);
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&n);
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
      if (getpicindex(e) == 0 || picindex.modelIndex != n) continue;
      picindex.flags |= INDEX_SELECTED;
      putpicindex(e);
    }
  }
};

}  // namespace talvo_test
