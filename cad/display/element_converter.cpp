// The display converter of elements: an element entry places another
// drawing; its contents are converted through the same converters one
// nesting level deeper, each level composing its placement onto the view
// matrix stack and pushing the drawing it leaves onto `stapelbuffer`.
// Element drawings are found only through the element-path function and
// never changed here: a relocated or old-syntax element is resolved in
// memory. What cannot be shown becomes a labelled box.
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "record_io.h"
#include "qm_windows.h"
#include "qm_work_records.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Shows an element by making the drawing it names the current one for a while and running the
// ordinary conversion on it. displayelement reads the entry, finds the drawing and enters an
// ElementLevel, which swaps the shared drawing state; convertElementDrawing then opens, converts
// and closes the file, and the end of the level puts the outer drawing back. Element entries
// inside that drawing come through displayelement again, so everything kept across the conversion
// has to be saved per level. The two flags below tell the other converters whether they are
// working inside a wall opening.
constexpr short kNestingLimit = 8;

// Set while the contents of a wall opening are converted, and while one of
// its plan symbol's entries is.
bool openingContents = false;
bool planSymbolEntry = false;
constexpr const char* kElementSource = "tlv4disp-entities";

// The record fields have a fixed size and may be filled to the last byte without a terminator, so
// the length is bounded by the field.
std::string elementField(const char* text, std::size_t size) {
  return std::string(text, strnlen(text, size));
}

// The old-syntax notice, once until the next drawing is opened.
void noticeOldSyntax() {
  if (OldElementName != 0) return;
  OldElementName = 1;
  XmString text = nullptr;
  qm_XmString(&text, "Das Verzeichnis der Elemente wird auf das aktuelle Verzeichnis der Zeichnung gelegt.",
              qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "System",
                                  "Die Zeichnung beinhaltet eine alte Syntax.", text, 0, 1);
  if (text != nullptr) XmStringFree(text);
}

// Where the element's drawing is named; false (after the repair report)
// when its attributes are defective.
bool elementSource(std::int32_t record, std::string& folder, std::string& name) {
  // A non-blank old name wins: the attribute text is then not looked at, and the folder is the
  // project directory of the current drawing.
  const std::string oldName = qm_field::trimmedBlanksAndTabs(
      elementField(element.oldFileName, sizeof element.oldFileName));
  if (!oldName.empty()) {
    noticeOldSyntax();
    folder = elementField(zeichnung.workDirectory[WORKDIR_PROJECTS],
                          sizeof zeichnung.workDirectory[WORKDIR_PROJECTS]);
    name = oldName;
    return true;
  }
  // Only the entry's own attribute may be parsed, so the shorter of the terminated text and the
  // recorded length counts. With 40 characters in the buffer and a length of 12, the first 12 are
  // used; a negative length gives an empty text.
  const std::size_t length = std::min<std::size_t>(
      strnlen(attribut, sizeof attribut),
      static_cast<std::size_t>(std::max<std::int32_t>(cadindex.attributeLength, 0)));
  const std::string attribute(attribut, length);
  char path[QM_ATTRIBUTE_SIZE], file[QM_ATTRIBUTE_SIZE];
  if (qmCAD_GetAtrib1V(attribute.c_str(), "pfad=", path) == 0 ||
      qmCAD_GetAtrib1V(attribute.c_str(), "file=", file) == 0) {
    doautorepair(("(2) Defektes Element " + attribute).c_str(), record);
    return false;
  }
  folder = path;
  name = qm_field::trimmedBlanksAndTabs(file);
  if (name.empty()) {
    doautorepair("(1) Defektes Element", record);
    return false;
  }
  return true;
}

// One nesting level: entered on construction, left on destruction.
class ElementLevel {
 public:
  // The initializers copy the matrix level and index header before the body changes anything. The
  // outer drawing is saved to its stack entry before drawingDir and drawingName are overwritten,
  // since the destructor restores from that entry.
  ElementLevel(std::int32_t record, const LocatedElement& located, std::uint8_t elementFlags)
      : savedMatrixLevel_(talvosys.matrixLevel), savedHeader_(ih) {
    talvosys.nestingLevel = static_cast<std::int16_t>(talvosys.nestingLevel + 1);
    level_ = talvosys.nestingLevel;
    talvosys.matrixLevel = level_;
    matrixincrement();
    DrawingStackEntry& entry = stapelbuffer[dim1(&stapelbuffer_ad, level_)];
    saveCurrentDrawing(entry);
    entry.recordNumber = record;
    // Only the outermost element is recorded as owner, so entries at deeper levels still refer to
    // the one placed in the main drawing. The dimension block set here also holds for all deeper
    // levels, until level 1 ends.
    if (level_ == 1) {
      cadindexstapel = ElementOwnerRecord{static_cast<std::uint32_t>(record),
                                          cadindex.applicationType, cadindex.geometryKind,
                                          cadindex.flags, cadindex.layer};
      if ((elementFlags & 0x02) != 0) modul_masskettenblocken_short = -1;
    }
    qm_field::fillFixed(talvosys.drawingDir, located.directory.c_str());
    qm_field::fillFixed(talvosys.drawingName, located.name.c_str());
  }

  // Runs at the end of the scope, so a drawing that was not found or could not be opened also
  // leads back to the outer one. The level number comes from level_, which still names the stack
  // entry this object filled.
  ~ElementLevel() {
    if (level_ == 1) modul_masskettenblocken_short = 0;
    restoreCurrentDrawing(stapelbuffer[dim1(&stapelbuffer_ad, level_)]);
    talvosys.nestingLevel = static_cast<std::int16_t>(level_ - 1);
    talvosys.matrixLevel = savedMatrixLevel_;
    ih = savedHeader_;
    cadfile2z();
  }

  // A copy would restore the same stack entry a second time when destroyed, so copying is ruled
  // out.
  ElementLevel(const ElementLevel&) = delete;
  ElementLevel& operator=(const ElementLevel&) = delete;

 private:
  std::int16_t level_ = 0;
  std::int16_t savedMatrixLevel_;
  IndexHeader savedHeader_;
};

// The contents of the element drawing, opened as the current drawing.
void convertElementDrawing(Widget widget, std::int32_t record, const LocatedElement& located,
                           std::uint8_t elementFlags) {
  if (!located.found) {
    _createElementPlatzhalter(widget, &record, 1);
    return;
  }
  if (!openElementDrawing(widget, located, "displayelement")) {
    _createElementPlatzhalter(widget, &record, 1);
    return;
  }
  // The box in mode 0 takes its size from the index file of the opened drawing, so it has to be
  // made before closecadfile.
  if ((elementFlags & ELEMENT_PLACEHOLDER) != 0)
    _createElementPlatzhalter(widget, &record, 0);
  else
    Model2DisplayList(widget);
  closecadfile();
}

}  // namespace

void displayelement(Widget widget, const std::int32_t* record) {
  if (readelement() == 0) return;
  const std::uint8_t elementFlags = element.flags;
  std::string folder, name;
  if (!elementSource(*record, folder, name)) return;
  const LocatedElement located = locateElementDrawing(folder, name, "displayelement");
  // Checked before a level is entered, so level 8 is the deepest one and an element inside it
  // becomes a box. This also ends the recursion of a drawing that places itself.
  if (talvosys.nestingLevel >= kNestingLimit) {
    _createElementPlatzhalter(widget, record, 1);
    char text[400];
    std::snprintf(text, sizeof text, "Rekursionsgrenze %ld in Element %s.",
                  static_cast<long>(kNestingLimit), name.c_str());
    ctrace(1, text);
    return;
  }
  char wall[QM_ATTRIBUTE_SIZE] = "";
  // Has to be evaluated before the level is entered, because that raises nestingLevel to 1. Only
  // an element placed directly in the main drawing can start an opening; elements nested in it
  // leave the flag set, and the old value returns afterwards.
  const bool opening =
      talvosys.nestingLevel == 0 && qmCAD_GetAtrib1V(attribut, "wl=", wall) != 0;
  const ElementLevel level(*record, located, elementFlags);
  const bool keptContents = openingContents;
  if (opening) openingContents = true;
  convertElementDrawing(widget, *record, located, elementFlags);
  openingContents = keptContents;
}

// Solids and nested elements are not plan symbol entries themselves. The previous state is kept,
// so that scopes may nest: an element entry clears the flag, and its contents are judged by scopes
// of their own.
PlanSymbolScope::PlanSymbolScope(std::uint8_t kind) : kept_(planSymbolEntry) {
  planSymbolEntry = openingContents && talvosys.nestingLevel > 0 && kind != GEOMETRY_SOLID &&
                    kind != GEOMETRY_COMPLEX_SOLID && kind != GEOMETRY_ELEMENT;
}

PlanSymbolScope::~PlanSymbolScope() { planSymbolEntry = kept_; }

bool convertingPlanSymbol() { return planSymbolEntry; }

bool convertingOpeningContents() { return openingContents && talvosys.nestingLevel > 0; }

bool showsPlanSymbols(const WindowRecord& window) {
  return window.perspective == 0 &&
         (window.viewNumber == kViewPlan || window.viewNumber == kView90);
}

// Mode 0 draws the box over the extents stored in the opened drawing's index header. Other modes
// need no file and draw a flat unit square around the origin. The box is written before the name
// is checked, so a blank name still leaves an unlabelled box.
void _createElementPlatzhalter(Widget widget, const std::int32_t* record, short mode) {
  float low[3] = {-0.5f, -0.5f, 0.0f}, high[3] = {0.5f, 0.5f, 0.0f};
  if (mode == 0) {
    IndexHeader header{};
    record_io::readAt<kIndexHeaderSize>(
        talvosys.indexHandle, 0, header,
        record_io::Stop{kElementSource, "_createElementPlatzhalter", __LINE__});
    for (int axis = 0; axis < 3; ++axis) low[axis] = header.minimum[axis], high[axis] = header.maximum[axis];
  }
  resetkoorzaehler();
  const short one = 1;
  generatesolidbox4piclines(&low[0], &low[1], &low[2], &high[0], &high[1], &high[2], &one, &one,
                            &one);
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    WorkLine& line = workLine(i);
    qm_field::fillFixed(line.color, zeichnung.helpLineColor);
    qm_field::fillFixed(line.secondColor, "opaque");
    line.opacity = 100;
    line.chordMarker = 0;
  }
  writepiclines(widget, "_createElementPlatzhalter", *record);

  const std::string label = qm_field::trimmedBlanksAndTabs(
      elementField(talvosys.drawingName, sizeof talvosys.drawingName));
  if (label.empty()) return;
  const float centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
  const float direction[3] = {centre[0] + 0.1f, centre[1], centre[2]};
  float a[3] = {low[0], low[1], low[2]}, b[3] = {high[0], high[1], high[2]};
  transform(&a[0], &a[1], &a[2]);
  transform(&b[0], &b[1], &b[2]);
  // The transformed width of the box is shared out among the characters, so longer names get
  // smaller text: width 200 and 10 characters give 0.1. The return on an empty label above also
  // keeps this from dividing by zero.
  const float height = std::fabs(b[0] - a[0]) / static_cast<float>(label.size()) * 0.005f;
  platzhaltertext(widget, record, label.c_str(), &height, &centre[0], &centre[1], &centre[2],
                  &direction[0], &direction[1], &direction[2]);
}
