// Stand-ins for the chapters on operation and drawing objects until they
// are written: the chapter frame only.
#include "manual_chapters.h"
#include "manual_steps.h"

int doc_Bedienung(Widget, XtPointer, XtPointer) {
  using namespace talvo_manual;
  constexpr Step steps[] = {chapter(M_("Bedienung von TALVO")), beginBlock(), endBlock()};
  walkManual(steps);
  return 0;
}

int doc_Zeichnungsobjekte(Widget, XtPointer, XtPointer) {
  using namespace talvo_manual;
  constexpr Step steps[] = {chapter("Zeichnungsobjekte in TALVO"), beginBlock(), endBlock()};
  walkManual(steps);
  return 0;
}
