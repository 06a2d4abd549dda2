// The HTML writer: one output channel (a page file, standard output or a
// web client's socket), the settings every writer function shares, the page
// frame, and the writer functions for text, tables, links, forms, menus and
// pictures. Every fragment goes through HPrint; one page is written at a
// time. Texts are UTF-8; only the German umlauts and "ß" become entities
// where a function says "converted".
#pragma once

#include <cstddef>
#include <cstdio>

#include "qm_mail.h"  // qmHtm_SetStdOut2HTM, _AddPICURL

struct ViewRecord;
typedef struct _WidgetRec* Widget;

// --- Exported state ------------------------------------------------------------

extern FILE* html_handle;                 // the channel; null until set
extern unsigned char HTML_PrintMode;      // simple print layout
extern char USED_NATION[64];              // "lan-de/" etc., "" at start
extern char HTML_LastPORTCall[1280];      // last page call of a web client
extern int modul_tinyfontsize, modul_basisfontsize, modul_boldfontsize, modul_hugefontsize;

// --- Output channel ----------------------------------------------------------------

// Makes the stream the channel; returns it.
FILE* html_sethandle(FILE* stream);
// Standard output when no channel is set; returns the channel.
FILE* qmHtm_InitHTMLServer();
// Registers a web client's socket (0 = none); returns it.
int qmHtm_SetPortHandle(int socket);
// Formats like printf and writes to the channel; with standard output as
// channel and a registered socket, to the socket only.
void HPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sends `length` bytes as HPrint does; 1 when all went out, else 0 after
// "Sendefehler! Bytes-Soll:%ld Bytes-Ist:%ld" on standard output.
int qmHtm_Sendit(int socket, const char* data, long length);

// --- Settings ------------------------------------------------------------------------

void qmHtm_SetIPAdresse(const char* address);
void qmHtm_SetHostname(const char* name);
// Stores the text as talvosys.USED_LANGUAGE (cut at a character boundary).
void qmHtm_SetLanguage(const char* language);
void qmHtm_ShowPageID(const char* name, const char* text);
// Copies in the scratch ring.
char* qmHtm_GetIPAdresse();
char* qmHtm_GetHostname();
char* qmHtm_GetCurrentLanguage();
char* qmHtm_GetLocalTempDir();
// HTML_PrintMode = low byte of mode; returns mode.
int html_printlayout(int mode);
// No-ops, so the document facade calls the same set for HTML and print.
void qmHtm_SetIndex();
void qmHtm_SetLabel();
void qmHtm_SetReferenz();
void qmHtm_Chapter();

// --- Page frame ----------------------------------------------------------------------

// Writes the page head (meta lines, style sheet, script reference; creates
// "<local>/<program>.js" when missing) and opens the body and outer table.
void qmHtm_Init(const char* pageId, const char* author, const char* publisher,
                const char* rights, const char* topic, const char* accessName,
                const char* description, const char* keywords, const char* bodyBackground,
                const char* tableBackground, short cellPadding, short indentCount,
                void (*onload)());
// Closes the outer table, writes the footer, closes the page.
void qmHtm_End();
// The footer: letterhead lines of the client, identity line, access count.
void PoweredBy();

// --- Text ------------------------------------------------------------------------------------

void qmHtm_Print(const char* text);
void qmHtm_PrintWithoutLanguage(const char* text);
void qmHtm_Out(const char* text);
void qmHtm_Stream(const char* text);
void qmHtm_Header(short level, const char* text);
void qmHtm_Absatz(const char* title, const char* text);
void qmHtm_NewBreak();
void qmHtm_NewLine();
void qmHtm_BoldOn();
void qmHtm_BoldOff();
void qmHtm_ItalicOn();
void qmHtm_ItalicOff();
void qmHtm_SetFontSize(int size);
void qmHtm_SetFontFace(const char* face);
void qmHtm_SetFontColor(const char* colour);
void qmHtm_EndFontAttr();
void qmHtm_StepRight();
void qmHtm_StepLeft();
void qmHtm_HorizontalLine();
void qmHtm_Align(short kind);
void qmHtm_EndAlign();

// --- Tables -----------------------------------------------------------------------------------

void qmHtm_InitTable(const char* background, short cellPadding);
void qmHtm_BeginTableRow();
void qmHtm_CloseTableRow();
void qmHtm_NextTableRow();
void qmHtm_BeginTableColumn(const char* background, short alignment);
void qmHtm_NextTableColumn(const char* background, short alignment);
void qmHtm_CloseTableColumn();
void qmHtm_FinishTable();
void qmHtm_TextCell(short bold, const char* text);
void qmHtm_TRow2Col(short b1, const char* t1, short b2, const char* t2);
void qmHtm_TRow3Col(short b1, const char* t1, short b2, const char* t2, short b3, const char* t3);
void qmHtm_TRow4Col(short b1, const char* t1, short b2, const char* t2, short b3, const char* t3,
                    short b4, const char* t4);
void qmHtm_TRow5Col(short b1, const char* t1, short b2, const char* t2, short b3, const char* t3,
                    short b4, const char* t4, short b5, const char* t5);
void qmHtm_TRow6Col(short b1, const char* t1, short b2, const char* t2, short b3, const char* t3,
                    short b4, const char* t4, short b5, const char* t5, short b6, const char* t6);
void qmHtm_TRow2Col_Data(short b1, const char* t1, short b2, const char* t2);

// --- Lists, items and blocks -------------------------------------------------------------------

void qmHtm_BeginSubItem(const char* title);
void qmHtm_EndSubItem();
void qmHtm_BeginNewItem(const char* date, const char* title);
void qmHtm_EndNewItem();
void qmHtm_SubItem(const char* term, const char* text);
void qmHtm_Item(const char* term, const char* text);
void qmHtm_IconedItem(const char* picture, const char* text);
void qmHtm_DispError(const char* first, const char* second, const char* third);
void qmHtm_DispProcess(const char* first, const char* second, const char* third);
void qmHtm_Zitat(const char* quotation, const char* source);
void qmHtm_DispWatermark(const char* picture, int x, int y, const char* title, const char* address);
void qmHtm_BeginShadow();
void qmHtm_EndShadow();
void qmHtm_BeginTextInfoBlock();
void qmHtm_EndTextInfoBlock();
void qmHtm_LeftHeader(const char* text);

// --- Addresses and links ----------------------------------------------------------------------

char* _Get_RemotePORTPROGRAMM();
char* _Add_RemotePORTSITE(const char* command);
char* _AddURL2PAGE(const char* command);
char* _AddURL2PAGE_FIXED(const char* command);
char* _AddURL2PAGE_FIXED_NOLANGUAGEPAGES(const char* command);
char* _AddNationURL(const char* path);
char* _AddURL(const char* path);
char* qmHtm_GetLinkLine(const char* text, const char* address);
void qmHtm_SetLink(const char* text, const char* address, const char* title);
char* qmHtm_GetPicturedLinkLine(const char* picture, const char* title, const char* text,
                                short width, short height, const char* address);
char* qmHtm_Get2PicturedLinkLines(const char* picture, const char* title, const char* text,
                                  short width, short height, const char* address,
                                  const char* picture2, const char* title2, const char* text2,
                                  short width2, short height2, const char* address2);
void qmHtm_ButtonHref(const char* label, const char* address, const char* buttonColour,
                      const char* textColour);
void qmHtm_ButtonHref_neueseite(const char* label, const char* address, const char* buttonColour,
                                const char* textColour);
void qmHtm_LinkPage4PrintLayout(unsigned char layout);
void qmHtm_SetPrintWindowLink(const char* text);
void _funcrollover(const char* name, short index, const char* normalPicture,
                   const char* highlightedPicture, const char* status);
void _funcDOrollover(const char* name, const char* address, const char* picture, int width,
                     int height, const char* title);
// Form decoding: "+" a blank, "%" and two hex digits that byte, all else
// unchanged (scratch ring; any length).
char* html_2ascii(const char* text);

// --- Forms ---------------------------------------------------------------------------------------

void qmHtm_SetFormStyleColors(const char* formColour, const char* labelColour,
                              const char* fieldColour);
void qmHtm_BeginForm(const char* name, const char* action, const char* method,
                     const char* onSubmit);
void qmHtm_FormField(const char* label, const char* name, short size, short maxLength);
void qmHtm_FormTextarea(const char* label, const char* name, short columns, short rows);
void qmHtm_FormHiddenValue(const char* name, const char* value, const char* label);
void qmHtm_FormOptions(const char* label, const char* name, const char* list);
void qmHtm_FormTableOptions(const char* label, const char* name, short table, short column,
                            const char* query, const char* selected);
void qmHtm_EndForm(const char* submitLabel, const char* resetLabel);
void qmHtm_Init_post(const char* action);
void qmHtm_ButtonPost(const char* name, const char* value, const char* buttonColour);
void qmHtm_FinishPost();

// --- Menus, language choice, address block, pictures ----------------------------------------------

// One entry of qmHtm_ChoiceItems' list; the list ends with a null normal.
struct HtmlChoiceItem {
  const char* normalPicture;
  const char* highlightedPicture;
  const char* unused;
  const char* status;
  const char* command;
};

void qmHtm_BeginMenu();
void qmHtm_AddMenuBarItem(const char* name, const char* text, const char* address);
void qmHtm_AddMenuItem(const char* parent, const char* name, const char* text,
                       const char* address);
void qmHtm_EndMenu();
void qmHtm_ChoiceLanguage(const char* language, const char* command);
void qmHtm_ChoiceItems(const HtmlChoiceItem* items, int width, int height);
void qmHtm_WelcomePage(const char* title);
void qmHtm_ShowAdress(const char* company, const char* contact, const char* street,
                      const char* town, const char* email, const char* telephone,
                      const char* telefax, const char* other);
void qmHtm_DisplayImage(const char* title, const char* picture, const char* largePicture,
                        short width, short height, const char* caption);
void qmHtm_WriteImage(const char* alternative, const char* picture, const char* largePicture,
                      short width, short height);
// Writes the XPM text as a PNG converted once into the local directory.
void qmHtm_ShowPicture(ViewRecord* view, const char* name, const char* xpm, int width,
                       int height);

// --- E-mail letter ------------------------------------------------------------------------------

// Mails the report's spool as "anhang.pdf" with an HTML cover letter to
// `address`; true when the mail was handed over.
bool qmRp_SendLetterEmail(Widget parent, ViewRecord* view, const char* name, char* address,
                          const char* sender, char* subject, const char* spoolPath);
