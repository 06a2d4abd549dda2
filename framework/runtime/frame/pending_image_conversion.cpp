// Stand-ins for the screenshot and XPM scaling until the periphery of the
// frame is built: no picture is made.
#include "qm_probes.h"
#include "qm_trace.h"
#include "qm_translate.h"

int qmVw_GrabWindow(Widget, const char*) {
  ctrace(1, "qmVw_GrabWindow: Bildschirmfoto noch nicht verfügbar");
  return 0;
}

int qm_ScaleXpmFile2Newone(const char*, const char*, int, int) {
  ctrace(1, "qm_ScaleXpmFile2Newone: Bildumwandlung noch nicht verfügbar");
  return 0;
}

int qm_ScalePngFile2NewXpm(const char* source, const char* target, int width, int height) {
  ctrace(1, _gtprintf("qm_ScalePngFile2NewXpm: Bildumwandlung noch nicht verfügbar (%s, %s, %d, %d)",
                      source != nullptr ? source : "", target != nullptr ? target : "", width,
                      height));
  return 0;
}

void check4prozeduralpreview(Widget) {
  ctrace(1, "check4prozeduralpreview: Vorschaubilder noch nicht verfügbar");
}
