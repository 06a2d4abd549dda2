// Layout units of form fields (columns and rows measured in the normal
// font), the colour rule of field widgets and the whole-form attachments.
#include "qm_colour_functions.h"
#include "qm_view_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_view.h"
#include "qm_widgets.h"

#include <X11/IntrinsicP.h>
#include <Xm/PrimitiveP.h>
#include <Xm/Xm.h>

#include <utility>

namespace {

// The cast drops the fraction and does not round, so 23.8 becomes 23.
short truncatedToShort(double value) { return static_cast<short>(value); }

// The widget's foreground and background.
std::pair<Pixel, Pixel> coloursOf(Widget widget) {
  // Reads the colours from the widget record, which spares a resource query each time a field is
  // coloured. Other widgets go through XtVaGetValues.
  if (XmIsPrimitive(widget))
    return {reinterpret_cast<XmPrimitiveWidget>(widget)->primitive.foreground,
            widget->core.background_pixel};
  Pixel foreground = 0, background = 0;
  XtVaGetValues(widget, XmNforeground, &foreground, XmNbackground, &background, nullptr);
  return {foreground, background};
}

void setPixels(Widget widget, Pixel foreground, Pixel background) {
  // Setting resources can make a widget redraw, so a pair that is already in place is left alone.
  if (coloursOf(widget) == std::pair{foreground, background}) return;
  XtVaSetValues(widget, XmNforeground, foreground, XmNbackground, background, nullptr);
}

}  // namespace

short LayoutUnits::horpos(short column) const {
  // One font width of margin, then 0.12 widths per column: with width 9, column 40 gives 9 + 43.2
  // = 52.2, hence 52.
  return truncatedToShort(fontWidth + fontWidth * (column * 0.12));
}

short LayoutUnits::verpos(short row) const {
  // The top margin is truncated on its own first: with height 18, row 10 gives 4 + 19.8 = 23.8,
  // hence 23.
  return truncatedToShort(static_cast<int>(fontHeight * 0.25) + fontHeight * (row * 0.11));
}

// A width has no margin: 20 columns at font width 9 give 21.6, hence 21.
short LayoutUnits::width(short columns) const { return truncatedToShort(fontWidth * (columns * 0.12)); }

short LayoutUnits::height(short units) const { return truncatedToShort(fontHeight * (units * 0.1)); }

LayoutUnits qm_LayoutUnits() {
  // The font is measured again at each call, so the units follow a changed normal font.
  return {qmVw_GetFontwidth(qmWidget_TopLevel, qm_GetNormalFont()),
          qmVw_GetFontheight(qmWidget_TopLevel, qm_GetNormalFont())};
}

short qm_AdjHorpos(short column) { return qm_LayoutUnits().horpos(column); }
short qm_AdjVerpos(short row) { return qm_LayoutUnits().verpos(row); }
short qm_AdjWidth(short columns) { return qm_LayoutUnits().width(columns); }
short qm_AdjHeight(short units) { return qm_LayoutUnits().height(units); }
// Equals verpos(0), as the left offset below equals horpos(0).
short qm_AdjFormOffsetTop() { return truncatedToShort(qm_LayoutUnits().fontHeight * 0.25); }
short qm_AdjFormOffsetLeft() { return static_cast<short>(qm_LayoutUnits().fontWidth); }

void qmVw_SetFieldColours(Widget widget, const char* foreground, const char* background) {
  if (widget == nullptr) return;
  setPixels(widget, static_cast<Pixel>(fn_getcolor(foreground)),
            static_cast<Pixel>(fn_getcolor(background)));
}

void qmVw_SetField2StateColor(Widget widget, bool state) {
  if (state) {
    qmVw_SetFieldColours(widget, zeichnung.ActiveFGC, zeichnung.ActiveBGC);
  } else {
    qmVw_SetFieldColours(widget, zeichnung.PassivFGC, zeichnung.PassivBGC);
  }
}

void qmVw_SetField2DefaultColor(Widget widget, ViewField* field) {
  if (widget == nullptr || field == nullptr) return;
  // Pixel 0 in both means the field has no colours of its own. Otherwise the pair is used as it
  // stands and the state colours are ignored.
  if (field->background != 0 || field->foreground != 0) {
    setPixels(widget, field->foreground, field->background);
    return;
  }
  // Either flag makes the field look passive, even when it is marked editable.
  const bool passive = (field->flags & (kFlagNoSave | kFlagNoInput)) != 0;
  qmVw_SetField2StateColor(widget, !passive && field->editable != 0);
}

void qmVw_Align2None(Widget widget) {
  if (widget == nullptr) return;
  XtVaSetValues(widget, XmNleftAttachment, XmATTACH_NONE, XmNrightAttachment, XmATTACH_NONE,
                XmNtopAttachment, XmATTACH_NONE, XmNbottomAttachment, XmATTACH_NONE, nullptr);
}

void qmVw_Align2Form(Widget widget) {
  qmVw_Align2LeftForm(widget);
  qmVw_Align2RightForm(widget);
  qmVw_Align2TopForm(widget);
  qmVw_Align2BottomForm(widget);
}

void qmVw_Align2RightBottomForm(Widget widget) {
  // Top and left are released first; a form stretches a child that is attached on opposite sides.
  qmVw_Align2TopNone(widget);
  qmVw_Align2LeftNone(widget);
  qmVw_Align2RightForm(widget);
  qmVw_Align2BottomForm(widget);
}
