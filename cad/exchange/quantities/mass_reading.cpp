// Reading the mass values of a drawing: the walk over the index that
// measures every visible entry by its geometry kind and application type,
// descends into placed elements (wall openings add their body to the
// wall's quantities) and appends one quantity record per measured value.
#include "quantity_exchange.h"
#include "quantity_records.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_information.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "measuring.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_attrib.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_work_records.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mass_reading {
namespace {

// An element met at nesting level 8 or deeper is not entered; _massenverschachtel tests this
// before it opens the drawing.
constexpr short kElementNestingLimit = 8;
constexpr const char* kSource = "tlv4mas1-kernel";

// Bottom area, largest side face and volume of the last simple solid
// measured; an opening element adds them to its wall.
struct LastSolid {
  // The values already carry the sign of the solid, so a negative solid deducts when an opening
  // adds them to its wall.
  float bottom = 0, side = 0, volume = 0;
};
// Shared between two routines: _massenverschachtel clears it before it enters an opening,
// simpleSolid overwrites it with each solid it measures, and _massenverschachtel reads it once the
// drawing is left.
LastSolid lastSolid;

// Set when the quantity file took less than a record: the run stops.
bool writeFailed = false;

// Whether one routine appended a record.
struct Appender {
  std::FILE* file;
  short mode;
  bool appended = false;

  // Record `kind` with `value` for the entry being measured.
  void record(short kind, float value, const char* shape = "") {
    // After a failed write the measuring routines may go on calling this; nothing more reaches the
    // file.
    if (writeFailed) return;
    // A negative result is a failed write, a positive one an appended record; zero changes neither
    // flag.
    const short result = _WriteMassEntity(file, shape, mode, kind, value);
    if (result < 0) writeFailed = true;
    if (result > 0) appended = true;
  }
  // Takes over the result of a nested routine.
  void add(short result) {
    // A nested -1 needs no handling here: it comes from writeFailed, which result() looks at
    // itself.
    if (result > 0) appended = true;
  }
  // Failure outranks success: -1 even when records were appended before it, otherwise 1 for at
  // least one record and 0 for none.
  short result() const { return writeFailed ? -1 : appended ? 1 : 0; }
};

float signedBy(char sign, float value) {
  return sign == 'n' ? -std::fabs(value) : std::fabs(value);
}

// Returns a copy, because the shared attribute buffer is refilled as soon as the walk inside an
// element reads its entries. A negative length counts as no text.
std::string currentAttributes() {
  const std::size_t length =
      cadindex.attributeLength > 0 ? static_cast<std::size_t>(cadindex.attributeLength) : 0;
  return std::string(qm_field::within(attribut, length));
}

// Success replaces the entry in cadindex, so callers must save what they still need from the old
// one. Numbers of 0 or below are refused without a read.
bool readRecord(std::int32_t record) {
  long n = record;
  return record > 0 && functionreadindex_short(&n) != 0;
}

// The current surface entity read into the work lists and brought to
// model coordinates.
bool readSurface(Widget widget) {
  // The work lists are emptied first; points left from an earlier entity would otherwise be
  // measured along with this one.
  resetlinep();
  resetkoorzaehler();
  short hasArcs = 0;
  if (functionreadsurf_short(widget, 1, &hasArcs, nullptr) == 0) return false;
  scaleifelement();
  return true;
}

// Measures whatever the work lists hold, so a successful read has to come directly before it.
float surfaceArea(float* perimeter) {
  float area = 0;
  berechneflaeche(&area, perimeter);
  return area;
}

// The current arc as a run of chords; its open length and polygon area.
bool readArcRun(float* length, float* area) {
  if (readarc() == 0) return false;
  // Cleared between reading the arc and building its chords, so that the lists hold the chords
  // alone when surfaceArea runs.
  resetlinep();
  resetkoorzaehler();
  if (buildarc() == 0) return false;
  scaleifelement();
  *area = surfaceArea(length);
  return true;
}

// Volume, surface, half surface and extent of a solid whose values are
// signed already.
void solidRecords(Appender& out, float volume, float surface, float extent) {
  out.record(3, volume);
  out.record(21, surface);
  out.record(212, surface / 2);
  out.record(52, extent);
}

// Reads, scales and measures the current solid. When the read fails, nothing is recorded and
// lastSolid keeps its former values.
void simpleSolid(Widget widget, Appender& out) {
  char sign[3] = "p";
  resetlinep();
  resetkoorzaehler();
  if (functionreadsimplesolid_short(widget, sign, -1) == 0) return;
  scaleifelement();
  float volume = 0, surface = 0, extent = 0, bottom = 0, top = 0, side = 0;
  functionberechnesolid_short(&volume, &surface, &extent, &bottom, &top, &side);
  // Kept for a surrounding opening element; with several solids in its drawing, the last one
  // measured counts.
  lastSolid = {signedBy(sign[0], bottom), signedBy(sign[0], side), signedBy(sign[0], volume)};
  solidRecords(out, signedBy(sign[0], volume), signedBy(sign[0], surface),
               signedBy(sign[0], extent));
}

// Leaves lastSolid alone: an opening whose drawing holds nothing but complex solids therefore
// hands on zeros.
void complexSolid(Widget widget, Appender& out) {
  short readResult = 0;
  char sign[3] = "p";
  float volume = 0, surface = 0, extent = 0;
  komplexvolumen(widget, &readResult, sign, &volume, &surface, &extent);
  solidRecords(out, signedBy(sign[0], volume), signedBy(sign[0], surface),
               signedBy(sign[0], extent));
}

// Length of a wall side line as stored: a line, or the chords of an arc.
float sideLength(std::int32_t record) {
  // Here, as after the failed reads below, 0 stands for a side that cannot be measured, so the
  // wall's other side still counts.
  if (!readRecord(record)) return 0;
  if (cadindex.geometryKind == GEOMETRY_LINE) {
    resetlinep();
    resetkoorzaehler();
    if (functionreadlinie_short() == 0) return 0;
    const std::int16_t line = talvosys.lineRangeStart;
    return functionberechnelaenge_sng(&line);
  }
  // The length of an arc is what surfaceArea returns as the perimeter of its chords.
  if (cadindex.geometryKind == GEOMETRY_ARC && readarc() != 0) {
    resetlinep();
    resetkoorzaehler();
    if (buildarc() == 0) return 0;
    float length = 0;
    surfaceArea(&length);
    return length;
  }
  return 0;
}

void wallNotice(const std::string& text) { qm_InfoWait(4, "", text.c_str()); }

// A face of a complex wall: its area into *area, or a report.
bool wallFace(Widget widget, std::int32_t face, const char* broken, float* area) {
  *area = 0;
  // Both failures are told to the user and return false with the area at 0, so the caller leaves
  // out that face and goes on with the wall.
  if (!readRecord(face)) {
    wallNotice(_gtprintf(qm_LangTrans("Der gesuchte Eintrag %s ist gelöscht."),
                         std::to_string(face).c_str()));
    return false;
  }
  if (!readSurface(widget)) {
    wallNotice(qm_LangTrans(broken));
    return false;
  }
  float perimeter = 0;
  *area = surfaceArea(&perimeter);
  return true;
}

// The walk over the records of the current drawing.
short readDrawing(Widget widget, std::FILE* file, short mode);

}  // namespace
}  // namespace mass_reading

// Measures a wall through the references in its attribute text: ">we=" names the two side lines,
// ">ws=" the floor surface and ">wso=" the solid. With ">ws=" the wall is simple and its faces are
// height times length; without it the faces of the solid are measured.
short _readwall(Widget widget, std::FILE* file, short mode) {
  using namespace mass_reading;
  Appender out{file, mode};
  // Taken before anything else is read: the routine loads other records into cadindex, but keeps
  // looking up keys of the wall itself.
  const std::string items = currentAttributes();
  char first[QM_ATTRIBUTE_SIZE], second[QM_ATTRIBUTE_SIZE];
  float height = 0, inner = 0, outer = 0;
  // The height is the mean of the two values, such as 2.5 and 3.5 giving 3.0; without the key it
  // stays 0.
  if (qmCAD_GetAtrib2V(items.c_str(), "wz=", first, second) != 0)
    height = static_cast<float>((std::atof(first) + std::atof(second)) / 2);
  if (qmCAD_GetAtrib2V(items.c_str(), ">we=", first, second) != 0) {
    // References are stored with kEntityReferenceBias added. If subtracting it leaves 0 or less,
    // readRecord refuses the number and the side counts as 0.
    inner = sideLength(std::atoi(first) - kEntityReferenceBias);
    outer = sideLength(std::atoi(second) - kEntityReferenceBias);
    out.record(10, inner);
    out.record(11, outer);
    // Sum and mean of the sides: 4 inside and 5 outside give 9 here and 4.5 as kind 54.
    out.record(12, inner + outer);
    out.record(54, (inner + outer) / 2);
  }
  const bool simple = qmCAD_GetAtrib2V(items.c_str(), ">ws=", first, second) != 0;
  // The order matters: readSurface works on the current record, so the floor surface must be
  // loaded first. If either step fails, the wall still counts as simple.
  if (simple && readRecord(std::atoi(first) - kEntityReferenceBias) && readSurface(widget)) {
    float perimeter = 0;
    out.record(17, surfaceArea(&perimeter));
  }
  // Without a solid the wall ends here, keeping the lengths and floor area recorded so far.
  if (qmCAD_GetAtrib1V(items.c_str(), ">wso=", first) == 0) return out.result();
  std::int32_t solid = std::atoi(first) - kEntityReferenceBias;
  if (!readRecord(solid)) {
    wallNotice(qm_LangTrans("Das Wandstück ist gelöscht."));
    return out.result();
  }
  if (simple) {
    char sign[3] = "p";
    resetlinep();
    resetkoorzaehler();
    float volume = 0, surface = 0, extent = 0, bottom = 0, top = 0, side = 0;
    // If the solid cannot be read, the volume stays 0; the side faces below do not depend on it
    // and are recorded all the same.
    if (functionreadsimplesolid_short(widget, sign, -1) != 0) {
      scaleifelement();
      functionberechnesolid_short(&volume, &surface, &extent, &bottom, &top, &side);
    }
    out.record(16, signedBy(sign[0], volume));
    // With height 3, inner side 4 and outer side 5, the four face records are 12, 15, their sum 27
    // and its half 13.5.
    out.record(13, height * inner);
    out.record(14, height * outer);
    out.record(15, height * inner + height * outer);
    out.record(55, (height * inner + height * outer) / 2);
    return out.result();
  }
  short readResult = 0;
  char sign[3] = "p";
  float volume = 0, surface = 0, extent = 0;
  komplexvolumen(widget, &readResult, sign, &volume, &surface, &extent);
  out.record(16, signedBy(sign[0], volume));
  std::int32_t innerFace = 0, outerFace = 0, floorFace = 0;
  // Without its faces, a complex wall contributes its volume and the lengths recorded above.
  if (functiongetkomplexiabflaechen_short(&solid, &innerFace, &outerFace, &floorFace) == 0)
    return out.result();
  float innerArea = 0, outerArea = 0, floorArea = 0;
  if (innerFace > 0 && wallFace(widget, innerFace, "Die Innenfläche ist nicht in Ordnung.",
                                &innerArea))
    out.record(13, innerArea);
  // The inner face must be measured before this, since sum and half sum are written along with the
  // outer face. A missing inner face enters them as 0; without an outer face neither is written.
  if (outerFace > 0 && wallFace(widget, outerFace, "Die Außenfläche ist nicht in Ordnung.",
                                &outerArea)) {
    out.record(14, outerArea);
    out.record(15, innerArea + outerArea);
    out.record(55, (innerArea + outerArea) / 2);
  }
  if (floorFace > 0 &&
      wallFace(widget, floorFace, "Die Bodenfläche ist nicht in Ordnung.", &floorArea))
    out.record(17, floorArea);
  return out.result();
}

// Counts the placed element as one piece, then walks its drawing one matrix level deeper with the
// same routine that walks the outer drawing. Expects the element's entry in cadindex and its text
// in attribut.
short _massenverschachtel(Widget widget, std::FILE* file, const char* directory, const char* name,
                          short mode, long* counter) {
  using namespace mass_reading;
  Appender out{file, mode};
  const auto entry = static_cast<std::int32_t>(*counter);
  // Captured now, because the walk inside the element overwrites cadindex.
  const ElementOwnerRecord owner{static_cast<std::uint32_t>(entry), cadindex.applicationType,
                                 cadindex.geometryKind, cadindex.flags, cadindex.layer};
  const std::string items = currentAttributes();
  char value[QM_ATTRIBUTE_SIZE];
  const bool opening = qmCAD_GetAtrib1V(items.c_str(), "wl=", value) != 0;
  // A missing "ofz=", a zero or a text that is no number all mean floor level; "ofz=0.9" does not.
  const bool atFloor =
      qmCAD_GetAtrib1V(items.c_str(), "ofz=", value) == 0 || std::atof(value) == 0;
  if (mode == kMassRunQuantities) {
    // Recorded before the drawing is looked for, so an element that is not found or not entered
    // still counts as a piece.
    out.record(4, 1);
    // Cleared so that an opening without a measured solid does not take over the values of the one
    // before.
    if (opening) lastSolid = {};
  }
  const std::string folder = qm_field::trimmedBlanksAndTabs(qm_field::orEmpty(directory));
  const std::string drawing = qm_field::trimmedBlanksAndTabs(qm_field::orEmpty(name));
  const LocatedElement located = locateElementDrawing(folder, drawing, "_massenverschachtel");
  // Entering a drawing that is already open could descend without end; the limit also stops long
  // chains of different elements. This is traced, not shown to the user.
  if (located.alreadyOpen || talvosys.nestingLevel >= kElementNestingLimit) {
    ctrace(1, _gtprintf("_massenverschachtel: %s/%s übergangen (Rekursionsgrenze %d)",
                        folder.c_str(), drawing.c_str(), kElementNestingLimit));
    return out.result();
  }
  if (!located.found) {
    const std::string path = folder + "/" + drawing + ".iii";
    qm_Info(0, "",
            _gtprintf(qm_LangTrans("Das Element %s wird nicht in der Massenberechnung gefunden."),
                      path.c_str()));
    return out.result();
  }
  if (writeFailed) return -1;
  // The level and the owner are saved here and restored after the visit, whether or not the
  // drawing could be opened.
  const std::int16_t matrixLevel = talvosys.matrixLevel;
  const ElementOwnerRecord outer = cadindexstapel;
  talvosys.matrixLevel = static_cast<std::int16_t>(matrixLevel + 1);
  matrixincrement();
  // Set at the first level alone: entries nested deeper keep the outermost placed element as
  // owner, whose layer the walk uses to find theirs.
  if (talvosys.matrixLevel == 1) cadindexstapel = owner;
  const bool opened = visitElementDrawing(widget, located, entry, "_massenverschachtel",
                                          [&] { out.add(readDrawing(widget, file, mode)); });
  talvosys.matrixLevel = matrixLevel;
  cadindexstapel = outer;
  // The walk inside set this to its own record numbers; the opening's records below belong to the
  // placed element again.
  massEntry = entry;
  if (opened && opening && mode == kMassRunQuantities) {
    // One side face serves for both sides of the wall: a side of -2 gives -2 inside, -2 outside,
    // -4 as the sum and -2 as its half.
    out.record(13, lastSolid.side);
    out.record(14, lastSolid.side);
    out.record(15, 2 * lastSolid.side);
    out.record(55, lastSolid.side);
    out.record(16, lastSolid.volume);
    // An opening that starts above the floor leaves the floor area as it is.
    if (atFloor) out.record(17, lastSolid.bottom);
  }
  return out.result();
}

namespace mass_reading {
namespace {

void areaPiece(Widget widget, Appender& out) {
  if (!readSurface(widget)) return;
  float perimeter = 0;
  const float area = surfaceArea(&perimeter);
  char shape[QM_ATTRIBUTE_SIZE] = "";
  if (cadindex.attributeLength > 0) {
    const std::string items = currentAttributes();
    char value[QM_ATTRIBUTE_SIZE];
    if (qmCAD_GetAtrib1V(items.c_str(), "*t=", value) != 0)
      qm_field::fillTerminated(shape, sizeof shape, value);
    // Keys that are absent leave the field blank, as the walk blanks all three before each entry.
    // The size of measureA is used for each, so the three must stay equally long.
    const std::pair<const char*, char*> measures[] = {
        {"*a=", mass.measureA}, {"*b=", mass.measureB}, {"*h=", mass.measureH}};
    for (const auto& [key, field] : measures)
      if (qmCAD_GetAtrib1V(items.c_str(), key, value) != 0)
        qm_field::fillFixed(field, sizeof mass.measureA, value);
  }
  out.record(2, area, shape);
  out.record(20, perimeter, shape);
}

void element(Widget widget, Appender& out, long n) {
  if (readelement() == 0) return;
  const std::string items = currentAttributes();
  char folder[QM_ATTRIBUTE_SIZE], name[QM_ATTRIBUTE_SIZE];
  // Both keys are needed to find the drawing; without them the element is reported and not even
  // counted as a piece.
  if (qmCAD_GetAtrib1V(items.c_str(), "pfad=", folder) == 0 ||
      qmCAD_GetAtrib1V(items.c_str(), "file=", name) == 0) {
    qm_Info(0, "", qm_LangTrans("Undefinierter Elementname"));
    return;
  }
  out.add(_massenverschachtel(widget, out.file, folder, name, out.mode, &n));
}

// Measures the current entry (index record n, attribute text read).
void measureEntry(Widget widget, Appender& out, long n) {
  const std::uint8_t type = cadindex.applicationType;
  // False in the area run, which takes nothing but area-calculation surfaces, in the drawing
  // itself and inside placed elements.
  const bool measuring = out.mode == kMassRunQuantities || out.mode == kMassRunCubature;
  switch (cadindex.geometryKind) {
    case GEOMETRY_LINE:
      // No reset is needed before this read, since the walk empties the work lists ahead of each
      // entry.
      if (measuring && type == APPLICATION_NORMAL && functionreadlinie_short() != 0) {
        scaleifelement();
        const std::int16_t line = talvosys.lineRangeStart;
        out.record(1, functionberechnelaenge_sng(&line));
      } else if (measuring && type == APPLICATION_WALL) {
        out.add(_readwall(widget, out.file, out.mode));
      }
      return;
    case GEOMETRY_SURFACE:
      if (out.mode == kMassRunAreas) {
        if (type == APPLICATION_AREA_SURFACE) areaPiece(widget, out);
      } else if ((type == APPLICATION_OPEN_SURFACE || type == APPLICATION_NORMAL_SURFACE) &&
                 readSurface(widget)) {
        float perimeter = 0;
        const float area = surfaceArea(&perimeter);
        // An open surface has no area to record, so it contributes its perimeter alone.
        if (type == APPLICATION_NORMAL_SURFACE) out.record(2, area);
        out.record(20, perimeter);
      }
      return;
    case GEOMETRY_SOLID:
      // Solids of type APPLICATION_WALL_LINE are passed over here; _readwall reaches the solid of
      // a wall through the wall's own reference.
      if (measuring && type != APPLICATION_WALL_LINE) simpleSolid(widget, out);
      return;
    case GEOMETRY_COMPLEX_SOLID:
      if (measuring && type != APPLICATION_WALL_LINE) complexSolid(widget, out);
      return;
    case GEOMETRY_ARC: {
      float length = 0, area = 0;
      if (measuring && type == APPLICATION_NORMAL && readArcRun(&length, &area)) {
        out.record(51, area);
        out.record(50, length);
      }
      return;
    }
    case GEOMETRY_ELEMENT:
      // Not tied to a mode: area surfaces inside placed elements have to be found as well.
      element(widget, out, n);
      return;
    default:
      return;
  }
}

short readDrawing(Widget widget, std::FILE* file, short mode) {
  return qmCAD_ReadMassValues(widget, file, mode);
}

// A file whose state cannot be queried counts as having the wrong length.
bool hasLength(const char* path, long length) {
  struct stat status {};
  return ::stat(path, &status) == 0 && status.st_size == length;
}

}  // namespace
}  // namespace mass_reading

// Walks the current drawing, and calls itself through element and _massenverschachtel for the
// drawings placed in it. Returns -1 after a failed write, 1 when a record was appended, otherwise
// 0.
short qmCAD_ReadMassValues(Widget widget, std::FILE* file, short mode) {
  using namespace mass_reading;
  Appender out{file, mode};
  // The outermost walk alone drives the progress display; a nested one would restart it with its
  // own count.
  const bool outermost = talvosys.nestingLevel == 0;
  // The records present now; measuring never adds any.
  const long count = functiongetmaxrecords_lng();
  if (outermost)
    qmVw_DisplayProcedure(widget, qm_LangTrans("Berechnung"), static_cast<std::uint32_t>(count),
                          0, 1);
  for (long n = 1; n <= count && !writeFailed; ++n) {
    // Blanked for each entry, so that a piece without these measures does not inherit those of an
    // earlier one.
    qm_field::fillFixed(mass.measureA, sizeof mass.measureA, "");
    qm_field::fillFixed(mass.measureB, sizeof mass.measureB, "");
    qm_field::fillFixed(mass.measureH, sizeof mass.measureH, "");
    massEntry = static_cast<std::int32_t>(n);
    if (outermost)
      qmVw_DisplayProcedure(widget, "", static_cast<std::uint32_t>(count),
                            static_cast<std::uint32_t>(n), 3);
    long record = n;
    if (functionreadindex_short(&record) == 0) continue;
    // Inside an element the layer follows from the entry's own layer and that of the owner.
    // Visibility is tested on this result, not on the stored layer.
    const auto layer = static_cast<std::uint8_t>(functiongetelementdetaillayer_short(
        talvosys.matrixLevel, cadindex.layer, cadindexstapel.layer));
    if (zeichnung.layerVisible[layer] == 0) continue;
    massLayer = layer;
    mass.entry = massEntry;
    readattribut();
    resetlinep();
    resetkoorzaehler();
    measureEntry(widget, out, n);
  }
  if (outermost) {
    qmVw_DisplayProcedure(widget, "", static_cast<std::uint32_t>(count),
                          static_cast<std::uint32_t>(count), 5);
    qm_Info(0, "", "");
  }
  return out.result();
}

// Writes the quantity file anew and returns the result of the walk, or -1 when the file cannot be
// opened, written or confirmed at full length.
long _qmCad_ReadEntities(Widget widget, short mode, const char* path) {
  using namespace mass_reading;
  // Records of an earlier run must not remain behind the new ones.
  std::remove(path);
  if (!isFileReachable(path, true)) return -1;
  std::FILE* file = openbinary(path, std::max<std::int32_t>(talvosys.VirtuellerSpeicher_Klein,
                                                            static_cast<std::int32_t>(
                                                                kQuantityRecordSize)));
  if (file == nullptr) {
    qm_Error(QM_ERR_OPEN, path, kSource, "_qmCad_ReadEntities", __LINE__);
    return -1;
  }
  massFilePath = path;
  // The flag outlives a run; left set, it would end this one before its first entry.
  writeFailed = false;
  // Stays -1 if the seek fails, and the file is still closed below.
  short result = -1;
  if (vdisk_fseek(file, 0, 0) == 0) result = qmCAD_ReadMassValues(widget, file, mode);
  // Asked while the file is open, then compared with the size on disk after closing, when buffered
  // data has been written out. This catches a write that failed as late as the close.
  const long length = vdisk_lof(file);
  vdisk_fclose(file);
  if (result >= 0 && !hasLength(path, length)) {
    qm_Error(QM_ERR_WRITE, path, kSource, "_qmCad_ReadEntities", __LINE__);
    return -1;
  }
  return result;
}
