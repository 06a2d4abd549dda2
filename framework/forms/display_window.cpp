// The text display window "Anzeige": a view with a read-only multi-line
// text field and the button row "Ausdruck", "Abbruch" and "Info", made once
// and raised again for every text; the showing of a text file in it, line by line up to a limit; and
// the OK button of the text editor window.
#include "qm_containers.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_navigation.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kTextColumns = 400;
constexpr int kTextRows = 20;
constexpr std::size_t kLinePiece = 253;     // characters read at a time
constexpr std::size_t kTextLimit = 327423;  // beyond it the rest is left out
constexpr int kOpenErrorLine = 5169;

ViewRecord* displayView = nullptr;
Widget lastDisplayShell = nullptr;
char* printedText = nullptr;  // the exchange text this window handed over

// The window's read-only text field and its button row below it:
// "Ausdruck" (the OK button, printing and staying open), "Abbruch" (also
// Escape) and "Info" (also F1).
void buildDisplayWindow(ViewRecord* view) {
  Widget form =
      qmVw_ContainerInit(qmWidget_TopLevel, qm_LangTrans("Anzeige"), view, kContainerDialog);
  Widget text =
      qmVw_CreateTextfield(view, form, 0, "", "M", "", 0, 0, kTextColumns, kTextRows, "");
  qmVw_AddItem(&view, "qmVw_DisplayTextstring");
  view->callerWidget = text;
  Widget scrolled = XtParent(text);
  qmVw_Align2Form(scrolled);
  view->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
  view->buttons[0] = {nullptr, nullptr,
                      qm_LangTrans("Ausdruck der Anzeige auf einem beliebigen Drucker"),
                      qm_LangTrans("Ausdruck"), nullptr};
  Widget row = qmVw_Navigation(nullptr, form, view);
  Widget print = view->buttons[0].widget;
  XtRemoveAllCallbacks(print, XmNactivateCallback);
  XtAddCallback(print, XmNactivateCallback, PrintDisplayedText_CB, view);
  qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, scrolled, row);
  qmVw_ContainerFinish(nullptr, form, view);
}

// The file's text, each line in pieces of at most 253 characters, up to
// the limit; false when it cannot be opened.
bool readDisplayedFile(const char* path, std::string* text) {
  std::FILE* file = openinput(path, talvosys.VirtuellerSpeicher_Klein);
  if (file == nullptr) return false;
  char piece[kLinePiece + 1];
  while (std::fgets(piece, sizeof piece, file) != nullptr) {
    if (text->size() > kTextLimit) {
      *text += qm_LangTrans("Ende der Anzeige");
      *text += '\n';
      break;
    }
    b_crlfcut(piece);
    *text += piece;
    *text += '\n';
  }
  closefile(&file);
  return true;
}

}  // namespace

Widget qmVw_DisplayTextstring(Widget, const char* text) {
  if (qmWidget_TopLevel == nullptr) return nullptr;
  if (displayView == nullptr && !qm_AllocCBMemory(&displayView, nullptr, "qmVw_DisplayTextstring"))
    return nullptr;
  if (displayView->shell == nullptr) buildDisplayWindow(displayView);
  qmVw_RaiseView(nullptr, displayView, nullptr);
  XmTextSetString(displayView->callerWidget, const_cast<char*>(qm_field::orEmpty(text)));
  XmUpdateDisplay(displayView->callerWidget);
  XmUpdateDisplay(displayView->shell);
  LastWidget = displayView->shell;
  return displayView->shell;
}

void PrintDisplayedText_CB(Widget widget, XtPointer client, XtPointer callData) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr || view->callerWidget == nullptr) return;
  char* shown = qmVw_GetValueFromTextfieldWidget(view->callerWidget);
  if (view->exchangeText == printedText) XtFree(printedText);
  printedText = XtNewString(qm_field::orEmpty(shown));
  XtFree(shown);
  view->exchangeText = printedText;
  view->report.valuePointer = printedText;
  qmRp_PrintValuePointer(widget, view, callData);
}

Widget qmVw_DisplayFileContents(Widget, const char* path) {
  const char* shownPath = qm_field::orEmpty(path);
  if (qmWidget_TopLevel == nullptr) {
    ctrace(1, _gtprintf("qmVw_DisplayFileContents: %s", shownPath));
    return nullptr;
  }
  std::string text;
  if (!readDisplayedFile(shownPath, &text)) {
    qm_Error(QM_ERR_OPEN, shownPath, "vrn4view", "qmVw_DisplayFileContents", kOpenErrorLine);
    return lastDisplayShell;
  }
  lastDisplayShell = qmVw_DisplayTextstring(qmWidget_TopLevel, text.c_str());
  return lastDisplayShell;
}

int TextEditorAccept_CB(Widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  char* text = qmVw_GetValueFromTextfieldWidget(view->callerWidget);
  view->exchangeText = text != nullptr ? text : XtNewString("");
  view->answer = kAnswerChosen;
  return 0;
}
