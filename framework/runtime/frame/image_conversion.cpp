// Picture conversions through the netpbm programs and window grabs. Each
// conversion is one pipeline of argument vectors run by the launcher: the
// input file is the first stage's standard input, the last stage writes the
// target, no shell and no intermediate file lie between the stages.
#include "qm_images.h"

#include "private_temp_file.h"

#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame_widgets.h"
#include "qm_probes.h"
#include "qm_process.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_window_layout.h"

#include <X11/Intrinsic.h>
#include <X11/xpm.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Stage = std::vector<std::string>;
using Pipeline = std::vector<Stage>;

// Colours of previews and scaled icons, and of pictures scaled from XPM.
constexpr int kPreviewColours = 32;
constexpr int kXpmColours = 255;
constexpr int kGrabCloseness = 40000;

constexpr char kTransparentToWhite[] = "s/c None/c #ffffff/g";

// A converter's words: its name and the options its name text carries.
Stage words(const char* programText) {
  Stage stage;
  std::istringstream in(programText);
  for (std::string word; in >> word;) stage.push_back(word);
  return stage;
}

Stage withArguments(const char* programText, std::initializer_list<std::string> arguments) {
  Stage stage = words(programText);
  stage.insert(stage.end(), arguments);
  return stage;
}

Stage scaleStage(int width, int height) {
  return withArguments(qm_getPNMScale(),
                       {"-xysize", std::to_string(width), std::to_string(height)});
}

Stage quantStage(int colours) {
  return withArguments(qm_getPPMQuant(), {std::to_string(colours)});
}

// The pipeline as a shell user would read it, for the trace.
std::string commandText(const Pipeline& stages, const char* source, const char* target) {
  std::string text;
  for (const Stage& stage : stages) {
    if (!text.empty()) text += " | ";
    for (std::size_t i = 0; i < stage.size(); ++i) {
      if (i > 0) text += ' ';
      text += stage[i];
    }
  }
  text += " < ";
  text += source;
  text += " > ";
  text += target;
  return text;
}

// Runs the stages; a target they wrote but did not finish is removed, so
// that nobody takes it for a picture (a target that could not be opened is
// left alone). The first status other than 0, else 0.
int runPipeline(const Pipeline& stages, const char* source, const char* target) {
  const QmPipelineResult result = qm_LaunchPipeline(stages, target, source);
  const int status = result.firstFailure();
  if (status != 0 && !result.statuses.empty()) ::unlink(target);
  return status;
}

// The converters' common road: nothing runs without "sed" (the converters
// have always asked for it); 1 when every stage exited 0.
int convert(const char* topic, const Pipeline& stages, const char* source, const char* target) {
  if (source == nullptr || target == nullptr) return 0;
  if (BinFileFound(nullptr, topic, "sed") == 0) return 0;
  ctrace(0, commandText(stages, source, target).c_str());
  return runPipeline(stages, source, target) == 0 ? 1 : 0;
}

Pipeline scaledToXpm(const char* firstStage, int width, int height) {
  return {words(firstStage), scaleStage(width, height), quantStage(kPreviewColours),
          words(qm_getPPMToXPM())};
}

Pipeline xpmScaled(int width, int height, const char* lastStage) {
  return {{"sed", "-e", kTransparentToWhite}, words(qm_getXPMToPPM()), scaleStage(width, height),
          quantStage(kXpmColours), words(lastStage)};
}

char* programName(const char* tag, const char* name) { return qm_StrAlloc(tag, name); }

// The image of the widget's window, as large as the drawing area; null when
// the window is not on screen or the server refuses the request.
XImage* grabImage(Widget widget) {
  if (widget == nullptr || !XtIsRealized(widget)) return nullptr;
  Display* display = XtDisplay(widget);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, XtWindow(widget), &attributes) == 0 ||
      attributes.map_state != IsViewable)
    return nullptr;
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  XImage* image = XGetImage(display, XtWindow(widget), 0, 0, screenbreit(), screenhoch(),
                            AllPlanes, ZPixmap);
  XSync(display, False);
  XSetErrorHandler(previous);
  return image;
}

void tellGrabImpossible(Widget widget) {
  qm_DisplayStringInformation(
      widget, qm_LangTrans("Info"),
      qm_LangTrans("Es kann keine direkte Kopie Ihres Bildschirminhaltes erstellt werden."),
      _gtconcat(qm_LangTrans("Scheinbar ist die gewählte Farbtiefe Ihres X-Servers für diese "
                             "Funktion nicht geeignet."),
                qm_LangTrans("Bitte schließen Sie dieses Programm und melden den Fehler."),
                nullptr),
      1, 1);
}

}  // namespace

char* qm_getJPGToPNM() { return programName("qm_getJPGToPNM", "jpegtopnm"); }
char* qm_getPNGToPNM() { return programName("qm_getPNGToPNM", "pngtopnm"); }
char* qm_getPNMToPNG() { return programName("qm_getPNMToPNG", "pnmtopng"); }
char* qm_getPNMSmooth() { return programName("qm_getPNMSmooth", "pnmsmooth"); }
char* qm_getPPMToXPM() { return programName("qm_getPPMToXPM", "ppmtoxpm -hexonly"); }
char* qm_getPNMScale() { return programName("qm_getPNMScale", "pnmscale"); }
char* qm_getPPMQuant() { return programName("qm_getPPMQuant", "ppmquant"); }
char* qm_getXPMToPPM() { return programName("qm_getXPMToPPM", "xpmtoppm"); }

int qm_PPMFile2NewPNG(const char* ppmFile, const char* pngFile) {
  return convert("qm_PPMFile2NewPNG", {quantStage(kPreviewColours), words(qm_getPNMToPNG())},
                 ppmFile, pngFile);
}

int qm_ScaleJpgFile2NewXpm(const char* jpgFile, const char* xpmFile, int width, int height) {
  ctrace(0, _gtprintf("%s: %s", "qm_ScaleJpgFile2NewXpm", qm_field::orEmpty(jpgFile)));
  return convert("qm_ScaleJpgFile2NewXpm", scaledToXpm(qm_getJPGToPNM(), width, height), jpgFile,
                 xpmFile);
}

int qm_ScalePngFile2NewXpm(const char* pngFile, const char* xpmFile, int width, int height) {
  return convert("qm_ScalePngFile2NewXpm", scaledToXpm(qm_getPNGToPNM(), width, height), pngFile,
                 xpmFile);
}

int qm_ScaleXpmFile2NewPng(const char* xpmFile, const char* pngFile, int width, int height) {
  return convert("qm_ScaleXpmFile2NewPng", xpmScaled(width, height, qm_getPNMToPNG()), xpmFile,
                 pngFile);
}

int qm_ScaleXpmFile2Newone(const char* source, const char* target, int width, int height) {
  return convert("qm_ScaleXpmFile2Newone", xpmScaled(width, height, qm_getPPMToXPM()), source,
                 target);
}

int qm_ReduceXpmColorsAndDepth(const char* source, const char* target, int colours, int) {
  if (source == nullptr || target == nullptr) return -1;
  return runPipeline({words(qm_getXPMToPPM()), quantStage(colours), words(qm_getPPMToXPM())},
                     source, target);
}

int qmVw_GrabWindow(Widget widget, const char* target) {
  if (widget == nullptr || target == nullptr) return 0;
  const WaitingCursorScope waiting(widget);
  int done = 0;
  if (XImage* image = grabImage(widget)) {
    PrivateTempFile shot("screenshot", ".xpm");
    XpmAttributes attributes{};
    attributes.valuemask = XpmVisual | XpmDepth | XpmCloseness;
    attributes.visual = DefaultVisualOfScreen(XtScreen(widget));
    attributes.depth = static_cast<unsigned int>(image->depth);
    attributes.closeness = kGrabCloseness;
    if (shot.ok() &&
        XpmWriteFileFromImage(XtDisplay(widget), const_cast<char*>(shot.path().c_str()), image,
                              nullptr, &attributes) == XpmSuccess &&
        qm_ReduceXpmColorsAndDepth(shot.path().c_str(), target, kXpmColours, 0) == 0)
      done = 1;
    XDestroyImage(image);
  } else {
    tellGrabImpossible(widget);
  }
  return done;
}
