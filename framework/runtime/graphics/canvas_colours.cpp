// The canvas colours: the background, checker, highlight, help-line and
// process colours of the drawing area, derived from the settings' colour
// names after every load of the settings and every change of a colour.
#include "qm_colour_functions.h"

#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_strings.h"
#include "qm_system.h"

#include <cstring>
#include <string>

void setactual_talvosys_colors() {
  if (modul_init_mode == 3 || qmWidget_TopLevel == nullptr) return;
  DrawingParameters& z = zeichnung;

  std::memcpy(z.backgroundColor, z.BackGround_ColorTop, sizeof z.backgroundColor);
  const std::string top = qm_field::text(z.BackGround_ColorTop);
  const std::string bottom = qm_field::text(z.BackGround_ColorBottom);

  const std::uint32_t background = fn_getcolor(top.c_str());
  z.backgroundTopPixel = background;
  z.canvasBackgroundPixel = background;
  z.backgroundBottomPixel = fn_getcolor(bottom.c_str());

  std::uint8_t dark = 0;
  z.canvasForegroundPixel = fn_getforegroundcolor(background, &dark);
  z.lineHighlightPixel = fn_getinvertiertcolor(background);
  z.surfaceHighlightPixel = fn_getinvertiertcolor_fill(background);

  const char* checker = txCad_GetSchachbrettColor(background);
  const std::uint32_t checkerPixel = fn_getcolor(checker);
  b_2fstrcpy(z.checkerColor, checker, sizeof z.checkerColor);
  z.checkerPixel = checkerPixel;
  z.checkerGridPixel = checkerPixel;
  z.layerForegroundPixel = checkerPixel;

  talvosys.processActivePixel =
      fn_getcolor(qm_field::text(talvosys.Process_ActiveColor).c_str());
  talvosys.processPassivePixel =
      fn_getcolor(qm_field::text(talvosys.Process_PassivColor).c_str());

  // A dark background takes light help lines and grid dots.
  const char* helpLine = dark != 0 ? HL_DunklerHintergrund : HL_HellerHintergrund;
  b_2fstrcpy(z.helpLineColor, qm_field::text(helpLine, 256).c_str(), sizeof z.helpLineColor);
  talvosys.Cursor_Type = dark != 0 ? 0 : 1;
}
