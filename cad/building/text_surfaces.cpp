// Texts turned into geometry: the upper text of a text or dimension entry,
// laid out in its font, becomes one surface per glyph contour; several
// surfaces are joined into one complex solid, and the text entry goes.
#include "text_surfaces.h"

#include "display_entries.h"
#include "display_list.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "manipulation.h"
#include "solid_writers.h"
#include "surface_writers.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_text.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr char kTextSurfacesSource[] = "tlv4txt1-funcs";

// Text 1 of the current text record with its escapes decoded, put back
// with its length.
void decodeUpperText() {
  TextRecord& text = currentTextRecord();
  std::string converted(text.text1, strnlen(text.text1, sizeof text.text1));
  convertfromascii(converted.data());
  qm_field::fillFixed(text.text1, converted.c_str());
  text.text1Length = static_cast<std::int16_t>(strnlen(text.text1, sizeof text.text1));
}

}  // namespace

void dotext2surfaces(Widget widget, std::int32_t modelIndex) {
  TextRecord& textRecord = currentTextRecord();
  const std::int32_t position = currentLineRecord().textPosition;
  if (position == 0) return;
  const int last = MaximalPoints4Surface;
  std::unique_ptr<std::int32_t[]> surfaces(new (std::nothrow) std::int32_t[last + 1]());
  if (!surfaces) servus_err(QM_ERR_MEMORY, "", kTextSurfacesSource, "dotext2surfaces", __LINE__);
  ArrayDescriptor surfaces_ad{1, sizeof(std::int32_t), {0, 0}, {0, last}, "surfaces"};

  gettextrecord(&position);
  decodeUpperText();
  std::string text(textRecord.text1, static_cast<std::size_t>(textRecord.text1Length));
  float x = 0, y = 0, cosine = 1, sine = 0, size = 0, glyphScale = 0;
  if (CalculateTextPosition(text.data(), textRecord.text1Position[0], textRecord.text1Position[1],
                            textRecord.text1Position[2], &x, &y, &cosine, &sine, &size,
                            &glyphScale) != 0)
    qmCAD_DrawText(widget, x, y, text.data(), cosine, sine, glyphScale, 1, &surfaces_ad,
                   surfaces.get(), 0);

  const std::int32_t count = surfaces[dim1(&surfaces_ad, 0)];
  if (count < 1) return;
  qmCAD_RemoveFromDisplayList(widget, modelIndex);
  dodeleteentity(modelIndex);
  if (count == 1) {
    // A single glyph surface stays a surface; it is shown at once.
    const std::int32_t surface = surfaces[dim1(&surfaces_ad, 1)];
    PutEntity2Model(widget, &surface);
    showentity(surface, 2);
    return;
  }
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  functionaddnewksolid_lng(widget, &surfaces_ad, surfaces.get(), static_cast<short>(count), "p",
                           APPLICATION_NORMAL, "");
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}
