// The document facade: one writer makes the same document either as an HTML
// page (output mode 1) or as a printed report (mode 2), calling only the
// qmDoc_ functions; with any other mode every call does nothing. One
// document is open at a time, between qmDoc_InitDocumentPage and
// qmDoc_FinishDocumentPage. While the printed output is switched off (the
// counting pass of a printed manual) headings, index terms, picture
// captions, labels and references are recorded with their page.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>
#include <cstdio>

struct ViewRecord;

inline constexpr int kDocTextSize = 128;      // a recorded text, not terminated when full
inline constexpr int kDocIndexLast = 1024;    // upper bound of the index table (1,025 slots)
inline constexpr int kDocChapterSize = 1280;
inline constexpr int kDocPathSize = 1280;

// One recorded entry; exactly one of the five texts is filled.
struct DocIndexEntry {
  char heading[kDocTextSize];
  char indexTerm[kDocTextSize];
  char imageCaption[kDocTextSize];
  char label[kDocTextSize];
  char reference[kDocTextSize];
  std::int32_t level;  // heading level; 1 for every other entry
  std::int32_t page;   // the report's completed pages + 1 when recorded
};

// The one open document.
struct DocumentState {
  std::int16_t doc_outp = 2;  // 1 HTML page, 2 printed report
  Widget parent = nullptr;
  ViewRecord* report = nullptr;  // allocated once, reused by every printed document
  std::int32_t indent = 10;      // text column of printed text; 10 at every start
  char chapter[kDocChapterSize] = {};
  std::uint8_t indexing = 0;     // on only while printed output is switched off
  std::uint8_t pageNumbers = 0;  // off: blank footers, page counter held at 0
  std::FILE* page = nullptr;     // the HTML page
  char pagePath[kDocPathSize] = {};
  DocIndexEntry* index = nullptr;  // kDocIndexLast + 1 slots while a document is open
  std::int32_t doc_idxCount = 0;
};
extern DocumentState qmDoc_document;

// Test seam: receives every qmDoc_ call with its operation name and its
// arguments as texts (numbers in decimal); null in the program.
using DocCallRecorder = void (*)(const char* operation, int count, const char* const* arguments);
void qmDoc_SetCallRecorder(DocCallRecorder recorder);

// --- Opening and closing --------------------------------------------------------

// HTML: the page "<tmp>/<name>.html" with the page head; print: an A4
// report whose page header shows "<title> <subtitle>" and the chapter and
// whose footer shows the page and the output date. False (nothing open)
// in another mode, when the page cannot be written (after qm_Error code 0)
// or when the report cannot start.
bool qmDoc_InitDocumentPage(Widget parent, const char* name, const char* title,
                            const char* subtitle, const char* background);
// HTML: ends, closes and shows the page; print: finishes the report. Frees
// the index table and clears the chapter.
void qmDoc_FinishDocumentPage(Widget parent);

// --- Output ----------------------------------------------------------------------
// In HTML mode "&", "<", ">" and the double quote of every text reach the
// page as entities ("<br>" marks become line feeds first).

void qmDoc_Chapter(const char* text);
void qmDoc_Header(short level, const char* text);
void qmDoc_Text(const char* text);
void qmDoc_Print(const char* text);
void qmDoc_Item(const char* term, const char* text);
void qmDoc_Absatz(const char* title, const char* text);
void qmDoc_SubItem(const char* term, const char* text);
void qmDoc_BeginSubItem(const char* title);
void qmDoc_EndSubItem();
void qmDoc_StepRight();
void qmDoc_StepLeft();
void qmDoc_NewLine();
void qmDoc_NewBreak();
void qmDoc_OneLineBack();
void qmDoc_NewPage();
void qmDoc_ResetNewPage();
void qmDoc_WidowRows(short rows);
void qmDoc_HorizontalLine();
void qmDoc_BoldOn();
void qmDoc_BoldOff();
void qmDoc_SetFontSize(int size);
void qmDoc_SetFontFace(const char* face);
void qmDoc_SetFontColor(const char* colour);
void qmDoc_EndFontAttr();
void qmDoc_Align(short mode);
void qmDoc_EndAlign(short mode);
void qmDoc_BeginTextInfoBlock();
void qmDoc_EndTextInfoBlock();
void qmDoc_InitTable(const char* background, short cellPadding);
void qmDoc_BeginTableRow();
void qmDoc_BeginTableColumn(const char* background, short style);
void qmDoc_NextTableColumn(const char* background, short style);
void qmDoc_CloseTableColumn();
void qmDoc_CloseTableRow();
void qmDoc_FinishTable();
// A picture with caption and subtitle. Print: the XPM form of the file in
// the temporary folder ("<file name>.xpm"), converted once from a "jpg" or
// "png" file; a missing file is traced (level 2), other endings and failed
// conversions print nothing. The caption is recorded in every case.
void qmDoc_DisplayImage(const char* caption, const char* file, const char* enlargement,
                        short width, short height, const char* subtitle);

// --- Recording (only while indexing is on; nothing is written) --------------------

void qmDoc_SetIndex(const char* term);
void qmDoc_SetLabel(const char* label);
void qmDoc_SetReferenz(const char* reference);
// Appends an entry (trailing blanks, tabs and line feeds removed, cut to 128
// characters) with the page; past 1,024 entries into the last slot.
void doc_AddIndexEntry(const char* heading, const char* term, const char* caption,
                       const char* label, const char* reference, int level, int page);

// --- Documentation runs ------------------------------------------------------------

// Kinds of a documentation run.
inline constexpr short kDocUserManual = 1;
inline constexpr short kDocReferenceManual = 2;
inline constexpr short kDocTutorial = 3;
inline constexpr short kDocQuickHelp = 4;
inline constexpr short kDocViewDocument = 5;
inline constexpr short kDocViewValues = 6;

// Writes one document of the kind: the printed manuals (1 user, 2 the
// reference of the MenuDescription in view->navigationMenu, 3 tutorial)
// with cover, contents, list of pictures and index laid out from a
// counting pass; 4 the quick help of the view as an HTML page; 5 the
// document of the view's userRoutine (printed); 6 the view's values
// (printed). Nothing without the client table "mandant" or for another
// kind. The language of talvosys is "de_DE" during the run and restored
// after it. 1 when a document was opened.
int qmDoc_PrintDocumentation(Widget parent, ViewRecord* view, short kind);

// Switches of a run on the open document. Output 0 diverts the printed
// output into a scratch file and turns recording on; any other value
// restores it and turns recording off.
void docs_EnableOutput(Widget parent, short flag);
void docs_EnablePageNumbers(Widget parent, short flag);
void docs_ResetPageNumber(Widget parent);
void docs_ClearChapter(Widget parent);
// Carries out a pending page break (ends the page, begins the next).
void docs_Pagecheck(Widget parent);

// True when a recorded entry has a heading, an index term or a caption.
bool doc_isInhalt();
bool doc_isIndex();
bool doc_isImage();
// strcmp order of the index terms (entries without one first).
int doc_CompareIndexTerm(const DocIndexEntry& first, const DocIndexEntry& second);
// The printed lists of the recorded entries: contents in recording order;
// pictures and index after a stable sort by term. Nothing in HTML mode.
void _doc_Inhalt(Widget parent);
void _doc_Images(Widget parent);
void _doc_Index(Widget parent);
