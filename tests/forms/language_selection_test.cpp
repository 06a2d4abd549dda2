// The view "Language" on a real Motif top level: the languages of the
// program's translation files in ".lan", the choice written to the language
// setting, and the hooks of its buttons.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int okCalls = 0;
void countOk(Widget, ViewRecord*, void*) { ++okCalls; }

void collect(Widget widget, const std::function<bool(Widget)>& wanted, std::vector<Widget>& found) {
  if (widget == nullptr) return;
  if (wanted(widget)) found.push_back(widget);
  if (XtIsComposite(widget)) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; ++i) collect(children[i], wanted, found);
  }
  // Pop-up children: the panes of option menus (gadgets have none).
  if (!XtIsWidget(widget)) return;
  for (Cardinal i = 0; i < widget->core.num_popups; ++i)
    collect(widget->core.popup_list[i], wanted, found);
}

std::vector<Widget> pushButtons(Widget root) {
  std::vector<Widget> found;
  collect(root, [](Widget w) { return XmIsPushButton(w); }, found);
  return found;
}

Widget buttonLabelled(Widget root, const std::string& label) {
  for (Widget button : pushButtons(root))
    if (talvo_test::labelText(button) == label) return button;
  return nullptr;
}

TEST(LanguageSelection, OffersTheProgramsTranslationsAndRunsTheHooks) {
  // Raising the view warps the pointer and takes the focus: on an X server of
  // its own.
  const talvo_test::PrivateDisplay ownDisplay;
  TALVO_REQUIRE_DISPLAY(dpy);
  const talvo_test::PointerLock pointer;  // raising the view warps the pointer
  Widget top = talvo_test::openFrameTopLevel("talvo", 400, 300);
  setProgrammName("Talvo");
  const fs::path lan = fs::path(talvo_test::qmDir("QM_QUM")) / ".lan";
  fs::create_directories(lan);
  for (const char* name : {"Talvo_msg.txt", "Talvo_msg_english.txt", "Talvo_msg_dansk.txt",
                           "Quilmer_msg_french.txt", "talvo_msg_latein.txt"})
    talvo_test::writeFile((lan / name).string(), "[00000000]\nHallo\n");
  std::snprintf(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[SYSDIR_QUM], "%s",
                talvo_test::qmDir("QM_QUM").c_str());
  std::strcpy(talvosys.USED_LANGUAGE, "de_DE");
  qm_SetLanguageSelectOKRoutine(countOk);

  Widget shell = qm_SelectLanguage(top, nullptr);
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(top, [&] { return talvo_test::isViewable(shell); }, 10000));
  std::vector<std::string> offered;
  for (Widget button : pushButtons(shell)) {
    const std::string label = talvo_test::labelText(button);
    if (std::string(XtName(button)) == "option_button") offered.push_back(label);
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"GERMAN", "DANSK", "ENGLISH"}));

  Widget menu = XtNameToWidget(shell, "*option_optionmenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(talvo_test::isViewable(menu));

  Widget english = buttonLabelled(shell, "ENGLISH");
  ASSERT_NE(english, nullptr);
  XtCallCallbacks(english, XmNactivateCallback, nullptr);
  EXPECT_STREQ(talvosys.USED_LANGUAGE, "english");

  // The cancel hook is unset: "Cancel" closes the view and calls nothing.
  Widget cancel = buttonLabelled(shell, "Cancel");
  ASSERT_NE(cancel, nullptr);
  XtCallCallbacks(cancel, XmNactivateCallback, nullptr);
  EXPECT_EQ(okCalls, 0);

  // A second call shows the same view again.
  EXPECT_EQ(qm_SelectLanguage(top, nullptr), shell);
  ASSERT_TRUE(talvo_test::pumpUntil(top, [&] { return talvo_test::isViewable(shell); }, 10000));
  Widget start = buttonLabelled(shell, "Start");
  ASSERT_NE(start, nullptr);
  XtCallCallbacks(start, XmNactivateCallback, nullptr);
  EXPECT_EQ(okCalls, 1);
  EXPECT_STREQ(talvosys.USED_LANGUAGE, "english");
}

}  // namespace
