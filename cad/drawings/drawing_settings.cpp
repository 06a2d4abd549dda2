// The settings file <dir>/<name>.sss of a drawing: zeichnung with its hatch
// and text blocks, the five window records, the layer blocks and the used
// line types, written field by field through the record codecs. A file that
// is missing, of another version or damaged is regenerated from the
// defaults. Folders in it that this user cannot use give way to his own in
// memory; the file keeps the ones it had.
#include "drawing_management.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_font.h"
#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_dates.h"
#include "qm_drawing_folders.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_settings.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "record_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kWriteSource[] = "tlv4file-cadparameter-write";
constexpr char kZeichnungSource[] = "tlv4file-cadparameter-type-zeichnung";
constexpr char kFensterSource[] = "tlv4file-cadparameter-type-fenster";
constexpr char kLTypeSource[] = "tlv4file-cadparameter-type-ltype";
constexpr int kLineTypeEntries = 128;
constexpr std::size_t kDateSize = sizeof(DrawingParameters::creationDate);

using SettingsImage = std::vector<std::uint8_t>;

void writeImage(std::FILE* stream, const SettingsImage& image, const char* source, const char* function) {
  record_io::writeBytes(stream, image.data(), static_cast<long>(image.size()),
                        record_io::Stop{source, function, __LINE__});
}

bool readImage(std::FILE* stream, SettingsImage& image) {
  return record_io::readBytes(stream, image.data(), static_cast<long>(image.size()));
}

void writeI16(std::FILE* stream, std::int16_t value, const char* source, const char* function) {
  const auto bits = static_cast<std::uint16_t>(value);
  writeImage(stream, SettingsImage{static_cast<std::uint8_t>(bits & 0xff), static_cast<std::uint8_t>(bits >> 8)},
             source, function);
}

bool readI16(std::FILE* stream, std::int16_t& value) {
  SettingsImage image(2);
  if (!readImage(stream, image)) return false;
  value = static_cast<std::int16_t>(image[0] | (image[1] << 8));
  return true;
}

bool emptyDate(const char (&date)[kDateSize]) {
  for (char c : date)
    if (c != '\0' && c != ' ') return false;
  return true;
}

// Values that index the window and layer tables; a file with any of them
// out of range counts as damaged.
bool drawingStateInRange(const DrawingParameters& parameters) {
  return parameters.windowCount >= 1 && parameters.windowCount <= 4 &&
         parameters.currentWindow >= 1 && parameters.currentWindow <= parameters.windowCount &&
         parameters.Layer >= 1;
}

// The sky picture is looked up in the texture folder: only its bare name
// counts.
void keepPlainSkyName(DrawingParameters& parameters) {
  const std::string name = b_fstr0(parameters.skyTextureName, sizeof parameters.skyTextureName);
  const std::size_t slash = name.rfind('/');
  std::string plain = slash == std::string::npos ? name : name.substr(slash + 1);
  if (plain == "." || plain == "..") plain.clear();
  if (plain != name) {
    ctrace(1, _gtprintf("Steuerdatei: Himmelsbild \"%s\" nur als Name verwendet", name.c_str()));
    b_2fstrcpy(parameters.skyTextureName, plain.c_str(), sizeof parameters.skyTextureName);
  }
}

// The whole file as the blocks write it; none when memory runs out.
std::optional<SettingsImage> settingsImage() {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&bytes, &size);
  if (stream == nullptr) return std::nullopt;
  std::memset(talvosys.version, 0, sizeof talvosys.version);
  std::memcpy(talvosys.version, kSettingsFileVersion, sizeof kSettingsFileVersion);
  SettingsImage version(kSettingsVersionSize, 0);
  std::memcpy(version.data(), kSettingsFileVersion, sizeof kSettingsFileVersion - 1);
  writeImage(stream, version, kWriteSource, "savecadparameter");
  _writeZeichnung(stream);
  _writeFenster(stream);
  _writeLayer(stream);
  _writeLType(stream);
  const bool complete = std::fclose(stream) == 0;
  std::optional<SettingsImage> image;
  if (complete) image.emplace(bytes, bytes + size);
  std::free(bytes);
  return image;
}

// The settings last refused by the disk and reported: the same settings
// refused again for the same file (a road that saves twice, a later save
// of nothing new) are not reported a second time.
struct Refusal {
  std::string path;
  SettingsImage image;
};
std::optional<Refusal> lastRefusal;

// The folders of the settings file last loaded that were given this
// user's own in memory, with the file they were read from.
struct StoredFolders {
  std::string path;
  std::vector<ReplacedFolder> replaced;
};
std::optional<StoredFolders> storedFolders;

// While it lives, the folders replaced at the load of `path` hold what
// that file had, where they still hold the replacement: a save of the file
// keeps its author's folders, and this user goes on with his own.
class StoredFoldersWritten {
 public:
  explicit StoredFoldersWritten(const char* path) {
    if (!storedFolders || (storedFolders->path != path &&
                           !qm_SameFile(storedFolders->path.c_str(), path)))
      return;
    for (const ReplacedFolder& folder : storedFolders->replaced) {
      if (qm_field::text(folder.field, kFolderSize) != folder.own) continue;
      qm_field::fillTerminated(folder.field, kFolderSize, folder.stored);
      put_.push_back(&folder);
    }
  }
  ~StoredFoldersWritten() {
    for (const ReplacedFolder* folder : put_)
      qm_field::fillTerminated(folder->field, kFolderSize, folder->own);
  }
  StoredFoldersWritten(const StoredFoldersWritten&) = delete;
  StoredFoldersWritten& operator=(const StoredFoldersWritten&) = delete;

 private:
  static constexpr std::size_t kFolderSize = sizeof DrawingParameters::elementDir;
  std::vector<const ReplacedFolder*> put_;
};

// The defaults of "system.ini" and "layer.ini" for the drawing, as a
// regenerated settings file has them.
void loadDefaults() {
  functionloadtalvoini_short();
  functionloadlayerini_short(nullptr, nullptr);
  layersetall(1);
  qmCAD_LayerResetZeichnung();
  initskalierung();
}

}  // namespace

// --- Blocks ----------------------------------------------------------------------

int _writeZeichnung(std::FILE* stream) {
  zeichnung.drawingModified = 0;
  const char* today = qm_GetRawDate();
  if (emptyDate(zeichnung.creationDate)) b_fstrcpy2(zeichnung.creationDate, kDateSize, today, "");
  b_fstrcpy2(zeichnung.changeDate, kDateSize, today, "");

  SettingsImage image(kDrawingParametersSize);
  encodeRecord(zeichnung, image);
  writeImage(stream, image, kZeichnungSource, "_writeZeichnung");
  image.assign(kHatchParametersSize, 0);
  if (zeichnung.hatchParameters != nullptr) encodeRecord(*zeichnung.hatchParameters, image);
  writeImage(stream, image, kZeichnungSource, "_writeZeichnung");
  image.assign(kTextParametersSize, 0);
  if (zeichnung.textParameters != nullptr) encodeRecord(*zeichnung.textParameters, image);
  writeImage(stream, image, kZeichnungSource, "_writeZeichnung");
  return 0;
}

bool _readZeichnung(std::FILE* stream) {
  SettingsImage image(kDrawingParametersSize);
  if (!readImage(stream, image)) return false;
  // The codec keeps the hatch and text pointers of zeichnung.
  decodeRecord(image, zeichnung);
  keepPlainSkyName(zeichnung);
  image.assign(kHatchParametersSize, 0);
  if (!readImage(stream, image)) return false;
  if (zeichnung.hatchParameters != nullptr) decodeRecord(image, *zeichnung.hatchParameters);
  image.assign(kTextParametersSize, 0);
  if (!readImage(stream, image)) return false;
  if (zeichnung.textParameters != nullptr) decodeRecord(image, *zeichnung.textParameters);
  return drawingStateInRange(zeichnung);
}

int _writeFenster(std::FILE* stream) {
  SettingsImage image(kWindowRecordSize);
  for (int window = 0; window < static_cast<int>(kSettingsWindowCount); ++window) {
    image.assign(kWindowRecordSize, 0);
    encodeRecord(fenster[dim1(&fenster_ad, window)], image);
    writeImage(stream, image, kFensterSource, "_writeFenster");
  }
  return 0;
}

bool _readFenster(std::FILE* stream) {
  SettingsImage image(kWindowRecordSize);
  int read = 0;
  for (int window = 0; window < static_cast<int>(kSettingsWindowCount); ++window) {
    if (!readImage(stream, image)) break;
    // The codec keeps the record's mouse-file handle.
    decodeRecord(image, fenster[dim1(&fenster_ad, window)]);
    ++read;
  }
  return read > 0;
}

int _writeLType(std::FILE* stream) {
  SettingsImage image(kLineTypeSize);
  for (int n = 0; n < kLineTypeEntries; ++n) {
    const LineType& entry = xltype[dim1(&xltype_ad, n)];
    if (entry.width == 0) continue;
    writeI16(stream, static_cast<std::int16_t>(n), kLTypeSource, "_writeLType");
    image.assign(kLineTypeSize, 0);
    encodeRecord(entry, image);
    writeImage(stream, image, kLTypeSource, "_writeLType");
  }
  writeI16(stream, kSettingsBlockEnd, kLTypeSource, "_writeLType");
  return 0;
}

bool _readLType(std::FILE* stream) {
  SettingsImage image(kLineTypeSize);
  for (;;) {
    std::int16_t n = 0;
    if (!readI16(stream, n)) return false;
    if (n == kSettingsBlockEnd) return true;
    if (n < 0 || n >= kLineTypeEntries) return false;
    if (!readImage(stream, image)) return false;
    decodeRecord(image, xltype[dim1(&xltype_ad, n)]);
  }
}

// --- The file ----------------------------------------------------------------------

bool savecadparameter(const char* path) {
  // A refused write is the user's matter (a full disk, a folder without
  // write rights): reported once, the temporary file removed, the old file
  // kept, the program goes on.
  const std::int16_t modified = zeichnung.drawingModified;
  // The blocks are put together in memory, where no write fails for want
  // of room; the disk then takes them in one checked replacement.
  std::optional<SettingsImage> image;
  {
    const StoredFoldersWritten stored(path);
    image = settingsImage();
  }
  ReplacementFile file(path);
  if (image && file.stream() != nullptr) {
    std::fwrite(image->data(), 1, image->size(), file.stream());
    if (file.commit()) {
      if (lastRefusal && lastRefusal->path == path) lastRefusal.reset();
      return true;
    }
  }
  zeichnung.drawingModified = modified;
  const bool told = image && lastRefusal && lastRefusal->path == path && lastRefusal->image == *image;
  if (!told) qm_Error(QM_ERR_WRITE, path, kWriteSource, "savecadparameter", __LINE__);
  if (image) lastRefusal = Refusal{path, std::move(*image)};
  return false;
}

int _generateCadParameterFile(Widget, const char* path) {
  ctrace(0, _gtprintf("Die Steuerdatei %s wird neu angelegt...", path));
  loadDefaults();
  savecadparameter(path);
  return 1;
}

int loadcadparameter(Widget widget, const char* path) {
  bool loaded = false;
  // Read only: a drawing of another user may lie where this one may not write.
  std::FILE* stream = ::access(path, F_OK) == 0
                          ? openbinaryinput(path, talvosys.VirtuellerSpeicher_Gross)
                          : nullptr;
  if (stream != nullptr) {
    SettingsImage version(kSettingsVersionSize);
    const bool current = record_io::seek(stream, 0) && readImage(stream, version) &&
                         std::memcmp(version.data(), kSettingsFileVersion, 8) == 0;
    if (current) {
      std::memcpy(talvosys.version, version.data(), kSettingsVersionSize);
      loaded = _readZeichnung(stream) && _readFenster(stream) && _readLayer(stream) == 1 &&
               _readLType(stream);
    } else {
      ctrace(0, "Die Steuerdatei wird neu angelegt...");
    }
    vdisk_fclose(stream);
  }
  short mode = 0;
  storedFolders.reset();
  if (loaded) {
    zeichnung.drawingModified = 0;
    storedFolders = StoredFolders{path, qm_KeepUsableFolders(zeichnung)};
  } else if (cadfileReadOnly(talvosys.indexHandle)) {
    // A drawing open only to read gets the defaults; its file stays.
    ctrace(0, _gtprintf("Die Steuerdatei %s gilt mit den Vorgaben, sie wird nicht geschrieben",
                        path));
    loadDefaults();
    mode = -1;
  } else {
    _generateCadParameterFile(widget, path);
    mode = -1;
  }
  closemousefile();
  setzediefenstergroessen(&zeichnung.CAD_DrawingArea_Num, 0);
  initdiefenstergroessen(&zeichnung.CAD_DrawingArea_Num, mode);
  initpulldownparameter(widget);
  const WindowRecord& active = fenster[dim1(&fenster_ad, zeichnung.currentWindow)];
  objektmatrix(active.tilt, 0, active.turn);
  qm_LoadActualTTFfont(zeichnung.Current_Font);
  setactual_talvosys_colors();
  return loaded ? 1 : 0;
}
