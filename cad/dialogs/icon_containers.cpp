// The tool bar's icon containers: every "<QM_USE>/con/<name>.con" holds the
// lines "kind|command name|icon file|tooltip" of one container, built into
// a frame with a row column in the frame's tool-bar area. A missing icon
// gets a red cross; the "Icons" button of the status line shows and hides
// the whole bar. Containers with a shell window of their own keep its
// place in a position file.
#include "icon_containers.h"

#include "command_requests.h"
#include "display_list.h"
#include "drawing_services.h"
#include "talvo_hooks.h"

#include "qm_command_names.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"

#include <Xm/Frame.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>
#include <X11/xpm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Containers are numbered from 1, so the arrays have one slot more than kIconContainers and the
// loops below run up to and including that number.
Widget global_ContainerShell[kIconContainers + 1] = {};
Widget global_ContainerRows[kIconContainers + 1] = {};

namespace {
namespace icon_containers {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFiles = 256;
// An overlong line is cut to this many bytes before it is split, so it can lose bars and then fail
// the field count.
constexpr std::size_t kMaxLine = 1280;
constexpr char kPositionName[] = "TalvoIconPosition";

// 16 x 16, four colours: a red diagonal cross.
const char* kSubstituteIcon[] = {
    "16 16 4 1",
    "  c None",
    ". c #7F0202",
    "+ c #BF0303",
    "@ c #FF0505",
    ".+            +.",
    "+@+          +@+",
    " +@+        +@+ ",
    "  +@+      +@+  ",
    "   +@+    +@+   ",
    "    +@+  +@+    ",
    "     +@++@+     ",
    "      +@@+      ",
    "      +@@+      ",
    "     +@++@+     ",
    "    +@+  +@+    ",
    "   +@+    +@+   ",
    "  +@+      +@+  ",
    " +@+        +@+ ",
    "+@+          +@+",
    ".+            +.",
};

ViewRecord* iconView = nullptr;

// RETURN, HNULL and VNULL count only as the whole trimmed line; "RETURN|x" goes on to the field
// check and is reported there.
bool skipped(const std::string& line) {
  const std::string text = qm_field::trimmedBlanksAndTabs(line);
  return text.empty() || text.rfind("//", 0) == 0 || text == "RETURN" || text == "HNULL" ||
         text == "VNULL";
}

// Empty fields are kept, so the result has one entry more than the line has bars: "A|LINE||" gives
// "A", "LINE", "" and "".
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find('|', start);
    // After the last bar the length becomes huge, and substr then stops at the end of the line.
    fields.push_back(line.substr(start, bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

// The container files in name order, at most 256.
std::vector<fs::path> containerFiles() {
  std::vector<fs::path> files;
  const fs::path folder = fs::path(talvosys.directory[SYSDIR_USE]) / "con";
  // The error_code overloads do not throw: a missing folder gives an empty list, and an error on
  // the way ends the loop with the files found so far.
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(dot + 1) != "con") continue;
    files.push_back(it->path());
  }
  // The directory is read in no defined order. Sorting fixes the order of the containers and must
  // come before the cut, so that the first names are the ones kept.
  std::sort(files.begin(), files.end());
  if (files.size() > kMaxFiles) files.resize(kMaxFiles);
  return files;
}

Widget newContainer() {
  // Without the bar, or with the last number used up, nothing is created or counted and the caller
  // gets nullptr.
  if (global_IconContainer == nullptr || global_containercounter >= kIconContainers) return nullptr;
  ++global_containercounter;
  Widget frame = XtVaCreateManagedWidget("icon_frame", xmFrameWidgetClass, global_IconContainer,
                                         nullptr);
  Widget row = XtVaCreateManagedWidget("icon_rowcolumn", xmRowColumnWidgetClass, frame,
                                       XmNorientation, XmHORIZONTAL, nullptr);
  global_ContainerRows[global_containercounter] = row;
  return row;
}

// True when the line's icon file lies in the icon folder; otherwise the
// button gets the cross, which is traced.
bool iconFound(const std::string& container, const std::string& file) {
  const std::string folder = qm_field::orEmpty(qmVw_GetIconPath());
  const std::string path = folder + "/" + file;
  // A name with ".." anywhere in it is refused too, so "a..b.xpm" gets the cross even if the file
  // exists.
  const bool inside = file.find('/') == std::string::npos && file.find("..") == std::string::npos;
  std::error_code error;
  if (inside && fs::is_regular_file(path, error)) return true;
  ctrace(1, _gtprintf("Container %s: Das Ikon %s wird nicht gefunden. Es wird ein Ersatzikon "
                      "verwendet.",
                      container.c_str(), path.c_str()));
  return false;
}

void showCross(Widget button) {
  Pixmap cross = None;
  XpmAttributes attributes{};
  // The screen's default visual, as every widget and its other icons use.
  if (XpmCreatePixmapFromData(XtDisplay(button), RootWindowOfScreen(XtScreen(button)),
                              const_cast<char**>(kSubstituteIcon), &cross, nullptr,
                              &attributes) == XpmSuccess &&
      cross != None)
    XtVaSetValues(button, XmNlabelType, XmPIXMAP, XmNlabelPixmap, cross, nullptr);
}

bool addButton(Widget row, const std::vector<std::string>& fields, int command,
               const std::string& container) {
  // An empty icon field falls back to the command name: "LINE" looks for "LINE.xpm". The four
  // fields have been counted by buildFile and are not checked again here.
  const std::string file = fields[2].empty() ? fields[1] + ".xpm" : fields[2];
  const bool found = iconFound(container, file);
  // Only the first letter of the kind decides; an empty kind goes to pd_callstackcommand.
  const XtCallbackProc callback = !fields[0].empty() && fields[0][0] == 'A'
                                      ? static_cast<XtCallbackProc>(pd_callcommand)
                                      : pd_callstackcommand;
  // The command number itself travels in the client-data pointer, so there is no memory to free
  // and the pointer must not be dereferenced.
  Widget button = qmVw_CreateIcon(
      iconView, row, 1, found ? file.c_str() : nullptr, "container_token", 0,
      nullptr, nullptr, callback, reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(command)),
      0, 0, fields[3].empty() ? nullptr : qm_LangTrans(fields[3].c_str()));
  if (button == nullptr) return false;
  if (!found) showCross(button);
  XtVaSetValues(button, XmNmarginWidth, 1, XmNmarginHeight, 1, XmNborderWidth, 0, nullptr);
  qmVw_AddItem(&iconView, "AddIconToContainer");
  return true;
}

// Builds the lines of one file; true when a button was built.
bool buildFile(const fs::path& path, std::string& lastContainer, Widget& row) {
  std::ifstream in(path);
  if (!in) {
    ctrace(1, _gtprintf("Die Datei %s kann nicht gelesen werden.", path.c_str()));
    return false;
  }
  const std::string container = path.stem().string();
  bool built = false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (skipped(line)) continue;
    const std::vector<std::string> fields = fieldsOf(line);
    // A tooltip cannot contain a bar, as that would make a fifth field and lose the line.
    if (fields.size() != 4) {
      ctrace(1, _gtprintf("Es ist ein Fehler in der Zeile %d in der Datei %s vorhanden.", number,
                          path.c_str()));
      continue;
    }
    const int command = qmCAD_FunktionString2Number(nullptr, fields[1].c_str());
    if (qmCAD_KnownFunktionString(nullptr, fields[1].c_str()) == 0) {
      ctrace(1, _gtprintf("Container %s: Das geforderte Kommando %s ist nicht bekannt.",
                          container.c_str(), fields[1].c_str()));
      continue;
    }
    // The frame is made at the first usable line, so a file without one leaves no empty frame.
    // lastContainer and row belong to BuildIconContainer and carry over between files; the changed
    // file stem starts the new frame. After a nullptr the next usable line tries again.
    if (container != lastContainer || row == nullptr) {
      row = newContainer();
      lastContainer = container;
    }
    if (row != nullptr && addButton(row, fields, command, container)) built = true;
  }
  return built;
}

// Placement of container n's shell: x, y, width, height.
std::array<int, 4> placement(int n) {
  const int width = talvosys.screenWidth, height = talvosys.screenHeight;
  // The first file that opens supplies the whole placement; the two folders are not merged.
  for (const std::string& folder : {std::string(talvosys.directory[SYSDIR_PROGRAM]),
                                    std::string(talvosys.directory[SYSDIR_USE]) + "/con"}) {
    std::ifstream in(_gtprintf("%s/%s%d", folder.c_str(), kPositionName, n));
    if (!in) continue;
    // These values stand in for lines a short file lacks: with only 100 and 50 in it the result is
    // 100, 50, 300, 120.
    std::array<int, 4> values{20, 40, 300, 120};
    for (int& value : values) {
      std::string line;
      if (!std::getline(in, line)) break;
      value = std::atoi(line.c_str());
    }
    // On a screen 1920 wide an x of 2500 becomes 1920 and a width of 10 becomes 32.
    values[0] = std::max(0, std::min(values[0], width));
    values[1] = std::max(0, std::min(values[1], height));
    values[2] = std::max(32, std::min(values[2], width));
    values[3] = std::max(32, std::min(values[3], height));
    return values;
  }
  // Without a file the shells are staggered at the right edge: number 2 on a screen 1920 wide gets
  // x 1620 and y 64.
  return {width - 300, 32 * n, 300, 120};
}

}  // namespace icon_containers
}  // namespace

using namespace icon_containers;

bool BuildIconContainer(Widget) {
  if (!qm_AllocCBMemory(&iconView, nullptr, "BuildIconContainer")) return false;
  ctrace(4, _gtprintf("ICONDIR %s", qm_field::orEmpty(qmVw_GetIconPath())));
  bool built = false;
  std::string lastContainer;
  Widget row = nullptr;
  for (const fs::path& file : containerFiles())
    if (buildFile(file, lastContainer, row)) built = true;
  LadeIconPosition(global_IconContainer);
  for (int n = 1; n <= global_containercounter; ++n) {
    Widget shell = global_ContainerShell[n];
    if (shell == nullptr) continue;
    XtManageChild(shell);
    // The shell stays managed but hidden, which matches the flag 0 set below. Only a realized
    // widget has a window to unmap.
    if (XtIsRealized(shell)) XtUnmapWidget(shell);
    global_containershell_aktiv[n] = 0;
  }
  return built;
}

void cb_containertoggle(Widget widget, XtPointer clientData, XtPointer) {
  const auto index = static_cast<int>(reinterpret_cast<std::intptr_t>(clientData));
  // Index 0 is valid here, unlike in destroyIconContainerCB. The index only selects the flag; what
  // is mapped or unmapped is the whole bar.
  if (index < 0 || index > kIconContainers || global_IconContainer == nullptr) return;
  Widget form = qmWidget_DrawingArea != nullptr ? XtParent(qmWidget_DrawingArea) : nullptr;
  const bool shown = global_containershell_aktiv[index] != 0;
  if (shown) {
    // Unmapping leaves the bar managed, so the form around the drawing area must be attached to
    // the pulldown instead to gain the space.
    XtUnmapWidget(global_IconContainer);
    if (form != nullptr) XtVaSetValues(form, XmNtopWidget, global_cadpulldown, nullptr);
  } else {
    XtMapWidget(global_IconContainer);
    if (form != nullptr) XtVaSetValues(form, XmNtopWidget, global_IconContainer, nullptr);
  }
  const std::uint8_t state = shown ? 0 : 1;
  global_containershell_aktiv[index] = state;
  talvosys.toolBarVisible = state;
  qmCAD_ShowDrawingStatus(widget);
}

void LadeIconPosition(Widget) {
  for (int n = 1; n <= kIconContainers; ++n) {
    Widget shell = global_ContainerShell[n];
    if (shell == nullptr) continue;
    const std::array<int, 4> place = placement(n);
    XtVaSetValues(shell, XmNx, place[0], XmNy, place[1], XmNwidth, place[2], XmNheight,
                  place[3], nullptr);
  }
}

void SaveIconPosition() {
  for (int n = 1; n <= kIconContainers; ++n) {
    Widget shell = global_ContainerShell[n];
    if (shell == nullptr) continue;
    // These must have the exact resource types, because XtVaGetValues writes through the pointers
    // in the size of the resource.
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    // This is the folder placement asks first, so a saved place wins over one in the "con" folder.
    std::ofstream out(_gtprintf("%s/%s%d", talvosys.directory[SYSDIR_PROGRAM], kPositionName, n));
    if (!out) continue;
    // The order is the one placement reads. The subtraction is done in int: y 74 is stored as 50,
    // and y 10 as -14, which placement raises to 0.
    out << x - 4 << '\n' << y - 24 << '\n' << width << '\n' << height << '\n';
  }
}

void destroyIconContainerCB(Widget, XtPointer clientData, XtPointer) {
  const auto index = static_cast<int>(reinterpret_cast<std::intptr_t>(clientData));
  if (index < 1 || index > kIconContainers) return;
  if (Widget shell = global_ContainerShell[index]; shell != nullptr && XtIsRealized(shell))
    XtUnmapWidget(shell);
  if (Widget toggle = global_ContainerToggle[index]; toggle != nullptr && XtIsRealized(toggle))
    XtUnmapWidget(toggle);
  // With the pointer cleared, the loops that load, save and build pass over this container. The
  // counter is not lowered, so newContainer does not give the number out again.
  global_ContainerShell[index] = nullptr;
  global_containershell_aktiv[index] = 0;
}
