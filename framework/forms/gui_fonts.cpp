// GUI fonts of the form toolkit: the seventeen render-table tags, the one
// render table of Xft renditions built from the font family, the window
// scale factor and the user font-size factor, and the character measures.
#include "qm_fonts.h"

#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <X11/Xft/Xft.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <vector>

namespace {

char tagDefaultLocale[] = "_MOTIF_DEFAULT_LOCALE";
char tagNormal[] = "FontNormal";
char tagItalic[] = "FontItalic";
char tagBoldItalic[] = "FontBoldItalic";
char tagLabel[] = "FontLabel";
char tagButton[] = "FontButton";
char tagBold[] = "FontBold";
char tagBig[] = "FontBig";
char tagHuge[] = "FontHuge";
char tagFixed[] = "FontFixed";
char tagTiny[] = "FontTiny";
char tagTable[] = "FontTable";
char tagBoldTable[] = "FontBoldTable";
char tagShortkey[] = "FontShortkey";
char tagUnderline[] = "FontUnderline";
char tagStrikethru[] = "FontStrikethru";

char universalFontName[] = "-*-fixed-medium-r-normal--10-*-*-*-*-*-iso10646-1";

constexpr int kRenditionCount = 17;
constexpr int kTabCount = 12;
constexpr int kMeasureWithoutDisplay = 10;

// One rendition of the render table: size as an offset from the base size;
// null texts and 0 line types are left unset.
struct RenditionRow {
  const char* tag;
  const char* style;
  int sizeOffset;
  const char* foreground;
  const char* background;
  unsigned char underline;
  unsigned char strikethru;
};

float userFontFactor = 1.0f;
XmRenderTable renderTable = nullptr;
short screenWidth = 0;
short screenHeight = 0;

// Never destroyed: the tables live as long as the process.
std::vector<XmRenderTable>& retiredTables() {
  static auto* tables = new std::vector<XmRenderTable>;
  return *tables;
}

// Motif 2.3 closes a shared Xft font once too often when a table with
// several renditions of one font is freed (a crash when the display is
// closed), so a replaced table is kept, not freed.
void retireRenderTable() {
  if (renderTable == nullptr) return;
  retiredTables().push_back(renderTable);
  renderTable = nullptr;
}

const RenditionRow* renditionRows() {
  static const RenditionRow rows[kRenditionCount] = {
      {XmFONTLIST_DEFAULT_TAG, nullptr, 0, nullptr, nullptr, 0, 0},
      {tagDefaultLocale, nullptr, 0, nullptr, nullptr, 0, 0},
      {tagNormal, nullptr, 0, nullptr, nullptr, 0, 0},
      {tagBold, "Bold", 0, nullptr, nullptr, 0, 0},
      {tagUnderline, nullptr, 0, nullptr, nullptr, XmSINGLE_DASHED_LINE, 0},
      {tagStrikethru, nullptr, 0, nullptr, nullptr, 0, XmDOUBLE_LINE},
      {tagItalic, "Italic", 0, nullptr, nullptr, 0, 0},
      {tagBoldItalic, "Bold Italic", 0, nullptr, nullptr, 0, 0},
      {tagLabel, nullptr, 0, "grey20", "grey90", 0, 0},
      {tagButton, nullptr, 0, "grey10", "grey90", 0, 0},
      {tagShortkey, nullptr, 0, "red", nullptr, 0, 0},
      {tagBig, nullptr, 2, nullptr, nullptr, 0, 0},
      {tagHuge, "Bold", 4, "darkblue", "white", 0, 0},
      {tagFixed, nullptr, -1, nullptr, nullptr, 0, 0},
      {tagTiny, nullptr, -1, nullptr, nullptr, 0, 0},
      {tagTable, nullptr, 0, nullptr, nullptr, 0, 0},
      {tagBoldTable, "Bold", 0, "red", nullptr, 0, 0},
  };
  return rows;
}

void traceNumber(const char* format, double value) {
  char line[128];
  std::snprintf(line, sizeof line, format, value);
  ctrace(4, line);
}

// Base size from the window scale factor and the user factor, computed in
// double from the float factors and truncated; kept within sane point sizes.
int baseFontSize() {
  const double scale = talvosys.WindowScaleFactor;
  double size;
  if (scale != 0.0) {
    size = scale * 10.0 * static_cast<double>(userFontFactor);
  } else {
    ctrace(1, "The rendertable is set without screen dimensions.");
    size = 12.0 * static_cast<double>(userFontFactor);
  }
  if (!(size >= 2.0)) return 2;  // also catches NaN
  return static_cast<int>(std::min(size, 500.0));
}

// Pixel of an X colour name on the widget's colormap; false when unknown.
bool colourPixel(Widget widget, const char* name, Pixel* pixel) {
  Colormap colormap = 0;
  XtVaGetValues(widget, XmNcolormap, &colormap, nullptr);
  Display* display = XtDisplay(widget);
  XColor colour;
  if (!XParseColor(display, colormap, name, &colour)) return false;
  if (!XAllocColor(display, colormap, &colour)) return false;
  *pixel = colour.pixel;
  return true;
}

XmTabList createTabList() {
  XmTab tabs[kTabCount];
  for (int i = 0; i < kTabCount; ++i) {
    tabs[i] = XmTabCreate(0.45f, XmINCHES, i == 0 ? XmABSOLUTE : XmRELATIVE,
                          XmALIGNMENT_BEGINNING, const_cast<char*>("."));
  }
  XmTabList list = XmTabListInsertTabs(nullptr, tabs, kTabCount, 0);
  for (XmTab tab : tabs) XmTabFree(tab);
  return list;
}

std::string fontFamily() {
  std::string family = qm_field::text(talvosys.FONTFAMILY);
  if (family.empty()) family.assign("helvetica");
  return family;
}

// Families tried when the chosen one draws accents above its own ascent:
// Motif clips a text field's text there, so "Ä" would show as "A". At the
// usual sizes (10 points at 100 dpi) only the narrow one of the shipped
// fonts keeps them whole.
const char* const kWholeAccentFamilies[] = {"Liberation Sans", "DejaVu Sans",
                                            "Liberation Sans Narrow"};

// The rows by which the family's accented capitals rise above its ascent
// (0: none is cut); -1 when the family cannot be opened.
int accentOverhang(Display* display, const std::string& family, int size) {
  XftFont* font = XftFontOpen(display, DefaultScreen(display), XFT_FAMILY, XftTypeString,
                              family.c_str(), XFT_SIZE, XftTypeDouble, static_cast<double>(size),
                              nullptr);
  if (font == nullptr) return -1;
  static const char kCapitals[] =
      "\xC3\x84\xC3\x96\xC3\x9C\xC3\x89\xC3\x85\xC3\x94\xC3\x82";  // ÄÖÜÉÅÔÂ
  XGlyphInfo ink{};
  XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(kCapitals),
                     static_cast<int>(sizeof kCapitals - 1), &ink);
  const int overhang = std::max(0, ink.y - font->ascent);
  XftFontClose(display, font);
  return overhang;
}

// The family of the render table: the chosen one, or the first of the
// substitutes that draws the accented capitals whole; when none does, the
// one that cuts the fewest rows.
std::string drawnFamily(Widget widget, int size) {
  const std::string family = fontFamily();
  Display* display = XtDisplay(widget);
  int fewest = accentOverhang(display, family, size);
  if (fewest <= 0) return family;
  std::string best = family;
  for (const char* other : kWholeAccentFamilies) {
    const int overhang = accentOverhang(display, other, size);
    if (overhang < 0 || overhang >= fewest) continue;
    best = other;
    fewest = overhang;
    if (fewest == 0) break;
  }
  if (best != family)
    ctrace(1, _gtprintf("Font family %s clips the accents of capitals; %s is used.",
                        family.c_str(), best.c_str()));
  return best;
}

// A rendition whose font is opened when a text first needs it: of the
// seventeen, the first window shows a few.
XmRendition createRendition(Widget widget, const RenditionRow& row, char* family, int size,
                            XmTabList tabs) {
  WidgetArgs args;
  args.set(XmNfontType, XmFONT_IS_XFT).set(XmNfontName, family);
  args.set(XmNfontSize, size).set(XmNtabList, tabs).set(XmNloadModel, XmLOAD_DEFERRED);
  if (row.style != nullptr) args.set(XmNfontStyle, row.style);
  Pixel pixel;
  if (row.foreground != nullptr && colourPixel(widget, row.foreground, &pixel)) {
    args.set(XmNrenditionForeground, pixel);
  }
  if (row.background != nullptr && colourPixel(widget, row.background, &pixel)) {
    args.set(XmNrenditionBackground, pixel);
  }
  if (row.underline != 0) args.set(XmNunderlineType, row.underline);
  if (row.strikethru != 0) args.set(XmNstrikethruType, row.strikethru);
  XmRendition rendition =
      XmRenditionCreate(widget, const_cast<char*>(row.tag), args.list(), args.count());

  char line[160];
  std::snprintf(line, sizeof line, "Font %s set to size %d", row.tag, size);
  ctrace(4, line);
  return rendition;
}

// "M" in the rendition of the tag; false when there is no render table.
bool measureM(const char* tag, Dimension* width, Dimension* height) {
  XmRenderTable table = qmVw_RenderTable();
  if (table == nullptr) return false;
  XmString text = XmStringCreate(const_cast<char*>("M"),
                                 const_cast<char*>(tag != nullptr ? tag : XmFONTLIST_DEFAULT_TAG));
  XmStringExtent(table, text, width, height);
  XmStringFree(text);
  return true;
}

}  // namespace

char* FONT[18] = {
    tagDefaultLocale, const_cast<char*>(XmFONTLIST_DEFAULT_TAG),
    tagNormal,        tagItalic,
    tagBoldItalic,    tagLabel,
    tagButton,        tagBold,
    tagBig,           tagHuge,
    tagFixed,         tagTiny,
    tagTable,         tagBoldTable,
    tagShortkey,      tagUnderline,
    tagStrikethru,    nullptr,
};

char* qm_GetRDefaultFont() { return FONT[0]; }
char* qm_GetDefaultFont() { return FONT[1]; }
char* qm_GetNormalFont() { return FONT[2]; }
char* qm_GetItalicFont() { return FONT[3]; }
char* qm_GetBoldItalicFont() { return FONT[4]; }
char* qm_GetLabelFont() { return FONT[5]; }
char* qm_GetButtonFont() { return FONT[6]; }
char* qm_GetBoldFont() { return FONT[7]; }
char* qm_GetBigFont() { return FONT[8]; }
char* qm_GetHugeFont() { return FONT[9]; }
char* qm_GetFixedFont() { return FONT[10]; }
char* qm_GetTinyFont() { return FONT[11]; }
char* qm_GetTableViewFont() { return FONT[12]; }
char* qm_GetTableBoldFont() { return FONT[13]; }
char* qm_GetShortkeyFont() { return FONT[14]; }
char* qm_GetUnderlineFont() { return FONT[15]; }
char* qm_GetStrikethruFont() { return FONT[16]; }

char* qm_GetUniversalFont(Widget) { return universalFontName; }

void qmVw_SetRenderTable() {
  if (modul_init_mode == 3) return;
  Widget widget = qmWidget_TopLevel;
  if (widget == nullptr) {
    ctrace(1, "qmVw_SetRenderTable: no top-level shell");
    return;
  }
  const int base = baseFontSize();
  ctrace(4, "Set rendertable");
  XmTabList tabs = createTabList();

  retireRenderTable();
  traceNumber("Base fontsize factor: %g", talvosys.WindowScaleFactor);
  traceNumber("User fontsize factor: %g", userFontFactor);
  char line[64];
  std::snprintf(line, sizeof line, "Base fontsize: %d", base);
  ctrace(4, line);

  std::string family = drawnFamily(widget, base);
  XmRendition renditions[kRenditionCount];
  const RenditionRow* rows = renditionRows();
  for (int i = 0; i < kRenditionCount; ++i) {
    const int size = std::max(1, base + rows[i].sizeOffset);
    renditions[i] = createRendition(widget, rows[i], family.data(), size, tabs);
  }
  renderTable = XmRenderTableAddRenditions(nullptr, renditions, kRenditionCount, XmMERGE_REPLACE);
  for (XmRendition rendition : renditions) XmRenditionFree(rendition);
  XmTabListFree(tabs);
}

XmRenderTable qmVw_RenderTable() {
  if (modul_init_mode == 3) return nullptr;
  if (renderTable == nullptr) qmVw_SetRenderTable();
  return renderTable;
}

void qmVw_FontSizeMultiplier(int type) {
  if (modul_init_mode == 3) return;
  float settingFactor = 1.0f;
  if (talvosys.FONT_SIZE == 1) settingFactor = 0.9f;
  if (talvosys.FONT_SIZE == 3 || talvosys.FONT_SIZE == 4) settingFactor = 1.4f;
  float modeFactor = 1.0f;
  if (type == 1) modeFactor = 1.4f;
  if (type == 2) modeFactor = 1.6f;
  if (type == 3) modeFactor = 1.8f;
  userFontFactor = settingFactor * modeFactor;
  traceNumber("Fontsize set to factor: %f", userFontFactor);
  // Built with the new factor on its next use: the start sets the factor
  // twice (defaults, then the settings file) before a widget needs fonts.
  if (qmWidget_TopLevel != nullptr) retireRenderTable();
}

int qmVw_GetFontwidth(Widget, const char* tag) {
  Dimension width = 0, height = 0;
  if (modul_init_mode == 3 || !measureM(tag, &width, &height)) return kMeasureWithoutDisplay;
  return width + 2;
}

int qmVw_GetFontheight(Widget, const char* tag) {
  Dimension width = 0, height = 0;
  if (modul_init_mode == 3 || !measureM(tag, &width, &height)) return kMeasureWithoutDisplay;
  return height;
}

char* qmVw_Utf8LanguageProc(Display*, char* language, void*) {
  if (std::setlocale(LC_ALL, language != nullptr ? language : "") == nullptr)
    std::setlocale(LC_ALL, "C");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 &&
      std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
    ctrace(1, "The locale C.UTF-8 is missing: texts outside ASCII show wrong.");
  if (!XSupportsLocale()) {
    ctrace(1, "The X server does not support the locale; C is used.");
    std::setlocale(LC_ALL, "C");
  }
  XSetLocaleModifiers("");
  return std::setlocale(LC_ALL, nullptr);
}

short qmVw_SetScreenSize(short width, short height) {
  screenWidth = width;
  screenHeight = height;
  return screenHeight;
}
