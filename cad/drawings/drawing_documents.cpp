// The drawing the user works on as a document: the unnamed drawing "neu",
// loading a drawing, saving it under another name with the question before
// going on, the check before a drawing is left, and the list of recent
// drawings "fhistory.dat".
#include "drawing_management.h"

#include "drawing_files.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "display_list.h"
#include "drawing_services.h"
#include "layer_dialogs.h"
#include "../model/drawing_lock.h"
#include "../model/drawing_replacement.h"
#include "view_geometry.h"

#include "qm_drawing.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_identity.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_probes.h"
#include "qm_services.h"
#include "qm_settings.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_textures.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view_data.h"
#include "qm_window_layout.h"
#include "record_io.h"

#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kDocumentSource[] = "tlv4file";
constexpr long kLowSpaceBlocks = 20L * 1024;  // 20 MByte in 1K blocks
constexpr long kHistoryLength = static_cast<long>(kHistorySlots) * kHistorySlotSize;

std::string pathOf(const char* directory, const char* name) {
  return std::string(directory) + "/" + name;
}

std::string currentBase() { return pathOf(talvosys.drawingDir, talvosys.drawingName); }

constexpr char kDrawingTitle[] = "Zeichnung";
constexpr char kFolderNotWritable[] =
    "In das Verzeichnis %s kann nicht geschrieben werden. Die Zeichnung %s wird nicht "
    "gespeichert, sie bleibt unverändert geöffnet.";
constexpr char kNoFolder[] =
    "Das Verzeichnis %s existiert nicht und lässt sich nicht anlegen. Die Zeichnung %s wird "
    "nicht gespeichert, sie bleibt unverändert geöffnet.";
constexpr char kChangedInUnwritableFolder[] =
    "In das Verzeichnis %s kann nicht geschrieben werden. Wollen Sie die geänderte Zeichnung %s "
    "an anderer Stelle speichern?";
constexpr char kChangedInUnwritableFolderText[] =
    "Mit Ja wählen Sie ein Verzeichnis, in das die Zeichnung gespeichert wird. Mit Nein "
    "verlassen Sie sie ohne zu speichern: ihre Einstellungen und ihr Vorschaubild bleiben, wie "
    "sie zuletzt gespeichert wurden.";
constexpr char kReadOnlyNotErased[] =
    "Die Zeichnung %s ist nur zum Lesen geöffnet. Sie wird nicht gelöscht und bleibt "
    "unverändert geöffnet.";
constexpr char kNotOverwritten[] =
    "Sie wird nicht überschrieben, beide Zeichnungen bleiben, wie sie sind.";

bool folderWritable(const std::string& folder) {
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// True when files can be made and renamed in `folder` (made when it was
// missing); else the user is told why `drawing` is not saved there.
bool folderTakesDrawing(Widget widget, const std::string& folder, const std::string& drawing) {
  const bool there = makeFolderIfMissing(folder);
  if (there && folderWritable(folder)) return true;
  const std::string text = _gtprintf(qm_LangTrans(there ? kFolderNotWritable : kNoFolder),
                                     folder.c_str(), drawing.c_str());
  qm_DisplayInformation(widget, kDrawingTitle, text.c_str(), 1);
  return false;
}

bool unnamed() { return std::strcmp(talvosys.drawingName, kUnnamedDrawing) == 0; }

// True when `first` and `second` name one drawing: the same path, or the
// same index file reached by another.
bool sameDrawing(const std::string& first, const std::string& second) {
  return first == second || qm_SameFile((first + ".iii").c_str(), (second + ".iii").c_str());
}


void copyText(char* field, std::size_t size, const std::string& text) {
  std::snprintf(field, size, "%s", text.c_str());
}

void traceStep(const char* step) {
  if (cadm.debug != 0) ctrace(0, step);
}

std::string privateUnnamedFolder() { return std::string(qm_homeDevice()) + "/pro"; }

// The private folder of "neu", made (0700) where it is missing.
std::string madePrivateUnnamedFolder() {
  const std::string folder = privateUnnamedFolder();
  qm_mkdir(folder.c_str());
  ::chmod(folder.c_str(), 0700);
  return folder;
}

// The folder of "neu": the project directory, unless this user may not
// write there, anyone may, or another program holds the "neu" there (a
// shared project folder); then the private "<home>/.Talvo/pro".
std::string unnamedFolder() {
  const std::string project = zeichnung.workDirectory[WORKDIR_PROJECTS];
  struct stat info {};
  const bool closed = !qm_FolderUsable(project.c_str(), true);
  const bool open = !closed && (::stat(project.c_str(), &info) != 0 || (info.st_mode & S_IWOTH) != 0);
  const bool held = !closed && !open &&
                    !drawing_lock::PathLock(pathOf(project.c_str(), kUnnamedDrawing) + ".iii").free();
  if (!closed && !open && !held) return project;
  const std::string fallback = madePrivateUnnamedFolder();
  const char* why = closed ? "Projektverzeichnis %s ist nicht beschreibbar, neu liegt in %s"
                    : held ? "neu in %s wird anderswo bearbeitet, neu liegt in %s"
                           : "Projektverzeichnis %s ist für alle beschreibbar, neu liegt in %s";
  ctrace(1, _gtprintf(why, project.c_str(), fallback.c_str()));
  return fallback;
}

// Opens "neu" anew in `folder` as the current drawing; false when the open
// refused it (told by the open).
bool openUnnamedIn(Widget widget, const std::string& folder) {
  killcadfile(folder.c_str(), kUnnamedDrawing);
  return opencadfile(widget, folder.c_str(), kUnnamedDrawing);
}

// Opens "neu" anew as the current drawing, in the folder unnamedFolder
// names or, where that folder refuses it (its disk full, told by the
// open), in the private one; the folder it lies in. Refused there too, the
// program ends.
std::string openUnnamed(Widget widget) {
  const std::string folder = unnamedFolder();
  if (openUnnamedIn(widget, folder)) return folder;
  const std::string fallback = madePrivateUnnamedFolder();
  if (fallback != folder && openUnnamedIn(widget, fallback)) {
    ctrace(1, _gtprintf("neu lässt sich in %s nicht anlegen, neu liegt in %s", folder.c_str(),
                        fallback.c_str()));
    return fallback;
  }
  servus_err(QM_ERR_OPEN, pathOf(fallback.c_str(), kUnnamedDrawing).c_str(), kDocumentSource,
             "filenew", __LINE__);
}

// Warns when the partition of `path` has less than 20 MByte left; the
// device into `device` ("" when the query failed).
void warnOnLowSpace(const std::string& path, std::string& device) {
  char dev[QM_PROBE_TEXT_SIZE] = "", size[QM_PROBE_TEXT_SIZE] = "", avail[QM_PROBE_TEXT_SIZE] = "";
  device.clear();
  if (getdiskspace(nullptr, path.c_str(), dev, size, avail) == 0) return;
  device = dev;
  if (std::strtol(avail, nullptr, 10) >= kLowSpaceBlocks) return;
  const std::string message = _gtconcat(
      _gtprintf(qm_LangTrans("Der Plattenplatz der Partition %s ist unter %d MByte gefallen."), dev, 20),
      _gtprintf(qm_LangTrans("Verzeichnis %s"), path.c_str()),
      _gtprintf(qm_LangTrans("Kapazität %s"), size),
      _gtprintf(qm_LangTrans("Verfügbar %s"), avail), nullptr);
  qm_Error(QM_ERR_PROGRAM, message.c_str(), kDocumentSource, "filenew", __LINE__);
}

void checkFreeSpace() {
  std::string projectDevice, workDevice;
  warnOnLowSpace(zeichnung.workDirectory[WORKDIR_PROJECTS], projectDevice);
  if (projectDevice.empty()) return;
  char dev[QM_PROBE_TEXT_SIZE] = "", size[QM_PROBE_TEXT_SIZE] = "", avail[QM_PROBE_TEXT_SIZE] = "";
  if (getdiskspace(nullptr, talvosys.directory[SYSDIR_TMP], dev, size, avail) != 0 &&
      projectDevice != dev)
    warnOnLowSpace(talvosys.directory[SYSDIR_TMP], workDevice);
}

void setTitle(const char* program) {
  if (qmWidget_TopLevel == nullptr) return;
  const char* title = _gtprintf("%s, %s, %s", program, talvosys.drawingDir, talvosys.drawingName);
  XtVaSetValues(qmWidget_TopLevel, XmNtitle, title, nullptr);
}

void setStackName(const char* name) {
  copyText(stapelbuffer[dim1(&stapelbuffer_ad, 0)].name, sizeof stapelbuffer->name, name);
}

// The old drawing's settings, when one is named and open in a folder that
// takes them.
void saveCurrentSettings() {
  if (talvosys.drawingName[0] == '\0' || !folderWritable(talvosys.drawingDir) ||
      cadfileReadOnly(talvosys.indexHandle))
    return;
  savecadparameter((currentBase() + ".sss").c_str());
}

// The drawing in work, put aside (open and locked) while another is
// opened: taken back when that open is refused, so that the user stays in
// it, and closed once the other is open.
class ParkedDrawing {
 public:
  ParkedDrawing()
      : index_(talvosys.indexHandle), data_(talvosys.dataHandle),
        indexLength_(talvosys.indexLength), dataLength_(talvosys.dataLength),
        targetShared_(index_ != nullptr && talvosys.targetIndexHandle == index_),
        targetIndexLength_(talvosys.targetIndexLength),
        targetDataLength_(talvosys.targetDataLength), header_(ih),
        stackName_(qm_field::text(stapelbuffer[dim1(&stapelbuffer_ad, 0)].name,
                                  sizeof stapelbuffer->name)) {
    talvosys.indexHandle = talvosys.dataHandle = nullptr;
    if (targetShared_) talvosys.targetIndexHandle = talvosys.targetDataHandle = nullptr;
  }
  ~ParkedDrawing() { close(); }
  ParkedDrawing(const ParkedDrawing&) = delete;
  ParkedDrawing& operator=(const ParkedDrawing&) = delete;

  // Makes the parked drawing current again (and the target where it was);
  // false when none was parked.
  bool takeBack() {
    if (index_ == nullptr) return false;
    putBack();
    ih = header_;
    setStackName(stackName_.c_str());
    index_ = nullptr;
    return true;
  }
  // Closes the parked drawing as closecadfile does; the current one stays.
  void close() {
    if (index_ == nullptr) return;
    std::FILE* const index = talvosys.indexHandle;
    std::FILE* const data = talvosys.dataHandle;
    const std::int32_t indexLength = talvosys.indexLength;
    const std::int32_t dataLength = talvosys.dataLength;
    putBack();
    closecadfile();
    talvosys.indexHandle = index;
    talvosys.dataHandle = data;
    talvosys.indexLength = indexLength;
    talvosys.dataLength = dataLength;
    index_ = nullptr;
  }

 private:
  void putBack() const {
    talvosys.indexHandle = index_;
    talvosys.dataHandle = data_;
    talvosys.indexLength = indexLength_;
    talvosys.dataLength = dataLength_;
    if (!targetShared_) return;
    talvosys.targetIndexHandle = index_;
    talvosys.targetDataHandle = data_;
    talvosys.targetIndexLength = targetIndexLength_;
    talvosys.targetDataLength = targetDataLength_;
  }

  std::FILE* index_;
  std::FILE* data_;
  std::int32_t indexLength_, dataLength_;
  bool targetShared_;
  std::int32_t targetIndexLength_, targetDataLength_;
  IndexHeader header_;
  std::string stackName_;
};

std::string historyPath() { return std::string(talvosys.directory[SYSDIR_TMP]) + "/fhistory.dat"; }

// Creates "fhistory.dat" with eleven empty slots when it is missing or not
// exactly eleven slots long.
void ensureHistoryFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (info.st_size == kHistoryLength) return;
    ctrace(1, _gtprintf("fhistory.dat hat %ld Bytes statt %ld, die Liste wird neu angelegt",
                        static_cast<long>(info.st_size), kHistoryLength));
  }
  qm_mkdir(talvosys.directory[SYSDIR_TMP]);
  std::FILE* stream = openbinaryoutput(path.c_str(), talvosys.VirtuellerSpeicher_Gross);
  if (stream == nullptr) return;
  const std::string empty(kHistoryLength, '\0');
  // A plain stream ("wb" is not page-buffered).
  const bool written =
      std::fwrite(empty.data(), 1, empty.size(), stream) == empty.size() && std::fflush(stream) == 0;
  vdisk_fclose(stream);
  if (!written) servus_err(QM_ERR_WRITE, path.c_str(), kDocumentSource, "add2quickpulldown", __LINE__);
}

// Copies the open current drawing at `source` as one set through
// `replacement` (of the target): index and data, required, from the
// open pair's own descriptors up to its logical lengths; settings and
// preview from `source` where they exist, else the target's old ones go.
// A refused replacement (held by another process, refused by the files'
// rights) is told, and both drawings stay as they are.
bool copyDrawingSet(Widget widget, const std::string& source,
                    drawing_replacement::Replacement& replacement) {
  if (replacement.tellRefused(widget, kNotOverwritten)) return false;
  struct OpenFile {
    std::FILE* handle;
    std::int32_t length;
    const char* extension;
  };
  for (const OpenFile& file : {OpenFile{talvosys.indexHandle, talvosys.indexLength, ".iii"},
                               OpenFile{talvosys.dataHandle, talvosys.dataLength, ".ddd"}}) {
    if (replacement.copyFrom(::fileno(file.handle), file.extension, true, file.length) !=
        ReplacingCopies::Result::Copied)
      return false;
  }
  for (const char* extension : {".sss", ".xpm"})
    if (replacement.copy(source + extension, extension, true) ==
        ReplacingCopies::Result::SourceMissing)
      replacement.remove(extension);
  if (replacement.commit()) return true;
  replacement.tellRefused(widget, kNotOverwritten);
  return false;
}

// Asks for a folder and name and saves the drawing there; false when the
// user chose none or the save was refused.
bool saveUnderChosenName(Widget widget) {
  char directory[kHistorySlotSize] = "";
  char file[kHistorySlotSize] = "";
  copyText(directory, sizeof directory, talvosys.drawingDir);
  copyText(file, sizeof file, talvosys.drawingName);
  if (qm_SelectFile(widget, 1, 1, directory, file) == 0) return false;
  std::string chosen = file;
  if (const std::size_t dot = chosen.rfind('.'); dot != std::string::npos) chosen.erase(dot);
  return filesave(widget, directory, chosen.c_str(), -1) != 0;
}

// The drawing's folder takes no files: an unchanged drawing is left as it
// is; for a changed one the user saves it elsewhere ("Ja"), leaves it
// without saving ("Nein") or stays (cancelled). -1 to leave, 0 to stay.
short leaveUnwritableFolder(Widget widget) {
  if (zeichnung.drawingModified == 0) return -1;
  const std::string question = _gtprintf(qm_LangTrans(kChangedInUnwritableFolder),
                                         talvosys.drawingDir, talvosys.drawingName);
  ctrace(1, question.c_str());
  const short answer =
      qm_Query(widget, question.c_str(), qm_LangTrans(kChangedInUnwritableFolderText), 1);
  if (answer == -1) return saveUnderChosenName(widget) ? -1 : 0;
  return answer == 0 ? -1 : 0;
}

// Opens <dir>/<drawing> in place of the current drawing, with the lock
// `replacement` holds of it (when given). The current drawing stays open,
// held, until the new one is (qmCad_LoadFile): where that does not open
// (the user was told why), the user stays in the drawing of before, never
// in an empty drawing instead.
void goOnIn(Widget widget, const std::string& dir, const std::string& drawing,
            drawing_replacement::Replacement* replacement) {
  qmCad_LoadFile(widget, dir.c_str(), drawing.c_str(), -1, -1, -1);
  // The lock goes to the open of the file it is held on.
  if (replacement != nullptr && currentBase() == pathOf(dir.c_str(), drawing.c_str()))
    replacement->handOver(talvosys.indexHandle);
  qm_Info(0, "", "");
}

}  // namespace

// --- New and clear ------------------------------------------------------------------

void filenew(Widget widget) {
  saveCurrentSettings();
  closecadfile();
  closescreenfile();
  checkFreeSpace();
  traceStep("getdiscspace ... DONE");
  killscreenfile(talvosys.drawingName);

  setStackName(kUnnamedDrawing);
  const std::string folder = openUnnamed(widget);
  cadfile2z();
  openscreenfile(kUnnamedDrawing);
  copyText(talvosys.drawingDir, sizeof talvosys.drawingDir, folder);
  copyText(talvosys.drawingName, sizeof talvosys.drawingName, kUnnamedDrawing);

  traceStep("loadtalvoini");
  functionloadtalvoini_short();
  traceStep("loadlayerini");
  functionloadlayerini_short(widget, nullptr);
  traceStep("layersetall");
  layersetall(1);
  traceStep("setwindowsize");
  closemousefile();
  setzediefenstergroessen(&zeichnung.CAD_DrawingArea_Num, 0);
  initdiefenstergroessen(&zeichnung.CAD_DrawingArea_Num, -1);
  traceStep("copy2layer");
  qmCAD_LayerResetZeichnung();
  traceStep("initscale");
  initskalierung();
  traceStep("setaktivfont");
  qm_LoadActualTTFfont(zeichnung.Current_Font);
  traceStep("initpulldown");
  initpulldownparameter(widget);
  traceStep("layerMainShell ... DONE");
  LayerDialog_Refresh(widget, nullptr, 0);
  traceStep("updatealllayer");
  updateAllLayerDialogs();
  updateAllLTypeDialogs();
  traceStep("updateAllLTypeDialogs ... DONE");
  setTitle(getprogrammversion());
  traceStep("displayer");
  qmCAD_ShowDrawingStatus(widget);
  qmVw_SyncAllCBValues(widget, nullptr, nullptr);
  doautobackup(widget, 1);
  traceStep("initautobackup ... DONE");
  traceStep("filenew ... DONE");
}

void fileclear(Widget widget) {
  const std::string directory = talvosys.drawingDir;
  const std::string name = talvosys.drawingName;
  if (cadfileReadOnly(talvosys.indexHandle)) {
    tellDrawing(widget, _gtprintf(qm_LangTrans(kReadOnlyNotErased), currentBase().c_str()));
    return;
  }
  {
    // Held from its close through its removal: no other process takes it between.
    const drawing_lock::KeptLock kept(talvosys.indexHandle);
    closecadfile();
    closescreenfile();
    killcadfile(directory.c_str(), name.c_str());
  }
  killscreenfile(name.c_str());
  talvosys.drawingName[0] = '\0';
  filenew(widget);
  qmCAD_DisplayDrawing(widget, 1);
}

// --- Load ---------------------------------------------------------------------------

int qmCad_LoadFile(Widget widget, const char* directory, const char* name, short redisplay,
                   short settings, short mode) {
  // Copies first: the arguments may point into the fields changed below.
  const std::string dir = directory;
  const std::string drawing = name;
  if (settings != 0) saveCurrentSettings();
  // The same drawing again is closed first: its lock passes to the open.
  if (talvosys.indexHandle != nullptr && sameDrawing(currentBase(), pathOf(dir.c_str(), drawing.c_str())))
    closecadfile();
  // The drawing in work stays open until the other one is: a refused open
  // (told by the open) leaves the user in it.
  ParkedDrawing previous;
  setStackName(drawing.c_str());
  if (!opencadfile(widget, dir.c_str(), drawing.c_str())) {
    if (previous.takeBack()) return 1;
    filenew(widget);
    qmCAD_DisplayDrawing(widget, 1);
    return 1;
  }
  previous.close();
  closescreenfile();
  killscreenfile(talvosys.drawingName);
  cadfile2z();
  openscreenfile(drawing.c_str());
  copyText(zeichnung.workDirectory[WORKDIR_PROJECTS], sizeof zeichnung.workDirectory[0], dir);
  copyText(talvosys.drawingDir, sizeof talvosys.drawingDir, dir);
  copyText(talvosys.drawingName, sizeof talvosys.drawingName, drawing);
  talvosys.drawingGuard = 0;
  if (settings != 0) loadcadparameter(widget, (pathOf(dir.c_str(), drawing.c_str()) + ".sss").c_str());
  if (qmWidget_TopLevel == nullptr) return 1;

  global_skyid = 0;
  const std::string sky = b_fstr0(zeichnung.skyTextureName, sizeof zeichnung.skyTextureName);
  if (qmDriver.glxInUse != 0 && !sky.empty()) {
    const std::string picture = std::string(zeichnung.skyTextureDir) + "/" + sky + ".png";
    if (exist_short(picture.c_str()) != 0) {
      LadeTexturFromPNG(&global_skyid, picture.c_str(), 8449);
      zeichnung.DISPLAY_2COLORED_SCREEN = 0;
    }
  }
  if (redisplay != 0) qmCAD_DisplayDrawing(widget, mode != 0 ? 1 : 0);
  updateAllLayerDialogs();
  updateAllLTypeDialogs();
  setTitle(GetSoftwareIdentity());
  qmCAD_ShowDrawingStatus(widget);
  qmVw_SyncAllCBValues(widget, nullptr, nullptr);
  return 1;
}

void doloadfile(Widget widget, const char* directory, const char* name, short backup) {
  const std::string dir = directory;
  const std::string drawing = name;
  qmCad_LoadFile(widget, dir.c_str(), drawing.c_str(), -1, -1, -1);
  // The load stores the folder of the drawing it opened; one it did not
  // open leaves the drawing in work with its folder and its backups.
  const bool opened = sameDrawing(currentBase(), pathOf(dir.c_str(), drawing.c_str()));
  initpulldownparameter(widget);
  if (backup != 0 && opened) doautobackup(widget, 1);
  qm_Info(0, "", "");
  LayerDialog_Refresh(widget, nullptr, 0);
}

// --- Save ---------------------------------------------------------------------------

short filesave(Widget widget, const char* directory, const char* name, short) {
  const std::string dir = directory;
  const std::string drawing = name;
  const std::string source = currentBase();
  const std::string target = pathOf(dir.c_str(), drawing.c_str());
  if (!folderTakesDrawing(widget, dir, drawing)) return 0;
  // Held from before the copy until the target is opened, when the user
  // goes on in it.
  std::optional<drawing_replacement::Replacement> replacement;
  if (!sameDrawing(source, target)) {
    replacement.emplace(target);
    if (replacement->tellRefused(widget, kNotOverwritten)) return 0;
    // A source in a folder without write rights, or open only to read, is
    // copied as it stands; the settings then go to the copy.
    const bool sourceWritable =
        folderWritable(talvosys.drawingDir) && !cadfileReadOnly(talvosys.indexHandle);
    if (sourceWritable) {
      savecadparameter((source + ".sss").c_str());
      pppausgabe(widget, source.c_str(), drawing.c_str(), 0, "");
    }
    // The source stays open, and locked, through the copy: its header and
    // pages are written, and its pair is copied as far as its lengths go.
    flushcadfile();
    const bool copied = copyDrawingSet(widget, source, *replacement);
    if (copied && !sourceWritable) savecadparameter((target + ".sss").c_str());
    if (!copied) return 0;
    zeichnung.drawingModified = 0;
    add2quickpulldown(widget, dir.c_str(), drawing.c_str());
  } else {
    qm_InfoWait(0, "", _gtprintf(qm_LangTrans("Sie arbeiten bereits in der Datei %s."), drawing.c_str()));
  }
  if (!unnamed()) {
    const short answer = qm_Query(
        widget, _gtprintf(qm_LangTrans("Wollen Sie mit der neuen Zeichnung %s weiterarbeiten?"), drawing.c_str()),
        qm_LangTrans("Wollen Sie mit der neuen Zeichnung weiterarbeiten oder wollen Sie zu Ihrer "
                     "Ausgangszeichnung zurückkehren?"),
        1);
    if (answer != -1) return static_cast<short>((answer + 1) & 0xffff);
  }
  goOnIn(widget, dir, drawing, replacement ? &*replacement : nullptr);
  return -1;
}

short functioncheck4saving_short(Widget widget) {
  if (talvosys.indexHandle != nullptr) {
    for (std::FILE* stream : {talvosys.indexHandle, talvosys.dataHandle, talvosys.targetIndexHandle,
                              talvosys.targetDataHandle, talvosys.stxHandle, talvosys.sliHandle,
                              talvosys.sshHandle, talvosys.ssuHandle})
      if (stream != nullptr) vdisk_fflush(stream);
    for (int window = 1; window <= 4; ++window)
      if (std::FILE* mouse = fenster[dim1(&fenster_ad, window)].mouseFile) vdisk_fflush(mouse);
  }
  // A drawing open only to read has nothing of this user's to save.
  if (talvosys.indexLength <= 56 || cadfileReadOnly(talvosys.indexHandle)) return -1;

  const std::string base = currentBase();
  if (!unnamed()) {
    if (!folderWritable(talvosys.drawingDir)) return leaveUnwritableFolder(widget);
    if (zeichnung.drawingModified != 0 || exist_short((base + ".xpm").c_str()) == 0)
      pppausgabe(widget, base.c_str(), talvosys.drawingName, 0, "");
    savecadparameter((base + ".sss").c_str());
  } else {
    const short answer = qm_Query(
        widget, qm_LangTrans("Wollen Sie die aktuelle Zeichnung speichern?"),
        _gtconcat(qm_LangTrans("Diese Frage sollten Sie immer mit JA beantworten."),
                  qm_LangTrans("Sie werden um einen Zeichnungsnamen gebeten, unter dem diese nicht "
                               "benannte Zeichnung gespeichert und wieder geladen werden kann."),
                  nullptr),
        1);
    float minX, minY, minZ, maxX, maxY, maxZ;
    holepiclinemargins(&minX, &minY, &minZ, &maxX, &maxY, &maxZ, 0);
    putindexheader();
    if (answer == 27) return 0;
    if (answer == -1 && !saveUnderChosenName(widget)) return 0;
  }
  zeichnung.drawingModified = 0;
  return -1;
}

void tidyDrawingFolders() {
  drawing_replacement::tidyFolders({zeichnung.workDirectory[WORKDIR_PROJECTS], privateUnnamedFolder(),
                                    talvosys.directory[SYSDIR_TMP]});
}

// --- Recent drawings --------------------------------------------------------------------

void add2quickpulldown(Widget, const char* directory, const char* name) {
  const std::string path = historyPath();
  ensureHistoryFile(path);
  std::FILE* stream = openrandom(path.c_str(), talvosys.VirtuellerSpeicher_Gross);
  if (stream == nullptr) return;
  const std::string entry =
      qm_field::trimmedBlanksAndTabs(directory) + "/" + qm_field::trimmedBlanksAndTabs(name);
  std::string slots(kHistoryLength, '\0');
  const record_io::Stop stop{kDocumentSource, "add2quickpulldown", __LINE__, path.c_str()};
  record_io::readBytesAt(stream, 0, slots.data(), kHistoryLength, stop);
  for (int k = 0; k < kHistorySlots; ++k) {
    const char* slot = slots.data() + static_cast<std::size_t>(k) * kHistorySlotSize;
    if (qm_field::trimmedBlanksAndTabs(qm_field::within(slot, kHistorySlotSize)) == entry) {
      vdisk_fclose(stream);
      return;
    }
  }
  slots.insert(0, kHistorySlotSize, '\0');
  slots.resize(kHistoryLength);
  std::memcpy(slots.data(), entry.data(), std::min<std::size_t>(entry.size(), kHistorySlotSize));
  record_io::writeBytesAt(stream, 0, slots.data(), kHistoryLength, stop);
  vdisk_fclose(stream);
}
