// Shared pieces of the menu tests: the program's menu bar built into a main
// form on the test display, and a dump of its description, one line per
// entry, that the golden file of the bar is compared with.
#pragma once

#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include <X11/Intrinsic.h>

#include <initializer_list>
#include <string>
#include <vector>

struct MenuDescription;

namespace menu_test {

// Points QM_USE at the shipped icons (size 16) and QM_DOC and QM_IMG at
// this process's folders.
void useTestDirectories();
// The program's menu bar in a fresh main form of a new top level (on the
// test display); null when the hook gave none.
MenuDescription* buildProgramMenuBar(Widget* mainForm = nullptr);
// A bar of the builders given alone, built the same way; null when the
// description cannot be had.
using MenuBuilder = void (*)(Widget, MenuDescription*);
MenuDescription* buildMenuBarOf(std::initializer_list<MenuBuilder> builders,
                                Widget* mainForm = nullptr);
// Writes "system.ini" with the administrator value on or off and reads it
// back as the program's start does.
void useSettingsWithAdministrator(bool administrator);

// One line per entry: kind, label, mnemonic, accelerator, shown text,
// callback and client data, widget name, status text (line feeds written
// as "\n") and the kinds of its help records, separated by " | ".
std::vector<std::string> dump(const MenuDescription& description);
// The entry whose label is `label`, inside the menu or cascade labelled
// `container` (the nearest one open); -1 when there is none.
int entryOf(const MenuDescription& description, const std::string& label,
            const std::string& container);
// The help records of an entry as "kind:text" (pictures "picture:path
// caption=<caption> 320x200").
std::vector<std::string> helpOf(const MenuDescription& description, int entry);

// A call of an office tool or a manual with its client data, as the
// recording stand-ins of these tests keep it.
struct ToolCall {
  std::string name;
  const void* clientData;
};
std::vector<ToolCall>& toolCalls();

}  // namespace menu_test
