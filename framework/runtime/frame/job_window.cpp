// The job window: runs one outside command at a time and shows its output
// in a read-only text, turning "%%<n>" progress lines into "finished: <n>%"
// once per tens. The window is created on first use and kept.
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_outside.h"
#include "qm_process.h"
#include "qm_widgets.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// All three stay null until the first showJobWindow and are then kept for later jobs. A null shell
// means "not yet created", and a null text tells appendJobText that there is no window.
Widget jobShell = nullptr;
Widget jobForm = nullptr;
Widget jobText = nullptr;

constexpr std::size_t kMaxJobLine = 65535;

// The form is left unmanaged here: managing it is what pops the dialog shell up, and showJobWindow
// does that once the title is set.
void createJobWindow() {
  WidgetArgs shellArgs;
  shellArgs.set(XmNallowShellResize, True);
  jobShell = XmCreateDialogShell(qmWidget_TopLevel, const_cast<char*>("dialog_shell"),
                                 shellArgs.list(), shellArgs.count());
  WidgetArgs formArgs;
  formArgs.set(XmNautoUnmanage, True);
  jobForm = XmCreateForm(jobShell, const_cast<char*>("dialog_form"), formArgs.list(),
                         formArgs.count());
  WidgetArgs textArgs;
  textArgs.set(XmNeditMode, XmMULTI_LINE_EDIT).set(XmNeditable, False);
  textArgs.set(XmNwidth, 500).set(XmNheight, 400);
  textArgs.toForm(FormSide::top).toForm(FormSide::bottom);
  textArgs.toForm(FormSide::left).toForm(FormSide::right);
  // The call returns the text widget, not the scrolled window around it, so the XmText functions
  // can use jobText directly.
  jobText = XmCreateScrolledText(jobForm, const_cast<char*>("text_command"), textArgs.list(),
                                 textArgs.count());
  XtManageChild(jobText);
}

// Moves the job window to the middle of the screen.
void centreJobWindow() {
  Display* display = XtDisplay(jobShell);
  const int screen = DefaultScreen(display);
  Dimension width = 0;
  Dimension height = 0;
  // The size is settled only after the form has been managed, so showJobWindow must call this
  // last. A window 500 wide on a screen of 1920 goes to x = 710; one larger than the screen is
  // held at 0.
  XtVaGetValues(jobShell, XmNwidth, &width, XmNheight, &height, nullptr);
  const int x = (DisplayWidth(display, screen) - width) / 2;
  const int y = (DisplayHeight(display, screen) - height) / 2;
  XtVaSetValues(jobShell, XmNx, x > 0 ? x : 0, XmNy, y > 0 ? y : 0, nullptr);
}

void showJobWindow(const char* title) {
  // Noted before creation, so that only the first showing centres the window and later ones leave
  // it where it is.
  const bool created = jobShell == nullptr;
  if (created) createJobWindow();
  XtVaSetValues(jobShell, XmNtitle, title, nullptr);
  XtManageChild(jobForm);
  if (created) centreJobWindow();
  if (XtIsRealized(jobShell)) XRaiseWindow(XtDisplay(jobShell), XtWindow(jobShell));
  // The job runs without a return to the event loop, so the window has to be drawn here.
  XmUpdateDisplay(jobShell);
}

void hideJobWindow() {
  // Emptied before it is hidden, so the next job does not open on old output. Unmanaging the form
  // pops the shell down but destroys nothing.
  XmTextSetString(jobText, const_cast<char*>(""));
  XtUnmanageChild(jobForm);
  XmUpdateDisplay(jobShell);
}

// Without a top level (start mode 3) the job runs unseen.
void appendJobText(const std::string& text) {
  if (jobText == nullptr) return;
  XmTextInsert(jobText, XmTextGetLastPosition(jobText), const_cast<char*>(text.c_str()));
  XmUpdateDisplay(jobText);
}

// Splits at white space only; quotes have no meaning, so a "b c" yields three words.
std::vector<std::string> splitWords(const char* line) {
  std::vector<std::string> words;
  std::istringstream stream(line);
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

// Runs the command and appends its output; 0, 1 or 2 as for the job.
int runJob(const char* commandLine) {
  appendJobText(std::string(commandLine) + "\n");
  const std::vector<std::string> argv = splitWords(commandLine);
  // Cleared so that a value found after a failed launch is not left over from earlier; if it is
  // still 0, the message falls back to ENOENT.
  errno = 0;
  const QmProcessResult job =
      argv.empty() ? QmProcessResult{} : qm_LaunchProgram(argv, nullptr, true, kMaxJobLine);
  if (!job.started) {
    std::fprintf(stderr, "%s: %s\n", commandLine, std::strerror(errno != 0 ? errno : ENOENT));
    return 2;
  }
  // No tens value seen yet; -1 lets a first "%%0" be shown.
  int lastTens = -1;
  for (const std::string& line : job.lines) {
    if (line.size() < 3 || line[0] != '%' || line[1] != '%') {
      appendJobText(line + "\n");
      continue;
    }
    // With "%%41", "%%42" and "%%50" the tens are 4, 4 and 5, so 41 and 50 are shown and 42 is
    // dropped. Text without a number counts as 0.
    const int value = std::atoi(line.c_str() + 2);
    if (value / 10 == lastTens) continue;
    lastTens = value / 10;
    char progress[48];
    std::snprintf(progress, sizeof progress, "finished: %d%%\n", value);
    appendJobText(progress);
  }
  // Success is read from the progress, not from the exit status: the last tens must be 10, as
  // after "%%100". A job that reports no progress gives 1.
  return lastTens == 10 ? 0 : 1;
}

}  // namespace

// With printOnly set, the command is only printed and the result is 0; otherwise runJob's result
// is passed on.
int qm_ExecuteSystemCommand(Widget, const char* commandLine, int printOnly) {
  const char* line = qm_field::orEmpty(commandLine);
  const bool windowed = qmWidget_TopLevel != nullptr;
  if (windowed) showJobWindow(line);
  int result = 0;
  if (printOnly != 0) {
    std::printf("Job: %s\n", line);
    std::fflush(stdout);
  } else {
    result = runJob(line);
  }
  if (windowed) hideJobWindow();
  return result;
}
