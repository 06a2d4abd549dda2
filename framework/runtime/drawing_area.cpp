// The visual, graphics context and drawing area of the main window.
#include "qm_drawing_area.h"

bool GetVisualAndColormap(Display*) { return false; }
bool GetXLIBGraphicContext(Display*, Widget) { return true; }
bool GetDBEContext(Display*, Window) { return false; }
bool _InitCADDrawArea(Widget, Widget, Widget) { return true; }
