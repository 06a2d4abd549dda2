// Stand-ins for the chapters on calculation, quantities, exchange, plotting
// and visualisation until they are written: the chapter frame only.
#include "manual_chapters.h"
#include "manual_steps.h"

namespace {

void chapterFrameOnly(talvo_manual::Msg title) {
  using namespace talvo_manual;
  const Step steps[] = {chapter(title), beginBlock(), endBlock()};
  walkManual(steps);
}

}  // namespace

int doc_Rechenfunktionen(Widget, XtPointer, XtPointer) {
  chapterFrameOnly(M_("Rechenfunktionen"));
  return 0;
}
int doc_Massenberechnung(Widget, XtPointer, XtPointer) {
  chapterFrameOnly(M_("Massenberechnung"));
  return 0;
}
int doc_ImportExport(Widget, XtPointer, XtPointer) {
  chapterFrameOnly(M_("Import und Export von CAD-Daten"));
  return 0;
}
int doc_PlottenDrucken(Widget, XtPointer, XtPointer) {
  chapterFrameOnly(M_("Plotten und Drucken"));
  return 0;
}
int doc_Visualisierung(Widget, XtPointer, XtPointer) {
  chapterFrameOnly(M_("Visualisierung"));
  return 0;
}
