// The end of a report and of each of its documents, and the hand-over of
// the finished spool as the printer definition says: converted, then
// printed with lpr, copied to a chosen file, shown in a viewer, started in
// kprinter, or (fax and e-mail, sent document by document) reported on.
#include "qm_report.h"

#include "qm_client.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_html.h"
#include "qm_outside.h"
#include "qm_process.h"
#include "qm_services.h"
#include "qm_sql_reads.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../runtime/text/plain_helpers.h"
#include "report_spool.h"

namespace {

using qm_plain::textOf;

// German source text, translated in showOutputError; used for a failed print or copy and for
// failed sending.
constexpr char kNotDone[] = "Der Versand/Ausdruck wurde nicht durchgeführt.";

// Needs `heading` and `text` already translated. A null parent falls back to the top-level window,
// and the compound string made here is freed here.
void showInformation(Widget parent, const char* title, const std::string& heading,
                     const std::string& text) {
  XmString compound = XmStringCreateLtoR(const_cast<char*>(text.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(parent != nullptr ? parent : qmWidget_TopLevel, title,
                                  heading.c_str(), compound, 0, 1);
  XmStringFree(compound);
}

// The error dialog "Versand/Ausdruck" with its headline.
void showOutputError(const char* headline) {
  // The headline comes in as German source text and is translated here, unlike the texts given to
  // showInformation.
  const std::string text =
      std::string(qm_LangTrans("Die Ausgabe kann nicht durchgeführt werden, da die Auswahl leer "
                               "ist oder Fehler aufweist.")) +
      "\n" + qm_LangTrans("Bitte korrigieren Sie die Auswahl.");
  qmVw_DispError(qmWidget_TopLevel, 0, qm_LangTrans("Versand/Ausdruck"), qm_LangTrans(headline),
                 text.c_str());
}

// Shows nothing when no log path was set. qmRp_DispatchOutput closes the log before it calls this,
// so buffered lines are in the file by then.
void showFailureLog(Widget parent) {
  if (qmRp_process.failureLogPath[0] != '\0')
    qmVw_DisplayFileContents(parent, qmRp_process.failureLogPath);
}

// The printer definition's options as words: split at blanks, quotes group
// (and are removed); nothing else is interpreted.
std::vector<std::string> optionWords(const std::string& options) {
  // Example: -P "big room" -n gives the three words -P, big room and -n.
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = '\0';
  for (char c : options) {
    // Inside quotes, blanks and the other kind of quote are ordinary characters; the quote that
    // opened the group is the one that ends it.
    if (quote != '\0') {
      if (c == quote) quote = '\0';
      else word.push_back(c);
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      // Set at the opening quote already, so that "" yields an empty word instead of vanishing.
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      // The flag keeps a run of several blanks from producing empty words.
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  // The last word has no blank behind it. An unclosed quote takes everything up to the end of the
  // options.
  if (inWord) words.push_back(word);
  return words;
}

// For the trace: the words are joined without quoting, so a word with blanks cannot be told from
// two words. The programs are started from the word list itself.
std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// Copies the file into the folder under the name: a temporary file beside
// the target, renamed when written completely.
bool copyInto(const std::string& source, const std::string& target) {
  // Keeps the slash: "/a/b.ps" gives "/a/". Without a slash rfind gives npos, the length becomes 0
  // and the temporary file is made in the current directory.
  const std::string folder = target.substr(0, target.rfind('/') + 1);
  std::string pattern = folder + ".talvoXXXXXX";
  // mkostemp replaces the X's in `pattern` itself, so from here on it holds the real name that the
  // rename and the clean-up need.
  const int out = mkostemp(pattern.data(), O_CLOEXEC);
  if (out < 0) return false;
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  // A source that cannot be opened does not return early: the temporary file must still be closed
  // and removed below.
  bool ok = in >= 0;
  std::vector<char> buffer(1 << 16);
  while (ok) {
    const ssize_t got = read(in, buffer.data(), buffer.size());
    if (got == 0) break;
    ok = got > 0;
    // write may take fewer bytes than asked. If 65536 were read and 40000 written, the next pass
    // writes the remaining 25536.
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t wrote = write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      ok = wrote > 0;
      done += wrote > 0 ? wrote : 0;
    }
  }
  if (in >= 0) close(in);
  // mkostemp creates the file for its owner alone, so the mode is widened to be readable by
  // others. fsync comes before the rename so that the target name does not appear before its
  // contents are on disk.
  ok = ok && fchmod(out, 0644) == 0 && fsync(out) == 0;
  // close stands on the left so that it runs even after an earlier failure; its own failure counts
  // too, as it can report a late write error.
  ok = close(out) == 0 && ok;
  // Being in the same folder, the temporary file can take the target's place in one step. An
  // existing target stays whole until then and is replaced.
  ok = ok && std::rename(pattern.c_str(), target.c_str()) == 0;
  if (!ok) unlink(pattern.c_str());
  return ok;
}

// Converts the spool as the definition says; false after the message.
bool convertSpool(Widget parent, ViewRecord* view) {
  // After success report.spoolName names the converted file; without a conversion it stays the
  // PostScript spool. On failure the user has been told, `printed` is 0 and the source spool is
  // left in place.
  ReportState& report = view->report;
  const char* extension = nullptr;
  const char* failure = nullptr;
  switch (report.conversion) {
    case 1: extension = "hpgl"; failure = "Die HPGL2-Datei kann nicht erzeugt werden."; break;
    case 2: extension = "eps"; failure = "Die EPS-Datei kann nicht erzeugt werden."; break;
    case 3: extension = "pdf"; failure = "Die PDF-Datei kann nicht erzeugt werden."; break;
    default: return true;
  }
  const std::string source = report.spoolName;
  // The extension is appended, not exchanged, so source and target are different files while the
  // converter reads one and writes the other.
  const std::string target = source + "." + extension;
  int converted = 0;
  if (report.conversion == 1) converted = qm_PSFile2HPGL2File(source.c_str(), target.c_str());
  else if (report.conversion == 2) converted = qm_PSFile2EPS2File(source.c_str(), target.c_str());
  else converted = qm_PSFile2PDFFile(source.c_str(), target.c_str(), qmRp_PaperName(view));
  if (converted == 0) {
    ctrace(1, qm_LangTrans(failure));
    showInformation(parent, qm_LangTrans("Info"), qm_LangTrans(failure), "");
    report.printed = 0;
    return false;
  }
  // The PostScript spool is removed only after the conversion has succeeded. The new name must
  // then be stored, because printing, copying and viewing find the file through it.
  unlink(source.c_str());
  qm_field::fillTerminated(report.spoolName, target);
  return true;
}

// Mode 1: lpr once for each copy; false when one failed.
bool printCopies(ViewRecord* view) {
  // The options stand between lpr and the file name, each as an argument of its own.
  ReportState& report = view->report;
  std::vector<std::string> argv = {"lpr"};
  for (const std::string& word : optionWords(report.commandOptions)) argv.push_back(word);
  argv.push_back(report.spoolName);
  // Stops at the first failure, so with three copies asked for, one or two may already be with lpr
  // when false is returned. A count of zero starts nothing and returns true.
  for (int copy = 0; copy < report.copies; ++copy) {
    ctrace(0, joined(argv).c_str());
    const QmProcessResult result = qm_LaunchProgram(argv, nullptr, false);
    if (!result.started || result.status != 0) return false;
  }
  return true;
}

// Mode 2: the file chooser of the format, then the copy; false when it
// was cancelled or the copy failed (*failed set).
bool copyToChosenFile(Widget parent, ViewRecord* view, bool* failed) {
  // The two kinds of false differ for the caller: a cancelled choice leaves *failed alone and
  // brings no error dialog, a failed copy sets it.
  ReportState& report = view->report;
  short kind = 36;
  const char* extension = "ps";
  if (report.conversion == 1) extension = "hpgl";
  if (report.conversion == 2) kind = 39, extension = "eps";
  if (report.conversion == 3) kind = 40, extension = "pdf";
  char directory[kChooserBufferSize] = "";
  char name[kChooserBufferSize] = "";
  // The chooser fills both buffers; when it returns 0 the choice counts as cancelled.
  if (qm_SelectFile(parent, kind, 1, directory, name) == 0) return false;
  std::string base = name;
  const std::size_t slash = base.rfind('/');
  if (slash != std::string::npos) base.erase(0, slash + 1);
  const std::size_t dot = base.rfind('.');
  // The user's extension gives way to that of the format: "rep.v1.txt" becomes "rep.v1" and then
  // "rep.v1.ps". A dot in first place is kept, so a name such as ".list" does not become empty.
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  const std::string target = std::string(directory) + "/" + base + "." + extension;
  // The trace shows the step as a cp command, but copyInto does the work and no program is
  // started.
  ctrace(0, ("cp " + std::string(report.spoolName) + " " + target).c_str());
  if (!copyInto(report.spoolName, target)) {
    *failed = true;
    return false;
  }
  return true;
}

// Reads the address, name and subject from qmRp_recipients, so it must run before clearRecipients.
std::string mailReport() {
  const std::string sender = textOf(qm_MandantValue("EMAIL"));
  std::string text = std::string(qm_LangTrans("Der Email Versand wurde durchgeführt.")) + "\n\n";
  text += _gtprintf("(%s,%s)", qmRp_recipients.emailAddress, qmRp_recipients.emailName);
  text += std::string("\n") + qmRp_recipients.emailSubject + "\n\n";
  text += std::string(qm_LangTrans("Hinweis")) + "\n";
  text += std::string(qm_LangTrans("Bitte prüfen Sie noch den verwendeten Absender:")) + "\n";
  text += sender + ".\n";
  text += std::string(qm_LangTrans("Manche Provider erlauben die Zustellung der Post nur, wenn der "
                                   "Absender eine gültige EMail-Adresse hat.")) + "\n";
  text += std::string(qm_LangTrans("Sofern Sie nur eine lokale Absenderadresse angeben, ist die "
                                   "Zustellung nicht gewährleistet.")) + "\n";
  text += _gtprintf(qm_LangTrans("Achten Sie darauf, dass Sie als ordentliche Email-Adresse in "
                                 "der Einstellung %s des Dienstes %s eingetragen sind."),
                    "'Masquerading'", "'Mail Transfer'");
  text += "\n";
  text += _gtprintf(qm_LangTrans("Achten Sie auch darauf, dass Sie Zugriffsrechte an den Gruppen "
                                 "%s haben."),
                    "'postfix, mail'");
  text += "\n";
  text += qm_LangTrans("Wenn alle Vorgänge ordnungsgemäß abgeschlossen sind, aber Ihre Email "
                       "trotzdem nicht ankommt, wird es an diesen Punkten liegen.");
  return text;
}

// Resets the fields to their initial values, so that the next report does not start with this
// one's addresses.
void clearRecipients() { qmRp_recipients = ReportRecipients{}; }

// Whether the server answered every read of the database since the report
// started: a report built on an unanswered read may print wrong figures.
bool readsAnswered() {
  // Compares a running count with its value at the start: 3 then and 4 now means that one read
  // went unanswered during this report.
  return qmSql_UnansweredReads() == qmRp_process.unansweredReadsAtStart;
}

constexpr char kUnmadeTitle[] = "Datenbank";
constexpr char kUnmadeHeading[] =
    "Der Bericht wurde nicht erstellt, weil die Datenbank nicht geantwortet hat.";
constexpr char kUnmadeText[] =
    "Der Bericht „%s“ wurde weder gedruckt noch gespeichert, angezeigt oder versandt: Seine "
    "Angaben wären unvollständig oder falsch.";
constexpr char kUnmadeSentBefore[] =
    "Vorher vollständig erstellt und versandt: %d Dokument(e).";
constexpr char kUnmadeHint[] =
    "Prüfen Sie, ob der Datenbankserver läuft und erreichbar ist, und erstellen Sie den Bericht "
    "dann noch einmal.";

// The end of a report with an unanswered read: its spool goes nowhere and
// is removed, and the user is told why.
void dropUnmadeReport(Widget parent, ViewRecord* view) {
  // Expects the spool to be closed already, as qmRp_DispatchOutput does before calling it.
  ReportState& report = view->report;
  std::remove(report.spoolName);
  report.printed = 0;
  // Fax and e-mail documents leave one by one, so some may have gone out before the read failed.
  // They cannot be called back, and the message gives their number.
  const int sent = qmRp_process.documentsSent;
  std::string text = _gtprintf(qm_LangTrans(kUnmadeText), qm_field::text(report.title).c_str());
  if (sent > 0) text += std::string("\n") + _gtprintf(qm_LangTrans(kUnmadeSentBefore), sent);
  text += std::string("\n") + qm_LangTrans(kUnmadeHint);
  ctrace(1, qm_LangTrans(kUnmadeHeading));
  showInformation(parent, qm_LangTrans(kUnmadeTitle), qm_LangTrans(kUnmadeHeading), text);
  clearRecipients();
}

// Steps 4 and 5 of the report end: levels, slots, keys and the report's
// column buffers.
void resetReport(Widget parent, ViewRecord* view) {
  // Runs after the output, when the values kept for comparing lines and groups are no longer
  // needed.
  qmRp_Reset(parent, view);
  for (TableRecord* table : view->tables) {
    if (table == nullptr) continue;
    // Bounded by both the table's own count and the size of the slot array; unused slots are null
    // and skipped.
    for (int column = 0; column < table->columnCount && column < kColumnSlots; ++column) {
      ColumnRecord* record = table->columns[column];
      if (record == nullptr) continue;
      std::free(record->previousValue);
      // Clearing the pointer after the free lets a second reset pass over the column without harm,
      // since free accepts null.
      record->previousValue = nullptr;
      record->previousSize = -1;
      std::free(record->breakValue);
      record->breakValue = nullptr;
    }
  }
}

}  // namespace

// A `finalFlag` of 0 means the end of the report, another value a break with a further document to
// follow. When sending, each document has a spool of its own and gets a trailer in both cases.
void qmRp_CloseDocument(Widget parent, ViewRecord* view, short finalFlag) {
  if (view == nullptr) return;
  ReportState& report = view->report;
  const bool sending = report.outputMode == 4 || report.outputMode == 5;
  if (sending || finalFlag == 0) {
    qmRp_WriteTrailer(view);
  } else {
    // The page break inside a shared spool: the page is counted and ended, the next one set up,
    // and the line position returns to the start.
    ++report.pageCount;
    qm_report::spoolLine(view, "SP");
    qmRp_WritePageSetup(view);
    report.line = 0.0f;
  }
  // For printed, copied or viewed reports the document end is complete here. When sending, a
  // document on which nothing was printed is not sent.
  if (report.printed == 0 || !sending) return;
  // A document cut by a failed write (reported) is not sent, nor one built
  // after an unanswered read (reported at the report's end).
  const bool whole = qm_report::closeSpool(report) && readsAnswered();
  // Stays false for a document that was not whole, so it is treated below like one whose sending
  // failed.
  bool sent = false;
  if (whole && report.outputMode == 4) {
    sent = qmRp_SendTelefax(parent, view);
  } else if (whole) {
    sent = qmRp_SendLetterEmail(parent, view, qmRp_recipients.emailName,
                                qmRp_recipients.emailAddress, qm_MandantValue("EMAIL"),
                                qmRp_recipients.emailSubject, report.spoolName);
  }
  // Counted so that dropUnmadeReport can say how many documents went out before a read failed.
  if (sent) ++qmRp_process.documentsSent;
  // The spool was closed for sending, so a new one is opened whatever the outcome: another
  // document may follow, and the report end closes the spool once more.
  qm_report::openSpool(report);
  report.completedPages = 0;
  report.line = 0.0f;
  report.firstPagePending = 1;
  qmRp_InitPage(parent, view, nullptr);
  // Set after the new page is prepared, so that the flag tells whether the last document went out,
  // not what the page set-up printed. qmRp_DispatchOutput decides by it.
  report.printed = sent ? 1 : 0;
}

// Here `printed` serves as the result too: it must be set to come this far, and a failed or
// cancelled step sets it back to 0.
void qmRp_DispatchOutput(Widget parent, ViewRecord* view) {
  if (view == nullptr) return;
  ReportState& report = view->report;
  qm_WaitingCursor(parent, false);
  // The spool must be closed before it is converted or handed on, because those steps open it by
  // name and need the buffered output in the file.
  const bool whole = qm_report::closeSpool(report);
  closefile(&qmRp_process.failureLog);
  // Comes before every kind of output, so that a report with missing figures is neither converted
  // nor handed on, even if its spool was written completely.
  if (!readsAnswered()) {
    dropUnmadeReport(parent, view);
    return;
  }
  const bool sending = report.outputMode == 4 || report.outputMode == 5;
  // A spool cut by a failed write (reported) goes nowhere.
  if (!whole) report.printed = 0;

  if (report.printed == 0) {
    // An empty report ends without a message. Only in fax or e-mail mode do counted failures bring
    // up the error and its log.
    if (qmRp_process.failureCount > 0 && sending) {
      showOutputError("Der Versand oder Ausdruck wurde nicht durchgeführt.");
      showFailureLog(parent);
    }
    return;
  }
  // The conversion has already told the user and cleared `printed`.
  if (!convertSpool(parent, view)) return;

  bool failed = false;
  switch (report.outputMode) {
    case 1:
      failed = !printCopies(view);
      break;
    case 2:
      // Covers both a cancelled choice and a failed copy; `failed` decides further down whether an
      // error is shown.
      if (!copyToChosenFile(parent, view, &failed)) report.printed = 0;
      break;
    case 3:
      // The viewer follows the conversion. HPGL/2 has no viewer here and counts as not printed.
      if (report.conversion == 2) qm_ShowPS(parent, report.spoolName);
      else if (report.conversion == 3) qm_ShowPDF(parent, report.spoolName);
      else if (report.conversion == 1) report.printed = 0;
      break;
    case 4:
    case 5:
      // The documents were sent in qmRp_CloseDocument; this branch only reports the outcome. One
      // counted failure is enough for the error dialog, even if other documents went out.
      if (qmRp_process.failureCount == 0) {
        const std::string text =
            report.outputMode == 5
                ? mailReport()
                : std::string(_gtprintf(
                      qm_LangTrans("Der Telefaxversand an %s (%s, %s) wurde durchgeführt."),
                      qmRp_recipients.faxNumber, qmRp_recipients.faxName,
                      qmRp_recipients.emailSubject));
        showInformation(parent, qm_LangTrans("Info"), "", text);
      } else {
        showOutputError(kNotDone);
        showFailureLog(parent);
        report.printed = 0;
      }
      // Must follow the messages above, which read the recipients.
      clearRecipients();
      break;
    case 6: {
      const std::vector<std::string> argv = {"kprinter", report.spoolName};
      ctrace(0, (joined(argv) + " &").c_str());
      // The program is looked for first and started only if it exists. It runs detached, so
      // success means that it was started, not that anything was printed.
      if (!qm_ProgramExists("kprinter") || !qm_LaunchProgramDetached(argv)) {
        qm_Error(0, "kprinter: Das Programm wird nicht gefunden.", "vrn4report",
                 "qmRp_DispatchOutput", __LINE__);
        report.printed = 0;
      }
      break;
    }
    default:
      break;
  }
  // Reached with `failed` set by lpr or by the copy; the other modes show their own messages.
  if (failed) {
    showOutputError(kNotDone);
    report.printed = 0;
  }
}

// The order matters: the trigger and the trailer still write to the spool, the dispatch closes and
// hands it on, and the reset comes last because the dispatch reads the report state. The output
// mode is kept for a further report.
void qmRp_Finish_KeepPrintMode(Widget parent, ViewRecord* view, XtPointer unused) {
  if (view == nullptr) return;
  qmRp_CloseTrigger(parent, view, unused);
  qmRp_CloseDocument(parent, view, 0);
  qmRp_DispatchOutput(parent, view);
  resetReport(parent, view);
}

void qmRp_Finish(Widget parent, ViewRecord* view, XtPointer unused) {
  if (view == nullptr) return;
  qmRp_Finish_KeepPrintMode(parent, view, unused);
  // Cleared only now, because closing the document and the dispatch both choose their way by it.
  view->report.outputMode = 0;
}

// Ends one document inside a running report: the 1 asks for a break instead of the report end, and
// nothing is dispatched. The column buffers are not freed as in resetReport.
void qmRp_FinishTriggerProc(Widget parent, ViewRecord* view, XtPointer unused) {
  if (view == nullptr) return;
  qmRp_CloseTrigger(parent, view, unused);
  qmRp_CloseDocument(parent, view, 1);
  qmRp_Reset(parent, view);
  // Page count and line start afresh, and the first page is marked as pending for the next
  // document.
  view->report.completedPages = 0;
  view->report.line = 0.0f;
  view->report.firstPagePending = 1;
}
