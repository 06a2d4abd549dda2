// The entry of the DXF import (command 71): the dialog "Import Verhältnis"
// with the unit factor, the layer rule and the eight DXF pens, and the run
// of both passes. Pass 1 measures the drawing; when it fits, pass 2 writes
// it into the open drawing with its smallest corner at the origin. The
// file is only read.
#include "dxf_import.h"

#include "display_list.h"
#include "dxf_exchange.h"
#include "entity_writers.h"
#include "geometry.h"
#include "layer_dialogs.h"
#include "parameter_dialogs.h"

#include "qm_colour_functions.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_progress.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_settings.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_widgets.h"

#include "drawing_management.h"

#include <sys/statvfs.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// Takes one DXF file through dodxfimport twice, with the global modul_ImportMode telling the runs
// apart: 0 while limits and entities are gathered, 1 while entities are written. The path is
// stored first by qmDXF_SetImportFile, because the import button's callback is given none.
// DXF_StarteImport_CB owns the block table for the length of both runs and decides from the limits
// in dxfpara and the entity count whether the second run takes place. Each run probes, opens and
// reads the file anew and resets the reading state before the first group is read.
std::int16_t modul_blockstapel = 0;
DxfInsertRecord in{};
// Starts switched on. The check box "Schraffur" works on this byte directly, so its type has to
// stay in step with kVarBoolByte in the field table.
std::uint8_t DoItWithHatch = 1;

namespace {

constexpr char kDxfSource[] = "tlv42dxf-import";
// The first line end has to lie within this many leading bytes, otherwise dodxfimport refuses the
// file.
constexpr int kDxfProbeBytes = 1279;
// Exclusive bound for the diagonal of the measured limits, compared after pass 1 only.
constexpr float kDxfLargestDiagonal = 10000;

constexpr char kDxfMeasuring[] = "Dieses Programm berechnet die Grenzen der DXF-Datei.";
constexpr char kDxfImporting[] = "Importiere die DXF-Datei.";
constexpr char kDxfLogTitle[] = "DXF Import";
constexpr char kDxfLogHeading[] =
    "Es werden DXF-Kommandos gefunden, die nicht weiterverarbeitet werden können:";
constexpr char kDxfNoLineEnd[] = "Die DXF-Datei %s hat keinen Zeilenabschluss.";
constexpr char kDxfNotFound[] = "Die Daten werden nicht gefunden.";
constexpr char kDxfNotFoundText1[] =
    "Die DXF-Datei beinhaltet keine Zeichnungseinträge, die von %s gelesen werden können.";
constexpr char kDxfNotFoundText2[] = "Wahrscheinlich ist die DXF-Datei leer oder nicht kompatibel.";
constexpr char kDxfTooLarge[] = "Die Daten werden zu groß.";
// Filled with the factor first and the program name second; a translation has to keep %g before
// %s, since the arguments are passed by position.
constexpr char kDxfTooLargeText1[] =
    "Die Angabe des Faktors %g erzeugt Daten, die größer sind, als %s diese verarbeiten kann.";
constexpr char kDxfTooLargeText2[] = "Bitte wählen Sie eine kleinere Importmaßeinheit (z.b: Millimeter).";
constexpr char kDxfLimits[] = "Limiten:";
constexpr char kDxfManyEntries[] = "Die DXF-Datei ergibt %ld Einträge.";
constexpr char kDxfBoundPassed[] =
    "Die DXF-Datei ergibt über ihre Blöcke mehr als %ld Einträge; nur so viele werden übernommen.";
constexpr char kDxfImportQuestion[] = "Wollen Sie die DXF-Datei importieren?";
constexpr char kDxfCancelled[] = "DXF-Import abgebrochen.";
// More entities than this are written only when the user says so.
constexpr long kDxfAskAbove = 100000;
constexpr char kDxfMinimum[] = "xyz-min:\t%.3f %.3f %.3f";
constexpr char kDxfMaximum[] = "xyz-max:\t%.3f %.3f %.3f";

// Directory and name outlive the call that opened the dialog, because the import starts later from
// a button. Each holds 1279 characters plus the NUL.
char dxfImportDirectory[1280] = "";
char dxfImportName[1280] = "";
// Set by each probe and used afterwards as the measure for the progress display.
long dxfFileLength = 0;

std::string dxfImportPath() { return std::string(dxfImportDirectory) + "/" + dxfImportName; }

// NotOpened and Failed are kept apart because dodxfimport returns 2 for the one and 1 for the
// other.
enum class DxfProbe { Read, NotOpened, Failed };

// The first bytes of the file and its length; a failure is reported (code
// 0 open, 3 seek, 2 read).
DxfProbe probeDxfFile(const std::string& path, std::string& head) {
  std::FILE* file = openbinaryinput(path.c_str(), 4096);
  if (file == nullptr) {
    qm_Error(0, path.c_str(), kDxfSource, "dodxfimport", __LINE__);
    return DxfProbe::NotOpened;
  }
  bool ok = vdisk_fseek(file, 0, 0) == 0;
  if (!ok) qm_Error(3, path.c_str(), kDxfSource, "dodxfimport", __LINE__);
  // After a failed seek the length is 0, so no length of an earlier file remains for the progress
  // display.
  dxfFileLength = ok ? vdisk_lof(file) : 0;
  if (ok) {
    // A file of 500 bytes gives a head of 500, one of 5000 bytes a head of 1279. An empty file
    // gives an empty head, which counts as read without calling vdisk_fread; the missing line end
    // then refuses it in dodxfimport.
    head.resize(static_cast<std::size_t>(std::min<long>(dxfFileLength, kDxfProbeBytes)));
    ok = head.empty() ||
         vdisk_fread(head.data(), 1, static_cast<long>(head.size()), file) ==
             static_cast<long>(head.size());
    if (!ok) qm_Error(2, path.c_str(), kDxfSource, "dodxfimport", __LINE__);
  }
  // Reached after success and failure alike, so the probe leaves no handle open; the reader opens
  // the file again by its path.
  vdisk_fclose(file);
  return ok ? DxfProbe::Read : DxfProbe::Failed;
}

// Runs before both passes, so that block names, layer names and the line count gathered while
// measuring do not carry over into writing.
void resetDxfReadingState() {
  modul_maxblock = 0;
  qmDXF_ForgetBlockNames();
  modul_blockstapel = 0;
  in = DxfInsertRecord{};
  // The export uses the same constant to tell built-in line types from imported ones: numbers
  // above it came from an import. The highest number and the table therefore go back to it
  // together.
  modul_MaxLType = kDxfFirstLineType;
  ActualLine = 0;
  modul_section_str[0] = '\0';
  qmDXF_ResetColorMemory();
  resetLTool();
  qmDXF_ForgetLayerNames();
  resetLType(kDxfFirstLineType);
}

// Expects modul_ImportMode to be set already. The writing pass opens log and progress display; the
// measuring pass prepares the limits instead.
void startDxfPass(Widget widget, const std::string& path) {
  qmDXF_ResetInserts();
  if (modul_ImportMode == 1) {
    InfoCounter = 0;
    qmDXF_TakeUnshownReport();  // the measuring pass read the same texts
    qm_LogInformationSystem(widget, qm_LangTrans(kDxfLogTitle), 1, 0);
    qm_LogInformationSystem(widget, _gtconcat(qm_LangTrans(kDxfLogHeading), "", nullptr), 2, 0);
    // The length is counted in hundreds of bytes: a file of 1,000,000 bytes gives a total of
    // 10,000.
    qm_Info(0, "", _gtprintf("%s %s", qm_LangTrans(kDxfImporting), path.c_str()));
    qmVw_DisplayProcedure(nullptr, qm_LangTrans("Lesen"),
                          static_cast<std::uint32_t>(dxfFileLength / 100), 1, 1);
    qmVw_OfferProcedureCancel(true);
    // Leaving here keeps the limits that pass 1 measured; falling through would wipe them before
    // the entities are written.
    return;
  }
  // Entries 0 to 2 hold the minimum and 3 to 5 the maximum of x, y and z. A first minimum still
  // equal to kDxfNoPoint after the pass is how DXF_StarteImport_CB recognises a file without any
  // point.
  for (int i = 0; i < 3; ++i) {
    dxfpara.limits[i] = kDxfNoPoint;
    dxfpara.limits[i + 3] = -DBL_MAX;
  }
  qm_Info(4, "", _gtprintf("%s %s", qm_LangTrans(kDxfMeasuring), path.c_str()));
}

// Does nothing after measuring, which opened neither log nor progress display. A cancelled import
// goes through the same ending as a complete one, redraw included; nothing already written is
// taken back here.
void endDxfPass(Widget widget) {
  if (modul_ImportMode != 1) return;
  if (qmDXF_ImportCancelled()) {
    ctrace(1, kDxfCancelled);
    qm_LogInformationSystem(widget, qm_LangTrans(kDxfCancelled), 3, 0);
  }
  qmDXF_LogNotTaken(widget);
  qmVw_DisplayProcedure(nullptr, "", static_cast<std::uint32_t>(dxfFileLength), 0, 5);
  ctrace(0, "Import beendet");
  // startDxfPass took the report of the measuring pass away, so what is found here comes from the
  // writing pass and no text is reported twice.
  if (const std::string replaced = qmDXF_TakeUnshownReport(); !replaced.empty()) {
    ctrace(1, replaced.c_str());
    qm_LogInformationSystem(widget, replaced.c_str(), 3, 0);
  }
  qm_LogInformationSystem(widget, "", 5, 0);
  qmCAD_DisplayDrawing(widget, 1);
}

void showDxfNotFound(Widget widget) {
  qmVw_DispError(widget, 1, kDxfLogTitle, qm_LangTrans(kDxfNotFound),
                 _gtconcat(_gtprintf(qm_LangTrans(kDxfNotFoundText1), getProgrammName()),
                           qm_LangTrans(kDxfNotFoundText2), nullptr));
}

void showDxfTooLarge(Widget widget) {
  // The limits shown are those the measuring pass left, so this must be called before another pass
  // resets them.
  const double* l = dxfpara.limits;
  const double factor = zeichnung.dxfImportFactor;
  qmVw_DispError(widget, 1, kDxfLogTitle, qm_LangTrans(kDxfTooLarge),
                 _gtconcat(_gtprintf(qm_LangTrans(kDxfTooLargeText1), factor, getProgrammName()),
                           qm_LangTrans(kDxfTooLargeText2), qm_LangTrans(kDxfLimits),
                           _gtprintf(kDxfMinimum, l[0], l[1], l[2]),
                           _gtprintf(kDxfMaximum, l[3], l[4], l[5]), nullptr));
}

// The free bytes of the drawing's disk; unknown counts as plenty.
double freeDrawingDiskBytes() {
  // The target file's disk counts when there is one, otherwise that of the drawing's data file.
  std::FILE* data = talvosys.targetDataHandle != nullptr ? talvosys.targetDataHandle
                                                         : talvosys.dataHandle;
  struct statvfs disk {};
  if (data == nullptr || fstatvfs(fileno(data), &disk) != 0) return DBL_MAX;
  // Both factors are converted before multiplying, so the product cannot overflow an integer type:
  // 2,000,000 blocks of 4096 bytes already make 8,192,000,000. f_bavail leaves out blocks reserved
  // for privileged users.
  return static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize);
}

// After pass 1: true when the entities it counted may be written, the user
// asked first when they are many or the inserts passed their bound.
bool dxfSizeAccepted(Widget widget) {
  // Exactly 100000 entities pass without a question, 100001 ask. When the inserts passed their
  // bound the user is asked whatever the count, and the text then names the limit instead of the
  // count.
  const long count = qmDXF_EntityCount();
  const bool bounded = qmDXF_InsertBoundPassed();
  if (count <= kDxfAskAbove && !bounded) return true;
  const char* explanation =
      bounded ? _gtprintf(qm_LangTrans(kDxfBoundPassed), qmDXF_InsertEntityLimit())
              : _gtprintf(qm_LangTrans(kDxfManyEntries), count);
  ctrace(1, explanation);
  // Only -1 from janein is consent; any other answer leaves the drawing without the import.
  return janein(widget, qm_LangTrans(kDxfImportQuestion), explanation) == -1;
}

// Pass 2 with the user's circle resolution kept, after a backup: undo
// steps back over an import as over a command.
void dxfWritingPass(Widget widget) {
  // The backup has to come before the first change to the drawing, or undo would have no state
  // from before the import.
  doautobackup(widget, 0);
  // Must be set before dodxfimport, whose start and end steps read it to choose between measuring
  // and writing.
  modul_ImportMode = 1;
  qm_Info(0, "", qm_LangTrans(kDxfImporting));
  ResetStyleCount();
  ResetDimStyleCount();
  const std::int16_t circleSteps = zeichnung.Circle_Steps;
  dodxfimport(widget);
  zeichnung.Circle_Steps = circleSteps;
  // An import can bring layers and line types, so dialogs showing them are refreshed once the pass
  // is over.
  updateAllLayerDialogs();
  updateAllLTypeDialogs();
}

// --- The dialog ----------------------------------------------------------------


constexpr char kDxfImportPage[] = "Faktor";
constexpr char kDxfPenColourHelp[] = "Bestimmen Sie die Farbe, die dieser DXF-Stift erhalten soll.";
constexpr char kDxfPenHelp[] = "Welche Liniendicke soll dieser DXF-Stift haben?";

// The slot index is a template argument because the accessor captures nothing. It looks up the
// address at each call, and the size covers the whole colour name field.
template <int N>
constexpr DialogVariable dxfPenColour() {
  return {[]() -> void* { return zeichnung.dxfPen[N].color; }, sizeof zeichnung.dxfPen[N].color};
}
template <int N>
constexpr DialogVariable dxfPenNumber() {
  return {[]() -> void* { return &zeichnung.dxfPen[N].number; },
          sizeof zeichnung.dxfPen[N].number};
}

// Choosing a colour changes only the name in the slot; the handler DXF_StiftFarbe_CB then brings
// the slot's pixel into line with it.
template <int N>
constexpr DialogField dxfPenColourField(const char* label) {
  return {.page = kDxfImportPage, .label = label, .kind = DialogFieldKind::OptionTable, .variable = dxfPenColour<N>(),
          .type = kVarText, .source = "AVAILABLE_QUILMER_COLORS",
          .handler = DXF_StiftFarbe_CB, .help = kDxfPenColourHelp};
}
template <int N>
constexpr DialogField dxfPenNumberField() {
  return {.page = kDxfImportPage, .label = "", .kind = DialogFieldKind::OptionMenu, .variable = dxfPenNumber<N>(),
          .type = kVarShort, .source = "plotstift_dicke.grp", .help = kDxfPenHelp};
}

// Labels count from 1, slots from 0: "DXF Stift 8" is slot 7. The export writes the slot index as
// the colour number and searches from 7 down to 1, then 0, so if slots 3 and 5 hold the same pen
// number, that pen is written as colour 5.
const DialogField kDxfImportFields[] = {
    {.page = kDxfImportPage, .label = "Faktor", .kind = DialogFieldKind::OptionMenu,
     .variable = drawingVariable<&DrawingParameters::dxfImportFactor>(), .type = kVarFloat,
     .source = "dxfimportscale.grp",
     .help = "Viele DXF-Daten werden in unterschiedlichen Maßangaben geliefert.\n"
             "Die häufigsten Maßangaben sind Millimeter und Meter oder Inch.\n"
             "Hier wählen Sie aus, in welchem Format die zu importierende DXF-Datei angelegt "
             "worden ist.\n"
             "Sofern Ihre Angaben nicht stimmen, wird die resultierende Zeichnung zu klein oder "
             "zu groß werden."},
    {.page = kDxfImportPage, .label = "Folie", .kind = DialogFieldKind::Check,
     .variable = drawingVariable<&DrawingParameters::DXF_IMPORT_LAYERFLAG>(), .type = kVarBoolByte,
     .help = "Es werden die Parameter wie Stiftdicke, Linientyp durch die Folie festgesetzt.\n"
             "Dieser Schalter deaktiviert die individuellen Parameter der Einträge."},
    {.page = kDxfImportPage, .label = "Schraffur", .kind = DialogFieldKind::Check,
     .variable = {[]() -> void* { return &DoItWithHatch; }, sizeof DoItWithHatch},
     .type = kVarBoolByte,
     .help = "Es werden auch die Schraffuren aus der DXF-Datei übernommen.\n"
             "Bei älteren DXF Versionen kann es dabei zu einem Stillstand der Software kommen.\n"
             "Wenn dieses Importproblem auftaucht, starten Sie den Import der betreffenden "
             "DXF-Datei ohne diese Schraffuroption."},
    dxfPenColourField<0>("DXF Stift 1"), dxfPenNumberField<0>(),
    dxfPenColourField<1>("DXF Stift 2"), dxfPenNumberField<1>(),
    dxfPenColourField<2>("DXF Stift 3"), dxfPenNumberField<2>(),
    dxfPenColourField<3>("DXF Stift 4"), dxfPenNumberField<3>(),
    dxfPenColourField<4>("DXF Stift 5"), dxfPenNumberField<4>(),
    dxfPenColourField<5>("DXF Stift 6"), dxfPenNumberField<5>(),
    dxfPenColourField<6>("DXF Stift 7"), dxfPenNumberField<6>(),
    dxfPenColourField<7>("DXF Stift 8"), dxfPenNumberField<7>(),
};

const DialogTable kDxfImportDialog{"qmDXF_setParameter", "Import Verhältnis", true,
                                kButtonOk | kButtonApply | kButtonCancel | kButtonInfo,
                                kDxfImportFields};

}  // namespace

// Null becomes an empty text, and a longer one is cut to the buffer, always with its closing NUL.
void qmDXF_SetImportFile(const char* directory, const char* name) {
  std::snprintf(dxfImportDirectory, sizeof dxfImportDirectory, "%s", directory != nullptr ? directory : "");
  std::snprintf(dxfImportName, sizeof dxfImportName, "%s", name != nullptr ? name : "");
}

// A result of 1 means that the dialog could be set up, not that anything was imported. A factor of
// 0 is replaced by 1 before the dialog shows it.
int dxfimport(Widget widget, const char* directory, const char* name) {
  if (zeichnung.dxfImportFactor == 0) zeichnung.dxfImportFactor = 1;
  qmDXF_SetImportFile(directory, name);
  return qmDXF_setParameter(widget) != nullptr ? 1 : 0;
}

Widget qmDXF_setParameter(Widget) {
  // Static, so that a later call finds the same record again and does not set up its buttons a
  // second time.
  static ViewRecord* view = nullptr;
  if (qmWidget_TopLevel == nullptr) return nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, kDxfImportDialog.tag)) return nullptr;
  // Labels and routines are entered while there is no shell yet, ahead of the call that puts up
  // the dialog.
  if (view->shell == nullptr) {
    view->buttons[0].label = "Import";
    view->buttons[0].tooltip = "Startet den DXF-Import.";
    view->buttons[0].routine = DXF_StarteImport_CB;
    view->buttons[1].label = "Sichern";
    view->buttons[1].tooltip = "Dieses Programm sichert die aktuellen Einstellungen.";
    view->buttons[1].routine = DXF_Sichern_CB;
  }
  return qmCAD_ParameterDialog(&view, nullptr, kDxfImportDialog);
}

// Returns 0 on every path, whether the import ran, was refused or failed; the outcome reaches the
// user only through messages.
int DXF_StarteImport_CB(Widget widget, ViewRecord*, XtPointer) {
  // Run from the dialog, not from a command: the import tells itself what
  // the drawing refused.
  const RefusedEntitiesReport refused(widget);
  // The nothrow form turns lack of memory into a null pointer that can be reported here. One table
  // serves both passes and is released after the second.
  block = new (std::nothrow) DxfBlockEntry[kDxfMaxBlocks + 1];
  if (block == nullptr) {
    qm_Error(4, dxfImportPath().c_str(), kDxfSource, "DXF_StarteImport_CB", __LINE__);
    return 0;
  }
  modul_ImportMode = 0;
  qm_Info(0, "", qm_LangTrans(kDxfMeasuring));
  // Sets the bound for inserts from file size and free disk space before measuring, because
  // dxfSizeAccepted later asks whether that pass went beyond it.
  qmDXF_BoundInserts(getfilesize(dxfImportPath().c_str()), freeDrawingDiskBytes());
  // Any result but 0 has already been reported inside dodxfimport, so there is no further message
  // here.
  if (dodxfimport(widget) == 0) {
    const double* l = dxfpara.limits;
    // Of these results only the diagonal is used. Limits from (0, 0, 0) to (6000, 8000, 0) give
    // 10000, which is not below the bound and so too large; the negated comparison below also
    // sends a NaN there.
    float ux, uy, uz, diagonal;
    qmCAD_Get3DVector(static_cast<float>(l[0]), static_cast<float>(l[1]),
                      static_cast<float>(l[2]), static_cast<float>(l[3]),
                      static_cast<float>(l[4]), static_cast<float>(l[5]), &ux, &uy, &uz,
                      &diagonal);
    if (cadm.debug != 0)
      std::printf("LIM:Limits: MIN:[%f, %f, %f]->MAX:[%f, %f, %f]\n", l[0], l[1], l[2], l[3],
                  l[4], l[5]);
    // No point seen comes first: the diagonal to an untouched minimum means nothing.
    if (l[0] == kDxfNoPoint)
      showDxfNotFound(widget);
    else if (!(diagonal < kDxfLargestDiagonal))
      showDxfTooLarge(widget);
    else if (dxfSizeAccepted(widget))
      dxfWritingPass(widget);
  }
  delete[] block;
  // The pointer is global, so it is cleared to leave no other code with a released table.
  block = nullptr;
  qm_Info(0, "", "");
  return 0;
}

// One pass over the file, measuring or writing as modul_ImportMode says. Returns 0 when the
// reading loop was run, even if the user cancelled, 2 when the file cannot be opened and 1 for the
// other failures.
int dodxfimport(Widget widget) {
  const std::string path = dxfImportPath();
  std::string head;
  switch (probeDxfFile(path, head)) {
    case DxfProbe::NotOpened: return 2;
    case DxfProbe::Failed: return 1;
    case DxfProbe::Read: break;
  }
  // Lines may end at LF, CR LF or a lone CR; a file with none of them is refused.
  if (head.find('\n') == std::string::npos && head.find('\r') == std::string::npos) {
    qmVw_DispError(qmWidget_TopLevel, 0, "dxfimport", "NoLF",
                   _gtprintf(qm_LangTrans(kDxfNoLineEnd), path.c_str()));
    return 1;
  }
  if (!qmDXF_OpenReader(path.c_str())) {
    qm_Error(2, path.c_str(), kDxfSource, "dodxfimport", __LINE__);
    return 1;
  }
  // State and pass are set up only once the reader is open, so a refused file leaves the earlier
  // limits and tables as they were.
  resetDxfReadingState();
  startDxfPass(widget, path);
  {
    // The inner block ends the waiting cursor with the reading, before the closing messages and
    // the redraw.
    WaitingCursorScope waiting(widget);
    qmDXF_MainReadLoop(widget, 0);
  }
  qm_Info(0, "", "");
  // Every way past a successful qmDXF_OpenReader leads here; the pass ends only after the reader
  // is closed.
  qmDXF_CloseReader();
  endDxfPass(widget);
  if (cadm.debug != 0) std::printf("DXF-Import Phase5...\n");
  return 0;
}

int DXF_Sichern_CB(Widget, ViewRecord*, XtPointer) {
  writetalvo_ini(qmWidget_TopLevel);
  return 0;
}

// Works out the pixel of every slot anew, so one handler serves all the colour fields without
// being told which one changed.
int DXF_StiftFarbe_CB(Widget, ViewRecord*, XtPointer) {
  for (DxfPenSlot& slot : zeichnung.dxfPen) slot.pixel = fn_getcolor(slot.color);
  return 0;
}
