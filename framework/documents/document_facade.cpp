// The document facade: every qmDoc_ call goes either to the HTML writer or
// to the report engine, by the output mode read on each call. Printed
// documents get their own page frame (title and chapter on top, page and
// output date at the foot); while printed output is switched off the
// headings, pictures and index terms are recorded with their page.
#include "qm_documents.h"

#include "html/html_state.h"

#include "qm_dates.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_html.h"
#include "qm_images.h"
#include "qm_outside.h"
#include "qm_report.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_view.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The one open document. Mode, parent widget, report, HTML page, indent, chapter and index all
// live here between calls, so a document is written from start to finish before the next one
// begins.
DocumentState qmDoc_document;

namespace {

DocumentState& doc = qmDoc_document;
// Null means that no calls are reported; the output itself does not depend on it.
DocCallRecorder callRecorder = nullptr;

constexpr char kSourceTag[] = "vrn4docs-base";
constexpr int kPageHeaderLine = 2;
constexpr int kPageFooterLine = 68;
// Used twice in printPicture, once to reserve the rows and once to step over them. Both uses must
// agree, or the text after a picture would run into it.
constexpr int kPictureRows = 24;

bool htmlMode() { return doc.doc_outp == 1; }
// Mode 2 alone is not enough: until openReport has allocated the report, drawing calls do nothing
// instead of handing the engine a null view.
bool printMode() { return doc.doc_outp == 2 && doc.report != nullptr; }
bool anyMode() { return doc.doc_outp == 1 || doc.doc_outp == 2; }

// Hands the call to the recorder, numbers and texts alike as texts.
void record(const char* operation, std::initializer_list<std::string> arguments = {}) {
  if (callRecorder == nullptr) return;
  // The pointers borrow from the argument strings, which live only until the record call ends. A
  // recorder has to copy whatever it wants to keep. A call without arguments arrives with a count
  // of 0.
  std::vector<const char*> texts;
  for (const std::string& argument : arguments) texts.push_back(argument.c_str());
  callRecorder(operation, static_cast<int>(texts.size()), texts.data());
}
// Two overloads let the callers mix texts and numbers in one list: a null text is recorded as "",
// and short or int values convert to long and are written in decimal.
std::string arg(const char* text) { return qm_field::orEmpty(text); }
std::string arg(long number) { return std::to_string(number); }

// A text for an HTML page: "<br>" marks become line feeds, then "&", "<",
// ">" and the double quote become entities.
std::string htmlText(const char* text) {
  std::string plain = qm_field::orEmpty(text);
  // The search ignores case and resumes behind each hit, so "a<BR>b < c" becomes "a", a line feed,
  // "b < c". A lone "<" stays for the escaping below.
  for (std::size_t at = 0; (at = plain.find('<', at)) != std::string::npos; ++at) {
    if (plain.size() - at >= 4 && strncasecmp(plain.c_str() + at, "<br>", 4) == 0)
      plain.replace(at, 4, "\n");
  }
  // Escaping has to come last: done first, it would turn the "<" of a break mark into an entity
  // and the loop would find no marks.
  return htmlEscaped(plain);
}

// The text column format "\l%03d%s" of a column.
std::string columnFormat(int column) {
  // Column 10 gives "\l010%s", seven characters and the terminator, so 16 bytes leave room for
  // wider numbers.
  char format[16];
  std::snprintf(format, sizeof format, "\\l%03d%%s", column);
  return format;
}

void keep(int rows) { qmRp_WidowRows(doc.parent, doc.report, static_cast<short>(rows)); }
void forward() { qmRp_OneLineForward(doc.parent, doc.report); }
void textAt(int column, const char* text) {
  // The text is passed beside the format and not pasted into it, so a percent sign in a heading or
  // paragraph is not read as a format code.
  qmRp_Text(doc.parent, columnFormat(column).c_str(), qm_field::orEmpty(text), doc.report);
}
void bold(bool on) { qmRp_Fontmode(on ? 1 : 2, doc.report); }
void fontSize(int points) { qmRp_Fontsize(static_cast<short>(points), doc.report); }
void defaultFont() {
  fontSize(0);
  qmRp_SetFontColor(doc.report, "black");
}

std::string temporaryDirectory() {
  return qm_field::trimmedBlanks(
      std::string(qm_field::within(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[0])));
}

// The first non-empty line of a text.
std::string firstLine(const char* text) {
  std::string rest = qm_field::orEmpty(text);
  // Lines that end in a colon are passed over like blank ones, because they are labels and not
  // content. "Anbieter:", then "  Muster  " gives "Muster"; a text with nothing but labels gives
  // "".
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string line = qm_field::trimmedBlanks(rest.substr(0, end));
    if (!line.empty() && line.back() != ':') return line;
    if (end == std::string::npos) break;
    rest.erase(0, end + 1);
  }
  return "";
}
// The publisher (the installation's supplier) and its rights notice.
std::string publisher() { return firstLine(qm_getAuthorHeadline(nullptr)); }
std::string rightsNotice() { return "Copyright (C) " + publisher(); }

// The engine counts finished pages, so 0 finished means page 1. Without a report, as in HTML
// output, the page is 1 too, and it also stays 1 while doc_PageBottom_CB holds the counter at 0.
int currentPage() { return doc.report != nullptr ? doc.report->report.completedPages + 1 : 1; }

void recordEntry(const char* heading, const char* term, const char* caption, const char* label,
                 const char* reference, int level) {
  // Callers need not test the switch themselves; while it is off, headings and captions are
  // written without leaving an index entry.
  if (!doc.indexing) return;
  doc_AddIndexEntry(heading, term, caption, label, reference, level, currentPage());
}

// --- Page frame of printed documents --------------------------------------------

int doc_PageHeader_CB(Widget parent, ViewRecord* view, XtPointer) {
  std::string line = "\\l010" + qm_field::text(view->report.title);
  // The chapter is read when the page starts, so it must be set in doc.chapter before the page
  // break is carried out. Before the first chapter the header shows the title alone.
  if (doc.chapter[0] != '\0') line += "\\r165" + qm_field::text(doc.chapter);
  qmRp_SetVerticalPosition(kPageHeaderLine, view);
  qmRp_Fontsize(14, view);
  qmRp_SetFontColor(view, "grey40");
  qmRp_Fontmode(1, view);
  qmRp_String(parent, line.c_str(), view);
  qmRp_Fontmode(2, view);
  qmRp_Fontsize(0, view);
  qmRp_SetFontColor(view, "black");
  // Leaves a gap of three lines between the header and the first line of body text.
  for (int i = 0; i < 3; ++i) qmRp_OneLineForward(parent, view);
  return 0;
}

int doc_PageBottom_CB(Widget parent, ViewRecord* view, XtPointer) {
  if (!doc.pageNumbers) {
    // The engine counts the page after its footer: the counter then stays 0.
    view->report.completedPages = -1;
    return 0;
  }
  char line[kReportLineSize];
  qmRp_SetVerticalPosition(kPageFooterLine, view);
  qmRp_Fontsize(8, view);
  qmRp_SetFontColor(view, "grey40");
  qmRp_Fontmode(3, view);
  // The page is counted only after its footer, hence the + 1: on the first page completedPages is
  // still 0 and the footer reads "Seite 1".
  std::snprintf(line, sizeof line, "\\l%03d%s\\r165Seite %d", 10, rightsNotice().c_str(),
                view->report.completedPages + 1);
  qmRp_String(parent, line, view);
  std::snprintf(line, sizeof line, "\\l%03d%s: %s", 10, "Ausgabedatum", qm_GetDate());
  qmRp_String(parent, line, view);
  qmRp_Fontmode(4, view);
  qmRp_Fontsize(0, view);
  qmRp_SetFontColor(view, "black");
  return 0;
}

int doc_Body_CB(Widget parent, ViewRecord* view, XtPointer) {
  // The body text comes from the qmDoc_ calls and not from this slot, so all that is left to do
  // here is the page check.
  qmRp_Pagecheck(parent, view);
  return 0;
}

bool openHtmlPage(const char* name, const char* background) {
  const std::string tmp = temporaryDirectory();
  qm_field::fillTerminated(doc.pagePath, tmp + "/" + qm_field::orEmpty(name) + ".html");
  char traceText[kDocPathSize + 64];
  std::snprintf(traceText, sizeof traceText, "Die Seite %s wird erstellt.", doc.pagePath);
  ctrace(0, traceText);
  doc.page = openoutput(doc.pagePath, talvosys.VirtuellerSpeicher_Klein);
  if (doc.page == nullptr) {
    qm_Error(0, doc.pagePath, kSourceTag, "qmDoc_InitDocumentPage", __LINE__);
    return false;
  }
  // The writer setup takes the temporary folder among its arguments and may change the system-wide
  // setting. The whole field is saved as raw bytes and put back afterwards, so later users of the
  // folder see it unchanged.
  char savedTmp[sizeof talvosys.directory[0]];
  std::memcpy(savedTmp, talvosys.directory[SYSDIR_TMP], sizeof savedTmp);
  const std::string pictures =
      std::string(qm_field::within(talvosys.directory[SYSDIR_IMG], sizeof talvosys.directory[0]));
  qmHtm_SetStdOut2HTM(0, tmp.c_str(), tmp.c_str(), tmp.c_str(), tmp.c_str(), pictures.c_str(), "");
  std::memcpy(talvosys.directory[SYSDIR_TMP], savedTmp, sizeof savedTmp);
  // The writer gets its handle before qmHtm_Init. qmDoc_FinishDocumentPage points it back to
  // stdout, since the file is closed by then.
  html_sethandle(doc.page);
  const std::string author = publisher();
  const std::string contact = firstLine(qm_getAuthorFootnote());
  const std::string publisherText = author + ", " + contact;
  qmHtm_Init(name, author.c_str(), publisherText.c_str(), rightsNotice().c_str(), "Online HTML",
             "intro", "Builded by the fly", "software,quilmer,rad,linux",
             qm_field::orEmpty(background), "", 20, 2, nullptr);
  return true;
}

bool openReport(Widget parent, const char* title, const char* subtitle) {
  // Set before anything is drawn, because the small print helpers above take the parent widget
  // from here and not from an argument.
  doc.parent = parent;
  if (!qm_AllocCBMemory(&doc.report, nullptr, "qmDoc_InitDocumentPage")) return false;
  ReportState& r = doc.report->report;
  qm_field::fillTerminated(r.paper, "A4");
  if (qmRp_Init(parent, doc.report, nullptr) == 0) return false;
  qmRp_InitPage(parent, doc.report, nullptr);
  // Adjusts the value the engine has set up, so it has to follow qmRp_Init and qmRp_InitPage.
  r.linesPerPage -= 2;
  std::snprintf(r.title, sizeof r.title, "%s %s", qm_field::orEmpty(title),
                qm_field::orEmpty(subtitle));
  r.slots[1][RepProc_Begin] = doc_PageHeader_CB;
  r.slots[1][RepProc_End] = doc_PageBottom_CB;
  r.bodySlots[RepProc_Body] = doc_Body_CB;
  // Column 10 is also where the page header and footer start ("\l010"), so body text lines up with
  // the frame. Step and subitem calls move it by 5 columns and must bring it back themselves.
  doc.indent = 10;
  return true;
}

// The XPM form of a picture in the temporary folder, converted when missing;
// "" when there is none to print.
std::string printablePicture(const char* file) {
  const std::string path = qm_field::orEmpty(file);
  const std::size_t slash = path.rfind('/');
  // The name keeps the old ending: "/bilder/plan.png" becomes "plan.png.xpm" in the temporary
  // folder. A file already there under that name is used as it is, without converting again.
  const std::string xpm =
      temporaryDirectory() + "/" + (slash == std::string::npos ? path : path.substr(slash + 1)) +
      ".xpm";
  if (exist_short(xpm.c_str()) != 0) return xpm;
  // The comparison is exact, so only "jpg" and "png" in small letters are converted; other endings
  // give "" and printPicture prints nothing.
  const std::string ending = path.size() >= 3 ? path.substr(path.size() - 3) : "";
  if (ending == "jpg")
    qm_ScaleJpgFile2NewXpm(path.c_str(), xpm.c_str(), 640, 480);
  else if (ending == "png")
    qm_ScalePngFile2NewXpm(path.c_str(), xpm.c_str(), 640, 480);
  else
    return "";
  // The converters answer true whatever happened: an XPM that is missing
  // or empty afterwards is a failed conversion.
  if (getfilesize(xpm.c_str()) > 0) return xpm;
  // An empty file left behind would pass the existence test at the top of the next call and be
  // taken for a finished picture.
  unlink(xpm.c_str());
  return "";
}

// A caption or subtitle of a printed picture: grey, 10 columns further in.
void pictureLine(int size, const char* text) {
  // The size is counted from 10 points, as in qmDoc_SetFontSize. The indent is raised only for
  // this line and lowered again before returning.
  fontSize(size + 10);
  qmRp_SetFontColor(doc.report, "grey40");
  doc.indent += 10;
  keep(2);
  textAt(doc.indent, text);
  doc.indent -= 10;
  defaultFont();
}

void printPicture(const char* caption, const char* file, const char* subtitle) {
  if (exist_short(qm_field::orEmpty(file)) == 0) {
    char traceText[kDocPathSize + 64];
    std::snprintf(traceText, sizeof traceText, "Image [%s] could not be found",
                  qm_field::orEmpty(file));
    ctrace(2, traceText);
    return;
  }
  const std::string xpm = printablePicture(file);
  if (xpm.empty()) return;
  // Reserves the rows before the caption is printed, so that caption and picture are not separated
  // by a page end.
  keep(kPictureRows);
  if (caption != nullptr && caption[0] != '\0') {
    forward();
    pictureLine(modul_basisfontsize, caption);
    forward();
  }
  // A pending page break has to happen before the position is read; otherwise the picture would be
  // placed by a line of the page just left.
  qmRp_Pagecheck(doc.parent, doc.report);
  const float line = qmRp_GetVerticalPosition(doc.report);
  // The row is cut to a whole number one further down: from position 12.7 the picture starts at
  // 13. If the engine refuses the file, the XPM is deleted so that the next attempt converts it
  // afresh.
  if (!qmRp_PictureFromFile(doc.parent, "", xpm.c_str(), static_cast<float>(doc.indent + 5),
                            static_cast<float>(static_cast<int>(line + 1)), 2.0f, 2.0f, 1,
                            doc.report))
    unlink(xpm.c_str());
  // The text position is moved by hand past the reserved rows, and the subtitle then follows below
  // them.
  for (int i = 0; i < kPictureRows; ++i) forward();
  if (subtitle != nullptr && subtitle[0] != '\0') {
    pictureLine(modul_tinyfontsize, subtitle);
    forward();
  }
}

}  // namespace

void qmDoc_SetCallRecorder(DocCallRecorder recorder) { callRecorder = recorder; }

bool qmDoc_InitDocumentPage(Widget parent, const char* name, const char* title,
                            const char* subtitle, const char* background) {
  // Every operation reports itself before the mode is looked at, so a recorder sees the same call
  // whether it goes to HTML, to print or nowhere.
  record("qmDoc_InitDocumentPage", {arg(name), arg(title), arg(subtitle), arg(background)});
  if (htmlMode()) {
    if (!openHtmlPage(name, background)) return false;
  } else if (doc.doc_outp == 2) {
    if (!openReport(parent, title, subtitle)) return false;
  } else {
    return false;
  }
  // Reached only when the page or report was opened; a failed start leaves the previous index
  // alone. The array has kDocIndexLast + 1 zeroed slots, so kDocIndexLast itself is a valid
  // position.
  std::free(doc.index);
  doc.index = static_cast<DocIndexEntry*>(std::calloc(kDocIndexLast + 1, sizeof(DocIndexEntry)));
  if (doc.index == nullptr)
    servus_err(4, "qmDoc_InitDocumentPage", kSourceTag, "qmDoc_InitDocumentPage", __LINE__);
  return true;
}

void qmDoc_FinishDocumentPage(Widget parent) {
  record("qmDoc_FinishDocumentPage");
  if (htmlMode() && doc.page != nullptr) {
    // The page's end has to be written while the file is open, and the file closed before the
    // browser is sent to it.
    qmHtm_End();
    closefile(&doc.page);
    html_sethandle(stdout);
    qm_ShowURL(parent, doc.pagePath);
  } else if (printMode()) {
    qmRp_Finish(parent, doc.report, nullptr);
  }
  std::free(doc.index);
  doc.index = nullptr;
  // An old chapter name left here would make the first chapter of the next printed document force
  // a page break.
  doc.chapter[0] = '\0';
}

void qmDoc_Chapter(const char* text) {
  record("qmDoc_Chapter", {arg(text)});
  if (htmlMode()) {
    qm_field::fillTerminated(doc.chapter, qm_field::orEmpty(text));
    qmHtm_LeftHeader(htmlText(text).c_str());
  } else if (printMode()) {
    // The first chapter stays on the page already open; each later one asks for a new page. The
    // break is carried out by the page check in qmDoc_Header, and by then doc.chapter holds the
    // new name for the page header.
    if (doc.chapter[0] != '\0') qmRp_ForcePagebreak(doc.parent, doc.report, nullptr);
    qm_field::fillTerminated(doc.chapter, qm_field::orEmpty(text));
    // Prints the chapter as a level 1 heading and enters it in the index. As qmDoc_Header reports
    // itself, a printed chapter reaches the recorder as two calls.
    qmDoc_Header(1, text);
  }
}

void qmDoc_Header(short level, const char* text) {
  record("qmDoc_Header", {arg(level), arg(text)});
  if (!anyMode()) return;
  if (htmlMode()) {
    recordEntry(text, "", "", "", "", level);
    qmHtm_Header(level, htmlText(text).c_str());
  } else if (printMode()) {
    keep(8);
    forward();
    // A pending break starts the heading's page before its page is recorded.
    qmRp_Pagecheck(doc.parent, doc.report);
    recordEntry(text, "", "", "", "", level);
    // Deeper levels get smaller: level 1 prints at 13 points, level 2 at 12, level 3 at 11. Only
    // the first two are bold.
    fontSize(14 - level);
    if (level <= 2) bold(true);
    textAt(doc.indent, text);
    if (level <= 2) bold(false);
    fontSize(0);
  }
}

void qmDoc_Text(const char* text) {
  record("qmDoc_Text", {arg(text)});
  if (htmlMode()) {
    qmHtm_Print(htmlText(text).c_str());
  } else if (printMode()) {
    keep(2);
    textAt(doc.indent, text);
  }
}

// Produces the same output as qmDoc_Text in both modes; the two differ in the name given to the
// recorder.
void qmDoc_Print(const char* text) {
  record("qmDoc_Print", {arg(text)});
  if (htmlMode()) {
    qmHtm_Print(htmlText(text).c_str());
  } else if (printMode()) {
    keep(2);
    textAt(doc.indent, text);
  }
}

namespace {
void printItem(const char* term, const char* text) {
  // Reserves six rows so that the bold term is not left at the foot of a page without its text,
  // which follows 5 columns further in.
  keep(6);
  forward();
  bold(true);
  textAt(doc.indent, term);
  bold(false);
  textAt(doc.indent + 5, text);
}
}  // namespace

void qmDoc_Item(const char* term, const char* text) {
  record("qmDoc_Item", {arg(term), arg(text)});
  if (htmlMode()) qmHtm_Item(htmlText(term).c_str(), htmlText(text).c_str());
  else if (printMode()) printItem(term, text);
}

void qmDoc_Absatz(const char* title, const char* text) {
  record("qmDoc_Absatz", {arg(title), arg(text)});
  if (htmlMode()) {
    qmHtm_Absatz(htmlText(title).c_str(), htmlText(text).c_str());
  } else if (printMode()) {
    printItem(title, text);
    forward();
  }
}

void qmDoc_SubItem(const char* term, const char* text) {
  record("qmDoc_SubItem", {arg(term), arg(text)});
  if (htmlMode()) {
    qmHtm_SubItem(htmlText(term).c_str(), htmlText(text).c_str());
  } else if (printMode()) {
    keep(6);
    forward();
    textAt(doc.indent + 5, term);
    textAt(doc.indent + 10, text);
  }
}

void qmDoc_BeginSubItem(const char* title) {
  record("qmDoc_BeginSubItem", {arg(title)});
  if (htmlMode()) {
    qmHtm_BeginSubItem(htmlText(title).c_str());
  } else if (printMode()) {
    keep(8);
    forward();
    bold(true);
    keep(2);
    textAt(doc.indent, title);
    bold(false);
    // Stays in force until qmDoc_EndSubItem takes the 5 columns back, so the two calls must come
    // in pairs.
    doc.indent += 5;
    forward();
  }
}

void qmDoc_EndSubItem() {
  record("qmDoc_EndSubItem");
  if (htmlMode()) {
    qmHtm_EndSubItem();
  } else if (printMode()) {
    forward();
    doc.indent -= 5;
  }
}

void qmDoc_StepRight() {
  record("qmDoc_StepRight");
  if (htmlMode()) qmHtm_StepRight();
  else if (printMode()) doc.indent += 5;
}

void qmDoc_StepLeft() {
  record("qmDoc_StepLeft");
  if (htmlMode()) qmHtm_StepLeft();
  else if (printMode()) doc.indent -= 5;
}

void qmDoc_NewLine() {
  record("qmDoc_NewLine");
  if (htmlMode()) {
    qmHtm_NewLine();
  } else if (printMode()) {
    // Unlike qmDoc_NewBreak, which just moves on, this also reserves two rows before the empty
    // line.
    keep(2);
    forward();
  }
}

void qmDoc_NewBreak() {
  record("qmDoc_NewBreak");
  if (htmlMode()) qmHtm_NewBreak();
  else if (printMode()) forward();
}

void qmDoc_OneLineBack() {
  record("qmDoc_OneLineBack");
  if (printMode()) qmRp_OneLineBack(doc.parent, doc.report);
}

void qmDoc_NewPage() {
  record("qmDoc_NewPage");
  if (printMode()) qmRp_ForcePagebreak(doc.parent, doc.report, nullptr);
}

void qmDoc_ResetNewPage() {
  record("qmDoc_ResetNewPage");
  if (printMode()) qmRp_ResetPagebreak(doc.parent, doc.report, nullptr);
}

void qmDoc_WidowRows(short rows) {
  record("qmDoc_WidowRows", {arg(rows)});
  if (printMode()) keep(rows);
}

void qmDoc_HorizontalLine() {
  record("qmDoc_HorizontalLine");
  if (htmlMode()) {
    qmHtm_HorizontalLine();
  } else if (printMode()) {
    keep(4);
    qmRp_HorLine(doc.parent, 0, -1, 0.25f, 1, doc.report);
  }
}

void qmDoc_BoldOn() {
  record("qmDoc_BoldOn");
  if (htmlMode()) qmHtm_BoldOn();
  else if (printMode()) bold(true);
}

void qmDoc_BoldOff() {
  record("qmDoc_BoldOff");
  if (htmlMode()) qmHtm_BoldOff();
  else if (printMode()) bold(false);
}

void qmDoc_SetFontSize(int size) {
  record("qmDoc_SetFontSize", {arg(size)});
  // Callers give a size relative to the base: 0 prints at 10 points, 2 at 12, -2 at 8. The HTML
  // writer receives the relative value as it is.
  if (htmlMode()) qmHtm_SetFontSize(size);
  else if (printMode()) fontSize(size + 10);
}

void qmDoc_SetFontFace(const char* face) {
  record("qmDoc_SetFontFace", {arg(face)});
  if (htmlMode()) qmHtm_SetFontFace(face);
  else if (printMode()) qmRp_Fonttype(face, doc.report);
}

void qmDoc_SetFontColor(const char* colour) {
  record("qmDoc_SetFontColor", {arg(colour)});
  if (htmlMode()) qmHtm_SetFontColor(colour);
  else if (printMode()) qmRp_SetFontColor(doc.report, colour);
}

void qmDoc_EndFontAttr() {
  record("qmDoc_EndFontAttr");
  // In print this puts back size and colour only; a font face or bold mode set earlier is not
  // touched.
  if (htmlMode()) qmHtm_EndFontAttr();
  else if (printMode()) defaultFont();
}

void qmDoc_Align(short mode) {
  record("qmDoc_Align", {arg(mode)});
  if (htmlMode()) qmHtm_Align(mode);
}

void qmDoc_EndAlign(short mode) {
  record("qmDoc_EndAlign", {arg(mode)});
  if (htmlMode()) qmHtm_EndAlign();
}

void qmDoc_BeginTextInfoBlock() {
  record("qmDoc_BeginTextInfoBlock");
  if (htmlMode()) qmHtm_BeginTextInfoBlock();
}

void qmDoc_EndTextInfoBlock() {
  record("qmDoc_EndTextInfoBlock");
  if (htmlMode()) qmHtm_EndTextInfoBlock();
}

void qmDoc_InitTable(const char* background, short cellPadding) {
  record("qmDoc_InitTable", {arg(background), arg(cellPadding)});
  // Printed tables have no cells: this call reserves eight rows, the row and column calls print
  // nothing, and the cell texts appear at the current indent like other text.
  if (htmlMode()) qmHtm_InitTable(background, cellPadding);
  else if (printMode()) keep(8);
}

void qmDoc_BeginTableRow() {
  record("qmDoc_BeginTableRow");
  if (htmlMode()) qmHtm_BeginTableRow();
}

void qmDoc_BeginTableColumn(const char* background, short style) {
  record("qmDoc_BeginTableColumn", {arg(background), arg(style)});
  if (htmlMode()) qmHtm_BeginTableColumn(background, style);
}

void qmDoc_NextTableColumn(const char* background, short style) {
  record("qmDoc_NextTableColumn", {arg(background), arg(style)});
  if (htmlMode()) qmHtm_NextTableColumn(background, style);
}

void qmDoc_CloseTableColumn() {
  record("qmDoc_CloseTableColumn");
  if (htmlMode()) qmHtm_CloseTableColumn();
}

void qmDoc_CloseTableRow() {
  record("qmDoc_CloseTableRow");
  if (htmlMode()) qmHtm_CloseTableRow();
}

void qmDoc_FinishTable() {
  record("qmDoc_FinishTable");
  if (htmlMode()) qmHtm_FinishTable();
}

void qmDoc_DisplayImage(const char* caption, const char* file, const char* enlargement,
                        short width, short height, const char* subtitle) {
  record("qmDoc_DisplayImage", {arg(caption), arg(file), arg(enlargement), arg(width),
                                arg(height), arg(subtitle)});
  if (!anyMode()) return;
  if (htmlMode())
    qmHtm_DisplayImage(htmlText(caption).c_str(), file, enlargement, width, height,
                       htmlText(subtitle).c_str());
  else if (printMode())
    printPicture(caption, file, subtitle);
  // The caption goes into the index whether or not the picture itself could be printed. A picture
  // without a caption gets no entry.
  if (caption != nullptr && caption[0] != '\0') recordEntry("", "", caption, "", "", 1);
}

void qmDoc_SetIndex(const char* term) {
  record("qmDoc_SetIndex", {arg(term)});
  recordEntry("", term, "", "", "", 1);
}

void qmDoc_SetLabel(const char* label) {
  record("qmDoc_SetLabel", {arg(label)});
  recordEntry("", "", "", label, "", 1);
}

void qmDoc_SetReferenz(const char* reference) {
  record("qmDoc_SetReferenz", {arg(reference)});
  recordEntry("", "", "", "", reference, 1);
}

void doc_AddIndexEntry(const char* heading, const char* term, const char* caption,
                       const char* label, const char* reference, int level, int page) {
  if (doc.index == nullptr) return;
  // doc_idxCount is both the number of entries and the next free slot. The slot is cleared first,
  // so a reused one keeps nothing of its former entry.
  DocIndexEntry& entry = doc.index[doc.doc_idxCount];
  entry = DocIndexEntry{};
  const auto store = [](char (&field)[kDocTextSize], const char* text) {
    if (text == nullptr || text[0] == '\0') return;  // the field stays zeroed
    qm_field::fillFixed(field, std::string_view(qm_removeLastCRs(text)));
  };
  store(entry.heading, heading);
  store(entry.indexTerm, term);
  store(entry.imageCaption, caption);
  store(entry.label, label);
  store(entry.reference, reference);
  entry.level = level;
  entry.page = page;
  // The counter stops at kDocIndexLast, which keeps the slot above inside the array. Once it is
  // full, further entries overwrite the last slot and the earlier ones stay.
  if (doc.doc_idxCount < kDocIndexLast) ++doc.doc_idxCount;
}
