// Probes of the kernel's dialogs shared by their tests: views by shell or
// title, an option field's entries, chosen value and shown entry (on the
// option-menu helpers of the test toolkit), and a button pressed.
#pragma once

#include "talvo_test_toolkit.h"

#include "qm_view.h"

#include <X11/Intrinsic.h>
#include <Xm/PushB.h>
#include <gtest/gtest.h>

#include <cstring>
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

// The built field of the view with this label; null when there is none.
inline ViewField* fieldOf(ViewRecord* view, const char* label) {
  for (short i = 0; i < view->lastFieldIndex; ++i) {
    ViewField* field = view->fields[i];
    if (field != nullptr && field->widget != nullptr && std::strcmp(field->labelText, label) == 0)
      return field;
  }
  return nullptr;
}

// The entry buttons of an option field's menu, through its panes.
inline std::vector<Widget> buttonsOf(ViewField* field) {
  return talvo_test::optionEntries(field->widget);
}

// Presses the entry whose value is `value` ("" is "Freie Eingabe").
inline void choose(ViewField* field, const std::string& value) {
  ASSERT_NE(field, nullptr);
  if (!talvo_test::chooseOption(field->widget, value))
    ADD_FAILURE() << field->labelText << ": no entry " << value;
}

// The label of the entry an option field shows.
inline std::string shownLabel(ViewField* field) { return talvo_test::shownOption(field->widget); }

// Activates a push button as a click does.
inline void press(Widget button) {
  ASSERT_NE(button, nullptr);
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(button, XmNactivateCallback, &call);
}

}  // namespace dialog_fields
