// Pictures through outside programs: material previews rendered by
// "povray", conversions between JPEG, PNG, PPM and XPM by the netpbm
// programs, and window grabs as XPM. Every program runs from an argument
// vector; the stages of a conversion run as one pipeline of the launcher.
#pragma once

#include <string>
#include <vector>

typedef struct _WidgetRec* Widget;

// Names of the converters (scratch-ring texts; "ppmtoxpm -hexonly" carries
// its option).
char* qm_getJPGToPNM();
char* qm_getPNGToPNM();
char* qm_getPNMToPNG();
char* qm_getPNMSmooth();
char* qm_getPPMToXPM();
char* qm_getPNMScale();
char* qm_getPPMQuant();
char* qm_getXPMToPPM();

// The PPM picture quantised to 32 colours as PNG. 1 done, 0 when "sed" is
// missing (nothing started).
int qm_PPMFile2NewPNG(const char* ppmFile, const char* pngFile);
// The picture scaled to fit width x height, 32 colours, as XPM. 1 done,
// 0 when "sed" is missing.
int qm_ScaleJpgFile2NewXpm(const char* jpgFile, const char* xpmFile, int width, int height);
int qm_ScalePngFile2NewXpm(const char* pngFile, const char* xpmFile, int width, int height);
// The XPM picture ("c None" turned white) scaled to fit width x height, 255
// colours, as PNG or XPM. 1 done, 0 when "sed" is missing.
int qm_ScaleXpmFile2NewPng(const char* xpmFile, const char* pngFile, int width, int height);
int qm_ScaleXpmFile2Newone(const char* source, const char* target, int width, int height);
// The XPM picture reduced to `colours` colours. 0 when every stage exited
// 0, else the first other status.
int qm_ReduceXpmColorsAndDepth(const char* source, const char* target, int colours, int unused);

// A grab of the widget's window, as large as the drawing area, as an XPM
// file of at most 255 colours. 1 done, 0 not possible (the user is told).
int qmVw_GrabWindow(Widget widget, const char* target);

// Renders with "povray" from a fresh folder in `workFolder`, its current
// folder and HOME, whose ".povray/3.7/povray.conf" lets it read
// `readFolders`, the renderer's own include folder and `workFolder`, and
// write `workFolder` only. Arguments are switches and option files; a path
// relative in an option file is taken from `workFolder`. Every path the
// renderer would read cut or could not take (one with a byte outside ASCII,
// where it ends a file name, or with a double quote, ";" or a line end)
// reaches it as a link of that folder. Returns the renderer's exit status,
// 127 when it could not be started (or a switch holds a quote or a line end).
int qm_RunPovray(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& readFolders, const std::string& workFolder);

// The missing previews of every material of the include files of
// "<QM_QUM>/textur/include", in "<QM_QUM>/textur/prozedural/<file base>".
void check4prozeduralpreview(Widget widget);
// The 80 x 60 preview "<directory>/<material>.png": the length of an
// existing non-empty one, 1 when rendered and converted, 0 when it could
// not be made.
long genxpmpreview4pov(Widget widget, const char* directory, const char* material);
