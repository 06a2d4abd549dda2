// Decorations of a full redraw: the status panel in the top left corner of
// the drawing area (drawing name, layer, font, grid, pen, catch settings
// and samples of the current line and fill), switched by the status line's
// button; the cross at the model origin and the axis tripod of each window;
// and a test cross at a model point.
#include "display_list.h"
#include "talvo_hooks.h"
#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_view_fields.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cctype>
#include <string>

// 1 while the status panel is shown.
std::uint8_t modul_DispLayerFormAn = 0;
// The panel's form, created on first use and kept.
Widget modul_DispLayerForm = nullptr;

namespace {
namespace drawing_status {

// Five lines of label, tab and value. The conversions must match the arguments in statusText in
// number, order and type; switched-off modes are passed as empty strings, so their places stay in
// the text.
constexpr const char* kStatusFormat =
    "%s:\t%d,%s %s\n%s:\t%s,1:%s\n%s:\t%s\n%s:\t%s/%s%s %s\n%s:\t%d,%.3f";

// The widgets live as long as the form in modul_DispLayerForm. The two strings remember what the
// labels show, so a redraw sets a label only when its text has changed.
struct Panel {
  Widget nameLabel = nullptr;
  Widget statusLabel = nullptr;
  Widget sample = nullptr;
  std::string shownName;
  std::string shownStatus;
};

Panel panel;

const char* word(const char* german) { return qm_LangTrans(german); }

std::string numberText(double value) { return qm_field::trimmedBlanks(b_str_str(value)); }

// Builds the form as a sibling of the drawing area, not as its child. Name, status and sample are
// attached below one another at full width, so each needs the widget above it to exist already.
void createPanel() {
  Widget parent = XtParent(qmWidget_DrawingArea);
  Widget form = XtVaCreateWidget("displayer_form", xmFormWidgetClass, parent, nullptr);
  XmRenderTable table = qmVw_RenderTable();
  panel.nameLabel = XtVaCreateManagedWidget(
      "displayer_label", xmLabelWidgetClass, form, XmNrenderTable, table, XmNalignment,
      XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, nullptr);
  panel.statusLabel = XtVaCreateManagedWidget(
      "displayer_label", xmLabelWidgetClass, form, XmNrenderTable, table, XmNalignment,
      XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, panel.nameLabel,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  // The sample takes the remaining height down to the form's bottom edge. Its 10 pixels must hold
  // what drawSamples paints, which reaches from row 2 to row 8.
  panel.sample = XtVaCreateManagedWidget(
      "displayer_draw", xmDrawingAreaWidgetClass, form, XmNheight, 10, XmNtopAttachment,
      XmATTACH_WIDGET, XmNtopWidget, panel.statusLabel, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  // The form is managed only after its children, so the layout is worked out once for all three
  // instead of again for each child.
  XtManageChild(form);
  modul_DispLayerForm = form;
}

void setLabel(Widget label, const std::string& text, const char* fontTag) {
  XmString string = nullptr;
  qm_XmString(&string, text.c_str(), fontTag);
  XtVaSetValues(label, XmNlabelString, string, nullptr);
  // The label widget keeps its own copy of the compound string, so this one must be released here
  // or each change of text would leak it.
  XmStringFree(string);
}

// Collects the panel's text from the current settings on every call; the caller compares the whole
// result with the text shown last, so whatever is added here refreshes the label by itself.
std::string statusText() {
  const DrawingParameters& z = zeichnung;
  const TextParameters* text = z.textParameters;
  const std::string layerName = qm_field::orEmpty(qmCAD_LayerName(z.Layer));
  // A drawing may have no text parameters; the font is then empty and the scale below is 0.
  const std::string font =
      text != nullptr ? qm_field::trimmedBlanks(qm_field::text(text->Text_Font)) : std::string();
  const std::string scale = numberText(text != nullptr ? text->Display_ReferenceScale : 0);
  const std::string grid = numberText(z.Grid_Steps);
  const std::string pen = qm_field::orEmpty(getNameOfLinienstaerke(z.Line_Pen));
  const std::string detail = qm_field::orEmpty(getNameOfDetailview(z.Detail_ViewMode));
  std::string result =
      _gtprintf(kStatusFormat, word("Folie"), z.Layer, layerName.c_str(),
                z.Layer_DetailMode != 0 ? word("Detailmodus") : "", word("Font"), font.c_str(),
                scale.c_str(), word("Raster"), grid.c_str(), word("Stift"), pen.c_str(),
                detail.c_str(), z.DISPLAY_LINE_MONOCHROM != 0 ? word("Linie Mono") : "",
                z.DISPLAY_SURF_GREYSCALED != 0 ? word("Füllung mono") : "", word("Zeiger"),
                z.CURSOR_CATCH_PARTS, static_cast<double>(z.CURSOR_CATCH_SEGMENT_LENGTH));
  const WindowRecord& window = fenster[dim1(&fenster_ad, z.currentWindow)];
  // Adds a sixth line only while the current window is in perspective.
  if (window.perspective != 0) result += std::string("\n") + word("Perspektive");
  return result;
}

// True for the two colour names that stand for no fill of their own, in any case, so "Opaque"
// matches.
bool unfilledName(const char (&field)[20]) {
  std::string name = qm_field::trimmedBlanks(qm_field::text(field));
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // umlauts give where char is signed.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "opaque" || name == "background";
}

// The line sample and the fill sample of the current settings.
void drawSamples() {
  // An unrealized widget has no window yet, and the clear below would be given none.
  if (!XtIsRealized(panel.sample)) return;
  XClearWindow(XtDisplay(panel.sample), XtWindow(panel.sample));
  Dimension width = 0;
  XtVaGetValues(panel.sample, XmNwidth, &width, nullptr);
  const DrawingParameters& z = zeichnung;
  const int w = width;
  // The line takes the left half and the fill the right half. With a width of 100 the line runs
  // from 1 to 49 in row 5, and the fill covers 52 to 100 between rows 2 and 8.
  LineSample line{1, 5, static_cast<std::int16_t>(w / 2 - 1), 5,
                  fn_getcolor(qm_field::text(z.OutlineColor).c_str()), z.Line_Pen, z.LineType,
                  z.Line_Width};
  shline2widget(panel.sample, &line, 0);
  const bool outline = unfilledName(z.Surface_FillColor);
  // Without a fill colour the sample is drawn in grey70 with mode 1 instead of 2, since "opaque"
  // and "background" give no colour to show. Pen, line type and width are fixed at 1, so the
  // outline settings do not affect it.
  LineSample fill{static_cast<std::int16_t>(w / 2 + 2), 2, static_cast<std::int16_t>(w), 8,
                  fn_getcolor(outline ? "grey70"
                                      : qm_field::text(z.Surface_FillColor).c_str()),
                  1, 1, 1};
  shline2widget(panel.sample, &fill, outline ? 1 : 2);
  ActualColor = -1;  // the samples changed the drawing GC's colour
}

// The screen segment between two pixels, drawn without a pick record.
void drawPixelLine(Widget widget, int x1, int y1, int x2, int y2, std::uint32_t colour) {
  if (toclip == nullptr) return;  // no drawing work arrays (display-free start)
  // The segment is built in the shared work record that toclip points to, so whatever it held
  // before is lost. All fields set here must be filled before the draw call, which gets no
  // coordinates of its own.
  ScreenSegment& segment = *toclip;
  segment.x1 = x1, segment.y1 = y1, segment.z1 = 0;
  segment.x2 = x2, segment.y2 = y2, segment.z2 = 0;
  segment.color = colour;
  segment.pen = 1, segment.width = 1, segment.lineType = 1;
  segment.entryFlags = 0;
  qmCAD_DrawLine2D(widget, kDrawNormal, 2, 0);
}

}  // namespace drawing_status
}  // namespace

// Brings the panel up to date and does nothing while it is switched off, so a redraw can call it
// unconditionally. The widgets are created on the first call that finds the panel switched on.
void qmCAD_ShowDrawingStatus(Widget) {
  using namespace drawing_status;
  if (modul_DispLayerFormAn == 0 || qmWidget_DrawingArea == nullptr) return;
  if (modul_DispLayerForm == nullptr) createPanel();
  // One text cell serves as the distance from both the left and the top edge.
  const int cell = textbreit();
  XtVaSetValues(modul_DispLayerForm, XmNx, cell, XmNy, cell, nullptr);
  if (XtIsRealized(modul_DispLayerForm)) {
    XMoveWindow(XtDisplay(modul_DispLayerForm), XtWindow(modul_DispLayerForm), cell, cell);
    // The drawing area is a sibling window, so the panel has to be raised to stay visible above
    // it.
    XRaiseWindow(XtDisplay(modul_DispLayerForm), XtWindow(modul_DispLayerForm));
  }
  // Colours are set on every call, not just at creation, so the panel follows a changed canvas
  // background. The form and its three children each need their own setting.
  const Pixel background = zeichnung.canvasBackgroundPixel;
  const Pixel foreground = zeichnung.canvasForegroundPixel;
  for (Widget w : {modul_DispLayerForm, panel.sample, panel.nameLabel, panel.statusLabel})
    XtVaSetValues(w, XmNbackground, background, XmNforeground, foreground, nullptr);
  const std::string name = qm_field::text(talvosys.drawingName);
  if (name != panel.shownName) {
    setLabel(panel.nameLabel, name, qm_GetBoldFont());
    panel.shownName = name;
  }
  const std::string status = statusText();
  if (status != panel.shownStatus) {
    setLabel(panel.statusLabel, status, qm_GetTinyFont());
    panel.shownStatus = status;
  }
  // The samples are pixels, not widget resources, so they are painted again each time even if both
  // texts are unchanged. This comes last because it uses the widgets in their final colours.
  drawSamples();
}

// Flips the flag between 0 and 1 and shows or hides the panel. Hiding only unmaps the form, so the
// widgets and the remembered texts remain valid for the next time.
void cb_displayer(Widget widget, XtPointer, XtPointer) {
  modul_DispLayerFormAn = static_cast<std::uint8_t>(1 - modul_DispLayerFormAn);
  if (modul_DispLayerFormAn == 0) {
    if (modul_DispLayerForm != nullptr) XtUnmapWidget(modul_DispLayerForm);
    return;
  }
  // The flag must already be 1 here, otherwise this call returns at once and neither creates nor
  // updates the panel.
  qmCAD_ShowDrawingStatus(widget);
  // A form hidden earlier is not mapped by the update, so it is done here. The form can still be
  // null when there is no drawing area.
  if (modul_DispLayerForm != nullptr) XtMapWidget(modul_DispLayerForm);
}

// Takes the model origin through the view transformation to a pixel and draws the arms from there
// in pixels, so the cross is 20 pixels wide and high at any zoom.
void showorigincross(Widget widget) {
  float x = 0, y = 0, z = 0;
  transform2bildebene(&x, &y, &z);
  std::int32_t px = 0, py = 0;
  functionmodel2screen_short(&x, &y, &px, &py);
  const std::uint32_t colour = zeichnung.canvasForegroundPixel;
  drawing_status::drawPixelLine(widget, px, py - 10, px, py + 10, colour);
  drawing_status::drawPixelLine(widget, px - 10, py, px + 10, py, colour);
}

// Transforms both end points with the current view, adds them as pixel offsets to the anchor x0,
// y0 and writes the label at the second end. The casts drop fractions toward zero.
void showaxisline(Widget widget, Widget, short x0, short y0, float x1, float y1, float z1,
                  float x2, float y2, float z2, const char* label) {
  // Tested here as well as in drawPixelLine, because the label would otherwise still be drawn
  // without its line.
  if (toclip == nullptr) return;
  transform(&x1, &y1, &z1);
  transform(&x2, &y2, &z2);
  const int sx1 = x0 + static_cast<int>(x1), sy1 = y0 + static_cast<int>(y1);
  const int sx2 = x0 + static_cast<int>(x2), sy2 = y0 + static_cast<int>(y2);
  const std::uint32_t colour = talvosys.processPassivePixel;
  drawing_status::drawPixelLine(widget, sx1, sy1, sx2, sy2, colour);
  shtext(sx2, sy2, 0, label, colour, zeichnung.canvasBackgroundPixel);
}

// Puts the anchor 60 pixels in from the right and bottom edges: a drawing area of 800 by 600 gives
// 740, 540. The three axes share the corner -20, -20, -20 and are 40 long, so the figure turns
// about the anchor and not about that corner.
void showaxistripod(Widget widget, short window) {
  const auto x0 = static_cast<short>(talvosys.drawingWidth - 60);
  const auto y0 = static_cast<short>(talvosys.drawingHeight - 60);
  Widget area = qmWidget_DrawingArea;
  showaxisline(widget, area, x0, y0, -20, -20, -20, 20, -20, -20, "x");
  showaxisline(widget, area, x0, y0, -20, -20, -20, -20, 20, -20, "y");
  showaxisline(widget, area, x0, y0, -20, -20, -20, -20, -20, 20, "z");
  // Both ends are the same point, so this call serves to write the "P" at the anchor.
  if (fenster[dim1(&fenster_ad, window)].perspective != 0)
    showaxisline(widget, area, x0, y0, 0, 0, 0, 0, 0, 0, "P");
}

// Draws two crossing lines, each reaching 0.05 model units to either side of the point, so unlike
// the origin cross its size on screen follows the zoom. For x = 2 the first line runs from 2.05 to
// 1.95. Both lines keep the point's z.
void disppruefpunkt(const float* x, const float* y, const float* z, const short* pen,
                    const short* width, const short* lineType) {
  // The attributes go into the shared picline and are not put back afterwards. They are narrowed
  // to one byte, so only 0 to 255 arrive unchanged.
  picline.pen = static_cast<std::uint8_t>(*pen);
  picline.width = static_cast<std::uint8_t>(*width);
  picline.lineType = static_cast<std::uint8_t>(*lineType);
  picline.x1 = *x + 0.05f, picline.y1 = *y, picline.z1 = *z;
  picline.x2 = *x - 0.05f, picline.y2 = *y, picline.z2 = *z;
  // picline holds one line at a time, so the first must be drawn before its coordinates are
  // overwritten for the second; pen, width and line type carry over.
  qmCAD_DrawLine(qmWidget_TopLevel, kDrawNormal, 0, 1);
  picline.x1 = *x, picline.y1 = *y + 0.05f, picline.z1 = *z;
  picline.x2 = *x, picline.y2 = *y - 0.05f, picline.z2 = *z;
  qmCAD_DrawLine(qmWidget_TopLevel, kDrawNormal, 0, 1);
}
