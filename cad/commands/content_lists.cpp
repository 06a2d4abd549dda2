// The content lists of a drawing: the layers its entries use, their
// textures, or the element drawings they place, written as a text file
// while the walk descends into every placed element drawing (at most 8
// levels). The element list is read back by the drawing archive. Element
// drawings are found and opened as the element converter finds them.
#include "drawing_management.h"
#include "entity_information.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"

#include "qm_attrib.h"
#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace {

constexpr short kListNestingLimit = 8;
constexpr const char* kListSource = "tlv4info";

// Page length of the list file when the settings give none.
constexpr std::int32_t kListPageLength = 4096;

// The values index kListKinds, so both must keep the same order. They also bound the type check in
// holeliste.
enum ListType : short { LIST_LAYERS = 0, LIST_TEXTURES = 1, LIST_ELEMENTS = 2 };

struct ListKind {
  const char* header;
  const char* progress;
};
constexpr ListKind kListKinds[] = {
    {"\\TALVO layerlist", "Suche Folien."},
    {"\\TALVO texturelist", "Suche Textur."},
    {"\\TALVO elementlist", "Suche Elemente."},
};

// The list file of the walk and the lines it holds.
std::FILE* listFile = nullptr;
std::unordered_set<std::string> listedLines;

// Fixed-size name fields need not end in a zero byte, so the length is searched within the field's
// size.
std::string listField(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

std::string shortened(const std::string& text) { return displayShortstring(text.c_str(), 16); }

// Without a bitmap the name alone is written. Otherwise the fields follow in fixed order, each
// number taken by its position in values: 3 after D, 4 after A, 5 to 7 after O and 8 to 13 after
// R.
std::string textureFields(const TextureDefinition& t) {
  if (t.bitmap == 0) return std::string(t.name) + "\t";
  std::string text = shortened(t.directory) + "/" + shortened(t.name) + "\t\t";
  if (t.mode == 0) text += qm_LangTrans("Auf Fläche");
  if (t.mode == 1)
    text += _gtprintf("%s\t%g\t%s", qm_LangTrans("Skalierung"), t.values[0],
                      qm_LangTrans("Gekachelt"));
  if (t.mode == 2) text += qm_LangTrans("Umwickeln");
  text += _gtprintf("D\t%g\t", t.values[3]);
  text += _gtprintf("A\t%g\t", t.values[4]);
  text += _gtprintf("O\t%g %g %g\t", t.values[5], t.values[6], t.values[7]);
  text += "R\t";
  // Six numbers form one column: blanks separate the first five from their successors, and the tab
  // after value 13 closes it.
  for (int i = 8; i < 14; ++i) text += _gtprintf(i < 13 ? "%g " : "%g\t", t.values[i]);
  return text;
}

// Decides by geometry kind whether the attribute text is worth loading for a texture list.
// Surfaces need a second look at the application type, as just three of their uses count.
bool carriesTextures(const IndexRecord& record) {
  switch (record.geometryKind) {
    case GEOMETRY_LINE:
    case GEOMETRY_SOLID:
    case GEOMETRY_ARC:
    case GEOMETRY_SYMBOL_HATCH:
    case GEOMETRY_COMPLEX_SOLID:
      return true;
    case GEOMETRY_SURFACE:
      return record.applicationType == APPLICATION_OPEN_SURFACE ||
             record.applicationType == APPLICATION_LINE_HATCH ||
             record.applicationType == APPLICATION_NORMAL_SURFACE;
    default:
      return false;
  }
}

// The line starts with the current drawing's directory and name, so the same texture used in two
// drawings normally gives two lines, while repeats within one drawing collapse in _AddListLine.
void addTextureLine(const std::string& attributes) {
  char texture[QM_ATTRIBUTE_SIZE], bump[QM_ATTRIBUTE_SIZE];
  const bool hasTexture = qmCAD_GetAtrib1V(attributes.c_str(), "txt=", texture) != 0;
  const bool hasBump = qmCAD_GetAtrib1V(attributes.c_str(), "bmp=", bump) != 0;
  if (!hasTexture && !hasBump) return;
  std::string text = shortened(listField(talvosys.drawingDir, sizeof talvosys.drawingDir)) + "/" +
                     shortened(listField(talvosys.drawingName, sizeof talvosys.drawingName)) + "\t";
  // The buffer is parsed only after a successful lookup, since it isn't initialised otherwise.
  if (hasTexture) {
    TextureDefinition t;
    parseTextureDefinition(texture, t);
    text += textureFields(t);
  }
  if (hasBump) {
    TextureDefinition t;
    parseTextureDefinition(bump, t);
    if (t.bitmap != 0)
      text += "Bump\t" + shortened(t.directory) + "/" + shortened(t.name) +
              _gtprintf("\t[Scale]:%g\t[Depth]:%g\t", t.values[0], t.values[3]);
  }
  _AddListLine(listFile, LIST_TEXTURES, text.c_str());
}

void elementNotice(const char* text) { qm_InfoWait(4, "", qm_LangTrans(text)); }

// Declared ahead because the walk is mutually recursive: walkDrawing calls visitElement, which
// walks the placed drawing through the callback it hands to visitElementDrawing.
void walkDrawing(Widget widget, short type, short erase, const char* path);

// The element entry n of the current drawing (element record and attribute
// text loaded).
void visitElement(Widget widget, short type, short erase, const char* path, long n) {
  const std::string attributes = entryAttributes();
  char folderValue[QM_ATTRIBUTE_SIZE], fileValue[QM_ATTRIBUTE_SIZE];
  // Both attributes are required. This text and the empty name below give the same line in the
  // list, so several defective elements at one nesting level appear once.
  if (qmCAD_GetAtrib1V(attributes.c_str(), "pfad=", folderValue) == 0 ||
      qmCAD_GetAtrib1V(attributes.c_str(), "file=", fileValue) == 0) {
    elementNotice("Undefinierter Elementname");
    _AddListLine(listFile, type, "Defektes Element, keine Angaben.");
    return;
  }
  const std::string folder = qm_field::trimmedBlanksAndTabs(folderValue);
  const std::string name = qm_field::trimmedBlanksAndTabs(fileValue);
  if (name.empty()) {
    elementNotice("Der Elementname ist leer.");
    _AddListLine(listFile, type, "Defektes Element, keine Angaben.");
    return;
  }
  const LocatedElement located = locateElementDrawing(folder, name, "holeliste");
  // A missing drawing matters to the element list alone; the layer and texture lists pass over it
  // silently. With erase set, the placing entry is also erased, and the line says so.
  if (!located.exists) {
    if (type != LIST_ELEMENTS) return;
    if (erase != 0) eraseindex(&n);
    // The leading asterisk and brackets set such a line apart from found elements, for example
    // "*[teile/rad] Nicht gefunden ".
    const std::string line = "*[" + folder + "/" + name + "] " +
                             qm_LangTrans(erase != 0 ? "Gelöscht" : "Nicht gefunden") + " ";
    _AddListLine(listFile, type, line.c_str());
    return;
  }
  // Written before the descent, so a parent stands above the elements it contains.
  if (type == LIST_ELEMENTS) _AddListLine(listFile, type, (folder + "/" + name).c_str());
  if (!located.found && !located.alreadyOpen) return;  // an older or incomplete drawing
  // A drawing that is already open would lead the walk back into itself without end. At nesting
  // level 8 the descent stops as well; both cases give the same notice, and the element's own line
  // has already been written.
  if (located.alreadyOpen || talvosys.nestingLevel >= kListNestingLimit) {
    const std::string indexPath = located.directory + "/" + located.name + ".iii";
    qm_InfoWait(4, "HoleListe",
                _gtprintf("%s, %ld, %s", qm_LangTrans("Rekursionsgrenze"),
                          static_cast<long>(kListNestingLimit), indexPath.c_str()));
    return;
  }
  visitElementDrawing(widget, located, static_cast<std::int32_t>(n), "holeliste",
                      [&] { walkDrawing(widget, type, erase, path); });
}

// The layer of record n read straight from the index file; false at the
// end of the readable records.
bool readRawRecord(long n, IndexRecord& record) {
  record_io::seek(talvosys.indexHandle, indexRecordPosition(n),
                  record_io::Stop{kListSource, "holeliste", 649});
  return record_io::read<kIndexRecordSize>(talvosys.indexHandle, record);
}

// The loop state is local and each pass loads its record anew, so a nested walk may overwrite
// shared records such as cadindex. What must hold again after a nested walk is
// talvosys.indexHandle, which has to denote this drawing.
void walkDrawing(Widget widget, short type, short erase, const char* path) {
  if (talvosys.indexHandle == nullptr) return;
  // The division drops an incomplete last record, and the maximum turns a file shorter than its
  // header into zero records. With a header of 100 and records of 50 bytes, a length of 275 would
  // give 3.
  const long count =
      std::max<long>(talvosys.indexLength - static_cast<long>(kIndexHeaderSize), 0) /
      static_cast<long>(kIndexRecordSize);
  for (long n = 1; n <= count; ++n) {
    // Layer lists read the raw record, which is enough for the layer name. The full index read
    // follows for placed elements alone, because readelement and the descent need it.
    if (type == LIST_LAYERS) {
      IndexRecord record{};
      // A failed raw read ends this drawing's walk, whereas a failed index read further down skips
      // just the one entry.
      if (!readRawRecord(n, record)) break;
      if (record.dataOffset > 0) _AddListLine(listFile, type, qmCAD_LayerName(record.layer));
      if (record.dataOffset <= 0 || record.geometryKind != GEOMETRY_ELEMENT) continue;
      long number = n;
      if (functionreadindex_short(&number) == 0) continue;
    } else {
      // A copy is passed by address so that the call can't disturb the loop counter.
      long number = n;
      if (functionreadindex_short(&number) == 0) continue;
      // cadindex holds entry n only after the successful read above, so this test must not move
      // before it.
      if (type == LIST_TEXTURES && cadindex.attributeOffset > 0 && carriesTextures(cadindex)) {
        readattribut();
        addTextureLine(entryAttributes());
      }
      if (cadindex.geometryKind != GEOMETRY_ELEMENT) continue;
    }
    if (readelement() == 0) continue;
    // Must precede visitElement, which takes the folder and file names from the loaded attribute
    // text.
    readattribut();
    visitElement(widget, type, erase, path, n);
  }
}

}  // namespace

// Layer names are trimmed and not indented, so a layer used at several levels appears once. Other
// lines get one tab per nesting level, and the tabs count in the comparison: "teile/rad" at levels
// 1 and 2 gives two lines.
void _AddListLine(std::FILE* file, short type, const char* text) {
  if (file == nullptr) return;
  std::string line = type == LIST_LAYERS ? qm_field::trimmedBlanks(text)
                                         : std::string(static_cast<std::size_t>(
                                                           std::max<std::int16_t>(talvosys.nestingLevel, 0)),
                                                       '\t') + text;
  // The set is compared before the newline is added and keeps the bare lines.
  if (!listedLines.insert(line).second) return;
  line += '\n';
  // Positions at the end of the file, as fseek does with SEEK_END, so the line is appended.
  if (vdisk_fseek(file, 0, 2) != 0) return;
  vdisk_fwrite(line.data(), static_cast<long>(line.size()), 1, file);
}

// A call at nesting level 0 owns the list: it creates the file, writes the first lines and closes
// it. A call at a deeper level just adds to the list already open. Returns 0 for an unknown type
// or when the file can't be opened, else 1.
int holeliste(Widget widget, short type, short erase, const char* path) {
  if (type < LIST_LAYERS || type > LIST_ELEMENTS) return 0;
  const bool top = talvosys.nestingLevel == 0;
  const WaitingCursorScope waiting(widget, top);
  if (top) {
    // Removes an earlier list at this path, so that its lines can't remain in the new one.
    std::remove(path);
    // The constant is a lower bound as well as a default: a setting of 0 or 1024 gives 4096, while
    // 65536 is kept.
    listFile = openbinary(path, std::max<std::int32_t>(talvosys.VirtuellerSpeicher_Klein, kListPageLength));
    listedLines.clear();
    if (listFile == nullptr) {
      qm_Error(QM_ERR_OPEN, path, kListSource, "holeliste", 621);
      return 0;
    }
    qm_Info(0, "", qm_LangTrans(kListKinds[type].progress));
    // Header and own name go through the same routine as the entries, so they also take part in
    // the duplicate check.
    _AddListLine(listFile, type, kListKinds[type].header);
    const std::string own = listField(talvosys.drawingDir, sizeof talvosys.drawingDir) + "/" +
                            listField(talvosys.drawingName, sizeof talvosys.drawingName);
    _AddListLine(listFile, type, own.c_str());
  }
  walkDrawing(widget, type, erase, path);
  qm_Info(0, "", "");
  if (top) {
    vdisk_fclose(listFile);
    // Reset after closing, because _AddListLine ignores a null file but would write to a closed
    // one.
    listFile = nullptr;
    listedLines.clear();
  }
  return 1;
}
