// The menu bar in the CAD frame: an accelerator typed with the pointer over
// the drawing area reaches its entry, also before the entry's pane was made
// (every accelerator of the bar, each on a bar of its own) and where a menu
// title's mnemonic or Motif's menu-bar key (F10) is the same key; no
// pull-down opens. A toggle set before its pane was made shows its state
// when the pane is posted.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "menu_support.h"

#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_menu.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "talvo_program.h"

#include <X11/Intrinsic.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using talvo_test::xdotool;

namespace {

// Raises the frame and moves the pointer to the middle of the widget.
void pointerToTheMiddleOf(Widget widget, Widget top) {
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
  Position x = 0, y = 0;
  XtTranslateCoords(widget, static_cast<Position>(width / 2), static_cast<Position>(height / 2),
                    &x, &y);
  XRaiseWindow(XtDisplay(top), XtWindow(top));
  talvo_test::movePointer(XtDisplay(top), x, y);
  talvo_test::settle(top);
}

}  // namespace

TEST(MenuKeys, ControlOOverTheDrawingAreaFlipsTheOrthoToggle) {
  // Keys typed over the drawing area and into the menu bar: on an X server of
  // its own, where no other test's window covers the area or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay;
  talvo_test::PointerLock lock;
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  menu_test::useTestDirectories();
  ASSERT_TRUE(talvo_test::startCadFrame("menukeys"));
  ASSERT_NE(LastPM, nullptr);
  Widget area = qmWidget_DrawingArea;
  ASSERT_NE(area, nullptr);
  Widget top = qmWidget_TopLevel;
  ASSERT_TRUE(talvo_test::pumpUntil(top, [area] { return talvo_test::isViewable(area); }, 10000));
  const bool before = qmPm_GetItemSelection("ortho_disp_toggle");
  // The frame's bar makes a pane's entries when first needed: the key comes
  // before the pane of its entry was made.
  const int ortho = menu_test::entryOf(*LastPM, "Orthogonal", "Zeiger");
  ASSERT_GT(ortho, 0);
  ASSERT_EQ(LastPM->widget[ortho], nullptr) << "the pane of \"Orthogonal\" was made at start";

  pointerToTheMiddleOf(area, top);
  xdotool({"key", "ctrl+o"});
  EXPECT_TRUE(talvo_test::pumpUntil(
      top, [before] { return qmPm_GetItemSelection("ortho_disp_toggle") != before; }, 10000));
}

TEST(MenuKeys, AToggleSetBeforeItsPaneIsMadeShowsWhenThePaneIsPosted) {
  const talvo_test::PrivateDisplay ownDisplay;
  talvo_test::PointerLock lock;
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  menu_test::useTestDirectories();
  ASSERT_TRUE(talvo_test::startCadFrame("menulazy"));
  ASSERT_NE(LastPM, nullptr);
  const MenuDescription& d = *LastPM;
  Widget top = qmWidget_TopLevel;
  const int title = menu_test::entryOf(d, "Zeiger", "");
  const int toggle = menu_test::entryOf(d, "Kreuzzeiger", "Zeiger");
  ASSERT_GT(title, 0);
  ASSERT_GT(toggle, 0);
  ASSERT_EQ(d.widget[toggle], nullptr) << "the pane was made at start";
  const bool before = qmPm_GetItemSelection("kcursor_disp_toggle");
  qmPm_ItemSelect("kcursor_disp_toggle", before ? 0 : 1);
  EXPECT_NE(qmPm_GetItemSelection("kcursor_disp_toggle"), before);

  Widget zeiger = d.widget[title];
  ASSERT_TRUE(talvo_test::pumpUntil(top, [zeiger] { return talvo_test::isViewable(zeiger); }, 10000));
  pointerToTheMiddleOf(zeiger, top);
  xdotool({"click", "1"});
  ASSERT_TRUE(talvo_test::pumpUntil(
      top, [&d, toggle] { return d.widget[toggle] != nullptr && talvo_test::isViewable(d.widget[toggle]); },
      10000))
      << "the posted pane shows \"Kreuzzeiger\"";
  EXPECT_NE(XmToggleButtonGetState(d.widget[toggle]) != False, before);
  xdotool({"key", "Escape"});
  talvo_test::settle(top);
}

namespace {

// True when a pane of the bar is shown.
bool aPaneIsShown(const MenuDescription& d) {
  for (int e = 1; e < d.entryCount; ++e) {
    if (d.kind[e] != kMenuMain && d.kind[e] != kMenuHelpMain) continue;
    Widget pane = nullptr;
    XtVaGetValues(d.widget[e], XmNsubMenuId, &pane, nullptr);
    if (pane != nullptr && talvo_test::isViewable(XtParent(pane))) return true;
  }
  return false;
}

}  // namespace

TEST(MenuKeys, AcceleratorsWinOverTitlesAndTheMenuBarKey) {
  // Keys typed over the drawing area and into the menu bar: on an X server of
  // its own, where no other test's window covers the area or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay;
  talvo_test::PointerLock lock;
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  menu_test::useTestDirectories();
  ASSERT_TRUE(talvo_test::startCadFrame("menutitles"));
  ASSERT_FALSE(qm_isUserAdministrator());
  ASSERT_NE(LastPM, nullptr);
  const MenuDescription& d = *LastPM;
  Widget area = qmWidget_DrawingArea;
  Widget top = qmWidget_TopLevel;
  ASSERT_TRUE(talvo_test::pumpUntil(top, [area] { return talvo_test::isViewable(area); }, 10000));

  // Fourteen titles without the administrator value, "Hilfe" the help one.
  WidgetList children = nullptr;
  Cardinal count = 0;
  Widget help = nullptr;
  XtVaGetValues(d.menuBar, XmNchildren, &children, XmNnumChildren, &count, XmNmenuHelpWidget,
                &help, nullptr);
  int titles = 0;
  for (Cardinal i = 0; i < count; ++i) titles += XtIsManaged(children[i]) ? 1 : 0;
  EXPECT_EQ(titles, 14);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(talvo_test::labelText(help), "Hilfe");

  pointerToTheMiddleOf(area, top);

  // Every key activates its entry (seen by a callback added here); the
  // commands that start at once leave their history lines. "Ausschnitt"
  // refuses to start on the empty drawing, so it leaves none.
  const std::string history = std::string(talvosys.directory[SYSDIR_PROGRAM]) + "/" +
                              getProgrammName() + ".cmd_history";
  const struct {
    const char* key;
    const char* label;
    const char* container;
    const char* line;
  } keys[] = {
      {"ctrl+l", "Ausschnitt", "Fenster", ""},
      {"shift+ctrl+l", "Hilfsbogen 3P", "Zirkel", "[N150] [Hilfsbogen 3P] "},
      {"alt+h", "Hervorheben", "Elem", "[N195] [Hervorheben] "},
      {"F10", "Eintrag", "Gruppe", "[N285] [Eintrag] "},
      // A one-step command runs until the pointer's next events; a command
      // requested meanwhile takes over without a line. Last of the lines.
      {"ctrl+F10", "Invertieren", "Gruppe", "[N306] [Invertieren] "},
      {"alt+a", "Axonometrie", "Fens", ""},
      {"alt+i", "Fenster regenerieren.", "Fenster", ""},
      {"alt+l", "Laden", "Datei", ""},
      {"alt+s", "Speichern", "Datei", ""},  // "Stammdaten" has the mnemonic s
      {"ctrl+5", "Adressen", "Adressen", ""},
  };
  static int activations = 0;
  const XtCallbackProc countActivation = [](Widget, XtPointer, XtPointer) { ++activations; };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    const int entry = menu_test::entryOf(d, k.label, k.container);
    ASSERT_GT(entry, 0);
    Widget button = qmPm_EntryWidget(LastPM, entry);
    ASSERT_NE(button, nullptr);
    XtAddCallback(button, XmNactivateCallback, countActivation, nullptr);
    activations = 0;
    // A window the key before opened (the chooser of "Laden") takes the
    // focus under a window manager: the keyboard goes back to the drawing
    // area, as the program gives it when the pointer enters the area.
    XSetInputFocus(XtDisplay(area), XtWindow(area), RevertToParent, CurrentTime);
    talvo_test::settle(top);
    xdotool({"key", k.key});
    EXPECT_TRUE(talvo_test::pumpUntil(top, [] { return activations == 1; }, 10000));
    if (*k.line != '\0') {
      EXPECT_TRUE(talvo_test::pumpUntil(
          top, [&] { return talvo_test::contains(talvo_test::readFile(history), k.line); },
          10000))
          << talvo_test::readFile(history);
    }
    talvo_test::settle(top);
    EXPECT_FALSE(aPaneIsShown(d));
    XtRemoveCallback(button, XmNactivateCallback, countActivation, nullptr);
  }
  EXPECT_FALSE(talvo_test::contains(talvo_test::readFile(history), "[N109]"))
      << talvo_test::readFile(history);
}

namespace {

// The keys to press for an accelerator in translation syntax ("Shift
// Ctrl<Key>F9", "Ctrl<Key>osfPageUp"): its keysym and the modifier keys
// held around it; no keysym when the text is not understood.
struct AcceleratorPress {
  KeySym key = NoSymbol;
  std::vector<KeySym> held;
};

AcceleratorPress pressOf(const std::string& accelerator) {
  const std::size_t at = accelerator.find("<Key>");
  if (at == std::string::npos) return {};
  AcceleratorPress press;
  std::istringstream modifiers(accelerator.substr(0, at));
  const std::map<std::string, KeySym> kModifiers = {
      {"Shift", XK_Shift_L}, {"Ctrl", XK_Control_L}, {"Alt", XK_Alt_L}, {"Mod1", XK_Alt_L}};
  for (std::string word; modifiers >> word;) {
    const auto known = kModifiers.find(word);
    if (known == kModifiers.end()) return {};
    press.held.push_back(known->second);
  }
  // Motif's virtual keys by its default bindings.
  const std::map<std::string, std::string> kVirtualKeys = {{"osfPageUp", "Prior"},
                                                           {"osfPageDown", "Next"}};
  std::string name = accelerator.substr(at + 5);
  if (const auto key = kVirtualKeys.find(name); key != kVirtualKeys.end()) name = key->second;
  press.key = XStringToKeysym(name.c_str());
  return press;
}

// Gives a keysym the server's keymap lacks (ö on its US map) a key of its
// own, one without symbols.
void mapOnASpareKey(Display* display, KeySym keysym) {
  if (keysym == NoSymbol || XKeysymToKeycode(display, keysym) != 0) return;
  int first = 0, last = 0, perKey = 0;
  XDisplayKeycodes(display, &first, &last);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKey);
  for (int code = first; map != nullptr && code <= last; ++code) {
    const KeySym* row = map + static_cast<std::ptrdiff_t>(code - first) * perKey;
    if (std::all_of(row, row + perKey, [](KeySym s) { return s == NoSymbol; })) {
      XChangeKeyboardMapping(display, code, 1, &keysym, 1);
      break;
    }
  }
  if (map != nullptr) XFree(map);
  XSync(display, False);
}

void pressAndRelease(Display* display, const AcceleratorPress& press) {
  for (const KeySym held : press.held)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, held), True, CurrentTime);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, press.key), True, CurrentTime);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, press.key), False, CurrentTime);
  for (auto held = press.held.rbegin(); held != press.held.rend(); ++held)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, *held), False, CurrentTime);
  XSync(display, False);
}

// The button and client data the last activated entry called its command with.
struct Activation {
  Widget button = nullptr;
  XtPointer data = nullptr;
  int count = 0;
} activation;

void recordActivation(Widget button, XtPointer data, XtPointer) {
  activation.button = button;
  activation.data = data;
  ++activation.count;
}

// The program's bar, lazily as the frame makes it, in a fresh main form of
// the shell above a drawing area; every entry's command recorded instead
// of run. The area in *area.
MenuDescription* lazyBarAboveAnArea(Widget shell, Widget* area) {
  Widget form = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, shell, XmNwidth, 900,
                                        XmNheight, 500, nullptr);
  qmWidget_MainForm = form;
  *area = XtVaCreateManagedWidget(
      "zeichnung", xmDrawingAreaWidgetClass, form, XmNtopAttachment, XmATTACH_POSITION,
      XmNtopPosition, 20, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, nullptr);
  const LazyMenuPanes lazy;
  return qmPm_CreatePulldown(form);
}

bool isCommandEntry(const MenuDescription& d, int entry) {
  return (d.kind[entry] == kMenuPushItem || d.kind[entry] == kMenuToggleItem) &&
         d.callback[entry] != nullptr;
}

}  // namespace

// Every accelerator of the frame's lazy bar, pressed while the drawing
// area has the focus and before any pane of the bar is made, reaches the
// command of its entry: the bar grabs each waiting entry's key, as Motif
// grabs those of the entries it made. Each key on a bar of its own, its
// panes all waiting.
TEST(MenuKeys, EveryAcceleratorReachesItsCommandBeforeAnyPaneIsMade) {
  // Keys typed and the focus set: on an X server of its own.
  const talvo_test::PrivateDisplay ownDisplay;
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  menu_test::useTestDirectories();
  Widget shell = talvo_test::openFrameTopLevel("menuaccelerators", 900, 500);
  ASSERT_NE(shell, nullptr);
  Display* display = XtDisplay(shell);
  ASSERT_TRUE(talvo_test::pumpUntil(shell, [shell] { return talvo_test::isViewable(shell); }, 10000));

  Widget area = nullptr;
  const MenuDescription* first = lazyBarAboveAnArea(shell, &area);
  ASSERT_NE(first, nullptr);
  struct Accelerator {
    int entry;
    std::string text, label;
    XtPointer data;
  };
  std::vector<Accelerator> accelerators;
  for (int e = 1; e < first->entryCount; ++e)
    if (isCommandEntry(*first, e) && first->accelerator[e] != nullptr && *first->accelerator[e] != '\0')
      accelerators.push_back({e, first->accelerator[e], first->label[e], first->clientData[e]});
  XtDestroyWidget(qmWidget_MainForm);
  talvo_test::settle(shell);
  ASSERT_FALSE(accelerators.empty()) << "the bar's accelerators were not found";
  for (const Accelerator& a : accelerators) mapOnASpareKey(display, pressOf(a.text).key);
  talvo_test::settle(shell);

  for (const Accelerator& a : accelerators) {
    SCOPED_TRACE(a.text + " (" + a.label + ")");
    const AcceleratorPress press = pressOf(a.text);
    ASSERT_NE(press.key, static_cast<KeySym>(NoSymbol)) << "not understood";
    MenuDescription* d = lazyBarAboveAnArea(shell, &area);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->clientData[a.entry], a.data) << "another bar";
    bool paneMade = false;
    for (int e = 1; e < d->entryCount; ++e) {
      paneMade = paneMade || (isCommandEntry(*d, e) && d->widget[e] != nullptr);
      if (isCommandEntry(*d, e)) d->callback[e] = recordActivation;
    }
    ASSERT_FALSE(paneMade) << "a pane was made with the bar";
    // Nothing dispatched until the key is queued: a pane made meanwhile by
    // the bar's idle work would let Motif's own grab take it.
    XSync(display, False);
    ASSERT_TRUE(talvo_test::isViewable(area));
    XSetInputFocus(display, XtWindow(area), RevertToParent, CurrentTime);
    activation = {};
    pressAndRelease(display, press);
    EXPECT_TRUE(talvo_test::pumpUntil(shell, [] { return activation.count > 0; }, 10000))
        << "the key reached no entry";
    EXPECT_EQ(activation.count, 1);
    EXPECT_EQ(activation.button, d->widget[a.entry]) << "another entry was reached";
    EXPECT_EQ(activation.data, a.data) << "another command";
    XtDestroyWidget(qmWidget_MainForm);
    talvo_test::settle(shell);
  }
}
