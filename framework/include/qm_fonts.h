// Fonts of the user interface: the render-table tags that name each font
// whenever a text is turned into a compound string, the render table built
// from the font family and base size, and the character measures of a tag.
#pragma once

// Opaque toolkit types, as Xt and Motif declare them.
typedef struct _WidgetRec* Widget;
typedef struct __XmRenderTableRec** XmRenderTable;
typedef struct _XDisplay Display;

// The seventeen tags of the render table, in table order, then a null mark.
extern char* FONT[18];

// Tag getters: each returns the tag of one rendition.
char* qm_GetRDefaultFont();    // "_MOTIF_DEFAULT_LOCALE"
char* qm_GetDefaultFont();     // Motif's default font-list tag
char* qm_GetNormalFont();      // "FontNormal"
char* qm_GetItalicFont();      // "FontItalic"
char* qm_GetBoldItalicFont();  // "FontBoldItalic"
char* qm_GetLabelFont();       // "FontLabel"
char* qm_GetButtonFont();      // "FontButton"
char* qm_GetBoldFont();        // "FontBold"
char* qm_GetBigFont();         // "FontBig"
char* qm_GetHugeFont();        // "FontHuge"
char* qm_GetFixedFont();       // "FontFixed"
char* qm_GetTinyFont();        // "FontTiny"
char* qm_GetTableViewFont();   // "FontTable"
char* qm_GetTableBoldFont();   // "FontBoldTable"
char* qm_GetShortkeyFont();    // "FontShortkey"
char* qm_GetUnderlineFont();   // "FontUnderline"
char* qm_GetStrikethruFont();  // "FontStrikethru"

// The X core font name of the drawing area's graphics context (the widget
// plays no part).
char* qm_GetUniversalFont(Widget widget);

// Builds the render table anew on the top-level shell from the font family,
// the window scale factor and the user font-size factor; widgets keep the
// table they were given. Nothing without a top level or in start mode 3.
void qmVw_SetRenderTable();
// The program's render table, built on first use; null in start mode 3.
XmRenderTable qmVw_RenderTable();

// Sets the user font-size factor from the setting FONT_SIZE and the size
// mode (0 normal, 1 larger, 2 larger still, 3 largest); the render table
// is built anew with it on its next use; nothing in start mode 3.
void qmVw_FontSizeMultiplier(int type);

// Width ("M" plus 2 pixels) and height of a character in the rendition of
// the tag; 10 in start mode 3 or when no render table can be built.
int qmVw_GetFontwidth(Widget widget, const char* tag);
int qmVw_GetFontheight(Widget widget, const char* tag);

// The toolkit's language procedure (for XtSetLanguageProc): the locale of
// the environment, its character type UTF-8 (C.UTF-8 when the environment's
// is another), so that fields, lists and compound strings read the
// program's UTF-8 text. Returns the locale's name.
char* qmVw_Utf8LanguageProc(Display* display, char* language, void* data);

// Records the screen size given by the start-up; returns the height.
short qmVw_SetScreenSize(short width, short height);
