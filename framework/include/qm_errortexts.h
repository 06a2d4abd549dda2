// Error-code texts, labels, digits in words, the supplier's contact block,
// compound-string helpers and the information and error dialogs (which
// write to the trace when there is no display). Texts are ring copies.
#pragma once

typedef struct _WidgetRec* Widget;
typedef union __XmStringRec* XmString;  // as Motif declares it

// The German text of an error code (low 16 bits); "Unbekannter Fehler"
// for codes other than 0 to 7.
char* _qm_Error(int code);
// "0 mm", "0,13mm" ... "1,00mm" for pens 0 to 7, else "Undefiniert:<pen>".
char* getNameOfLinienstaerke(int pen);
// "Alle", "1:100", "1:50" for 0 to 2, else "".
char* getNameOfDetailview(int detailView);
// The name of an Xpm status, "?" when unknown; one static buffer.
char* CvtXpmStatus(int status);
// The decimal digits as German words joined by "-": 103 gives
// "eins-null-drei", -12 "-eins-zwei".
char* Amount2Words(int value);

// The supplier's contact block, starting and ending with a line feed; lines
// whose value is not set are left out. The widget is not used.
char* qm_getAuthorHeadline(Widget widget);
// The supplier's web address and e-mail address on two lines.
char* qm_getAuthorFootnote();
// The address error reports go to; "" when none is set (no report is then
// offered).
const char* qm_GetErrorReportAddress();

// The text wrapped for lines of about `width` characters: a line feed, or a
// blank or comma met after more than `width` characters, ends the line (the
// blank becomes the line feed; a comma stays before it).
char* qm_ParseString(int width, const char* text);

// Appends the text, wrapped at 80 characters with tabs as four blanks, in
// the font of `tag` to *list (a null *list starts a new one).
void qm_XmString(XmString* list, const char* text, const char* tag);
// Appends a line break to *list.
void qm_XmStringNL(XmString* list);
// The text of the compound string's first segment ("" for none); a
// scratch-ring block, never to be freed.
char* qm_CvtXmStringToString(XmString string);

// Shows a text with the markup "[f]" (bold from here) and "[n]" (normal
// from here) in the information window, broken at the first blank after 80
// characters of a line; a text beyond 1,279 bytes is cut at the last whole
// character. The window's result, 0 when it cannot be made.
int qm_DisplayStringInformation(Widget widget, const char* title,
                                const char* subtitle, const char* text,
                                int kind, int flag);
// Kind 4 (information) or 1 (modal notice) on the top-level shell; without
// a display the text goes to the trace (level 0 or 1). The window's
// result, else 0.
int qm_DisplayInformation(Widget widget, const char* title, const char* text,
                          int kind);
// Shows an error on standard error and, when a widget is given, in a modal
// information window; without a display it goes to the trace at level 2.
void qmVw_DispError(Widget widget, int unused, const char* title,
                    const char* subtitle, const char* text);

// Hints about the X server's backing store and missing direct rendering.
int _ShowBackingstoreMessage(Widget widget);
int _ShowDirectRenderingMessage(Widget widget);
