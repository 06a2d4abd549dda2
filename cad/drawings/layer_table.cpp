// The layer table of the running program: the accessors every layer dialog
// and command goes through, the layer defaults file "layer.ini" and the
// layer blocks of a drawing's settings file. The table's allocation and the
// byte image of one layer record are layer_records.cpp's.
#include "drawing_management.h"

#include "qm_dim.h"
#include "qm_error.h"
#include "qm_files.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "record_io.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

// Zero-filled as a block, whatever initialisers the members may carry.
static_assert(std::is_trivially_copyable_v<LayerRecord>);

namespace {

constexpr char kLayerSource[] = "tlv4layer";
// Written by functionsavelayerini_short and compared for an exact match by currentLayerIni.
// Changing it makes the "layer.ini" files written before count as outdated, and loading one then
// falls back to the built-in layers.
constexpr char kLayerIniVersion[] = "0.84/R01";
constexpr int kLastLayer = 255;

// Index range handed to the qm_dim check. It covers a single dimension starting at 0, so the layer
// number is the index into layertable without any offset.
const ArrayDescriptor layerTableBounds = {1, sizeof(LayerRecord*), {0, 0}, {0, kLayerSlots - 1},
                                          "layertable"};

// Returns a reference into the shared table, so a caller that writes through it changes the layer
// for the whole program. The range check has to come before the table is indexed. The null check
// is an assert and disappears in builds with NDEBUG, so the records must have been allocated
// before the first call.
LayerRecord& layerAt(std::int16_t n, const char* function) {
  qm_dim_detail::check(&layerTableBounds, function, 1, n);
  LayerRecord* layer = layertable[n];
  assert(layer != nullptr && "mallocLayerStruct runs at start-up");
  return *layer;
}

struct BuiltInLayer {
  int number;
  const char* name;
};
// The number is the index into layertable, so gaps such as 6 to 9 are intended and the rows may
// stand in any order. The array size must match the rows: a larger one would add zero-filled rows
// with number 0 and a null name. The names are the keys for qm_LangTrans and are translated only
// when they are applied.
constexpr std::array<BuiltInLayer, 38> kBuiltInLayers = {{
    {1, "Neutral1"}, {2, "Neutral2"}, {3, "Neutral3"}, {4, "Neutral4"}, {5, "Neutral5"},
    {10, "KG Mauerwerk"}, {11, "KG Bemaßung"}, {12, "KG Möblierung"}, {13, "KG Fundamente"},
    {14, "KG Decke"},
    {20, "EG Mauerwerk"}, {21, "EG Bemaßung"}, {22, "EG Möblierung"}, {23, "EG Decke"},
    {30, "1.OG Mauerwerk"}, {31, "1.OG Bemaßung"}, {32, "1.OG Möblierung"}, {33, "1.OG Decke"},
    {40, "2.OG Mauerwerk"}, {41, "2.OG Bemaßung"}, {42, "2.OG Möblierung"}, {43, "2.OG Decke"},
    {50, "3.OG Mauerwerk"}, {51, "3.OG Bemaßung"}, {52, "3.OG Möblierung"}, {53, "3.OG Decke"},
    {70, "DG Mauerwerk"}, {71, "DG Bemaßung"}, {72, "DG Möblierung"},
    {73, "DG Decke/Balkenlage"},
    {80, "Dachfläche, Dachgaupen"}, {81, "Sparren"}, {82, "Zimmererarbeiten, Ausbau"},
    {83, "Heizung"}, {84, "Sanitär"}, {85, "Garage"}, {86, "Verblender"},
    {100, "Flächenberechnungs-Flächen"},
}};

// A name may fill its field to the last byte without a terminator, so the length is bounded by the
// field size.
std::string nameOf(const LayerRecord& layer) {
  return std::string(layer.name, strnlen(layer.name, kLayerNameSize));
}

// Loading and saving both resolve their path here, so a null or empty path means the same shared
// file for both.
std::string layerIniPath(const char* path) {
  if (path != nullptr && path[0] != '\0') return path;
  return std::string(talvosys.directory[SYSDIR_SHARE]) + "/lay/layer.ini";
}

// Touches just the layers in the list; the others keep what they held, since there is no
// resetLTool before it. It indexes the table directly, which relies on the list's numbers staying
// within 0..255.
void applyBuiltInLayers() {
  for (const BuiltInLayer& row : kBuiltInLayers) {
    LayerRecord& layer = *layertable[row.number];
    layer.active = 1;
    b_2fstrcpy(layer.name, qm_LangTrans(row.name), kLayerNameSize);
    layer.used = 1;
  }
}

// One "Layer=" value: number, active value and name behind the second
// comma. Lines without both commas or with a number outside 0..255 are
// skipped.
void takeLayerLine(const std::string& value) {
  const std::size_t first = value.find(',');
  if (first == std::string::npos) return;
  // Only the first two commas separate fields, so a name may contain commas itself:
  // "80,-1,Dachfläche, Dachgaupen" gives number 80, active value -1 and the name "Dachfläche,
  // Dachgaupen".
  const std::size_t second = value.find(',', first + 1);
  if (second == std::string::npos) return;
  char* end = nullptr;
  const std::string numberText = value.substr(0, first);
  const long number = std::strtol(numberText.c_str(), &end, 10);
  // An unmoved end pointer means that no digits were found. A number too large for long is clamped
  // by strtol and so fails the range test as well. This test guards the unchecked table access
  // below.
  if (end == numberText.c_str() || number < 0 || number > kLastLayer) return;
  const long active = std::strtol(value.substr(first + 1, second - first - 1).c_str(), nullptr, 10);
  LayerRecord& layer = *layertable[number];
  // The file's -1 becomes 1 in memory. A field without digits parses as 0 and leaves the layer
  // inactive.
  layer.active = active != 0 ? 1 : 0;
  b_2fstrcpy(layer.name, value.substr(second + 1).c_str(), kLayerNameSize);
  layer.used = 1;
}

// Reads up to the "\START" line and the version; true for a current file.
// An empty file or one without "\START" counts as outdated.
bool currentLayerIni(std::FILE* stream) {
  char line[255];
  bool started = false;
  while (vdisk_fgets(line, sizeof line, stream) != nullptr) {
    // Compares six characters only, because the line read still carries its line end.
    if (std::strncmp(line, "\\START", 6) == 0) {
      started = true;
      break;
    }
  }
  if (!started) {
    // The loop also ends on a read error, and only that is reported here; a file merely lacking
    // the marker returns false quietly.
    if (std::ferror(stream))
      servus_err(QM_ERR_READ, "layer.ini", kLayerSource, "functionloadlayerini_short", __LINE__);
    return false;
  }
  return std::strcmp(readline(stream), kLayerIniVersion) == 0;
}

void readLayerLines(std::FILE* stream) {
  // Clears the table first, so layers that the file does not list end up nameless and unused. It
  // runs only once the version has matched, so an outdated file leaves the table as it was.
  resetLTool();
  for (;;) {
    const std::string value = readline(stream);
    if (value.empty()) {
      // An empty value can be a blank line as well as the end, so only end of file or a read error
      // stops the loop. After an error the layers taken so far stay in place.
      if (vdisk_feof(stream) || std::ferror(stream)) return;
      continue;
    }
    takeLayerLine(value);
  }
}

}  // namespace

// --- Accessors ----------------------------------------------------------------

char* qmCAD_LayerName(short n) {
  qm_dim_detail::check(&layerTableBounds, "qmCAD_LayerName", 1, n);
  // Unlike layerAt, this accepts a slot without a record and answers null, so callers have to be
  // ready for that.
  if (layertable[n] == nullptr) return nullptr;
  return b_fstr0(layertable[n]->name, kLayerNameSize);
}

std::uint8_t qmCAD_LayerStift(std::int16_t n) {
  return layerAt(n, "qmCAD_LayerStift").parameters.Line_Pen;
}

std::uint8_t qmCAD_LayerLinetype(std::int16_t n) {
  return layerAt(n, "qmCAD_LayerLinetype").parameters.LineType;
}

std::uint8_t qmCAD_LayerIsused(std::int16_t n) { return layerAt(n, "qmCAD_LayerIsused").used; }

// Does not mark the layer as used, unlike the setters for pen, width, line type and name. The flag
// is cut to one byte, so -1 is stored as 255; test it against 0, not against 1.
void qmCAD_LayerSetActive(std::int16_t n, int flag) {
  layerAt(n, "qmCAD_LayerSetActive").active = static_cast<std::uint8_t>(flag);
}

void qmCAD_LayerSetUsed(std::int16_t n, int flag) {
  layerAt(n, "qmCAD_LayerSetUsed").used = static_cast<std::uint8_t>(flag);
}

void qmCAD_LayerSetStiftdicke(std::int16_t n, int pen) {
  LayerRecord& layer = layerAt(n, "qmCAD_LayerSetStiftdicke");
  layer.parameters.Line_Pen = static_cast<std::uint8_t>(pen);
  // Marking the layer as used keeps qmCAD_LayerNextFree from handing out a layer that has been
  // given properties.
  layer.used = 1;
}

void qmCAD_LayerSetLineWidth(std::int16_t n, int width) {
  LayerRecord& layer = layerAt(n, "qmCAD_LayerSetLineWidth");
  layer.parameters.Line_Width = static_cast<std::uint8_t>(width);
  layer.used = 1;
}

void qmCAD_LayerSetLinetype(std::int16_t n, int lineType) {
  LayerRecord& layer = layerAt(n, "qmCAD_LayerSetLinetype");
  layer.parameters.LineType = static_cast<std::uint8_t>(lineType);
  layer.used = 1;
}

void qmCAD_LayerSetActualLayer(std::int16_t n, int number) {
  layerAt(n, "qmCAD_LayerSetActualLayer").parameters.Layer = static_cast<std::uint8_t>(number);
}

void qmCAD_LayerSetModelLast(std::int16_t n, float x, float y, float z) {
  LayerRecord& layer = layerAt(n, "qmCAD_LayerSetModelLast");
  layer.lastX = x;
  layer.lastY = y;
  layer.lastZ = z;
  layer.used = 1;
}

void qmCAD_LayerGetModelLast(std::int16_t n, float* x, float* y, float* z) {
  const LayerRecord& layer = layerAt(n, "qmCAD_LayerGetModelLast");
  *x = layer.lastX;
  *y = layer.lastY;
  *z = layer.lastZ;
}

void qmCAD_LayerGetZeichnung(std::int16_t n, DrawingParameters* out) {
  const LayerRecord& layer = layerAt(n, "qmCAD_LayerGetZeichnung");
  // The assignment below overwrites the whole struct, pointers included. The caller's own pointers
  // are saved and put back, so he keeps his hatch and text blocks and their contents stay
  // unchanged. They must therefore hold a defined value, or null, on entry.
  HatchParameters* const hatch = out->hatchParameters;
  TextParameters* const text = out->textParameters;
  *out = layer.parameters;
  out->hatchParameters = hatch;
  out->textParameters = text;
}

void qmCAD_LayerSetZeichnung(std::int16_t n, const DrawingParameters* parameters) {
  LayerRecord& layer = layerAt(n, "qmCAD_LayerSetZeichnung");
  layer.parameters = *parameters;
  layer.used = 1;
}

void qmCAD_LayerSetName(std::int16_t n, const char* text) {
  LayerRecord& layer = layerAt(n, "qmCAD_LayerSetName");
  b_2fstrcpy(layer.name, text, kLayerNameSize);
  layer.used = 1;
}

void qmCAD_LayerSetZusatzname(std::int16_t n, const char* text) {
  LayerRecord& layer = layerAt(n, "qmCAD_LayerSetZusatzname");
  b_2fstrcpy(layer.extraName, text, kLayerNameSize);
  layer.used = 1;
}

// Gives all 256 layers the current drawing parameters but leaves names and active flags alone,
// which is why loadDefaults can call it after "layer.ini" has been read. Afterwards all layers
// count as used, so qmCAD_LayerNextFree returns -1 until some are released.
void qmCAD_LayerResetZeichnung() {
  for (std::int16_t n = 0; n <= kLastLayer; ++n) {
    LayerRecord& layer = layerAt(n, "qmCAD_LayerResetZeichnung");
    layer.parameters = zeichnung;
    // Must follow the struct copy, which brings in the layer number of zeichnung.
    layer.parameters.Layer = static_cast<std::uint8_t>(n);
    layer.lastX = layer.lastY = layer.lastZ = 0;
    layer.used = 1;
  }
}

// Empties names and flags and sets pen, line type and width to 1. The remaining parameters, the
// hatch and text pointers and the last model point are kept.
void resetLTool() {
  for (std::int16_t n = 0; n <= kLastLayer; ++n) {
    LayerRecord& layer = layerAt(n, "resetLTool");
    std::memset(layer.name, 0, kLayerNameSize);
    std::memset(layer.extraName, 0, kLayerNameSize);
    layer.parameters.Line_Pen = 1;
    layer.parameters.LineType = 1;
    layer.parameters.Line_Width = 1;
    layer.active = 0;
    layer.used = 0;
  }
}

// Yields a count, not the highest number: with only layers 1, 2 and 100 in use the result is 3.
// Layer 0 is counted too.
std::int16_t qmCAD_LayerMaxused() {
  std::int16_t count = 0;
  for (std::int16_t n = 0; n <= kLastLayer; ++n)
    if (layerAt(n, "qmCAD_LayerMaxused").used != 0) ++count;
  return count;
}

// The search starts at 1, so layer 0 is never offered. The layer found is not reserved: until a
// setter marks it as used, the next call returns the same number.
std::int16_t qmCAD_LayerNextFree() {
  for (std::int16_t n = 1; n <= kLastLayer; ++n)
    if (layerAt(n, "qmCAD_LayerNextFree").used == 0) return n;
  return -1;
}

// Compares exactly, including case. An empty text matches any layer without a name.
int qmCAD_LayerExistname(const char* text) {
  for (std::int16_t n = 0; n <= kLastLayer; ++n)
    if (nameOf(layerAt(n, "qmCAD_LayerExistname")) == text) return 1;
  return 0;
}

// Ignores case, and the lowest number wins when names repeat. The 0 for "not found" cannot be told
// apart from a match on layer 0.
std::int16_t qmDXF_GetLayerNumber(const char* text) {
  for (std::int16_t n = 0; n <= kLastLayer; ++n)
    if (strcasecmp(nameOf(layerAt(n, "qmDXF_GetLayerNumber")).c_str(), text) == 0) return n;
  return 0;
}

// --- "layer.ini" ----------------------------------------------------------------

int functionloadlayerini_short(Widget, const char* path) {
  // Returns -1 on both ways out. A missing file leads to the built-in layers without a message, an
  // outdated one is reported first.
  const std::string file = layerIniPath(path);
  std::FILE* stream = ::access(file.c_str(), F_OK) == 0
                          ? openinput(file.c_str(), talvosys.VirtuellerSpeicher_Klein)
                          : nullptr;
  if (stream != nullptr) {
    const bool current = currentLayerIni(stream);
    if (current) readLayerLines(stream);
    vdisk_fclose(stream);
    if (current) return -1;
    qm_Error(QM_ERR_PROGRAM,
             _gtprintf("Die Datei %s entspricht nicht der aktuellen Version, die Datei wird neu "
                       "erzeugt.",
                       file.c_str()),
             kLayerSource, "functionloadlayerini_short", __LINE__);
  }
  applyBuiltInLayers();
  return -1;
}

int functionsavelayerini_short(Widget, const char* path) {
  const std::string folder = std::string(talvosys.directory[SYSDIR_SHARE]) + "/lay";
  // Here 0 means failure, as it does for this function, which returns -1 on success. The shared
  // folder is created even when the caller names another path.
  if (qm_mkdir(folder.c_str()) == 0) return 0;
  const std::string file = layerIniPath(path);
  std::FILE* stream = openoutput(file.c_str(), talvosys.VirtuellerSpeicher_Klein);
  if (stream == nullptr) {
    qm_Error(QM_ERR_OPEN, file.c_str(), kLayerSource, "functionsavelayerini_short", __LINE__);
    return 0;
  }
  // The reader skips all lines up to "\START", so this help text can be translated freely as long
  // as none of its lines begins with that marker.
  std::string text = "\\INFO\n";
  text += _gtprintf("%s\n", qm_LangTrans("Vers = Versionsangabe der Tabelle"));
  text += _gtprintf("\t\t%s\n", qm_LangTrans("Prüft die Aktualität dieser Anweisungen."));
  text += "\n";
  text += _gtprintf("%s\n", qm_LangTrans("Folie = Nummer, Aktiv, Name."));
  text += _gtprintf("\t\t%s\n", qm_LangTrans("Nummer des Layers (1 bis 255)"));
  text += _gtprintf("\t\t%s %s\n", qm_LangTrans("Aktiv"), "0");
  text += _gtprintf("\t\t%s\n",
                    qm_LangTrans("Die Folie wird bei Beginn einer neuen Zeichnung nicht dargestellt."));
  text += _gtprintf("\t\t%s %s\n", qm_LangTrans("Aktiv"), "-1");
  text += _gtprintf("\t\t%s\n",
                    qm_LangTrans("Die Folie wird bei Beginn einer neuen Zeichnung dargestellt."));
  text += _gtprintf("\t\t%s\n", qm_LangTrans("Name der Folie"));
  text += "\n";
  text += "\\START\n";
  text += _gtprintf("Vers = %s\n", kLayerIniVersion);
  for (std::int16_t n = 0; n <= kLastLayer; ++n) {
    const std::string name = nameOf(layerAt(n, "functionsavelayerini_short"));
    // Unnamed layers are left out. Layer 12 might give "Layer=12,-1,KG Möblierung", which
    // takeLayerLine splits again at the first two commas.
    if (!name.empty()) text += "Layer=" + std::to_string(n) + ",-1," + name + "\n";
  }
  // The flush belongs to the test: the data may still be buffered after the write, and a full disk
  // then shows only here. The stream is closed below whatever the outcome.
  const bool written =
      vdisk_fwrite(text.data(), 1, static_cast<long>(text.size()), stream) ==
          static_cast<long>(text.size()) &&
      std::fflush(stream) == 0 && !std::ferror(stream);
  vdisk_fclose(stream);
  if (!written) {
    qm_Error(QM_ERR_WRITE, file.c_str(), kLayerSource, "functionsavelayerini_short", __LINE__);
    return 0;
  }
  return -1;
}

// --- Settings-file layer blocks -------------------------------------------------

int _writeLayer(std::FILE* stream) {
  // One buffer holds the two-byte layer number followed by the record, so both go out in a single
  // write.
  std::vector<std::uint8_t> block(2 + kLayerRecordSize);
  const record_io::Stop stop{kLayerSource, "_writeLayer", __LINE__};
  auto put = [&](std::size_t size) {
    record_io::writeBytes(stream, block.data(), static_cast<long>(size), stop);
  };
  for (std::int16_t n = 1; n <= kLastLayer; ++n) {
    const LayerRecord& layer = layerAt(n, "_writeLayer");
    // The name decides whether a layer is stored, not its used flag. Layer 0 is never written,
    // matching the lower limit of 1 in _readLayer.
    if (layer.name[0] == '\0') continue;
    // Low byte first, whatever the machine: layer 200 is written as c8 00.
    block[0] = static_cast<std::uint8_t>(n & 0xff);
    block[1] = static_cast<std::uint8_t>((n >> 8) & 0xff);
    encodeRecord(layer, std::span(block).subspan(2));
    put(block.size());
  }
  // Read back as a signed 16-bit value this is -1, which no layer number from 1 to 255 can equal.
  block[0] = block[1] = 0xff;
  put(2);
  return 0;
}

// Returns 1 only when the end mark was reached, and 0 for a truncated file or a bad number. By
// then the table has been cleared and perhaps partly filled; loadcadparameter answers this by
// loading the defaults.
int _readLayer(std::FILE* stream) {
  resetLTool();
  std::vector<std::uint8_t> image(kLayerRecordSize);
  for (;;) {
    std::uint8_t number[2];
    if (!record_io::readBytes(stream, number, 2)) return 0;
    const auto n = static_cast<std::int16_t>(number[0] | (number[1] << 8));
    if (n == kSettingsBlockEnd) return 1;
    // Rejects a damaged number before it reaches the table, so the caller can treat the file as
    // damaged. Order is not checked, and a number that occurs twice keeps the later record.
    if (n < 1 || n > kLastLayer) return 0;
    if (!record_io::readBytes(stream, image.data(), static_cast<long>(image.size()))) return 0;
    // The codec keeps the hatch and text pointers of the destination.
    decodeRecord(image, layerAt(n, "_readLayer"));
  }
}
