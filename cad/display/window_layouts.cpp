// Switching the CAD drawing area to another window layout: the pick files
// are closed, the windows laid out and reopened, and the display list
// shown again in every window.
#include "view_geometry.h"

#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

void refreshallcadwindows() {
  closemousefile();
  short layout = zeichnung.CAD_DrawingArea_Num;
  setzediefenstergroessen(&layout, 0);
  initdiefenstergroessen(nullptr, 0);
  talvosys.dynamicViewActive = 0;
  getnewskalierung(-1);
  qmCAD_ShowDisplayList(qmWidget_DrawingArea, 1);
}

short functionbestimmedasfenster_short() { return 0; }
