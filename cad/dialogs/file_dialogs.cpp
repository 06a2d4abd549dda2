// The kernel's file choosers: one table row per chooser (title, pattern,
// library folder and name field, what the choice starts), opened by one
// function on the framework's file chooser. The chooser writes into buffers
// of its own; a choice is taken into the drawing parameters only when it
// fits their fields, so a long path never runs past a field.
#include "parameter_dialogs.h"

#include "command_numbers.h"
#include "display_list.h"
#include "drawing_management.h"
#include "qm_choosers.h"
#include "qm_docviews.h"
#include "qm_drawing.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_images.h"
#include "qm_outside.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_textures.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view_fields.h"
#include "qm_window_layout.h"
#include "qm_work_records.h"

#include <Xm/FileSB.h>
#include <Xm/Xm.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace {
namespace file_dialogs {

constexpr std::size_t kChooserBuffer = 1280;

enum Chooser : int {
  kDrawing,
  kElement,
  kWallOpening,
  kSymbol,
  kBitmap,
  kProcedural,
  kFloor,
  kSky,
  kBump,
  kChooserCount
};

struct Field {
  char* text;
  std::size_t size;
};

struct ChooserRow;
using AcceptRoutine = void (*)(Widget widget, const ChooserRow& row, short command);

struct ChooserRow {
  const char* tag;
  const char* title;  // the wall opening's depends on the command
  const char* pattern;
  bool show;      // help button "Zeige" (else "Info")
  bool writable;  // the folder must be writable
  bool onTopLevel;
  Field (*directory)();
  Field (*name)();
  AcceptRoutine accept;
  short command;  // started by the texture choosers
};

template <std::size_t N>
Field fieldOf(char (&text)[N]) {
  return {text, N};
}

// What each chooser keeps between calls.
struct ChooserState {
  ViewRecord* view = nullptr;
  char directory[kChooserBuffer] = {};
  char name[kChooserBuffer] = {};
  short command = 0;
};
ChooserState states[kChooserCount];

const ChooserRow& rowOf(Chooser chooser);

Field noField() { return {nullptr, 0}; }

void cutExtension(Field name) {
  if (name.text == nullptr) return;
  if (char* dot = std::strrchr(name.text, '.'); dot != nullptr) *dot = '\0';
}

// True when the chooser's directory and name fit the two fields; otherwise
// a trace, and the fields stay as they are.
bool fits(const ChooserRow& row, const ChooserState& state) {
  const Field directory = row.directory(), name = row.name();
  if (directory.text == nullptr || name.text == nullptr) return false;
  const std::size_t directoryLength = strnlen(state.directory, kChooserBuffer);
  const std::size_t nameLength = strnlen(state.name, kChooserBuffer);
  if (directoryLength < directory.size && nameLength < name.size) return true;
  ctrace(1, _gtprintf("%s: Auswahl zu lang (Verzeichnis %zu von %zu, Name %zu von %zu Zeichen), "
                      "nicht übernommen.",
                      row.tag, directoryLength, directory.size - 1, nameLength, name.size - 1));
  return false;
}

// Takes the chooser's directory and name into the two fields when they fit.
bool takeChoice(const ChooserRow& row, const ChooserState& state) {
  if (!fits(row, state)) return false;
  qm_field::fillTerminated(row.directory().text, row.directory().size, state.directory);
  qm_field::fillTerminated(row.name().text, row.name().size, state.name);
  return true;
}

void startCommand(short command) { global_KommandoModus = command; }

void acceptLibrary(Widget, const ChooserRow& row, short command) {
  cutExtension(row.name());
  startCommand(command);
}

void acceptWallOpening(Widget widget, const ChooserRow& row, short command) {
  talvosys.openingReload = -1;  // the opening is prepared anew
  acceptLibrary(widget, row, command);
}

void acceptSymbol(Widget, const ChooserRow& row, short) { cutExtension(row.name()); }

void acceptTexture(Widget, const ChooserRow& row, short) {
  cutExtension(row.name());
  qm_field::fillTerminated(modulglobal.textureDirectory, row.directory().text);
  qm_field::fillTerminated(modulglobal.textureName, row.name().text);
  startCommand(row.command);
}

void acceptSky(Widget widget, const ChooserRow& row, short) {
  cutExtension(row.name());
  const std::string path = std::string(row.directory().text) + "/" + row.name().text + ".png";
  LadeTexturFromPNG(&global_skyid, path.c_str(), 8449);
  zeichnung.DISPLAY_2COLORED_SCREEN = 0;
  qmCAD_ShowDisplayList(widget, 1);
}

bool isFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file-selection box the widget belongs to, or the one in the view.
Widget boxOf(Widget widget, ViewRecord* view) {
  for (Widget w = widget; w != nullptr; w = XtParent(w))
    if (XmIsFileSelectionBox(w)) return w;
  if (view != nullptr && view->shell != nullptr)
    return XtNameToWidget(view->shell, "*fileselection");
  return nullptr;
}

// A drawing is only taken once the current one may be left: until then the
// project folder and the current name stay those of the drawing in work.
void openDrawing(Widget widget, ChooserState& state) {
  const ChooserRow& row = rowOf(kDrawing);
  const std::string path = std::string(state.directory) + "/" + state.name;
  if (!isFile(path)) {
    if (Widget box = boxOf(widget, state.view); box != nullptr) {
      const std::string filter = std::string(state.directory) + "/*.iii";
      XmString mask = XmStringCreateLocalized(const_cast<char*>(filter.c_str()));
      XmFileSelectionDoSearch(box, mask);
      XmStringFree(mask);
    }
    return;
  }
  if (!fits(row, state)) return;
  const bool leave = functioncheck4saving_short(widget) == -1;
  // The chooser goes once the question is answered, the drawing taken or kept.
  if (state.view != nullptr && state.view->shell != nullptr && XtIsRealized(state.view->shell))
    XtUnmapWidget(state.view->shell);
  if (!leave) return;
  // The load itself takes folder and name into the project folder and the
  // current drawing name once the drawing in work is closed.
  const std::string folder = state.directory;
  std::string drawing = state.name;
  if (const std::size_t dot = drawing.rfind('.'); dot != std::string::npos) drawing.resize(dot);
  doloadfile(widget, folder.c_str(), drawing.c_str(), -1);
  // A drawing the load refused is no recent drawing.
  const std::string chosen = folder + "/" + drawing + ".iii";
  const std::string current = std::string(talvosys.drawingDir) + "/" +
                              qm_field::trimmedBlanksAndTabs(talvosys.drawingName) + ".iii";
  if (!qm_SameFile(chosen.c_str(), current.c_str())) return;
  add2quickpulldown(widget, folder.c_str(), drawing.c_str());
  initpulldownparameter(widget);
}

void accepted(Widget widget, XtPointer client, XtPointer) {
  const auto chooser = static_cast<Chooser>(reinterpret_cast<std::intptr_t>(client));
  ChooserState& state = states[chooser];
  const ChooserRow& row = rowOf(chooser);
  if (chooser == kDrawing) {
    openDrawing(widget, state);
    return;
  }
  if (!takeChoice(row, state)) return;
  row.accept(widget, row, state.command);
}

// "Zeige": the selected file in the outside picture viewer, when it exists.
void showPicture(Widget widget, XtPointer view, XtPointer) {
  Widget box = boxOf(widget, static_cast<ViewRecord*>(view));
  if (box == nullptr) return;
  XmString text = nullptr;
  XtVaGetValues(box, XmNtextString, &text, nullptr);
  if (text == nullptr) return;
  char* plain = static_cast<char*>(
      XmStringUnparse(text, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  XmStringFree(text);
  const std::string path = qm_field::orEmpty(plain);
  XtFree(plain);
  if (isFile(path)) viewpicture(path.c_str(), 5, 1.0);
}

Widget open(Chooser chooser, Widget parent, short command) {
  const ChooserRow& row = rowOf(chooser);
  if (row.onTopLevel || parent == nullptr) parent = qmWidget_TopLevel;
  if (parent == nullptr) return nullptr;  // no display, no chooser
  ChooserState& state = states[chooser];
  state.command = command;
  qm_field::fillTerminated(state.directory, row.directory().text);
  qm_field::fillTerminated(state.name, row.name().text);
  const char* title = row.title;
  if (chooser == kWallOpening)
    title = command == cmd::DoPlaceWallopening_Fix     ? "Wandöffnung Auswahl, fest"
            : command == cmd::DoPlaceWallopening_Scale ? "Wandöffnung Auswahl, skalierbar"
                                                       : "Wandöffnung Auswahl";
  const std::string translatedTitle = qm_LangTrans(title);
  const std::string helpLabel = qm_LangTrans(row.show ? "Zeige" : "Info");
  return qmVw_FileSelectionWidget(
      parent, &state.view, "fileselection",
      translatedTitle.c_str(), state.directory, state.name, row.pattern, accepted,
      reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(chooser)),
      row.show ? showPicture : HelpView_CB, 0, helpLabel.c_str(), 0, row.writable ? 1 : 0);
}

Field projectFolder() { return fieldOf(zeichnung.workDirectory[WORKDIR_PROJECTS]); }
Field drawingName() { return fieldOf(talvosys.drawingName); }
Field elementFolder() { return fieldOf(zeichnung.workDirectory[WORKDIR_LIBRARY]); }
Field elementName() { return fieldOf(zeichnung.elementName); }
Field openingFolder() { return fieldOf(zeichnung.workDirectory[WORKDIR_OPENINGS]); }
Field openingName() { return fieldOf(zeichnung.openingName); }
Field symbolFolder() {
  HatchParameters* hatch = zeichnung.hatchParameters;
  return hatch != nullptr ? fieldOf(hatch->libraryDir) : noField();
}
Field symbolName() {
  HatchParameters* hatch = zeichnung.hatchParameters;
  return hatch != nullptr ? fieldOf(hatch->symbolName) : noField();
}
Field bitmapFolder() { return fieldOf(zeichnung.bitmapTextureDir); }
// The procedural and bump choosers share the texture name of the bitmaps.
Field textureName() { return fieldOf(zeichnung.bitmapTextureName); }
Field proceduralFolder() { return fieldOf(zeichnung.proceduralTextureDir); }
Field floorFolder() { return fieldOf(zeichnung.floorTextureDir); }
Field floorName() { return fieldOf(zeichnung.floorTextureName); }
Field skyFolder() { return fieldOf(zeichnung.skyTextureDir); }
Field skyName() { return fieldOf(zeichnung.skyTextureName); }

// In the order of Chooser.
const ChooserRow kChoosers[kChooserCount] = {
    {"dialog_loadfile_Create", "Zeichnungsauswahl", "*.iii", false, true, false, projectFolder,
     drawingName, nullptr, 0},
    {"dialog_loadelement_Create", "Elementeauswahl", "*.iii", false, true, true, elementFolder,
     elementName, acceptLibrary, 0},
    {"dialog_loadwallopening_Create", "Wandöffnung Auswahl", "*.iii", false, true, true,
     openingFolder, openingName, acceptWallOpening, 0},
    {"_dialog_loadsymbol_Create", "Schraffurauswahl", "*.iii", false, false, true, symbolFolder,
     symbolName, acceptSymbol, 0},
    {"dialog_bitmaptextur_Create", "Bitmap Auswahl", "*.png", true, false, false, bitmapFolder,
     textureName, acceptTexture, 92},
    {"dialog_prozeduraltextur_Create", "Prozedural Auswahl", "*.png", true, false, false,
     proceduralFolder, textureName, acceptTexture, 91},
    {"dialog_OpenGLLadeBoden_Create", "Boden Auswahl", "*.png", true, false, false, floorFolder,
     floorName, acceptTexture, 91},
    {"dialog_OpenGLLadeHimmel_Create", "Hintergrund Auswahl", "*.png", true, false, false,
     skyFolder, skyName, acceptSky, 0},
    {"dialog_bumptextur_Create", "Bump Auswahl", "*.png", true, false, false, bitmapFolder,
     textureName, acceptTexture, 93},
};

const ChooserRow& rowOf(Chooser chooser) { return kChoosers[chooser]; }

}  // namespace file_dialogs
}  // namespace

Widget dialog_loadfile_Create(Widget parent, XtPointer, XtPointer) {
  return file_dialogs::open(file_dialogs::kDrawing, parent, 0);
}

Widget dialog_loadelement_Create(Widget parent, short command) {
  return file_dialogs::open(file_dialogs::kElement, parent, command);
}

Widget dialog_loadwallopening_Create(Widget parent, short command) {
  return file_dialogs::open(file_dialogs::kWallOpening, parent, command);
}

Widget _dialog_loadsymbol_Create() {
  return file_dialogs::open(file_dialogs::kSymbol, qmWidget_TopLevel, 0);
}

Widget dialog_bitmaptextur_Create(Widget parent, XtPointer, XtPointer) {
  return file_dialogs::open(file_dialogs::kBitmap, parent, 0);
}

Widget dialog_prozeduraltextur_Create(Widget parent, XtPointer, XtPointer) {
  check4prozeduralpreview(parent);
  return file_dialogs::open(file_dialogs::kProcedural, parent, 0);
}

Widget dialog_OpenGLLadeBoden_Create(Widget parent, XtPointer, XtPointer) {
  return file_dialogs::open(file_dialogs::kFloor, parent, 0);
}

Widget dialog_OpenGLLadeHimmel_Create(Widget parent, XtPointer, XtPointer) {
  return file_dialogs::open(file_dialogs::kSky, parent, 0);
}

Widget dialog_bumptextur_Create(Widget parent, XtPointer, XtPointer) {
  return file_dialogs::open(file_dialogs::kBump, parent, 0);
}
