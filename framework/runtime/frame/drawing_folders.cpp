// The folder fields of the drawing parameters, each with its use and this
// user's own folder of its kind. A drawing's settings file carries the
// folders of whoever saved it last; one this user cannot use (another
// user's private folder, a folder that is gone) would stop every road that
// starts there, so it gives way to his own.
#include "qm_drawing_folders.h"

#include "qm_fields.h"
#include "qm_files.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <cassert>
#include <cstring>

namespace {

constexpr std::size_t kFolderField = 1024;

// One folder field: where it lies, whether the program makes files in it,
// and this user's own folder of that kind.
struct FolderField {
  const char* what;  // for the trace
  char* (*field)(DrawingParameters& parameters);
  bool written;
  std::string (*own)();
};

template <int Slot>
char* workDirectory(DrawingParameters& parameters) {
  static_assert(sizeof parameters.workDirectory[Slot] == kFolderField);
  return parameters.workDirectory[Slot];
}

template <int Slot>
std::string ownWorkDirectory() {
  return qm_OwnWorkDirectory(Slot);
}

std::string bitmapTextures() { return qm_ProgramTextureFolder(false); }
std::string proceduralTextures() { return qm_ProgramTextureFolder(true); }

char* elementFolder(DrawingParameters& p) { return p.elementDir; }
char* skyFolder(DrawingParameters& p) { return p.skyTextureDir; }
char* floorFolder(DrawingParameters& p) { return p.floorTextureDir; }
char* bitmapFolder(DrawingParameters& p) { return p.bitmapTextureDir; }
char* bumpFolder(DrawingParameters& p) { return p.bumpTextureDir; }
char* proceduralBitmapFolder(DrawingParameters& p) { return p.proceduralBitmapDir; }
char* proceduralFolder(DrawingParameters& p) { return p.proceduralTextureDir; }
char* symbolFolder(DrawingParameters& p) {
  return p.hatchParameters != nullptr ? p.hatchParameters->libraryDir : nullptr;
}

// The work directories are written where the start checks them for writing.
const FolderField kFolderFields[] = {
    {"QM_PRO", workDirectory<WORKDIR_PROJECTS>, true, ownWorkDirectory<WORKDIR_PROJECTS>},
    {"QM_LIB", workDirectory<WORKDIR_LIBRARY>, true, ownWorkDirectory<WORKDIR_LIBRARY>},
    {"QM_MAU", workDirectory<WORKDIR_OPENINGS>, true, ownWorkDirectory<WORKDIR_OPENINGS>},
    {"QM_MAU (Wurzel)", workDirectory<WORKDIR_OPENINGS_ROOT>, false,
     ownWorkDirectory<WORKDIR_OPENINGS_ROOT>},
    {"QM_IOU", workDirectory<WORKDIR_IMPORT_OUTPUT>, true, ownWorkDirectory<WORKDIR_IMPORT_OUTPUT>},
    {"QM_DAT", workDirectory<WORKDIR_DATA_EXCHANGE>, true, ownWorkDirectory<WORKDIR_DATA_EXCHANGE>},
    {"QM_WOH", workDirectory<WORKDIR_AREA_TAKEOFF>, true, ownWorkDirectory<WORKDIR_AREA_TAKEOFF>},
    {"QM_MAS", workDirectory<WORKDIR_MAS>, true, ownWorkDirectory<WORKDIR_MAS>},
    {"QM_RBU", workDirectory<WORKDIR_RBU>, true, ownWorkDirectory<WORKDIR_RBU>},
    {"QM_KUB", workDirectory<WORKDIR_CUBATURE>, true, ownWorkDirectory<WORKDIR_CUBATURE>},
    {"QM_PIC", workDirectory<WORKDIR_PICTURES>, true, ownWorkDirectory<WORKDIR_PICTURES>},
    {"QM_FAX", workDirectory<WORKDIR_FAX>, true, ownWorkDirectory<WORKDIR_FAX>},
    {"Folien", workDirectory<WORKDIR_LAYERS>, false, ownWorkDirectory<WORKDIR_LAYERS>},
    {"Drucker", workDirectory<WORKDIR_PRINTERS>, false, ownWorkDirectory<WORKDIR_PRINTERS>},
    {"Elemente", elementFolder, false, ownWorkDirectory<WORKDIR_LIBRARY>},
    {"Schraffursymbole", symbolFolder, false, ownWorkDirectory<WORKDIR_LIBRARY>},
    {"Himmel", skyFolder, false, bitmapTextures},
    {"Boden", floorFolder, false, bitmapTextures},
    {"Bitmaps", bitmapFolder, false, bitmapTextures},
    {"Bump", bumpFolder, false, bitmapTextures},
    {"Prozedurale Bitmaps", proceduralBitmapFolder, false, bitmapTextures},
    {"Prozedural", proceduralFolder, false, proceduralTextures},
};
static_assert(std::size(kFolderFields) == WORKDIR_COUNT + 8);

}  // namespace

std::string qm_ProgramTextureFolder(bool procedural) {
  const std::string qum = qm_field::trimmedBlanks(qm_field::within(qm_progDevice(), kFolderField));
  return qum + (procedural ? "/textur/prozedural" : "/textur/bitmaps");
}

std::vector<ReplacedFolder> qm_KeepUsableFolders(DrawingParameters& parameters) {
  static_assert(sizeof parameters.elementDir == kFolderField &&
                sizeof parameters.proceduralTextureDir == kFolderField &&
                sizeof HatchParameters::libraryDir == kFolderField);
  std::vector<ReplacedFolder> replaced;
  for (const FolderField& folder : kFolderFields) {
    char* field = folder.field(parameters);
    if (field == nullptr) continue;
    const std::string stored = qm_field::text(field, kFolderField);
    // An empty field names no folder: it stays as it is.
    if (stored.empty() || qm_FolderUsable(stored.c_str(), folder.written)) continue;
    const std::string own = folder.own();
    if (own.empty() || own.size() >= kFolderField || own == stored) continue;
    qm_field::fillTerminated(field, kFolderField, own);
    assert(qm_field::text(field, kFolderField) == own);
    ctrace(1, _gtprintf("Verzeichnis %s \"%s\" ist nicht erreichbar, es gilt \"%s\"", folder.what,
                        stored.c_str(), own.c_str()));
    replaced.push_back({field, stored, own});
  }
  return replaced;
}
