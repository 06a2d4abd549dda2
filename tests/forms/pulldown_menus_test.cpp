// Tests of menu descriptions: what each appending call writes, the build
// into a Motif menu bar on the test display (names, separators, help menu,
// accelerator, mnemonic and pointer driven by xdotool), the builder's
// guards, and the help records of the entries.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <X11/Intrinsic.h>
#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Descriptions live for the process, as in the program.
MenuDescription* menu = nullptr;
// The client data of every recorded menu call, in the order of the calls. Exact comparison with a
// one-element vector thus proves both the right entry and a single run. The fixture's SetUp
// empties it.
std::vector<std::intptr_t> calls;

// The callback given to the entries. Client data is a plain number packed into a pointer by
// number() and is unpacked here, never followed.
void recordCall(Widget, XtPointer clientData, XtPointer) {
  calls.push_back(reinterpret_cast<std::intptr_t>(clientData));
}

XtPointer number(std::intptr_t value) { return reinterpret_cast<XtPointer>(value); }

using talvo_test::isViewable;
using talvo_test::occurrences;
using talvo_test::PointerLock;
using talvo_test::xdotool;

// The pointer is cleared first because qmPm_AllocMem keeps a description it already finds there.
// qmPm_Init then writes the root as entry 0. A null parent is enough for tests that only look at
// the written columns and build no widgets.
MenuDescription* freshDescription(Widget parent) {
  menu = nullptr;
  EXPECT_EQ(qmPm_AllocMem(&menu, "pulldown test"), 1);
  EXPECT_EQ(qmPm_Init(parent, menu), 1);
  return menu;
}

// --- Writing descriptions (no display needed) ---------------------------------

TEST(MenuDescriptionWriting, EachCallWritesItsColumns) {
  MenuDescription* d = freshDescription(nullptr);
  // The root takes entry 0, so the first appended call lands at index 1.
  EXPECT_EQ(d->entryCount, 1);
  EXPECT_EQ(d->kind[0], kMenuRoot);

  char label[] = "Datei";
  qmPm_OpenMain("datei.xpm", "1111", label, 0x144, "datei_menu", d, recordCall, "Dateien");
  label[0] = 'X';  // the description keeps its own copy
  qmPm_OpenCascade(nullptr, "1110", "Export", 'E', nullptr, d, nullptr, nullptr);
  qmPm_AddItem(nullptr, "1100", "Kopieren", 'K', "Shift Ctrl<Key>v", "Shift Strg v", recordCall,
               number(131), "EDIT_COPY", d, nullptr, "Kopiert");
  qmPm_AddTogl(nullptr, "1000", "Ortho", 0, nullptr, nullptr, recordCall, number(5),
               "ortho_disp_toggle", d, nullptr, nullptr);
  qmPm_AddSep(d);
  qmPm_CloseCascade(d);
  qmPm_CloseMain(d);
  // The root and seven calls: 1 main, 2 cascade, 3 item, 4 toggle, 5 separator, 6 and 7 the two
  // closings. A closing takes an entry of its own, which matters to code that counts indexes.
  ASSERT_EQ(d->entryCount, 8);

  EXPECT_EQ(d->kind[1], kMenuMain);
  EXPECT_STREQ(d->label[1], "Datei");
  EXPECT_EQ(d->mnemonic[1], 0x44);  // the low 8 bits
  EXPECT_STREQ(d->icon[1], "datei.xpm");
  // A menu without an accelerator is written in two ways: a main menu gets null here and an empty
  // text in the next column, a cascade gets an empty text in both. Readers of these columns have
  // to treat null and empty alike.
  EXPECT_EQ(d->accelerator[1], nullptr);
  EXPECT_STREQ(d->acceleratorText[1], "");
  EXPECT_STREQ(d->widgetName[1], "datei_menu");
  EXPECT_STREQ(d->helpText[1], "Dateien");
  // The function handed to a main menu goes to the column creationFunction, not to callback, where
  // the one of an item goes.
  EXPECT_EQ(d->creationFunction[1], &recordCall);
  EXPECT_EQ(d->clientData[1], nullptr);

  EXPECT_EQ(d->kind[2], kMenuCascade);
  EXPECT_STREQ(d->accelerator[2], "");
  EXPECT_STREQ(d->acceleratorText[2], "");
  EXPECT_EQ(d->widgetName[2], nullptr);
  EXPECT_EQ(d->helpText[2], nullptr);

  EXPECT_EQ(d->kind[3], kMenuPushItem);
  EXPECT_STREQ(d->accelerator[3], "Shift Ctrl<Key>v");
  EXPECT_STREQ(d->acceleratorText[3], "Shift Strg v");
  EXPECT_EQ(d->callback[3], &recordCall);
  EXPECT_EQ(d->clientData[3], number(131));
  EXPECT_EQ(d->kind[4], kMenuToggleItem);
  EXPECT_EQ(d->accelerator[4], nullptr);
  EXPECT_EQ(d->kind[5], kMenuSeparator);
  EXPECT_EQ(d->kind[6], kMenuCloseCascade);
  EXPECT_EQ(d->label[6], nullptr);
  EXPECT_EQ(d->kind[7], kMenuCloseMain);
}

// Items and toggles are refused when they have no callback, whatever their client data. The count
// stays at 2, the root and the main menu.
TEST(MenuDescriptionWriting, ItemsWithoutCallbackAreNotAppended) {
  MenuDescription* d = freshDescription(nullptr);
  qmPm_OpenMain(nullptr, "1111", "Datei", 0, nullptr, d, nullptr, nullptr);
  qmPm_AddItem(nullptr, "1111", "Leer", 0, nullptr, nullptr, nullptr, number(7), nullptr, d,
               nullptr, nullptr);
  qmPm_AddTogl(nullptr, "1111", "Leer", 0, nullptr, nullptr, nullptr, number(7), nullptr, d,
               nullptr, nullptr);
  EXPECT_EQ(d->entryCount, 2);
}

TEST(MenuDescriptionWriting, AFullDescriptionAppendsNothing) {
  MenuDescription* d = freshDescription(nullptr);
  qmPm_OpenMain(nullptr, "1111", "Datei", 0, nullptr, d, nullptr, nullptr);
  while (d->entryCount < kMenuEntries) qmPm_AddSep(d);
  // Taken after the filling, so the two reports counted below belong to the refused item and the
  // refused closing alone.
  const std::size_t mark = talvo_test::traceMark();
  qmPm_AddItem(nullptr, "1111", "Zuviel", 0, nullptr, nullptr, recordCall, number(9), "zuviel",
               d, nullptr, nullptr);
  qmPm_CloseMain(d);
  EXPECT_EQ(d->entryCount, kMenuEntries);
  EXPECT_EQ(d->kind[kMenuEntries - 1], kMenuSeparator);
  EXPECT_EQ(occurrences(talvo_test::traceSince(mark), "keinen Platz"), 2);
}

// A description can be filled a second time: allocation keeps it, and initialising sets the count
// back to 1 without clearing the columns. What the new calls do not write is still there from the
// first filling.
TEST(MenuDescriptionWriting, AllocKeepsAnExistingDescriptionAndInitRestartsIt) {
  MenuDescription* d = freshDescription(nullptr);
  qmPm_OpenMain(nullptr, "1111", "Alt", 0, "alt_menu", d, nullptr, "Hilfe alt");
  qmPm_AddItem(nullptr, "1111", "Eins", 0, nullptr, nullptr, recordCall, number(1), nullptr, d,
               nullptr, nullptr);
  qmPmDoc_Text(&menu, "alter Text");
  EXPECT_EQ(qmPm_AllocMem(&menu, "pulldown test"), 1);
  EXPECT_EQ(menu, d);

  // Reuse: the count starts again, columns an append leaves alone stay.
  std::strcpy(talvosys.directory[SYSDIR_TMP], "/eigenes/tmp");
  ASSERT_EQ(qmPm_Init(nullptr, d), 1);
  // Initialising leaves a temporary directory that is already set as it stands.
  EXPECT_STREQ(talvosys.directory[SYSDIR_TMP], "/eigenes/tmp");
  EXPECT_EQ(d->entryCount, 1);
  qmPm_OpenMain(nullptr, "1111", "Neu", 0, nullptr, d, nullptr, nullptr);
  qmPm_AddSep(d);
  qmPmDoc_Text(&menu, "neuer Text");
  EXPECT_STREQ(d->label[1], "Neu");
  // Opening a main menu writes all its columns, nulls included, so the old name "alt_menu" is
  // gone. That differs from the separator at index 2, which leaves its label column alone.
  EXPECT_EQ(d->widgetName[1], nullptr);
  EXPECT_STREQ(d->label[2], "Eins");  // a separator writes no label
  // Help records survive the restart as well: the new text is chained behind the old one of entry
  // 2 rather than replacing it.
  ASSERT_NE(d->firstHelp[2], nullptr);
  EXPECT_STREQ(d->firstHelp[2]->text, "alter Text");
  ASSERT_NE(d->firstHelp[2]->next, nullptr);
  EXPECT_STREQ(d->firstHelp[2]->next->text, "neuer Text");
}

// --- Help records ---------------------------------------------------------------

TEST(MenuHelpRecords, RecordsJoinTheEntryAppendedLast) {
  MenuDescription* d = freshDescription(nullptr);
  qmPm_OpenMain(nullptr, "1111", "Datei", 0, nullptr, d, nullptr, nullptr);
  // A help record goes to the entry appended last. At this point that is the main menu, entry 1;
  // after the separator below it is entry 2.
  qmPmDoc_SetIndex(&menu, "Datei");
  qmPm_AddSep(d);
  qmPmDoc_SetLabel(&menu, "anker");
  // Has no callback and is therefore not appended, so the records that follow still join the
  // separator at entry 2 and entry 3 stays without help.
  qmPm_AddItem(nullptr, "1111", "Ohne", 0, nullptr, nullptr, nullptr, nullptr, nullptr, d,
               nullptr, nullptr);
  qmPmDoc_SetReferenz(&menu, "verweis");
  qmPmDoc_Text(&menu, "eins");
  qmPmDoc_Text(&menu, "zwei");
  // A null text still makes a record, one with a null text, instead of being dropped.
  qmPmDoc_Text(&menu, nullptr);
  qmPmDoc_Header(&menu, 3, "Kopf");
  qmPmDoc_DisplayImage(&menu, "Bild", "/img/bild.png", 320, 200, "Alternative");
  qmPmDoc_Item(&menu, "Begriff", "Erklärung");

  ASSERT_NE(d->firstHelp[1], nullptr);
  EXPECT_EQ(d->firstHelp[1], d->lastHelp[1]);
  EXPECT_EQ(d->firstHelp[1]->kind, kHelpIndex);
  EXPECT_STREQ(d->firstHelp[1]->text, "Datei");

  // The records of entry 2 in the order of the calls. The columns that a call does not use must
  // read as null or 0.
  const struct {
    short kind;
    short level;
    const char* firstText;
    const char* text;
    const char* altText;
    int width, height;
  } expected[] = {
      {kHelpLabel, 0, nullptr, "anker", nullptr, 0, 0},
      {kHelpReference, 0, nullptr, "verweis", nullptr, 0, 0},
      {kHelpText, 0, nullptr, "eins", nullptr, 0, 0},
      {kHelpText, 0, nullptr, "zwei", nullptr, 0, 0},
      {kHelpText, 0, nullptr, nullptr, nullptr, 0, 0},
      {kHelpHeader, 3, nullptr, "Kopf", nullptr, 0, 0},
      {kHelpPicture, 0, "Bild", "/img/bild.png", "Alternative", 320, 200},
      {kHelpItem, 0, "Begriff", "Erklärung", nullptr, 0, 0},
  };
  const MenuHelpItem* record = d->firstHelp[2];
  for (const auto& e : expected) {
    SCOPED_TRACE(e.kind);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, e.kind);
    EXPECT_EQ(record->level, e.level);
    EXPECT_STREQ(record->firstText, e.firstText);
    EXPECT_STREQ(record->text, e.text);
    EXPECT_STREQ(record->altText, e.altText);
    EXPECT_EQ(record->width, e.width);
    EXPECT_EQ(record->height, e.height);
    // The tail pointer has to name the record that ends the chain, since further records are
    // appended there.
    if (record->next == nullptr) {
      EXPECT_EQ(record, d->lastHelp[2]);
    }
    record = record->next;
  }
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(d->firstHelp[3], nullptr);

  // A record made this way is not joined to an entry. Its owner is the caller, who gives it back
  // with XtFree.
  MenuHelpItem* loose = _AllocDocMem(kHelpHeader);
  EXPECT_EQ(loose->kind, kHelpHeader);
  EXPECT_EQ(loose->text, nullptr);
  EXPECT_EQ(loose->next, nullptr);
  XtFree(reinterpret_cast<char*>(loose));
  EXPECT_EQ(qmPm_BeginHtmlDokumentation(), 1);
}

// The address may hold a null description or be null itself. Both are reported, once for each
// call, and nothing is stored.
TEST(MenuHelpRecords, WithoutADescriptionNothingIsKept) {
  menu = nullptr;
  const std::size_t mark = talvo_test::traceMark();
  qmPmDoc_Text(&menu, "verloren");
  qmPmDoc_Text(nullptr, "verloren");
  EXPECT_EQ(occurrences(talvo_test::traceSince(mark), "Kein Menüeintrag"), 2);
}

// --- Building on the display ---------------------------------------------------------

// The tests type and click on the menus: each holds the pointer lock from
// before its window appears, and the window lies in a corner of the screen
// away from the windows other tests open at the origin.
class PulldownBuild : public ::testing::Test {
 protected:
  // Panes are posted and clicked, keys typed into them: on an X server of its
  // own, where no other test's window covers a pane or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    setProgrammName("pulldowntest");
    ctrace(0, "pulldown test");
    talvosys.ICON_SIZE = 16;
    top_ = talvo_test::openFrameTopLevel("pulldowntest", 500, 300);
    XtVaSetValues(top_, XmNx, 780, XmNy, 720, nullptr);
    display_ = XtDisplay(top_);
    form_ = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, XmNwidth, 500,
                                    XmNheight, 300, nullptr);
    // Builders and helpers read the main form from this global, so it must be set before a menu is
    // described and built.
    qmWidget_MainForm = form_;
    // The list outlives a test, and calls recorded by an earlier one would spoil the exact
    // comparisons.
    calls.clear();
    talvo_test::settle(top_);
  }

  // A file menu (an item with mnemonic and accelerator, two separators in a
  // row, a toggle, items with no and with an empty accelerator) and a help
  // menu.
  void buildFileMenu() {
    describeAndBuildFileMenu();
    talvo_test::settle(top_);
  }

  // The same, lazily: the entries of both panes wait.
  void buildLazyFileMenu() {
    {
      // Bars finished while this object lives are lazy. The block ends right after the build, so
      // menus built later are made at once again.
      const LazyMenuPanes lazy;
      describeAndBuildFileMenu();
    }
    // These are the entries inside the two panes. The buttons in the bar, 1 and 9, exist already,
    // since they are needed to post a pane.
    for (int entry : {2, 5, 6, 7, 10}) EXPECT_EQ(menu->widget[entry], nullptr) << entry;
  }

  // The tests address the entries by index: 1 Datei, 2 Öffnen, 3 and 4 the separators, 5 Ortho, 6
  // and 7 the history items, 8 the closing, 9 Hilfe, 10 Über. Adding or moving a call here shifts
  // these numbers in the tests that use them.
  void describeAndBuildFileMenu() {
    MenuDescription* d = freshDescription(form_);
    qmPm_OpenMain(nullptr, "1111", "Datei", 'D', "datei_menu", d, nullptr, "Dateifunktionen");
    qmPm_AddItem(nullptr, "1110", "Öffnen", 'f', "Ctrl<Key>o", "Strg O", recordCall, number(131),
                 "EDIT_OPEN", d, nullptr, "Öffnet eine Zeichnung");
    qmPm_AddSep(d);
    qmPm_AddSep(d);
    qmPm_AddTogl(nullptr, "1100", "Ortho", 'O', nullptr, nullptr, recordCall, number(5),
                 "ortho_disp_toggle", d, nullptr, nullptr);
    qmPm_AddItem(nullptr, "1000", "Zuletzt 1", 0, nullptr, nullptr, recordCall, number(1001),
                 "history_1", d, nullptr, nullptr);
    qmPm_AddItem(nullptr, "1000", "Zuletzt 3", 0, "", nullptr, recordCall, number(1003),
                 "history_3", d, nullptr, nullptr);
    qmPm_CloseMain(d);
    // This opening call also makes the button the bar's help widget, which Motif places at the
    // right end.
    qmPm_OpenMainH(nullptr, "1111", "Hilfe", 'H', "hilfe_menu", d, nullptr, nullptr);
    qmPm_AddItem(nullptr, "1111", "Über", 0, nullptr, nullptr, recordCall, number(2), nullptr, d,
                 nullptr, nullptr);
    qmPm_CloseMain(d);
    qmPm_FinishPulldown(nullptr, d);
  }

  bool pumpUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    return talvo_test::pumpUntil(top_, condition, milliseconds);
  }

  // The middle of the widget on the screen.
  static std::vector<std::string> middleOf(Widget widget) {
    // Half the size is translated from the widget's own coordinates into those of the screen. The
    // result is text because it is meant as arguments for xdotool.
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
    Position x = 0, y = 0;
    XtTranslateCoords(widget, static_cast<Position>(width / 2), static_cast<Position>(height / 2),
                      &x, &y);
    return {std::to_string(x), std::to_string(y)};
  }

  // Puts the pointer onto the widget, waits until the widget's shell is the
  // window under it (windows of other tests may appear above ours: ours are
  // raised again meanwhile), gives the input once and waits for `done`, the
  // menu's own state: a lost input fails.
  bool inputOn(Widget widget, const std::vector<std::string>& input,
               const std::function<bool()>& done) {
    // Climbs to the shell that carries the widget: the menu shell for an entry in a pane, the top
    // level for the bar or the form. That shell is what has to lie under the pointer.
    Widget shell = widget;
    while (!XtIsShell(shell)) shell = XtParent(shell);
    const std::vector<std::string> middle = middleOf(widget);
    talvo_test::movePointer(display_, std::stoi(middle[0]), std::stoi(middle[1]));
    const bool onTop = pumpUntil([this, shell] {
      // The top level is raised first and the pane's shell after it, so that the pane ends up
      // above the window it belongs to. Both are raised again at every poll.
      XRaiseWindow(display_, XtWindow(top_));
      if (shell != top_) XRaiseWindow(display_, XtWindow(shell));
      return windowUnderPointer() == XtWindow(shell);
    });
    EXPECT_TRUE(onTop) << XtName(widget) << " stays covered";
    xdotool(input);
    return pumpUntil(done);
  }

  // The window of the screen's top level under the pointer (under a window
  // manager the client's window in the frame there).
  Window windowUnderPointer() const {
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y,
                  &mask);
    // The pointer query names the direct child of the root, which can be a window manager's frame,
    // so the client's window is looked up inside it. None means that the pointer is over the bare
    // root.
    return child != None ? talvo_test::clientWindowOf(display_, child) : None;
  }

  Window focusWindow() const {
    Window window = None;
    int revertTo = 0;
    XGetInputFocus(display_, &window, &revertTo);
    return window;
  }

  // Counts the calls with one number, for tests in which other entries run as well.
  int callsOf(std::intptr_t value) const {
    int count = 0;
    for (std::intptr_t call : calls) count += call == value ? 1 : 0;
    return count;
  }

  // Declared after ownDisplay_, so it is taken once the private display exists and released before
  // that display goes away.
  PointerLock lock_;
  Widget top_ = nullptr;
  Display* display_ = nullptr;
  Widget form_ = nullptr;
};

// Compares the description with the widgets made from it: each entry's widget column, the
// resources set from its texts, and the help button's place in the bar.
TEST_F(PulldownBuild, TheFileMenuIsBuiltAsWritten) {
  buildFileMenu();
  MenuDescription* d = menu;
  Widget bar = d->menuBar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(LastPM, d);
  EXPECT_EQ(d->widget[0], bar);
  EXPECT_STREQ(XtName(bar), "menubar");
  EXPECT_TRUE(XtIsManaged(bar));
  EXPECT_EQ(XtParent(bar), form_);

  Widget fileButton = d->widget[1];
  EXPECT_STREQ(XtName(fileButton), "cascade");
  Widget pane = nullptr;
  XtVaGetValues(fileButton, XmNsubMenuId, &pane, nullptr);
  ASSERT_NE(pane, nullptr);
  EXPECT_STREQ(XtName(pane), "pulldown");
  // Preset to the opposite of the expected value, so that the check passes only if the pane itself
  // reports tear-off.
  unsigned char tearOff = XmTEAR_OFF_DISABLED;
  XtVaGetValues(pane, XmNtearOffModel, &tearOff, nullptr);
  EXPECT_EQ(tearOff, XmTEAR_OFF_ENABLED);

  WidgetList children = nullptr;
  Cardinal childCount = 0;
  XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &childCount, nullptr);
  // Two separator calls in a row must give one line in the pane. The second entry keeps a null
  // widget, so code going through the widget column has to expect gaps.
  int separators = 0;
  for (Cardinal i = 0; i < childCount; ++i)
    separators += std::strcmp(XtName(children[i]), "separator") == 0 ? 1 : 0;
  EXPECT_EQ(separators, 1);
  EXPECT_EQ(d->widget[4], nullptr);  // the second separator in a row

  Widget open = d->widget[2];
  EXPECT_STREQ(XtName(open), "Öffnen");
  EXPECT_EQ(XtParent(open), pane);
  KeySym mnemonic = 0;
  char* accelerator = nullptr;
  XmString acceleratorText = nullptr;
  unsigned char labelType = 0;
  XtVaGetValues(open, XmNmnemonic, &mnemonic, XmNaccelerator, &accelerator,
                XmNacceleratorText, &acceleratorText, XmNlabelType, &labelType, nullptr);
  EXPECT_EQ(mnemonic, static_cast<KeySym>('f'));
  EXPECT_STREQ(accelerator, "Ctrl<Key>o");
  char* shownText = nullptr;
  ASSERT_NE(acceleratorText, nullptr);
  // The text is found under its font tag, so the tag given here must be the one it was built with.
  // Both the extracted text and the string read from the widget are copies to be freed.
  EXPECT_TRUE(XmStringGetLtoR(acceleratorText, const_cast<char*>("FontButton"), &shownText));
  EXPECT_STREQ(shownText, "Strg O");
  XtFree(shownText);
  XmStringFree(acceleratorText);
  EXPECT_EQ(labelType, XmPIXMAP_AND_STRING);

  // "Zuletzt 3" has an empty accelerator: none is set.
  char* noAccelerator = nullptr;
  // Starts with a value that is neither of the two accepted ones, so a resource that was not read
  // would fail.
  KeySym noMnemonic = 1;
  XtVaGetValues(d->widget[7], XmNaccelerator, &noAccelerator, XmNmnemonic, &noMnemonic, nullptr);
  EXPECT_EQ(noAccelerator, nullptr);
  EXPECT_TRUE(noMnemonic == NoSymbol || noMnemonic == XK_VoidSymbol) << noMnemonic;

  Widget help = d->widget[9];
  Widget helpWidget = nullptr;
  XtVaGetValues(bar, XmNmenuHelpWidget, &helpWidget, nullptr);
  EXPECT_EQ(helpWidget, help);
  Position fileX = 0, helpX = 0;
  Dimension helpWidth = 0, barWidth = 0;
  XtVaGetValues(fileButton, XmNx, &fileX, nullptr);
  XtVaGetValues(help, XmNx, &helpX, XmNwidth, &helpWidth, nullptr);
  XtVaGetValues(bar, XmNwidth, &barWidth, nullptr);
  // The help button has to lie clearly to the right of the file button, and its right edge at most
  // 10 pixels from the end of the bar.
  EXPECT_GT(helpX, fileX + 100);
  EXPECT_LE(barWidth - (helpX + helpWidth), 10);

  // Looks the label up by the number given as client data: 131 belongs to "Öffnen". A number that
  // no entry has gives an empty text, not null.
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 131, 0), "Öffnen");
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 999, 0), "");
}

TEST_F(PulldownBuild, TheAcceleratorRunsTheItemOnce) {
  buildFileMenu();
  // The X server refuses the input focus to a window that is not viewable, so the form has to be
  // on the screen before the focus is set.
  ASSERT_TRUE(pumpUntil([this] { return isViewable(form_); }));
  XSetInputFocus(display_, XtWindow(top_), RevertToPointerRoot, CurrentTime);
  ASSERT_TRUE(pumpUntil([this] { return focusWindow() == XtWindow(top_); }));
  EXPECT_TRUE(inputOn(form_, {"key", "ctrl+o"}, [] { return !calls.empty(); }));
  talvo_test::settle(top_);  // what the key press and its release still bring
  // Compares the whole list, so a second run of the item or a call of another one fails too.
  EXPECT_EQ(calls, std::vector<std::intptr_t>{131});
}

// Posts the pane twice: once to choose with the pointer, once to choose with the mnemonic. The
// counts at the end show that each way ran its own entry once.
TEST_F(PulldownBuild, PointerAndMnemonicWorkInTheOpenPane) {
  buildFileMenu();
  ASSERT_TRUE(pumpUntil([this] { return isViewable(form_); }));
  Widget file = menu->widget[1];
  Widget ortho = menu->widget[5];
  ASSERT_TRUE(inputOn(file, {"click", "1"}, [ortho] { return isViewable(ortho); }));
  EXPECT_TRUE(inputOn(ortho, {"click", "1"}, [this] { return callsOf(5) == 1; }));
  // The next click on the bar must find the pane closed, or it would act on the pane still posted
  // instead of opening it again.
  ASSERT_TRUE(pumpUntil([ortho] { return !isViewable(ortho); })) << "the pane stays open";

  ASSERT_TRUE(inputOn(file, {"click", "1"}, [ortho] { return isViewable(ortho); }));
  xdotool({"key", "f"});  // the open pane holds the keyboard
  EXPECT_TRUE(pumpUntil([this] { return callsOf(131) == 1; }));
  EXPECT_EQ(callsOf(5), 1);
}

TEST_F(PulldownBuild, AnEmptyDescriptionGivesAnEmptyManagedBar) {
  MenuDescription* d = freshDescription(form_);
  qmPm_FinishPulldown(nullptr, d);
  ASSERT_NE(d->menuBar, nullptr);
  EXPECT_TRUE(XtIsManaged(d->menuBar));
  EXPECT_EQ(LastPM, d);
  // Preset to 1, so that the expected 0 has to come from the bar.
  Cardinal childCount = 1;
  XtVaGetValues(d->menuBar, XmNnumChildren, &childCount, nullptr);
  EXPECT_EQ(childCount, 0u);
}

// Mixes faults into one description: an item and a closing outside any menu, cascades nested too
// deeply and an unknown kind. Indexes: 1 Draußen, 2 the stray closing, 3 Tief, 4 the separator, 5
// to 20 the cascades, 21 Ganz unten, 22 to 37 the closings, then the unknown entry at 38 and
// Danach at 39.
TEST_F(PulldownBuild, BadEntriesAreSkippedAndTheRestIsBuilt) {
  MenuDescription* d = freshDescription(form_);
  qmPm_AddItem(nullptr, "1111", "Draußen", 0, nullptr, nullptr, recordCall, number(3), nullptr, d,
               nullptr, nullptr);
  qmPm_CloseCascade(d);
  qmPm_OpenMain(nullptr, "1111", "Tief", 0, nullptr, d, nullptr, nullptr);
  qmPm_AddSep(d);  // first in its pane: made
  for (int i = 1; i <= 16; ++i)
    qmPm_OpenCascade(nullptr, "1111", ("Stufe " + std::to_string(i)).c_str(), 0, nullptr, d,
                     nullptr, nullptr);
  qmPm_AddItem(nullptr, "1111", "Ganz unten", 0, nullptr, nullptr, recordCall, number(4), nullptr,
               d, nullptr, nullptr);
  for (int i = 1; i <= 16; ++i) qmPm_CloseCascade(d);
  const int unknown = d->entryCount;
  // Appended as a separator merely to get an entry; its kind is then overwritten with a value
  // outside the known ones.
  qmPm_AddSep(d);
  d->kind[unknown] = static_cast<MenuEntryKind>(42);
  qmPm_AddItem(nullptr, "1111", "Danach", 0, nullptr, nullptr, recordCall, number(6), nullptr, d,
               nullptr, nullptr);
  const int after = d->entryCount - 1;
  qmPm_CloseMain(d);

  const std::size_t mark = talvo_test::traceMark();
  // The report about an unknown kind is printed to standard output and not traced, so that one
  // call is captured.
  testing::internal::CaptureStdout();
  qmPm_FinishPulldown(nullptr, d);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("vrn4pull-buildmenu BuildPMMenu 458 [UNKNOWN]\n"), std::string::npos);

  const std::string traced = talvo_test::traceSince(mark);
  EXPECT_EQ(occurrences(traced, "[Draußen]"), 1);
  // Only the stray closing at the start is reported. The closing of the skipped 16th cascade is
  // counted along with it, so the levels stay matched.
  EXPECT_EQ(occurrences(traced, "schließt keinen offenen"), 1);
  EXPECT_EQ(occurrences(traced, "[Stufe 16]"), 1);
  // The skipped cascade is reported once, and what lies inside it is passed over silently.
  EXPECT_EQ(occurrences(traced, "[Ganz unten]"), 0);
  EXPECT_EQ(d->widget[1], nullptr);
  EXPECT_NE(d->widget[4], nullptr);  // the separator opening the pane
  EXPECT_NE(d->widget[4 + 15], nullptr);  // the 15th cascade
  // 4 + 15 is "Stufe 15", the deepest cascade made; 4 + 16 is "Stufe 16", one level too deep, and
  // 4 + 17 is the item inside it.
  EXPECT_EQ(d->widget[4 + 16], nullptr);
  EXPECT_EQ(d->widget[4 + 17], nullptr);
  EXPECT_EQ(d->widget[unknown], nullptr);
  ASSERT_NE(d->widget[after], nullptr);
  // The builder came back to the pane of "Tief" after the skipped levels and the unknown entry, so
  // the last item is made as usual.
  EXPECT_STREQ(XtName(d->widget[after]), "Danach");
  EXPECT_TRUE(XtIsManaged(d->menuBar));
}

// --- Lazy bars ---------------------------------------------------------------

TEST_F(PulldownBuild, ALazyBarMakesAPaneWhenItIsPostedWithTheChangesAskedMeanwhile) {
  buildLazyFileMenu();
  MenuDescription* d = menu;
  ASSERT_NE(d->widget[1], nullptr);
  ASSERT_NE(d->widget[9], nullptr);
  const std::string path = "/home/zoë/Pläne/Haus „Süd“ › Straße";
  // These three calls concern entries that have no widget yet. They are kept with the description,
  // answer the queries below, and are applied when the posted pane is made.
  qmPm_ItemSelect("ortho_disp_toggle", 1);
  qmPm_ItemEnable("history_1", 0);
  qmPm_ItemLabel("history_3", path.c_str(), qm_GetNormalFont());
  EXPECT_TRUE(qmPm_GetItemSelection("ortho_disp_toggle"));
  EXPECT_EQ(qmPm_IsItemVisible("history_3"), 1);
  EXPECT_EQ(d->widget[5], nullptr) << "an answer makes no entry";

  ASSERT_TRUE(pumpUntil([this] { return isViewable(form_); }));
  Widget file = d->widget[1];
  ASSERT_TRUE(inputOn(file, {"click", "1"},
                      [d] { return d->widget[5] != nullptr && isViewable(d->widget[5]); }))
      << "the posted pane shows its entries";
  EXPECT_STREQ(XtName(d->widget[2]), "Öffnen");
  EXPECT_EQ(d->widget[4], nullptr);  // the second separator in a row
  EXPECT_TRUE(XmToggleButtonGetState(d->widget[5]));
  EXPECT_FALSE(XtIsSensitive(d->widget[6]));
  EXPECT_EQ(talvo_test::labelText(d->widget[7]), path);
  EXPECT_EQ(d->widget[10], nullptr) << "the help pane waits until it is posted";
  EXPECT_TRUE(inputOn(d->widget[5], {"click", "1"}, [this] { return callsOf(5) == 1; }));
  // The toggle came up switched on by the kept change, so one click turns it off.
  EXPECT_FALSE(XmToggleButtonGetState(d->widget[5]));
}

// The key press arrives while the item has no widget that could own an accelerator, so the lazy
// bar itself has to answer it, and with the item's callback once.
TEST_F(PulldownBuild, ALazyBarsAcceleratorRunsItsItemBeforeAnyPaneIsMade) {
  buildLazyFileMenu();
  ASSERT_TRUE(pumpUntil([this] { return isViewable(form_); }));
  ASSERT_EQ(menu->widget[2], nullptr);
  XSetInputFocus(display_, XtWindow(top_), RevertToPointerRoot, CurrentTime);
  ASSERT_TRUE(pumpUntil([this] { return focusWindow() == XtWindow(top_); }));
  EXPECT_TRUE(inputOn(form_, {"key", "ctrl+o"}, [] { return !calls.empty(); }));
  talvo_test::settle(top_);
  EXPECT_EQ(calls, std::vector<std::intptr_t>{131});
}

// Runs the program's idle moments (work procedures) until `done`.
bool idleUntil(Widget top, const std::function<bool()>& done, int milliseconds = 5000) {
  XtAppContext context = XtWidgetToApplicationContext(top);
  // The limit is scaled like the other waits. It is looked at between two events, so the wait for
  // a single event must not block for long.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(talvo_test::scaledMilliseconds(milliseconds));
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // A timer ends each wait: the idle moment comes before it.
    XtAppAddTimeOut(context, 10, [](XtPointer, XtIntervalId*) {}, nullptr);
    XtAppProcessEvent(context, XtIMAll);
  }
  return true;
}

// Nothing is posted here: the panes are made in the idle moments alone. The wait is for entry 10
// in the second pane; entry 6 then shows that the file pane was made too.
TEST_F(PulldownBuild, ALazyBarMakesItsPanesWhenTheProgramIsIdle) {
  buildLazyFileMenu();
  MenuDescription* d = menu;
  qmPm_ItemVisible("history_1", 0);
  EXPECT_TRUE(idleUntil(top_, [d] { return d->widget[10] != nullptr; }))
      << "the help pane is still waiting";
  ASSERT_NE(d->widget[6], nullptr);
  // The entry was hidden before it existed. It is made nevertheless, but left unmanaged, so that
  // it can be shown later.
  EXPECT_FALSE(XtIsManaged(d->widget[6]));
  EXPECT_EQ(qmPm_IsItemVisible("history_1"), 0);
  EXPECT_STREQ(XtName(d->widget[10]), "Über");
}

// Work still waiting for the idle moments and the handling of the keys both refer to the bar's
// panes and have to end with the bar.
TEST_F(PulldownBuild, ALazyBarGoneBeforeItsPanesWereMadeLeavesNothingToMake) {
  buildLazyFileMenu();
  XtDestroyWidget(menu->menuBar);
  talvo_test::settle(top_);
  // Neither an idle moment nor a key press reaches the destroyed panes.
  int rounds = 0;
  // The condition is false 20 times and true at the 21st look, which gives the idle work 20 rounds
  // to run.
  EXPECT_TRUE(idleUntil(top_, [&rounds] { return ++rounds > 20; }));
  XSetInputFocus(display_, XtWindow(top_), RevertToPointerRoot, CurrentTime);
  // Sent directly and not through inputOn, since there is no effect to wait for.
  xdotool({"key", "ctrl+o"});
  talvo_test::settle(top_);
  EXPECT_TRUE(calls.empty());
}

// Asking for an entry's widget makes the pane that holds it and no other: entry 10 brings the help
// pane, and the file pane follows when one of its entries is looked up by name.
TEST_F(PulldownBuild, AnEntryAskedForIsMadeWithItsPane) {
  buildLazyFileMenu();
  MenuDescription* d = menu;
  Widget about = qmPm_EntryWidget(d, 10);
  ASSERT_NE(about, nullptr);
  EXPECT_STREQ(XtName(about), "Über");
  EXPECT_EQ(d->widget[2], nullptr) << "the file pane still waits";
  EXPECT_EQ(_GetMenuItemWidget("history_1"), d->widget[6]);
  EXPECT_NE(d->widget[6], nullptr);
  // A null result does not always mean a pane that is still waiting: the file pane exists by now,
  // and this separator was left out on purpose.
  EXPECT_EQ(qmPm_EntryWidget(d, 4), nullptr);  // the second separator in a row
}

}  // namespace
