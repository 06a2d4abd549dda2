// The writers that append converted entities to the display list: the
// bounding-box check every writer runs first, and the line writer. Each
// writer consumes the current work range of koor and linep and appends
// records behind the counters of talvosys and `displaylist`.
#include "display_list.h"
#include "drawing_records.h"
#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

ElementOwnerRecord cadindexstapel{};

namespace {

constexpr float kModelLimit = 10000.0f;

ModelPoint placedPoint(int i) {
  ModelPoint p = koor[dim1(&koor_ad, i)];
  if (talvosys.nestingLevel > 0) transform(&p.x, &p.y, &p.z);
  return p;
}

// Pixel of a colour name; the last name asked is kept, as consecutive
// lines mostly share their colour.
std::uint32_t colorPixelOf(const char* name) {
  static char lastName[20] = {'\x01'};
  static std::uint32_t lastPixel = 0;
  if (std::strncmp(lastName, name, sizeof lastName) != 0) {
    std::strncpy(lastName, name, sizeof lastName);
    lastPixel = fn_getcolor(std::string(name, strnlen(name, sizeof lastName)).c_str());
  }
  return lastPixel;
}

std::uint8_t entryLayer() {
  return talvosys.nestingLevel > 0 ? cadindexstapel.layer : cadindex.layer;
}

// Appends the model entry's attribute text to .sat; fills the entry's fields.
void appendAttribute(const char* writer) {
  picindex.attributeOffset = 0;
  picindex.attributeLength = 0;
  if (mother_apointer <= 0 || mother_alaenge <= 0) return;
  if (vdisk_fseek(talvosys.satHandle, displaylist.attributeLength, 0) != 0)
    servus_err(QM_ERR_SEEK, "", "tlv4disp-write-lines", writer, __LINE__);
  if (vdisk_fwrite(mother_attribut, mother_alaenge, 1, talvosys.satHandle) != 1)
    servus_err(QM_ERR_WRITE, "", "tlv4disp-write-lines", writer, __LINE__);
  picindex.attributeOffset = displaylist.attributeLength;
  picindex.attributeLength = mother_alaenge;
  displaylist.attributeLength += mother_alaenge;
}

// The fields every entry of one writer call shares.
void fillCommonEntry(std::int32_t modelIndex, std::uint8_t displayKind) {
  picindex.drawOrder = cadindex.depth;
  picindex.sign = 1;
  picindex.displayKind = displayKind;
  picindex.applicationType = cadindex.applicationType;
  picindex.cutMarker = cadindex.openingMarker;
  if (talvosys.nestingLevel > 0) {
    picindex.geometryKind = cadindexstapel.geometryKind;
    picindex.flags = cadindexstapel.flags;
    picindex.layer = cadindexstapel.layer;
    picindex.modelIndex = static_cast<std::int32_t>(cadindexstapel.recordNumber);
  } else {
    picindex.geometryKind = cadindex.geometryKind;
    picindex.flags = cadindex.flags;
    picindex.layer = cadindex.layer;
    picindex.modelIndex = modelIndex;
  }
}

void appendEntry(std::int32_t record) {
  picindex.record = record;
  talvosys.displayEntryCount += 1;
  putpicindex(talvosys.displayEntryCount);
}

}  // namespace

std::uint8_t _UpdateBoundingbox(std::int32_t modelIndex, const char* name,
                                std::uint8_t* changed) {
  *changed = 0;
  if (zeichnung.layerVisible[entryLayer()] == 0) return 1;
  // Help lines are never refused and never widen the box.
  if (cadindex.applicationType == APPLICATION_HELP_LINE) return 1;
  for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i) {
    const ModelPoint p = placedPoint(i);
    if (!(std::fabs(p.x) <= kModelLimit && std::fabs(p.y) <= kModelLimit &&
          std::fabs(p.z) <= kModelLimit)) {
      const std::string reason = std::string(name) + ": Der Eintrag ist zu groß.";
      doautorepair(reason.c_str(), modelIndex);
      return 0;
    }
  }
  for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i) {
    const ModelPoint p = placedPoint(i);
    const float value[3] = {p.x, p.y, p.z};
    float* minimum[3] = {&picindexheader.minX, &picindexheader.minY, &picindexheader.minZ};
    float* maximum[3] = {&picindexheader.maxX, &picindexheader.maxY, &picindexheader.maxZ};
    for (int axis = 0; axis < 3; ++axis) {
      if (value[axis] < *minimum[axis]) *minimum[axis] = value[axis], *changed = 1;
      if (value[axis] > *maximum[axis]) *maximum[axis] = value[axis], *changed = 1;
    }
  }
  return 1;
}

void writepiclines(Widget, const char* name, std::int32_t modelIndex) {
  std::uint8_t changed = 0;
  if (_UpdateBoundingbox(modelIndex, name, &changed) == 0) return;
  appendAttribute("writepiclines");
  fillCommonEntry(modelIndex, DISPLAY_KIND_LINE);
  const bool helpLine = cadindex.applicationType == APPLICATION_HELP_LINE;
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    const WorkLine& line = linep[dim1(&linep_ad, i)];
    if (line.lineType == 0) continue;
    const ModelPoint a = placedPoint(line.startPoint);
    const ModelPoint b = placedPoint(line.endPoint);
    if (cadm.debug != 0) {
      const float length = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
      if (length < 0.00001f) {
        doautorepair((std::string(name) + ",writepiclines: Linienlänge == 0").c_str(), modelIndex);
        break;
      }
    }
    picline = DisplayLineRecord{};
    const char* color = helpLine ? zeichnung.helpLineColor : line.color;
    if (cadm.debug != 0) color = "blue";
    std::strncpy(picline.colorName, color, sizeof picline.colorName);
    picline.colorPixel = colorPixelOf(picline.colorName);
    picline.opacity = 100;
    picline.pen = cadm.debug != 0 ? 1 : line.pen;
    picline.width = cadm.debug != 0 ? 1 : line.width;
    picline.lineType = cadm.debug != 0 ? 1 : line.lineType;
    picline.chordMarker = line.chordMarker;
    picline.workLine = static_cast<std::int16_t>(i);
    picline.x1 = a.x, picline.y1 = a.y, picline.z1 = a.z;
    picline.x2 = b.x, picline.y2 = b.y, picline.z2 = b.z;
    displaylist.lineCount += 1;
    putpicline(displaylist.lineCount);
    appendEntry(displaylist.lineCount);
  }
  if (changed != 0) putpicindexheader();
}
