// The typed file chooser: its answers taken from the answer queue without a
// window (the steps after the wait: extension, overwrite question, the
// drawing in work, the element check, the remembered directory), and the
// chooser window on the test display, answered from inside its wait by Xt
// time-outs that set the box's selection and press a button, with the
// preview pictures of a folder of files.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "german_strings.h"

#include "qm_answers.h"
#include "qm_choosers.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/Xft/Xft.h>
#include <Xbae/Matrix.h>
#include <Xm/FileSB.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The test build of the kernel's element check (exported like a program
// hook): answers 0 while `elementNameTaken` is set.
bool elementNameTaken = false;
int elementChecks = 0;
void check4elements(Widget, const char*, const char*, short* result) {
  ++elementChecks;
  if (elementNameTaken && result != nullptr) *result = 0;
}

namespace file_chooser_test {

using talvo_test::contains;
using talvo_test::traceMark;
using talvo_test::traceSince;
using talvo_test::writeFile;

std::string makeFolder(const std::string& name) {
  const std::string path = talvo_test::workPath(name);
  std::filesystem::create_directories(path);
  return path;
}

void setSlot(int slot, const std::string& path) {
  std::snprintf(zeichnung.workDirectory[slot], sizeof zeichnung.workDirectory[slot], "%s",
                path.c_str());
}

// The answers of one call, queued: -1 with the selection, 0 or 27.
void queueChoice(const std::string& selection) {
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(selection.c_str());
}

struct Buffers {
  char directory[kChooserBufferSize] = "unverändert";
  char name[kChooserBufferSize] = "vorschlag.txt";
};

class FileChooserAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    qmCAD_ResetSystemIniParameter();
    qm_ClearAnswers();
    folder_ = makeFolder("D");
    setSlot(WORKDIR_PROJECTS, makeFolder("pro"));
    setSlot(WORKDIR_IMPORT_OUTPUT, makeFolder("iou"));
    // The drawing in work: "haus" in the project folder.
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s",
                  zeichnung.workDirectory[WORKDIR_PROJECTS]);
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "haus");
    elementNameTaken = false;
    elementChecks = 0;
  }

  int select(short kind, bool save) { return qm_SelectFile(nullptr, kind, save ? 1 : 0, buffers_.directory, buffers_.name); }

  std::string folder_;
  Buffers buffers_;
};

TEST_F(FileChooserAnswers, UndefinedKindsAreRefusedAndChangeNothing) {
  for (short kind : {0, 3, 6, 16, 34, 46, -1}) {
    const std::size_t mark = traceMark();
    queueChoice(folder_ + "/plan.dxf");
    EXPECT_EQ(select(kind, true), 0) << kind;
    EXPECT_TRUE(contains(traceSince(mark), "Der Bereich ist nicht definiert.")) << kind;
    EXPECT_STREQ(buffers_.directory, "unverändert");
    EXPECT_STREQ(buffers_.name, "vorschlag.txt");
    // The chooser was never asked: its answer and its selection are left.
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1, text \"" + folder_ + "/plan.dxf\"")
        << kind;
  }
}

TEST_F(FileChooserAnswers, SavedNamesTakeTheKindsExtensionAndTheFolderHasNoSlash) {
  struct Case {
    short kind;
    std::string selection;
    std::string directory;
    std::string name;
  };
  const Case cases[] = {
      {1, folder_ + "/plan.dxf", folder_, "plan.iii"},
      {37, folder_ + "/plan.dxf", folder_, "plan"},  // no extension of its own
      {45, folder_ + "/angebot.d85", folder_, "angebot.d84"},
      {4, "plan.dxf", "./", "plan.dxf"},  // a selection without "/"
  };
  for (const Case& c : cases) {
    queueChoice(c.selection);
    EXPECT_EQ(select(c.kind, true), 1) << c.kind;
    EXPECT_EQ(std::string(buffers_.directory), c.directory) << c.kind;
    EXPECT_EQ(std::string(buffers_.name), c.name) << c.kind;
  }
}

TEST_F(FileChooserAnswers, OpeningRemembersTheFolderSavingDoesNot) {
  const std::string before = zeichnung.workDirectory[WORKDIR_IMPORT_OUTPUT];
  queueChoice(folder_ + "/plan.dxf");
  ASSERT_EQ(select(4, true), 1);
  EXPECT_EQ(std::string(zeichnung.workDirectory[WORKDIR_IMPORT_OUTPUT]), before);
  queueChoice(folder_ + "/plan.dxf");
  ASSERT_EQ(select(4, false), 1);
  EXPECT_EQ(std::string(zeichnung.workDirectory[WORKDIR_IMPORT_OUTPUT]), folder_);
  EXPECT_STREQ(buffers_.name, "plan.dxf");  // opened names keep their extension

  // Kind 37 starts in QM_BAC and keeps the folder nowhere.
  char slots[WORKDIR_COUNT][1024];
  std::memcpy(slots, zeichnung.workDirectory, sizeof slots);
  queueChoice(folder_ + "/ev01");
  ASSERT_EQ(select(37, false), 1);
  EXPECT_EQ(std::memcmp(slots, zeichnung.workDirectory, sizeof slots), 0);
}

TEST_F(FileChooserAnswers, CancelEmptyNamesAndLongSelections) {
  for (int answer : {0, 27}) {
    qm_QueueAnswer(answer);
    EXPECT_EQ(select(1, true), 0);
    EXPECT_STREQ(buffers_.directory, "unverändert");
    EXPECT_STREQ(buffers_.name, "vorschlag.txt");
  }
  // An OK with an empty name keeps waiting: the next answer counts.
  queueChoice(folder_ + "/");
  queueChoice(folder_ + "/gut.dxf");
  EXPECT_EQ(select(4, false), 1);
  EXPECT_STREQ(buffers_.name, "gut.dxf");
  // Without any answer and without a window nothing is chosen.
  EXPECT_EQ(select(4, false), 0);

  // Longer than the buffers: cut at a character, never written past.
  const std::string longName = std::string(1300, 'x') + "ä.dxf";
  const std::string longFolder = "/" + std::string(1277, 'y') + "ä";
  queueChoice(longFolder + "/" + longName);
  ASSERT_EQ(select(4, false), 1);
  EXPECT_EQ(std::strlen(buffers_.name), 1279u);
  EXPECT_EQ(std::string(buffers_.directory), "/" + std::string(1277, 'y'));  // "ä" left out whole
}

TEST_F(FileChooserAnswers, OverwriteQuestionTheDrawingInWorkAndElementNames) {
  writeFile(folder_ + "/plan.iii", "x");
  // "Nein": asked again; then "Ja".
  queueChoice(folder_ + "/plan.dxf");
  qm_QueueAnswer(0);
  queueChoice(folder_ + "/plan.dxf");
  qm_QueueAnswer(-1);
  const std::size_t mark = traceMark();
  EXPECT_EQ(select(1, true), 1);
  EXPECT_STREQ(buffers_.name, "plan.iii");
  const std::string asked = traceSince(mark);
  EXPECT_EQ(talvo_test::occurrences(asked, "Die Datei plan besteht bereits.\nWollen Sie diese "
                                           "Datei überschreiben?"),
            2u)
      << asked;
  EXPECT_FALSE(qm_TakeQueuedAnswer(nullptr));

  // The drawing in work: a notice, then the chooser again.
  const std::string work = zeichnung.workDirectory[WORKDIR_PROJECTS];
  queueChoice(work + "/haus.iii");
  queueChoice(folder_ + "/neu.iii");
  const std::size_t noticed = traceMark();
  EXPECT_EQ(select(1, true), 1);
  EXPECT_STREQ(buffers_.name, "neu.iii");
  EXPECT_TRUE(contains(traceSince(noticed), "[Ein Speichern ist nicht notwendig.] Sie arbeiten "
                                            "bereits in der Zeichnung. /"))
      << traceSince(noticed);

  // An element name: the error, then the chooser again.
  elementNameTaken = true;
  queueChoice(folder_ + "/element.iii");
  qm_QueueAnswer(27);
  const std::size_t refused = traceMark();
  EXPECT_EQ(select(7, true), 0);
  EXPECT_TRUE(contains(traceSince(refused),
                       "Verwenden Sie keinen Elementnamen, der bereits in der Zeichnung verwendet "
                       "wird."));
  EXPECT_EQ(elementChecks, 3);
  queueChoice(folder_ + "/element.dxf");
  EXPECT_EQ(select(4, true), 1);
  EXPECT_EQ(elementChecks, 3);  // kinds without the check mark never ask
}

TEST_F(FileChooserAnswers, DrawingKindsProposeTheirPrefixedDrawingName) {
  // The proposal is what an OK without a queued text stands for.
  qm_QueueAnswer(-1);
  ASSERT_EQ(select(8, false), 1);
  EXPECT_STREQ(buffers_.name, "Ghaus");
  std::snprintf(buffers_.name, sizeof buffers_.name, "%s", "eigen.prd");
  qm_QueueAnswer(-1);
  ASSERT_EQ(select(17, false), 1);
  EXPECT_STREQ(buffers_.name, "eigen.prd");  // kinds of the caller keep its name
}

// --- The window ---------------------------------------------------------------------

// Steps run from Xt time-outs inside the chooser's wait.
std::vector<std::function<void()>> steps;
void runNextStep(XtPointer, XtIntervalId*) {
  if (steps.empty()) return;
  const std::function<void()> step = steps.front();
  steps.erase(steps.begin());
  step();
}

std::string validXpm() {
  std::string text = "/* XPM */\nstatic char* p[] = {\n\"80 80 1 1\",\n\". c #ff0000\",\n";
  for (int row = 0; row < 80; ++row) text += "\"" + std::string(80, '.') + "\",\n";
  return text + "};\n";
}

class FileChooserWindow : public ::testing::Test {
 protected:
  // The chooser is clicked and typed into: on an X server of its own, where no
  // other test's window covers it or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    modul_init_mode = 1;
    qmCAD_ResetSystemIniParameter();
    top_ = talvo_test::openMainFormTopLevel("talvo", 500, 400);
    ASSERT_NE(top_, nullptr);
    qm_ClearAnswers();
    steps.clear();
    folder_ = makeFolder("D");
    setSlot(WORKDIR_PROJECTS, folder_);
    setSlot(WORKDIR_DATA_EXCHANGE, folder_);
    setSlot(WORKDIR_IMPORT_OUTPUT, folder_);
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "haus");
  }
  void TearDown() override {
    steps.clear();
  }

  void whileWaiting(std::vector<std::function<void()>> planned) {
    steps = std::move(planned);
    for (std::size_t i = 0; i < steps.size(); ++i)
      XtAppAddTimeOut(XtWidgetToApplicationContext(top_), 300 + 300 * i, runNextStep, nullptr);
  }

  static Widget box(ViewRecord* view) { return view != nullptr ? view->fileSelectionBox : nullptr; }

  // Types the selection and presses the box's button as a user would.
  static void answer(Widget fileBox, const std::string& selection, unsigned char button) {
    Widget text = XmFileSelectionBoxGetChild(fileBox, XmDIALOG_TEXT);
    XmTextFieldSetString(text, const_cast<char*>(selection.c_str()));
    Widget pressed = XmFileSelectionBoxGetChild(fileBox, button);
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    XtCallCallbacks(pressed, XmNactivateCallback, &call);
  }

  // The shell's title and the OK button's label.
  static void readLooks(ViewRecord* view, std::string* title, std::string* okLabel) {
    char* shown = nullptr;
    XtVaGetValues(view->shell, XmNtitle, &shown, nullptr);
    *title = shown != nullptr ? shown : "";
    XmString label = nullptr;
    XtVaGetValues(view->fileSelectionBox, XmNokLabelString, &label, nullptr);
    *okLabel = talvo_test::compoundText(label);
    XmStringFree(label);
  }

  // The chooser view of qm_SelectFile: the one registered under its tag.
  static ViewRecord* chooserView() {
    for (ViewRecord* view : CBP)
      if (view != nullptr && view->fileSelectionBox != nullptr) return view;
    return nullptr;
  }

  Widget top_ = nullptr;
  std::string folder_;
};

TEST_F(FileChooserWindow, TitlesButtonLabelsAndTheAnswerOfTheBox) {
  talvo_test::PointerLock lock;
  char directory[kChooserBufferSize] = "";
  char name[kChooserBufferSize] = "";
  std::string title, okLabel;
  whileWaiting({[&] {
    ViewRecord* view = chooserView();
    ASSERT_NE(view, nullptr);
    readLooks(view, &title, &okLabel);
    answer(view->fileSelectionBox, folder_ + "/angebot.d84", XmDIALOG_OK_BUTTON);
  }});
  ASSERT_EQ(qm_SelectFile(top_, 45, 0, directory, name), 1);
  EXPECT_EQ(title, "GAEB 84/85 Auswahl");
  EXPECT_EQ(okLabel, "Laden");
  EXPECT_EQ(std::string(directory), folder_);
  EXPECT_STREQ(name, "angebot.d84");
  EXPECT_FALSE(talvo_test::isViewable(chooserView()->shell)) << "unmapped after the answer";

  // Saving a drawing: its sentence as title, "Speichern"; an empty name keeps
  // the chooser open until "Ende" cancels, buffers unchanged.
  std::snprintf(name, sizeof name, "%s", "vorher");
  whileWaiting({[&] {
                  ViewRecord* view = chooserView();
                  readLooks(view, &title, &okLabel);
                  answer(view->fileSelectionBox, folder_ + "/", XmDIALOG_OK_BUTTON);
                },
                [&] {
                  EXPECT_EQ(modal_response, kAnswerWaiting);
                  answer(chooserView()->fileSelectionBox, "", XmDIALOG_CANCEL_BUTTON);
                }});
  EXPECT_EQ(qm_SelectFile(top_, 1, 1, directory, name), 0);
  EXPECT_EQ(title, "Zeichnung unter neuem Namen speichern.");
  EXPECT_EQ(okLabel, "Speichern");
  EXPECT_STREQ(name, "vorher");
}

TEST_F(FileChooserWindow, AStartFolderRefusedOnFirstUseEndsAtOnce) {
  TALVO_BIND_PERMISSIONS();
  const std::string locked = makeFolder("gesperrt");
  ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
  setSlot(WORKDIR_PROJECTS, locked);
  char directory[kChooserBufferSize] = "unverändert";
  char name[kChooserBufferSize] = "";
  const int shown = qmVw_LastInformationWindowCall().calls;
  qm_QueueAnswer(-1);  // closes the report
  EXPECT_EQ(qm_SelectFile(top_, 1, 1, directory, name), 0);
  EXPECT_STREQ(directory, "unverändert");
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, shown + 1) << "isDirReachable's report";
  EXPECT_FALSE(qm_TakeQueuedAnswer(nullptr));
  EXPECT_EQ(chooserView(), nullptr) << "no chooser was built";
  ::chmod(locked.c_str(), 0700);
}

// Control keys typed into the path "Eingabe" (before the path, as Strg-A
// by mistake) or into the filter "Vorgabe" type nothing, and a path pasted
// with a control character is refused whole: the chosen folder and name,
// and the folder the chooser remembers for the next time, are the path
// the field showed.
TEST_F(FileChooserWindow, ControlKeysAndPastedControlCharactersReachNoPath) {
  talvo_test::PointerLock lock;
  const KeySym kKeys[] = {XK_a, XK_b, XK_e, XK_h, XK_k, XK_u, XK_z, XK_bracketleft, XK_i, XK_j};
  std::string shownPath, shownFilter, pathBefore, filterBefore, pasted;
  char directory[kChooserBufferSize] = "";
  char name[kChooserBufferSize] = "";
  // Inside the chooser's wait: the keys, then the paste, then OK (the
  // chooser is cancelled when a step failed, so that the wait ends).
  const auto typeAndPaste = [&](ViewRecord* view) {
    Widget path = XmFileSelectionBoxGetChild(view->fileSelectionBox, XmDIALOG_TEXT);
    Widget filter = XmFileSelectionBoxGetChild(view->fileSelectionBox, XmDIALOG_FILTER_TEXT);
    pathBefore = talvo_test::widgetText(path);
    filterBefore = talvo_test::widgetText(filter);
    ASSERT_TRUE(talvo_test::pumpUntil(
        view->shell, [&] { return talvo_test::isViewable(view->shell); }, 10000))
        << "the chooser shown";
    XSetInputFocus(XtDisplay(view->shell), XtWindow(view->shell), RevertToParent, CurrentTime);
    talvo_test::settle(view->shell);
    for (Widget text : {filter, path}) {
      ASSERT_TRUE(XmProcessTraversal(text, XmTRAVERSE_CURRENT)) << "the focus in the field";
      talvo_test::settle(text);
      XmTextFieldSetInsertionPosition(text, 0);
      for (KeySym key : kKeys) talvo_test::pressKey(text, key, XK_Control_L);
    }
    shownPath = talvo_test::widgetText(path);
    shownFilter = talvo_test::widgetText(filter);
    pasted = talvo_test::insertText(path, "\x01/tmp/smoke/c.dxf");
  };
  whileWaiting({[&] {
    ViewRecord* view = chooserView();
    if (view != nullptr) typeAndPaste(view);
    if (view == nullptr || HasFatalFailure()) {
      modal_response = kAnswerCancelled;
      return;
    }
    Widget ok = XmFileSelectionBoxGetChild(view->fileSelectionBox, XmDIALOG_OK_BUTTON);
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    XtCallCallbacks(ok, XmNactivateCallback, &call);
  }});
  ASSERT_EQ(qm_SelectFile(top_, 4, 0, directory, name), 1);
  EXPECT_EQ(pathBefore, folder_ + "/haus");
  EXPECT_EQ(shownPath, pathBefore);
  EXPECT_EQ(shownFilter, filterBefore);
  EXPECT_EQ(pasted, pathBefore);
  EXPECT_EQ(std::string(directory), folder_);
  EXPECT_STREQ(name, "haus");
  EXPECT_EQ(std::string(zeichnung.workDirectory[WORKDIR_IMPORT_OUTPUT]), folder_)
      << "the folder the chooser starts in next time";
}

// The size of a cell's picture, 0 x 0 without one.
std::pair<unsigned, unsigned> pictureSize(Widget table, int row, int column) {
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP, mask = XmUNSPECIFIED_PIXMAP;
  qmTbl_GetPixmap(table, row, column, &pixmap, &mask);
  if (pixmap == XmUNSPECIFIED_PIXMAP || pixmap == None) return {0, 0};
  Window root;
  int x, y;
  unsigned width = 0, height = 0, border, depth;
  XGetGeometry(XtDisplay(table), pixmap, &root, &x, &y, &width, &height, &border, &depth);
  return {width, height};
}

TEST_F(FileChooserWindow, PicturesShowPreviewsOrTheBuiltInOnes) {
  talvo_test::PointerLock lock;
  const std::string png = "\x89PNG\r\n\x1a\n";
  writeFile(folder_ + "/a.iii", "x");
  writeFile(folder_ + "/a.xpm", validXpm());
  writeFile(folder_ + "/b.iii", "x");
  writeFile(folder_ + "/c.iii", "x");
  writeFile(folder_ + "/c.xpm", "kein Bild");
  writeFile(folder_ + "/d.png", png);
  writeFile(folder_ + "/e.png", "");
  writeFile(folder_ + "/ohne", "x");
  ViewRecord* view = nullptr;
  char directory[kChooserBufferSize];
  char name[kChooserBufferSize] = "";
  std::snprintf(directory, sizeof directory, "%s", folder_.c_str());
  const std::size_t mark = traceMark();
  Widget shell = qmVw_FileSelectionWidget(top_, &view, "fileselection", "Bilder", directory, name,
                                          "*", nullptr, nullptr, nullptr, 0, "Info", 0, 0);
  ASSERT_NE(shell, nullptr);
  Widget table = view->pictureTable;
  // Box order: a.iii a.xpm b.iii c.iii / c.xpm d.png e.png ohne.
  const std::vector<std::string> files = {"a.iii", "a.xpm", "b.iii", "c.iii",
                                          "c.xpm", "d.png", "e.png", "ohne"};
  ASSERT_EQ(qmTbl_GetNumRows(table), 2);
  for (std::size_t n = 0; n < files.size(); ++n) {
    const auto* cell = static_cast<FilePictureCell*>(
        qmTbl_GetUserData(table, static_cast<int>(n / 4), static_cast<int>(n % 4)));
    ASSERT_NE(cell, nullptr) << files[n];
    EXPECT_STREQ(cell->baseName, files[n].c_str());
  }
  for (int row = 0; row < 2; ++row) EXPECT_EQ(XbaeMatrixGetRowHeight(table, row), 90);
  using Size = std::pair<unsigned, unsigned>;
  EXPECT_EQ(pictureSize(table, 0, 0), Size(80, 80));  // a.iii: its preview
  EXPECT_EQ(pictureSize(table, 0, 1), Size(80, 80));  // a.xpm: itself
  EXPECT_EQ(pictureSize(table, 0, 2), Size(48, 48));  // b.iii: none
  EXPECT_EQ(pictureSize(table, 0, 3), Size(32, 32));  // c.iii: not an XPM picture
  EXPECT_EQ(pictureSize(table, 1, 1), Size(48, 48));  // d.png: no whole PNG to convert
  EXPECT_EQ(pictureSize(table, 1, 3), Size(48, 48));  // no "."
  const std::string traced = traceSince(mark);
  EXPECT_TRUE(contains(traced, "pngtopnm | pnmscale -xysize 80 80 | ppmquant 32 | ppmtoxpm "
                               "-hexonly < " + folder_ + "/d.png > " + folder_ + "/d.xpm"))
      << traced;
  EXPECT_FALSE(contains(traced, "e.png")) << "an empty PNG asks for no preview";
  EXPECT_TRUE(talvo_test::fileExists(folder_ + "/c.xpm")) << "a listed file is never deleted";

  // The tip over a cell names its file; outside cells it hides.
  XbaeMatrixTrackCellCallbackStruct track{};
  track.reason = XbaeTrackCellReason;
  track.row = 0;
  track.column = 2;
  track.pointer_x = 5;
  track.pointer_y = 5;
  XtCallCallbacks(table, XmNtrackCellCallback, &track);
  Widget tip = qmVw_FlyingTip(view->fields[0], nullptr, nullptr, nullptr, 0);
  ASSERT_NE(tip, nullptr);
  Widget label = XtNameToWidget(tip, "display_frame.display_label");
  EXPECT_EQ(talvo_test::labelText(label), "Eintrag\nb.iii\n");
  track.row = 1;
  track.column = 0;
  XtCallCallbacks(table, XmNtrackCellCallback, &track);
  EXPECT_TRUE(contains(talvo_test::labelText(label), "c.xpm"));

  // Choosing a picture answers its folder and name.
  modal_response = kAnswerWaiting;
  XbaeMatrixSelectCellCallbackStruct select{};
  select.reason = XbaeSelectCellReason;
  select.row = 1;
  select.column = 2;
  XtCallCallbacks(table, XmNselectCellCallback, &select);
  EXPECT_EQ(modal_response, kAnswerChosen);
  EXPECT_EQ(std::string(directory), folder_);
  EXPECT_STREQ(name, "e.png");

  // An empty folder keeps one empty row.
  const std::string empty = makeFolder("leer");
  std::snprintf(directory, sizeof directory, "%s", empty.c_str());
  qmVw_FileSelectionWidget(top_, &view, "fileselection", "Bilder", directory, name, "*", nullptr,
                           nullptr, nullptr, 0, "Info", 0, 0);
  EXPECT_EQ(qmTbl_GetNumRows(table), 1);
  EXPECT_EQ(qmTbl_GetUserData(table, 0, 0), nullptr);
  EXPECT_EQ(XbaeMatrixGetRowHeight(table, 0), 90);
}

// Drawings and layers named with the German test strings: the box lists
// each name whole (as UTF-8, in a font that has every character) and
// answers the chosen one unchanged.
TEST_F(FileChooserWindow, DrawingAndLayerNamesAreListedAndAnsweredWhole) {
  talvo_test::PointerLock lock;
  const std::string layers = makeFolder("Folien");
  setSlot(WORKDIR_LAYERS, layers);
  struct Kind {
    short kind;
    const std::string* folder;
    const char* extension;
  };
  for (const Kind& kind : {Kind{1, &folder_, ".iii"}, Kind{19, &layers, ".lay"}}) {
    SCOPED_TRACE(kind.extension);
    std::vector<std::string> names;
    for (const std::string& text : talvo_test::germanStrings()) {
      names.push_back(text + kind.extension);
      writeFile(*kind.folder + "/" + names.back(), "x");
    }
    std::sort(names.begin(), names.end());
    const std::string chosen = talvo_test::germanStrings()[4] + kind.extension;
    std::vector<std::string> listed;
    bool glyphs = false;
    std::string lacking;
    char directory[kChooserBufferSize] = "";
    char name[kChooserBufferSize] = "";
    whileWaiting({[&] {
      ViewRecord* view = chooserView();
      ASSERT_NE(view, nullptr);
      XmStringTable items = nullptr;
      int count = 0;
      XtVaGetValues(view->fileSelectionBox, XmNfileListItems, &items, XmNfileListItemCount,
                    &count, nullptr);
      for (int i = 0; i < count; ++i) {
        std::string item = talvo_test::compoundText(items[i]);
        const std::size_t slash = item.rfind('/');
        listed.push_back(slash == std::string::npos ? item : item.substr(slash + 1));
      }
      // The list's font draws every character of the names.
      Widget list = XmFileSelectionBoxGetChild(view->fileSelectionBox, XmDIALOG_LIST);
      XmRenderTable table = nullptr;
      XtVaGetValues(list, XmNrenderTable, &table, nullptr);
      XmRendition rendition =
          table != nullptr ? XmRenderTableGetRendition(table, const_cast<char*>(XmFONTLIST_DEFAULT_TAG))
                           : nullptr;
      XftFont* font = nullptr;
      unsigned char type = 0;
      Arg args[2];
      XtSetArg(args[0], XmNxftFont, &font);
      XtSetArg(args[1], XmNfontType, &type);
      if (rendition != nullptr) {
        // The font is loaded on first use: a text measured in it loads it.
        XmString probe = XmStringCreateLocalized(const_cast<char*>(chosen.c_str()));
        Dimension width = 0, height = 0;
        XmStringExtent(table, probe, &width, &height);
        XmStringFree(probe);
        XmRenditionRetrieve(rendition, args, 2);
        XmRenditionFree(rendition);
      }
      glyphs = type == XmFONT_IS_XFT && font != nullptr;
      if (!glyphs) lacking = "no Xft font (type " + std::to_string(type) + ")";
      for (const std::string& listedName : names)
        for (const std::string& character : talvo_test::utf8Characters(listedName))
          if (glyphs && !XftCharExists(XtDisplay(list), font, talvo_test::codePoint(character))) {
            glyphs = false;
            lacking = character;
          }
      answer(view->fileSelectionBox, *kind.folder + "/" + chosen, XmDIALOG_OK_BUTTON);
    }});
    ASSERT_EQ(qm_SelectFile(top_, kind.kind, 0, directory, name), 1);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, names);
    EXPECT_TRUE(glyphs) << "the file list draws with a font lacking characters of the names: "
                        << lacking;
    EXPECT_EQ(std::string(directory), *kind.folder);
    EXPECT_EQ(std::string(name), chosen);
  }
}

}  // namespace file_chooser_test
