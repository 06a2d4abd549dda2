// The X toolkit set-up shared by the widget tests.
#include "talvo_test_toolkit.h"

#include "qm_frame.h"
#include "qm_system.h"

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <string>

namespace talvo_test {

XtAppContext openToolkit(Display* display) {
  XtToolkitInitialize();
  XtAppContext app = XtCreateApplicationContext();
  int argc = 0;
  XtDisplayInitialize(app, display, "talvo", "Talvo", nullptr, 0, &argc, nullptr);
  return app;
}

}  // namespace talvo_test

namespace talvo_test {

Widget openFrameShell(Display* display) {
  openToolkit(display);
  Widget shell =
      XtAppCreateShell("talvo", "Talvo", applicationShellWidgetClass, display, nullptr, 0);
  modul_init_mode = 1;
  qmWidget_TopLevel = shell;
  qmWidget_TopLevel_Display = display;
  return shell;
}

Widget openFrameTopLevel(const char* programName, Dimension width, Dimension height) {
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  XtAppContext context = nullptr;
  int argc = 1;
  std::string name = programName;
  char* argv[] = {name.data(), nullptr};
  Widget shell = XtVaOpenApplication(&context, "Quilmer", nullptr, 0, &argc, argv, nullptr,
                                     applicationShellWidgetClass, XmNwidth, width, XmNheight,
                                     height, nullptr);
  XtRealizeWidget(shell);
  qum_context = context;
  qmWidget_TopLevel = shell;
  qmWidget_TopLevel_Display = XtDisplay(shell);
  return shell;
}

}  // namespace talvo_test

namespace talvo_test {

std::string compoundText(XmString string) {
  std::string result;
  XmStringContext context = nullptr;
  if (string == nullptr || !XmStringInitContext(&context, string)) return result;
  char* text = nullptr;
  XmStringCharSet tag = nullptr;
  XmStringDirection direction{};
  Boolean separator = False;
  while (XmStringGetNextSegment(context, &text, &tag, &direction, &separator)) {
    result += text != nullptr ? text : "";
    if (separator) result += '\n';
    XtFree(text);
    XtFree(tag);
  }
  XmStringFreeContext(context);
  return result;
}

std::string labelText(Widget label) {
  XmString string = nullptr;
  XtVaGetValues(label, XmNlabelString, &string, nullptr);
  std::string result = compoundText(string);
  XmStringFree(string);
  return result;
}

}  // namespace talvo_test
