// Probes of the kernel's dialogs shared by their tests: views by shell or
// title, the entries of an option menu, a press on the entry of a value,
// and the shipped option files in the process's own QM_USE.
#pragma once

#include "qm_view.h"

#include <X11/Intrinsic.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <gtest/gtest.h>

#include "qm_system.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace dialog_fields {

inline ViewRecord* viewOf(Widget shell) {
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->shell == shell) return view;
  return nullptr;
}

inline ViewRecord* viewTitled(const char* title) {
  for (ViewRecord* view : CBP)
    if (view != nullptr && std::strcmp(view->title, title) == 0) return view;
  return nullptr;
}

// The entry buttons of an option menu, through its panes.
inline std::vector<Widget> buttonsOf(ViewField* field) {
  std::vector<Widget> buttons;
  Widget pane = nullptr;
  XtVaGetValues(field->widget, XmNsubMenuId, &pane, nullptr);
  while (pane != nullptr) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    Widget next = nullptr;
    for (Cardinal i = 0; i < count; ++i) {
      if (!XmIsPushButton(children[i])) continue;
      Widget more = nullptr;
      XtVaGetValues(children[i], XmNsubMenuId, &more, nullptr);
      if (more != nullptr) next = more;
      buttons.push_back(children[i]);
    }
    pane = next;
  }
  return buttons;
}

// Presses the entry whose value is `value` ("" is "Freie Eingabe").
inline void choose(ViewField* field, const std::string& value) {
  ASSERT_NE(field, nullptr);
  for (Widget button : buttonsOf(field)) {
    XtPointer data = nullptr;
    XtVaGetValues(button, XmNuserData, &data, nullptr);
    if (data == nullptr || value != static_cast<const char*>(data)) continue;
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    XtCallCallbacks(button, XmNactivateCallback, &call);
    return;
  }
  ADD_FAILURE() << field->labelText << ": no entry " << value;
}

// Copies the shipped option files into "<QM_USE>/dlg"; that folder.
inline std::string installShippedOptionFiles() {
  namespace fs = std::filesystem;
  const fs::path dlg = fs::path(talvosys.directory[SYSDIR_USE]) / "dlg";
  fs::create_directories(dlg);
  for (const auto& entry : fs::directory_iterator(fs::path(TALVO_SOURCE_DIR) / "share" / "dlg"))
    fs::copy_file(entry.path(), dlg / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  return dlg.string();
}

}  // namespace dialog_fields
