// The DXF section handlers outside the entities: the HEADER, CLASSES and
// OBJECTS sections are skipped cleanly; the TABLES section creates layers and
// line types and keeps text and dimension dxfStyles; the BLOCKS section
// registers every block definition with the place where its entities begin.
#include "dxf_import.h"

#include "drawing_management.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_messages.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_translate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>
#include <new>
#include <vector>

// The handlers turn the reader's current group, held in dxfpara, into entries for layers, line
// types, styles and blocks. Each reads one item up to the group that starts the next and steps
// back, so the caller's next read finds that group. Layers and line types are gathered in one
// shared entry each and then copied into the program's tables; styles stay in two lists until they
// are reset; blocks go into the array `block`. The TABLE item must come first in its table,
// because the name it leaves in dxfCurrentTable routes the line type items. A true result lets
// reading go on, even after a dropped item.
DxfLayerEntry dxfLayerEntry{};
DxfLineTypeEntry dxfLineTypeEntry{};
// Index of the last line type in xltype. __doltype raises it before it fills the entry, so the
// first one added lands at kDxfFirstLineType + 1.
std::int16_t modul_MaxLType = kDxfFirstLineType;
// Count of registered blocks and also the index of the next free slot; it stops at kDxfMaxBlocks.
long modul_maxblock = 0;
// Null means that block headers are read past and nothing is registered. Otherwise it needs
// kDxfMaxBlocks + 1 slots, since a header beyond the limit is still read into the slot after the
// last registered one.
DxfBlockEntry* block = nullptr;

namespace {

// Header variables skipped without a report.
constexpr const char* kDxfKnownHeaderNames[] = {
    "$LUPREC", "$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX", "$ACADMAINTVER",
    "$SAVEIMAGES", "$DWGCODEPAGE", "$INSBASE", "$ORTHOMODE", "$REGENMODE", "$FILLMODE",
    "$QTEXTMODE", "$MIRRTEXT", "$DRAGMODE", "$LTSCALE", "$OSMODE", "$ATTMODE",
    "$TEXTSIZE", "$TRACEWID", "$TEXTSTYLE", "$CLAYER", "$CELTYPE", "$CECOLOR",
    "$CELTSCALE", "$DELOBJ", "$DISPSILH", "$DIMSCALE", "$DIMASZ", "$DIMEXO",
    "$DIMDLI", "$DIMRND", "$DIMDLE", "$DIMEXE", "$DIMTP", "$DIMTM",
    "$DIMTXT", "$DIMCEN", "$DIMTSZ", "$DIMTOL", "$DIMLIM", "$DIMTIH",
    "$DIMTOH", "$DIMSE1", "$DIMSE2", "$DIMTAD", "$DIMZIN", "$DIMBLK",
    "$DIMASO", "$DIMSHO", "$DIMPOST", "$DIMAPOST", "$DIMALT", "$DIMALTD",
    "$DIMALTF", "$DIMLFAC", "$DIMTOFL", "$DIMTVP", "$DIMTIX", "$DIMSOXD",
    "$DIMSAH", "$DIMBLK1", "$DIMBLK2", "$DIMSTYLE", "$DIMCLRD", "$DIMCLRE",
    "$DIMCLRT", "$DIMTFAC", "$DIMGAP", "$DIMJUST", "$DIMSD1", "$DIMSD2",
    "$DIMTOLJ", "$DIMTZIN", "$DIMALTZ", "$DIMALTTZ", "$DIMFIT", "$DIMUPT",
    "$DIMUNIT", "$DIMDEC", "$DIMTDEC", "$DIMALTU", "$DIMALTTD", "$DIMTXSTY",
    "$DIMAUNIT", "$SKETCHINC", "$FILLETRAD", "$AUNITS", "$AUPREC", "$MENU",
    "$ELEVATION", "$PELEVATION", "$THICKNESS", "$LIMCHECK", "$BLIPMODE", "$CHAMFERA",
    "$CHAMFERB", "$CHAMFERC", "$CHAMFERD", "$SKPOLY", "$TDCREATE", "$TDUPDATE",
    "$TDINDWG", "$TDUSRTIMER", "$USRTIMER", "$ANGBASE", "$ANGDIR", "$PDMODE",
    "$PDSIZE", "$PLINEWID", "$COORDS", "$SPLFRAME", "$SPLINETYPE", "$SPLINESEGS",
    "$ATTDIA", "$ATTREQ", "$HANDLING", "$HANDSEED", "$SURFTAB1", "$SURFTAB2",
    "$SURFTYPE", "$SURFU", "$SURFV", "$UCSNAME", "$UCSORG", "$UCSXDIR",
    "$UCSYDIR", "$PUCSNAME", "$PUCSORG", "$PUCSXDIR", "$PUCSYDIR", "$USERI1",
    "$USERI2", "$USERI3", "$USERI4", "$USERI5", "$USERR1", "$USERR2",
    "$USERR3", "$USERR4", "$USERR5", "$WORLDVIEW", "$SHADEDGE", "$SHADEDIF",
    "$TILEMODE", "$MAXACTVP", "$PINSBASE", "$PLIMCHECK", "$PEXTMIN", "$PEXTMAX",
    "$PLIMMIN", "$PLIMMAX", "$UNITMODE", "$VISRETAIN", "$PLINEGEN", "$PSLTSCALE",
    "$TREEDEPTH", "$PICKSTYLE", "$CMLSTYLE", "$CMLJUST", "$CMLSCALE", "$PROXYGRAPHICS",
    "$AXISMODE", "$AXISUNIT", "$VIEWCTR", "$VIEWSIZE", "$GRIDMODE", "$GRIDUNIT",
    "$DIMADEC", "$DIMALTRND", "$DIMAZIN", "$DIMDSEP", "$DIMATFIT", "$DIMFRAC",
    "$DIMLDRBLK", "$DIMLUNIT", "$DIMLWD", "$DIMLWE", "$DIMTMOVE", "$TDUCREATE",
    "$TDUUPDATE", "$UCSBASE", "$UCSORTHOREF", "$UCSORTHOVIEW", "$UCSORGTOP", "$UCSORGBOTTOM",
    "$UCSORGLEFT", "$UCSORGRIGHT", "$UCSORGFRONT", "$UCSORGBACK", "$PUCSBASE", "$PUCSORTHOREF",
    "$PUCSORTHOVIEW", "$PUCSORGTOP", "$PUCSORGBOTTOM", "$PUCSORGLEFT", "$PUCSORGRIGHT", "$PUCSORGFRONT",
    "$PUCSORGBACK", "$CELWEIGHT", "$ENDCAPS", "$JOINSTYLE", "$LWDISPLAY", "$INSUNITS",
    "$HYPERLINKBASE", "$STYLESHEET", "$XEDIT", "$CEPSNTYPE", "$PSTYLEMODE", "$FINGERPRINTGUID",
    "$VERSIONGUID", "$EXTNAMES", "$PSVPSCALE", "$OLESTARTUP",
    nullptr};
// 214 names plus the closing nullptr. The list is passed on without a length, so the terminator
// must stay last, and adding a name means raising the number here.
static_assert(std::size(kDxfKnownHeaderNames) == 214 + 1);

constexpr const char* kDxfKnownClasses[] = {"CLASS", nullptr};
constexpr const char* kDxfKnownObjects[] = {
    "WIPEOUTVARIABLES", "ACDBDICTIONARYWDFLT", "ACDBPLACEHOLDER", "XRECORD", "MLINESTYLE",
    "DICTIONARY",       "LAYOUT",              "GROUP",           "IDBUFFER", "DICTIONARYVAR",
    nullptr};
constexpr const char* kDxfKnownTables[] = {"VPORT", "VIEW", "UCS", "APPID", "BLOCK_RECORD", nullptr};
constexpr const char* kDxfKnownBlockItems[] = {
    "BLOCK_RECORD", "DIMENSION", "ARC",   "CIRCLE",   "ELLIPSE", "SEQEND",     "ATTRIB",
    "TEXT",         "MTEXT",     "INSERT", "VERTEX",  "ATTDEF",  "HATCH",      "POLYLINE",
    "3DFACE",       "SOLID",     "LINE",  "LWPOLYLINE", "LTYPE", "LAYER",      "TABLE",
    "ENDTAB",       "POINT",     nullptr};

constexpr char kDxfTooManyBlocks[] = "Es können nicht mehr als %ld Blöcke gelesen werden.";
constexpr char kDxfStyleNoMemory[] = "Kein Speicher für den DXF-Stil.";
// Tied to the masks: mask32 has one bit for each step and the 16-step masks take every second one,
// so the shifts in fillDxfLineType hold for 32 only.
constexpr int kDxfPatternSteps = 32;
constexpr int kDxfLineTypeWidth = 10;

char dxfCurrentTable[128] = "";

// Entries are held by pointer so that what getStyle and getDimStyle hand out stays valid while the
// list grows; only a reset ends it.
std::vector<std::unique_ptr<DxfStyleEntry>> dxfStyles;
std::vector<std::unique_ptr<DxfDimStyleEntry>> dxfDimStyles;

// The size is deduced from the array itself, so it can't disagree with the field, and passing a
// plain pointer doesn't compile.
template <std::size_t N>
void copyDxfText(char (&field)[N], const char* text) {
  qm_field::copyTerminated(field, N, qm_field::orEmpty(text));
}

// Reads the groups of one item up to the group 0 (or, with `orNine`, 9)
// that follows it, handing each to `take`, and steps back before that
// group. False when the file ended inside the item.
template <typename Take>
bool readDxfItem(Widget widget, bool orNine, Take take) {
  while (qmDXF_readGroup(widget)) {
    if (dxfpara.code == 0 || (orNine && dxfpara.code == 9)) {
      // Without the step back the start of the next item would be swallowed here. Code 9 counts as
      // a start only with `orNine`, since it opens a header variable; otherwise it goes to `take`
      // like the rest.
      qmDXF_posFileBeforeReadGroup();
      return true;
    }
    take(dxfpara.code);
  }
  // The groups read so far have already reached `take`. Callers that store an item do so only on
  // true, which keeps a half-read one out of the tables.
  return false;
}

bool skipDxfItem(Widget widget) {
  return readDxfItem(widget, true, [](int) {});
}

void takeLayerGroup(int code) {
  DxfLayerEntry& e = dxfLayerEntry;
  switch (code) {
    case 2:
      copyDxfText(e.name, dxfpara.text);
      // The name serves as description until a group 3 after it brings a real one.
      copyDxfText(e.description, dxfpara.text);
      break;
    case 3: copyDxfText(e.description, dxfpara.text); break;
    case 6: copyDxfText(e.lineType, dxfpara.text); break;
    // A DXF layer that is switched off has its colour negated; -7 is kept as 7.
    case 62: e.color = static_cast<std::int16_t>(std::abs(dxfpara.integer)); break;
    case 70: copyDxfText(e.flags, _gtprintf("%d", dxfpara.integer)); break;
    default: break;
  }
}

void takeLineTypeGroup(int code) {
  DxfLineTypeEntry& e = dxfLineTypeEntry;
  switch (code) {
    case 2: copyDxfText(e.name, qm_TrimUcase(dxfpara.text)); break;
    case 3: copyDxfText(e.description, qm_TrimUcase(dxfpara.text)); break;
    case 40: e.patternLength = static_cast<float>(dxfpara.real); break;
    case 49:
      // Elements beyond the entry's room are dropped.
      if (e.read < kDxfMaxDashes) e.dashes[e.read++] = static_cast<float>(dxfpara.real);
      break;
    // Kept apart from the count of elements read, as the two can differ; buildDxfPattern goes by
    // the smaller.
    case 73: e.declared = dxfpara.integer; break;
    default: break;
  }
}

// The 32-step pattern of the entry (stopped at its 32nd character).
void buildDxfPattern(const DxfLineTypeEntry& e, char (&pattern)[kDxfPatternSteps + 1]) {
  std::fill(std::begin(pattern), std::end(pattern), ' ');
  pattern[kDxfPatternSteps] = '\0';
  // A negative declared count becomes 0, which leads to the solid line below.
  const int n = std::max(0, std::min<int>(e.declared, e.read));
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += std::fabs(e.dashes[i]);
  // No elements, or dots alone, give no length to scale by, and the division below would fail;
  // such a type becomes a solid line, as does one with an infinite or NaN length.
  if (n == 0 || sum == 0 || !std::isfinite(sum)) {
    std::fill(pattern, pattern + kDxfPatternSteps, '*');
    return;
  }
  const double scale = kDxfPatternSteps / sum;
  // Whole steps of a length: a length that is a whole number of steps but
  // for the rounding of its printed and stored value (1.0 of 1.6 is 20 of
  // 32, not 19.9999997) counts them all, so that a pattern written at a
  // step's resolution, as the export writes it, comes back unchanged.
  const auto steps = [&](double length) { return static_cast<long>(length * scale + 1e-3); };
  long k = 0;
  for (int i = 0; i < n && k < kDxfPatternSteps; ++i) {
    const double d = e.dashes[i];
    if (d > 0) {
      const long m = steps(d);
      for (long j = 0; j < m && k < kDxfPatternSteps; ++j) pattern[k++] = '*';
    } else if (d == 0) {
      pattern[k++] = '*';
    } else {
      // The blanks are already there, so a gap only moves k. This may carry k past 32, which is
      // why each write is preceded by a test of k.
      k += steps(-d);
    }
  }
}

void fillDxfLineType(LineType& type, const DxfLineTypeEntry& e) {
  copyDxfText(type.name, e.name);
  copyDxfText(type.displayName, e.description);
  char pattern[kDxfPatternSteps + 1];
  buildDxfPattern(e, pattern);
  copyDxfText(type.pattern32, pattern);
  copyDxfText(type.pattern16, _gtprintf("%.16s", pattern));
  std::uint32_t mask32 = 0;
  // The leftmost character is the highest bit: stars at 0 to 20 and at 26 give 0xFFFFF820.
  for (int i = 0; i < kDxfPatternSteps; ++i)
    if (pattern[i] != ' ') mask32 |= 1u << (31 - i);
  // The 16 steps sample the odd characters; a pattern of single dots,
  // which lie on even ones, samples those instead, so that it draws dots
  // and not nothing.
  std::uint32_t high = 0, low = 0;
  for (const int first : {1, 0}) {
    // The two 16-step masks mirror each other, step 0 being bit 15 of one and bit 0 of the other.
    // Stars at 0 to 20 give 0xFFC0 and 0x03FF.
    for (int j = 0; j < 16; ++j) {
      if (pattern[2 * j + first] == ' ') continue;
      high |= 1u << (15 - j);
      low |= 1u << j;
    }
    if (high != 0) break;
  }
  type.mask32 = static_cast<std::int32_t>(mask32);
  type.mask16High = static_cast<std::int32_t>(high);
  type.mask16Low = static_cast<std::int32_t>(low);
  type.width = kDxfLineTypeWidth;
}

// Prints the finished table entry as well, so it must run after fillDxfLineType.
void traceDxfLineType(int index, const DxfLineTypeEntry& e) {
  if (cadm.debug == 0) return;
  std::printf("LType(%d) = %d  Pattern_Length = %.4f Name = %s\n", index, e.declared,
              e.patternLength, e.name);
  for (int i = 0; i < e.read; ++i) std::printf("\tpart%d\t(%f)\n", i, e.dashes[i]);
  // mask32 is signed; going through 32 unsigned bits first keeps a set top bit from being extended
  // into a 64-bit long.
  std::printf("Result%d = [%s] = %lX\n", index, xltype[index].pattern32,
              static_cast<unsigned long>(static_cast<std::uint32_t>(xltype[index].mask32)));
}

// True on every path: a failed allocation, a file that ends early or a full list costs this entry,
// not the import.
template <typename Entry, typename Take>
bool readDxfListEntry(Widget widget, std::vector<std::unique_ptr<Entry>>& list, Take take) {
  std::unique_ptr<Entry> entry(new (std::nothrow) Entry{});
  if (entry == nullptr) {
    qm_Error(4, qm_LangTrans(kDxfStyleNoMemory), __FILE__, __func__, __LINE__);
    // The item's groups must still be consumed, or the caller would meet them in place of the next
    // item.
    skipDxfItem(widget);
    return true;
  }
  if (!readDxfItem(widget, false, [&](int code) { take(*entry, code); })) return true;
  // Beyond kDxfMaxStyles the entry is read and silently dropped. Duplicate names are kept; the
  // lookups return the first.
  if (list.size() < kDxfMaxStyles) list.push_back(std::move(entry));
  return true;
}

void takeStyleGroup(DxfStyleEntry& e, int code) {
  switch (code) {
    case 2: copyDxfText(e.name, dxfpara.text); break;
    case 3: copyDxfText(e.font, dxfpara.text); break;
    case 4: copyDxfText(e.bigFont, dxfpara.text); break;
    case 40: e.height = static_cast<float>(dxfpara.real); break;
    case 41: e.widthFactor = static_cast<float>(dxfpara.real); break;
    case 42: e.lastHeight = static_cast<float>(dxfpara.real); break;
    // The fraction of the angle is cut off: 12.7 becomes 12.
    case 50: e.oblique = static_cast<std::int32_t>(dxfpara.real); break;
    case 70: e.flags = dxfpara.integer; break;
    case 71: e.generationFlags = dxfpara.integer; break;
    default: break;
  }
}

// Each run of codes fills an array indexed by the code less the run's first: 141 goes to
// real140[1]. Code 2 thus lands in text[0], the name getDimStyle searches by. Widening a range
// needs a larger array in the entry.
void takeDimStyleGroup(DxfDimStyleEntry& e, int code) {
  const auto real = static_cast<float>(dxfpara.real);
  if (code == 100) copyDxfText(e.subclass, dxfpara.text);
  else if (code >= 2 && code <= 7) copyDxfText(e.text[code - 2], dxfpara.text);
  else if (code >= 40 && code <= 48) e.real40[code - 40] = real;
  else if (code >= 140 && code <= 148) e.real140[code - 140] = real;
  else if (code >= 70 && code <= 79) e.int70[code - 70] = dxfpara.integer;
  else if (code >= 170 && code <= 179) e.int170[code - 170] = static_cast<std::int32_t>(dxfpara.real);
  else if (code >= 270 && code <= 288) e.int270[code - 270] = static_cast<std::int32_t>(dxfpara.real);
  else if (code >= 340 && code <= 344) e.real340[code - 340] = static_cast<float>(std::atof(dxfpara.text));
  else if (code == 371 || code == 372) e.int371[code - 371] = dxfpara.integer;
}

void takeBlockGroup(DxfBlockEntry& e, int code) {
  switch (code) {
    case 1: copyDxfText(e.text1, dxfpara.text); break;
    // Both codes write the same field, so whichever comes last in the file gives the name.
    case 2:
    case 3: copyDxfText(e.name, dxfpara.text); break;
    case 4: copyDxfText(e.description, dxfpara.text); break;
    case 5: copyDxfText(e.handle, dxfpara.text); break;
    case 8: e.layer = static_cast<std::uint8_t>(qmDXF_LayerOfName(dxfpara.text)); break;
    // The reader delivers the whole point with code 10, so y and z have no cases of their own.
    case 10:
      e.base[0] = dxfpara.x;
      e.base[1] = dxfpara.y;
      e.base[2] = dxfpara.z;
      qmDXF_AdjustUnits(e.base[0], e.base[1], e.base[2]);
      break;
    case 70: e.flags = dxfpara.integer; break;
    default: break;
  }
}

bool readDxfBlockHeader(Widget widget) {
  if (block == nullptr) return skipDxfItem(widget), true;
  // With the table full this is the spare slot, overwritten by each further header and never
  // counted.
  DxfBlockEntry& entry = block[std::min<long>(modul_maxblock, kDxfMaxBlocks)];
  // Groups are optional, so values left by an earlier header in this slot must not show through.
  entry = DxfBlockEntry{};
  if (!readDxfItem(widget, true, [&](int code) { takeBlockGroup(entry, code); })) return true;
  // Must follow readDxfItem: only after its step back does the reader stand before the group 0
  // that opens the block's first entity.
  entry.position = static_cast<std::int32_t>(qmDXF_ReaderPosition());
  if (modul_maxblock < kDxfMaxBlocks) {
    ++modul_maxblock;
  } else {
    qm_InfoWait(4, "", _gtprintf(qm_LangTrans(kDxfTooManyBlocks), static_cast<long>(kDxfMaxBlocks)));
  }
  return true;
}

}  // namespace

bool _doHeader(Widget widget, const char* word) {
  const bool version = std::strcmp(word, "$ACADVER") == 0;
  const bool codePage = std::strcmp(word, "$DWGCODEPAGE") == 0;
  if (version || codePage) {
    // The two variables carry their value under different codes, 1 for the version and 3 for the
    // code page.
    readDxfItem(widget, true, [&](int code) {
      if (version && code == 1) qmDXF_DeclareVersion(dxfpara.text);
      if (codePage && code == 3) qmDXF_DeclareCodePage(dxfpara.text);
    });
    return true;
  }
  // Neither name is in kDxfKnownHeaderNames, so they are passed over here before the lookup.
  if (std::strcmp(word, "$MEASUREMENT") == 0 || std::strcmp(word, "$LUNITS") == 0) {
    skipDxfItem(widget);
    return true;
  }
  qmDXF_isNotResolved(widget, "_doHeader", word, kDxfKnownHeaderNames);
  return true;
}

bool _doClass(Widget widget, const char* word) {
  qmDXF_isNotResolved(widget, "_doClass", word, kDxfKnownClasses);
  return true;
}

bool _doObjects(Widget widget, const char* word) {
  qmDXF_isNotResolved(widget, "_doObjects", word, kDxfKnownObjects);
  return true;
}

bool _doTables(Widget widget, const char* word) {
  if (std::strcmp(word, "TABLE") == 0) {
    readDxfItem(widget, false, [](int code) {
      if (code == 2) copyDxfText(dxfCurrentTable, qm_TrimUcase(dxfpara.text));
    });
    return true;
  }
  if (std::strcmp(word, "LAYER") == 0) return __dolayer(widget, word);
  if (std::strcmp(dxfCurrentTable, "LTYPE") == 0) return __doltype(widget, word);
  if (std::strcmp(word, "DIMSTYLE") == 0) return __dodimstyle(widget, word);
  if (std::strcmp(word, "STYLE") == 0) return __dostyle(widget, word);
  if (std::strcmp(word, "ENDTAB") == 0) {
    dxfCurrentTable[0] = '\0';
    return true;
  }
  // The only false this function returns.
  if (std::strcmp(word, "EOF") == 0) return false;
  qmDXF_isNotResolved(widget, "_doTables", word, kDxfKnownTables);
  return true;
}

bool __dolayer(Widget widget, const char*) {
  if (!readDxfItem(widget, false, takeLayerGroup)) return true;
  const DxfLayerEntry& e = dxfLayerEntry;
  // A layer that already exists keeps its own settings; the file's values for it are ignored.
  if (qmCAD_LayerExistname(e.name) != 0) return true;
  const std::int16_t n = qmCAD_LayerNextFree();
  // No free layer is left: this one is dropped and the import goes on.
  if (n < 1) return true;
  qmCAD_LayerSetName(n, e.name);
  qmDXF_ForgetLayerNames();
  qmCAD_LayerSetZusatzname(n, e.description);
  qmCAD_LayerSetStiftdicke(n, e.color);
  // The name is resolved to a number at once, so a line type added later doesn't change this
  // layer.
  qmCAD_LayerSetLinetype(n, qmDXF_GetLTypeNumber(e.lineType));
  return true;
}

bool __doltype(Widget widget, const char*) {
  DxfLineTypeEntry& e = dxfLineTypeEntry;
  // Elements are appended at e.read in the shared entry; without the reset they would follow those
  // of the previous line type.
  e.read = 0;
  e.declared = 0;
  if (!readDxfItem(widget, false, takeLineTypeGroup)) return true;
  // Tested only after the item has been read, so that the reader stands at the next item even when
  // there is no table to fill.
  if (xltype == nullptr) return true;
  // BYBLOCK and BYLAYER, which many writers list, are no line types: an
  // entity naming them takes its block's or layer's.
  if (strcasecmp(e.name, "BYBLOCK") == 0 || strcasecmp(e.name, "BYLAYER") == 0) return true;
  // A name the table has, built in or read before, in whatever case: that
  // entry stands, so that a file (the program's own export above all)
  // brings no twin of it and its own line types keep low numbers.
  if (qmDXF_FindLineType(e.name, 0) >= 0) return true;
  // upper[1] is the last usable index, tested before the increment: with 10, an entry is still
  // added at 9 and none at 10.
  if (modul_MaxLType >= xltype_ad.upper[1]) return true;
  ++modul_MaxLType;
  fillDxfLineType(xltype[modul_MaxLType], e);
  traceDxfLineType(modul_MaxLType, e);
  return true;
}

bool __dostyle(Widget widget, const char*) {
  return readDxfListEntry(widget, dxfStyles, takeStyleGroup);
}

bool __dodimstyle(Widget widget, const char*) {
  return readDxfListEntry(widget, dxfDimStyles, takeDimStyleGroup);
}

// Frees the entries, so pointers obtained from getStyle must not be used afterwards.
void ResetStyleCount() { dxfStyles.clear(); }
void ResetDimStyleCount() { dxfDimStyles.clear(); }
int qmDXF_StyleCount() { return static_cast<int>(dxfStyles.size()); }
int qmDXF_DimStyleCount() { return static_cast<int>(dxfDimStyles.size()); }

// Compares exactly, case included; null when no style has the name.
const DxfStyleEntry* getStyle(const char* name) {
  for (const auto& s : dxfStyles)
    if (std::strcmp(s->name, name) == 0) return s.get();
  return nullptr;
}

const DxfDimStyleEntry* getDimStyle(const char* name) {
  for (const auto& s : dxfDimStyles)
    if (std::strcmp(s->text[0], name) == 0) return s.get();
  return nullptr;
}

bool _doBlocks(Widget widget, const char* word) {
  // Reads the header alone. The block's entities then arrive here as words of their own and go to
  // the lookup below; the position stored with the block leads back to them.
  if (std::strcmp(word, "BLOCK") == 0) return readDxfBlockHeader(widget);
  if (std::strcmp(word, "ENDBLK") == 0) return true;
  qmDXF_isNotResolved(widget, "_doBlocks", word, kDxfKnownBlockItems);
  return true;
}
